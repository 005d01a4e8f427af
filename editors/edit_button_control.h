#pragma once
// TEditButtonControlEh: the windowless button that shows an edit button inside an edit or a
// grid's cell editor. It knows which half of an up/down pair is pressed, repeats the press while
// held (400 ms, then every 100 ms) and can stay down while a drop-down is open. TSpeedButtonEh
// publishes its look for the calculator's panel.
#include "editors/edit_button.h"
#include "platform/forms/speed_button.h"

#include <memory>

class TTimer;

// The face kind (button_face_paint.h) that draws a button of Style; -1 for a glyph button.
int FaceOfStyle(TEditButtonStyleEh Style);

class TEditButtonControlEh : public TSpeedButton {
    LT_DECLARE_CLASS(TEditButtonControlEh)
public:
    explicit TEditButtonControlEh(TComponent* AOwner);
    ~TEditButtonControlEh() override;

    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    void SetAlwaysDown(bool Value);
    TEditButtonStyleEh GetStyle() const { return FStyle; }
    void SetStyle(TEditButtonStyleEh Value);
    // 0 none, 1 the whole button or the upper half of an up/down pair, 2 the lower half.
    int GetPressedPart() const { return FPressedPart; }
    // The button looks and acts pressed (by the mouse or by AlwaysDown).
    bool IsDown() const;

    TButtonDownEventEh OnButtonDown;

    void EditButtonDown(bool TopButton, bool& AutoRepeat);
    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void UpdatePressedPart(int X, int Y);
    int PartAt(int Y) const;
    void StartRepeat(UINT Interval);
    void StopRepeat();
    void RepeatTick();

    bool FActive = false;
    bool FAlwaysDown = false;
    int FPressedPart = 0;
    TEditButtonStyleEh FStyle = ebsDropDownEh;
    bool FNoClick = false;
    // Dragging into the other half of an up/down pair lets the button up until the release.
    bool FReleasedByMove = false;
    bool FMousePressed = false;
    TTimer* FRepeatTimer = nullptr;
};

class TSpeedButtonEh : public TEditButtonControlEh {
    LT_DECLARE_CLASS(TSpeedButtonEh)
public:
    using TEditButtonControlEh::TEditButtonControlEh;
};
