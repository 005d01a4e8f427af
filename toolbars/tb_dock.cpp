#include "toolbars/tb_dock.h"

#include <algorithm>

LT_BEGIN_CLASS(TTBDock, TCustomControl)
    LT_PROPERTY_DEFAULT(AllowDrag, GetAllowDrag, SetAllowDrag, true)
    LT_PROPERTY_DEFAULT(BackgroundOnToolbars, GetBackgroundOnToolbars, SetBackgroundOnToolbars,
                        true)
    LT_PROPERTY_DEFAULT(FixAlign, GetFixAlign, SetFixAlign, false)
    LT_PROPERTY_DEFAULT(LimitToOneRow, GetLimitToOneRow, SetLimitToOneRow, false)
    LT_PROPERTY_DEFAULT(Position, GetPosition, SetPosition, dpTop)
    LT_PROPERTY(Color, GetColor, SetColor)
    LT_TYPE(ColorTypeInfo())
    LT_DEFAULT(clBtnFace)
    LT_EVENT(OnInsertRemoveBar)
LT_END_CLASS

TTBDock::TTBDock(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle.Exclude(csCaptureMouse);
    FControlStyle.Exclude(csClickEvents);
    FControlStyle.Exclude(csOpaque);
    FControlStyle.Include(csAcceptsControls);
    FControlStyle.Include(csMenuEvents);
    FParentColor = false;
    FColor = clBtnFace;
    SetAlign(alTop);
}

TTBDock::~TTBDock()
{
    // The bars leave while this is still a dock, so that they let go of it as of a dock.
    while (ControlCount() > 0)
        Controls(ControlCount() - 1)->SetParent(nullptr);
}

void TTBDock::SetPosition(TTBDockPosition Value)
{
    if (Value == FPosition)
        return;
    if (ControlCount() > 0)
        throw EInvalidOperation(
            QStringLiteral("Cannot change Position of a TTBDock if it already contains controls"));
    FPosition = Value;
    static constexpr TAlign aligns[] = {alTop, alBottom, alLeft, alRight};
    SetAlign(aligns[Value]);
}

void TTBDock::SetAllowDrag(bool Value)
{
    if (Value == FAllowDrag)
        return;
    FAllowDrag = Value;
    // The drag handle is part of each bar's frame.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* bar = ObjectAs<TTBCustomDockableWindow>(Controls(i));
            bar && bar->HandleAllocated())
            bar->FrameChanged();
}

void TTBDock::SetBackgroundOnToolbars(bool Value)
{
    FBackgroundOnToolbars = Value;
}

void TTBDock::SetFixAlign(bool Value)
{
    FFixAlign = Value;
    ArrangeBars();
}

void TTBDock::SetParent(TWinControl* AParent)
{
    if (ObjectAs<TTBCustomDockableWindow>(AParent) || ObjectAs<TTBDock>(AParent))
        throw EInvalidOperation(QStringLiteral(
            "A TTBDock control cannot be placed inside a tool window or another TTBDock"));
    TCustomControl::SetParent(AParent);
}

void TTBDock::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    if (!GetComponentState().Contains(csDesigning))
        Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TTBDock::Loaded()
{
    TCustomControl::Loaded();
    ArrangeBars();
}

void TTBDock::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // A bar going away may no longer be known as a bar here: compare it as a component.
    const auto isIt = [AComponent](TTBCustomDockableWindow* bar) {
        return static_cast<TComponent*>(bar) == AComponent;
    };
    std::erase_if(FDockList, isIt);
    std::erase_if(FVisibleList, isIt);
}

void TTBDock::EndUpdate()
{
    if (--FUpdateCount == 0 && FArrangePending)
        ArrangeBars();
}

bool TTBDock::IsVisibleInDock(const TTBCustomDockableWindow* Bar) const
{
    return Bar->GetParent() == this && !Bar->GetComponentState().Contains(csDestroying) &&
           (Bar->GetVisible() || GetComponentState().Contains(csDesigning));
}

void TTBDock::ChangeDockList(bool Insert, TTBCustomDockableWindow* Bar)
{
    const bool listed = std::find(FDockList.begin(), FDockList.end(), Bar) != FDockList.end();
    if (Insert && !listed) {
        FDockList.push_back(Bar);
        Bar->FreeNotification(this);
    } else if (!Insert && listed) {
        std::erase(FDockList, Bar);
    }
    ChangeVisibleList(Bar, false);
}

void TTBDock::ChangeVisibleList(TTBCustomDockableWindow* Bar, bool ForceRemove)
{
    const bool belongs = !ForceRemove && IsVisibleInDock(Bar);
    const bool listed =
        std::find(FVisibleList.begin(), FVisibleList.end(), Bar) != FVisibleList.end();
    if (belongs == listed)
        return;
    if (belongs)
        FVisibleList.push_back(Bar);
    else
        std::erase(FVisibleList, Bar);
    ArrangeBars();
    if (FOnInsertRemoveBar)
        FOnInsertRemoveBar(this, belongs, Bar);
}

TPoint TTBDock::FullSizeOf(TTBCustomDockableWindow* Bar) const
{
    TPoint size = Bar->GetBaseSize();
    const TPoint frame = Bar->GetDockedNCArea();
    return TPoint(size.x + frame.x, size.y + frame.y);
}

