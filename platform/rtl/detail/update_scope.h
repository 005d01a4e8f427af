#pragma once
// Holds BeginUpdate/EndUpdate of a list or collection around a block, also when the block throws.
#include <exception>

template <class T> class TUpdateScope {
public:
    explicit TUpdateScope(T& Target) : FTarget(Target), FExceptions(std::uncaught_exceptions())
    {
        FTarget.BeginUpdate();
    }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

    // EndUpdate may run change handlers that throw; that error is raised, unless the block is
    // already unwinding with its own, which is the one the caller must see.
    ~TUpdateScope() noexcept(false)
    {
        if (std::uncaught_exceptions() == FExceptions) {
            FTarget.EndUpdate();
            return;
        }
        try {
            FTarget.EndUpdate();
        } catch (...) {
        }
    }

private:
    T& FTarget;
    int FExceptions;
};
