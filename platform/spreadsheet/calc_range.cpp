// Ranges over office cell ranges: values, formulas and blocks of them, merged areas, row heights
// and optimal widths, moving cells, pasting the copied range, sorting, subtotals and filters.
#include "platform/spreadsheet/detail/calc_reference.h"
#include "platform/spreadsheet/detail/calc_session.h"
#include "platform/spreadsheet/detail/calc_sheet_cells.h"
#include "platform/spreadsheet/detail/office_formula.h"
#include "platform/spreadsheet/detail/pasted_text.h"
#include "platform/spreadsheet/detail/title_names.h"
#include "platform/spreadsheet/detail/uno_properties.h"

#include <algorithm>
#include <cmath>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/Border.hpp>
#include <com/sun/star/sheet/CellDeleteMode.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/CellInsertMode.hpp>
#include <com/sun/star/sheet/FillDateMode.hpp>
#include <com/sun/star/sheet/FillDirection.hpp>
#include <com/sun/star/sheet/FillMode.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/GeneralFunction.hpp>
#include <com/sun/star/sheet/SubTotalColumn.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XCellSeries.hpp>
#include <com/sun/star/sheet/XNamedRanges.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRange.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSubTotalCalculatable.hpp>
#include <com/sun/star/sheet/XUnnamedDatabaseRanges.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/TableSortField.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XMergeable.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/util/XSortable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <map>

namespace calc {

namespace {

using css::uno::Any;
using css::uno::Sequence;
using CellRangeRef = Reference<css::table::XCellRange>;
using DataArray = Sequence<Sequence<Any>>;
using FormulaArray = Sequence<Sequence<rtl::OUString>>;
using css::table::CellRangeAddress;

// What a cell holding something holds: a value, a date, a text or a formula.
constexpr sal_Int16 ContentFlags = css::sheet::CellFlags::VALUE | css::sheet::CellFlags::DATETIME |
                                   css::sheet::CellFlags::STRING | css::sheet::CellFlags::FORMULA;
// Row heights in points, the office's in hundredths of a millimetre.
constexpr double HundredthMmPerPoint = 2540.0 / 72.0;
constexpr double MaxRowHeight = 409;
// A thin cell border, in hundredths of a millimetre (three quarters of a point: saved as the
// workbook's thin line, not its hairline).
constexpr sal_Int16 ThinLineWidth = 26;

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

template <typename T> Sequence<Sequence<T>> Grid(int rows, int columns)
{
    Sequence<Sequence<T>> grid(rows);
    for (sal_Int32 row = 0; row < rows; ++row)
        grid.getArray()[row].realloc(columns);
    return grid;
}

css::sheet::Border OfficeBorder(TTitleBorder border)
{
    switch (border) {
    case TTitleBorder::Top:
        return css::sheet::Border_TOP;
    case TTitleBorder::Left:
        return css::sheet::Border_LEFT;
    case TTitleBorder::Bottom:
        return css::sheet::Border_BOTTOM;
    default:
        return css::sheet::Border_RIGHT;
    }
}

CellRangeAddress Address(const Reference<css::table::XCellRange>& range)
{
    return Query<css::sheet::XCellRangeAddressable>(range)->getRangeAddress();
}

// Which cells of a range hold what Flags select, by their place in the range.
class TCellMask {
public:
    TCellMask(const Reference<css::table::XCellRange>& range, sal_Int16 flags)
        : TCellMask(range, flags, Address(range))
    {
    }
    // A range whose place the caller knows.
    TCellMask(const Reference<css::table::XCellRange>& range, sal_Int16 flags,
              const CellRangeAddress& origin)
        : FOrigin(origin)
    {
        FColumns = FOrigin.EndColumn - FOrigin.StartColumn + 1;
        FCells.resize(size_t(FColumns) * size_t(Rows()));
        const auto areas = Query<css::sheet::XSheetCellRanges>(
                               Query<css::sheet::XCellRangesQuery>(range)->queryContentCells(flags))
                               ->getRangeAddresses();
        for (const auto& area : areas)
            for (sal_Int32 row = area.StartRow; row <= area.EndRow; ++row)
                for (sal_Int32 column = area.StartColumn; column <= area.EndColumn; ++column)
                    FCells[Index(row - FOrigin.StartRow, column - FOrigin.StartColumn)] = true;
    }
    // Where the range lies.
    const CellRangeAddress& Origin() const { return FOrigin; }
    int Rows() const { return FOrigin.EndRow - FOrigin.StartRow + 1; }
    int Columns() const { return FColumns; }
    bool At(sal_Int32 row, sal_Int32 column) const { return FCells[Index(row, column)]; }
    bool Any() const { return std::find(FCells.begin(), FCells.end(), true) != FCells.end(); }
    bool AnyInColumn(sal_Int32 column) const
    {
        for (size_t index = size_t(column); index < FCells.size(); index += size_t(FColumns))
            if (FCells[index])
                return true;
        return false;
    }

private:
    size_t Index(sal_Int32 row, sal_Int32 column) const
    {
        return size_t(row) * size_t(FColumns) + size_t(column);
    }
    CellRangeAddress FOrigin;
    sal_Int32 FColumns = 0;
    std::vector<bool> FCells;
};

// The range's contents as texts that give them back when written as formulas: formulas as
// they are, texts behind an apostrophe, numbers as the office writes them, "" for empty cells.
FormulaArray ContentsAsFormulas(const Reference<css::table::XCellRange>& range)
{
    FormulaArray texts = Query<css::sheet::XCellRangeFormula>(range)->getFormulaArray();
    const DataArray data = Query<css::sheet::XCellRangeData>(range)->getDataArray();
    const TCellMask strings(range, css::sheet::CellFlags::STRING);
    for (sal_Int32 row = 0; row < texts.getLength(); ++row)
        for (sal_Int32 column = 0; column < texts[row].getLength(); ++column)
            if (strings.At(row, column))
                texts.getArray()[row].getArray()[column] =
                    "'" + data[row][column].get<rtl::OUString>();
    return texts;
}

// Which columns of a block hold at least one filled cell.
std::vector<bool> FilledColumns(const FormulaArray& texts)
{
    std::vector<bool> filled(texts.getLength() > 0 ? size_t(texts[0].getLength()) : 0);
    for (const auto& row : texts)
        for (sal_Int32 column = 0; column < row.getLength(); ++column)
            if (!row[column].isEmpty())
                filled[size_t(column)] = true;
    return filled;
}

// Columns first to end - 1 of a grid.
template <typename T>
Sequence<Sequence<T>> Columns(const Sequence<Sequence<T>>& grid, int first, int end)
{
    Sequence<Sequence<T>> part(grid.getLength());
    for (sal_Int32 row = 0; row < grid.getLength(); ++row)
        part.getArray()[row] = Sequence<T>(grid[row].getConstArray() + first, end - first);
    return part;
}

css::sheet::GeneralFunction OfficeFunction(int function)
{
    using namespace css::sheet;
    switch (function) {
    case cfSum:
        return GeneralFunction_SUM;
    case cfAverage:
        return GeneralFunction_AVERAGE;
    case cfCount:
        return GeneralFunction_COUNT;
    case cfCountNums:
        return GeneralFunction_COUNTNUMS;
    case cfMax:
        return GeneralFunction_MAX;
    case cfMin:
        return GeneralFunction_MIN;
    case cfProduct:
        return GeneralFunction_PRODUCT;
    case cfStDev:
        return GeneralFunction_STDEV;
    case cfStDevP:
        return GeneralFunction_STDEVP;
    case cfVar:
        return GeneralFunction_VAR;
    case cfVarP:
        return GeneralFunction_VARP;
    default:
        throw ESpreadsheetError(QStringLiteral("%1 is no subtotal function.").arg(function));
    }
}

// How often a copied block of Size cells repeats over Target cells: only a whole multiple
// repeats it.
int Repeats(int target, int size)
{
    return target % size == 0 ? target / size : 1;
}

bool IsBlank(const Any& value)
{
    return !value.hasValue() || (value.getValueTypeClass() == css::uno::TypeClass_STRING &&
                                 value.get<rtl::OUString>().isEmpty());
}

// Whether a column of cells read as values holds anything: a formula may show an empty text.
bool HasContents(const DataArray& values, const TCellMask& formulas, int column)
{
    for (sal_Int32 row = 0; row < values.getLength(); ++row)
        if (!IsBlank(values[row][column]) || formulas.At(row, column))
            return true;
    return false;
}

class TCalcRange : public ISheetRange {
public:
    TCalcRange(TCalcSessionPtr session, TDocumentPtr document, CellRangeRef range)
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
    // A range whose place its maker already knows: no calls to the office for it. Without the
    // office's cells, which are then made from the sheet when first needed, a range costs no
    // call until it is used.
    TCalcRange(TCalcSessionPtr session, TDocumentPtr document, CellRangeRef range,
               TSheetCellsPtr sheet, TCellArea area)
        : S(std::move(session)), FDocument(std::move(document)), FRange(std::move(range)),
          FArea(std::move(area)), FSheet(std::move(sheet))
    {
    }

