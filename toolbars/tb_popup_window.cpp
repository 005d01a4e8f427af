/*
 * Runs the window of an open submenu: it picks a skin, hosts the view of the entries, paints frame
 * and background, and shows shadow strips beside itself. UpdateShowing starts it all, either
 * showing the window at once or handing it to the slide animation. The shadows wait for a private
 * message, posted after the frame is painted or sent on when the animation ends, because they need
 * pictures of the finished screen. FShadowsPending carries that wait between the steps, and
 * FParentEntryRect must be set beforehand for frame and shadows to join a toolbar entry.
 */
#include "toolbars/tb_popup_window.h"

#include "platform/forms/application.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/screen_capture.h"
#include "platform/winapi/system_colors.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_menu_font.h"
#include "toolbars/tb_popup_animation.h"
#include "toolbars/tb_shadow.h"
#include "toolbars/tb_skin.h"

#include <vector>

LT_DEFINE_CLASS(TTBPopupView, TTBView)
LT_DEFINE_CLASS(TTBPopupWindow, TCustomControl)

TFont* TTBPopupView::ViewFont() const
{
    return Window()->GetFont();
}

namespace {

// An item whose popup keeps a closed Office XP frame, without the line that joins its entry.
constexpr int32_t TBClosedFrameTag = 1234567890;
constexpr int TBShadowSize = 4;

bool PaintsOwnLook(const TTBBaseSkin* Skin)
{
    return Skin && Skin->GetSkinType() != tbsDisabled && Skin->GetSkinType() != tbsNativeXP;
}

// The parent view's skin wins over the item's own, and the default skin comes last. The first two
// are refused only when disabled, so the result can be a native XP skin, for which PaintsOwnLook
// is still false; nullptr means the classic look.
TTBBaseSkin* PopupSkinFor(TTBCustomItem* Item, TTBView* ParentView)
{
    if (ParentView && ParentView->Skin() && ParentView->Skin()->GetSkinType() != tbsDisabled)
        return ParentView->Skin();
    if (Item->GetSkin() && Item->GetSkin()->GetSkinType() != tbsDisabled)
        return Item->GetSkin();
    return PaintsOwnLook(TBSkin()) ? TBSkin() : nullptr;
}

void FillWithColor(HDC DC, const TRect& Rect, TColor Color)
{
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
    // FillRect leaves out the right and bottom edges, so a rectangle from y to y + 1 paints a
    // single row, which the frame lines below rely on.
    FillRect(DC, &Rect, brush);
    DeleteObject(brush);
}

void FrameWithColor(HDC DC, const TRect& Rect, TColor Color)
{
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
    FrameRect(DC, &Rect, brush);
    DeleteObject(brush);
}

} // namespace

TTBPopupWindow::TTBPopupWindow(TComponent* AOwner, TTBCustomItem* Item, TTBView* ParentView,
                               bool Customizing)
    : TCustomControl(AOwner)
{
    SetVisible(false);
    SetBounds(0, 0, 320, 240);
    SetControlStyle(ControlStyle() - TControlStyle{csCaptureMouse});
    SetShowHint(true);
    // The skin is settled before the view, the shadows and the colour, which all depend on it.
    FSkin = PopupSkinFor(Item, ParentView);
    FView = new TTBPopupView(this, false, Customizing, false, this, Item, ParentView);
    FView->SetSkin(FSkin);
    if (FSkin && FSkin->GetOptions().Contains(tboShadow))
        CreateShadows(ParentView);
    if (FSkin) {
        SetColor(FSkin->GetColors()->GetColor(tcPopup));
        SetControlStyle(ControlStyle() | TControlStyle{csOpaque, csFixedWidth, csFixedHeight});
    } else {
        SetColor(clMenu);
    }
    // The font is copied from the parent view, whose font is in turn its window's when it is a
    // popup, so a chain of submenus keeps one font.
    GetFont()->Assign(ParentView ? ParentView->ViewFont() : TBMenuFont());
    if (ParentView) {
        // Only the two accelerator flags pass from parent to child, so underlines hidden or shown
        // in the parent start out the same here; its other options and states stay behind.
        FView->SetOptions(FView->Options() | (ParentView->Options() & tbvoptHideAccelsUntilKey));
        FView->SetState(FView->State() | (ParentView->State() & tbvsShowAccels));
    }
}

TTBPopupWindow::~TTBPopupWindow()
{
    // The animation is tied to this window and must end while the window still exists; the popups
    // opened from the view are closed after it.
    StopShowAnimation(this);
    FView->ClosePopups();
}

