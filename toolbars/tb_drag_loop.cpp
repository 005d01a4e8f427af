/*
 * Carries a drag through three stages. Construction records the grab and fills FTargets, Run
 * captures the mouse and has HandlePosition choose FTarget and FDragRect, and Finish applies the
 * last choice and cleans up. FTarget points into FTargets, so the list must not change once Start
 * has filled it. A smooth drag applies each non-empty position to the bar at once, while otherwise
 * just the frame moves and the bar changes in Finish.
 */
#include "toolbars/tb_drag_loop.h"

#include "platform/forms/screen.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/keyboard.h"
#include "platform/winapi/message_queue.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_dock.h"
#include "toolbars/tb_drag_frame.h"
#include "toolbars/tb_floating_window_parent.h"
#include "toolbars/tb_mouse_loop.h"

#include <algorithm>

namespace {

TRect ScreenRectOf(TWinControl* Control)
{
    // Without a window, or when the call fails, the rectangle is built from the client origin and
    // the control's size.
    TRect rect;
    if (Control->HandleAllocated() && GetWindowRect(Control->Handle(), &rect))
        return rect;
    const TPoint origin = Control->ClientToScreen(TPoint(0, 0));
    return Bounds(origin.x, origin.y, Control->GetWidth(), Control->GetHeight());
}

bool IsInside(const TControl* Control, const TWinControl* Container)
{
    // The walk starts at Control itself, so a control counts as inside itself. FindCandidateDocks
    // relies on this test to keep the bar out of docks that it contains, which would make it its
    // own ancestor.
    for (const TControl* c = Control; c; c = c->GetParent())
        if (c == Container)
            return true;
    return false;
}

// The edge order in which docks of one parent are searched.
int DockSearchOrder(const TTBDock* Dock)
{
    static constexpr int order[] = {0, 1, 2, 3}; // top, bottom, left, right
    return order[Dock->GetPosition()];
}

} // namespace

TTBDragLoop::TTBDragLoop(TTBCustomDockableWindow* Bar, TPoint ClientPress) : FBar(Bar)
{
    FPressScreen = Bar->ClientToScreen(ClientPress);
    // Run works out its first position from the press, before the mouse has moved.
    FLastCursor = FPressScreen;
    Start();
}

TTBDragLoop::~TTBDragLoop()
{
    // Finish sets FFinished, so this cleanup is for a drag that was prepared but not finished. It
    // drops the drag without applying a place.
    if (!FFinished) {
        if (FCaptureWnd && GetCapture() == FCaptureWnd)
            ReleaseCapture();
        FFrame.reset();
        FBar->FDragging = false;
        for (const TTBDragTarget& target : FTargets)
            if (target.Dock && target.Dock->MovingBar() == FBar) {
                target.Dock->SetMovingBar(nullptr);
                target.Dock->SetRowLock(false);
            }
    }
}

