#pragma once
// A sheet as the ranges on it share it: the sheet (for its cursors) and its cells, and the
// interfaces of it that moving cells and addressing ask for, held once asked. The process answers
// a query for an interface of an office object that it holds already; any other query is a call
// to the office.
#include "platform/spreadsheet/detail/calc_session.h"
#include "platform/spreadsheet/detail/uno_properties.h"

#include <QString>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <memory>
#include <optional>

namespace calc {

class TSheetCells {
public:
    // A sheet the office has just handed out, as the cells of Document stand now.
    TSheetCells(css::uno::Reference<css::sheet::XSpreadsheet> sheet, const TDocument& document)
        : FSheet(std::move(sheet)), FCells(FSheet.get()), FCellMoves(document.CellMoves)
    {
    }
    // A sheet whose place among the sheets its maker knows, as the order of the sheets stands
    // now.
    TSheetCells(css::uno::Reference<css::sheet::XSpreadsheet> sheet, const TDocument& document,
                sal_Int16 index)
        : TSheetCells(std::move(sheet), document)
    {
        FIndex = index;
        FIndexMoves = document.SheetMoves;
    }
    const css::uno::Reference<css::sheet::XSpreadsheet>& Sheet(TDocument& document)
    {
        Follow(document);
        return FSheet;
    }
    const css::uno::Reference<css::table::XCellRange>& Cells(TDocument& document)
    {
        Follow(document);
        return FCells;
    }
    const css::uno::Reference<css::sheet::XCellRangeMovement>& Mover(TDocument& document)
    {
        Follow(document);
        if (!FMover.is())
            FMover = Query<css::sheet::XCellRangeMovement>(FCells);
        return FMover;
    }
    // The sheet's whole area with its place among the document's sheets, which may change: it
    // is asked each time.
    css::table::CellRangeAddress Address(TDocument& document)
    {
        Follow(document);
        return OwnAddress();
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
            FIndex = OwnAddress().Sheet;
            FIndexMoves = document.SheetMoves;
        }
        return FIndex;
    }

private:
    // The office's sheet is a range of cells like any other: cells inserted or deleted move or
    // shrink it (deleting A1 upwards makes it start at A2, deleting B2 upwards makes it end at
    // row 1), and positions in it count from where it starts then. Once cells may have moved,
    // the sheet is taken again from the document's sheets, whole. Its place still tells which
    // sheet it is.
    void Follow(TDocument& document)
    {
        if (!document.Shown && FCellMoves == document.CellMoves)
            return;
        const sal_Int16 index = Index(document);
        FSheet = Query<css::sheet::XSpreadsheet>(IndexedSheetsOf(document)->getByIndex(index));
        FCells = FSheet.get();
        FMover.clear();
        FAddressable.clear();
        FCellMoves = document.CellMoves;
    }
    css::table::CellRangeAddress OwnAddress()
    {
        if (!FAddressable.is())
            FAddressable = Query<css::sheet::XCellRangeAddressable>(FCells);
        return FAddressable->getRangeAddress();
    }

    css::uno::Reference<css::sheet::XSpreadsheet> FSheet;
    css::uno::Reference<css::table::XCellRange> FCells;
    css::uno::Reference<css::sheet::XCellRangeMovement> FMover;
    css::uno::Reference<css::sheet::XCellRangeAddressable> FAddressable;
    int FCellMoves = 0;
    sal_Int16 FIndex = -1;
    int FIndexMoves = 0;
    QString FName;
    int FNameMoves = 0;
};
using TSheetCellsPtr = std::shared_ptr<TSheetCells>;

} // namespace calc