void TTBPopupWindow::CreateShadows(TTBView* ParentView)
{
    const TShadowStyle style = FSkin->GetShadowStyle();
    // Only an Office XP popup with a parent can join an entry, so only it gets strips 2 and 3;
    // ShowShadows takes the presence of strip 2 as the sign for that.
    const int count = FSkin->GetSkinType() == tbsOfficeXP && ParentView ? 4 : 2;
    for (int i = 0; i < count; ++i) {
        // The right and bottom strips, then the strips along the joined entry's open sides.
        FShadows[i] = new TShadow(this, i, i % 2 == 0);
        FShadows[i]->SetShadowStyle(style);
    }
}

int TTBPopupWindow::BorderWidth() const
{
    // Without a skin the 3 pixels match PaintClassicFrame: a raised edge of two and one inner
    // line, or three single lines with flat menus.
    return FSkin ? PopupLook(FSkin) : 3;
}

void TTBPopupWindow::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    Params.Style = (Params.Style & ~DWORD(WS_CHILD | WS_GROUP | WS_TABSTOP)) | WS_POPUP;
    Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    // For a WS_POPUP window this handle is the owner, not a parent: the popup stays above the main
    // form. It is nullptr while the form has no handle, so that none is created here.
    Params.WndParent =
        Application && Application->MainForm() && Application->MainForm()->HandleAllocated()
            ? Application->MainForm()->Handle()
            : nullptr;
}

void TTBPopupWindow::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    // Swallowed, because the default handling would destroy the window behind the view's back.
    case WM_CLOSE:
        return;
    case WM_ERASEBKGND:
        EraseBackground(HDC(Message.WParam));
        Message.Result = 1;
        return;
    case WM_NCCALCSIZE:
        return CalcClientRect(Message);
    case WM_NCPAINT:
        // While the animation paints the frame no shadow message is posted;
        // WM_TB_ANIMATION_FINISHED leads to ShowShadows instead.
        if (PaintShowAnimation(this, HDC(Message.WParam), TPoint()))
            return;
        PaintFrame(HDC(Message.WParam), false);
        if (FShadowsPending)
            PostMessage(Handle(), WM_TB_SHOW_SHADOWS, 0, 0);
        return;
    case WM_PRINT:
        return EmulatePrint(Handle(), Message, [this](HWND, HDC DC) { PaintFrame(DC, true); });
    case WM_PRINTCLIENT:
        return PrintClientArea(this, Message);
    case WM_TB_SHOW_SHADOWS:
    case WM_TB_ANIMATION_FINISHED:
        return ShowShadows();
    case WM_TB_ANIMATION_STEP:
        return DrawShowAnimationStep(this, Message.LParam);
    case CM_HINTSHOW:
        return AnswerHint(Message);
    default:
        TCustomControl::Dispatch(Message);
    }
}

void TTBPopupWindow::Paint()
{
    HDC dc = Canvas()->GetHandle();
    // While the window slides in, its picture is what shows; a paint draws it where it now is.
    const TRect insets = ClientInsets();
    // This device context starts at the client area's corner, so the offset is minus the insets;
    // WM_NCPAINT draws from the window's corner and passes zero.
    if (PaintShowAnimation(this, dc, TPoint(-insets.left, -insets.top)))
        return;
    EraseBackground(dc);
    FView->PaintAll(Canvas());
}

void TTBPopupWindow::CalcClientRect(TMessage& Message)
{
    auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam);
    const int border = BorderWidth();
    // On entry this is the proposed window rectangle, on return the client area. When WParam is
    // zero Windows passes a plain rectangle, which lies at the same address, so both forms work.
    TRect& client = params->rgrc[0];
    InflateRect(&client, -border, -border);
    // Office XP frames are one pixel thinner at the sides: a border of 2 leaves 1 at left and
    // right and 2 at top and bottom, which is why PaintOfficeXPFrame adds its inner lines only
    // there.
    if (FSkin && FSkin->GetSkinType() == tbsOfficeXP)
        InflateRect(&client, 1, 0);
    Message.Result = 0;
}

