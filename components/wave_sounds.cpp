/*
 * Plays one wave sound from memory through sndPlaySound, with flags set by the play mode, and
 * gives the list variant its string list.
 */
#include "components/wave_sounds.h"

#include "platform/winapi/sounds.h"

LT_DEFINE_CLASS(TabcCustomWave, TComponent)
LT_DEFINE_CLASS(TabcCustomWaveList, TabcCustomWave)

TabcCustomWave::TabcCustomWave(TComponent* AOwner) : TComponent(AOwner) {}

void TabcCustomWave::SetPlayMode(int Mode)
{
    // FPlayFlags starts as 7, which is SND_ASYNC (1) + SND_NODEFAULT (2) + SND_MEMORY (4), so
    // leaving early for the initial mode 0 still plays asynchronously from memory.
    if (Mode == FPlayMode)
        return;
    if (!GetComponentState().Contains(csDesigning))
        Stop();
    switch (Mode) {
    case 0:
        FPlayFlags = SND_ASYNC | SND_NODEFAULT | SND_MEMORY;
        break;
    case 1:
        FPlayFlags = SND_NODEFAULT | SND_MEMORY;
        break;
    case 2:
        FPlayFlags = SND_ASYNC | SND_NODEFAULT | SND_MEMORY | SND_LOOP;
        break;
    default:
        break;
    }
    FPlayMode = Mode;
}

bool TabcCustomWave::Play()
{
    if (FSoundData.isEmpty())
        return false;
    return sndPlaySound(FSoundData, FPlayFlags);
}

void TabcCustomWave::Stop()
{
    sndPlaySound(QByteArray(), 0);
}

TabcCustomWaveList::TabcCustomWaveList(TComponent* AOwner)
    : TabcCustomWave(AOwner), FItems(std::make_unique<TStringList>())
{
}

TabcCustomWaveList::~TabcCustomWaveList() = default;
