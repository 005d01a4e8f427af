/*
 * Puts all the behaviour of a label into TCustomLabel; TLabel adds only the class under which the
 * properties are registered for form resources.
 */
#pragma once
// TLabel: a windowless caption drawn with the DrawText rules; with AutoSize it takes the size of
// its text, and an accelerator ("&Name") focuses its FocusControl.
#include "platform/forms/control_look.h"
#include "platform/forms/graphic_control.h"
#include "platform/rtl/alignment.h"

// Where the text sits vertically. It shows only when the label is taller than its text, which
// AutoSize normally prevents.
enum TTextLayout { tlTop, tlCenter, tlBottom };
LT_REGISTER_ENUM(TTextLayout, tlTop, tlCenter, tlBottom);

class TCustomLabel : public TGraphicControl {
    LT_DECLARE_CLASS(TCustomLabel)
public:
    explicit TCustomLabel(TComponent* AOwner);

    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TTextLayout GetLayout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool GetShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    TWinControl* GetFocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);

    void Dispatch(TMessage& Message) override;
    void Loaded() override;

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    UINT TextFormat() const;
    // Has no effect while AutoSize is off or the component is loading.
    void AdjustBounds();

private:
    // Returns true only when the focus was handed to FFocusControl.
    bool FocusByAccel(WPARAM Char);

    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    TTextLayout FLayout = tlTop;
    bool FTransparent = false;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    // Not owned and may be null; it is cleared when the control is removed.
    TWinControl* FFocusControl = nullptr;
};

// Inherits the constructor and adds no state, so changes to label behaviour belong in
// TCustomLabel.
class TLabel : public TCustomLabel {
    LT_DECLARE_CLASS(TLabel)
public:
    using TCustomLabel::TCustomLabel;
};
