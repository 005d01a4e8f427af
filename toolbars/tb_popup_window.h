#pragma once
// The window of an open submenu: a top-most window without a caption that shows one view of the
// submenu item's children, draws the frame of its look and, with skins that ask for them, puts
// drop shadows beside itself.
#include "platform/forms/custom_control.h"
#include "toolbars/tb_view.h"

#include <array>

class TShadow;
class TTBBaseSkin;
class TTBCustomItem;

// The view inside a popup window: its font is the window's.
class TTBPopupView : public TTBView {
    LT_DECLARE_CLASS(TTBPopupView)
public:
    using TTBView::TTBView;
    TFont* ViewFont() const override;
};

// The private message that shows the shadows once the window has been painted.
constexpr UINT WM_TB_SHOW_SHADOWS = 0x957;

class TTBPopupWindow : public TCustomControl {
    LT_DECLARE_CLASS(TTBPopupWindow)
public:
    TTBPopupWindow(TComponent* AOwner, TTBCustomItem* Item, TTBView* ParentView, bool Customizing);
    ~TTBPopupWindow() override;

    TTBPopupView* View() const { return FView; }
    TTBBaseSkin* Skin() const { return FSkin; }
    uint8_t Directions() const { return FDirections; }
    void SetDirections(uint8_t Value) { FDirections = Value; }
    // The parent entry's bounds on the screen, which an Office XP frame joins.
    void SetParentEntryRect(const TRect& Value) { FParentEntryRect = Value; }
    // The shadow strips: right, bottom, and the two beside a joined toolbar entry; nullptr when
    // the look has none.
    TShadow* Shadows(int Index) const { return FShadows.at(Index); }
    // The width of the frame on every side.
    int BorderWidth() const;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Dispatch(TMessage& Message) override;
    void Paint() override;
    void UpdateShowing() override;

private:
    TTBBaseSkin* FrameSkin(bool Printing) const;
    void CalcClientRect(TMessage& Message);
    void EraseBackground(HDC DC);
    void PaintFrame(HDC DC, bool Printing);
    void PaintClassicFrame(HDC DC, TRect Rect);
    void PaintOfficeXPFrame(HDC DC, TRect Rect, TTBBaseSkin* Skin);
    void PaintJoiningLine(HDC DC, const TRect& Rect, TTBBaseSkin* Skin);
    void AnswerHint(TMessage& Message);
    void CreateShadows(TTBView* ParentView);
    void ShowShadows();
    void HideShadows();
    bool ShouldAnimateShow() const;
    void ShowWithoutActivating(bool Show);

    uint8_t FDirections = 0;
    TTBPopupView* FView = nullptr;
    TTBBaseSkin* FSkin = nullptr;
    std::array<TShadow*, 4> FShadows{};
    TRect FParentEntryRect;
    bool FShadowsPending = false;
};
