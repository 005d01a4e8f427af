/*
 * Cell looks live in TCellProperties objects that the grid creates the first time a cell is asked
 * for or painted. DrawCell combines two of them: ParamsFor supplies colour and font, which for
 * fixed cells come from a shared object, while text and marker come from the cell's own object.
 * Each cell object also stores its column and row, which it uses to reach its text and to repaint
 * itself. These must match its key in FCells, so a column or row move first changes the stored
 * coordinates and then rebuilds the map.
 */
#include "components/color_string_grid.h"

#include "platform/rtl/invalid_cast.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/type_registry.h"

// ---- TCellProperties ----------------------------------------------------------------------------

LT_BEGIN_CLASS(TCellProperties, TPersistent)
    LT_PROPERTY(Color, GetColor, SetColor)
    LT_TYPE(ColorTypeInfo())
    LT_PROPERTY(Font, GetFont, SetFont)
LT_END_CLASS

TCellProperties::TCellProperties(TColorStringGrid* AGrid)
    : FGrid(AGrid), FFont(std::make_unique<TFont>())
{
}

TCellProperties::~TCellProperties() = default;

void TCellProperties::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    FGrid->RepaintCellOf(this);
}

void TCellProperties::SetFont(TFont* Value)
{
    // The font's contents are taken over; the TFont object of this cell stays the same, so
    // pointers from GetFont remain valid.
    FFont->Assign(Value);
    FGrid->Repaint();
}

void TCellProperties::SetUserData(int Value)
{
    // Painting does not use this value, so no repaint follows.
    if (Value != FUserData)
        FUserData = Value;
}

QString TCellProperties::GetText() const
{
    // The three shared parameter objects keep column and row 0, so for them this is the text of
    // cell (0, 0).
    return FGrid->GetCells(FCol, FRow);
}

void TCellProperties::SetText(const QString& Value)
{
    if (FGrid->GetCells(FCol, FRow) == Value)
        return;
    FGrid->SetCells(FCol, FRow, Value);
    FGrid->Update();
}

void TCellProperties::Assign(TPersistent* Source)
{
    // A null source is left to the base class; a source of another type ends in InvalidCastError
    // below.
    if (!Source) {
        TPersistent::Assign(Source);
        return;
    }
    auto* source = ObjectAs<TCellProperties>(Source);
    if (!source)
        InvalidCastError();
    // The field is written directly, so SetColor and its repaint are not involved.
    FColor = source->FColor;
    FFont->Assign(source->FFont.get());
    MarkerColor = source->MarkerColor;
    SetUserData(source->FUserData);
}

// ---- TColorStringGrid ---------------------------------------------------------------------------

LT_BEGIN_CLASS(TColorStringGrid, TStringGrid)
    LT_PROPERTY(FixedRowParam, GetFixedRowParam, SetFixedRowParam)
    LT_PROPERTY(FixedColParam, GetFixedColParam, SetFixedColParam)
    LT_PROPERTY(TopLeftCorner, GetTopLeftCorner, SetTopLeftCorner)
LT_END_CLASS

TColorStringGrid::TColorStringGrid(TComponent* AOwner) : TStringGrid(AOwner)
{
    for (auto* param : {&FFixedRowParam, &FFixedColParam, &FTopLeftCorner}) {
        *param = std::make_unique<TCellProperties>(this);
        (*param)->FColor = GetFixedColor();
        (*param)->FFont->Assign(GetFont());
    }
}

TColorStringGrid::~TColorStringGrid() = default;

TCellProperties* TColorStringGrid::GetCellProperties(int ACol, int ARow)
{
    if (ACol < 0 || ARow < 0 || ACol >= GetColCount() || ARow >= GetRowCount())
        throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
    // The lookup inserts an empty pointer for a new key, and the reference lets the block below
    // fill it in place.
    std::unique_ptr<TCellProperties>& cell = FCells[{ACol, ARow}];
    if (!cell) {
        cell = std::make_unique<TCellProperties>(this);
        cell->FColor = GetColor();
        cell->FFont->Assign(GetFont());
        cell->FCol = ACol;
        cell->FRow = ARow;
    }
    return cell.get();
}

void TColorStringGrid::RepaintCellOf(TCellProperties* Cell)
{
    // The shared objects hold no real position, so invalidating their column and row would refresh
    // only cell (0, 0).
    if (Cell == FFixedRowParam.get() || Cell == FFixedColParam.get() ||
        Cell == FTopLeftCorner.get()) {
        Repaint();
        return;
    }
    InvalidateCell(Cell->FCol, Cell->FRow);
    Update();
}

