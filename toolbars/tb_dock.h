#pragma once
// TTBDock: a strip on one edge of a form that holds dockable windows in rows. It keeps the bars'
// requested places, arranges them (tb_dock_arrangement.h: wrapping over-full rows, taking gaps
// away, shrinking bars that can shrink), sizes itself to its rows, draws optional bound lines,
// and hands menu keys to the bars that belong to it but float. During a drag it knows the bar
// being moved and whether that bar's row is locked.
#include "platform/forms/custom_control.h"
#include "platform/rtl/set.h"
#include "toolbars/tb_dock_arrangement.h"
#include "toolbars/tb_dockable_window.h"

#include <vector>

class TTBBasicBackground;

using TTBInsertRemoveEvent =
    std::function<void(TObject* Sender, bool Inserting, TTBCustomDockableWindow* Bar)>;
using TTBRequestDockEvent =
    std::function<void(TObject* Sender, TTBCustomDockableWindow* Bar, bool& Accept)>;

enum TTBDockBoundLine { blTop, blBottom, blLeft, blRight };
LT_REGISTER_ENUM(TTBDockBoundLine, blTop, blBottom, blLeft, blRight);
using TTBDockBoundLines = TSet<TTBDockBoundLine>;

class TTBDock : public TCustomControl {
    LT_DECLARE_CLASS(TTBDock)
public:
    explicit TTBDock(TComponent* AOwner);
    ~TTBDock() override;

    TTBDockPosition GetPosition() const { return FPosition; }
    // EInvalidOperation while the dock holds controls; the alignment follows the edge.
    void SetPosition(TTBDockPosition Value);
    bool GetAllowDrag() const { return FAllowDrag; }
    void SetAllowDrag(bool Value);
    bool GetBackgroundOnToolbars() const { return FBackgroundOnToolbars; }
    void SetBackgroundOnToolbars(bool Value);
    bool GetFixAlign() const { return FFixAlign; }
    void SetFixAlign(bool Value);
    bool GetLimitToOneRow() const { return FLimitToOneRow; }
    void SetLimitToOneRow(bool Value) { FLimitToOneRow = Value; }
    TTBDockBoundLines GetBoundLines() const { return FBoundLines; }
    void SetBoundLines(TTBDockBoundLines Value);
    TTBBasicBackground* GetBackground() const { return FBackground; }
    void SetBackground(TTBBasicBackground* Value);
    TTBInsertRemoveEvent FOnInsertRemoveBar;
    TTBRequestDockEvent FOnRequestDock;
    TNotifyEvent FOnResize;

    bool Vertical() const { return FPosition == dpLeft || FPosition == dpRight; }
    // Whether the shared background is painted behind the dock and, with BackgroundOnToolbars,
    // behind its bars: when one is set and says it is in use.
    bool UsingBackground() const;
    // Whether a drag may bring Bar here: the dock allows dragging and Bar may dock on its edge.
    bool Accepts(const TTBCustomDockableWindow* Bar) const;

    // What a drag tells the dock: the bar it moves, whether that bar keeps its row, and that the
    // next arrangement stores the effective places as the requested ones. Shrunk tells the drag
    // that the moving bar's row was over-full and held more than one bar.
    TTBCustomDockableWindow* MovingBar() const { return FMovingBar; }
    void SetMovingBar(TTBCustomDockableWindow* Value) { FMovingBar = Value; }
    bool RowLocked() const { return FRowLock; }
    void SetRowLock(bool Value) { FRowLock = Value; }
    bool Shrunk() const { return FShrunk; }
    void SetShrunk(bool Value) { FShrunk = Value; }
    void CommitNextArrangement() { FCommit = true; }

    void BeginUpdate() { ++FUpdateCount; }
    // Arranges when the count comes back to 0 and an arrangement was asked for meanwhile.
    void EndUpdate();
    // Places the visible bars in their rows and sizes the dock to them.
    void ArrangeBars();
    // Adds a bar to the dock list or removes it; then brings the visible list up to date.
    void ChangeDockList(bool Insert, TTBCustomDockableWindow* Bar);
    // Puts the bar into the visible list when it sits visible in the dock (and not ForceRemove),
    // or takes it out; a change arranges and fires OnInsertRemoveBar.
    void ChangeVisibleList(TTBCustomDockableWindow* Bar, bool ForceRemove);
    // The largest thickness across the rows of the visible bars of Row; 0 for a negative row.
    int RowSize(int Row, bool& FullSize) const;
    // The largest stored row thickness of the other visible bars of Row; 0 for a negative row.
    int RowThickness(int Row, const TTBCustomDockableWindow* ExceptBar) const;
    // The row at a position across the rows.
    int RowAt(int Position) const;
    // The largest effective (or requested) row of the dock list; -1 when it is empty.
    int HighestRow(bool Effective) const;
    // Every bar takes its effective place as its requested one.
    void CommitPositions();

    int DockListCount() const { return int(FDockList.size()); }
    int Count() const { return int(FVisibleList.size()); }
    TTBCustomDockableWindow* Items(int Index) const { return FVisibleList.at(Index); }

    void SetParent(TWinControl* AParent) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Dispatch(TMessage& Message) override;
    void Paint() override;

private:
    bool IsVisibleInDock(const TTBCustomDockableWindow* Bar) const;
    // The bars' full sizes for the dock: their content and their docked frame.
    TPoint FullSizeOf(TTBCustomDockableWindow* Bar) const;
    TTBDockBarRequest RequestOf(TTBCustomDockableWindow* Bar) const;
    void ArrangeBarsNow();
    void EndArrangement();
    int PlaceRow(const std::vector<TTBCustomDockableWindow*>& Work,
                 const TTBDockArrangement& Arrangement, int Row, int Offset);
    void ResizeAcross(int Thickness);
    // Hands a menu key to the floating bars of the dock list; true when one took it.
    bool ForwardToFloatingBars(TMessage& Message);
    void DrawBoundLines(HDC DC);
    void RedrawWithBars();

    TTBDockPosition FPosition = dpTop;
    bool FAllowDrag = true;
    bool FBackgroundOnToolbars = true;
    bool FFixAlign = false;
    bool FLimitToOneRow = false;
    TTBDockBoundLines FBoundLines;
    int FBoundLinesWidth = 0;
    int FBoundLinesHeight = 0;
    TTBBasicBackground* FBackground = nullptr;
    TTBCustomDockableWindow* FMovingBar = nullptr;
    bool FRowLock = false;
    bool FShrunk = false;
    bool FCommit = false;
    int FUpdateCount = 0;
    bool FArrangePending = false;
    std::vector<TTBCustomDockableWindow*> FDockList;
    std::vector<TTBCustomDockableWindow*> FVisibleList;
};
