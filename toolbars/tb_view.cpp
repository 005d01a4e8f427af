/*
 * Keeps a view's viewers in step with the item tree and drives their layout, painting, selection
 * and popups. Notices from the items reach ItemNotification, which edits FViewers or drops the
 * layout and then lets TryValidateLayout restore it; code that needs positions calls
 * ValidateLayout first. FViewers owns the viewers, while FPriorityList, FSelected and FOpenViewer
 * are plain pointers into it and must be cleared or redirected before a viewer goes. Open popups
 * form a chain through FOpenView and FParentView, which is closed before the viewers are rebuilt.
 */
#include "toolbars/tb_view.h"

#include "platform/forms/application.h"
#include "platform/forms/canvas.h"
#include "platform/forms/win_control.h"
#include "platform/rtl/list.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/regions.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_control_item.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_menu_delay_timers.h"
#include "toolbars/tb_menu_font.h"
#include "toolbars/tb_modal_capture.h"

#include <algorithm>
#include <utility>

LT_DEFINE_CLASS(TTBView, TComponent)

namespace {

bool IsInlineGroupItem(const TTBCustomItem* Item)
{
    return (Item->ItemStyle() & ikInlineGroup) != 0;
}

// Gives null for an entry that is no control item, so callers use it both as a test and as a cast.
TTBControlItem* ControlItemOf(TTBCustomItem* Item)
{
    return dynamic_cast<TTBControlItem*>(Item);
}

} // namespace

// Two listeners are in play: LinkListener stays on the parent item to learn when its link changes,
// and ItemListener sits on the item the link leads to, whose children are shown. The second one is
// attached by ResolveCurrentParentItem.
TTBView::TTBView(TComponent* AOwner, bool AUsePriorityList, bool ACustomizing, bool AIsToolbar,
                 TWinControl* AWindow, TTBCustomItem* AParentItem, TTBView* AParentView)
    : TComponent(AOwner), FCustomizing(ACustomizing), FIsPopup(!AIsToolbar), FIsToolbar(AIsToolbar),
      FParentView(AParentView), FParentItem(AParentItem), FKeepsPriorityList(AUsePriorityList),
      FWindow(AWindow)
{
    if (FParentItem) {
        FParentItem->RegisterListener(LinkListener());
        FParentItem->FreeNotification(this);
    }
    // A popup looks like the view it opened from; a window with a skin of its own sets it.
    if (FParentView)
        FSkin = FParentView->Skin();
    ResolveCurrentParentItem();
}

// A toolbar's view is told that its popup is gone, and its open entry is repainted because it is
// no longer drawn as open. FParentView is null here if ReleasePopup has already cut the popup
// loose.
TTBView::~TTBView()
{
    StopDelayTimer(FOpenDelayTimer);
    StopDelayTimer(FCloseDelayTimer);
    if (FParentView && FParentView->IsToolbarView()) {
        FParentView->IncludeViewState(tbvsPopupDestroyed);
        if (FParentView->FOpenViewer)
            FParentView->RepaintViewer(FParentView->FOpenViewer);
    }
    ClosePopups();
    if (FCurrentParentItem)
        FCurrentParentItem->UnregisterListener(ItemListener());
    if (FParentItem)
        FParentItem->UnregisterListener(LinkListener());
}

void TTBView::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The popup's window is being freed by someone else, so the pointers are just dropped;
    // ClosePopups would free it a second time.
    if (AComponent == FOpenWindow) {
        FOpenWindow = nullptr;
        FOpenView = nullptr;
        FOpenViewer = nullptr;
    }
    if (AComponent == FChevronSourceView)
        FChevronSourceView = nullptr;
    if (AComponent != FParentItem && AComponent != FCurrentParentItem)
        return;
    // An item being freed takes its listeners with it: it is forgotten, not left.
    if (AComponent == FCurrentParentItem)
        FCurrentParentItem = nullptr;
    const bool parentGone = AComponent == FParentItem;
    if (parentGone)
        FParentItem = nullptr;
    // The dying item's pointer was cleared above, so this call does not try to unregister a
    // listener from it. If the parent item went while a link target lives on, the target is let go
    // properly here.
    ResolveCurrentParentItem();
    if (parentGone && FParentView)
        FParentView->ReleasePopup(this);
}

