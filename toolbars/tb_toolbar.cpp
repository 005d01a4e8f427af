/*
 * Joins an item tree, the view that lays it out and the dockable window around both.
 * UpdateViewLayoutParameters gives the view its orientation and length limits; the view's layout
 * comes back through ViewContentFitted, which keeps the sizes and then has the dock rearrange its
 * bars or sets the toolbar's own bounds. CalcSizeFor can also run a trial layout for another
 * placement, and FloatingWidths repeats such trials to find the sizes a floating toolbar may snap
 * to while it is dragged. Child controls enter the tree as control items, on insertion or once the
 * form is loaded.
 */
#include "toolbars/tb_toolbar.h"

#include "platform/forms/graphics.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/system_colors.h"
#include "toolbars/tb_consts.h"
#include "toolbars/tb_control_item.h"
#include "toolbars/tb_dock.h"
#include "toolbars/tb_item_containers.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_skin.h"
#include "toolbars/tb_toolbar_chevron_item.h"
#include "toolbars/tb_toolbar_view.h"

#include <algorithm>

// The custom class registers no properties; TTBToolbar publishes them, so another descendant can
// publish a different set.
LT_BEGIN_CLASS(TTBCustomToolbar, TTBCustomDockableWindow)
LT_END_CLASS

LT_BEGIN_CLASS(TTBToolbar, TTBCustomToolbar)
    LT_PROPERTY_DEFAULT(AutoResize, GetAutoResize, SetAutoResize, true)
    LT_PROPERTY(ChevronHint, GetChevronHint, SetChevronHint)
    LT_STORED(&TTBCustomToolbar::IsChevronHintStored)
    LT_PROPERTY_DEFAULT(FloatingWidth, GetFloatingWidth, SetFloatingWidth, 0)
    LT_PROPERTY(Images, GetImages, SetImages)
    LT_PROPERTY_READONLY(Items, GetItems)
    LT_PROPERTY(LinkSubitems, GetLinkSubitems, SetLinkSubitems)
    LT_PROPERTY_DEFAULT(MenuBar, GetMenuBar, SetMenuBar, false)
    LT_PROPERTY_DEFAULT(Options, GetOptions, SetOptions, TTBItemOptions{})
    LT_PROPERTY_DEFAULT(ProcessShortCuts, GetProcessShortCuts, SetProcessShortCuts, false)
    LT_PROPERTY_DEFAULT(ShrinkMode, GetShrinkMode, SetShrinkMode, tbsmChevron)
    LT_PROPERTY_DEFAULT(SystemFont, GetSystemFont, SetSystemFont, true)
    LT_PROPERTY_DEFAULT(UpdateActions, GetUpdateActions, SetUpdateActions, true)
    LT_EVENT(OnShortCut)
LT_END_CLASS

namespace {

void AddToToolbar(TComponent* Container, TTBCustomItem* Item)
{
    // The cast is unchecked: it relies on this function being registered for the toolbar class, as
    // the constructor does.
    static_cast<TTBCustomToolbar*>(Container)->GetItems()->Add(Item);
}

TTBViewOrientation ViewOrientationOf(TTBDockType Type)
{
    // Any type other than floating and left-right is laid out horizontally.
    switch (Type) {
    case dtFloating:
        return tbvoFloating;
    case dtLeftRight:
        return tbvoVertical;
    default:
        return tbvoHorizontal;
    }
}

} // namespace

TTBCustomToolbar::TTBCustomToolbar(TComponent* AOwner) : TTBCustomDockableWindow(AOwner)
{
    RegisterItemContainer(StaticClass(), AddToToolbar);
    // Controls dropped on a toolbar are stored wrapped in control items.
    RegisterClass(TTBControlItem::StaticClass());
    TControlStyle style = ControlStyle();
    style.Include(csAcceptsControls);
    style.Include(csActionClient);
    style.Exclude(csCaptureMouse);
    SetControlStyle(style);
    // A floating toolbar resizes by its edges only, to the widths its layouts allow.
    SetResizeOptions(false, false);
    // The root item comes first because the chevron links to it and the view is built on it. The
    // chevron reaches the toolbar's entries through that link instead of holding entries of its
    // own.
    FItems = new TTBRootItem(this);
    FItems->SetOwnerComponent(this);
    FChevronItem = new TTBChevronItem(this);
    FChevronItem->SetLinkSubitems(FItems);
    FView = new TTBToolbarView(this, !GetComponentState().Contains(csDesigning), FItems);
    SetColor(clBtnFace);
    SetBounds(GetLeft(), GetTop(), 23, 22);
}