    IWorksheetPtr Worksheet() override
    {
        return S->Guard([&] { return MakeWorksheet(S, FDocument, Sheet(), SheetCells()); });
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
        return S->Guard([&] { return FromOfficeFormula(ToQString(TopLeft()->getFormula())); });
    }
    void SetFormula(const QString& formula) override
    {
        S->Guard([&] {
            Sequence<rtl::OUString> row(FArea.Columns());
            for (sal_Int32 column = 0; column < FArea.Columns(); ++column)
                row.getArray()[column] = ToOUString(ToOfficeFormula(formula));
            Sequence<Sequence<rtl::OUString>> data(FArea.Rows());
            for (sal_Int32 i = 0; i < FArea.Rows(); ++i)
                data.getArray()[i] = row;
            Query<css::sheet::XCellRangeFormula>(Uno())->setFormulaArray(data);
        });
    }
    void SetFormulaR1C1(const QString& formula) override
    {
        S->Guard([&] {
            auto texts = Grid<rtl::OUString>(FArea.Rows(), FArea.Columns());
            for (int row = 0; row < FArea.Rows(); ++row)
                for (int column = 0; column < FArea.Columns(); ++column)
                    texts.getArray()[row].getArray()[column] = ToOUString(ToOfficeFormula(
                        ConvertR1C1ToA1(formula, FArea.Top + row, FArea.Left + column)));
            Query<css::sheet::XCellRangeFormula>(Uno())->setFormulaArray(texts);
        });
    }
    void SetFormulas(const TCellBlock& block) override
    {
        S->Guard([&] { WriteBlock(block, true); });
    }
    void SetValues(const TCellBlock& block) override
    {
        S->Guard([&] { WriteBlock(block, false); });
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
    TCellBlock Formulas() override
    {
        return S->Guard([&] {
            const FormulaArray texts =
                Query<css::sheet::XCellRangeFormula>(Uno())->getFormulaArray();
            TCellBlock block(FArea.Rows(), FArea.Columns());
            for (int row = 0; row < block.Rows; ++row)
                for (int column = 0; column < block.Columns; ++column)
                    block.At(row, column) =
                        Variant(FromOfficeFormula(ToQString(texts[row][column])));
            return block;
        });
    }
    // The data array gives an empty cell as an empty text and a formula's error as nothing:
    // the formula cells tell an empty text from an empty cell, and the error cells are asked
    // for their errors.
    TCellBlock Values() override
    {
        return S->Guard([&] {
            const DataArray data = Query<css::sheet::XCellRangeData>(Uno())->getDataArray();
            const TCellMask formulas(Uno(), css::sheet::CellFlags::FORMULA, Place());
            TCellBlock block(FArea.Rows(), FArea.Columns());
            for (int row = 0; row < block.Rows; ++row)
                for (int column = 0; column < block.Columns; ++column)
                    if (!IsBlank(data[row][column]) || formulas.At(row, column))
                        block.At(row, column) = ToVariant(data[row][column]);
            // Only a formula shows an error.
            if (!formulas.Any())
                return block;
            const auto errors = Query<css::sheet::XSheetCellRanges>(
                Query<css::sheet::XCellRangesQuery>(Uno())->queryFormulaCells(
                    css::sheet::FormulaResult::ERROR));
            const CellRangeAddress& origin = formulas.Origin();
            for (const auto& area : errors->getRangeAddresses())
                for (sal_Int32 row = area.StartRow; row <= area.EndRow; ++row)
                    for (sal_Int32 column = area.StartColumn; column <= area.EndColumn; ++column)
                        block.At(row - origin.StartRow, column - origin.StartColumn) =
                            Variant::FromError(
                                ErrorValue(Uno()
                                               ->getCellByPosition(column - origin.StartColumn,
                                                                   row - origin.StartRow)
                                               ->getError()));
            return block;
        });
    }
    void SetValue(const Variant& value) override
    {
        if (value.IsArray())
            throw ESpreadsheetError(QStringLiteral("An array cannot be written to cells yet."));
        if (VarIsClear(value))
            return ClearContents();
        S->Guard([&] {
            Query<css::sheet::XCellRangeData>(Uno())->setDataArray(
                Filled(FArea.Rows(), FArea.Columns(), ToAny(value)));
        });
    }
    void ClearContents() override
    {
        S->Guard([&] { Query<css::sheet::XSheetOperation>(Uno())->clearContents(ContentFlags); });
    }

    bool MergeCells() override
    {
        return S->Guard([&] { return MergedArea().has_value(); });
    }
    // The range grown to the merged areas it touches holds the top left cell of one of them,
    // which bears the merge mark, exactly when one touches the range.
    bool AnyMerged() override
    {
        return S->Guard(
            [&] { return Query<css::util::XMergeable>(MergesCursor(Uno()))->getIsMerged(); });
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
                return Query<css::util::XMergeable>(Uno())->merge(true);
            for (int row = 0; row < FArea.Rows(); ++row)
                Query<css::util::XMergeable>(
                    Uno()->getCellRangeByPosition(0, row, FArea.Columns() - 1, row))
                    ->merge(true);
        });
    }
    void UnMerge() override
    {
        S->Guard([&] { Query<css::util::XMergeable>(Uno())->merge(false); });
    }

