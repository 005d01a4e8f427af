/*
 * Turns the virtual calls of TCustomGrid into events: each override passes its arguments on to a
 * handler if one is assigned. Where the grid wants an answer, the override starts from a default
 * that the handler may change through a reference.
 */
#include "platform/forms/draw_grid.h"

#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TCustomDrawGrid, TCustomGrid)
LT_END_CLASS

void TCustomDrawGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    if (FOnDrawCell)
        FOnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TCustomDrawGrid::SelectCell(int ACol, int ARow)
{
    // Without a handler, or with one that leaves the flag alone, the cell may be selected.
    bool canSelect = true;
    if (FOnSelectCell)
        FOnSelectCell(this, ACol, ARow, canSelect);
    return canSelect;
}

void TCustomDrawGrid::TopLeftChanged()
{
    // The inherited handling runs before the event, so the handler sees it done.
    TCustomGrid::TopLeftChanged();
    if (FOnTopLeftChanged)
        FOnTopLeftChanged(this);
}

void TCustomDrawGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    if (FOnColumnMoved)
        FOnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomDrawGrid::RowMoved(int FromIndex, int ToIndex)
{
    if (FOnRowMoved)
        FOnRowMoved(this, FromIndex, ToIndex);
}

QString TCustomDrawGrid::GetEditMask(int ACol, int ARow)
{
    QString mask;
    if (FOnGetEditMask)
        FOnGetEditMask(this, ACol, ARow, mask);
    return mask;
}

QString TCustomDrawGrid::GetEditText(int ACol, int ARow)
{
    QString text;
    if (FOnGetEditText)
        FOnGetEditText(this, ACol, ARow, text);
    return text;
}

void TCustomDrawGrid::SetEditText(int ACol, int ARow, const QString& Value)
{
    if (FOnSetEditText)
        FOnSetEditText(this, ACol, ARow, Value);
}