TTBCustomToolbar::~TTBCustomToolbar()
{
    if (FMenuBarHookInstalled)
        RemoveHookClient(MenuBarHookProc);
    // Both flags are cleared before the update so that it finds a toolbar with no further claim to
    // the form's shortcuts.
    FMenuBar = false;
    FProcessShortCuts = false;
    UpdateShortCutMembership();
    // The view goes first and the root item last, the reverse of their creation, since the view
    // and the chevron both refer to the root.
    FView->Free();
    FView = nullptr;
    FChevronItem->Free();
    FChevronItem = nullptr;
    FItems->Free();
    FItems = nullptr;
    UnregisterItemContainer(StaticClass());
}

// ---- published properties -------------------------------------------------------------------

QString TTBCustomToolbar::GetChevronHint() const
{
    return FChevronItem->GetHint();
}

void TTBCustomToolbar::SetChevronHint(const QString& Value)
{
    FChevronItem->SetHint(Value);
}

bool TTBCustomToolbar::IsChevronHintStored() const
{
    // A hint equal to the built-in text is not stored, so such a toolbar keeps following
    // SChevronItemHint instead of a copy frozen in the form.
    return GetChevronHint() != SChevronItemHint.ToString();
}

void TTBCustomToolbar::SetFloatingWidth(int Value)
{
    if (Value == FFloatingWidth)
        return;
    FFloatingWidth = Value;
    // The width matters only to a floating layout; otherwise it is just remembered. The view must
    // get the new wrap length before Arrange.
    if (!Floating())
        return;
    UpdateViewLayoutParameters();
    Arrange();
}

TCustomImageList* TTBCustomToolbar::GetImages() const
{
    return FItems->GetSubMenuImages();
}

void TTBCustomToolbar::SetImages(TCustomImageList* Value)
{
    FItems->SetSubMenuImages(Value);
}

TTBCustomItem* TTBCustomToolbar::GetLinkSubitems() const
{
    return FItems->GetLinkSubitems();
}

void TTBCustomToolbar::SetLinkSubitems(TTBCustomItem* Value)
{
    FItems->SetLinkSubitems(Value);
}

TTBItemOptions TTBCustomToolbar::GetOptions() const
{
    return FItems->GetOptions();
}

void TTBCustomToolbar::SetOptions(TTBItemOptions Value)
{
    FItems->SetOptions(Value);
}

void TTBCustomToolbar::SetShrinkMode(TTBShrinkMode Value)
{
    if (Value == FShrinkMode)
        return;
    // A docked toolbar has its whole dock rearranged, since its neighbours may have to move too. A
    // floating one is left alone: its chevron room is 0 and, without a dock, its wrap length is
    // the floating width, whatever the mode.
    FShrinkMode = Value;
    if (Docked())
        GetCurrentDock()->ArrangeBars();
    else if (!Floating())
        Arrange();
}

void TTBCustomToolbar::SetSystemFont(bool Value)
{
    if (Value == FSystemFont)
        return;
    FSystemFont = Value;
    Arrange();
}

// The skin is taken also before the window exists (while the form is read).
void TTBCustomToolbar::SetSkin(TTBBaseSkin* Value)
{
    TTBCustomDockableWindow::SetSkin(Value);
    // The view gets GetSkin() rather than Value, so it uses the skin the base class settled on.
    // FView must exist by now, so this cannot run before the constructor has created it.
    FView->SetSkin(GetSkin());
    FView->InvalidateLayout();
}

// ---- sizing ---------------------------------------------------------------------------------

int TTBCustomToolbar::WrapWidth(TTBDock* Dock) const
{
    // Without a dock the floating width is the wrap length, and 0 means no wrapping. In a
    // horizontal dock with a client width of 600 and 10 of non-client width, a wrapping toolbar
    // gets 590.
    if (!Dock)
        return FFloatingWidth;
    if (FShrinkMode != tbsmWrap)
        return 0;
    const TPoint nonClient = GetDockedNCArea();
    return Dock->Vertical() ? Dock->ClientHeight() - nonClient.y
                            : Dock->ClientWidth() - nonClient.x;
}