    void AutoFitRows() override
    {
        S->Guard([&] {
            SetProperty(Query<css::table::XColumnRowRange>(Uno())->getRows(), "OptimalHeight",
                        Any(true));
        });
    }
    void AutoFitColumns() override
    {
        S->Guard([&] {
            SetProperty(Query<css::table::XColumnRowRange>(Uno())->getColumns(), "OptimalWidth",
                        Any(true));
        });
    }

    ISheetRangePtr EntireRow() override
    {
        const auto sheet = S->Guard([&] { return SheetCells()->Address(*FDocument); });
        return At(FArea.Top, 1, FArea.Bottom, sheet.EndColumn + 1);
    }
    ISheetRangePtr EntireColumn() override
    {
        const auto sheet = S->Guard([&] { return SheetCells()->Address(*FDocument); });
        return At(1, FArea.Left, sheet.EndRow + 1, FArea.Right);
    }
    // The office's rows of a range give the height of their first row.
    double RowHeight() override
    {
        return S->Guard([&] {
            const auto rows = Query<css::table::XColumnRowRange>(Uno())->getRows();
            return GetProperty<sal_Int32>(rows, "Height") / HundredthMmPerPoint;
        });
    }
    void SetRowHeight(double points) override
    {
        if (points < 0 || points > MaxRowHeight)
            throw ESpreadsheetError(
                QStringLiteral("A row height must lie between 0 and 409 points."));
        S->Guard([&] {
            SetProperty(Query<css::table::XColumnRowRange>(Uno())->getRows(), "Height",
                        Any(sal_Int32(std::lround(points * HundredthMmPerPoint))));
        });
    }
    void SetColumnWidth(double points) override
    {
        if (points < 0)
            throw ESpreadsheetError(QStringLiteral("A column width cannot be negative."));
        S->Guard([&] {
            SetProperty(Query<css::table::XColumnRowRange>(Uno())->getColumns(), "Width",
                        Any(sal_Int32(std::lround(points * HundredthMmPerPoint))));
        });
    }
    void SetNumberFormat(const QString& format) override
    {
        S->Guard([&] { SetProperty(Uno(), "NumberFormat", Any(FormatKey(format))); });
    }

    void SetBold(bool bold) override
    {
        S->Guard([&] {
            SetProperty(Uno(), "CharWeight",
                        Any(bold ? css::awt::FontWeight::BOLD : css::awt::FontWeight::NORMAL));
        });
    }
    // Each cell's own four edges: the inner edges of the range are lined as its outline is.
    void SetCellBorders(bool shown) override
    {
        css::table::BorderLine2 line;
        if (shown) {
            line.LineStyle = css::table::BorderLineStyle::SOLID;
            line.OuterLineWidth = ThinLineWidth;
            line.LineWidth = ThinLineWidth;
        }
        S->Guard([&] {
            for (const char* edge : {"TopBorder", "BottomBorder", "LeftBorder", "RightBorder"})
                SetProperty(Uno(), edge, Any(line));
        });
    }
    void SetLeftAligned(bool left) override
    {
        S->Guard([&] {
            SetProperty(Uno(), "HoriJustify",
                        Any(left ? css::table::CellHoriJustify_LEFT
                                 : css::table::CellHoriJustify_STANDARD));
        });
    }
    void SetWrapText(bool wrap) override
    {
        S->Guard([&] { SetProperty(Uno(), "IsTextWrapped", Any(wrap)); });
    }