// The source view can be freed before this one; the free notification lets Notification clear the
// pointer.
void TTBView::SetChevronSourceView(TTBView* Value)
{
    if (FChevronSourceView)
        FChevronSourceView->RemoveFreeNotification(this);
    FChevronSourceView = Value;
    if (Value)
        Value->FreeNotification(this);
}

// ---- the viewers ------------------------------------------------------------------------------

TTBItemChangedProc TTBView::ItemListener()
{
    return TTBItemChangedProc::Of<&TTBView::ItemNotification>(this);
}

TTBItemChangedProc TTBView::LinkListener()
{
    return TTBItemChangedProc::Of<&TTBView::LinkNotification>(this);
}

// Moves the item listener from the old link target to the new one and rebuilds the viewers. It
// does nothing when the target is the same, so it can be called after each link notice.
void TTBView::ResolveCurrentParentItem()
{
    TTBCustomItem* target = FParentItem ? FParentItem->LinkTarget() : nullptr;
    if (target == FCurrentParentItem)
        return;
    ClosePopups();
    if (FCurrentParentItem) {
        FCurrentParentItem->UnregisterListener(ItemListener());
        // When the old target is the parent item itself, its free notification must stay, because
        // the view still has to hear of the parent's end.
        if (FCurrentParentItem != FParentItem)
            FCurrentParentItem->RemoveFreeNotification(this);
    }
    FCurrentParentItem = target;
    if (target) {
        target->RegisterListener(ItemListener());
        target->FreeNotification(this);
    }
    RecreateViewers();
    if (target && !target->GetComponentState().Contains(csDesigning))
        UpdateItemsFromActions();
}

// The array is built in a fixed order: leading menu, the children, trailing buttons, chevron. With
// a leading menu, three children, two trailing buttons and a chevron there are 7 viewers; before
// is 4, so FTrailingSpecialCount is 7 - 4 = 3. Special viewers are pushed directly and not through
// InsertViewer, which keeps them out of the priority list.
void TTBView::RecreateViewers()
{
    ClosePopups();
    // The selection and the priority list point into FViewers, so both are emptied before the
    // viewers are destroyed.
    SetSelected(nullptr);
    InvalidateLayout();
    FPriorityList.clear();
    FViewers.clear();
    FLeadingSpecialCount = 0;
    FTrailingSpecialCount = 0;
    if (TTBCustomItem* leading = LeadingMenuItem()) {
        FViewers.push_back(leading->CreateViewer(this));
        FLeadingSpecialCount = 1;
    }
    if (FCurrentParentItem)
        AppendViewersOf(FCurrentParentItem);
    const int before = ViewerCount();
    if (TTBCustomItem* trailing = TrailingButtonsItem())
        for (int i = 0; i < trailing->Count(); ++i)
            FViewers.push_back(trailing->Items(i)->CreateViewer(this));
    if (TTBCustomItem* chevron = ChevronItem())
        FViewers.push_back(chevron->CreateViewer(this));
    FTrailingSpecialCount = ViewerCount() - before;
}

// An inline group gets a viewer of its own, followed at once by viewers for the children of its
// link target. This goes one level deep: a group inside a group is not expanded. While
// customizing, the group stays a single entry.
void TTBView::AppendViewersOf(TTBCustomItem* Parent)
{
    for (int i = 0; i < Parent->Count(); ++i) {
        TTBCustomItem* child = Parent->Items(i);
        InsertViewer(ViewerCount(), child->CreateViewer(this));
        if (IsInlineGroupItem(child) && !FCustomizing) {
            TTBCustomItem* group = child->LinkTarget();
            for (int j = 0; j < group->Count(); ++j)
                InsertViewer(ViewerCount(), group->Items(j)->CreateViewer(this));
        }
    }
}

void TTBView::InsertViewer(int Index, std::unique_ptr<TTBItemViewer> Viewer)
{
    // A new viewer joins the end of the priority list whatever its Index, so it ranks as the least
    // recently used. The raw pointer must be taken before the move below empties Viewer.
    if (FKeepsPriorityList)
        FPriorityList.push_back(Viewer.get());
    FViewers.insert(FViewers.begin() + Index, std::move(Viewer));
}

// The pointers to the viewer are cleared first, since the erase at the end destroys it. A deleted
// selection gets no SelectionLeft call.
void TTBView::DeleteViewer(int Index)
{
    TTBItemViewer* viewer = Viewers(Index);
    if (FSelected == viewer)
        FSelected = nullptr;
    if (FOpenViewer == viewer)
        FOpenViewer = nullptr;
    std::erase(FPriorityList, viewer);
    FViewers.erase(FViewers.begin() + Index);
}