int TTBCustomToolbar::ChevronRoom(TTBDock* Dock, TTBViewOrientation Orientation) const
{
    // The row length belongs to the toolbar's present row, so a trial for another dock gets no
    // chevron limit. A row length of 200 with 12 of non-client area leaves 188.
    if (FShrinkMode != tbsmChevron || !Docked() || Dock != GetCurrentDock())
        return 0;
    const TPoint nonClient = GetDockedNCArea();
    return std::max(0,
                    GetRowLength() - int(Orientation == tbvoVertical ? nonClient.y : nonClient.x));
}

void TTBCustomToolbar::UpdateViewLayoutParameters()
{
    const TTBViewOrientation orientation =
        ViewOrientationOf(DockTypeOf(GetCurrentDock(), Floating()));
    FView->SetOrientation(orientation);
    FView->SetChevronSize(ChevronSize());
    // A toolbar on a plain parent has neither a dock row nor a floating width, so its limits come
    // from its anchors, shrink mode and client width instead.
    if (Docked() || Floating()) {
        FView->SetAvailableLength(ChevronRoom(GetCurrentDock(), orientation));
        FView->SetWrapLength(WrapWidth(GetCurrentDock()));
        return;
    }
    const TTBLayoutLimits limits =
        PlainLayoutLimits(GetAutoResize(), GetAnchors(), FShrinkMode, ClientWidth());
    FView->SetAvailableLength(limits.AvailableLength);
    FView->SetWrapLength(limits.WrapLength);
}

TPoint TTBCustomToolbar::CalcSizeFor(bool Exact, TTBDockType, bool AFloating, TTBDock* Dock)
{
    // The exact size is that of the real layout in the present placement; the other arguments are
    // ignored. LayOut reports through ViewContentFitted, which fills FFittedSize.
    if (Exact) {
        UpdateViewLayoutParameters();
        FView->LayOut();
        return FFittedSize;
    }
    const TTBViewOrientation orientation = ViewOrientationOf(DockTypeOf(Dock, AFloating));
    int rowCount = 0;
    TPoint boundsSize(0, 0), totalSize(0, 0);
    FView->CalculatePositions(false, orientation, WrapWidth(Dock), ChevronRoom(Dock, orientation),
                              12, rowCount, boundsSize, totalSize);
    // FloatingWidths reads this count right after each trial, so it has to be set on every trial.
    FLineCount = rowCount;
    return boundsSize;
}

TPoint TTBCustomToolbar::GetBaseSize()
{
    // FBaseSize is only written when a layout is fitted, so a stale layout must be renewed before
    // it is read.
    FView->ValidateLayout();
    return FBaseSize;
}

void TTBCustomToolbar::GetMinShrinkSize(int& Size)
{
    // The toolbar may shrink until only its first entry by priority is left: an entry 23 wide with
    // 10 of non-client width gives 23 + 10 + 12 = 45. Without a shown entry Size keeps the
    // caller's value.
    TTBItemViewer* first = FView->FirstShownByPriority();
    if (!first)
        return;
    const bool vertical = Docked() && GetCurrentDock()->Vertical();
    const TRect bounds = first->BoundsRect();
    const TPoint nonClient = GetDockedNCArea();
    Size = (vertical ? bounds.Height() + nonClient.y : bounds.Width() + nonClient.x) + 12;
}

