#pragma once
// TCustomDrawGrid: a grid whose cells the application draws (OnDrawCell) and whose cell moves,
// scrolling, edits and column moves it hears of through events. TDrawGrid publishes it all.
#include "platform/forms/grids.h"

using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect,
                                          TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)>;
using TSetEditEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, const QString& Value)>;
using TMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;

class TCustomDrawGrid : public TCustomGrid {
    LT_DECLARE_CLASS(TCustomDrawGrid)
public:
    using TCustomGrid::TCustomGrid;

    TDrawCellEvent FOnDrawCell;
    TSelectCellEvent FOnSelectCell;
    TGetEditEvent FOnGetEditMask;
    TGetEditEvent FOnGetEditText;
    TSetEditEvent FOnSetEditText;
    TNotifyEvent FOnTopLeftChanged;
    TMovedEvent FOnColumnMoved;
    TMovedEvent FOnRowMoved;

protected:
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    bool SelectCell(int ACol, int ARow) override;
    void TopLeftChanged() override;
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void RowMoved(int FromIndex, int ToIndex) override;
    QString GetEditMask(int ACol, int ARow) override;
    QString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const QString& Value) override;
};

class TDrawGrid : public TCustomDrawGrid {
    LT_DECLARE_CLASS(TDrawGrid)
public:
    using TCustomDrawGrid::TCustomDrawGrid;
};

// The published properties and events that TDrawGrid and TStringGrid share, for their class
// descriptions.
#define LT_DRAW_GRID_PUBLISHED                                                                     \
    LT_PROPERTY_DEFAULT(ColCount, GetColCount, SetColCount, 5)                                     \
    LT_PROPERTY_DEFAULT(RowCount, GetRowCount, SetRowCount, 5)                                     \
    LT_PROPERTY_DEFAULT(FixedCols, GetFixedCols, SetFixedCols, 1)                                  \
    LT_PROPERTY_DEFAULT(FixedRows, GetFixedRows, SetFixedRows, 1)                                  \
    LT_PROPERTY_DEFAULT(DefaultColWidth, GetDefaultColWidth, SetDefaultColWidth, 64)               \
    LT_PROPERTY_DEFAULT(DefaultRowHeight, GetDefaultRowHeight, SetDefaultRowHeight, 24)            \
    LT_PROPERTY_DEFAULT(GridLineWidth, GetGridLineWidth, SetGridLineWidth, 1)                      \
    LT_PROPERTY_DEFAULT(DefaultDrawing, GetDefaultDrawing, SetDefaultDrawing, true)                \
    LT_PROPERTY(FixedColor, GetFixedColor, SetFixedColor)                                          \
    LT_TYPE(ColorTypeInfo())                                                                       \
    LT_PROPERTY(Options, GetOptions, SetOptions)                                                   \
    LT_PROPERTY_DEFAULT(ScrollBars, GetScrollBars, SetScrollBars, ssBoth)                          \
    LT_PROPERTY_DEFAULT(BorderStyle, GetBorderStyle, SetBorderStyle, bsSingle)                     \
    LT_EVENT(OnDrawCell)                                                                           \
    LT_EVENT(OnSelectCell)                                                                         \
    LT_EVENT(OnGetEditMask)                                                                        \
    LT_EVENT(OnGetEditText)                                                                        \
    LT_EVENT(OnSetEditText)                                                                        \
    LT_EVENT(OnTopLeftChanged)                                                                     \
    LT_EVENT(OnColumnMoved)                                                                        \
    LT_EVENT(OnRowMoved)
