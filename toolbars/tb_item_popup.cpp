// How an item opens its submenu: the popup window made, placed beside its entry or at a point,
// and shown; and the modal popup of an item's children at a point.
#include "platform/winapi/handles.h"
#include "platform/winapi/sounds.h"
#include "platform/winapi/system_colors.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_menu_loop.h"
#include "toolbars/tb_popup_placement.h"
#include "toolbars/tb_popup_window.h"
#include "toolbars/tb_skin.h"

namespace {

// The first popup of the process is shown before its sound starts: loading the sound must not
// hold the menu back.
bool FirstPopupSoundPlayed = false;

// Where a popup opens from. Either ParentView and ParentViewer are set, or Point is;
// PlacementRequest reads Point without a test when there is no parent view.
struct TPopupOrigin {
    TTBView* ParentView = nullptr;
    TTBItemViewer* ParentViewer = nullptr;
    TTBView* ChevronOwner = nullptr;
    bool Beside = false;
    const TPoint* Point = nullptr;
    int Alignment = 0;
};

TRect ScreenBoundsOf(TTBItemViewer* Viewer)
{
    // BoundsRect is relative to the client area: an entry at (10, 2, 60, 24) in a window whose
    // client origin is at (100, 200) on screen gives (110, 202, 160, 224).
    TRect bounds = Viewer->BoundsRect();
    const TPoint origin = Viewer->View()->Window()->ClientToScreen(TPoint(0, 0));
    OffsetRect(&bounds, origin.x, origin.y);
    return bounds;
}

TTBPopupAnchor AnchorOf(const TPopupOrigin& Origin)
{
    if (Origin.Beside)
        return TTBPopupAnchor::Beside;
    if (Origin.ChevronOwner)
        return TTBPopupAnchor::Chevron;
    return Origin.ParentView ? TTBPopupAnchor::Below : TTBPopupAnchor::AtPoint;
}

// How far a popup is moved off its parent in the looks whose popups do not overlap it.
TPoint OverlapOffset(const TPopupOrigin& Origin)
{
    TTBView* parent = Origin.ParentView;
    if (!parent)
        return {};
    TTBBaseSkin* skin = parent->Skin();
    // When the parent view has no skin, the global one decides, and the offset applies to toolbars
    // and popups alike; with a skin, only a popup opened from another popup, and not from a
    // chevron, is moved.
    if (!skin)
        return TBSkin()->GetOptions().Contains(tboPopupOverlap) ? TPoint() : TPoint(3, 2);
    const bool parentIsPopup = dynamic_cast<TTBPopupWindow*>(parent->Window()) != nullptr;
    if (!skin->GetOptions().Contains(tboPopupOverlap) && parentIsPopup && !Origin.ChevronOwner)
        return {2, 2};
    return {};
}

TTBPopupPlacementRequest PlacementRequest(TTBPopupWindow* Window, const TPopupOrigin& Origin)
{
    TTBPopupPlacementRequest request;
    request.Anchor = AnchorOf(Origin);
    request.Width = Window->GetWidth();
    request.Height = Window->GetHeight();
    request.BorderWidth = Window->BorderWidth();
    request.Alignment = Origin.Alignment;
    request.DropRightAligned = GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0;
    request.Offset = OverlapOffset(Origin);
    TTBView* parent = Origin.ParentView;
    if (!parent) {
        // An empty rectangle at the point stands in for the missing entry.
        request.Entry = TRect(Origin.Point->x, Origin.Point->y, Origin.Point->x, Origin.Point->y);
        request.Monitor = MonitorAreaOfPoint(*Origin.Point, false);
        return request;
    }
    // The entry bounds read below are only right once the parent's layout is current.
    parent->ValidateLayout();
    request.Entry = ScreenBoundsOf(Origin.ParentViewer);
    // A parent that is itself a popup had its monitor recorded by PlaceWindow, so a chain of
    // submenus stays on one monitor; without a record the entry decides.
    request.Monitor = parent->MonitorRect().IsEmpty() ? MonitorAreaOfRect(request.Entry, false)
                                                      : parent->MonitorRect();
    request.ParentVertical = parent->IsToolbar() && parent->Orientation() == tbvoVertical;
    request.PreferLeft = (parent->State() & tbvsPlacedLeft) != 0;
    request.JoinsToolbarEntry =
        Window->Skin() && Window->Skin()->GetSkinType() == tbsOfficeXP && parent->IsToolbarView();
    for (int i = 0; i < parent->ViewerCount(); ++i)
        if (TTBItemViewer* viewer = parent->Viewers(i); viewer->Shown())
            request.ParentEntries.push_back(ScreenBoundsOf(viewer));
    return request;
}

void PlaceWindow(TTBPopupWindow* Window, const TPopupOrigin& Origin, bool SelectFirstItem)
{
    TTBPopupView* view = Window->View();
    if (Origin.ChevronOwner) {
        view->SetChevronSourceView(Origin.ChevronOwner);
        view->SetOptions((view->Options() & ~tbvoptShowAllHints) |
                         (Origin.ChevronOwner->Options() & tbvoptShowAllHints));
        // Without a skin the entries that did not fit keep the face of the toolbar they left.
        if (!Window->Skin())
            Window->SetColor(clBtnFace);
    }
    Window->HandleNeeded();
    if (SelectFirstItem)
        view->SetSelected(view->FirstSelectable());
    // Must come before PlacementRequest, which reads the window's width and height.
    view->ValidateLayout();
    const TTBPopupPlacementRequest request = PlacementRequest(Window, Origin);
    const TTBPopupPlacement placement = PlacePopup(request);
    view->SetMonitorRect(request.Monitor);
    // Read back as PreferLeft when a submenu opens from this popup, so a cascade that turned left
    // prefers to go on left.
    if (placement.PlacedLeft)
        view->IncludeViewState(tbvsPlacedLeft);
    Window->SetDirections(placement.Directions);
    if (Origin.ParentView)
        Window->SetParentEntryRect(request.Entry);
    Window->SetBounds(placement.Position.x, placement.Position.y, request.Width, request.Height);
}

void ShowWithSound(TTBPopupWindow* Window)
{
    const QString sound = QStringLiteral("MenuPopup");
    // Without a sound the first-popup flag stays untouched, so the first popup that does have one
    // is still shown before it.
    if (!SystemSoundConfigured(sound)) {
        Window->SetVisible(true);
        return;
    }
    // The name is looked up as a system event, played without waiting, silent when it is not
    // found, and does not cut off a sound already playing.
    const UINT flags = SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOSTOP;
    if (!FirstPopupSoundPlayed) {
        FirstPopupSoundPlayed = true;
        Window->SetVisible(true);
        // Paints at once; otherwise the window's contents would wait for its paint message, which
        // is handled only after the sound call returns.
        UpdateWindow(Window->Handle());
        PlaySound(sound, flags);
        return;
    }
    PlaySound(sound, flags);
    Window->SetVisible(true);
}

} // namespace

