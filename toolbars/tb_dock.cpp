/*
 * Lays out bars in rows along one side of a parent and sizes the dock to fit them. FDockList holds
 * the bars that belong to the dock, floating ones included, and FVisibleList those to be shown in
 * it. Changes lead to ArrangeBars, which collects each bar's request, lets ArrangeDockRows work
 * out the places, positions row after row and resizes the dock. While FUpdateCount is above zero,
 * arranging is only noted in FArrangePending. Requested rows and positions stay apart from the
 * effective ones until FCommit or CommitPositions copies them over.
 */
#include "toolbars/tb_dock.h"

#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"
#include "platform/winapi/window_dc.h"
#include "toolbars/detail/tb_item_painter.h"
#include "toolbars/tb_basic_background.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_skin.h"

#include <algorithm>

using tb_detail::FillWithColor;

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
    LT_PROPERTY(Background, GetBackground, SetBackground)
    LT_PROPERTY_DEFAULT(BoundLines, GetBoundLines, SetBoundLines, TTBDockBoundLines())
    LT_EVENT(OnInsertRemoveBar)
    LT_EVENT(OnRequestDock)
    LT_EVENT(OnResize)
LT_END_CLASS

TTBDock::TTBDock(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle.Exclude(csCaptureMouse);
    FControlStyle.Exclude(csClickEvents);
    FControlStyle.Exclude(csOpaque);
    FControlStyle.Include(csAcceptsControls);
    FControlStyle.Include(csMenuEvents);
    // Without this the dock would follow its parent's colour instead of keeping its own.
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
    // Value is the index, so this order must match the values of TTBDockPosition.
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
    // The thickness of an empty dock depends on this flag, see ArrangeBarsNow.
    FFixAlign = Value;
    ArrangeBars();
}

void TTBDock::SetBoundLines(TTBDockBoundLines Value)
{
    if (Value == FBoundLines)
        return;
    FBoundLines = Value;
    // Each line is one pixel thick, so these are the pixels lost in each direction: left and right
    // lines together give a width of 2, a top line alone a height of 1.
    FBoundLinesWidth = int(Value.Contains(blLeft)) + int(Value.Contains(blRight));
    FBoundLinesHeight = int(Value.Contains(blTop)) + int(Value.Contains(blBottom));
    // The client area is worked out from the lines in WM_NCCALCSIZE, so the frame is renewed
    // before the bars are arranged in it.
    if (HandleAllocated())
        FrameChanged();
    ArrangeBars();
}

void TTBDock::SetBackground(TTBBasicBackground* Value)
{
    if (Value == FBackground)
        return;
    if (FBackground) {
        // The registered callback holds this dock's pointer, and the same pointer is the key to
        // withdraw it. The old painter must let go before it is replaced, or it would go on
        // redrawing this dock.
        FBackground->UnregisterChanges(this);
        FBackground->RemoveFreeNotification(this);
    }
    FBackground = Value;
    if (Value) {
        Value->FreeNotification(this);
        Value->RegisterChanges([this] { RedrawWithBars(); }, this);
    }
    RedrawWithBars();
}

bool TTBDock::UsingBackground() const
{
    return FBackground && FBackground->UsingBackground();
}

void TTBDock::RedrawWithBars()
{
    if (!HandleAllocated())
        return;
    // Invalidating covers the dock's own surface; the frames of the bars are not part of it and
    // are drawn directly.
    Invalidate();
    for (TTBCustomDockableWindow* bar : FVisibleList)
        if (bar->HandleAllocated())
            bar->DrawDockedNCArea(false, nullptr, nullptr);
}

bool TTBDock::Accepts(const TTBCustomDockableWindow* Bar) const
{
    return FAllowDrag && Bar->GetDockableTo().Contains(FPosition);
}

void TTBDock::SetParent(TWinControl* AParent)
{
    // The check comes before the inherited call, so a refused parent leaves the dock where it was.
    if (ObjectAs<TTBCustomDockableWindow>(AParent) || ObjectAs<TTBDock>(AParent))
        throw EInvalidOperation(QStringLiteral(
            "A TTBDock control cannot be placed inside a tool window or another TTBDock"));
    TCustomControl::SetParent(AParent);
}

void TTBDock::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    // These styles repaint the whole window on every size change. They stay in the designer, where
    // the dotted outline from Paint follows the size.
    if (!GetComponentState().Contains(csDesigning))
        Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TTBDock::Loaded()
{
    // The inherited call goes first: as long as csLoading is set, ArrangeBars would only note the
    // request.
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
    // Both lists and the two single pointers are cleared, since the next arrangement or redraw
    // would otherwise reach a freed object.
    std::erase_if(FDockList, isIt);
    std::erase_if(FVisibleList, isIt);
    if (AComponent == static_cast<TComponent*>(FBackground))
        FBackground = nullptr;
    if (isIt(FMovingBar))
        FMovingBar = nullptr;
}

