#pragma once
// TCustomGrid: a window of cells in rows and columns. The first FixedRows rows and FixedCols
// columns stay in place; the others scroll by whole cells from TopRow/LeftCol. Each axis is
// measured once per paint or hit test into a TGridAxisDrawInfo; every pixel answer (CellRect,
// BoxRect, MouseCoord, CalcMaxTopLeft) is read from it. The grid keeps a current cell (Col, Row),
// a selection anchored at it, the sizing and moving states of the mouse, its own scroll bars in
// the non-client area, and an in-place editor (TInplaceEdit) placed over the current cell.
#include "platform/forms/custom_control.h"
#include "platform/forms/edits.h"
#include "platform/forms/non_client_scroll_bars.h"
#include "platform/rtl/exceptions.h"

#include <algorithm>
#include <functional>
#include <vector>

class TInplaceEdit;

LT_EXCEPTION_CLASS(EInvalidGridOperation, Exception);

// The reading order a form resource may give a grid; the grid itself always paints left to right.
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
LT_REGISTER_ENUM(TBiDiMode, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign,
                 bdRightToLeftReadingOnly);

// Before the context menu pops up; Handled keeps it from popping up. MousePos is in client
// coordinates, (-1, -1) when the keyboard asked for the menu.
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
// The platform docks nothing: a resource may bind handlers to these, and they are kept.
using TStartDockEvent = TStartDragEvent;
using TEndDockEvent = TEndDragEvent;

enum TGridOption {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking
};
LT_REGISTER_ENUM(TGridOption, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                 goRangeSelect, goDrawFocusSelected, goRowSizing, goColSizing, goRowMoving,
                 goColMoving, goEditing, goTabs, goRowSelect, goAlwaysShowEditor, goThumbTracking);
using TGridOptions = TSet<TGridOption>;

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateItem>;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

enum TGridScrollDirection { sdLeft, sdRight, sdUp, sdDown };
using TGridScrollDirections = TSet<TGridScrollDirection>;

struct TGridCoord {
    int X = 0;
    int Y = 0;
    friend constexpr bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    TGridCoord TopLeft() const { return {Left, Top}; }
    TGridCoord BottomRight() const { return {Right, Bottom}; }
    bool Contains(int ACol, int ARow) const
    {
        return ACol >= Left && ACol <= Right && ARow >= Top && ARow <= Bottom;
    }
    friend constexpr bool operator==(const TGridRect&, const TGridRect&) = default;
};

// One axis as it lies in the client area: the fixed cells first, then the scrollable cells from
// FirstGridCell. Boundaries are pixel offsets that include the line after each cell.
struct TGridAxisDrawInfo {
    int EffectiveLineWidth = 0;
    int FixedBoundary = 0;
    int GridBoundary = 0;
    int GridExtent = 0;
    int LastFullVisibleCell = 0;
    int FullVisBoundary = 0;
    int FixedCellCount = 0;
    int FirstGridCell = 0;
    int GridCellCount = 0;
    std::function<int(int)> GetExtent;

    // The pixel offset where the cell starts, or -1 when it is not in view.
    int CellStart(int Index) const;
    // The cell whose area (cell and following line) holds the offset, or -1.
    int CellAt(int Offset) const;
    // The pixel span [Start, End) of the cells From..To that are in view; false when none is.
    bool Span(int From, int To, int& Start, int& End) const;
    // Calls Visitor(Cell, Start, End) for each cell in view, in order, while it answers true.
    template <typename Visit> void ForEachVisible(Visit&& Visitor) const;
};

template <typename Visit> inline void TGridAxisDrawInfo::ForEachVisible(Visit&& Visitor) const
{
    int pos = 0;
    for (int i = 0; i < GridCellCount && pos < GridBoundary; ++i) {
        if (i == FixedCellCount && i < FirstGridCell)
            i = FirstGridCell;
        const int extent = GetExtent(i);
        if (extent <= 0)
            continue;
        if (!Visitor(i, pos, std::min(pos + extent, GridExtent)))
            return;
        pos += extent + EffectiveLineWidth;
    }
}

struct TGridDrawInfo {
    TGridAxisDrawInfo Horz;
    TGridAxisDrawInfo Vert;
};

class TCustomGrid : public TCustomControl {
    LT_DECLARE_CLASS(TCustomGrid)
public:
    explicit TCustomGrid(TComponent* AOwner);
    ~TCustomGrid() override;