    // The range keeps its address, as the fake's does; the office would move its own object.
    void Insert(TInsertShift shift) override
    {
        S->Guard([&] {
            MoveCells(*FDocument, [&] {
                SheetCells()
                    ->Mover(*FDocument)
                    ->insertCells(OwnAddress(), shift == isShiftToRight
                                                    ? css::sheet::CellInsertMode_RIGHT
                                                    : css::sheet::CellInsertMode_DOWN);
            });
            FRange.clear();
        });
    }
    void Delete(TDeleteShift shift) override
    {
        S->Guard([&] {
            MoveCells(*FDocument, [&] {
                SheetCells()
                    ->Mover(*FDocument)
                    ->removeRange(OwnAddress(), shift == dsShiftToLeft
                                                    ? css::sheet::CellDeleteMode_LEFT
                                                    : css::sheet::CellDeleteMode_UP);
            });
            FRange.clear();
        });
    }

    // The office makes a name of any title, changing it silently where it must: the titles are
    // checked first.
    void CreateNames(bool top, bool left, bool bottom, bool right) override
    {
        const TTitleBorder border = ChosenTitleBorder(top, left, bottom, right);
        S->Guard([&] {
            const DataArray data = Query<css::sheet::XCellRangeData>(Uno())->getDataArray();
            TCellBlock contents(FArea.Rows(), FArea.Columns());
            for (int row = 0; row < contents.Rows; ++row)
                for (int column = 0; column < contents.Columns; ++column)
                    contents.At(row, column) = ToVariant(data[row][column]);
            NamesFromTitles(contents, border);
        });
    }
    void CreateNames(const TCellBlock& titles, bool top, bool left, bool bottom,
                     bool right) override
    {
        const TTitleBorder border = ChosenTitleBorder(top, left, bottom, right);
        const TCellBlock contents = TitledContents(titles, border, FArea.Rows(), FArea.Columns());
        S->Guard([&] { NamesFromTitles(contents, border); });
    }

    // A range whose cells are made now from its place keeps that place while no cells move.
    void Copy() override
    {
        const bool placed = !FRange.is();
        S->CopiedRange = S->Guard([&] { return Uno(); });
        S->CopiedDocument = FDocument;
        S->CopiedSheet = placed ? FSheet : nullptr;
        S->CopiedArea = FArea;
        S->CopiedCellMoves = FDocument->CellMoves;
    }
    void PasteSpecial(TPasteKind paste, TPasteOperation, bool skipBlanks, bool transpose) override
    {
        if (!S->CopiedRange.is())
            throw ESpreadsheetError(QStringLiteral("Nothing was copied to paste."));
        if (paste == pkValues)
            return S->Guard([&] { PasteValues(skipBlanks, transpose); });
        if (transpose)
            throw ESpreadsheetError(QStringLiteral("Only values can be pasted transposed."));
        if (S->CopiedDocument != FDocument)
            throw ESpreadsheetError(
                QStringLiteral("Only values can be pasted from another workbook."));
        S->Guard([&] {
            switch (paste) {
            case pkFormulas:
                return PasteContents(skipBlanks);
            case pkFormats:
                return PasteKeeping(true);
            default:
                return skipBlanks ? PasteKeeping(false) : CopyTiled(CopiedAddress());
            }
        });
    }
    void PasteText() override
    {
        const TCellBlock block = ClipboardTextBlock();
        S->Guard([&] { WriteBlock(block, true); });
    }