void TTBDragLoop::Start()
{
    TTBCustomDockableWindow* bar = FBar;
    // The current dock counts as the start dock just when the bar is really docked; otherwise the
    // drag is treated as started floating.
    FStartDock = bar->FDocked ? bar->FCurrentDock : nullptr;
    FStartedFloating = !FStartDock;
    if (FStartDock) {
        FStartDock->SetMovingBar(bar);
        FStartDock->SetRowLock(false);
        // Cleared before arranging, so that the Shrunk read below reflects this arrangement and
        // not an earlier one.
        FStartDock->SetShrunk(false);
        FStartDock->CommitNextArrangement();
        FStartDock->ArrangeBars();
        FStartVertical = FStartDock->Vertical();
        FInStartState = FStartDock->Shrunk();
    }
    FStartRow = bar->FDockRow;

    // A floating bar is measured by its frame, so that the grab point includes the caption and
    // borders, as the sizes in FTargets do.
    TWinControl* outer = bar->FFloating ? static_cast<TWinControl*>(bar->FFloatingParent) : bar;
    const TRect outerRect = ScreenRectOf(outer);
    FGrab.Point = TPoint(FPressScreen.x - outerRect.left, FPressScreen.y - outerRect.top);
    // At least 1, because DragRectAt and InCaptureZone divide by it.
    FGrab.Reference =
        TPoint(std::max(1, outerRect.Width() - 1), std::max(1, outerRect.Height() - 1));

    // GetKeyState is negative while the key is down. CtrlChanged compares later states with this
    // one.
    FCtrl = GetKeyState(VK_CONTROL) < 0;
    FCanFloat = bar->FDockMode == dmCanFloat;
    FSmooth = bar->FSmoothDrag;
    FStartCursor = Screen ? Screen->GetCursor() : crDefault;
    FCursor = FStartCursor;

    // Floating first, then the docks in the order they are searched.
    TTBDragTarget floating;
    const TPoint content = bar->CalcSizeFor(false, dtFloating, true, nullptr);
    const TRect nonClient = bar->GetFloatingNCArea();
    floating.BarSize = TPoint(content.x + nonClient.left + nonClient.right,
                              content.y + nonClient.top + nonClient.bottom);
    // Must stay the first entry: HandlePosition takes the floating size from FTargets.front().
    FTargets.push_back(floating);
    // Comes ahead of the other docks, so it wins where capture zones overlap, as FindTarget
    // returns the first match.
    if (FStartDock && FStartDock->Accepts(bar))
        AddTarget(FStartDock);
    if (bar->FDockMode == dmCannotFloatOrChangeDocks) {
        // A size of 1 means that the start dock did not accept the bar above. It is added all the
        // same, since this bar has no other dock to go to.
        if (FStartDock && FTargets.size() == 1)
            AddTarget(FStartDock);
        return;
    }
    TCustomForm* form = bar->BarParentForm();
    if (form)
        FindCandidateDocks(form);
    FindDocksOnDockForms(form);
}

// After the bar's own form, the docks of its further dock forms, in the order the screen lists
// its forms.
void TTBDragLoop::FindDocksOnDockForms(const TCustomForm* ParentForm)
{
    const std::vector<TCustomForm*>& dockForms = FBar->DockForms();
    if (dockForms.empty() || !Screen)
        return;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (form != ParentForm &&
            std::find(dockForms.begin(), dockForms.end(), form) != dockForms.end())
            FindCandidateDocks(form);
    }
}

// Collects the docks directly in Parent before going down into its other windowed children, so
// outer docks are found ahead of nested ones. Neither the bar nor the inside of a dock is
// searched.
void TTBDragLoop::FindCandidateDocks(TWinControl* Parent)
{
    std::vector<TTBDock*> docks;
    std::vector<TWinControl*> others;
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        TControl* child = Parent->Controls(i);
        if (auto* dock = ObjectAs<TTBDock>(child))
            docks.push_back(dock);
        else if (auto* windowed = ObjectAs<TWinControl>(child); windowed && windowed != FBar)
            others.push_back(windowed);
    }
    // Stable, so docks on the same edge keep the order in which Parent lists them.
    std::stable_sort(docks.begin(), docks.end(), [](const TTBDock* a, const TTBDock* b) {
        return DockSearchOrder(a) < DockSearchOrder(b);
    });
    // The start dock is skipped because Start has already dealt with it; a second entry would be
    // redundant.
    for (TTBDock* dock : docks)
        if (dock != FStartDock && dock->Showing() && dock->Accepts(FBar) && !IsInside(dock, FBar))
            AddTarget(dock);
    for (TWinControl* other : others)
        FindCandidateDocks(other);
}

void TTBDragLoop::AddTarget(TTBDock* Dock)
{
    Dock->CommitPositions();
    TTBDragTarget target;
    target.Dock = Dock;
    target.ScreenRect = ScreenRectOf(Dock);
    if (Dock == FStartDock) {
        // In its own dock the bar keeps its present size; for another dock the size is calculated
        // for that dock's orientation, with the docked frame added.
        target.BarSize = TPoint(FBar->GetWidth(), FBar->GetHeight());
    } else {
        const TTBDockType orientation = Dock->Vertical() ? dtLeftRight : dtTopBottom;
        const TPoint content = FBar->CalcSizeFor(false, orientation, false, Dock);
        const TPoint frame = FBar->DockedNCAreaIn(Dock);
        target.BarSize = TPoint(content.x + frame.x, content.y + frame.y);
    }
    // The rows are recorded once, before the drag moves anything. While a smooth drag rearranges
    // the dock, RowAtCentre still goes by these sizes and not by rows the bar itself has shifted.
    const int highest = Dock->HighestRow(true);
    for (int row = 0; row <= highest; ++row) {
        bool fullSize = false;
        const int size = Dock->RowSize(row, fullSize);
        target.Rows.push_back(RowEntry(size, fullSize));
    }
    FTargets.push_back(std::move(target));
}

