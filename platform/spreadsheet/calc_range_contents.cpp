// A range's values, formulas and blocks of them, and the names made from its titles.
#include "platform/spreadsheet/detail/calc_range.h"

#include "platform/spreadsheet/detail/office_formula.h"
#include "platform/spreadsheet/detail/pasted_text.h"
#include "platform/spreadsheet/detail/uno_properties.h"

#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/Border.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <map>

namespace calc {

namespace {

// The office's error codes of a formula result, as the object model's error values.
int ErrorValue(sal_Int32 officeError)
{
    // A code without a counterpart here passes through unchanged: 532 becomes 2007, but 502 stays
    // 502.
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
    // The rows all start as one shared sequence. Sequences copy on write, so changing a cell
    // through getArray later, as WriteBlock does, affects that row alone.
    Sequence<Any> row(columns);
    for (sal_Int32 column = 0; column < columns; ++column)
        row.getArray()[column] = value;
    DataArray data(rows);
    for (sal_Int32 i = 0; i < rows; ++i)
        data.getArray()[i] = row;
    return data;
}

css::sheet::Border OfficeBorder(TTitleBorder border)
{
    // Right is the default case, so whatever is not top, left or bottom ends up there.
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

} // namespace

QString TCalcRange::Formula()
{
    // Reads the top left cell only, however large the range is. For a cell without a formula the
    // office gives its content as text.
    return S->Guard([&] { return FromOfficeFormula(ToQString(TopLeft()->getFormula())); });
}

void TCalcRange::SetFormula(const QString& formula)
{
    S->Guard([&] {
        // Each cell receives the same text with its references as they stand; SetFormulaR1C1 is
        // the one that works them out cell by cell.
        Sequence<rtl::OUString> row(FArea.Columns());
        for (sal_Int32 column = 0; column < FArea.Columns(); ++column)
            row.getArray()[column] = ToOUString(ToOfficeFormula(formula));
        Sequence<Sequence<rtl::OUString>> data(FArea.Rows());
        for (sal_Int32 i = 0; i < FArea.Rows(); ++i)
            data.getArray()[i] = row;
        Query<css::sheet::XCellRangeFormula>(Uno())->setFormulaArray(data);
    });
}

void TCalcRange::SetFormulaR1C1(const QString& formula)
{
    S->Guard([&] {
        // One R1C1 text means a different A1 formula in each cell, so it is converted with the
        // cell's own one-based row and column. For a range starting at B3, =R[-1]C refers to B2 in
        // the first row and to B3 in the second.
        auto texts = Grid<rtl::OUString>(FArea.Rows(), FArea.Columns());
        for (int row = 0; row < FArea.Rows(); ++row)
            for (int column = 0; column < FArea.Columns(); ++column)
                texts.getArray()[row].getArray()[column] = ToOUString(ToOfficeFormula(
                    ConvertR1C1ToA1(formula, FArea.Top + row, FArea.Left + column)));
        Query<css::sheet::XCellRangeFormula>(Uno())->setFormulaArray(texts);
    });
}

void TCalcRange::SetFormulas(const TCellBlock& block)
{
    // Texts in the block are read as if typed: a leading equals sign makes a formula, and numbers
    // or dates may be recognised.
    S->Guard([&] { WriteBlock(block, true); });
}

void TCalcRange::SetValues(const TCellBlock& block)
{
    // Entries are taken as they are, so a text starting with an equals sign stays a text, and an
    // omitted entry leaves its cell alone.
    S->Guard([&] { WriteBlock(block, false); });
}

Variant TCalcRange::Value()
{
    return S->Guard([&] {
        const auto cell = TopLeft();
        // Plain cells are answered by their content type. A formula cell leaves this switch by the
        // default case, as its content type says nothing about its result, and the second switch
        // looks at the result type instead. A result that is neither number nor text is given as
        // an error value.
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

TCellBlock TCalcRange::Formulas()
{
    return S->Guard([&] {
        const FormulaArray texts = Query<css::sheet::XCellRangeFormula>(Uno())->getFormulaArray();
        TCellBlock block(FArea.Rows(), FArea.Columns());
        for (int row = 0; row < block.Rows; ++row)
            for (int column = 0; column < block.Columns; ++column)
                block.At(row, column) = Variant(FromOfficeFormula(ToQString(texts[row][column])));
        return block;
    });
}

TCellBlock TCalcRange::Values()
{
    return S->Guard([&] {
        const DataArray data = Query<css::sheet::XCellRangeData>(Uno())->getDataArray();
        // The mask tells a formula whose result looks blank from a cell that is really empty: the
        // first still gets an entry in the block, the second leaves the block's entry as it was
        // created.
        const TCellMask formulas(Uno(), css::sheet::CellFlags::FORMULA, Place());
        TCellBlock block(FArea.Rows(), FArea.Columns());
        for (int row = 0; row < block.Rows; ++row)
            for (int column = 0; column < block.Columns; ++column)
                if (!IsBlank(data[row][column]) || formulas.At(row, column))
                    block.At(row, column) = ToVariant(data[row][column]);
        // Only a formula shows an error.
        if (!formulas.Any())
            return block;
        // The codes are not taken from the data array: the office is asked which formula cells
        // hold errors, and each of those cells is asked for its code, which replaces the entry
        // made above.
        const auto errors = Query<css::sheet::XSheetCellRanges>(
            Query<css::sheet::XCellRangesQuery>(Uno())->queryFormulaCells(
                css::sheet::FormulaResult::ERROR));
        // The error areas come as positions on the sheet, while the block and getCellByPosition
        // count from the range's corner. With an origin at row 2, column 1, an error at row 4,
        // column 1 belongs to block entry (2, 0).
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

void TCalcRange::SetValue(const Variant& value)
{
    if (value.IsArray())
        throw ESpreadsheetError(QStringLiteral("An array cannot be written to cells yet."));
    // A clear value has to go this way, because a data array must not carry a void value, as
    // WriteBlock notes.
    if (VarIsClear(value))
        return ClearContents();
    S->Guard([&] {
        Query<css::sheet::XCellRangeData>(Uno())->setDataArray(
            Filled(FArea.Rows(), FArea.Columns(), ToAny(value)));
    });
}

void TCalcRange::ClearContents()
{
    // PasteKeeping uses the same ContentFlags to tell filled cells from blank ones, so a change to
    // them alters both what is cleared here and what a paste regards as blank.
    S->Guard([&] { Query<css::sheet::XSheetOperation>(Uno())->clearContents(ContentFlags); });
}

void TCalcRange::CreateNames(bool top, bool left, bool bottom, bool right)
{
    const TTitleBorder border = ChosenTitleBorder(top, left, bottom, right);
    S->Guard([&] {
        // The titles are read from the cells' present values; the other overload takes them from
        // its caller and does not read the cells.
        const DataArray data = Query<css::sheet::XCellRangeData>(Uno())->getDataArray();
        TCellBlock contents(FArea.Rows(), FArea.Columns());
        for (int row = 0; row < contents.Rows; ++row)
            for (int column = 0; column < contents.Columns; ++column)
                contents.At(row, column) = ToVariant(data[row][column]);
        NamesFromTitles(contents, border);
    });
}

void TCalcRange::CreateNames(const TCellBlock& titles, bool top, bool left, bool bottom, bool right)
{
    const TTitleBorder border = ChosenTitleBorder(top, left, bottom, right);
    const TCellBlock contents = TitledContents(titles, border, FArea.Rows(), FArea.Columns());
    S->Guard([&] { NamesFromTitles(contents, border); });
}

void TCalcRange::WriteBlock(const TCellBlock& block, bool asFormula)
{
    // One pass sorts the block into plain data, formulas, cells to keep and cells that need a
    // number format. The data is written first, then the formulas one by one, then the formats.
    // The formulas have to follow the data, because the data puts an empty text into their cells.
    // An empty block changes nothing, and WriteData relies on getting at least one row.
    if (block.Rows == 0 || block.Columns == 0)
        return;
    // The area starts at the range's top left cell but takes the block's size, not the range's: a
    // block of 3 rows and 2 columns written to C5 fills C5:D7.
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
    const CellRangeAddress origin(0, FArea.Left - 1, FArea.Top - 1, FArea.Left - 1, FArea.Top - 1);
    for (int row = 0; row < block.Rows; ++row)
        for (int column = 0; column < block.Columns; ++column) {
            const Variant& value = block.At(row, column);
            Any& cell = data.getArray()[row].getArray()[column];
            const CellRangeAddress address(origin.Sheet, origin.StartColumn + column,
                                           origin.StartRow + row, origin.StartColumn + column,
                                           origin.StartRow + row);
            // An omitted entry keeps the cell's content when values are written. When formulas are
            // written it is not listed as kept, so the empty text from Filled empties the cell.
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
            // Only a text given as typed input is interpreted. A leading apostrophe is dropped and
            // the rest stays text, so '12 gives the text 12 and not a number; other texts go
            // through TypedValue.
            const Variant typed = !asFormula || value.VarType() != varString ? value
                                  : text.startsWith(u'\'')                   ? Variant(text.mid(1))
                                                                             : TypedValue(text);
            // A clear or null entry leaves the empty text in place, so the cell is emptied.
            if (!VarIsClear(typed) && !typed.IsNull())
                cell = ToAny(typed);
            // A date gets a format only when it was typed as text, since the format code is
            // derived from that text. A date handed in as a date value is written without one.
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
        SetNumberFormat(
            booleans, sheet,
            Formats()->getStandardFormat(css::util::NumberFormat::LOGICAL, css::lang::Locale()));
    for (auto& [code, cells] : dates)
        SetNumberFormat(cells, sheet, FormatKey(code));
}

void TCalcRange::WriteData(const Reference<css::table::XCellRange>& target, DataArray& data,
                           const std::vector<std::pair<int, int>>& kept)
{
    const auto writer = Query<css::sheet::XCellRangeData>(target);
    if (kept.empty())
        return writer->setDataArray(data);
    // Kept cells take their present value back into the data, so that the whole area can still go
    // out in one call. This does not work for a formula: the data array holds only its result, and
    // writing that would replace the formula. Such cells are marked in skipped and left out of the
    // writing.
    const DataArray existing = writer->getDataArray();
    const TCellMask formulaCells(target, css::sheet::CellFlags::FORMULA);
    // One flag per cell, row after row: the cell (row, column) is found at row * columns + column.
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
            // With five columns and a formula to keep in column 2, the first run is columns 0 to
            // 1; first then becomes 3, and the second run is columns 3 to 4. Where two such
            // formulas are neighbours, the run between them is empty and nothing is written.
            sal_Int32 end = first;
            while (end < columns && !skipped[size_t(row * columns + end)])
                ++end;
            if (end > first) {
                DataArray run(1);
                run.getArray()[0] = Sequence<Any>(data[row].getConstArray() + first, end - first);
                Query<css::sheet::XCellRangeData>(
                    target->getCellRangeByPosition(first, row, end - 1, row))
                    ->setDataArray(run);
            }
            first = end + 1;
        }
}

Reference<css::util::XNumberFormatTypes> TCalcRange::Formats() const
{
    return Query<css::util::XNumberFormatTypes>(
        Query<css::util::XNumberFormatsSupplier>(FDocument->Doc)->getNumberFormats());
}

sal_Int32 TCalcRange::FormatKey(const QString& code) const
{
    // The code is read in English (US) notation, whatever locale the document has. A negative key
    // means that the document has no such format yet, and only then is it added.
    const auto formats = Query<css::util::XNumberFormats>(Formats());
    const css::lang::Locale english(rtl::OUString("en"), rtl::OUString("US"), rtl::OUString());
    const sal_Int32 key = formats->queryKey(ToOUString(code), english, false);
    return key >= 0 ? key : formats->addNew(ToOUString(code), english);
}

void TCalcRange::SetNumberFormat(std::vector<CellRangeAddress>& cells, sal_Int16 sheet,
                                 sal_Int32 format)
{
    // WriteBlock gathers its addresses with sheet index 0, so the real index has to be put in
    // before the office sees them. The caller's vector is changed by this.
    for (CellRangeAddress& cell : cells)
        cell.Sheet = sheet;
    // One office object collects all the cells, so the format is set with a single property call
    // instead of one for each cell.
    const auto ranges = Query<css::sheet::XSheetCellRangeContainer>(
        Query<css::lang::XMultiServiceFactory>(FDocument->Doc)
            ->createInstance(rtl::OUString("com.sun.star.sheet.SheetCellRanges")));
    ranges->addRangeAddresses(Sequence<CellRangeAddress>(cells.data(), sal_Int32(cells.size())),
                              false);
    SetProperty(ranges, "NumberFormat", Any(format));
}

void TCalcRange::NamesFromTitles(const TCellBlock& contents, TTitleBorder border) const
{
    TitleNames(contents, border);
    // The office needs the real sheet index here, so OwnAddress is used and not Place.
    NamedRangesOf(*FDocument)->addNewFromTitles(OwnAddress(), OfficeBorder(border));
}

} // namespace calc
