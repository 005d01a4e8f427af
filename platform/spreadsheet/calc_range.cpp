// Ranges over office cell ranges: values and formulas, merged areas, optimal row heights and
// column widths, and pasting the copied range's values.
#include "platform/spreadsheet/detail/calc_reference.h"
#include "platform/spreadsheet/detail/calc_session.h"
#include "platform/spreadsheet/detail/uno_properties.h"

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRange.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XMergeable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

namespace calc {

namespace {

using css::uno::Any;
using css::uno::Sequence;
using CellRangeRef = Reference<css::table::XCellRange>;
using DataArray = Sequence<Sequence<Any>>;

// The office's error codes of a formula result, as the object model's error values.
int ErrorValue(sal_Int32 officeError)
{
    switch (officeError) {
    case 532:
        return 2007; // #DIV/0!
    case 519:
        return 2015; // #VALUE!
    case 524:
        return 2023; // #REF!
    case 525:
        return 2029; // #NAME?
    case 503:
        return 2036; // #NUM!
    case 521:
        return 2000; // #NULL!
    case 32767:
        return 2042; // #N/A
    default:
        return officeError;
    }
}

[[noreturn]] void NotYet(const char* call)
{
    throw ESpreadsheetError(QStringLiteral("%1 is not supported yet.").arg(QLatin1String(call)));
}

DataArray Filled(int rows, int columns, const Any& value)
{
    Sequence<Any> row(columns);
    for (sal_Int32 column = 0; column < columns; ++column)
        row.getArray()[column] = value;
    DataArray data(rows);
    for (sal_Int32 i = 0; i < rows; ++i)
        data.getArray()[i] = row;
    return data;
}

bool IsBlank(const Any& value)
{
    return !value.hasValue() || (value.getValueTypeClass() == css::uno::TypeClass_STRING &&
                                 value.get<rtl::OUString>().isEmpty());
}

class TCalcRange : public ISheetRange {
public:
    TCalcRange(TCalcSessionPtr session, TDocumentPtr document, CellRangeRef range)
        : S(std::move(session)), FDocument(std::move(document)), FRange(std::move(range))
    {
        FArea = S->Guard([&] { return AreaOf(FRange); });
    }

    IWorksheetPtr Worksheet() override
    {
        return S->Guard([&] { return MakeWorksheet(S, FDocument, Sheet()); });
    }
    int Row() override { return FArea.Top; }
    int Column() override { return FArea.Left; }
    int RowsCount() override { return FArea.Rows(); }
    int ColumnsCount() override { return FArea.Columns(); }
    ISheetRangePtr Cells(int row, int column) override
    {
        const int top = FArea.Top + row - 1;
        const int left = FArea.Left + column - 1;
        if (top < 1 || left < 1)
            throw ESpreadsheetError(
                QStringLiteral("The cell (%1, %2) lies outside the sheet.").arg(row).arg(column));
        return At(top, left, top, left);
    }

    QString Formula() override
    {
        return S->Guard([&] { return ToQString(TopLeft()->getFormula()); });
    }
    void SetFormula(const QString& formula) override
    {
        S->Guard([&] {
            Sequence<rtl::OUString> row(FArea.Columns());
            for (sal_Int32 column = 0; column < FArea.Columns(); ++column)
                row.getArray()[column] = ToOUString(formula);
            Sequence<Sequence<rtl::OUString>> data(FArea.Rows());
            for (sal_Int32 i = 0; i < FArea.Rows(); ++i)
                data.getArray()[i] = row;
            Query<css::sheet::XCellRangeFormula>(FRange)->setFormulaArray(data);
        });
    }
    Variant Value() override
    {
        return S->Guard([&] {
            const auto cell = TopLeft();
            switch (cell->getType()) {
            case css::table::CellContentType_EMPTY:
                return Variant();
            case css::table::CellContentType_VALUE:
                return Variant(cell->getValue());
            case css::table::CellContentType_TEXT:
                return Variant(ToQString(Query<css::text::XText>(cell)->getString()));
            default:
                break;
            }
            switch (GetProperty<sal_Int32>(cell, "FormulaResultType2")) {
            case css::sheet::FormulaResult::VALUE:
                return Variant(cell->getValue());
            case css::sheet::FormulaResult::STRING:
                return Variant(ToQString(Query<css::text::XText>(cell)->getString()));
            default:
                return Variant::FromError(ErrorValue(cell->getError()));
            }
        });
    }
    void SetValue(const Variant& value) override
    {
        if (value.IsArray())
            throw ESpreadsheetError(QStringLiteral("An array cannot be written to cells yet."));
        if (VarIsClear(value))
            return ClearContents();
        S->Guard([&] {
            Query<css::sheet::XCellRangeData>(FRange)->setDataArray(
                Filled(FArea.Rows(), FArea.Columns(), ToAny(value)));
        });
    }
    void ClearContents() override
    {
        using namespace css::sheet::CellFlags;
        S->Guard([&] {
            Query<css::sheet::XSheetOperation>(FRange)->clearContents(VALUE | DATETIME | STRING |
                                                                      FORMULA);
        });
    }