const TTBDragTarget* TTBDragLoop::FindTarget(TPoint Cursor) const
{
    for (const TTBDragTarget& target : FTargets) {
        if (!target.Dock)
            continue;
        // Worked out anew for each dock, because the bar's size differs between them.
        const TRect barRect = DragRectAt(Cursor, target.BarSize, FGrab);
        if (!InCaptureZone(target.ScreenRect, target.Dock->Vertical(), Cursor, FGrab, barRect))
            continue;
        bool accept = true;
        // A handler may refuse the dock by clearing accept; the search then goes on with the next
        // one. It can run again at every position, not just on the drop.
        if (target.Dock->FOnRequestDock)
            target.Dock->FOnRequestDock(target.Dock, FBar, accept);
        if (accept)
            return &target;
    }
    return nullptr;
}

void TTBDragLoop::HandlePosition(TPoint Cursor)
{
    // Kept before the clamping below, so CtrlChanged starts from the real cursor position.
    FLastCursor = Cursor;
    FTarget = nullptr;
    // The first position of a drag that began floating does not dock, so a mere press on a
    // floating bar that lies over a dock leaves it floating.
    const bool dockingDisabled = FCtrl || (FFirstPosition && FStartedFloating);
    FFirstPosition = false;
    // Once the row is locked the start dock stays the target, wherever the cursor goes and whether
    // or not Ctrl is down.
    if (FStartDock && FStartDock->RowLocked()) {
        for (const TTBDragTarget& target : FTargets)
            if (target.Dock == FStartDock)
                FTarget = &target;
    } else if (!dockingDisabled) {
        FTarget = FindTarget(Cursor);
    }
    TRect workArea;
    if (!FTarget) {
        workArea = MonitorAreaOfPoint(Cursor, true);
        // std::clamp needs its upper bound not to lie below the lower one; the inner max ensures
        // that for an empty work area.
        Cursor.x =
            std::clamp<int>(Cursor.x, workArea.left, std::max(workArea.left, workArea.right - 1));
        Cursor.y =
            std::clamp<int>(Cursor.y, workArea.top, std::max(workArea.top, workArea.bottom - 1));
    }
    const TPoint size = FTarget ? FTarget->BarSize : FTargets.front().BarSize;
    FDragRect = DragRectAt(Cursor, size, FGrab);
    if (!FTarget)
        FDragRect = KeepFloatingRectReachable(FDragRect, workArea, FBar->GetFloatingBorderSize(),
                                              FBar->GetFloatingNCArea().top);
    // An empty rectangle means there is nowhere to go: the frame hides, a smooth drag leaves the
    // bar alone and Finish applies nothing.
    if (!FCanFloat && !FTarget)
        FDragRect = TRect();
    FCursor = DragCursor(FCanFloat, FTarget != nullptr, FTarget && FTarget->Dock->RowLocked(),
                         FTarget && FTarget->Dock->Vertical(), FStartCursor);
    ShowCursor();
    if (!FSmooth) {
        if (!FFrame)
            FFrame = std::make_unique<TTBDragFrame>(nullptr);
        FFrame->MoveFrame(FDragRect, FTarget ? 1 : FBar->GetFloatingBorderSize().x);
    } else if (!IsRectEmpty(&FDragRect)) {
        Apply(false);
    }
}

void TTBDragLoop::CtrlChanged(bool Down)
{
    // Repeated reports of the same state stop here, so holding Ctrl does not work out the position
    // again.
    if (Down == FCtrl)
        return;
    FCtrl = Down;
    HandlePosition(FLastCursor);
}

void TTBDragLoop::ShowCursor()
{
    if (Screen && Screen->GetCursor() != FCursor)
        Screen->SetCursor(FCursor);
}

void TTBDragLoop::Apply(bool Commit)
{
    if (FTarget)
        ApplyToDock(Commit);
    else if (FCanFloat)
        ApplyFloating();
    FBar->Update();
}

