#pragma once
// The abstract sound components behind the picture button's sounds: one wave sound held in memory
// and played through the system's simple sound player, and a list of named sounds addressed by
// index. Concrete descendants supply the data and the list's playing.
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/winapi/types.h"

#include <QByteArray>
#include <memory>

class TabcCustomWave : public TComponent {
    LT_DECLARE_CLASS(TabcCustomWave)
public:
    explicit TabcCustomWave(TComponent* AOwner);

    // 0 asynchronous, 1 synchronous, 2 asynchronous looping; a change stops the sound first (not
    // in the designer).
    virtual void SetPlayMode(int Mode);
    UINT PlayFlags() const { return FPlayFlags; }
    // Plays the data from memory, never the system's default sound; false without data.
    virtual bool Play();
    // Stops whatever sound the process is playing.
    virtual void Stop();

    void SetSoundData(const QByteArray& Value) { FSoundData = Value; }

private:
    UINT FPlayFlags = 7;
    int FPlayMode = 0;
    QByteArray FSoundData;
};

class TabcCustomWaveList : public TabcCustomWave {
    LT_DECLARE_CLASS(TabcCustomWaveList)
public:
    explicit TabcCustomWaveList(TComponent* AOwner);
    ~TabcCustomWaveList() override;

    // Plays item Index (the picture button calls it with its sound indexes).
    virtual void PlayItem(int Index) = 0;

    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value) { FItemIndex = Value; }
    TStrings* Items() const { return FItems.get(); }

private:
    int FItemIndex = -1;
    std::unique_ptr<TStringList> FItems;
};
