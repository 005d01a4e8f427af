#pragma once
// TSpeedButton: a windowless button that draws itself, flat or raised, with a glyph strip.
#include "platform/forms/buttons.h"

class TSpeedButton;

// Down follows the action's Checked and GroupIndex the action's GroupIndex while they agree.
class TSpeedButtonActionLink : public TControlActionLink {
    LT_DECLARE_CLASS(TSpeedButtonActionLink)
public:
    explicit TSpeedButtonActionLink(TSpeedButton* AClient);

    bool IsCheckedLinked() override;
    bool IsGroupIndexLinked() override;
    void SetChecked(bool Value) override;
    void SetGroupIndex(int Value) override;

private:
    TSpeedButton* Button() const;
};

// A windowless button. With a GroupIndex it stays down when clicked and releases the other
// buttons of its group on the same parent; AllowAllUp, shared by the group, lets the down one come
// up again.
class TSpeedButton : public TGraphicControl {
    LT_DECLARE_CLASS(TSpeedButton)
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;

    bool GetDown() const { return FDown; }
    void SetDown(bool Value);
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    TBitmap* GetGlyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
    int GetNumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    TButtonLayout GetLayout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int GetMargin() const { return FMargin; }
    void SetMargin(int Value);
    int GetSpacing() const { return FSpacing; }
    void SetSpacing(int Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);

    void Dispatch(TMessage& Message) override;

protected:
    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    void ActionChange(TObject* Sender, bool CheckDefaults) override;
    bool IsDownStored() const;
    bool IsGroupIndexStored() const;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    TButtonState State() const;

private:
    // The other buttons of the group (same parent, same GroupIndex).
    QList<TSpeedButton*> GroupMates() const;

    bool FDown = false;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FFlat = false;
    bool FTransparent = true;
    std::unique_ptr<TBitmap> FGlyph;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    bool FDragging = false;
    bool FPressedLook = false;
};