void TTBCustomItem::SetSkin(TTBBaseSkin* Value)
{
    if (Value == FSkin)
        return;
    if (FSkin)
        FSkin->RemoveFreeNotification(this);
    FSkin = Value;
    if (Value)
        Value->FreeNotification(this);
}

TTBView* TTBCustomItem::CreatePopup(TTBView* ParentView, TTBItemViewer* ParentViewer, bool Beside,
                                    bool SelectFirstItem, bool Customizing,
                                    const TPoint* PopupPoint, int Alignment)
{
    // Both handlers run before the window is made, the link target's first, so they can still
    // change the entries to be shown.
    if (LinkTarget() != this)
        LinkTarget()->NotifyPopup(this, true);
    NotifyPopup(this, false);
    TPopupOrigin origin{ParentView, ParentViewer, ChevronOwnerView(),
                        Beside,     PopupPoint,   Alignment};
    // A chevron's popup shows the items of the toolbar it belongs to, not children of the chevron
    // item.
    TTBCustomItem* shown = origin.ChevronOwner ? origin.ChevronOwner->ParentItem() : this;
    auto* window = new TTBPopupWindow(nullptr, shown, ParentView, Customizing);
    // A failure in placing or showing must not leave a half-made window behind.
    try {
        PlaceWindow(window, origin, SelectFirstItem);
        if (ParentView && ParentView->IsToolbarView() && ParentViewer) {
            // The parent entry is repainted at once, so that its current look is on screen before
            // the popup appears.
            ParentView->RepaintViewer(ParentViewer);
            UpdateWindow(ParentView->Window()->Handle());
        }
        window->View()->IncludeViewState(tbvsPaintInOrder);
        ShowWithSound(window);
    } catch (...) {
        window->Free();
        throw;
    }
    return window->View();
}

void TTBCustomItem::PopupAt(int X, int Y, int Alignment, bool TrackRightButton)
{
    const TPoint point(X, Y);
    TTBDeferredAction action;
    TTBView* view = CreatePopup(nullptr, nullptr, false, false, false, &point, Alignment);
    TWinControl* window = view->Window();
    try {
        view->IncludeViewState(tbvsIgnoreMouseUp);
        // The loop leaves the choice in action; if it throws, nothing is carried out.
        RunMenuLoop(view, false, false, action, TrackRightButton, false);
    } catch (...) {
        window->Free();
        throw;
    }
    // Freed before the action runs, so the chosen item's handler finds the popup already closed.
    window->Free();
    RunDeferredAction(action);
}
