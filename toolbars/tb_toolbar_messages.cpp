// TTBCustomToolbar: what its window's messages do: hints, hot tracking, the press on an entry,
// controls joining and leaving, fonts and colours.
#include "toolbars/tb_toolbar.h"

#include "platform/winapi/capture.h"
#include "platform/winapi/gdi.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_control_item.h"
#include "toolbars/tb_dock.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_menu_font.h"
#include "toolbars/tb_menu_loop.h"
#include "toolbars/tb_skin.h"
#include "toolbars/tb_toolbar_view.h"

namespace {

// The non-client metrics among the system settings.
constexpr WPARAM ToolbarSettingNonClientMetrics = 42;

// Entries that wrap a real control are left out of the toolbar's own press handling: ChildAtPoint
// does not claim them and MouseDown starts no loop on them.
bool WrapsControl(const TTBItemViewer* Viewer)
{
    return dynamic_cast<TTBControlItem*>(Viewer->Item()) != nullptr;
}

} // namespace

TTBCustomItem* TTBCustomToolbar::SelectedItem() const
{
    return FView->Selected() ? FView->Selected()->Item() : nullptr;
}

void TTBCustomToolbar::ClearSelection()
{
    // The null point stands for a mouse that is over no entry.
    UpdateSelectionFromPoint(FView, nullptr, true);
}

bool TTBCustomToolbar::ChildAtPoint(TPoint Point)
{
    if (TTBCustomDockableWindow::ChildAtPoint(Point))
        return true;
    if (GetComponentState().Contains(csDesigning))
        return false;
    // The query has a side effect: it moves the selection to the entry under the point first,
    // since the answer is read from that selection.
    const TPoint screen = ClientToScreen(Point);
    UpdateSelectionFromPoint(FView, &screen, true);
    return FView->Selected() && !WrapsControl(FView->Selected());
}

void TTBCustomToolbar::HintShow(THintInfo& Info)
{
    // The cursor position arrives in screen coordinates. With no entry there, or one with an empty
    // rectangle, the text is cleared so that no hint appears; otherwise the hint is tied to the
    // entry's rectangle, not the whole toolbar.
    TTBItemViewer* viewer = FView->ViewerAt(ScreenToClient(Info.CursorPos));
    if (!viewer || viewer->BoundsRect().IsEmpty()) {
        Info.HintStr.clear();
        return;
    }
    Info.CursorRect = viewer->BoundsRect();
    Info.HintStr = viewer->Item()->HintText();
}

void TTBCustomToolbar::MouseMove(TShiftState Shift, int X, int Y)
{
    if (!GetComponentState().Contains(csDesigning)) {
        const TPoint screen = ClientToScreen(TPoint(X, Y));
        UpdateSelectionFromPoint(FView, &screen, true);
        TTBCustomItem* item = SelectedItem();
        // The long hint goes to the application through the toolbar's own hint.
        SetHint(item && !item->EffectiveOptions().Contains(tboLongHintInMenuOnly) ? item->GetHint()
                                                                                  : QString());
        // Leave tracking ends once it has fired, so it is requested again on each move; without it
        // WM_MOUSELEAVE would not come and the entry would stay selected.
        RequestMouseTracking(Handle(), TME_LEAVE);
    }
    TTBCustomDockableWindow::MouseMove(Shift, X, Y);
}

void TTBCustomToolbar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The base class's handling of the press may move the toolbar to another parent. The parent is
    // remembered to detect that, and the press then opens nothing.
    TWinControl* parent = GetParent();
    TTBCustomDockableWindow::MouseDown(Button, Shift, X, Y);
    if (GetParent() != parent || GetComponentState().Contains(csDesigning) || Button != mbLeft)
        return;
    const TPoint screen = ClientToScreen(TPoint(X, Y));
    UpdateSelectionFromPoint(FView, &screen, true);
    if (FView->Selected() && !WrapsControl(FView->Selected()))
        EnterLoopFromPress();
}