// The new viewer takes over the old one's slot, its rank in the priority list and its role as
// selected or open entry. The assignment that frees the old viewer comes last.
void TTBView::ReplaceViewer(int Index, std::unique_ptr<TTBItemViewer> Viewer)
{
    TTBItemViewer* old = Viewers(Index);
    std::replace(FPriorityList.begin(), FPriorityList.end(), old, Viewer.get());
    if (FSelected == old)
        FSelected = Viewer.get();
    if (FOpenViewer == old)
        FOpenViewer = Viewer.get();
    FViewers[Index] = std::move(Viewer);
}

int TTBView::IndexOfViewer(const TTBItemViewer* Viewer) const
{
    if (!Viewer)
        return -1;
    for (int i = 0; i < ViewerCount(); ++i)
        if (FViewers[i].get() == Viewer)
            return i;
    return -1;
}

// Searches the half-open range [From, To) and gives -1 when the item has no viewer there.
int TTBView::IndexOfItemViewer(const TTBCustomItem* Item, int From, int To) const
{
    for (int i = From; i < To; ++i)
        if (FViewers[i]->Item() == Item)
            return i;
    return -1;
}

// ---- notices ----------------------------------------------------------------------------------

bool TTBView::ViewerRangeOf(TTBCustomItem* Origin, int& First, int& Last) const
{
    if (Origin == FCurrentParentItem) {
        // The range starts at 0 and so takes in a leading special viewer, but stops before the
        // trailing ones. An entry added at Last therefore lands ahead of the trailing buttons and
        // the chevron.
        First = 0;
        Last = std::max(0, ViewerCount() - FTrailingSpecialCount);
        return true;
    }
    if (FCustomizing || !IsInlineGroupItem(Origin))
        return false;
    const int group = IndexOfItemViewer(Origin, 0, ViewerCount());
    if (group < 0)
        return false;
    // The group's children are the unbroken run of viewers behind its own. With the group at 2 and
    // two children, the range is [3, 5); an empty group gives [3, 3), which is still a valid place
    // to insert.
    First = Last = group + 1;
    while (Last < ViewerCount() && FViewers[Last]->Item()->Parent() == Origin->LinkTarget())
        ++Last;
    return true;
}

// The new viewer goes in front of the viewer of its next sibling. Index can't be used as the
// place, because a leading menu and expanded groups shift the viewers. For viewers menu, A, B,
// chevron and a new X between A and B, Index is 1, the next sibling B is found at 2 and X is put
// there. Without a next sibling, or when it has no viewer, X goes to the end of the range.
void TTBView::InsertViewersFor(TTBCustomItem* Origin, TTBCustomItem* Item, int Index)
{
    int first;
    int last;
    if (!ViewerRangeOf(Origin, first, last))
        return;
    TTBCustomItem* container = Origin == FCurrentParentItem ? Origin : Origin->LinkTarget();
    int place = last;
    if (Index + 1 < container->Count()) {
        const int next = IndexOfItemViewer(container->Items(Index + 1), first, last);
        if (next >= 0)
            place = next;
    }
    InsertViewer(place, Item->CreateViewer(this));
    if (Origin == FCurrentParentItem && IsInlineGroupItem(Item) && !FCustomizing) {
        TTBCustomItem* group = Item->LinkTarget();
        for (int j = 0; j < group->Count(); ++j)
            InsertViewer(place + 1 + j, group->Items(j)->CreateViewer(this));
    }
}

void TTBView::RemoveViewersFor(TTBCustomItem* Origin, TTBCustomItem* Item)
{
    int first;
    int last;
    if (!ViewerRangeOf(Origin, first, last))
        return;
    const int index = IndexOfItemViewer(Item, first, last);
    if (index < 0)
        return;
    DeleteViewer(index);
    if (Origin != FCurrentParentItem || !IsInlineGroupItem(Item))
        return;
    // Each deletion moves the following viewer down to index, so the index stays put while the
    // group's children are removed.
    while (index < ViewerCount() && Viewers(index)->Item()->Parent() == Item->LinkTarget())
        DeleteViewer(index);
}