void TTBDock::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCCALCSIZE: {
        // The rectangle comes in as the window and goes out as the client area, less one pixel per
        // line: 30 high with top and bottom lines leaves 28.
        TRect& client = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)->rgrc[0];
        client.top += int(FBoundLines.Contains(blTop));
        client.bottom -= int(FBoundLines.Contains(blBottom));
        client.left += int(FBoundLines.Contains(blLeft));
        client.right -= int(FBoundLines.Contains(blRight));
        Message.Result = 0;
        return;
    }
    case WM_NCPAINT:
        // The platform paints the frame inside its paint pass and hands over that DC.
        DrawBoundLines(HDC(Message.WParam));
        return;
    case WM_PRINT:
        EmulatePrint(Handle(), Message, [this](HWND, HDC DC) { DrawBoundLines(DC); });
        return;
    case WM_PRINTCLIENT:
        PrintClientArea(this, Message);
        return;
    case WM_ERASEBKGND:
        // Without a painter in use the case breaks out to the inherited erasing below.
        if (UsingBackground()) {
            TRect client = GetClientRect();
            // The offset keeps the pattern continuous across the docks of the form.
            FBackground->Draw(HDC(Message.WParam), client, TPoint(FLeft, FTop), client);
            Message.Result = 1;
            return;
        }
        break;
    case WM_MOVE:
        TCustomControl::Dispatch(Message);
        // The pattern is drawn at an offset taken from the dock's position, so after a move the
        // pixels already on screen no longer fit.
        if (UsingBackground())
            Invalidate();
        return;
    case WM_SIZE:
        TCustomControl::Dispatch(Message);
        // Sizes set while the form is being loaded are not reported.
        if (FOnResize && !GetComponentState().Contains(csLoading))
            FOnResize(this);
        return;
    case WM_SYSCOLORCHANGE:
        TCustomControl::Dispatch(Message);
        // The painter renews itself before the skins of the visible bars refresh their cached
        // colours.
        if (UsingBackground())
            FBackground->SysColorChanged();
        for (TTBCustomDockableWindow* bar : FVisibleList)
            bar->GetSkin()->UpdateColorCache();
        return;
    case WM_SYSCOMMAND:
        // Unlike the dialog keys below, this message does not go on to the inherited handler when
        // no bar takes it.
        ForwardToFloatingBars(Message);
        return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
        if (!ForwardToFloatingBars(Message))
            TCustomControl::Dispatch(Message);
        return;
    default:
        break;
    }
    TCustomControl::Dispatch(Message);
}

// A bar that floats still belongs to its dock's form: the form's menu keys reach it through here.
bool TTBDock::ForwardToFloatingBars(TMessage& Message)
{
    // The loop walks a copy, because a bar's handler may dock or remove bars and so change
    // FDockList.
    const std::vector<TTBCustomDockableWindow*> bars = FDockList;
    for (TTBCustomDockableWindow* bar : bars) {
        if (!bar->ControlStyle().Contains(csMenuEvents) || !bar->Floating() || !bar->Showing() ||
            !bar->GetEnabled())
            continue;
        Message.Result = bar->Perform(Message.Msg, Message.WParam, Message.LParam);
        // A nonzero result means the bar took the message, and the bars after it are not asked.
        if (Message.Result != 0)
            return true;
    }
    return false;
}

void TTBDock::DrawBoundLines(HDC DC)
{
    // At run time a dock without visible bars shows no lines, even if some are set.
    if (FBoundLines.IsEmpty() ||
        (FVisibleList.empty() && !GetComponentState().Contains(csDesigning)))
        return;
    TRect window;
    GetWindowRect(Handle(), &window);
    // Moves the rectangle to the origin of the window DC: (100, 50)-(300, 80) becomes (0, 0)-(200,
    // 30).
    OffsetRect(&window, -window.left, -window.top);
    // The lines are the whole non-client area: nothing of it is left to fill.
    const COLORREF shadow = ColorToRGB(clBtnShadow);
    // Where lines meet, the one filled later wins the corner: with all four set, the bottom-left
    // and top-right pixels take the highlight colour.
    const COLORREF highlight = ColorToRGB(clBtnHighlight);
    if (FBoundLines.Contains(blTop))
        FillWithColor(DC, TRect(0, 0, window.right, 1), shadow);
    if (FBoundLines.Contains(blLeft))
        FillWithColor(DC, TRect(0, 0, 1, window.bottom), shadow);
    if (FBoundLines.Contains(blBottom))
        FillWithColor(DC, TRect(0, window.bottom - 1, window.right, window.bottom), highlight);
    if (FBoundLines.Contains(blRight))
        FillWithColor(DC, TRect(window.right - 1, 0, window.right, window.bottom), highlight);
}