void TTBDock::ArrangeBars()
{
    if (FUpdateCount > 0 || GetComponentState().Contains(csLoading)) {
        FArrangePending = true;
        return;
    }
    FArrangePending = false;
    BeginUpdate();
    try {
        if (FLimitToOneRow)
            for (TTBCustomDockableWindow* bar : FDockList)
                bar->SetDockRow(0);
        std::stable_sort(FVisibleList.begin(), FVisibleList.end(), [](auto* a, auto* b) {
            return std::pair(a->GetDockRow(), a->GetDockPos()) <
                   std::pair(b->GetDockRow(), b->GetDockPos());
        });
        // Requested rows are compacted: the rows that hold a bar follow each other from 0.
        int row = -1;
        int lastRequested = INT_MIN;
        for (TTBCustomDockableWindow* bar : FVisibleList) {
            if (bar->GetDockRow() != lastRequested)
                ++row;
            lastRequested = bar->GetDockRow();
            bar->SetEffectiveDockRow(row);
        }
        int offset = 0;
        for (int r = 0; r <= row; ++r)
            offset = PlaceRow(r, offset);
        ResizeAcross(offset);
    } catch (...) {
        --FUpdateCount;
        throw;
    }
    --FUpdateCount;
    // What the arrangement itself asked for meanwhile is done.
    FArrangePending = false;
}

// Places the bars of one row along the dock and returns the offset after the row.
int TTBDock::PlaceRow(int Row, int Offset)
{
    const bool vertical = Vertical();
    int thickness = 0;
    for (TTBCustomDockableWindow* bar : FVisibleList)
        if (bar->GetEffectiveDockRow() == Row) {
            const TPoint size = FullSizeOf(bar);
            thickness = std::max(thickness, vertical ? size.x : size.y);
            bar->SetRowThickness(vertical ? size.x - bar->GetDockedNCArea().x
                                          : size.y - bar->GetDockedNCArea().y);
        }
    int position = 0;
    for (TTBCustomDockableWindow* bar : FVisibleList) {
        if (bar->GetEffectiveDockRow() != Row)
            continue;
        const TPoint size = FullSizeOf(bar);
        const int length = vertical ? size.y : size.x;
        position = std::max(position, bar->GetDockPos());
        bar->SetEffectiveDockPos(position);
        bar->SetRowLength(0);
        bar->BeginArrangeLock();
        if (vertical)
            bar->SetBounds(Offset, position, thickness, length);
        else
            bar->SetBounds(position, Offset, length, thickness);
        bar->EndArrangeLock();
        position += length;
    }
    return Offset + thickness;
}

void TTBDock::ResizeAcross(int Thickness)
{
    if (FVisibleList.empty())
        Thickness = GetComponentState().Contains(csDesigning) ? 9 : (FFixAlign ? 1 : 0);
    const bool vertical = Vertical();
    const int width = vertical ? Thickness : FWidth;
    const int height = vertical ? FHeight : Thickness;
    switch (FAlign) {
    case alNone:
    case alTop:
    case alLeft:
        SetBounds(FLeft, FTop, width, height);
        return;
    case alBottom:
        SetBounds(FLeft, FTop + FHeight - height, width, height);
        return;
    case alRight:
        SetBounds(FLeft + FWidth - width, FTop, width, height);
        return;
    default:
        return;
    }
}

int TTBDock::RowSize(int Row, bool& FullSize) const
{
    FullSize = false;
    if (Row < 0)
        return 0;
    int size = 0;
    for (TTBCustomDockableWindow* bar : FDockList) {
        if (bar->GetEffectiveDockRow() != Row || !IsVisibleInDock(bar))
            continue;
        size = std::max(size, Vertical() ? bar->GetWidth() : bar->GetHeight());
        FullSize = bar->GetFullSize();
    }
    return size;
}

int TTBDock::RowThickness(int Row, const TTBCustomDockableWindow* ExceptBar) const
{
    if (Row < 0)
        return 0;
    int thickness = 0;
    for (TTBCustomDockableWindow* bar : FVisibleList)
        if (bar != ExceptBar && bar->GetEffectiveDockRow() == Row)
            thickness = std::max(thickness, bar->GetRowThickness());
    return thickness;
}

int TTBDock::RowAt(int Position) const
{
    const int highest = HighestRow(true);
    int sum = 0;
    for (int row = 0; row <= highest; ++row) {
        bool fullSize = false;
        sum += RowSize(row, fullSize);
        if (sum > Position)
            return row;
    }
    return highest + 1;
}

int TTBDock::HighestRow(bool Effective) const
{
    int highest = -1;
    for (TTBCustomDockableWindow* bar : FDockList)
        highest = std::max(highest, Effective ? bar->GetEffectiveDockRow() : bar->GetDockRow());
    return highest;
}

void TTBDock::CommitPositions()
{
    BeginUpdate();
    for (TTBCustomDockableWindow* bar : FVisibleList) {
        bar->SetDockRow(bar->GetEffectiveDockRow());
        bar->SetDockPos(bar->GetEffectiveDockPos());
    }
    FArrangePending = false;
    --FUpdateCount;
}
