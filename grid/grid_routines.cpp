/*
 * Stateless helpers for the grid's other code, covering errors, message queue, rectangles,
 * repainting and text measuring. The two text routines let DrawText compute the size without
 * drawing, and both switch off prefix handling so that an ampersand counts as a visible character.
 */
#include "grid/grid_routines.h"

#include "platform/db/field.h"
#include "platform/forms/canvas.h"
#include "platform/forms/graphics.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/message_queue.h"

#include <algorithm>

bool AllFieldsCanModify(const QList<TField*>& List)
{
    return std::all_of(List.begin(), List.end(),
                       [](const TField* field) { return field->GetCanModify(); });
}

TGridRect MakeGridRect(int Left, int Top, int Right, int Bottom)
{
    return TGridRect{Left, Top, Right, Bottom};
}

void RaiseGridOperationError(const QString& Message)
{
    throw EInvalidGridOperation(Message);
}

void DropPendingMessage(HWND Wnd, UINT Msg)
{
    // PeekMessage can return WM_QUIT whatever the message filter says. Its wParam holds the exit
    // code, which is passed on when the message is posted again.
    MSG message{};
    if (PeekMessage(&message, Wnd, Msg, Msg, PM_REMOVE) && message.message == WM_QUIT)
        PostQuitMessage(int(message.wParam));
}

int MaxOf(int A, int B)
{
    return std::max(A, B);
}

int MinOf(int A, int B)
{
    return std::min(A, B);
}

// A plain function, so both values are computed before the call, whichever is chosen.
int IfThenInt(bool Condition, int IfTrue, int IfFalse)
{
    return Condition ? IfTrue : IfFalse;
}

void InvalidateGridRow(TCustomGrid* Grid, int Row)
{
    for (int col = 0; col < Grid->GetColCount(); ++col)
        Grid->InvalidateCell(col, Row);
}

void SwapRectAxes(TRect& Rect)
{
    // The width must be saved before right changes. For (10, 20, 110, 50) it is 100 and the height
    // 30, giving (10, 20, 40, 120).
    const int width = Rect.Width();
    Rect.right = Rect.left + Rect.Height();
    Rect.bottom = Rect.top + width;
}

int TextWidthExact(TCanvas* Canvas, const QString& Text)
{
    // The font must be selected into the handle before DrawText measures with it.
    Canvas->RequiredState({csHandleValid, csFontValid});
    TRect r(0, 0, 0, 0);
    DrawText(Canvas->GetHandle(), Text, &r, DT_CALCRECT | DT_NOPREFIX);
    return r.Width();
}

bool TextExceedsCell(TCustomGrid* Grid, int DX, int DY, bool WordWrap, const TRect& CellRect,
                     const QString& Text, int& Width, int& Height)
{
    // The platform has no right-to-left layouts, so no reading-order flag is added.
    const int room = CellRect.Width() - DX - 2;
    TFontMeasuringDC dc(Grid->Canvas()->GetFont());
    TRect r(0, 0, room, 0);
    DrawText(dc, Text, &r, DT_CALCRECT | DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : 0u));
    Width = r.Width();
    Height = r.Height();
    // With a cell 100 wide and 20 high, DX 3 and DY 2, room is 95 and the height limit 19: text 19
    // high fits, 20 doesn't.
    return Width > room || Height > CellRect.Height() - DY + 1;
}

bool PointInGridRect(int Col, int Row, const TGridRect& GridRect)
{
    return GridRect.Contains(Col, Row);
}