void TTBCustomToolbar::ViewContentFitted(TPoint BaseSize, int AWidth, int AHeight)
{
    // The sizes are kept before any early return, because CalcSizeFor and GetBaseSize read them
    // even when the bounds stay as they are.
    FBaseSize = BaseSize;
    FFittedSize = TPoint(AWidth, AHeight);
    if (Docked()) {
        // The dock sets a docked toolbar's bounds. The lock keeps a layout made during an
        // arrangement from starting another one.
        if (!ArrangeLocked())
            GetCurrentDock()->ArrangeBars();
        return;
    }
    if (!GetAutoResize() && !Floating())
        return;
    // The frame is added to the fitted size: a width of 110 with a client width of 100 and a
    // fitted width of 140 becomes 150.
    int width = GetWidth() - ClientWidth() + AWidth;
    int height = GetHeight() - ClientHeight() + AHeight;
    // A toolbar stretched between its parent's edges keeps the length they give it: its entries
    // fit into that length, so taking their length would shrink it at every layout.
    const TAnchors anchors = GetAnchors();
    if (!Floating() && anchors.Contains(akLeft) && anchors.Contains(akRight))
        width = GetWidth();
    if (!Floating() && anchors.Contains(akTop) && anchors.Contains(akBottom))
        height = GetHeight();
    // Setting the bounds can call for a new arrangement, which would lead back here; the lock
    // holds it off and must be released on an exception too.
    BeginArrangeLock();
    try {
        SetBounds(GetLeft(), GetTop(), width, height);
    } catch (...) {
        EndArrangeLock();
        throw;
    }
    EndArrangeLock();
}

std::vector<TPoint> TTBCustomToolbar::FloatingWidths()
{
    const TTBMargins margins = FView->ContentMargins(tbvoFloating);
    // WrapWidth reads FFloatingWidth when there is no dock, so the field itself carries each trial
    // width. It is assigned directly, as SetFloatingWidth would lay out the real toolbar, and the
    // saved value is put back on both ways out.
    const int saved = std::exchange(FFloatingWidth, 0);
    std::vector<TPoint> sizes;
    try {
        sizes = CollectFloatingWidths(margins.Left + margins.Right, [this](int Width, int& Lines) {
            FFloatingWidth = Width;
            const TPoint size = CalcSizeFor(false, dtFloating, true, nullptr);
            Lines = FLineCount;
            return size;
        });
    } catch (...) {
        FFloatingWidth = saved;
        throw;
    }
    FFloatingWidth = saved;
    return sizes;
}

void TTBCustomToolbar::ResizeBegin(TTBSizeHandle SizeHandle)
{
    TWinControl* frame = GetParent();
    if (!frame)
        return;
    const TRect nonClient = GetFloatingNCArea();
    std::vector<TPoint> sizes = FloatingWidths();
    // The layouts give sizes without the floating frame, while the drag works on the frame's
    // bounds, so the non-client area is added to each.
    for (TPoint& size : sizes)
        size = TPoint(size.x + nonClient.left + nonClient.right,
                      size.y + nonClient.top + nonClient.bottom);
    const TRect bounds =
        Bounds(frame->GetLeft(), frame->GetTop(), frame->GetWidth(), frame->GetHeight());
    // The frame is a window of its own: its position is on the screen.
    const int clientOffset = ClientToScreen(TPoint(0, 0)).x - frame->GetLeft();
    FResize = std::make_unique<TTBFloatingResize>(
        BeginFloatingResize(SizeHandle, bounds, clientOffset, FFloatingWidth, std::move(sizes)));
}

void TTBCustomToolbar::ResizeTrack(TRect& NewRect, const TRect& OldRect)
{
    if (!FResize)
        return;
    TPoint cursor;
    GetCursorPos(&cursor);
    // The cursor is measured from the bounds at the start of the drag, not from the frame as it
    // changes: at x 340 with a start left of 300 it is 40.
    cursor = TPoint(cursor.x - FResize->StartBounds.left, cursor.y - FResize->StartBounds.top);
    TrackFloatingResize(*FResize, cursor, NewRect, OldRect);
}

void TTBCustomToolbar::ResizeTrackAccept()
{
    // Tracking works on the width in FResize; the toolbar takes it over, and lays itself out, only
    // here.
    if (FResize)
        SetFloatingWidth(FResize->FloatingWidth);
}

void TTBCustomToolbar::ResizeEnd()
{
    FResize.reset();
}

void TTBCustomToolbar::ReadPositionData(const TTBReadPositionData& Data)
{
    // The floating width is saved under the name FloatRightX, which must match the one in
    // WritePositionData.
    if (Data.ReadIntProc)
        SetFloatingWidth(
            Data.ReadIntProc(GetName(), QStringLiteral("FloatRightX"), FFloatingWidth, Data.Data));
}

