#pragma once
// Counts the beeps of refused keys for as long as it lives, then puts back the player it replaced.
#include "platform/winapi/sounds.h"

#include <memory>
#include <utility>

class TScopedBeepCounter {
public:
    TScopedBeepCounter() : FPrevious(SetSoundPlayer(std::make_unique<TCounter>(&FCount))) {}
    ~TScopedBeepCounter() { SetSoundPlayer(std::move(FPrevious)); }
    TScopedBeepCounter(const TScopedBeepCounter&) = delete;
    TScopedBeepCounter& operator=(const TScopedBeepCounter&) = delete;

    // The beeps since the last call.
    int Take() { return std::exchange(FCount, 0); }

private:
    class TCounter : public TSoundPlayer {
    public:
        explicit TCounter(int* Count) : FCount(Count) {}
        void Beep(UINT) override { ++*FCount; }

    private:
        int* FCount;
    };

    int FCount = 0;
    std::unique_ptr<TSoundPlayer> FPrevious;
};
