// The place of a range over office cells and the ranges taken from it.
#include "platform/spreadsheet/detail/calc_range.h"

#include <com/sun/star/sheet/XSheetCellRange.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

namespace calc {

// Keeps a range as a one-based place, FArea, beside two handles fetched when first needed: the
// office range FRange and the shared sheet FSheet. A range built from an office object starts with
// FRange and reads its place from it; ranges derived through At start with only the sheet and the
// place, so taking them makes no office range. One of the two handles must be set, since Uno
// builds FRange from the sheet and SheetCells finds the sheet through FRange. The office counts
// rows and columns from zero, hence the ones added and subtracted.
TCalcRange::TCalcRange(TCalcSessionPtr session, TDocumentPtr document, CellRangeRef range)

    : S(std::move(session)), FDocument(std::move(document)), FRange(std::move(range))
{
    // Only the place is kept: the sheet's name is asked for where it is needed, as it may
    // change.
    FArea = S->Guard([&] {
        const CellRangeAddress address = Address(FRange);
        return TCellArea{QString(), address.StartRow + 1, address.StartColumn + 1,
                         address.EndRow + 1, address.EndColumn + 1};
    });
}

TCalcRange::TCalcRange(TCalcSessionPtr session, TDocumentPtr document, CellRangeRef range,
                       TSheetCellsPtr sheet, TCellArea area)

    : S(std::move(session)), FDocument(std::move(document)), FRange(std::move(range)),
      FArea(std::move(area)), FSheet(std::move(sheet))
{
}

IWorksheetPtr TCalcRange::Worksheet()
{
    return S->Guard([&] { return MakeWorksheet(S, FDocument, Sheet(), SheetCells()); });
}

ISheetRangePtr TCalcRange::Cells(int row, int column)
{
    // Row and column count from one at the range's own corner and may point outside it: from C5,
    // (1, 1) is C5 and (0, 1) is C4. Only the sheet's top and left edges are checked here.
    const int top = FArea.Top + row - 1;
    const int left = FArea.Left + column - 1;
    if (top < 1 || left < 1)
        throw ESpreadsheetError(
            QStringLiteral("The cell (%1, %2) lies outside the sheet.").arg(row).arg(column));
    return At(top, left, top, left);
}

ISheetRangePtr TCalcRange::EntireRow()
{
    // The sheet's address has a zero-based, inclusive end, so its last column plus one is the
    // one-based right edge.
    const auto sheet = S->Guard([&] { return SheetCells()->Address(*FDocument); });
    return At(FArea.Top, 1, FArea.Bottom, sheet.EndColumn + 1);
}

ISheetRangePtr TCalcRange::EntireColumn()
{
    const auto sheet = S->Guard([&] { return SheetCells()->Address(*FDocument); });
    return At(1, FArea.Left, sheet.EndRow + 1, FArea.Right);
}

void TCalcRange::Select()
{
    S->Guard([&] { Query<css::view::XSelectionSupplier>(ViewOf(*FDocument))->select(Any(Uno())); });
}

Reference<css::table::XCellRange> TCalcRange::Area(const TCellArea& area) const
{
    return Sheet()->getCellRangeByPosition(area.Left - 1, area.Top - 1, area.Right - 1,
                                           area.Bottom - 1);
}

ISheetRangePtr TCalcRange::At(int top, int left, int bottom, int right)
{
    const TSheetCellsPtr sheet = S->Guard([&] { return SheetCells(); });
    return std::make_shared<TCalcRange>(S, FDocument, CellRangeRef(), sheet,
                                        TCellArea{QString(), top, left, bottom, right});
}

const TSheetCellsPtr& TCalcRange::SheetCells() const
{
    // Without a sheet handle FRange must be set, as the sheet is found through it.
    if (!FSheet)
        FSheet = std::make_shared<TSheetCells>(
            Query<css::sheet::XSheetCellRange>(FRange)->getSpreadsheet(), *FDocument);
    return FSheet;
}

CellRangeRef TCalcRange::Uno() const
{
    if (!FRange.is())
        FRange = Area(FArea);
    return FRange;
}

CellRangeAddress TCalcRange::Place() const
{
    // The sheet index is a plain 0, so this address suits only callers that look at rows and
    // columns; OwnAddress fills in the real index.
    return CellRangeAddress(0, FArea.Left - 1, FArea.Top - 1, FArea.Right - 1, FArea.Bottom - 1);
}

CellRangeAddress TCalcRange::OwnAddress() const
{
    CellRangeAddress address = Place();
    address.Sheet = SheetCells()->Index(*FDocument);
    return address;
}

Reference<css::table::XCell> TCalcRange::TopLeft() const
{
    // A single cell with no office range yet is fetched straight from the sheet, which spares
    // making a range for it.
    if (FRange.is() || FArea.Rows() > 1 || FArea.Columns() > 1)
        return Uno()->getCellByPosition(0, 0);
    return Sheet()->getCellByPosition(FArea.Left - 1, FArea.Top - 1);
}

ISheetRangePtr MakeRange(const TCalcSessionPtr& session, const TDocumentPtr& document,
                         const Reference<css::table::XCellRange>& range)
{
    return std::make_shared<TCalcRange>(session, document, range);
}

ISheetRangePtr MakeRange(const TCalcSessionPtr& session, const TDocumentPtr& document,
                         const Reference<css::table::XCellRange>& range,
                         const TSheetCellsPtr& sheet, const TCellArea& area)
{
    return std::make_shared<TCalcRange>(session, document, range, sheet, area);
}

} // namespace calc