void TTBDragLoop::ApplyToDock(bool Commit)
{
    TTBDock* dock = FTarget->Dock;
    const bool vertical = dock->Vertical();
    const TRect dockRect = ScreenRectOf(dock);
    TRect rect = FDragRect;
    OffsetRect(&rect, -dockRect.left, -dockRect.top);
    int row = FBar->FDockRow;
    bool newRow = false;
    // With a locked row the bar keeps its row and just its place along the dock changes.
    if (!dock->RowLocked()) {
        const int centre = vertical ? (rect.left + rect.right) / 2 : (rect.top + rect.bottom) / 2;
        row = RowAtCentre(FTarget->Rows, centre, FBar->FFullSize, newRow);
    }
    if (FInStartState) {
        // Leaving the start row ends the start state without locking; moving along it far enough
        // locks the row instead.
        if (newRow || dock != FStartDock || row != FStartRow) {
            FInStartState = false;
        } else if (MovedFarEnoughToLockRow(FPressScreen, FLastCursor, vertical)) {
            FInStartState = false;
            dock->SetRowLock(true);
            // HandlePosition chose the cursor before this lock, so it is chosen again.
            FCursor = DragCursor(FCanFloat, true, true, vertical, FStartCursor);
            ShowCursor();
        }
    }
    FBar->FDockRow = row;
    FBar->FDockPos = vertical ? rect.top : rect.left;
    dock->SetMovingBar(FBar);
    // The steps of a smooth drag stay provisional until the release; a frame drag gets here just
    // once, to commit.
    if (!FSmooth || Commit)
        dock->CommitNextArrangement();
    // Holds for this one arrangement and is taken back on both the normal and the exception path,
    // so that later arrangements do not see it.
    FBar->FOwnRow = newRow;
    try {
        if (FBar->FParent != dock)
            FBar->SetParent(dock);
        else
            dock->ArrangeBars();
    } catch (...) {
        FBar->FOwnRow = false;
        throw;
    }
    FBar->FOwnRow = false;
}

void TTBDragLoop::ApplyFloating()
{
    const TPoint place(FDragRect.left, FDragRect.top);
    // Stored before SetFloating(true), which takes no position of its own.
    FBar->FFloatingPosition = place;
    if (FBar->FFloating)
        FBar->SetFloatingPosition(place);
    else
        FBar->SetFloating(true);
    FBar->MoveOnScreen(true);
}

void TTBDragLoop::Run()
{
    // Lets pending painting finish before the capture starts.
    PumpPaintMessages();
    FCaptureWnd = FBar->Handle();
    SetCapture(FCaptureWnd);
    FBar->FDragging = true;
    bool released = false;
    try {
        // Shows a result for the press itself, before the first mouse message.
        HandlePosition(FLastCursor);
        TPoint last = FLastCursor;
        released = RunMouseLoop(FCaptureWnd, last,
                                {[this](TPoint Cursor) { HandlePosition(Cursor); },
                                 [this](bool Down) { CtrlChanged(Down); }});
    } catch (...) {
        Finish(false);
        throw;
    }
    Finish(released);
}

void TTBDragLoop::Finish(bool Released)
{
    // Set first, so the destructor does not clean up a second time, even if applying throws.
    FFinished = true;
    if (GetCapture() == FCaptureWnd)
        ReleaseCapture();
    FFrame.reset();
    FBar->FDragging = false;
    if (Screen && Screen->GetCursor() != FStartCursor)
        Screen->SetCursor(FStartCursor);
    // Frees the floating frame once the bar has another parent, then clears the docks. It must
    // follow Apply, which still uses the moving bar and the row lock.
    const auto forget = [this] {
        if (FBar->FFloatingParent && FBar->FFloatingParent != FBar->FParent) {
            FBar->FFloatingParent->FreeForm();
            FBar->FFloatingParent = nullptr;
        }
        for (const TTBDragTarget& target : FTargets)
            if (target.Dock && target.Dock->MovingBar() == FBar) {
                target.Dock->SetMovingBar(nullptr);
                target.Dock->SetRowLock(false);
            }
    };
    try {
        if (Released && !IsRectEmpty(&FDragRect))
            Apply(true);
    } catch (...) {
        forget();
        throw;
    }
    forget();
}