void TTBPopupWindow::EraseBackground(HDC DC)
{
    TRect client = GetClientRect();
    const bool chevronPopup = FView->ChevronSourceView() != nullptr;
    if (!PaintsOwnLook(FSkin) || chevronPopup) {
        FillWithColor(DC, client, GetColor());
        return;
    }
    const TTBPopupStyle style = FSkin->GetPopupStyle();
    if (style == tbpsDefault)
        FillWithColor(DC, client, GetColor());
    else
        FillGradient(DC, client, ColorToRGB(FSkin->GetColors()->GetColor(tcPopupGradStart)),
                     style == tbpsGradVert ? tbgTopBottom : tbgLeftRight,
                     ColorToRGB(FSkin->GetColors()->GetColor(tcPopupGradEnd)));
    const TTBImgBackStyle imageStyle = FSkin->GetImgBackStyle();
    if (imageStyle == tbimsDefault)
        return;
    TRect column = client;
    column.right = client.left;
    // The image column is as wide as the first entry's bottom coordinate plus 2, so an entry
    // ending at 22 gives 24 pixels; an empty popup gets a column of no width.
    if (FView->ViewerCount() > 0)
        column.right = FView->Viewers(0)->BoundsRect().bottom + 2;
    FillGradient(DC, column, ColorToRGB(FSkin->GetColors()->GetColor(tcImgGradStart)),
                 imageStyle == tbimsGradVert ? tbgTopBottom : tbgLeftRight,
                 ColorToRGB(FSkin->GetColors()->GetColor(tcImgGradEnd)));
}

TTBBaseSkin* TTBPopupWindow::FrameSkin(bool Printing) const
{
    if (PaintsOwnLook(FSkin))
        return FSkin;
    if (TTBView* parent = FView->ParentView(); parent && PaintsOwnLook(parent->Skin()))
        return parent->Skin();
    // The default skin is a last resort for WM_PRINT pictures alone; nullptr sends PaintFrame to
    // the classic frame.
    return Printing && PaintsOwnLook(TBSkin()) ? TBSkin() : nullptr;
}

void TTBPopupWindow::PaintFrame(HDC DC, bool Printing)
{
    TRect rect(0, 0, GetWidth(), GetHeight());
    TTBBaseSkin* skin = FrameSkin(Printing);
    if (!skin)
        return PaintClassicFrame(DC, rect);
    if (skin->GetSkinType() == tbsOfficeXP)
        return PaintOfficeXPFrame(DC, rect, skin);
    FrameWithColor(DC, rect, skin->GetColors()->GetColor(tcBorder));
    for (int i = 0; i < 2; ++i) {
        InflateRect(&rect, -1, -1);
        FrameWithColor(DC, rect, skin->GetColors()->GetColor(tcPopup));
    }
}

void TTBPopupWindow::PaintClassicFrame(HDC DC, TRect Rect)
{
    if (FlatMenusOn()) {
        FrameWithColor(DC, Rect, clBtnShadow);
        for (int i = 0; i < 2; ++i) {
            InflateRect(&Rect, -1, -1);
            FrameWithColor(DC, Rect, GetColor());
        }
        return;
    }
    // BF_ADJUST shrinks the rectangle by the edge just drawn, so the next line lands directly
    // inside it.
    DrawEdge(DC, &Rect, EDGE_RAISED, BF_RECT | BF_ADJUST);
    FrameWithColor(DC, Rect, clBtnFace);
}

void TTBPopupWindow::PaintOfficeXPFrame(HDC DC, TRect Rect, TTBBaseSkin* Skin)
{
    const TColor popup = Skin->GetColors()->GetColor(tcPopup);
    // These two lines run the full width, so the border must be drawn after them to cover their
    // end pixels.
    FillWithColor(DC, TRect(Rect.left, Rect.top + 1, Rect.right, Rect.top + 2), popup);
    FillWithColor(DC, TRect(Rect.left, Rect.bottom - 2, Rect.right, Rect.bottom - 1), popup);
    FrameWithColor(DC, Rect, Skin->GetColors()->GetColor(tcBorder));
    TTBView* parent = FView->ParentView();
    if (parent && parent->IsToolbarView() && FView->ParentItem() &&
        FView->ParentItem()->GetTag() != TBClosedFrameTag)
        PaintJoiningLine(DC, Rect, Skin);
}

// The line of the frame that faces the parent entry takes the entry's colour, so that entry
// and popup read as one.
void TTBPopupWindow::PaintJoiningLine(HDC DC, const TRect& Rect, TTBBaseSkin* Skin)
{
    const TRect window = BoundsRect();
    const TRect& entry = FParentEntryRect;
    if (entry.IsEmpty())
        return;
    TRect line;
    // The tolerance of 2 matches the overlap PlacePopup gives a joined popup: an entry ending at
    // 40 and a window starting at 38 still count as entry above, popup below.
    if (entry.bottom <= window.top + 2 || entry.top >= window.bottom - 2) {
        // Screen coordinates become window ones: an entry from 110 to 150 over a window at 100
        // gives 13 up to, but not including, 49. An entry that starts no further right than the
        // window begins at 1, sparing the corner.
        const int start = entry.left > window.left ? entry.left - window.left + 3 : 1;
        const int y = entry.bottom <= window.top + 2 ? Rect.top : Rect.bottom - 1;
        line = TRect(start, y, entry.right - window.left - 1, y + 1);
    } else {
        const int start = entry.top > window.top ? entry.top - window.top + 3 : 1;
        const int x = entry.right <= window.left + 2 ? Rect.left : Rect.right - 1;
        line = TRect(x, start, x + 1, entry.bottom - window.top - 1);
    }
    FillWithColor(DC, line, Skin->GetColors()->GetColor(tcImageList));
}