// The kinds handled here end in TryValidateLayout, so one notice leads to at most one layout from
// that call. Others return without touching the layout.
void TTBView::ItemNotification(TTBCustomItem* Origin, bool, TTBCustomItem* Item, int Index,
                               TTBChangeKind Kind)
{
    switch (Kind) {
    case ckInserted:
        InvalidateLayout();
        InsertViewersFor(Origin, Item, Index);
        break;
    case ckRemoving:
        InvalidateLayout();
        RemoveViewersFor(Origin, Item);
        break;
    case ckLinkChanged:
        RecreateViewers();
        break;
    // While the count is above zero, changes still edit the viewers but TryValidateLayout holds
    // back. The ckEndUpdate that brings it to zero then lays out once for the whole batch.
    case ckBeginUpdate:
        ++FUpdateCount;
        break;
    case ckEndUpdate:
        --FUpdateCount;
        break;
    case ckRepaint:
        for (const auto& viewer : FViewers)
            if (viewer->Item() == Item)
                RepaintViewer(viewer.get());
        break;
    case ckRelayout:
        InvalidateLayout();
        break;
    case ckSubmenuImages:
        InvalidateOpenViewsLayout();
        break;
    default:
        return;
    }
    TryValidateLayout();
}

void TTBView::LinkNotification(TTBCustomItem*, bool, TTBCustomItem*, int, TTBChangeKind Kind)
{
    // Submenu images are handled here just when the parent item is a link to another item.
    // Otherwise both listeners sit on the same item and ItemNotification already does the work.
    if (Kind == ckLinkChanged)
        ResolveCurrentParentItem();
    else if (Kind == ckSubmenuImages && FCurrentParentItem != FParentItem)
        InvalidateOpenViewsLayout();
}

void TTBView::InvalidateOpenViewsLayout()
{
    // Starts at this view and follows the open popups downwards; views above it are left alone.
    for (TTBView* view = this; view; view = view->FOpenView)
        view->InvalidateLayout();
}

// ---- layout -----------------------------------------------------------------------------------

TTBMargins TTBView::ContentMargins(TTBViewOrientation AOrientation) const
{
    if (AOrientation == tbvoFloating)
        return {4, 2, 4, 1};
    return {};
}

TFont* TTBView::ViewFont() const
{
    return TBMenuFont();
}

// The difference between the window's outer and client size is kept. For a window 110 wide with a
// client width of 100, an AWidth of 150 gives 110 + 150 - 100 = 160.
void TTBView::FitWindowToContent(int AWidth, int AHeight)
{
    FWindow->SetBounds(FWindow->GetLeft(), FWindow->GetTop(),
                       FWindow->GetWidth() + AWidth - FWindow->ClientWidth(),
                       FWindow->GetHeight() + AHeight - FWindow->ClientHeight());
}

// Does nothing when the layout is already invalid, so a run of changes invalidates the window
// once. During construction the flag is still false and the window is not touched.
void TTBView::InvalidateLayout()
{
    if (!FPositionsValid)
        return;
    FPositionsValid = false;
    if (FWindow && FWindow->HandleAllocated())
        InvalidateRect(FWindow->Handle(), nullptr, TRUE);
}

void TTBView::ValidateLayout()
{
    if (!FPositionsValid)
        LayOut();
}

void TTBView::TryValidateLayout()
{
    if (FUpdateCount > 0 || !FParentItem)
        return;
    // The state is looked up on the parent item and on its owner, as either may be the one that is
    // loading or being destroyed.
    auto holds = [this](TComponentStateItem State) {
        return FParentItem->GetComponentState().Contains(State) ||
               (FParentItem->GetOwner() &&
                FParentItem->GetOwner()->GetComponentState().Contains(State));
    };
    // Entries leaving with their form need no layout after each one.
    if (!holds(csLoading) && !holds(csDestroying))
        ValidateLayout();
}

// boundsSize goes in as the smallest size allowed and comes out as the size of the content.
// FBaseSize receives the one-row size that a toolbar's view passes on when it fits its window.
void TTBView::LayOut()
{
    int rowCount = 0;
    TPoint boundsSize = LayoutStartSize();
    const bool changed = CalculatePositions(true, FOrientation, FWrapLength, FAvailableLength,
                                            FChevronSize, rowCount, boundsSize, FBaseSize);
    // Set before the window is resized, so a ValidateLayout call reached from the resize does not
    // start a second layout.
    FPositionsValid = true;
    const bool hasHandle = FWindow && FWindow->HandleAllocated();
    // The window paints its new layout once, without erasing: what it had pending is dropped
    // before the resize and the whole client area is invalidated after it.
    if (changed && hasHandle)
        ValidateRect(FWindow->Handle(), nullptr);
    if (FWindow)
        FitWindowToContent(boundsSize.x, boundsSize.y);
    if (changed && hasHandle && IsWindowVisible(FWindow->Handle()) && FWindow->ClientWidth() > 0 &&
        FWindow->ClientHeight() > 0)
        InvalidateRect(FWindow->Handle(), nullptr, FALSE);
}