void TTBDock::Paint()
{
    // At run time there is nothing to draw here; the surface comes from WM_ERASEBKGND.
    if (!GetComponentState().Contains(csDesigning))
        return;
    TRect r = GetClientRect();
    Canvas()->GetPen()->SetColor(clBtnShadow);
    Canvas()->GetPen()->SetStyle(psDot);
    Canvas()->GetBrush()->SetStyle(bsClear);
    Canvas()->Rectangle(r);
}

void TTBDock::EndUpdate()
{
    // Only the outermost call arranges, and only when something asked for it meanwhile. Each call
    // must match one BeginUpdate.
    if (--FUpdateCount == 0 && FArrangePending)
        ArrangeBars();
}

bool TTBDock::IsVisibleInDock(const TTBCustomDockableWindow* Bar) const
{
    // The designer counts hidden bars too, so they keep a place there. A bar being destroyed is
    // left out in both cases.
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
    // Runs even when the dock list did not change, since the bar's visibility or parent may have.
    ChangeVisibleList(Bar, false);
}

void TTBDock::ChangeVisibleList(TTBCustomDockableWindow* Bar, bool ForceRemove)
{
    const bool belongs = !ForceRemove && IsVisibleInDock(Bar);
    const bool listed =
        std::find(FVisibleList.begin(), FVisibleList.end(), Bar) != FVisibleList.end();
    // Repeated calls for an unchanged bar end here, without a new arrangement or a second event.
    if (belongs == listed)
        return;
    if (belongs)
        FVisibleList.push_back(Bar);
    else
        std::erase(FVisibleList, Bar);
    // Arranging comes before the event, so unless updates are held back, the handler finds the
    // bars in their new places.
    ArrangeBars();
    if (FOnInsertRemoveBar)
        FOnInsertRemoveBar(this, belongs, Bar);
}

TPoint TTBDock::FullSizeOf(TTBCustomDockableWindow* Bar) const
{
    // For example, contents of 120 by 22 in a frame of 8 by 4 give 128 by 26.
    TPoint size = Bar->GetBaseSize();
    const TPoint frame = Bar->GetDockedNCArea();
    return TPoint(size.x + frame.x, size.y + frame.y);
}

// Bars with equal requests keep the order they have in the list, so that they do not swap
// places from one arrangement to the next.
static void SortByRequest(std::vector<TTBCustomDockableWindow*>& Bars)
{
    // The row decides first and the position only within it: row 0 at 50 comes before row 1 at 0.
    std::stable_sort(Bars.begin(), Bars.end(), [](auto* a, auto* b) {
        return std::pair(a->GetDockRow(), a->GetDockPos()) <
               std::pair(b->GetDockRow(), b->GetDockPos());
    });
}

void TTBDock::ArrangeBars()
{
    if (FUpdateCount > 0 || GetComponentState().Contains(csLoading)) {
        FArrangePending = true;
        return;
    }
    // Raising the count here makes calls that come back while bars are being sized note a request
    // instead of starting a nested arrangement.
    BeginUpdate();
    try {
        ArrangeBarsNow();
    } catch (...) {
        EndArrangement();
        throw;
    }
    EndArrangement();
}

void TTBDock::EndArrangement()
{
    // The count is lowered directly, because EndUpdate would see the pending mark and arrange
    // again.
    --FUpdateCount;
    // What the arrangement itself asked for meanwhile is done.
    FArrangePending = false;
    // A commit holds for one arrangement only, even one that failed.
    FCommit = false;
}

