#pragma once
// The push buttons: TButtonControl (the base of every button with a check state) and TButton,
// and the drawing of button faces with a glyph strip that TSpeedButton uses. All of them draw
// their classic look themselves.
#include "platform/forms/actions.h"
#include "platform/forms/bitmap.h"
#include "platform/forms/button_layout.h"
#include "platform/forms/panels.h"

#include <memory>

// The state a button face shows, in the order of the pictures in a glyph strip.
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

class TButtonControl;

// The check state of a button follows its action's Checked while the two agree.
class TButtonActionLink : public TControlActionLink {
    LT_DECLARE_CLASS(TButtonActionLink)
public:
    explicit TButtonActionLink(TButtonControl* AClient);

    bool IsCheckedLinked() override;
    void SetChecked(bool Value) override;

private:
    TButtonControl* Button() const;
};

// A button with a check state; a click on one that is not pushed may toggle it. Descendants keep
// the state and draw it.
class TButtonControl : public TWinControl {
    LT_DECLARE_CLASS(TButtonControl)
public:
    explicit TButtonControl(TComponent* AOwner);

    virtual bool GetChecked() const { return false; }
    virtual void SetChecked(bool Value) { (void)Value; }
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

protected:
    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    void ActionChange(TObject* Sender, bool CheckDefaults) override;
    bool IsCheckedStored() const;
    // Takes the action's check state without clicking (which would execute the action again).
    void SetCheckedWithoutClick(bool Value);

    // While set, changing the check state does not click.
    bool FClicksDisabled = false;
    bool FWordWrap = false;
    // The mouse or the space bar holds the button down.
    bool FPressed = false;

    // What a completed press (mouse up inside, space released) does.
    virtual void Pressed() { Click(); }
    void PaintWindow(HDC DC) override;
    virtual void PaintButton(TCanvas* Canvas) { (void)Canvas; }
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void DrawFocus(TCanvas* Canvas, const TRect& Rect);

private:
    friend class TButtonActionLink;
};

class TButton : public TButtonControl {
    LT_DECLARE_CLASS(TButton)
public:
    explicit TButton(TComponent* AOwner);

    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value);
    bool GetCancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }

    // The form's ModalResult takes the button's, then OnClick.
    void Click() override;
    void Dispatch(TMessage& Message) override;

protected:
    void PaintButton(TCanvas* Canvas) override;
    // The caption inside the face.
    void PaintContents(TCanvas* Canvas, const TRect& Face);

    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

// Draws the picture of a glyph strip for a state (the up picture when the strip has no picture
// for it, greyed when that state is the disabled one), the bottom-left pixel's colour transparent.
void DrawGlyph(HDC DC, TBitmap* Glyph, int NumGlyphs, TButtonState State, int X, int Y);
// Places the glyph and the caption inside Face by layout, margin and spacing, and draws them.
void DrawButtonContents(TCanvas* Canvas, const TRect& Face, const QString& Caption, TBitmap* Glyph,
                        int NumGlyphs, TButtonLayout Layout, int Margin, int Spacing,
                        TButtonState State);