// ---- painting ---------------------------------------------------------------------------------

void TTBView::RepaintViewer(TTBItemViewer* Viewer)
{
    // With invalid positions the bounds are stale, and InvalidateLayout has already marked the
    // whole window. Control items are left out here and in PaintViewer alike.
    if (!FPositionsValid || !FWindow || !FWindow->HandleAllocated() || !Viewer->Shown() ||
        Viewer->BoundsRect().IsEmpty() || ControlItemOf(Viewer->Item()))
        return;
    // Carries the request over to the next paint, where PaintViewer clears it and draws the
    // background too.
    Viewer->FPaintFlags |= tbpfFullPaint;
    InvalidateRect(FWindow->Handle(), &Viewer->FBoundsRect, FALSE);
}

// Draws the entry in its own coordinates, with its top left corner at (0, 0), clipped to its
// bounds. SaveDC and RestoreDC enclose the changes to clipping and origins, so the next viewer
// starts from the canvas as it was.
void TTBView::PaintViewer(TTBItemViewer* Viewer, TCanvas* Canvas, bool Full)
{
    ValidateLayout();
    if (Viewer->FPaintFlags & tbpfFullPaint) {
        Viewer->FPaintFlags &= uint8_t(~tbpfFullPaint);
        Full = true;
    }
    const TRect bounds = Viewer->BoundsRect();
    if (!Viewer->Shown() || bounds.IsEmpty() || ControlItemOf(Viewer->Item()))
        return;
    HDC dc = Canvas->GetHandle();
    const int saved = SaveDC(dc);
    if (IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom) != NULLREGION) {
        // A single entry is invalidated without erasing: its background is drawn here.
        if (Full && FWindow)
            FWindow->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
        // The origin moves after the background is erased, because the window draws that in client
        // coordinates.
        OffsetViewportOrgEx(dc, bounds.left, bounds.top, nullptr);
        // Ties a two-pixel brush pattern to the entry's corner instead of the window's: an entry
        // at left 7 gets a brush origin of 1, so the pattern starts the same way in each entry.
        SetBrushOrgEx(dc, bounds.left % 2, bounds.top % 2, nullptr);
        const bool selected = Viewer == FSelected;
        // An entry is hot while its popup is open, or while the button is held with the mouse
        // still over it; sliding off with the button down ends it.
        const bool hot = selected && (FOpenViewer == Viewer || (FMouseOverSelected && FButtonHeld));
        Viewer->PaintItem(Canvas, TRect(0, 0, bounds.Width(), bounds.Height()),
                          !Viewer->ToolbarStyle(), hot, selected);
    }
    RestoreDC(dc, saved);
}

void TTBView::PaintAll(TCanvas* Canvas)
{
    ValidateLayout();
    // The in-order flag works for one paint and is cleared here. Later paints draw the selected
    // viewer last, so that it ends up on top where it overlaps a neighbour.
    const bool inOrder = (FState & tbvsPaintInOrder) != 0;
    FState &= uint8_t(~tbvsPaintInOrder);
    TTBItemViewer* last = inOrder ? nullptr : FSelected;
    for (int i = 0; i < ViewerCount(); ++i)
        if (Viewers(i) != last)
            PaintViewer(Viewers(i), Canvas, false);
    if (last)
        PaintViewer(last, Canvas, false);
}

// ---- selection --------------------------------------------------------------------------------

void TTBView::SetButtonHeld(bool Value)
{
    if (Value == FButtonHeld)
        return;
    FButtonHeld = Value;
    if (Value)
        return;
    if (FSelected)
        FSelected->CaptureLost();
    ForgetLastMenuMousePos();
}

