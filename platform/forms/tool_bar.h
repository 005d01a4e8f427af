#pragma once
// TToolBar and TToolButton: a row of buttons of one size along the top of a window, each with a
// caption and/or an image of the bar's image list; a drop-down button pops its menu up below
// itself. Flat buttons show their edge only while the mouse is over them or they are down.
#include "platform/forms/graphic_control.h"
#include "platform/forms/win_control.h"
#include "platform/rtl/type_info.h"

class TCustomImageList;
class TPopupMenu;
class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
LT_REGISTER_ENUM(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider);

class TToolButton : public TGraphicControl {
    LT_DECLARE_CLASS(TToolButton)
public:
    explicit TToolButton(TComponent* AOwner);

    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    TToolButtonStyle GetStyle() const { return FStyle; }
    void SetStyle(TToolButtonStyle Value);
    TPopupMenu* GetDropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* Value);
    bool GetDown() const { return FDown; }
    void SetDown(bool Value);
    // Pops the drop-down menu up below the button.
    void ShowDropdown();

    void Dispatch(TMessage& Message) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void SetParent(TWinControl* AParent) override;

private:
    TToolBar* Bar() const;

    int FImageIndex = -1;
    TToolButtonStyle FStyle = tbsButton;
    TPopupMenu* FDropdownMenu = nullptr;
    bool FDown = false;
    bool FPressed = false;
    bool FHot = false;
};

class TToolBar : public TWinControl {
    LT_DECLARE_CLASS(TToolBar)
public:
    explicit TToolBar(TComponent* AOwner);

    int GetButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int Value);
    int GetButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int Value);
    bool GetShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool Value);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool GetWrapable() const { return FWrapable; }
    void SetWrapable(bool Value) { FWrapable = Value; }

    int ButtonCount() const;
    TToolButton* Buttons(int Index) const;
    // Places the buttons left to right in the order they were added (a drop-down button keeps
    // its own width) and, when auto-sized, fits the bar's height to them. With captions shown,
    // every button is as wide as the widest caption asks, ButtonWidth at least.
    void ArrangeButtons();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void PaintWindow(HDC DC) override;

private:
    int ShownButtonWidth();

    int FButtonWidth = 23;
    int FButtonHeight = 22;
    bool FShowCaptions = false;
    TCustomImageList* FImages = nullptr;
    bool FFlat = false;
    bool FAutoSize = false;
    bool FWrapable = true;
};