    bool MergeCells() override
    {
        return S->Guard([&] { return MergedArea().has_value(); });
    }
    ISheetRangePtr MergeArea() override
    {
        const auto merged = S->Guard([&] { return MergedArea(); });
        if (!merged)
            return At(FArea.Top, FArea.Left, FArea.Top, FArea.Left);
        return At(merged->Top, merged->Left, merged->Bottom, merged->Right);
    }
    void Merge(bool across) override
    {
        S->Guard([&] {
            if (!across)
                return Query<css::util::XMergeable>(FRange)->merge(true);
            for (int row = 0; row < FArea.Rows(); ++row)
                Query<css::util::XMergeable>(
                    FRange->getCellRangeByPosition(0, row, FArea.Columns() - 1, row))
                    ->merge(true);
        });
    }
    void UnMerge() override
    {
        S->Guard([&] { Query<css::util::XMergeable>(FRange)->merge(false); });
    }

    void AutoFitRows() override
    {
        S->Guard([&] {
            SetProperty(Query<css::table::XColumnRowRange>(FRange)->getRows(), "OptimalHeight",
                        Any(true));
        });
    }
    void AutoFitColumns() override
    {
        S->Guard([&] {
            SetProperty(Query<css::table::XColumnRowRange>(FRange)->getColumns(), "OptimalWidth",
                        Any(true));
        });
    }

    void Copy() override
    {
        S->CopiedRange = FRange;
        S->CopiedDocument = FDocument;
    }
    void PasteSpecial(TPasteKind paste, TPasteOperation, bool skipBlanks, bool transpose) override
    {
        if (!S->CopiedRange.is())
            throw ESpreadsheetError(QStringLiteral("Nothing was copied to paste."));
        if (paste == pkFormats)
            throw ESpreadsheetError(QStringLiteral("Pasting formats alone is not supported."));
        S->Guard([&] {
            if (paste == pkAll)
                return PasteAll();
            DataArray data = Query<css::sheet::XCellRangeData>(S->CopiedRange)->getDataArray();
            if (transpose)
                data = Transposed(data);
            const int rows = int(data.getLength());
            const int columns = rows > 0 ? int(data[0].getLength()) : 0;
            if (rows == 0 || columns == 0)
                return;
            const auto target = FRange->getCellRangeByPosition(0, 0, columns - 1, rows - 1);
            if (skipBlanks)
                data =
                    OverExisting(data, Query<css::sheet::XCellRangeData>(target)->getDataArray());
            Query<css::sheet::XCellRangeData>(target)->setDataArray(data);
        });
    }