    int GetColCount() const { return FColCount; }
    void SetColCount(int Value);
    int GetRowCount() const { return FRowCount; }
    void SetRowCount(int Value);
    int GetFixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value);
    int GetFixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);
    int GetDefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int Value);
    int GetDefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int Value);
    int GetGridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int Value);
    int GetColWidths(int Index) const;
    void SetColWidths(int Index, int Value);
    int GetRowHeights(int Index) const;
    void SetRowHeights(int Index, int Value);
    // Form resources keep the sizes that differ from the defaults as "ColWidths" and
    // "RowHeights": a list with one size per column or row, unless SaveCellExtents is off (a
    // descendant that derives the sizes from something it stores itself).
    void DefineProperties(TFiler* Filer) override;
    bool GetSaveCellExtents() const { return FSaveCellExtents; }
    void SetSaveCellExtents(bool Value) { FSaveCellExtents = Value; }
    bool GetTabStops(int Index) const;
    void SetTabStops(int Index, bool Value);
    TGridOptions GetOptions() const { return FOptions; }
    void SetOptions(TGridOptions Value);
    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // A single border is sunken two pixels deep with Ctl3D, a flat line of one pixel without.
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    // Set: Ctl3D is taken from the parent when the parent publishes one.
    bool GetParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool Value);
    TBiDiMode GetBiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value);
    // Set: BiDiMode is taken from the parent when the parent publishes one.
    bool GetParentBiDiMode() const { return FParentBiDiMode; }
    void SetParentBiDiMode(bool Value);
    TColor GetFixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value);
    bool GetDefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }

    int GetCol() const { return FCurrent.X; }
    void SetCol(int Value) { FocusCell(Value, FCurrent.Y, true); }
    int GetRow() const { return FCurrent.Y; }
    void SetRow(int Value) { FocusCell(FCurrent.X, Value, true); }
    int GetLeftCol() const { return FTopLeft.X; }
    void SetLeftCol(int Value) { MoveTopLeft(Value, FTopLeft.Y); }
    int GetTopRow() const { return FTopLeft.Y; }
    void SetTopRow(int Value) { MoveTopLeft(FTopLeft.X, Value); }
    TGridRect GetSelection() const;
    void SetSelection(const TGridRect& Value);
    // Scrollable columns and rows that are wholly in view.
    int VisibleColCount();
    int VisibleRowCount();
    bool GetEditorMode() const { return FEditorMode; }
    void SetEditorMode(bool Value);
    TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }

    // Pixel rectangles in client coordinates; empty for cells out of view.
    TRect CellRect(int ACol, int ARow);
    TRect BoxRect(int ALeft, int ATop, int ARight, int ABottom);
    // The cell under a client point; -1 on an axis where no cell is.
    TGridCoord MouseCoord(int X, int Y);

    void CalcDrawInfo(TGridDrawInfo& DrawInfo);
    void CalcDrawInfoXY(TGridDrawInfo& DrawInfo, int UseWidth, int UseHeight);
    void CalcFixedInfo(TGridDrawInfo& DrawInfo);
    // The smallest top-left cell from which Coord is still the last cell wholly in view.
    TGridCoord CalcMaxTopLeft(const TGridCoord& Coord, const TGridDrawInfo& DrawInfo);

    void InvalidateCell(int ACol, int ARow);
    void InvalidateCol(int ACol);
    void InvalidateRow(int ARow);
    void InvalidateGrid() { Invalidate(); }
    void InvalidateEditor();

    void ShowEditor();
    void HideEditor();
    // Hides the editor; TakeFocus: the grid takes the focus the editor had.
    void HideInplaceEdit(bool TakeFocus);
    void ShowEditorChar(QChar Ch);
    // Moves the current cell; MoveAnchor false extends the selection from the anchor.
    void FocusCell(int ACol, int ARow, bool MoveAnchor);
    void MoveColumn(int FromIndex, int ToIndex);
    void MoveRow(int FromIndex, int ToIndex);

    // The grid's scroll bars (SB_HORZ, SB_VERT). A descendant that scrolls something else (a data
    // set) sets its own range and position from UpdateScrollRange/UpdateScrollPos.
    using TScrollInfo = TScrollBarInfo;
    // The cursor the grid last chose for the mouse over it (WM_SETCURSOR).
    TCursor ShownCursor() const { return FShownCursor; }

    TScrollInfo GetScrollInfo(int Bar) const { return FBars.Info(Bar); }
    void SetScrollInfo(int Bar, const TScrollInfo& Info) { FBars.SetInfo(Bar, Info); }
    bool ScrollBarShown(int Bar) const { return FBars.Shown(Bar); }

    void Dispatch(TMessage& Message) override;

    TContextPopupEvent FOnContextPopup;
    TStartDockEvent FOnStartDock;
    TEndDockEvent FOnEndDock;

