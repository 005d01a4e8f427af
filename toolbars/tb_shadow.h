#pragma once
// TShadow: the soft shadow strip beside a skinned popup. A small top-most window that the mouse
// passes through: just before it is first shown it takes a picture of the screen under itself (or
// is handed one, taken together with its popup's other strips), darkens it with its style's
// fall-off (tb_shadow_falloff.h) and from then on paints that picture as its background. Moving it
// later keeps the old picture; a popup makes new shadows each time it opens.
#include "platform/forms/win_control.h"
#include "toolbars/tb_shadow_falloff.h"

class TShadow : public TWinControl {
    LT_DECLARE_CLASS(TShadow)
public:
    // Kind is kept for the owner (which of its strips this is); the shadow does not read it.
    // Vertical: the strip runs down the right side of the popup, else along its bottom.
    explicit TShadow(TComponent* AOwner, int Kind = 0, bool Vertical = false);
    ~TShadow() override;

    int GetKind() const { return FKind; }

    bool GetCorner1() const { return FCorner1; }
    void SetCorner1(bool Value) { FCorner1 = Value; }
    bool GetCorner2() const { return FCorner2; }
    void SetCorner2(bool Value) { FCorner2 = Value; }
    TShadowStyle GetShadowStyle() const { return FShadowStyle; }
    void SetShadowStyle(TShadowStyle Value) { FShadowStyle = Value; }
    int GetClipStart() const { return FClipStart; }
    void SetClipStart(int Value) { FClipStart = Value; }
    int GetClipFinish() const { return FClipFinish; }
    void SetClipFinish(int Value) { FClipFinish = Value; }

    // Photographs the screen under the window (waiting paints dispatched first, so the screen is
    // current) and darkens the picture; does nothing once a picture was taken.
    void CaptureShadow();
    // Takes Screen, the picture of what the screen shows under the window, and darkens it; does
    // nothing once a picture was taken. For strips whose pictures were taken together.
    void TakePicture(const QImage& Screen);
    bool Captured() const { return FCaptured; }
    // Places the strip at Rect (screen coordinates), takes its picture and shows it without
    // activating it. Stacking it below its popup is the popup's business.
    void ShowShadow(const TRect& Rect);
    // The same with the picture of the screen under Rect already taken.
    void ShowShadow(const TRect& Rect, const QImage& Screen);
    void HideShadow();

protected:
    void CreateParams(TCreateParams& Params) override;
    void Dispatch(TMessage& Message) override;
    void PaintWindow(HDC DC) override;

private:
    TShadowFalloff Falloff() const;
    void ShowTakenPicture();

    int FKind = 0;
    bool FVertical = false;
    bool FCorner1 = false;
    bool FCorner2 = false;
    TShadowStyle FShadowStyle = sOfficeXP;
    int FClipStart = -1;
    int FClipFinish = 0;
    HDC FPictureDC = nullptr;
    HBITMAP FPicture = nullptr;
    bool FCaptured = false;
};
