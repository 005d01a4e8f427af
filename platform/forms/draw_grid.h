/*
 * Declares the event types and the grid class that forwards its protected virtual calls to them.
 * Questions are answered through a reference parameter, notifications carry only values, and an
 * empty std::function means that nobody listens.
 */
#pragma once
// TCustomDrawGrid: a grid whose cells the application draws (OnDrawCell) and whose cell moves,
// scrolling, edits and column moves it hears of through events. TStringGrid publishes it all.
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
    // CanSelect arrives as true; a handler refuses the cell by setting it to false.
    TSelectCellEvent FOnSelectCell;
    // Value arrives empty in both get events, so a handler that does not touch it yields an empty
    // mask or an empty edit text.
    TGetEditEvent FOnGetEditMask;
    TGetEditEvent FOnGetEditText;
    TSetEditEvent FOnSetEditText;
    TNotifyEvent FOnTopLeftChanged;
    // FromIndex and ToIndex are passed on exactly as the grid reports them.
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