protected:
    void Paint() override;
    // A single border asks for WS_BORDER and WS_EX_CLIENTEDGE; a descendant that draws its own
    // frame removes them, and the window then has no border of the platform's.
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    // The border the non-client area shows: none when the creation parameters removed it.
    TBorderStyle WindowBorderStyle() const { return FBorderRemoved ? bsNone : FBorderStyle; }
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DoExit() override;

    // Hooks for descendants.
    // The default look of a cell before DrawCell: the canvas gets the grid's font and the cell's
    // background is filled in the colour of its kind.
    virtual void PaintCellBackground(const TRect& ARect, TGridDrawState AState);
    virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
    virtual bool SelectCell(int ACol, int ARow);
    virtual void TopLeftChanged();
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void ColumnMoved(int FromIndex, int ToIndex);
    virtual void RowMoved(int FromIndex, int ToIndex);
    virtual void SizeChanged(int OldColCount, int OldRowCount)
    {
        (void)OldColCount;
        (void)OldRowCount;
    }
    virtual void TimedScroll(TGridScrollDirections Direction);
    virtual void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos,
                                 int& SizingOfs, TGridDrawInfo& FixedInfo);
    virtual void DrawSizingLine(const TGridDrawInfo& DrawInfo);
    virtual bool BeginColumnDrag(int& Origin, int& Destination, const TPoint& MousePt);
    virtual bool EndColumnDrag(int& Origin, int& Destination, const TPoint& MousePt);
    virtual void UpdateScrollRange();
    // The bars the window shows now; a descendant that decides its bars itself shows its
    // ScrollBars as they are.
    virtual TScrollStyle ShownScrollBars();
    virtual void UpdateScrollPos();
    virtual void ModifyScrollBar(int ScrollBar, int ScrollCode, int Pos);
    // The position a thumb message (SB_THUMBTRACK, SB_THUMBPOSITION) stands for: the bar's whole
    // TrackPos while the user drags its thumb, else the message's own (sent by code or by another
    // bar).
    int ThumbMessagePos(int ScrollBar, int MessagePos) const
    {
        return FBars.ThumbMessagePos(ScrollBar, MessagePos);
    }

    // The in-place editor.
    virtual TInplaceEdit* CreateEditor();
    virtual bool CanEditShow();
    virtual bool CanEditModify() { return true; }
    virtual bool CanEditAcceptKey(QChar Key) { return !Key.isNull(); }
    virtual QString GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const QString& Value);
    virtual QString GetEditMask(int ACol, int ARow);
    virtual int GetEditLimit() { return 0; }
    // Takes the editor's text into the cell (the editor reported a change).
    void UpdateText();

    void MoveTopLeft(int ALeft, int ATop);
    void MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show);
    void ClampInView(const TGridCoord& Coord);
    bool IsActiveControl();
    // WM_SETCURSOR: each mouse move over the grid while no drag runs asks for the cursor at the
    // message's mouse position.
    TPoint CursorClientPos() const;
    void SetCursorOverCells();
    void ShowCursor(TCursor Cursor);

    TGridState FGridState = gsNormal;
    TGridCoord FCurrent{1, 1};
    TGridCoord FAnchor{1, 1};
    TGridCoord FTopLeft{1, 1};
    int FSizingIndex = 0;
    int FSizingPos = 0;
    int FSizingOfs = 0;
    int FMoveIndex = 0;
    int FMovePos = 0;
    TPoint FHitTest;
    TInplaceEdit* FInplaceEdit = nullptr;
    bool FEditorMode = false;
    // The cell whose text the editor holds.
    TGridCoord FEditCell{-1, -1};

private:
    friend class TInplaceEdit;
    void CalcAxis(TGridAxisDrawInfo& Axis, int UseExtent) const;
    void InitAxis(TGridAxisDrawInfo& Axis, bool Horizontal) const;
    void ChangeSize(int NewColCount, int NewRowCount);
    void CheckCoord(int ACol, int ARow) const;
    TGridCoord MaxTopLeft();
    void InvalidateRectOf(const TGridRect& Cells);
    void ExtendSelection(int ACol, int ARow);
    void UpdateEdit();
    void MoveByKey(WORD Key, TShiftState Shift);
    void FinishSizing(int X, int Y);
    void FinishMoving();
    void TrackMovePos(int X, int Y);
    // The border and the scroll bars in the non-client area.
    void CalcNonClient(TMessage& Message);
    void PaintNonClient(HDC DC);
    void StartTimedScroll();
    void StopTimedScroll();
    LRESULT DialogCode() const;
    void ScrollTowardsMouse();
    void StepRowByWheel(int WheelDelta);
    // Raises OnContextPopup for a context menu asked for at ScreenPos; true when it was handled.
    bool ContextPopupHandled(TPoint ScreenPos);

    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FGridLineWidth = 1;
    std::vector<int> FColWidths;
    std::vector<int> FRowHeights;
    std::vector<bool> FTabStops;
    TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    TScrollStyle FScrollBars = ssBoth;
    TBorderStyle FBorderStyle = bsSingle;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FParentBiDiMode = true;
    TColor FFixedColor;
    bool FDefaultDrawing = true;
    bool FSaveCellExtents = true;
    // The creation parameters of the window removed the border of a single-bordered grid.
    bool FBorderRemoved = false;
    TNonClientScrollBars FBars;
    bool FTimedScrolling = false;
    // Hiding the editor moves the focus, which may ask to hide it again.
    bool FHidingEditor = false;
    TPoint FLastMouse;
    TCursor FShownCursor = crDefault;
};
