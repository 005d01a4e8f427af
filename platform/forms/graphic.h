#pragma once
// TGraphic: a picture that a canvas can draw (the bitmap is the one this system uses).
#include "platform/rtl/events.h"
#include "platform/rtl/persistent.h"
#include "platform/winapi/types.h"

#include <QString>

class TCanvas;
class TStream;

class TGraphic : public TPersistent {
    LT_DECLARE_CLASS(TGraphic)
    friend class TCanvas;

public:
    TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;

    virtual bool Empty() const = 0;
    virtual int GetWidth() const = 0;
    virtual void SetWidth(int Value) = 0;
    virtual int GetHeight() const = 0;
    virtual void SetHeight(int Value) = 0;
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool GetModified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    virtual void LoadFromStream(TStream* Stream) = 0;
    virtual void SaveToStream(TStream* Stream) = 0;
    // Raise EFOpenError / EFCreateError when the file cannot be opened.
    void LoadFromFile(const QString& FileName);
    void SaveToFile(const QString& FileName);

    TNotifyEvent FOnChange;

protected:
    // Draws the picture stretched into Rect.
    virtual void Draw(TCanvas* Canvas, const TRect& Rect) = 0;
    // Marks the picture modified and fires FOnChange.
    virtual void Changed();

private:
    bool FTransparent = false;
    bool FModified = false;
};
