#pragma once
// System sounds. The programs play a few named sounds and button sounds from memory and beep on
// refused keys; none of it is essential, so the default player is silent and a missing sound is
// never an error. Tests (or a program that wants sound) put their own player in its place.
#include "platform/winapi/types.h"

#include <QByteArray>
#include <QString>
#include <memory>

enum : UINT {
    SND_SYNC = 0x0000,
    SND_ASYNC = 0x0001,
    SND_NODEFAULT = 0x0002,
    SND_MEMORY = 0x0004,
    SND_LOOP = 0x0008,
    SND_NOSTOP = 0x0010,
    SND_ALIAS = 0x00010000,
};

class TSoundPlayer {
public:
    virtual ~TSoundPlayer() = default;
    // A system sound by name ("MenuCommand"); true when it played.
    virtual bool PlayAlias(const QString& Alias, UINT Flags);
    // A complete wave-file image; true when it played.
    virtual bool PlayWave(const QByteArray& Wave, UINT Flags);
    // Stops whatever sound the process is playing.
    virtual void Stop() {}
    virtual void Beep(UINT Type) { (void)Type; }
};

// Installs Player (a silent one for nullptr) and returns the one it replaces.
std::unique_ptr<TSoundPlayer> SetSoundPlayer(std::unique_ptr<TSoundPlayer> Player);

BOOL PlaySound(const QString& Alias, UINT Flags);
// Plays a wave image from memory; an empty one stops the current sound and answers FALSE.
BOOL sndPlaySound(const QByteArray& Wave, UINT Flags);
// Type 0 is the default beep.
BOOL MessageBeep(UINT Type);