bool TTBView::MouseOverViewer(TTBItemViewer* Viewer)
{
    if (!Viewer || !FWindow)
        return false;
    // This is the mouse position of the last message retrieved, not the live one, in screen
    // coordinates. The signed macros matter for monitors left of or above the primary one, where
    // coordinates are negative.
    const DWORD position = GetMessagePos();
    TPoint point(GET_X_LPARAM(position), GET_Y_LPARAM(position));
    // The point may lie within the entry's bounds while another window covers it; then the mouse
    // does not count as over the entry.
    if (FindDragTarget(point, true) != FWindow)
        return false;
    ScreenToClient(FWindow->Handle(), &point);
    if (ViewerAt(point) != Viewer)
        return false;
    const TRect bounds = Viewer->BoundsRect();
    // With the button held, just the part of the entry that acts as a button counts as being over
    // it.
    return !FButtonHeld || Viewer->HitsButtonPart(point.x - bounds.left, point.y - bounds.top);
}

// Also called with the viewer already selected, to refresh whether the mouse is over it; a repaint
// then happens only for a held button on an item that asks for it.
void TTBView::SetSelected(TTBItemViewer* Value)
{
    TTBItemViewer* old = FSelected;
    const bool changed = Value != old;
    if (changed) {
        // Must come before FSelected changes, since SetButtonHeld reports the lost capture to the
        // viewer that is still selected.
        SetButtonHeld(false);
        if (old)
            old->SelectionLeft();
        FSelected = Value;
    }
    const bool over = MouseOverViewer(Value);
    if (!changed) {
        if (over == FMouseOverSelected)
            return;
        FMouseOverSelected = over;
        if (Value && FButtonHeld && (Value->Item()->ItemStyle() & ikRepaintOnHeldMouse))
            RepaintViewer(Value);
        return;
    }
    FMouseOverSelected = over;
    if (old && (old->Item()->ItemStyle() & ikRepaintOnSelect))
        RepaintViewer(old);
    if (Value) {
        if (Value->Item()->ItemStyle() & ikRepaintOnSelect)
            RepaintViewer(Value);
        Value->SelectionEntered();
    }
}

TTBItemViewer* TTBView::ViewerAt(TPoint Point)
{
    ValidateLayout();
    for (const auto& viewer : FViewers)
        if (viewer->Shown() && viewer->BoundsRect().Contains(Point))
            return viewer.get();
    return nullptr;
}

TTBItemViewer* TTBView::NextSelectable(TTBItemViewer* From, bool GoForward)
{
    ValidateLayout();
    const int count = ViewerCount();
    if (count == 0)
        return nullptr;
    int index = IndexOfViewer(From);
    if (index < 0)
        index = GoForward ? -1 : count;
    // Stepping back adds count - 1 to avoid a negative remainder: with 5 viewers, going back from
    // 0 gives (0 + 4) % 5 = 4. Without a start, forward begins at -1 and reaches 0, backward
    // begins at 5 and reaches 4. The last step comes round to From itself, so a lone selectable
    // entry is found again.
    for (int step = 0; step < count; ++step) {
        index = (index + (GoForward ? 1 : count - 1)) % count;
        TTBItemViewer* viewer = Viewers(index);
        const TTBCustomItem* item = viewer->Item();
        if (viewer->Shown() && item->GetVisible() && (item->ItemStyle() & ikSelectable))
            return viewer;
    }
    return nullptr;
}

void TTBView::SelectNext(bool GoForward)
{
    SetSelected(NextSelectable(FSelected, GoForward));
}

// ---- popups -----------------------------------------------------------------------------------

bool TTBView::OpenSelectedPopup(bool SelectFirstItem)
{
    if (FSelected != FOpenViewer) {
        ClosePopups();
        TTBCustomItem* item = FSelected ? FSelected->Item() : nullptr;
        if (item && item->GetEnabled() && (item->ItemStyle() & ikHasSubmenu)) {
            TTBView* popup = item->CreatePopup(this, FSelected, !FIsToolbar, SelectFirstItem,
                                               FCustomizing, nullptr, 0);
            if (popup && popup->Window()) {
                FOpenViewer = FSelected;
                FOpenView = popup;
                FOpenWindow = popup->Window();
                // The window may be freed without ClosePopups; Notification then clears the three
                // open-popup fields.
                FOpenWindow->FreeNotification(this);
            }
        }
    }
    return FOpenViewer != nullptr;
}

