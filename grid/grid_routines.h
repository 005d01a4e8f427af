#pragma once
// Small routines every part of the grid shares: the grid error, grid rectangles, row
// invalidation and text measuring.
#include "platform/forms/grids.h"
#include "platform/winapi/types.h"

#include <QList>
#include <QString>

class TCanvas;
class TField;
class TFont;

// True when every field of the list can be modified (true for an empty list).
bool AllFieldsCanModify(const QList<TField*>& List);
TGridRect MakeGridRect(int Left, int Top, int Right, int Bottom);
[[noreturn]] void RaiseGridOperationError(const QString& Message);
// Removes one pending Msg of the window from the queue; a WM_QUIT taken on the way is posted
// again, so the program still ends.
void DropPendingMessage(HWND Wnd, UINT Msg);
int MaxOf(int A, int B);
int MinOf(int A, int B);
int IfThenInt(bool Condition, int IfTrue, int IfFalse);
// Repaints every cell of the row.
void InvalidateGridRow(TCustomGrid* Grid, int Row);
// Keeps the top-left corner and exchanges width and height (a rectangle turned by 90 degrees).
void SwapRectAxes(TRect& Rect);
// The width that DrawText computes; the canvas's own text width misses the extra width of bold
// and italic glyphs.
int TextWidthExact(TCanvas* Canvas, const QString& Text);
// Measures Text in the grid's canvas font in a cell's text area (the cell less DX + 2 in width,
// less DY - 1 in height) and tells whether it does not fit there. The size is measured either way.
bool TextExceedsCell(TCustomGrid* Grid, int DX, int DY, bool WordWrap, const TRect& CellRect,
                     const QString& Text, int& Width, int& Height);
bool PointInGridRect(int Col, int Row, const TGridRect& GridRect);
