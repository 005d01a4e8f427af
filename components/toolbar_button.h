#pragma once
// TabcToolbarButton: a windowless toolbar button, flat or raised, with a glyph strip or an
// image-list image, an optional caption and drop-down menu, latching groups and repeated clicks
// while held. Only one button of the program is hot at a time.
#include "components/toolbar_button_glyph.h"
#include "platform/forms/actions.h"
#include "platform/forms/buttons.h"
#include "platform/forms/form.h"
#include "platform/forms/graphic_control.h"
#include "platform/forms/menus.h"
#include "platform/forms/timer_component.h"

enum TabcTBButtonDisplayMode { admBoth, admGlyphOnly, admTextOnly };
LT_REGISTER_ENUM(TabcTBButtonDisplayMode, admBoth, admGlyphOnly, admTextOnly);

class TabcToolbarButton;

using TabcTBButtonDropdownEvent =
    std::function<void(TObject* Sender, bool& ShowMenu, bool& RemoveClicks)>;

// Lets an action drive the button: enabled, checked (Down), help context and image index.
class TabcToolbarButtonActionLink : public TControlActionLink {
    LT_DECLARE_CLASS(TabcToolbarButtonActionLink)
public:
    explicit TabcToolbarButtonActionLink(TabcToolbarButton* AClient);

    bool IsCheckedLinked() override;
    bool IsHelpContextLinked() override;
    bool IsImageIndexLinked() override;
    void SetChecked(bool Value) override;
    void SetHelpContext(int Value) override;
    void SetImageIndex(int Value) override;

private:
    TabcToolbarButton* Button() const;
};

// Where the content of a button goes (LayoutButtonContent).
struct TabcButtonContentLayout {
    TPoint Glyph;
    TPoint Arrow;
    TRect Text;
};

class TabcToolbarButton : public TGraphicControl {
    LT_DECLARE_CLASS(TabcToolbarButton)
public:
    explicit TabcToolbarButton(TComponent* AOwner);
    ~TabcToolbarButton() override;