void TTBView::ClosePopups()
{
    if (FOpenView)
        FOpenView->ClosePopups();
    // FOpenWindow is emptied before Free, so a nested call can't free the window twice.
    // FOpenViewer stays set until afterwards, because the destructor of a toolbar's popup view
    // repaints that entry.
    if (TWinControl* window = std::exchange(FOpenWindow, nullptr)) {
        window->RemoveFreeNotification(this);
        window->Free();
    }
    FOpenView = nullptr;
    FOpenViewer = nullptr;
}

void TTBView::ReleasePopup(TTBView* Popup)
{
    if (Popup != FOpenView)
        return;
    Popup->ClosePopups();
    // The popup outlives this call, and without a parent its destructor won't reach back into this
    // view.
    Popup->FParentView = nullptr;
    TWinControl* window = std::exchange(FOpenWindow, nullptr);
    window->RemoveFreeNotification(this);
    Application->ReleaseLater(window);
    FOpenView = nullptr;
    FOpenViewer = nullptr;
}

// ---- use and walks ----------------------------------------------------------------------------

void TTBView::MarkUsed(TTBItemViewer* Viewer)
{
    if (FChevronSourceView) {
        // The source view may have a leading menu in front of its children: with one, index 2 here
        // is index 3 there.
        const int index = IndexOfViewer(Viewer) + FChevronSourceView->FLeadingSpecialCount;
        if (IndexOfViewer(Viewer) >= 0 && index < FChevronSourceView->ViewerCount())
            FChevronSourceView->MarkUsed(FChevronSourceView->Viewers(index));
        return;
    }
    if (FKeepsPriorityList) {
        auto found = std::find(FPriorityList.begin(), FPriorityList.end(), Viewer);
        if (found != FPriorityList.end()) {
            // Moves the used viewer to the front and keeps the order of the rest: A, B, C becomes
            // C, A, B when C is used.
            std::rotate(FPriorityList.begin(), found, found + 1);
            // A viewer already in sight needs no new layout; one behind the chevron does, as its
            // higher rank may bring it back.
            if (!FPositionsValid || Viewer->OffEdge())
                LayOut();
        }
    }
    if (FParentView && FParentView->FOpenViewer)
        FParentView->MarkUsed(FParentView->FOpenViewer);
}

bool TTBView::IsAncestorOf(const TTBView* AView) const
{
    for (const TTBView* view = AView; view; view = view->FParentView)
        if (view == this)
            return true;
    return false;
}

TTBView* TTBView::NearestToolbarView()
{
    for (TTBView* view = this; view; view = view->FParentView)
        if (view->IsToolbarView())
            return view;
    return nullptr;
}

void TTBView::ShowAccelerators(bool Force)
{
    const bool show = Force || (FOptions & tbvoptHideAccelsUntilKey) == 0 || KeyboardCuesShown();
    if (((FState & tbvsShowAccels) != 0) == show)
        return;
    // The flag is known to differ from show at this point, so flipping it is enough. Only entries
    // whose shown caption has an accelerator character are repainted.
    FState ^= tbvsShowAccels;
    for (const auto& viewer : FViewers)
        if (viewer->CaptionShown() && !AcceleratorChar(viewer->CaptionForDisplay()).isNull())
            RepaintViewer(viewer.get());
}

TTBItemViewer* TTBView::FirstShownByPriority()
{
    ValidateLayout();
    // The priority list holds no special viewers, so the leading menu, trailing buttons and
    // chevron can't be returned in this case; in array order they can.
    if (FKeepsPriorityList) {
        for (TTBItemViewer* viewer : FPriorityList)
            if (viewer->Shown())
                return viewer;
        return nullptr;
    }
    for (const auto& viewer : FViewers)
        if (viewer->Shown())
            return viewer.get();
    return nullptr;
}

void TTBView::AppendHiddenControls(TList* List)
{
    for (const auto& viewer : FViewers) {
        TTBControlItem* item = ControlItemOf(viewer->Item());
        // Controls without a window of their own are passed over, and so are entries hidden for
        // reasons other than lack of room.
        if (item && viewer->OffEdge() && dynamic_cast<TWinControl*>(item->GetControl()))
            List->Add(item->GetControl());
    }
}

// ResolveCurrentParentItem runs this when it takes on a new parent item, except at design time, so
// entries show their actions' current state from the start.
void TTBView::UpdateItemsFromActions()
{
    // An action may change the items, and with them the viewers: walk by index.
    for (int i = 0; i < ViewerCount(); ++i)
        Viewers(i)->Item()->UpdateFromAction();
}
