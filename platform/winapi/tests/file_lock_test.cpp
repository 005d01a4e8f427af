#include "platform/winapi/detail/file_lock.h"
#include "platform/winapi/stop_signal.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

class FileLockTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDirectory.isValid()); }
    void TearDown() override { ForgetStopSignal(); }

    QString LockName() const { return FDirectory.filePath(QStringLiteral("file.lock")); }

    QTemporaryDir FDirectory;
};

} // namespace

// A holder that keeps the lock for good (stopped, hung) would otherwise hold the waiter for good:
// the wait ends at its bound, or at once when the program is asked to stop.
TEST_F(FileLockTest, AWaitForAHeldLockEndsAtItsBoundOrOnAStopRequest)
{
    const FileLock holder(LockName(), 0);
    ASSERT_TRUE(holder.IsLocked());
    {
        const FileLock refused(LockName(), 0);
        EXPECT_FALSE(refused.IsLocked());
        EXPECT_TRUE(refused.IsHeldElsewhere());
    }
    {
        QElapsedTimer waited;
        waited.start();
        const FileLock bounded(LockName(), 200);
        EXPECT_FALSE(bounded.IsLocked());
        EXPECT_TRUE(bounded.IsHeldElsewhere());
        EXPECT_GE(waited.elapsed(), 200);
    }
    {
        NoteStopSignal();
        QElapsedTimer waited;
        waited.start();
        const FileLock stopped(LockName(), 600'000);
        EXPECT_FALSE(stopped.IsLocked());
        EXPECT_TRUE(stopped.IsHeldElsewhere());
        EXPECT_LT(waited.elapsed(), 300'000);
    }
}

TEST_F(FileLockTest, ALockLetGoWithinTheBoundIsTaken)
{
    std::optional<FileLock> holder(std::in_place, LockName(), 0);
    ASSERT_TRUE(holder->IsLocked());
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holder.reset();
    });
    const FileLock waiter(LockName(), 600'000);
    letGo.join();
    EXPECT_TRUE(waiter.IsLocked());
}
