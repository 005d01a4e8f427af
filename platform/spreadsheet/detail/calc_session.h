#pragma once
// One running office and what the object model keeps beside it: the documents opened through it
// (with the names the object model gives them), the application's switches, the copied range.
// Every object of the model holds its session; the session ends the office when the last one
// goes, unless the office shows documents to the user.
#include "platform/spreadsheet/detail/application_switches.h"
#include "platform/spreadsheet/detail/cell_reference.h"
#include "platform/spreadsheet/detail/office_call_watch.h"
#include "platform/spreadsheet/detail/office_process.h"
#include "platform/spreadsheet/detail/uno_values.h"
#include "platform/spreadsheet/spreadsheet_application.h"

#include <QHash>
#include <QList>
#include <QScopeGuard>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XActionLockable.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/sheet/XNamedRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <functional>
#include <memory>

namespace calc {

using css::uno::Reference;

// One level of subtotals as the object model asked for it (columns 1-based within the area).
struct TSubtotalLevel {
    int GroupBy = 0;
    int Function = 0;
    QList<int> TotalList;
};

struct TDocument {
    Reference<css::sheet::XSpreadsheetDocument> Doc;
    QString Name;
    QString Path; // folder with a trailing separator; empty until saved
    bool Open = true;
    // The document's named ranges and their lock, asked for once.
    Reference<css::sheet::XNamedRanges> NamedRanges;
    Reference<css::document::XActionLockable> NamedRangesLock;
    // The document's sheets by name and by position, asked for once (SheetsOf, IndexedSheetsOf).
    Reference<css::sheet::XSpreadsheets> Sheets;
    Reference<css::container::XIndexAccess> IndexedSheets;
    // The document's view, which keeps its active sheet and selection, asked for once (ViewOf).
    Reference<css::sheet::XSpreadsheetView> View;
    // Counts the changes to the order or the names of the sheets made through the object model
    // or by a macro: a sheet's place or name asked for since the last one still holds. The user
    // of a shown document may move or rename its sheets at any time.
    int SheetMoves = 0;
    // The number of sheets as last asked for or changed through the object model, which holds
    // while SheetMoves stays SheetCountMoves; -1 until then.
    int SheetCount = -1;
    int SheetCountMoves = 0;
    // Counts the cells inserted or removed through the object model, and the macros run: the
    // office moves its objects of cells with them.
    int CellMoves = 0;
    bool Shown = false;
    // The subtotal levels last applied, and the sheet and top left cell of their area.
    QList<TSubtotalLevel> SubtotalLevels;
    TCellArea SubtotalArea;
};
using TDocumentPtr = std::shared_ptr<TDocument>;
// Runs Move, which inserts or removes cells of Document, and counts it once it is over, failed
// or not: an office object of cells taken while it ran has moved with the cells.
template <typename Move> void MoveCells(TDocument& document, Move move)
{
    const auto counted = qScopeGuard([&] { ++document.CellMoves; });
    move();
}
class TSheetCells; // calc_sheet_cells.h
using TSheetCellsPtr = std::shared_ptr<TSheetCells>;

const Reference<css::sheet::XSpreadsheets>& SheetsOf(TDocument& document);
const Reference<css::container::XIndexAccess>& IndexedSheetsOf(TDocument& document);
const Reference<css::sheet::XNamedRanges>& NamedRangesOf(TDocument& document);
const Reference<css::sheet::XSpreadsheetView>& ViewOf(TDocument& document);

class TCalcSession {
public:
    // Starts an office and connects to it (about a second).
    TCalcSession();
    ~TCalcSession();

    // Runs a UNO call, mapping its exceptions (uno_values.h).
    template <typename Call> auto Guard(Call call) -> decltype(call())
    {
        if (FGone)
            throw ESpreadsheetDisconnected(OfficeGoneMessage());
        FCallWatch.Enter();
        const auto left = qScopeGuard([this] { FCallWatch.Leave(); });
        return UnoGuard(call, [this] { return IsGone(); });
    }
    // True once the office has ended, was quit or no longer answers over the bridge.
    bool IsGone();
    // True once the office is known gone or its process has ended: asks nothing over the bridge,
    // for calls answered without the office (a call to it finds a broken bridge itself).
    bool HasEnded();

    const Reference<css::uno::XComponentContext>& Context() const { return FContext; }
    const Reference<css::frame::XDesktop2>& Desktop() const { return FDesktop; }
    // Whether documents can be shown at all (an office with a display).
    bool CanShow() const { return FProcess.Shown(); }

    // The documents still open, in the order opened; those closed by the user drop out.
    const QList<TDocumentPtr>& Documents();
    TDocumentPtr AddDocument(Reference<css::sheet::XSpreadsheetDocument> doc, QString name,
                             QString path);
    void Forget(const TDocumentPtr& document);
    // A macro may have moved the sheets and cells of any document.
    void SheetsMayHaveMoved();
    // "Report1", "Report2"... for new workbooks from the template "Report.xls".
    QString NewName(const QString& templatePath);
    // The document activated, added or opened last that is still open; nullptr when none is.
    TDocumentPtr ActiveDocument();
    void Activate(const TDocumentPtr& document) { FActive = document; }

    // Closes every document unsaved and ends the office.
    void Quit();

    TApplicationSwitches Switches;
    Reference<css::table::XCellRange> CopiedRange;
    TDocumentPtr CopiedDocument;
    // The copied range's sheet and place when it was made from them at the copy, and the
    // document's cell moves then; no sheet when its place was not known.
    TSheetCellsPtr CopiedSheet;
    TCellArea CopiedArea;
    int CopiedCellMoves = 0;
    std::function<void(const IWorkbookPtr&)> OnBeforeClose;

private:
    // Closes the documents and has the office terminate itself, so that it removes their lock
    // files; killed when it has not ended within a time-out.
    void EndOffice();

    TOfficeProcess FProcess;
    TOfficeCallWatch FCallWatch;
    Reference<css::uno::XComponentContext> FContext;
    Reference<css::frame::XDesktop2> FDesktop;
    QList<TDocumentPtr> FDocuments;
    TDocumentPtr FActive;
    QHash<QString, int> FNewNames;
    bool FGone = false;
};
using TCalcSessionPtr = std::shared_ptr<TCalcSession>;
// The object model over a session (calc_*.cpp).
ISpreadsheetApplicationPtr MakeApplication(const TCalcSessionPtr& session);
IWorkbookPtr MakeWorkbook(const TCalcSessionPtr& session, const TDocumentPtr& document);
IWorksheetsPtr MakeWorksheets(const TCalcSessionPtr& session, const TDocumentPtr& document);
// Whole: the sheet as a range of all its cells, as the office handed it out; the worksheet's
// ranges share it, so the office is not asked for it again.
IWorksheetPtr MakeWorksheet(const TCalcSessionPtr& session, const TDocumentPtr& document,
                            const Reference<css::table::XCellRange>& sheet,
                            const TSheetCellsPtr& whole);
ISheetRangePtr MakeRange(const TCalcSessionPtr& session, const TDocumentPtr& document,
                         const Reference<css::table::XCellRange>& range);
// A range whose place the caller knows: made without asking the office. Either the range or its
// sheet may be null: a range without its cells takes them from the sheet when first used.
ISheetRangePtr MakeRange(const TCalcSessionPtr& session, const TDocumentPtr& document,
                         const Reference<css::table::XCellRange>& range,
                         const TSheetCellsPtr& sheet, const TCellArea& area);

// The process's session: the running one, or a new one when there is none or it is gone.
TCalcSessionPtr CurrentSession();

} // namespace calc