    void Sort(const ISheetRangePtr& key1, int order1, const ISheetRangePtr& key2, int order2,
              const ISheetRangePtr& key3, int order3, int header, int orderCustom,
              int orientation) override
    {
        if (orientation != soTopToBottom || orderCustom != 1)
            throw ESpreadsheetError(QStringLiteral("Only rows in the plain order can be sorted."));
        std::vector<css::table::TableSortField> fields;
        for (const auto& [key, order] : {std::pair{key1, order1}, {key2, order2}, {key3, order3}})
            if (key) {
                css::table::TableSortField field;
                field.Field = KeyColumn(key) - FArea.Left;
                field.IsAscending = order != soDescending;
                field.IsCaseSensitive = false;
                field.FieldType = css::table::TableSortFieldType_AUTOMATIC;
                fields.push_back(field);
            }
        S->Guard([&] {
            Query<css::util::XSortable>(Uno())->sort(
                Properties(Property("SortFields", Any(Sequence<css::table::TableSortField>(
                                                      fields.data(), sal_Int32(fields.size())))),
                           Property("ContainsHeader", Any(header == shYes)),
                           Property("IsSortColumns", Any(false)),
                           Property("BindFormatsToContent", Any(true))));
        });
    }
    // The office applies the levels of one descriptor at once and replaces what it applied
    // before: a call that keeps the earlier levels applies them again with its own as the
    // innermost one.
    void Subtotal(int groupBy, int function, const QList<int>& totalList, bool replace,
                  bool pageBreaks, int summaryBelowData) override
    {
        if (summaryBelowData != srBelow)
            throw ESpreadsheetError(QStringLiteral("Totals can only go below the data."));
        const auto inside = [&](int column) { return column >= 1 && column <= FArea.Columns(); };
        if (FArea.Rows() < 2 || !inside(groupBy) || totalList.isEmpty() ||
            !std::all_of(totalList.begin(), totalList.end(), inside))
            throw ESpreadsheetError(
                QStringLiteral("Subtotal needs a header and data rows and columns inside the "
                               "range."));
        OfficeFunction(function);
        S->Guard([&] {
            const TCellArea area = AreaOf(Uno());
            auto& levels = FDocument->SubtotalLevels;
            if (replace || FDocument->SubtotalArea.Sheet != area.Sheet ||
                FDocument->SubtotalArea.Top != area.Top ||
                FDocument->SubtotalArea.Left != area.Left)
                levels.clear();
            if (levels.size() == 3)
                throw ESpreadsheetError(QStringLiteral("At most three levels of subtotals."));
            levels.append({groupBy, function, totalList});
            FDocument->SubtotalArea = area;
            MoveCells(*FDocument, [&] { ApplySubtotals(levels, pageBreaks); });
        });
    }
    // The sheet's one filter, as the spreadsheet keeps it: the sheet's unnamed database range,
    // which a later call takes away again.
    void AutoFilter() override
    {
        S->Guard([&] {
            const CellRangeAddress address = Address(Uno());
            const auto ranges = GetProperty<Reference<css::sheet::XUnnamedDatabaseRanges>>(
                Query<css::uno::XInterface>(FDocument->Doc), "UnnamedDatabaseRanges");
            const bool filtered =
                ranges->hasByTable(address.Sheet) &&
                GetProperty<bool>(Query<css::uno::XInterface>(ranges->getByTable(address.Sheet)),
                                  "AutoFilter");
            if (!filtered)
                ranges->setByTable(address);
            SetProperty(Query<css::uno::XInterface>(ranges->getByTable(address.Sheet)),
                        "AutoFilter", Any(!filtered));
        });
    }
    // The office activates the sheet of the cells it selects.
    void Select() override
    {
        S->Guard(
            [&] { Query<css::view::XSelectionSupplier>(ViewOf(*FDocument))->select(Any(Uno())); });
    }

private:
    Reference<css::table::XCellRange> Area(const TCellArea& area) const
    {
        return Sheet()->getCellRangeByPosition(area.Left - 1, area.Top - 1, area.Right - 1,
                                               area.Bottom - 1);
    }
    // Writes a block from the top left cell in one call; formulas, which the data array cannot
    // carry, go in cell by cell after it, booleans get the boolean format and typed dates the
    // format of their text.
    void WriteBlock(const TCellBlock& block, bool asFormula)
    {
        if (block.Rows == 0 || block.Columns == 0)
            return;
        const TCellArea area{QString(), FArea.Top, FArea.Left, FArea.Top + block.Rows - 1,
                             FArea.Left + block.Columns - 1};
        const auto target = Area(area);
        // An empty text empties a cell: the office ends on a void value in a data array.
        auto data = Filled(block.Rows, block.Columns, Any(rtl::OUString()));
        std::vector<std::pair<CellRangeAddress, rtl::OUString>> formulas;
        std::vector<CellRangeAddress> booleans;
        std::map<QString, std::vector<CellRangeAddress>> dates; // by format code
        std::vector<std::pair<int, int>> kept;
        // The block's place is the range's own; the sheet's index, which only the number
        // formats need, is asked for when one is set.
        const CellRangeAddress origin(0, FArea.Left - 1, FArea.Top - 1, FArea.Left - 1,
                                      FArea.Top - 1);
        for (int row = 0; row < block.Rows; ++row)
            for (int column = 0; column < block.Columns; ++column) {
                const Variant& value = block.At(row, column);
                Any& cell = data.getArray()[row].getArray()[column];
                const CellRangeAddress address(origin.Sheet, origin.StartColumn + column,
                                               origin.StartRow + row, origin.StartColumn + column,
                                               origin.StartRow + row);
                if (IsOmittedArgument(value)) {
                    if (!asFormula)
                        kept.emplace_back(row, column);
                    continue;
                }
                const QString text = value.VarType() == varString ? VarToStr(value) : QString();
                if (asFormula && text.startsWith(u'=')) {
                    formulas.emplace_back(address, ToOUString(ToOfficeFormula(text)));
                    continue;
                }
                const Variant typed = !asFormula || value.VarType() != varString ? value
                                      : text.startsWith(u'\'') ? Variant(text.mid(1))
                                                               : TypedValue(text);
                if (!VarIsClear(typed) && !typed.IsNull())
                    cell = ToAny(typed);
                if (typed.VarType() == varBoolean)
                    booleans.push_back(address);
                else if (typed.VarType() == varDate && value.VarType() == varString)
                    dates[DateFormatCode(text)].push_back(address);
            }
        WriteData(target, data, kept);
        for (const auto& [address, formula] : formulas)
            Sheet()->getCellByPosition(address.StartColumn, address.StartRow)->setFormula(formula);
        if (booleans.empty() && dates.empty())
            return;
        const sal_Int16 sheet = Address(target).Sheet;
        if (!booleans.empty())
            SetNumberFormat(booleans, sheet,
                            Formats()->getStandardFormat(css::util::NumberFormat::LOGICAL,
                                                         css::lang::Locale()));
        for (auto& [code, cells] : dates)
            SetNumberFormat(cells, sheet, FormatKey(code));
    }
    // Writes the data array; the cells listed as kept keep their contents (their values are
    // written back, a formula among them is left out of the writes).
    void WriteData(const Reference<css::table::XCellRange>& target, DataArray& data,
                   const std::vector<std::pair<int, int>>& kept)
    {
        const auto writer = Query<css::sheet::XCellRangeData>(target);
        if (kept.empty())
            return writer->setDataArray(data);
        const DataArray existing = writer->getDataArray();
        const TCellMask formulaCells(target, css::sheet::CellFlags::FORMULA);
        std::vector<bool> skipped(size_t(data.getLength() * data[0].getLength()), false);
        bool anyFormula = false;
        for (const auto& [row, column] : kept) {
            data.getArray()[row].getArray()[column] = existing[row][column];
            if (formulaCells.At(row, column)) {
                skipped[size_t(row * data[0].getLength() + column)] = true;
                anyFormula = true;
            }
        }
        if (!anyFormula)
            return writer->setDataArray(data);
        // Row by row, the runs of cells between the formulas that stay.
        const sal_Int32 columns = data[0].getLength();
        for (sal_Int32 row = 0; row < data.getLength(); ++row)
            for (sal_Int32 first = 0; first < columns;) {
                sal_Int32 end = first;
                while (end < columns && !skipped[size_t(row * columns + end)])
                    ++end;
                if (end > first) {
                    DataArray run(1);
                    run.getArray()[0] =
                        Sequence<Any>(data[row].getConstArray() + first, end - first);
                    Query<css::sheet::XCellRangeData>(
                        target->getCellRangeByPosition(first, row, end - 1, row))
                        ->setDataArray(run);
                }
                first = end + 1;
            }
    }
    Reference<css::util::XNumberFormatTypes> Formats() const
    {
        return Query<css::util::XNumberFormatTypes>(
            Query<css::util::XNumberFormatsSupplier>(FDocument->Doc)->getNumberFormats());
    }
    // The document's number format of the code, added when it has none. The codes are written as
    // in English, whatever the office's own locale: a Russian office would read the points of
    // "DD.MM.YYYY" otherwise.
    sal_Int32 FormatKey(const QString& code) const
    {
        const auto formats = Query<css::util::XNumberFormats>(Formats());
        const css::lang::Locale english(rtl::OUString("en"), rtl::OUString("US"), rtl::OUString());
        const sal_Int32 key = formats->queryKey(ToOUString(code), english, false);
        return key >= 0 ? key : formats->addNew(ToOUString(code), english);
    }
    // Cells of the block, placed on the sheet of that index.
    void SetNumberFormat(std::vector<CellRangeAddress>& cells, sal_Int16 sheet, sal_Int32 format)
    {
        for (CellRangeAddress& cell : cells)
            cell.Sheet = sheet;
        const auto ranges = Query<css::sheet::XSheetCellRangeContainer>(
            Query<css::lang::XMultiServiceFactory>(FDocument->Doc)
                ->createInstance(rtl::OUString("com.sun.star.sheet.SheetCellRanges")));
        ranges->addRangeAddresses(Sequence<CellRangeAddress>(cells.data(), sal_Int32(cells.size())),
                                  false);
        SetProperty(ranges, "NumberFormat", Any(format));
    }