    // The button's latched state becomes the action's checked state.
    void SetAction(TBasicAction* Value) override;

    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool GetCancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value) { FDefault = Value; }
    TabcTBButtonDisplayMode GetDisplayMode() const { return FDisplayMode; }
    void SetDisplayMode(TabcTBButtonDisplayMode Value);
    bool GetDown() const { return FDown; }
    // False while GroupIndex is 0; a down button stays down unless AllowAllUp.
    void SetDown(bool Value);
    bool GetDropdownAlways() const { return FDropdownAlways; }
    void SetDropdownAlways(bool Value);
    bool GetDropdownArrow() const { return FDropdownArrow; }
    void SetDropdownArrow(bool Value);
    int GetDropdownArrowWidth() const { return FDropdownArrowWidth; }
    // At least 7; a combo button's width follows a change.
    void SetDropdownArrowWidth(int Value);
    bool GetDropdownCombo() const { return FDropdownCombo; }
    void SetDropdownCombo(bool Value);
    TPopupMenu* GetDropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    TBitmap* GetGlyph() const { return FGlyph->GetGlyph(); }
    void SetGlyph(TBitmap* Value) { FGlyph->SetGlyph(Value); }
    TBitmap* GetGlyphMask() const { return FGlyph->GetGlyphMask(); }
    void SetGlyphMask(TBitmap* Value) { FGlyph->SetGlyphMask(Value); }
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    int GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }
    bool GetHighlightWhenDown() const { return FHighlightWhenDown; }
    void SetHighlightWhenDown(bool Value);
    int GetImageIndex() const { return FGlyph->GetImageIndex(); }
    void SetImageIndex(int Value) { FGlyph->SetImageIndex(Value); }
    TCustomImageList* GetImages() const { return FGlyph->GetImages(); }
    void SetImages(TCustomImageList* Value);
    TButtonLayout GetLayout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int GetMargin() const { return FMargin; }
    void SetMargin(int Value);
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    bool GetNoBorder() const { return FNoBorder; }
    void SetNoBorder(bool Value);
    int GetNumGlyphs() const { return FGlyph->GetNumGlyphs(); }
    void SetNumGlyphs(int Value) { FGlyph->SetNumGlyphs(Value); }
    bool GetOldDisabledStyle() const { return FGlyph->GetOldDisabledStyle(); }
    void SetOldDisabledStyle(bool Value) { FGlyph->SetOldDisabledStyle(Value); }
    bool GetOpaque() const { return FOpaque; }
    void SetOpaque(bool Value);
    bool GetRepeating() const { return FRepeating; }
    void SetRepeating(bool Value) { FRepeating = Value; }
    int GetRepeatDelay() const { return FRepeatDelay; }
    void SetRepeatDelay(int Value) { FRepeatDelay = Value; }
    int GetRepeatInterval() const { return FRepeatInterval; }
    void SetRepeatInterval(int Value) { FRepeatInterval = Value; }
    bool GetShowBorderWhenInactive() const { return FShowBorderWhenInactive; }
    void SetShowBorderWhenInactive(bool Value) { FShowBorderWhenInactive = Value; }
    int GetSpacing() const { return FSpacing; }
    void SetSpacing(int Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

    TabcTBButtonDropdownEvent FOnDropdown;

    // The drawing state (a TabcTBButtonState).
    int DrawingState() const { return FState; }
    bool Hot() const { return FHot; }
    // The one hot button of the program, if any.
    static TabcToolbarButton* HotButton();

    void Click() override;
    void Dispatch(TMessage& Message) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Places glyph, arrow and caption inside Rect (exposed for tests).
    TabcButtonContentLayout LayoutButtonContent(TCanvas* Canvas, const TRect& Rect, TPoint Offset);

protected:
    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    void ActionChange(TObject* Sender, bool CheckDefaults) override;
    bool IsDownStored() const;
    bool IsHelpContextStored() const;
    bool IsImageIndexStored() const;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;

private:
    friend class TabcToolbarButtonActionLink;
    static void ButtonHookCallback(int Code, HWND Wnd, WPARAM wParam, LPARAM lParam);
    static void CheckHotButton();
    bool UnderCursor() const;
    // Whether Char is the caption's accelerator ("&Go" for G).
    bool IsAccelerator(QChar Char) const;
    bool HasDropdown() const { return FDropdownMenu || FDropdownAlways; }
    bool InArrowSegment(int X) const;
    void MouseEnter();
    void MouseLeave();
    void BecomeHot();
    void RedrawButton();
    void ReleaseGroup();
    void ShareAllowAllUp();
    QList<TabcToolbarButton*> GroupMates() const;
    void RepeatTick();
    void FreeRepeatTimer();
    void ClickDropdown();
    void PopupMenu();
    void RemoveClicks();
    void EnabledChanged();
    void CancelMode();
    // Click on Enter for the default button or Esc for the cancel one; true when clicked.
    bool ClickOnDialogKey(const TMessage& Message);
    // Click on Alt and the caption's accelerator; true when clicked.
    bool ClickOnDialogChar(const TMessage& Message);
    void SysColorChange();
    // clBtnFace with clBtnHighlight where row and column are both even or both odd.
    static TBitmap* Checkered();
    static void ReleaseCheckered();
    TSize MeasureCaption(TCanvas* Canvas, int Width, bool Horizontal, TSize Glyph) const;
    void DrawContent(TCanvas* Canvas, const TRect& Rect, TPoint Offset);
    void DrawSmallArrow(TCanvas* Canvas, int X, int Y);
    void DrawCaption(TCanvas* Canvas, TRect Rect);

    bool FAllowAllUp = false;
    TAlignment FAlignment = taCenter;
    bool FCancel = false;
    bool FDefault = false;
    TabcTBButtonDisplayMode FDisplayMode = admBoth;
    bool FDown = false;
    bool FDropdownAlways = false;
    bool FDropdownArrow = true;
    int FDropdownArrowWidth = 9;
    bool FDropdownCombo = false;
    TPopupMenu* FDropdownMenu = nullptr;
    bool FFlat = true;
    std::unique_ptr<TabcTBButtonGlyph> FGlyph;
    int FGroupIndex = 0;
    int FHelpContext = 0;
    bool FHighlightWhenDown = true;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    TModalResult FModalResult = mrNone;
    bool FNoBorder = false;
    bool FOpaque = true;
    bool FRepeating = false;
    int FRepeatDelay = 400;
    int FRepeatInterval = 100;
    bool FShowBorderWhenInactive = false;
    int FSpacing = 4;
    bool FWordWrap = false;
    bool FInClick = false;
    bool FHot = false;
    bool FTracking = false;
    bool FMenuPress = false;
    bool FMenuOpenFromArrow = false;
    TTimer* FRepeatTimer = nullptr;
    bool FInRepeatTick = false;
    int FState = tbsUp;
    // Cleared by the destructor: code that ran an event handler checks it before going on.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
