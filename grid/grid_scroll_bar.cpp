/*
 * Represents one scroll bar of a grid, which is either the grid's built-in bar or an external
 * control put in its place. While attached, the external bar's window procedure is replaced so
 * that the user's scrolling reaches the grid, and the grid's range and position travel back
 * through WriteExtScrollInfo. Attaching and detaching must stay paired, because the replaced
 * procedure holds a pointer to this object.
 */
#include "grid/grid_scroll_bar.h"

#include "grid/db_grid.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TDBGridEhScrollBar, TPersistent)
    LT_PROPERTY(ExtScrollBar, GetExtScrollBar, SetExtScrollBar)
    LT_PROPERTY_DEFAULT(Tracking, GetTracking, SetTracking, false)
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, true)
LT_END_CLASS

LT_BEGIN_CLASS(TVertDBGridEhScrollBar, TDBGridEhScrollBar)
    LT_PROPERTY_DEFAULT(VisibleMode, GetVisibleMode, SetVisibleMode, sbAutoShowEh)
LT_END_CLASS

TDBGridEhScrollBar::TDBGridEhScrollBar(TCustomDBGridEh* AGrid, TScrollBarKind AKind)
    : FGrid(AGrid), FKind(AKind)
{
}

// Without this the external bar would go on calling a procedure that refers to a destroyed object.
TDBGridEhScrollBar::~TDBGridEhScrollBar()
{
    Detach();
}

void TDBGridEhScrollBar::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TDBGridEhScrollBar>(Source);
    if (!source)
        return TPersistent::Assign(Source);
    SetVisible(source->GetVisible());
    FTracking = source->FTracking;
    SetExtScrollBar(source->FExtScrollBar);
}

bool TDBGridEhScrollBar::GridDesigned() const
{
    // At design time the window procedure is left alone, both on attaching and on detaching.
    return FGrid->GetComponentState().Contains(csDesigning);
}

void TDBGridEhScrollBar::SetExtScrollBar(TScrollBar* Value)
{
    // This test has to come first: a bar already attached here no longer has its own window
    // procedure and would be refused below.
    if (Value == FExtScrollBar)
        return;
    const bool running = !GridDesigned();
    // A bar whose window procedure another object replaced is driven by someone else already.
    if (running && Value && !Value->HasOwnWindowProc())
        throw Exception(QStringLiteral("Possible ") + Value->GetName() +
                        QStringLiteral(" already attached to the other control."));
    // Runs after the check, so a refused bar leaves the former one attached.
    Detach();
    FExtScrollBar = Value;
    if (Value) {
        // The grid is registered to hear of the bar's end, as this object is no component;
        // Notification then drops the pointer.
        Value->FreeNotification(FGrid);
        if (running)
            Value->WindowProc = [this, Value](TMessage& Message) { ForwardScroll(Value, Message); };
        Value->SetVisible(GetVisible());
    }
    // A grid without a window handle isn't laid out here.
    if (!FGrid->GetComponentState().Contains(csDestroying) && FGrid->HandleAllocated())
        UpdateGrid();
}

void TDBGridEhScrollBar::Detach()
{
    if (!FExtScrollBar)
        return;
    if (!GridDesigned())
        FExtScrollBar->RestoreOwnWindowProc();
    FExtScrollBar->RemoveFreeNotification(FGrid);
    FExtScrollBar = nullptr;
}

// The user's scrolling of the external bar scrolls the grid; the bar still handles it itself.
void TDBGridEhScrollBar::ForwardScroll(TScrollBar* Bar, TMessage& Message)
{
    // FKind picks the message, not the bar's own direction: a vertical control attached as the
    // horizontal bar sends WM_HSCROLL to the grid.
    if (Message.Msg == CN_HSCROLL || Message.Msg == CN_VSCROLL)
        FGrid->Perform(FKind == sbHorizontal ? WM_HSCROLL : WM_VSCROLL, Message.WParam,
                       Message.LParam);
    Bar->WndProc(Message);
}

// Narrows the mode to two values: true gives sbAutoShowEh and false sbNeverShowEh. The external
// bar is set even when the mode is unchanged, which SetVisibleMode alone wouldn't do.
void TDBGridEhScrollBar::SetVisible(bool Value)
{
    SetVisibleMode(Value ? sbAutoShowEh : sbNeverShowEh);
    if (FExtScrollBar)
        FExtScrollBar->SetVisible(Value);
}

void TDBGridEhScrollBar::SetVisibleMode(TScrollBarVisibleModeEh Value)
{
    if (Value == FVisibleMode)
        return;
    FVisibleMode = Value;
    if (!FGrid->GetComponentState().Contains(csDestroying))
        UpdateGrid();
}

// The grid's layout sets the range and position of whichever bar it drives.
void TDBGridEhScrollBar::UpdateGrid()
{
    FGrid->LayoutChanged();
}

// For an external bar its own visible flag decides; a built-in bar must be both allowed by the
// mode and actually shown by the grid.
bool TDBGridEhScrollBar::IsShowing() const
{
    if (FExtScrollBar)
        return FExtScrollBar->GetVisible();
    return GetVisible() && FGrid->ScrollBarShown(GridBar());
}

TCustomGrid::TScrollInfo TDBGridEhScrollBar::ReadScrollInfo() const
{
    if (!FExtScrollBar)
        return FGrid->GetScrollInfo(GridBar());
    TCustomGrid::TScrollInfo info;
    info.Min = FExtScrollBar->GetMin();
    info.Max = FExtScrollBar->GetMax();
    info.Page = FExtScrollBar->GetPageSize();
    info.Pos = FExtScrollBar->GetPosition();
    return info;
}

void TDBGridEhScrollBar::WriteExtScrollInfo(const TCustomGrid::TScrollInfo& Info)
{
    // The null test must stand first, since ReadScrollInfo would otherwise read the grid's
    // built-in bar. Equal values are not written again.
    if (!FExtScrollBar || ReadScrollInfo() == Info)
        return;
    // Without a page the position may go anywhere in the new range; the page then narrows it.
    FExtScrollBar->SetPageSize(0);
    FExtScrollBar->SetParams(Info.Pos, Info.Min, Info.Max);
    FExtScrollBar->SetPageSize(Info.Page);
}

void TDBGridEhScrollBar::Notification(TComponent* AComponent, TOperation Operation)
{
    // The bar is being destroyed, so its window procedure isn't restored as Detach would do.
    if (Operation == opRemove && AComponent == FExtScrollBar)
        FExtScrollBar = nullptr;
}