void TTBPopupWindow::AnswerHint(TMessage& Message)
{
    auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
    TTBItemViewer* selected = FView->Selected();
    if (!selected) {
        info->HintStr.clear();
        return;
    }
    info->CursorRect = selected->BoundsRect();
    info->HintStr = selected->Item()->HintText();
}

void TTBPopupWindow::ShowShadows()
{
    // Cleared first, since the paint messages pumped below may paint the frame again and would
    // otherwise post another request.
    FShadowsPending = false;
    // The request may arrive after the popup was hidden, so visibility is checked again here.
    if (!FShadows[0] || !HandleAllocated() || !IsWindowVisible(Handle()))
        return;
    const TRect w = BoundsRect();
    const TRect& entry = FParentEntryRect;
    TTBView* parent = FView->ParentView();
    const bool joined = FShadows[2] && !entry.IsEmpty() && parent && parent->IsToolbarView();
    // For a window from 100, 100 to 300, 400 the right strip is 300, 104 to 304, 400 and the
    // bottom one 104, 400 to 304, 404, which owns the shared corner.
    TRect right(w.right, w.top + TBShadowSize, w.right + TBShadowSize, w.bottom);
    TRect bottom(w.left + TBShadowSize, w.bottom, w.right + TBShadowSize, w.bottom + TBShadowSize);
    std::vector<TShadow*> shown;
    std::vector<TRect> places;
    if (joined && entry.bottom <= w.top + 2) {
        // Below the entry: the entry's right side carries the shadow down to the popup.
        right.top = w.top;
        shown.push_back(FShadows[2]);
        places.emplace_back(entry.right, entry.top + TBShadowSize, entry.right + TBShadowSize,
                            w.top);
    } else if (joined && entry.right <= w.left + 2) {
        // Right of a vertical toolbar's entry: the entry's bottom carries it across.
        bottom.left = w.left;
        shown.push_back(FShadows[3]);
        places.emplace_back(entry.left + TBShadowSize, entry.bottom, w.left,
                            entry.bottom + TBShadowSize);
    }
    shown.insert(shown.end(), {FShadows[0], FShadows[1]});
    places.insert(places.end(), {right, bottom});
    // What is about to be painted under the strips belongs in their pictures; one look at the
    // screen serves them all.
    PumpPaintMessages();
    // All pictures are taken before the first strip appears, so no strip shows up in another's
    // picture; places, pictures and shown match index by index.
    const std::vector<QImage> pictures = GrabScreenRects(places);
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->ShowShadow(places[i], pictures[i]);
    // The shadows lie below their popup.
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TTBPopupWindow::HideShadows()
{
    FShadowsPending = false;
    for (TShadow* shadow : FShadows)
        if (shadow)
            shadow->HideShadow();
}

// Only the first popup of a run of the menu loop slides in: moving along a menu bar shows the
// next menus at once.
bool TTBPopupWindow::ShouldAnimateShow() const
{
    TTBView* parent = FView->ParentView();
    // Starting from FALSE means a failed query shows the popup without animation.
    BOOL animate = FALSE;
    SystemParametersInfo(SPI_GETMENUANIMATION, 0, &animate, 0);
    return animate && (!parent || !(parent->State() & tbvsPopupDestroyed)) && !FView->Selected();
}

void TTBPopupWindow::UpdateShowing()
{
    const bool show = GetVisible();
    if (!HandleAllocated() && !show)
        return;
    if (!show) {
        // A window sliding in may not be visible yet.
        StopShowAnimation(this);
        HideShadows();
        if (IsWindowVisible(Handle()))
            ShowWithoutActivating(false);
        return;
    }
    // A repeated call must neither restart a running slide nor ask for the shadows again.
    if (IsWindowVisible(Handle()) || ShowAnimationRunning(this))
        return;
    // Set before the window shows, because the first frame paint reads it to decide whether to
    // post the shadow request.
    FShadowsPending = FShadows[0] != nullptr;
    if (ShouldAnimateShow() && FDirections != 0)
        return StartShowAnimation(this, TBShowAnimationMilliseconds, FDirections);
    ShowWithoutActivating(true);
}

void TTBPopupWindow::ShowWithoutActivating(bool Show)
{
    // SWP_NOACTIVATE leaves activation with the window that has it, and the other flags keep
    // place, size and stacking unchanged.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (Show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}