TPoint TColorStringGrid::CenteredTextOrigin(const TRect& Rect, TSize Size)
{
    // Centre and half size are rounded separately. With left 0, right 25 and a text width of 11,
    // 12.5 becomes 12 and 5.5 becomes 6, so the text starts at 6.
    return TPoint(LONG(Round((Rect.left + Rect.right) / 2.0) - Round(Size.cx / 2.0)),
                  LONG(Round((Rect.top + Rect.bottom) / 2.0) - Round(Size.cy / 2.0)));
}

TCellProperties* TColorStringGrid::ParamsFor(int ACol, int ARow, TGridDrawState AState)
{
    if (!AState.Contains(gdFixed))
        return GetCellProperties(ACol, ARow);
    // With one fixed column and one fixed row, cell (3, 0) takes FFixedColParam, (0, 3) takes
    // FFixedRowParam and (0, 0) the corner object.
    if (ACol >= GetFixedCols())
        return FFixedColParam.get();
    if (ARow >= GetFixedRows())
        return FFixedRowParam.get();
    return FTopLeftCorner.get();
}

void TColorStringGrid::PaintCellBackground(const TRect&, TGridDrawState)
{
    Canvas()->SetFont(GetFont());
}

void TColorStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    TCanvas* canvas = Canvas();
    TCellProperties* params = ParamsFor(ACol, ARow, AState);
    // Fixed cells use the whole font of their parameters. Other cells change only the colour of
    // the font that PaintCellBackground put on the canvas.
    if (AState.Contains(gdFixed))
        canvas->SetFont(params->GetFont());
    else
        canvas->GetFont()->SetColor(params->GetFont()->GetColor());
    canvas->GetBrush()->SetColor(params->GetColor());
    TCellProperties* own = GetCellProperties(ACol, ARow);
    const QString text = own->GetText();
    const TPoint origin = CenteredTextOrigin(ARect, canvas->TextExtent(text));
    canvas->TextRect(ARect, origin.x, origin.y, text);
    // Drawn after the text, so the marker lies on top of it.
    if (own->MarkerColor != 0)
        DrawMarker(ARect, own->MarkerColor);
}

void TColorStringGrid::DrawMarker(const TRect& ARect, TColor Color)
{
    TCanvas* canvas = Canvas();
    // Brush and pen colours are put back at the end, so the marker leaves no trace in later
    // drawing.
    const TColor brush = canvas->GetBrush()->GetColor();
    const TColor pen = canvas->GetPen()->GetColor();
    canvas->GetBrush()->SetColor(Color);
    canvas->GetPen()->SetColor(clBlack);
    canvas->Rectangle(ARect.left, ARect.top, ARect.left + 10, ARect.top + 10);
    canvas->GetBrush()->SetColor(brush);
    canvas->GetPen()->SetColor(pen);
}

void TColorStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    (void)Button;
    TStringGrid::MouseDown(mbLeft, Shift, X, Y);
}

namespace {

// Where an index goes when the line at From moves to To.
int MovedIndex(int Index, int From, int To)
{
    // For a move from 1 to 3, index 1 becomes 3, 2 becomes 1 and 3 becomes 2, while 0 and 4 stay.
    // No two indexes end up equal, which RekeyCells relies on.
    if (Index == From)
        return To;
    if (From < To && Index > From && Index <= To)
        return Index - 1;
    if (To < From && Index >= To && Index < From)
        return Index + 1;
    return Index;
}

} // namespace

void TColorStringGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    TStringGrid::ColumnMoved(FromIndex, ToIndex);
    for (auto& [key, cell] : FCells)
        cell->FCol = MovedIndex(cell->FCol, FromIndex, ToIndex);
    RekeyCells();
}

void TColorStringGrid::RowMoved(int FromIndex, int ToIndex)
{
    TStringGrid::RowMoved(FromIndex, ToIndex);
    for (auto& [key, cell] : FCells)
        cell->FRow = MovedIndex(cell->FRow, FromIndex, ToIndex);
    RekeyCells();
}

void TColorStringGrid::RekeyCells()
{
    // Map keys cannot be changed in place, so a second map is filled. Only the owning pointers
    // move; the TCellProperties objects keep their addresses.
    std::map<std::pair<int, int>, std::unique_ptr<TCellProperties>> cells;
    for (auto& [key, cell] : FCells)
        cells[{cell->FCol, cell->FRow}] = std::move(cell);
    FCells = std::move(cells);
}