    // The copied range's place, asked of the office unless it was known at the copy and no
    // cells moved since.
    CellRangeAddress CopiedAddress() const
    {
        const TDocument& document = *S->CopiedDocument;
        if (!S->CopiedSheet || document.Shown || S->CopiedCellMoves != document.CellMoves)
            return Address(S->CopiedRange);
        const TCellArea& area = S->CopiedArea;
        return CellRangeAddress(S->CopiedSheet->Index(document), area.Left - 1, area.Top - 1,
                                area.Right - 1, area.Bottom - 1);
    }
    // The area the copied block lands on: repeated down and across where this range is a whole
    // multiple of it.
    TCellArea PasteArea(const CellRangeAddress& source) const
    {
        const int rows = source.EndRow - source.StartRow + 1;
        const int columns = source.EndColumn - source.StartColumn + 1;
        return {QString(), FArea.Top, FArea.Left,
                FArea.Top + rows * Repeats(FArea.Rows(), rows) - 1,
                FArea.Left + columns * Repeats(FArea.Columns(), columns) - 1};
    }
    // The office copies a range with formats, formulas moved, and merges to one target cell:
    // the block is copied once and then doubled until it covers the paste area, unless the
    // block is one row that can be filled upwards over the area.
    void CopyTiled(const CellRangeAddress& source)
    {
        const TCellArea area = PasteArea(source);
        const sal_Int16 sheet = SheetCells()->Index(*FDocument);
        if (FilledFromRowBelow(source, area, sheet))
            return;
        const auto mover = SheetCells()->Mover(*FDocument);
        mover->copyRange(css::table::CellAddress(sheet, area.Left - 1, area.Top - 1), source);
        const int rows = source.EndRow - source.StartRow + 1;
        const int columns = source.EndColumn - source.StartColumn + 1;
        for (int done = rows; done < area.Rows(); done *= 2) {
            const int count = std::min(done, area.Rows() - done);
            mover->copyRange(css::table::CellAddress(sheet, area.Left - 1, area.Top - 1 + done),
                             CellRangeAddress(sheet, area.Left - 1, area.Top - 1,
                                              area.Left + columns - 2, area.Top + count - 2));
        }
        for (int done = columns; done < area.Columns(); done *= 2) {
            const int count = std::min(done, area.Columns() - done);
            mover->copyRange(css::table::CellAddress(sheet, area.Left - 1 + done, area.Top - 1),
                             CellRangeAddress(sheet, area.Left - 1, area.Top - 1,
                                              area.Left + count - 2, area.Bottom - 1));
        }
    }
    // A simple fill up from a row copies it over the rows above as a paste does (formulas moved,
    // constants, formats, merges and conditional formats, whatever the rows held) in one call,
    // but leaves the notes: the row's do not come along, and those of the rows stay. So only a
    // row right below the area is filled, and only where neither holds a note.
    bool FilledFromRowBelow(const CellRangeAddress& source, const TCellArea& area, sal_Int16 sheet)
    {
        if (source.Sheet != sheet || source.StartRow != source.EndRow ||
            source.StartRow != area.Bottom || source.StartColumn != area.Left - 1 ||
            source.EndColumn != area.Right - 1)
            return false;
        const auto rows = Area({QString(), area.Top, area.Left, area.Bottom + 1, area.Right});
        const CellRangeAddress place(sheet, source.StartColumn, area.Top - 1, source.EndColumn,
                                     source.EndRow);
        if (TCellMask(rows, css::sheet::CellFlags::ANNOTATION, place).Any())
            return false;
        Query<css::sheet::XCellSeries>(rows)->fillSeries(
            css::sheet::FillDirection_TO_TOP, css::sheet::FillMode_SIMPLE,
            css::sheet::FillDateMode_FILL_DATE_DAY, 1, 0);
        return true;
    }
    // Formulas (moved to their new cells) and constants of the copied block, repeated over the
    // paste area; skipBlanks keeps the cells under empty ones, and then only the columns under
    // the block's filled cells are read and written.
    void PasteContents(bool skipBlanks)
    {
        const CellRangeAddress source = Address(S->CopiedRange);
        const FormulaArray copied = ContentsAsFormulas(S->CopiedRange);
        const TCellArea area = PasteArea(source);
        const int rows = source.EndRow - source.StartRow + 1;
        const int columns = source.EndColumn - source.StartColumn + 1;
        const std::vector<bool> filled = FilledColumns(copied);
        for (int first = 0; first < area.Columns(); ++first) {
            if (skipBlanks && !filled[size_t(first % columns)])
                continue;
            int end = first + 1;
            while (end < area.Columns() && (!skipBlanks || filled[size_t(end % columns)]))
                ++end;
            const TCellArea part{QString(), area.Top, area.Left + first, area.Bottom,
                                 area.Left + end - 1};
            const auto target = Area(part);
            FormulaArray texts = skipBlanks ? ContentsAsFormulas(target)
                                            : Grid<rtl::OUString>(part.Rows(), part.Columns());
            for (int row = 0; row < part.Rows(); ++row)
                for (int column = 0; column < part.Columns(); ++column) {
                    const int inBlock = (first + column) % columns;
                    const rtl::OUString& text = copied[row % rows][inBlock];
                    if (skipBlanks && text.isEmpty())
                        continue;
                    texts.getArray()[row].getArray()[column] =
                        ToOUString(ToOfficeFormula(MoveFormula(
                            FromOfficeFormula(ToQString(text)), source.StartRow + 1 + row % rows,
                            source.StartColumn + 1 + inBlock, part.Top + row, part.Left + column)));
                }
            Query<css::sheet::XCellRangeFormula>(target)->setFormulaArray(texts);
            first = end;
        }
    }
    // The copied block over the paste area with its formats and merges, and then the cells the
    // paste keeps given back what they held: every cell for formats alone (keepAll), else the
    // cells under the block's blank cells. A column is read as texts only where it holds
    // formulas or gets the block's filled cells; plain values go back as values, which the
    // office takes without parsing.
    void PasteKeeping(bool keepAll)
    {
        // Of the copied block only which cells are blank matters here.
        const TCellMask copied(S->CopiedRange, ContentFlags);
        const int blockRows = copied.Rows();
        const auto target = Area(PasteArea(copied.Origin()));
        const DataArray values = Query<css::sheet::XCellRangeData>(target)->getDataArray();
        const TCellMask formulas(target, css::sheet::CellFlags::FORMULA);
        const int rows = int(values.getLength());
        const int columns = rows > 0 ? int(values[0].getLength()) : 0;
        auto column = [&](int index) {
            return target->getCellRangeByPosition(index, 0, index, rows - 1);
        };
        std::vector<bool> filled(size_t(copied.Columns()));
        for (size_t index = 0; index < filled.size(); ++index)
            filled[index] = copied.AnyInColumn(sal_Int32(index));
        auto underFilled = [&](int index) { return filled[size_t(index) % filled.size()]; };
        auto kept = [&](int row, int index) {
            return keepAll || !copied.At(row % blockRows, index % int(filled.size()));
        };
        // Columns whose every cell keeps its contents, and columns where only some do.
        std::vector<bool> whole(static_cast<size_t>(columns));
        std::vector<bool> partly(static_cast<size_t>(columns));
        std::vector<FormulaArray> texts(static_cast<size_t>(columns));
        for (int index = 0; index < columns; ++index) {
            int keptRows = 0;
            for (int row = 0; row < blockRows; ++row)
                keptRows += kept(row, index) ? 1 : 0;
            whole[size_t(index)] = keptRows == blockRows;
            partly[size_t(index)] = keptRows > 0 && keptRows < blockRows;
            if (partly[size_t(index)] ||
                (whole[size_t(index)] && (underFilled(index) || formulas.AnyInColumn(index))))
                texts[size_t(index)] = ContentsAsFormulas(column(index));
        }
        CopyTiled(copied.Origin());
        std::vector<bool> changed(static_cast<size_t>(columns));
        for (int index = 0; index < columns; ++index) {
            if (whole[size_t(index)])
                changed[size_t(index)] =
                    underFilled(index) ? texts[size_t(index)] != ContentsAsFormulas(column(index))
                                       : HasContents(values, formulas, index);
            if (!partly[size_t(index)])
                continue;
            FormulaArray merged = ContentsAsFormulas(column(index));
            for (int row = 0; row < rows; ++row)
                if (kept(row, index))
                    merged.getArray()[row] = texts[size_t(index)][row];
            Query<css::sheet::XCellRangeFormula>(column(index))->setFormulaArray(merged);
        }
        WriteBack(target, values, formulas, texts, changed);
    }
    // Gives the changed columns of Target back what they held: a column with formulas as its
    // texts, neighbouring ones without as values in one write.
    static void WriteBack(const CellRangeRef& target, const DataArray& values,
                          const TCellMask& formulas, const std::vector<FormulaArray>& texts,
                          const std::vector<bool>& changed)
    {
        const int columns = int(changed.size());
        const int rows = int(values.getLength());
        for (int first = 0; first < columns; ++first) {
            if (!changed[size_t(first)])
                continue;
            if (formulas.AnyInColumn(first)) {
                Query<css::sheet::XCellRangeFormula>(
                    target->getCellRangeByPosition(first, 0, first, rows - 1))
                    ->setFormulaArray(texts[size_t(first)]);
                continue;
            }
            int end = first + 1;
            while (end < columns && changed[size_t(end)] && !formulas.AnyInColumn(end))
                ++end;
            Query<css::sheet::XCellRangeData>(
                target->getCellRangeByPosition(first, 0, end - 1, rows - 1))
                ->setDataArray(Columns(values, first, end));
            first = end - 1;
        }
    }
    void PasteValues(bool skipBlanks, bool transpose)
    {
        DataArray data = Query<css::sheet::XCellRangeData>(S->CopiedRange)->getDataArray();
        if (transpose)
            data = Transposed(data);
        const int rows = int(data.getLength());
        const int columns = rows > 0 ? int(data[0].getLength()) : 0;
        if (rows == 0 || columns == 0)
            return;
        const int down = transpose ? 1 : Repeats(FArea.Rows(), rows);
        const int across = transpose ? 1 : Repeats(FArea.Columns(), columns);
        auto tiled = Grid<Any>(rows * down, columns * across);
        for (int row = 0; row < rows * down; ++row)
            for (int column = 0; column < columns * across; ++column)
                tiled.getArray()[row].getArray()[column] = data[row % rows][column % columns];
        const auto target =
            Uno()->getCellRangeByPosition(0, 0, columns * across - 1, rows * down - 1);
        if (skipBlanks)
            tiled = OverExisting(tiled, Query<css::sheet::XCellRangeData>(target)->getDataArray());
        Query<css::sheet::XCellRangeData>(target)->setDataArray(tiled);
    }
    void ApplySubtotals(const QList<TSubtotalLevel>& levels, bool pageBreaks)
    {
        const auto calculator = Query<css::sheet::XSubTotalCalculatable>(Uno());
        const auto descriptor = calculator->createSubTotalDescriptor(true);
        // The rows come sorted; the office must not order them again.
        SetProperty(descriptor, "EnableSort", Any(false));
        SetProperty(descriptor, "InsertPageBreaks", Any(pageBreaks));
        for (const TSubtotalLevel& level : levels) {
            std::vector<css::sheet::SubTotalColumn> columns;
            for (int column : level.TotalList)
                columns.push_back({column - 1, OfficeFunction(level.Function)});
            descriptor->addNew(
                Sequence<css::sheet::SubTotalColumn>(columns.data(), sal_Int32(columns.size())),
                level.GroupBy - 1);
        }
        calculator->applySubTotals(descriptor, true);
    }
    int KeyColumn(const ISheetRangePtr& key) const
    {
        auto* range = dynamic_cast<TCalcRange*>(key.get());
        if (!range || range->FArea.Left < FArea.Left || range->FArea.Left > FArea.Right)
            throw ESpreadsheetError(
                QStringLiteral("A sort key must be a cell of the sorted range."));
        return range->FArea.Left;
    }
    ISheetRangePtr At(int top, int left, int bottom, int right)
    {
        const TSheetCellsPtr sheet = S->Guard([&] { return SheetCells(); });
        return std::make_shared<TCalcRange>(S, FDocument, CellRangeRef(), sheet,
                                            TCellArea{QString(), top, left, bottom, right});
    }
    // A range stays on its sheet, so the sheet is asked for once; the ranges taken from this
    // one share it.
    const TSheetCellsPtr& SheetCells() const
    {
        if (!FSheet)
            FSheet = std::make_shared<TSheetCells>(
                Query<css::sheet::XSheetCellRange>(FRange)->getSpreadsheet(), *FDocument);
        return FSheet;
    }
    const CellRangeRef& Sheet() const { return SheetCells()->Cells(*FDocument); }
    // The office's cells of the range. Cells inserted or deleted move or shrink the office's
    // object; the range keeps its place, so its cells are then taken anew.
    CellRangeRef Uno() const
    {
        if (!FRange.is())
            FRange = Area(FArea);
        return FRange;
    }
    // The range's place in its sheet as the office counts, without the sheet's index.
    CellRangeAddress Place() const
    {
        return CellRangeAddress(0, FArea.Left - 1, FArea.Top - 1, FArea.Right - 1,
                                FArea.Bottom - 1);
    }
    // The range's place as the office addresses it; only its sheet's index is asked for.
    CellRangeAddress OwnAddress() const
    {
        CellRangeAddress address = Place();
        address.Sheet = SheetCells()->Index(*FDocument);
        return address;
    }
    // A range of one cell not used yet takes its cell from the sheet: it is all its cells, so a
    // place past the sheet's end is refused all the same.
    Reference<css::table::XCell> TopLeft() const
    {
        if (FRange.is() || FArea.Rows() > 1 || FArea.Columns() > 1)
            return Uno()->getCellByPosition(0, 0);
        return Sheet()->getCellByPosition(FArea.Left - 1, FArea.Top - 1);
    }