void TTBDock::ArrangeBarsNow()
{
    if (FVisibleList.empty()) {
        // With no visible bars the dock is 9 pixels thick in the designer; at run time it is 1
        // with FFixAlign and otherwise vanishes.
        ResizeAcross(GetComponentState().Contains(csDesigning) ? 9 : (FFixAlign ? 1 : 0));
        return;
    }
    const bool vertical = Vertical();
    const int bound = vertical ? FBoundLinesHeight : FBoundLinesWidth;
    // The length along the dock, without the lines at its ends: a width of 400 with left and right
    // lines leaves 398. A dock narrower than its lines counts as 0.
    const int available = std::max(0, (vertical ? FHeight : FWidth) - bound);
    const auto destroying = [](TTBCustomDockableWindow* bar) {
        return bar->GetComponentState().Contains(csDestroying);
    };
    std::erase_if(FDockList, destroying);
    std::erase_if(FVisibleList, destroying);
    // This overwrites the requested rows themselves, so lifting the limit later does not bring the
    // old rows back.
    if (FLimitToOneRow)
        for (TTBCustomDockableWindow* bar : FDockList)
            bar->SetDockRow(0);

    // Sorting works on a copy, so a drag that is not committed leaves the order of FDockList
    // alone.
    std::vector<TTBCustomDockableWindow*> work = FDockList;
    const auto movingAt = std::find(work.begin(), work.end(), FMovingBar);
    const bool movingListed = FMovingBar && movingAt != work.end();
    // The index must be taken before sorting, since afterwards the iterator would point at
    // whichever bar landed there.
    const auto movingIndex = movingAt - work.begin();
    SortByRequest(work);
    // A row-locked drag keeps the bar where it was in the order, so it moves only along its row.
    if (FRowLock && movingListed) {
        std::erase(work, FMovingBar);
        work.insert(work.begin() + movingIndex, FMovingBar);
    }
    SortByRequest(FVisibleList);

    // requests, work and arrangement.Places share one index from here on, so work must not be
    // reordered any more.
    std::vector<TTBDockBarRequest> requests;
    requests.reserve(work.size());
    for (TTBCustomDockableWindow* bar : work)
        requests.push_back(RequestOf(bar));
    const TTBDockArrangement arrangement = ArrangeDockRows(requests, available, FLimitToOneRow);
    // The flag is raised here but not lowered when everything fits again.
    if (arrangement.Shrunk)
        FShrunk = true;

    for (size_t i = 0; i < work.size(); ++i) {
        // The effective values follow every arrangement; the requested ones change only on a
        // commit, so a bar pushed aside during a drag can return to its old place.
        work[i]->SetEffectiveDockRow(arrangement.Places[i].NewRow);
        work[i]->SetEffectiveDockPos(arrangement.Places[i].Position);
        if (FCommit) {
            work[i]->SetDockRow(arrangement.Places[i].NewRow);
            work[i]->SetDockPos(arrangement.Places[i].Position);
        }
    }
    // The stable sort then breaks later ties by the committed order.
    if (FCommit)
        FDockList = work;

    // Rows are stacked from the edge: thicknesses 26 and 30 give offsets 0 and 26 and a sum of 56.
    // A row without bars adds nothing.
    int offset = 0;
    for (int row = 0; row <= arrangement.MaxRow; ++row)
        offset = PlaceRow(work, arrangement, row, offset);
    ResizeAcross((vertical ? FBoundLinesWidth : FBoundLinesHeight) + offset);
}

TTBDockBarRequest TTBDock::RequestOf(TTBCustomDockableWindow* Bar) const
{
    TTBDockBarRequest request;
    request.DockRow = Bar->GetDockRow();
    request.DockPos = Bar->GetDockPos();
    request.Visible = IsVisibleInDock(Bar);
    request.OwnRow = Bar->GetOwnRow();
    request.FullSize = Bar->GetFullSize();
    request.Stretch = Bar->GetStretch();
    request.Moving = Bar == FMovingBar;
    // A hidden bar still hands in its row and position, but no lengths are asked of it.
    if (request.Visible) {
        const TPoint full = FullSizeOf(Bar);
        request.FullLength = Vertical() ? full.y : full.x;
        Bar->GetMinShrinkSize(request.MinLength);
        request.ShrinkMode = Bar->GetShrinkMode();
    }
    return request;
}

