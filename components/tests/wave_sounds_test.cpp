/*
 * Checks which flags and stops a wave component sends to the system's player, without making a
 * sound. The fixture swaps in a player that logs every call into Log. A stop is logged as the text
 * "stop" with flags 0, so the tests read one list.
 */
#include "components/wave_sounds.h"
#include "platform/winapi/sounds.h"

#include <gtest/gtest.h>

namespace {

// Writes down what reaches the system's player.
class TRecordingPlayer : public TSoundPlayer {
public:
    explicit TRecordingPlayer(std::vector<std::pair<QByteArray, UINT>>* Log) : FLog(Log) {}
    bool PlayWave(const QByteArray& Wave, UINT Flags) override
    {
        FLog->push_back({Wave, Flags});
        return true;
    }
    void Stop() override { FLog->push_back({"stop", 0}); }

private:
    std::vector<std::pair<QByteArray, UINT>>* FLog;
};

class WaveSoundsTest : public ::testing::Test {
protected:
    void SetUp() override { Old = SetSoundPlayer(std::make_unique<TRecordingPlayer>(&Log)); }
    // Putting the old player back drops the recorder, which holds a bare pointer to Log, while Log
    // still exists.
    void TearDown() override { SetSoundPlayer(std::move(Old)); }

    std::vector<std::pair<QByteArray, UINT>> Log;
    std::unique_ptr<TSoundPlayer> Old;
};

TEST_F(WaveSoundsTest, PlaysFromMemoryWithTheFlagsOfItsMode)
{
    TabcCustomWave wave(nullptr);
    EXPECT_FALSE(wave.Play()); // no data: no default beep either
    EXPECT_TRUE(Log.empty());
    wave.SetSoundData("RIFF");
    // Mode 1 lacks the lowest bit (6 instead of 7), mode 2 adds 8 (15), and 7 gives the same flags
    // as 2.
    const std::pair<int, UINT> modes[] = {{0, 7}, {1, 6}, {2, 15}, {7, 15}};
    for (auto [mode, flags] : modes) {
        wave.SetPlayMode(mode);
        EXPECT_EQ(wave.PlayFlags(), flags) << mode;
        Log.clear();
        EXPECT_TRUE(wave.Play());
        ASSERT_EQ(Log.size(), 1u);
        EXPECT_EQ(Log[0].second, flags);
    }
}

TEST_F(WaveSoundsTest, ChangingTheModeStopsTheSoundButTheSameModeDoesNot)
{
    TabcCustomWave wave(nullptr);
    wave.SetPlayMode(0);
    EXPECT_TRUE(Log.empty());
    wave.SetPlayMode(2);
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].first, "stop");
}

} // namespace
