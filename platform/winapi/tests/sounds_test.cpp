/*
 * Checks how the sound calls reach the installed TSoundPlayer: first with the silent default, then
 * with a player that records each request in order. The player is shared by the whole process, so
 * the test that replaces it also resets it.
 */
#include "platform/winapi/sounds.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Played {
    QString What;
    UINT Flags;
    friend bool operator==(const Played&, const Played&) = default;
};

class RecordingPlayer : public TSoundPlayer {
public:
    // The log belongs to the test and must outlive the player, which holds a bare pointer to it.
    explicit RecordingPlayer(std::vector<Played>* Log) : FLog(Log) {}
    bool PlayAlias(const QString& Alias, UINT Flags) override
    {
        FLog->push_back({Alias, Flags});
        return true;
    }
    bool PlayWave(const QByteArray& Wave, UINT Flags) override
    {
        // Latin-1 maps each byte to one character, so the wave data can be compared as text.
        FLog->push_back({QString::fromLatin1(Wave), Flags});
        return true;
    }
    void Stop() override { FLog->push_back({QStringLiteral("stop"), 0}); }
    void Beep(UINT Type) override { FLog->push_back({QStringLiteral("beep"), Type}); }

private:
    std::vector<Played>* FLog;
};

TEST(Sounds, TheDefaultPlayerIsSilentAndRaisesNothing)
{
    EXPECT_FALSE(PlaySound(QStringLiteral("MenuCommand"), SND_ALIAS | SND_ASYNC | SND_NODEFAULT));
    EXPECT_FALSE(sndPlaySound(QByteArray("RIFF....WAVE"), SND_ASYNC | SND_MEMORY));
    EXPECT_FALSE(sndPlaySound(QByteArray(), 0));
    // Unlike the play calls, a beep reports success even with the silent player.
    EXPECT_TRUE(MessageBeep(0));
}

TEST(Sounds, AReplacedPlayerGetsEveryRequest)
{
    std::vector<Played> log;
    std::unique_ptr<TSoundPlayer> silent = SetSoundPlayer(std::make_unique<RecordingPlayer>(&log));
    EXPECT_TRUE(PlaySound(QStringLiteral("MenuCommand"), 0x10013));
    EXPECT_TRUE(sndPlaySound(QByteArray("wave"), 7));
    // Empty data returns false but still reaches the player, as the "stop" entry in the log.
    EXPECT_FALSE(sndPlaySound(QByteArray(), 0)); // no sound: stop what plays
    MessageBeep(0);
    const std::vector<Played> expected = {{QStringLiteral("MenuCommand"), 0x10013},
                                          {QStringLiteral("wave"), 7},
                                          {QStringLiteral("stop"), 0},
                                          {QStringLiteral("beep"), 0}};
    EXPECT_EQ(log, expected);
    // Removes the recorder before the log it writes to is destroyed; the unchanged log size below
    // confirms it is no longer called.
    SetSoundPlayer(nullptr); // back to silence
    EXPECT_FALSE(PlaySound(QStringLiteral("MenuCommand"), 0));
    EXPECT_EQ(log.size(), expected.size());
}

} // namespace