// Sizes the bars of one row across, places them and answers the offset after the row.
int TTBDock::PlaceRow(const std::vector<TTBCustomDockableWindow*>& Work,
                      const TTBDockArrangement& Arrangement, int Row, int Offset)
{
    // Two passes are needed: the first sizes the bars and finds the thickest, the second gives
    // each bar of the row that common thickness.
    const bool vertical = Vertical();
    const TTBDockType orientation = vertical ? dtLeftRight : dtTopBottom;
    std::vector<size_t> members;
    std::vector<bool> relayout;
    int thickness = 0;
    for (size_t i = 0; i < Work.size(); ++i) {
        const TTBDockBarPlace& place = Arrangement.Places[i];
        if (place.Row != Row)
            continue;
        TTBCustomDockableWindow* bar = Work[i];
        // Zero stands for a bar shown at full length: 200 of 200 gives 0, 150 of 200 gives 150.
        const int rowLength = place.Length >= place.FullLength ? 0 : place.Length;
        // Compared before the new value is stored; afterwards the difference would be lost.
        const bool changed = bar->GetRowLength() != rowLength;
        bar->SetRowLength(rowLength);
        TPoint size;
        const TTBShrinkMode mode = bar->GetShrinkMode();
        if (mode != tbsmNone && changed) {
            size = bar->CalcSizeFor(false, orientation, false, this);
        } else if (mode == tbsmWrap && place.Length < place.FullLength) {
            // The wrapped length is the same as before, so the current layout still holds and its
            // size is read back from the bounds, less the frame.
            const TPoint frame = bar->GetDockedNCArea();
            size = TPoint(bar->GetWidth() - frame.x, bar->GetHeight() - frame.y);
        } else {
            size = bar->GetBaseSize();
        }
        bar->SetRowThickness(vertical ? size.x : size.y);
        thickness = std::max(thickness, bar->GetRowThickness());
        members.push_back(i);
        relayout.push_back(mode != tbsmNone && changed);
    }
    // A row whose thickest bar measures 22 becomes 26; a row with nothing in it stays at 0.
    if (thickness > 0)
        thickness += 4;
    for (size_t k = 0; k < members.size(); ++k) {
        TTBCustomDockableWindow* bar = Work[members[k]];
        const TTBDockBarPlace& place = Arrangement.Places[members[k]];
        const int rowLength = bar->GetRowLength();
        // The bar is locked while its bounds change; what is still pending afterwards is arranged
        // once, at the new size.
        bar->BeginArrangeLock();
        try {
            if (relayout[k])
                bar->SetRearrangePending(true);
            if (vertical)
                bar->SetBounds(Offset, place.Position, thickness, place.Length);
            else
                bar->SetBounds(place.Position, Offset, place.Length, thickness);
            if (bar->GetRearrangePending())
                bar->Arrange();
        } catch (...) {
            // The lock must be released on failure too, or the bar would stay locked after this
            // arrangement.
            bar->SetRowLength(rowLength);
            bar->EndArrangeLock();
            throw;
        }
        // The length is set again after arranging, so the one worked out above is what the bar
        // keeps.
        bar->SetRowLength(rowLength);
        bar->EndArrangeLock();
    }
    return Offset + thickness;
}

void TTBDock::ResizeAcross(int Thickness)
{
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
        // The lower edge stays put: a dock at 300 growing from 30 to 56 moves up to 274 and still
        // ends at 330. Right-hand docks do the same sideways.
        SetBounds(FLeft, FTop + FHeight - height, width, height);
        return;
    case alRight:
        SetBounds(FLeft + FWidth - width, FTop, width, height);
        return;
    default:
        // Other alignments leave the bounds alone.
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
        // Uses effective rows, so the answer matches what is on screen during a drag.
        if (bar->GetEffectiveDockRow() != Row || !IsVisibleInDock(bar))
            continue;
        size = std::max(size, Vertical() ? bar->GetWidth() : bar->GetHeight());
        // The last visible bar found in the row decides the flag.
        FullSize = bar->GetFullSize();
    }
    return size;
}

int TTBDock::RowThickness(int Row, const TTBCustomDockableWindow* ExceptBar) const
{
    if (Row < 0)
        return 0;
    int thickness = 0;
    // Compares the contents' thickness from PlaceRow, not the bounds as RowSize does; ExceptBar
    // lets a caller measure the row without one bar.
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
        // With rows of 26 and 30, position 25 is in row 0, 26 in row 1, and 56 gives row 2, one
        // past the last. An empty dock answers 0.
        if (sum > Position)
            return row;
    }
    return highest + 1;
}

int TTBDock::HighestRow(bool Effective) const
{
    // Hidden and floating bars in the dock list count too; -1 means the list is empty.
    int highest = -1;
    for (TTBCustomDockableWindow* bar : FDockList)
        highest = std::max(highest, Effective ? bar->GetEffectiveDockRow() : bar->GetDockRow());
    return highest;
}

void TTBDock::CommitPositions()
{
    // Setters that ask for an arrangement are held back while the values are half copied.
    BeginUpdate();
    for (TTBCustomDockableWindow* bar : FVisibleList) {
        bar->SetDockRow(bar->GetEffectiveDockRow());
        bar->SetDockPos(bar->GetEffectiveDockPos());
    }
    // The places on screen are the ones just copied, so the request is dropped, and the count is
    // lowered without EndUpdate.
    FArrangePending = false;
    --FUpdateCount;
}