void TTBCustomToolbar::WritePositionData(const TTBWritePositionData& Data)
{
    if (Data.WriteIntProc)
        Data.WriteIntProc(GetName(), QStringLiteral("FloatRightX"), FFloatingWidth, Data.Data);
}

// ---- controls on the toolbar ----------------------------------------------------------------

TTBControlItem* TTBCustomToolbar::AddControlItem(TControl* Control)
{
    TComponent* owner = GetOwner();
    auto* item = new TTBControlItem(owner, Control);
    if (GetComponentState().Contains(csDesigning) && owner) {
        // In the designer the item takes the first free name: with TBControlItem1 and
        // TBControlItem2 in use it becomes TBControlItem3.
        for (int n = 1;; ++n) {
            const QString name = QStringLiteral("TBControlItem%1").arg(n);
            if (!owner->FindComponent(name)) {
                item->SetName(name);
                break;
            }
        }
    }
    FItems->Add(item);
    return item;
}

namespace {

bool WrappedByChildOf(TTBCustomItem* Root, const TControl* Control)
{
    // Only direct children of the root are looked at, not the entries of submenus.
    for (int i = 0; i < Root->Count(); ++i) {
        auto* item = dynamic_cast<TTBControlItem*>(Root->Items(i));
        if (item && item->GetControl() == Control)
            return true;
    }
    return false;
}

} // namespace

void TTBCustomToolbar::WrapControls()
{
    // The controls are collected first, so that adding items cannot disturb the walk over the
    // child list.
    std::vector<TControl*> unwrapped;
    for (int i = 0; i < ControlCount(); ++i)
        if (!WrappedByChildOf(FItems, Controls(i)))
            unwrapped.push_back(Controls(i));
    for (TControl* control : unwrapped)
        AddControlItem(control);
}

void TTBCustomToolbar::ControlChanged(TControl* Control, bool Inserting)
{
    if (Inserting) {
        // While a form is read, stored control items may not be tied to their controls yet, and
        // wrapping here could give a control a second item. Loaded wraps whatever is left over.
        const TComponentState state = GetComponentState();
        if (!state.Contains(csLoading) && !state.Contains(csUpdating) &&
            !WrappedByChildOf(FItems, Control))
            AddControlItem(Control);
        return;
    }
    // The control leaves the toolbar, not the form: its item goes without it.
    for (int i = FItems->Count() - 1; i >= 0; --i) {
        // The walk runs from the end because freeing an item takes it out of the list and shifts
        // those after it.
        auto* item = dynamic_cast<TTBControlItem*>(FItems->Items(i));
        if (item && item->GetControl() == Control) {
            // The flag must be set before Free, whose cleanup would otherwise take the control
            // along.
            item->FDontFreeControl = true;
            item->Free();
        }
    }
}

void TTBCustomToolbar::Loaded()
{
    WrapControls();
    TTBCustomDockableWindow::Loaded();
}

void TTBCustomToolbar::InitiateAction()
{
    TTBCustomDockableWindow::InitiateAction();
    if (FUpdateActions)
        FView->UpdateItemsFromActions();
}

void TTBCustomToolbar::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    // Entries are handed out before the child controls, so a form lists them in that order.
    FItems->GetChildren(Proc, Root);
    TTBCustomDockableWindow::GetChildren(Proc, Root);
}

void TTBCustomToolbar::SetChildOrder(TComponent* Child, int Order)
{
    if (dynamic_cast<TTBCustomItem*>(Child))
        FItems->SetChildOrder(Child, Order);
}

void TTBCustomToolbar::Paint()
{
    TCanvas* canvas = Canvas();
    if (GetComponentState().Contains(csDesigning) && !Docked()) {
        // The outline shows where an empty toolbar lies on the form being designed.
        canvas->GetPen()->SetStyle(psDot);
        canvas->GetPen()->SetColor(clBtnShadow);
        canvas->GetBrush()->SetStyle(bsClear);
        const TRect client = GetClientRect();
        canvas->Rectangle(client.left, client.top, client.right, client.bottom);
        // The view paints on the same canvas next, so the dotted pen and the clear brush must not
        // carry over.
        canvas->GetPen()->SetStyle(psSolid);
        canvas->GetBrush()->SetStyle(bsSolid);
    }
    FView->PaintAll(canvas);
}
