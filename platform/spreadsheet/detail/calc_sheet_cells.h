#pragma once
// A sheet as the ranges on it share it: the sheet (for its cursors) and its cells, and the
// interfaces of it that moving cells and addressing ask for, held once asked. The process answers
// a query for an interface of an office object that it holds already; any other query is a call
// to the office.
#include "platform/spreadsheet/detail/calc_session.h"
#include "platform/spreadsheet/detail/uno_properties.h"

#include <QString>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <memory>
#include <optional>

namespace calc {

class TSheetCells {
public:
    explicit TSheetCells(css::uno::Reference<css::sheet::XSpreadsheet> sheet)
        : FSheet(std::move(sheet)), FCells(FSheet.get())
    {
    }
    // A sheet whose place among the sheets its maker knows, as the order of the sheets stands
    // after Moves changes to it (TDocument::SheetMoves).
    TSheetCells(css::uno::Reference<css::sheet::XSpreadsheet> sheet, sal_Int16 index, int moves)
        : TSheetCells(std::move(sheet))
    {
        FIndex = index;
        FIndexMoves = moves;
    }
    const css::uno::Reference<css::sheet::XSpreadsheet>& Sheet() const { return FSheet; }
    const css::uno::Reference<css::table::XCellRange>& Cells() const { return FCells; }
    const css::uno::Reference<css::sheet::XCellRangeMovement>& Mover()
    {
        if (!FMover.is())
            FMover = Query<css::sheet::XCellRangeMovement>(FCells);
        return FMover;
    }
    // The sheet's whole area with its place among the document's sheets, which may change: it
    // is asked each time.
    css::table::CellRangeAddress Address()
    {
        if (!FAddressable.is())
            FAddressable = Query<css::sheet::XCellRangeAddressable>(FCells);
        return FAddressable->getRangeAddress();
    }
    // The sheet's name as its maker asked for the sheet by it, or as last read: it holds while
    // no sheet was renamed, moved or touched by a macro, and the user cannot rename it.
    void KnowName(const QString& name, const TDocument& document)
    {
        FName = name;
        FNameMoves = document.SheetMoves;
    }
    std::optional<QString> KnownName(const TDocument& document) const
    {
        if (FName.isEmpty() || document.Shown || FNameMoves != document.SheetMoves)
            return std::nullopt;
        return FName;
    }
    // The sheet's place among the sheets of its document, asked for again only once they may
    // have been moved.
    sal_Int16 Index(const TDocument& document)
    {
        if (FIndex < 0 || document.Shown || FIndexMoves != document.SheetMoves) {
            FIndex = Address().Sheet;
            FIndexMoves = document.SheetMoves;
        }
        return FIndex;
    }

private:
    css::uno::Reference<css::sheet::XSpreadsheet> FSheet;
    css::uno::Reference<css::table::XCellRange> FCells;
    css::uno::Reference<css::sheet::XCellRangeMovement> FMover;
    css::uno::Reference<css::sheet::XCellRangeAddressable> FAddressable;
    sal_Int16 FIndex = -1;
    int FIndexMoves = 0;
    QString FName;
    int FNameMoves = 0;
};
using TSheetCellsPtr = std::shared_ptr<TSheetCells>;

} // namespace calc