void TTBCustomToolbar::EnterLoopFromPress()
{
    // The flag covers the whole loop, so that a WM_MOUSELEAVE arriving meanwhile does not clear
    // the selection in Dispatch. It must be reset on both ways out, or later leave messages would
    // be ignored.
    FInMousePress = true;
    try {
        EnterModalLoop(FView, tbmlStartWithMouseDown);
    } catch (...) {
        FInMousePress = false;
        FView->ShowAccelerators(false);
        throw;
    }
    FInMousePress = false;
}

bool TTBCustomToolbar::EraseBackground(TMessage& Message)
{
    TTBBaseSkin* skin = GetSkin();
    TTBDock* dock = Docked() ? GetCurrentDock() : nullptr;
    // Only a docked toolbar with the tbsOfficeXP skin is filled here, and not when its dock paints
    // a background that extends to toolbars. False hands the message to the base class.
    if (skin->GetSkinType() != tbsOfficeXP || !dock ||
        (dock->UsingBackground() && dock->GetBackgroundOnToolbars()))
        return false;
    // A menu bar keeps its own Color unless the skin's tboMenuTBColor option gives it the toolbar
    // colour, which other toolbars get regardless.
    const bool ownColor = FMenuBar && !skin->GetOptions().Contains(tboMenuTBColor);
    HBRUSH brush = CreateSolidBrush(ownColor ? ColorToRGB(GetColor())
                                             : skin->GetColors()->CachedColor(tcToolbar));
    const TRect client = GetClientRect();
    FillRect(reinterpret_cast<HDC>(Message.WParam), &client, brush);
    DeleteObject(brush);
    // A nonzero result tells the system that the background has been erased.
    Message.Result = 1;
    return true;
}

void TTBCustomToolbar::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_CONTROLCHANGE:
        ControlChanged(reinterpret_cast<TControl*>(Message.WParam), Message.LParam != 0);
        return;
    case CM_FONTCHANGED:
        // The base class goes first, so the layout is made after it has dealt with the new font. A
        // toolbar using the system font is not laid out again here.
        TTBCustomDockableWindow::Dispatch(Message);
        if (!FSystemFont)
            Arrange();
        return;
    case CM_HINTSHOW:
        HintShow(*reinterpret_cast<THintInfo*>(Message.LParam));
        Message.Result = 0;
        return;
    case CM_SHOWHINTCHANGED:
        TTBCustomDockableWindow::Dispatch(Message);
        FView->SetOptions(GetShowHint() ? FView->Options() | tbvoptShowAllHints
                                        : FView->Options() & ~tbvoptShowAllHints);
        return;
    case WM_SYSCOMMAND:
        if (!SystemCommand(Message))
            TTBCustomDockableWindow::Dispatch(Message);
        return;
    case WM_ERASEBKGND:
        if (!EraseBackground(Message))
            TTBCustomDockableWindow::Dispatch(Message);
        return;
    case CM_DIALOGKEY:
        // Alt reveals the accelerators that SetMenuBar keeps hidden until a key is pressed. The
        // key still goes on to the base class.
        if (Message.WParam == VK_MENU && FMenuBar)
            FView->ShowAccelerators(true);
        TTBCustomDockableWindow::Dispatch(Message);
        return;
    case CM_DIALOGCHAR:
        if (!DialogChar(Message))
            TTBCustomDockableWindow::Dispatch(Message);
        return;
    case CM_MOUSELEAVE:
    case WM_NCMOUSEMOVE:
    case WM_CONTEXTMENU:
        // While the mouse is captured the selection stays, even if the pointer leaves the entries.
        // Moving onto the non-client area also drops the long hint that MouseMove had set.
        if (!GetCapture()) {
            ClearSelection();
            if (Message.Msg == WM_NCMOUSEMOVE)
                SetHint(QString());
        }
        TTBCustomDockableWindow::Dispatch(Message);
        return;
    case WM_MOUSELEAVE:
        if (!FInMousePress)
            ClearSelection();
        TTBCustomDockableWindow::Dispatch(Message);
        return;
    case WM_SETTINGCHANGE:
        TTBCustomDockableWindow::Dispatch(Message);
        if (Message.WParam == ToolbarSettingNonClientMetrics) {
            // The menu font is rebuilt before arranging, so that the entries are laid out with the
            // new one.
            RebuildMenuFont();
            Arrange();
        }
        return;
    default:
        TTBCustomDockableWindow::Dispatch(Message);
    }
}
