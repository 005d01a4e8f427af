#pragma once
// TTBDock: a strip on one edge of a form that holds dockable windows in rows. This holds what the
// bars rely on: the dock's edge, whether bars may be dragged in it, its two lists of bars (every
// bar that sits in it or remembers it as LastDock, and the bars visible in it), deferred
// arrangement through BeginUpdate/EndUpdate, and the sizes of its rows. The arrangement places
// the visible bars in their requested rows, in order of position, each at its full size; it
// neither wraps over-full rows nor shrinks bars.
#include "platform/forms/custom_control.h"
#include "toolbars/tb_dockable_window.h"

#include <vector>

using TTBInsertRemoveEvent =
    std::function<void(TObject* Sender, bool Inserting, TTBCustomDockableWindow* Bar)>;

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
    TTBInsertRemoveEvent FOnInsertRemoveBar;

    bool Vertical() const { return FPosition == dpLeft || FPosition == dpRight; }
    // Whether a shared background is painted behind the dock and, with BackgroundOnToolbars,
    // behind its bars. No background painter exists yet, so never.
    bool UsingBackground() const { return false; }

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
    TTBCustomDockableWindow* DockList(int Index) const { return FDockList.at(Index); }
    int Count() const { return int(FVisibleList.size()); }
    TTBCustomDockableWindow* Items(int Index) const { return FVisibleList.at(Index); }

    void SetParent(TWinControl* AParent) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    bool IsVisibleInDock(const TTBCustomDockableWindow* Bar) const;
    // The bars' full sizes for the dock: their content and their docked frame.
    TPoint FullSizeOf(TTBCustomDockableWindow* Bar) const;
    int PlaceRow(int Row, int Offset);
    void ResizeAcross(int Thickness);

    TTBDockPosition FPosition = dpTop;
    bool FAllowDrag = true;
    bool FBackgroundOnToolbars = true;
    bool FFixAlign = false;
    bool FLimitToOneRow = false;
    int FUpdateCount = 0;
    bool FArrangePending = false;
    std::vector<TTBCustomDockableWindow*> FDockList;
    std::vector<TTBCustomDockableWindow*> FVisibleList;
};
