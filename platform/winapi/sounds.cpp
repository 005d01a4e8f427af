/*
 * Forwards the sound calls to one player shared by the whole process, silent until SetSoundPlayer
 * swaps in another, and turns its bool answers into TRUE or FALSE.
 */
#include "platform/winapi/sounds.h"

namespace {

std::unique_ptr<TSoundPlayer>& CurrentPlayer()
{
    static std::unique_ptr<TSoundPlayer> player = std::make_unique<TSoundPlayer>();
    return player;
}

} // namespace

bool TSoundPlayer::PlayAlias(const QString& Alias, UINT Flags)
{
    (void)Alias;
    (void)Flags;
    return false;
}

bool TSoundPlayer::PlayWave(const QByteArray& Wave, UINT Flags)
{
    (void)Wave;
    (void)Flags;
    return false;
}

std::unique_ptr<TSoundPlayer> SetSoundPlayer(std::unique_ptr<TSoundPlayer> Player)
{
    // Filled in before the swap, so that the current player is not null; the functions below call
    // it without a check.
    if (!Player)
        Player = std::make_unique<TSoundPlayer>();
    CurrentPlayer().swap(Player);
    return Player;
}

BOOL PlaySound(const QString& Alias, UINT Flags)
{
    return CurrentPlayer()->PlayAlias(Alias, Flags) ? TRUE : FALSE;
}

BOOL sndPlaySound(const QByteArray& Wave, UINT Flags)
{
    if (Wave.isEmpty()) {
        CurrentPlayer()->Stop();
        return FALSE;
    }
    return CurrentPlayer()->PlayWave(Wave, Flags) ? TRUE : FALSE;
}

BOOL MessageBeep(UINT Type)
{
    CurrentPlayer()->Beep(Type);
    return TRUE;
}