    void SetFormulaR1C1(const QString&) override { NotYet("SetFormulaR1C1"); }
    void SetFormulas(const TCellBlock&) override { NotYet("SetFormulas"); }
    void SetValues(const TCellBlock&) override { NotYet("SetValues"); }
    ISheetRangePtr EntireRow() override { NotYet("EntireRow"); }
    ISheetRangePtr EntireColumn() override { NotYet("EntireColumn"); }
    double RowHeight() override { NotYet("RowHeight"); }
    void SetRowHeight(double) override { NotYet("SetRowHeight"); }
    void Insert(TInsertShift) override { NotYet("Insert"); }
    void Delete(TDeleteShift) override { NotYet("Delete"); }
    void PasteText() override { NotYet("PasteText"); }
    void Sort(const ISheetRangePtr&, int, const ISheetRangePtr&, int, const ISheetRangePtr&, int,
              int, int, int) override
    {
        NotYet("Sort");
    }
    void Subtotal(int, int, const QList<int>&, bool, bool, int) override { NotYet("Subtotal"); }
    void AutoFilter() override { NotYet("AutoFilter"); }
    void Select() override
    {
        S->Guard([&] {
            const auto controller =
                Query<css::frame::XModel>(FDocument->Doc)->getCurrentController();
            Query<css::sheet::XSpreadsheetView>(controller)
                ->setActiveSheet(Query<css::sheet::XSpreadsheet>(Sheet()));
            Query<css::view::XSelectionSupplier>(controller)->select(Any(FRange));
        });
    }

private:
    ISheetRangePtr At(int top, int left, int bottom, int right)
    {
        return S->Guard([&] {
            return MakeRange(
                S, FDocument,
                Sheet()->getCellRangeByPosition(left - 1, top - 1, right - 1, bottom - 1));
        });
    }
    CellRangeRef Sheet() const
    {
        return Query<css::table::XCellRange>(
            Query<css::sheet::XSheetCellRange>(FRange)->getSpreadsheet());
    }
    Reference<css::table::XCell> TopLeft() const { return FRange->getCellByPosition(0, 0); }

    // The merged area that holds the range's top left cell.
    std::optional<TCellArea> MergedArea() const
    {
        const auto sheet = Query<css::sheet::XSpreadsheet>(Sheet());
        const auto cursor = sheet->createCursorByRange(
            Query<css::sheet::XSheetCellRange>(FRange->getCellRangeByPosition(0, 0, 0, 0)));
        cursor->collapseToMergedArea();
        const TCellArea area = AreaOf(Query<css::table::XCellRange>(cursor));
        if (area.Rows() == 1 && area.Columns() == 1)
            return std::nullopt;
        return area;
    }
    void PasteAll()
    {
        if (S->CopiedDocument != FDocument)
            throw ESpreadsheetError(
                QStringLiteral("Pasting everything from another workbook is not supported."));
        const auto source =
            Query<css::sheet::XCellRangeAddressable>(S->CopiedRange)->getRangeAddress();
        const auto target = Query<css::sheet::XCellRangeAddressable>(FRange)->getRangeAddress();
        Query<css::sheet::XCellRangeMovement>(Sheet())->copyRange(
            css::table::CellAddress(target.Sheet, target.StartColumn, target.StartRow), source);
    }
    static DataArray Transposed(const DataArray& data)
    {
        const int rows = int(data.getLength());
        const int columns = rows > 0 ? int(data[0].getLength()) : 0;
        DataArray result(columns);
        for (int column = 0; column < columns; ++column) {
            result.getArray()[column].realloc(rows);
            for (int row = 0; row < rows; ++row)
                result.getArray()[column].getArray()[row] = data[row][column];
        }
        return result;
    }
    static DataArray OverExisting(DataArray data, const DataArray& existing)
    {
        for (sal_Int32 row = 0; row < data.getLength(); ++row)
            for (sal_Int32 column = 0; column < data[row].getLength(); ++column)
                if (IsBlank(data[row][column]))
                    data.getArray()[row].getArray()[column] = existing[row][column];
        return data;
    }

    TCalcSessionPtr S;
    TDocumentPtr FDocument;
    CellRangeRef FRange;
    TCellArea FArea;
};

} // namespace

ISheetRangePtr MakeRange(const TCalcSessionPtr& session, const TDocumentPtr& document,
                         const Reference<css::table::XCellRange>& range)
{
    return std::make_shared<TCalcRange>(session, document, range);
}

} // namespace calc