    // The office makes the names from the titles in the cells; those in Contents are checked
    // first.
    void NamesFromTitles(const TCellBlock& contents, TTitleBorder border) const
    {
        TitleNames(contents, border);
        NamedRangesOf(*FDocument)->addNewFromTitles(OwnAddress(), OfficeBorder(border));
    }
    // A cursor over the range grown to the merged areas it touches.
    Reference<css::sheet::XSheetCellCursor> MergesCursor(const CellRangeRef& range) const
    {
        const auto cursor = SheetCells()
                                ->Sheet(*FDocument)
                                ->createCursorByRange(Query<css::sheet::XSheetCellRange>(range));
        cursor->collapseToMergedArea();
        return cursor;
    }
    // The range grown to the merged areas it touches.
    CellRangeAddress GrownToMerges(const CellRangeRef& range) const
    {
        return Address(Query<css::table::XCellRange>(MergesCursor(range)));
    }
    // The merged area that holds the range's top left cell.
    std::optional<TCellArea> MergedArea() const
    {
        const CellRangeAddress merged = GrownToMerges(Uno()->getCellRangeByPosition(0, 0, 0, 0));
        if (merged.StartRow == merged.EndRow && merged.StartColumn == merged.EndColumn)
            return std::nullopt;
        return TCellArea{QString(), merged.StartRow + 1, merged.StartColumn + 1, merged.EndRow + 1,
                         merged.EndColumn + 1};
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
    mutable CellRangeRef FRange;
    TCellArea FArea;
    mutable TSheetCellsPtr FSheet;
};

} // namespace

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
