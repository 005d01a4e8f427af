/*
 * Plays a spreadsheet application in memory, with workbooks, sheets, ranges, names and macros, and
 * logs the calls made on it. Factory starts a TFakeApp whose log, files and failures lie in a
 * TState shared with the TFakeSpreadsheet that tests set up and query. The interface objects are
 * thin handles on shared books and sheets, so several handles to one sheet see the same cells. A
 * typical call goes through Enter, which refuses, logs or fails it, then checks its arguments and
 * last changes the data. Files are workbook copies kept by absolute path: opening clones one out
 * and saving clones one in.
 */
#include "platform/spreadsheet/fake/fake_spreadsheet.h"

#include "platform/spreadsheet/detail/application_switches.h"
#include "platform/spreadsheet/detail/pasted_text.h"
#include "platform/spreadsheet/detail/title_names.h"
#include "platform/spreadsheet/fake/detail/fake_sheet_edits.h"
#include "platform/spreadsheet/message_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <optional>

namespace {

// Marks an omitted argument in the log, so that it can be told from one that was given as an empty
// value.
QString ArgText(const Variant& value)
{
    if (IsOmittedArgument(value))
        return QStringLiteral("<omitted>");
    return VarToStr(value);
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Numbers are written in the C locale with up to 15 significant digits, so the text has a decimal
// point whatever the user's locale: 0.5 gives "0.5" and one third gives "0.333333333333333".
QString ConstantText(const Variant& value)
{
    if (value.VarType() == varDouble)
        return QLocale::c().toString(value.AsDouble(), 'g', 15);
    return VarToStr(value);
}

// A cell with a formula but no value is not empty; that is the usual state of a cell with a
// formula, as the fake computes none.
bool IsEmptyCell(const TFakeCell& cell)
{
    return cell.Formula.isEmpty() && VarIsClear(cell.Value);
}

// The path a saved workbook goes under: the default extension when it has none.
QString WithExtension(const QString& fileName)
{
    // "report" becomes "report.xls", while "report.xlsx" keeps its own extension.
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".xls") : fileName;
}

// The cell a block's value makes when written as a formula (a text starting with "=" is one, one
// starting with "'" the text after it) or, with asFormula false, as a value.
std::optional<TFakeCell> BlockCell(const Variant& value, bool asFormula)
{
    // No cell is made for an empty or null value; WriteBlock takes this as the order to remove the
    // cell.
    if (VarIsClear(value) || value.IsNull())
        return std::nullopt;
    if (value.VarType() != varString)
        return TFakeCell{ConstantText(value), value};
    const QString text = VarToStr(value);
    // Written as a value, a text such as "=A1" stays that text in both the formula and the value
    // and is not taken for a formula.
    if (!asFormula)
        return TFakeCell{text, text};
    // The value stays empty because nothing calculates the formula.
    if (text.startsWith(u'='))
        return TFakeCell{text, {}};
    // The apostrophe forces a text: "'007" is stored as the text "007" and does not go through
    // TypedValue.
    if (text.startsWith(u'\''))
        return TFakeCell{text.mid(1), text.mid(1)};
    return TFakeCell{text, TypedValue(text)};
}

// The sheet's size, as the office's.
constexpr int SheetRows = 1048576;
// Used with SheetRows for the far edge of entire rows and columns.
constexpr int SheetColumns = 16384;

} // namespace

// A constant given without a value gets the one that TypedValue makes of its text. A formula
// starting with "=" keeps the value passed in, which may be empty.
TFakeSheet& TFakeSheet::SetCell(int row, int column, const QString& formula, const Variant& value)
{
    TFakeCell cell{formula, value};
    if (!formula.startsWith(u'=') && value.IsEmpty())
        cell.Value = TypedValue(formula);
    // An empty cell is taken out of the map instead of being stored, since UsedRange stretches to
    // the cells that the map holds.
    if (IsEmptyCell(cell))
        Cells.remove({row, column});
    else
        Cells.insert({row, column}, cell);
    return *this;
}

TFakeCell TFakeSheet::Cell(int row, int column) const
{
    // A position with no entry gives a default cell, so callers need not test whether it exists.
    return Cells.value({row, column});
}

TFakeSheet& TFakeSheet::Merge(const QString& a1Area)
{
    // An address that does not parse adds no merge and raises no error.
    if (const auto area = ParseA1Reference(a1Area))
        Merges.append(*area);
    return *this;
}

TFakeSheet& TFakeWorkbookData::AddSheet(const QString& name)
{
    // Sheets are held through pointers, so the returned reference stays good when later additions
    // make the list grow.
    Sheets.push_back(std::make_shared<TFakeSheet>());
    Sheets.back()->Name = name;
    return *Sheets.back();
}

// The pointer still belongs to the workbook, and nullptr means that no sheet has the name. Letter
// case is ignored, which is why the checks for taken names go through here.
TFakeSheet* TFakeWorkbookData::Sheet(const QString& name) const
{
    for (const auto& sheet : Sheets)
        if (sheet->Name.compare(name, Qt::CaseInsensitive) == 0)
            return sheet.get();
    return nullptr;
}

TFakeWorkbookData& TFakeWorkbookData::AddName(const QString& name, const QString& refersToR1C1)
{
    Names.append({name, refersToR1C1});
    return *this;
}

// Copying the workbook copies only the pointers to its sheets, so each sheet is copied as well;
// otherwise an edit in an open workbook would show up in the stored file.
TFakeWorkbookData TFakeWorkbookData::Clone() const
{
    TFakeWorkbookData copy = *this;
    for (auto& sheet : copy.Sheets)
        sheet = std::make_shared<TFakeSheet>(*sheet);
    return copy;
}

// ---- the shared state of the fake and of each application it started ----

struct TFakeSpreadsheet::TState {
    // Keyed by absolute path, so a relative and an absolute spelling of one path meet in the same
    // entry.
    QHash<QString, TFakeWorkbookData> Files;
    QList<TFakeSavedFile> Saved;
    bool WriteFiles = false;
    QString DefaultFilePath = QDir::homePath() + u'/';
    bool CanShow = true;
    QHash<QString, std::function<Variant(const QList<Variant>&)>> Macros;
    QStringList Log;
    // Pairs of a call prefix and a message; they stay in force until ClearFailures.
    QList<std::pair<QString, QString>> Failures;
    // Used up by the next call that a live application receives.
    bool DieNext = false;
    int Launches = 0;
    // Weak, so the fake does not keep an application alive after its users have let go of it.
    std::weak_ptr<ISpreadsheetApplication> Last;
};

namespace {

using TState = TFakeSpreadsheet::TState;

// An open workbook, shared by the handles made for it. After closing, Open is false and those
// handles refuse their calls even though the data still exists.
struct TFakeBook {
    TFakeWorkbookData Data;
    QString Name;
    QString Path; // folder with a trailing separator; empty until saved
    bool Open = true;
};
using TFakeBookPtr = std::shared_ptr<TFakeBook>;
using TFakeSheetPtr = std::shared_ptr<TFakeSheet>;

// Defines the name anew: one of the same name in any case goes.
void DefineName(TFakeBook& book, const QString& name, const TCellArea& area)
{
    // The new definition goes to the end of the list, so redefining a name can change the indexes
    // of others. The stored text is "=" and the R1C1 reference.
    auto& names = book.Data.Names;
    names.removeIf(
        [&](const auto& entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
    names.append({name, u'=' + FormatR1C1Reference(area)});
}

// The state of one started application. Its workbooks, switches and copied range are its own,
// while World is shared with other applications from the same factory.
struct TFakeApp {
    std::shared_ptr<TState> World;
    bool Alive = true;
    QList<TFakeBookPtr> Books;
    TFakeBookPtr Active; // the workbook activated, added or opened last
    // The last number given for each base name of a new workbook; it is not lowered when a
    // workbook closes, so names are not reused.
    QHash<QString, int> NewBookCounters;
    TApplicationSwitches Switches;
    // The live sheet and not a snapshot: a paste takes the cells as they are at that moment,
    // including edits made since the copy. The pointer also keeps a deleted sheet available.
    TFakeSheetPtr CopiedSheet;
    TCellArea CopiedArea;
    std::function<void(const IWorkbookPtr&)> OnBeforeClose;

    // Every call passes here: a dead application refuses it, the die switch kills it, it is
    // logged, and a failure set for it raises.
    void Enter(const QString& call, const QStringList& args = {})
    {
        if (!Alive)
            throw ESpreadsheetDisconnected(QStringLiteral("The spreadsheet application is gone."));
        // The flag is cleared as it is read, so one request kills one application. The call that
        // dies is not logged, as the log comes after this.
        if (std::exchange(World->DieNext, false)) {
            Alive = false;
            throw ESpreadsheetDisconnected(QStringLiteral("The spreadsheet application is gone."));
        }
        const QString entry = call + u'(' + args.join(QStringLiteral(", ")) + u')';
        // Logged before the failures are looked at, so a call that is made to fail still appears
        // in the log.
        World->Log.append(entry);
        // The entry is matched by its beginning: "Workbook.Save" also fails "Workbook.SaveAs",
        // while "Workbook.Save(" does not. The failure set first wins when several match.
        for (const auto& [prefix, message] : World->Failures)
            if (entry.startsWith(prefix))
                throw ESpreadsheetError(message);
    }
};
using TFakeAppPtr = std::shared_ptr<TFakeApp>;

// Marked as not returning, so functions with a result may end in it without a return statement.
[[noreturn]] void Refuse(const QString& message)
{
    throw ESpreadsheetError(message);
}

[[noreturn]] void RefuseSheetName(const QString& name)
{
    Refuse(QString::fromUtf8(SSheetNameTaken).arg(name));
}

// Declared ahead because the classes below hand out one another's objects: a range gives its
// worksheet and a worksheet gives ranges.
IWorkbookPtr MakeWorkbook(const TFakeAppPtr& app, const TFakeBookPtr& book);
IWorksheetPtr MakeWorksheet(const TFakeAppPtr& app, const TFakeBookPtr& book,
                            const TFakeSheetPtr& sheet);
ISheetRangePtr MakeRange(const TFakeAppPtr& app, const TFakeBookPtr& book,
                         const TFakeSheetPtr& sheet, const TCellArea& area);

// What every object of a workbook shares: its application and its book, which may be closed.
class TBookObject {
public:
    TBookObject(TFakeAppPtr app, TFakeBookPtr book) : FApp(std::move(app)), FBook(std::move(book))
    {
    }

protected:
    // The application is checked and the call logged first, so a call on a closed workbook is in
    // the log although it is refused.
    void Enter(const QString& call, const QStringList& args = {}) const
    {
        FApp->Enter(call, args);
        if (!FBook->Open)
            Refuse(QStringLiteral("The workbook '%1' is closed.").arg(FBook->Name));
    }
    TFakeSheetPtr SheetAt(int index) const
    {
        // Sheet indexes are 1-based at the interface and 0-based in the vector.
        if (index < 1 || index > int(FBook->Data.Sheets.size()))
            Refuse(QString::fromUtf8(SIndexOutOfRange));
        return FBook->Data.Sheets[size_t(index - 1)];
    }
    // Puts a sheet at the 1-based position; the active sheet stays the same sheet.
    void InsertSheet(int position, TFakeSheetPtr sheet) const
    {
        auto& sheets = FBook->Data.Sheets;
        sheets.insert(sheets.begin() + position - 1, std::move(sheet));
        // With sheet 2 active, inserting at position 2 pushes that sheet to 3 and the active index
        // follows; inserting at position 3 leaves it at 2.
        if (position <= FBook->Data.ActiveSheet)
            ++FBook->Data.ActiveSheet;
    }
    int IndexOf(const TFakeSheet* sheet) const
    {
        // Compares pointers and not names, so a renamed sheet is still found, and a handle whose
        // sheet has left the workbook is refused here.
        for (size_t i = 0; i < FBook->Data.Sheets.size(); ++i)
            if (FBook->Data.Sheets[i].get() == sheet)
                return int(i) + 1;
        Refuse(QStringLiteral("The worksheet was deleted."));
    }

    TFakeAppPtr FApp;
    TFakeBookPtr FBook;
};

// A rectangle on one sheet, in 1-based sheet coordinates with inclusive bounds. The range does not
// follow its cells: after an insertion or a sort it still covers the same positions.
class TFakeRange : public ISheetRange, private TBookObject {
public:
    TFakeRange(TFakeAppPtr app, TFakeBookPtr book, TFakeSheetPtr sheet, TCellArea area)
        : TBookObject(std::move(app), std::move(book)), FSheet(std::move(sheet)), FArea(area)
    {
        // FSheet says which sheet is meant; a name kept in the area would go stale when the sheet
        // is renamed.
        FArea.Sheet.clear();
    }

    IWorksheetPtr Worksheet() override
    {
        Call(QStringLiteral("Worksheet"));
        return MakeWorksheet(FApp, FBook, FSheet);
    }
    // The comma operator makes the logging and its checks run before the value is read; the
    // getters below and in the other classes use the same form.
    int Row() override { return Call(QStringLiteral("Row")), FArea.Top; }
    int Column() override { return Call(QStringLiteral("Column")), FArea.Left; }
    int RowsCount() override { return Call(QStringLiteral("RowsCount")), FArea.Rows(); }
    int ColumnsCount() override { return Call(QStringLiteral("ColumnsCount")), FArea.Columns(); }
    ISheetRangePtr Cells(int row, int column) override
    {
        Call(QStringLiteral("Cells"), {QString::number(row), QString::number(column)});
        // Counted from the range's own corner, and it may leave the range: Cells(3, 1) of B2:C3 is
        // B4 and Cells(0, 1) is B1. Only positions before row 1 or column 1 of the sheet are
        // refused.
        const int top = FArea.Top + row - 1;
        const int left = FArea.Left + column - 1;
        if (top < 1 || left < 1)
            Refuse(
                QStringLiteral("The cell (%1, %2) lies outside the sheet.").arg(row).arg(column));
        return Range({QString(), top, left, top, left});
    }

    QString Formula() override
    {
        Call(QStringLiteral("Formula"));
        // For a range of several cells this is the top left one; Formulas gives them as a block.
        return FSheet->Cell(FArea.Top, FArea.Left).Formula;
    }
    void SetFormula(const QString& formula) override
    {
        Call(QStringLiteral("SetFormula"), {formula});
        CheckWritable();
        ForEachCell([&](int row, int column) { FSheet->SetCell(row, column, formula); });
    }
    TCellBlock Formulas() override
    {
        Call(QStringLiteral("Formulas"));
        return Block(
            [&](int row, int column) { return Variant(FSheet->Cell(row, column).Formula); });
    }
    Variant Value() override
    {
        Call(QStringLiteral("Value"));
        return FSheet->Cell(FArea.Top, FArea.Left).Value;
    }
    TCellBlock Values() override
    {
        Call(QStringLiteral("Values"));
        return Block([&](int row, int column) { return FSheet->Cell(row, column).Value; });
    }
    void SetValue(const Variant& value) override
    {
        Call(QStringLiteral("SetValue"), {ArgText(value)});
        CheckWritable();
        // The text of the value takes the formula's place, so reading Formula afterwards gives the
        // constant as text.
        ForEachCell(
            [&](int row, int column) { FSheet->SetCell(row, column, ConstantText(value), value); });
    }
    void ClearContents() override
    {
        Call(QStringLiteral("ClearContents"));
        CheckWritable();
        // The merges are checked before a cell is removed, so a refusal leaves the contents whole.
        // A merge that lies fully inside the range is allowed.
        for (const auto& merge : FSheet->Merges)
            if (merge.Intersects(FArea) && !Covers(merge))
                Refuse(QStringLiteral("Cannot change part of a merged cell."));
        ForEachCell([&](int row, int column) { FSheet->Cells.remove({row, column}); });
    }

    void CreateNames(bool top, bool left, bool bottom, bool right) override
    {
        Call(QStringLiteral("CreateNames"),
             {BoolText(top), BoolText(left), BoolText(bottom), BoolText(right)});
        DefineTitleNames(ChosenTitleBorder(top, left, bottom, right));
    }
    // The titles given must be those in the cells, as the office makes the names of the cells'.
    void CreateNames(const TCellBlock& titles, bool top, bool left, bool bottom,
                     bool right) override
    {
        Call(QStringLiteral("CreateNames"),
             {QStringLiteral("%1x%2").arg(titles.Rows).arg(titles.Columns), BoolText(top),
              BoolText(left), BoolText(bottom), BoolText(right)});
        const TTitleBorder border = ChosenTitleBorder(top, left, bottom, right);
        // The given titles are widened to a block of the range's size, so that TitleNames can
        // compare them with the real cells under the same border.
        const TCellBlock given = TitledContents(titles, border, FArea.Rows(), FArea.Columns());
        // A mismatch is refused before DefineTitleNames runs, so no name has been defined by then.
        if (TitleNames(given, border) != TitleNames(CellValues(), border))
            Refuse(QStringLiteral("The titles given are not those on the range's border."));
        DefineTitleNames(border);
    }

    bool MergeCells() override
    {
        Call(QStringLiteral("MergeCells"));
        // Asks about the top left cell alone, whereas AnyMerged looks for a merge touching any
        // part of the range.
        return MergeOf(FArea.Top, FArea.Left).has_value();
    }
    bool AnyMerged() override
    {
        Call(QStringLiteral("AnyMerged"));
        return std::any_of(FSheet->Merges.begin(), FSheet->Merges.end(),
                           [&](const TCellArea& merge) { return merge.Intersects(FArea); });
    }
    ISheetRangePtr MergeArea() override
    {
        Call(QStringLiteral("MergeArea"));
        return Range(
            MergeOf(FArea.Top, FArea.Left)
                .value_or(TCellArea{QString(), FArea.Top, FArea.Left, FArea.Top, FArea.Left}));
    }
    void Merge(bool across) override
    {
        Call(QStringLiteral("Merge"), {BoolText(across)});
        // Merges that touch the range go first, even those reaching beyond it, so that the new one
        // does not overlap them.
        RemoveMerges();
        if (!across) {
            // A single cell gets no entry, as there is nothing to join.
            if (FArea.Rows() > 1 || FArea.Columns() > 1)
                FSheet->Merges.append(FArea);
            return;
        }
        // One merge per row: B2:D4 gives B2:D2, B3:D3 and B4:D4. A range of one column gives none.
        if (FArea.Columns() > 1)
            for (int row = FArea.Top; row <= FArea.Bottom; ++row)
                FSheet->Merges.append({QString(), row, FArea.Left, row, FArea.Right});
    }
    void UnMerge() override
    {
        Call(QStringLiteral("UnMerge"));
        RemoveMerges();
    }

    // Leaves a trace in the log and changes no heights, so RowHeight gives the same as before.
    void AutoFitRows() override { Call(QStringLiteral("AutoFitRows")); }
    void AutoFitColumns() override { Call(QStringLiteral("AutoFitColumns")); }

    void SetFormulaR1C1(const QString& formula) override
    {
        Call(QStringLiteral("SetFormulaR1C1"), {formula});
        CheckWritable();
        ForEachCell([&](int row, int column) {
            // Converted anew for each cell, because relative parts depend on where the formula
            // stands: "=R[-1]C" means B1 in cell B2 and B2 in cell B3.
            FSheet->SetCell(row, column, ConvertR1C1ToA1(formula, row, column));
        });
    }
    void SetFormulas(const TCellBlock& block) override
    {
        Call(QStringLiteral("SetFormulas"),
             {QStringLiteral("%1x%2").arg(block.Rows).arg(block.Columns)});
        WriteBlock(block, true);
    }
    void SetValues(const TCellBlock& block) override
    {
        Call(QStringLiteral("SetValues"),
             {QStringLiteral("%1x%2").arg(block.Rows).arg(block.Columns)});
        WriteBlock(block, false);
    }
    ISheetRangePtr EntireRow() override
    {
        Call(QStringLiteral("EntireRow"));
        // From column 1 to the last column, for the rows of this range. Methods that loop over
        // cells then visit 16384 of them per row.
        return Range({QString(), FArea.Top, 1, FArea.Bottom, SheetColumns});
    }
    ISheetRangePtr EntireColumn() override
    {
        Call(QStringLiteral("EntireColumn"));
        return Range({QString(), 1, FArea.Left, SheetRows, FArea.Right});
    }
    double RowHeight() override
    {
        Call(QStringLiteral("RowHeight"));
        // The height of the first row of the range, or the standard one when none was set for it.
        return FSheet->RowHeights.value(FArea.Top, TFakeSheet::StandardHeight);
    }
    void SetRowHeight(double points) override
    {
        Call(QStringLiteral("SetRowHeight"), {QString::number(points)});
        // Checked before the loop, so a refused height changes no row.
        if (points < 0 || points > 409)
            Refuse(QStringLiteral("A row height must lie between 0 and 409 points."));
        for (int row = FArea.Top; row <= FArea.Bottom; ++row)
            FSheet->RowHeights[row] = points;
    }
    void SetColumnWidth(double points) override
    {
        Call(QStringLiteral("SetColumnWidth"), {QString::number(points)});
        if (points < 0)
            Refuse(QStringLiteral("A column width cannot be negative."));
        for (int column = FArea.Left; column <= FArea.Right; ++column)
            FSheet->ColumnWidths[column] = points;
    }
    void SetNumberFormat(const QString& format) override
    {
        Call(QStringLiteral("SetNumberFormat"), {format});
        // Stored cell by cell apart from Cells, so a format on an empty cell does not enlarge the
        // used range.
        for (int row = FArea.Top; row <= FArea.Bottom; ++row)
            for (int column = FArea.Left; column <= FArea.Right; ++column)
                FSheet->NumberFormats[{row, column}] = format;
    }
    // Recorded only: the fake keeps no cell styles.
    void SetBold(bool bold) override { Call(QStringLiteral("SetBold"), {BoolText(bold)}); }
    void SetCellBorders(bool shown) override
    {
        Call(QStringLiteral("SetCellBorders"), {BoolText(shown)});
    }
    void SetLeftAligned(bool left) override
    {
        Call(QStringLiteral("SetLeftAligned"), {BoolText(left)});
    }
    void SetWrapText(bool wrap) override { Call(QStringLiteral("SetWrapText"), {BoolText(wrap)}); }

    void Insert(TInsertShift shift) override
    {
        Call(QStringLiteral("Insert"), {QString::number(shift)});
        // Any value other than isShiftToRight moves cells down; the last flag tells Move to
        // insert.
        Move({FArea, shift != isShiftToRight, true});
    }
    void Delete(TDeleteShift shift) override
    {
        Call(QStringLiteral("Delete"), {QString::number(shift)});
        // Any value other than dsShiftToLeft moves cells up; the last flag tells Move to delete.
        Move({FArea, shift != dsShiftToLeft, false});
    }
    void PasteText() override
    {
        Call(QStringLiteral("PasteText"));
        // The text is written as if typed in, so entries beginning with "=" become formulas.
        WriteBlock(ClipboardTextBlock(), true);
    }

    void Sort(const ISheetRangePtr& key1, int order1, const ISheetRangePtr& key2, int order2,
              const ISheetRangePtr& key3, int order3, int header, int orderCustom,
              int orientation) override
    {
        Call(QStringLiteral("Sort"),
             {KeyText(key1), QString::number(order1), KeyText(key2), QString::number(order2),
              KeyText(key3), QString::number(order3), QString::number(header),
              QString::number(orderCustom), QString::number(orientation)});
        // The protection, the orientation and the keys are checked before SortRows touches the
        // sheet.
        CheckWritable();
        if (orientation != soTopToBottom)
            Refuse(QStringLiteral("Only rows can be sorted."));
        QList<TSortKey> keys;
        // A null key is skipped, and the rest keep their order of precedence, the first deciding
        // before the second.
        for (const auto& [key, order] : {std::pair{key1, order1}, {key2, order2}, {key3, order3}})
            if (key)
                keys.append({KeyColumn(key), order == soDescending});
        TCellArea rows = FArea;
        // With shYes the first row stays in place: A1:C10 sorts rows 2 to 10. Any other header
        // value sorts from the first row on.
        rows.Top += header == shYes ? 1 : 0;
        SortRows(*FSheet, rows, keys);
    }
    void Subtotal(int groupBy, int function, const QList<int>& totalList, bool replace,
                  bool pageBreaks, int summaryBelowData) override
    {
        QStringList columns;
        for (int column : totalList)
            columns.append(QString::number(column));
        Call(QStringLiteral("Subtotal"),
             {QString::number(groupBy), QString::number(function), columns.join(u' '),
              BoolText(replace), BoolText(pageBreaks), QString::number(summaryBelowData)});
        CheckWritable();
        // The columns are counted from 1 within the range, not on the sheet: for C1:E9 the valid
        // numbers are 1 to 3.
        const auto inside = [&](int column) { return column >= 1 && column <= FArea.Columns(); };
        if (FArea.Rows() < 2 || !inside(groupBy) || totalList.isEmpty() ||
            !std::all_of(totalList.begin(), totalList.end(), inside))
            Refuse(QStringLiteral("Subtotal needs a header and data rows and columns inside the "
                                  "range."));
        // Clears the subtotals of the whole sheet and not just those of this range. The request is
        // recorded, while no summary rows are inserted.
        if (replace)
            FSheet->Subtotals.clear();
        FSheet->Subtotals.append({FArea, groupBy, function, totalList, replace});
    }
    void AutoFilter() override
    {
        Call(QStringLiteral("AutoFilter"));
        // Works as a toggle: a call while a filter is on removes it, whichever range the call came
        // from.
        if (FSheet->AutoFilter)
            FSheet->AutoFilter.reset();
        else
            FSheet->AutoFilter = FArea;
    }

    void Copy() override
    {
        Call(QStringLiteral("Copy"));
        // No cells are copied yet; PasteSpecial reads them from this sheet and area when it runs.
        FApp->CopiedSheet = FSheet;
        FApp->CopiedArea = FArea;
    }
    void PasteSpecial(TPasteKind paste, TPasteOperation operation, bool skipBlanks,
                      bool transpose) override
    {
        Call(QStringLiteral("PasteSpecial"), {QString::number(paste), QString::number(operation),
                                              BoolText(skipBlanks), BoolText(transpose)});
        if (!FApp->CopiedSheet)
            Refuse(QStringLiteral("Nothing was copied to paste."));
        CheckWritable();
        // Pasting formats ends here, after the checks that apply to the other kinds, and leaves
        // formulas and values alone.
        if (paste == pkFormats)
            return;
        const TFakeSheet source = *FApp->CopiedSheet; // the target may be the source
        const TCellArea from = FApp->CopiedArea;
        // A source of 2 rows fills a target of 6 rows three times. A target of 5 rows, or of a
        // single one, gets it once, and the block may then run past the target.
        const int down = transpose ? 1 : Repeats(FArea.Rows(), from.Rows());
        const int across = transpose ? 1 : Repeats(FArea.Columns(), from.Columns());
        for (int row = 0; row < from.Rows() * down; ++row)
            for (int column = 0; column < from.Columns() * across; ++column) {
                // The remainder wraps back to the start of the source for each repetition: with 2
                // source rows, row 3 of the loop reads source row offset 1.
                const int fromRow = from.Top + row % from.Rows();
                const int fromColumn = from.Left + column % from.Columns();
                const TFakeCell cell = source.Cell(fromRow, fromColumn);
                // The target cell is left as it was, where a paste without skipBlanks would go on
                // to write it.
                if (skipBlanks && IsEmptyCell(cell))
                    continue;
                // Transposing swaps the offsets: the source cell at row 0, column 2 goes to row 2,
                // column 0 of the target.
                const int toRow = FArea.Top + (transpose ? column : row);
                const int toColumn = FArea.Left + (transpose ? row : column);
                // Pasting values writes the value as a constant. The other kinds take the formula
                // along, through MoveFormula with the old and the new position.
                if (paste == pkValues)
                    FSheet->SetCell(toRow, toColumn, ConstantText(cell.Value), cell.Value);
                else
                    FSheet->SetCell(toRow, toColumn,
                                    MoveFormula(cell.Formula, fromRow, fromColumn, toRow, toColumn),
                                    cell.Value);
            }
    }
    void Select() override
    {
        Call(QStringLiteral("Select"));
        // Makes the sheet the active one of its workbook; which cells were selected is not kept.
        FBook->Data.ActiveSheet = IndexOf(FSheet.get());
    }

private:
    void Call(const QString& name, QStringList args = {}) const
    {
        // The range's address with its sheet becomes the first argument, so the log tells on which
        // cells a method was called.
        args.prepend(FormatA1Reference(
            {FSheet->Name, FArea.Top, FArea.Left, FArea.Bottom, FArea.Right}, false));
        Enter(QStringLiteral("Range.") + name, args);
    }
    ISheetRangePtr Range(const TCellArea& area) const
    {
        return MakeRange(FApp, FBook, FSheet, area);
    }
    void CheckWritable() const
    {
        // Callers run this before their first change, so a refusal leaves the sheet as it was.
        if (FSheet->Protected)
            Refuse(QStringLiteral("The cell is on a protected sheet."));
    }
    void WriteBlock(const TCellBlock& block, bool asFormula)
    {
        CheckWritable();
        for (int row = 0; row < block.Rows; ++row)
            for (int column = 0; column < block.Columns; ++column) {
                const Variant& value = block.At(row, column);
                // An omitted value leaves its cell as it was, unlike an empty value, which removes
                // the cell further down.
                if (IsOmittedArgument(value))
                    continue;
                const auto cell = BlockCell(value, asFormula);
                // The block's own size decides how far the writing goes; the range supplies just
                // the top left corner.
                const std::pair at{FArea.Top + row, FArea.Left + column};
                if (cell)
                    FSheet->Cells.insert(at, *cell);
                else
                    FSheet->Cells.remove(at);
            }
    }
    // Moves the cells and the workbook names on this sheet with them.
    void Move(const TCellShift& shift)
    {
        CheckWritable();
        ShiftCells(*FSheet, shift);
        // Changes the stored references in place, so the names keep their order in the list.
        for (auto& [name, reference] : FBook->Data.Names) {
            auto area = ParseR1C1Reference(reference);
            // Names that hold no plain area, and names on other sheets, are left untouched.
            if (!area || FBook->Data.Sheet(area->Sheet) != FSheet.get())
                continue;
            const auto moved = ShiftedArea(*area, shift);
            // A name whose cells were deleted whole stays in the list with this error as its
            // reference.
            reference = moved ? u'=' + FormatR1C1Reference(*moved) : QStringLiteral("=#REF!");
        }
    }
    // How often a copied block of Size cells repeats over Target cells: only a whole multiple
    // repeats it.
    static int Repeats(int target, int size) { return target % size == 0 ? target / size : 1; }
    static QString KeyText(const ISheetRangePtr& key)
    {
        // A key that is missing, or not a range of this fake, is logged as a dash.
        auto* range = dynamic_cast<TFakeRange*>(key.get());
        return range ? FormatA1Reference(range->FArea, false) : QStringLiteral("-");
    }
    int KeyColumn(const ISheetRangePtr& key) const
    {
        auto* range = dynamic_cast<TFakeRange*>(key.get());
        // The key must lie on the same sheet and start in one of the range's columns; its row is
        // not looked at. The column returned is the sheet's, as TSortKey expects.
        if (!range || range->FSheet != FSheet || range->FArea.Left < FArea.Left ||
            range->FArea.Left > FArea.Right)
            Refuse(QStringLiteral("A sort key must be a cell of the sorted range."));
        return range->FArea.Left;
    }
    bool Covers(const TCellArea& area) const
    {
        // Two opposite corners are enough, since both areas are rectangles.
        return FArea.Contains(area.Top, area.Left) && FArea.Contains(area.Bottom, area.Right);
    }
    std::optional<TCellArea> MergeOf(int row, int column) const
    {
        for (const auto& merge : FSheet->Merges)
            if (merge.Contains(row, column))
                return merge;
        return std::nullopt;
    }
    void RemoveMerges()
    {
        // Takes out whole merges even where they overlap the range only partly.
        FSheet->Merges.removeIf([&](const TCellArea& merge) { return merge.Intersects(FArea); });
    }
    // Goes row by row and passes sheet coordinates, not offsets within the range.
    template <typename Visit> void ForEachCell(Visit visit) const
    {
        for (int row = FArea.Top; row <= FArea.Bottom; ++row)
            for (int column = FArea.Left; column <= FArea.Right; ++column)
                visit(row, column);
    }
    // The range's cells as a block, each one what Cell gives for its sheet row and column.
    TCellBlock CellValues() const
    {
        return Block([&](int row, int column) { return FSheet->Cell(row, column).Value; });
    }
    void DefineTitleNames(TTitleBorder border)
    {
        // TitleNames counts from 1 within the block, hence the minus 1: for a range starting in
        // row 5, block row 2 is sheet row 6.
        for (const auto& [name, cells] : TitleNames(CellValues(), border))
            DefineName(*FBook, name,
                       {FSheet->Name, FArea.Top + cells.Top - 1, FArea.Left + cells.Left - 1,
                        FArea.Top + cells.Bottom - 1, FArea.Left + cells.Right - 1});
    }
    template <typename Cell> TCellBlock Block(Cell cell) const
    {
        TCellBlock block(FArea.Rows(), FArea.Columns());
        ForEachCell([&](int row, int column) {
            // The block is indexed from 0, so the range's corner is subtracted from the sheet
            // coordinates.
            block.At(row - FArea.Top, column - FArea.Left) = cell(row, column);
        });
        return block;
    }

    TFakeSheetPtr FSheet;
    TCellArea FArea;
};

// Reads and writes the print settings kept in the sheet itself, so separate page setup objects of
// one sheet agree and the settings go along when the sheet is copied.
class TFakePageSetup : public IPageSetup, private TBookObject {
public:
    TFakePageSetup(TFakeAppPtr app, TFakeBookPtr book, TFakeSheetPtr sheet)
        : TBookObject(std::move(app), std::move(book)), FSheet(std::move(sheet))
    {
    }
    void SetZoom(const Variant& zoom) override
    {
        Set(QStringLiteral("SetZoom"), FSheet->Zoom, zoom);
    }
    void SetFitToPagesWide(const Variant& pages) override
    {
        Set(QStringLiteral("SetFitToPagesWide"), FSheet->FitToPagesWide, pages);
    }
    void SetFitToPagesTall(const Variant& pages) override
    {
        Set(QStringLiteral("SetFitToPagesTall"), FSheet->FitToPagesTall, pages);
    }
    Variant Zoom() override { return Get(QStringLiteral("Zoom")), FSheet->Zoom; }
    Variant FitToPagesWide() override
    {
        return Get(QStringLiteral("FitToPagesWide")), FSheet->FitToPagesWide;
    }
    Variant FitToPagesTall() override
    {
        return Get(QStringLiteral("FitToPagesTall")), FSheet->FitToPagesTall;
    }
    void SetOrientation(int orientation) override
    {
        Enter(QStringLiteral("PageSetup.SetOrientation"),
              {FSheet->Name, QString::number(orientation)});
        FSheet->Orientation = orientation;
    }
    int Orientation() override { return Get(QStringLiteral("Orientation")), FSheet->Orientation; }
    void SetHeaderFooterShown(bool shown) override
    {
        Enter(QStringLiteral("PageSetup.SetHeaderFooterShown"), {FSheet->Name, BoolText(shown)});
        FSheet->HeaderFooterShown = shown;
    }
    bool HeaderFooterShown() override
    {
        return Get(QStringLiteral("HeaderFooterShown")), FSheet->HeaderFooterShown;
    }

private:
    void Get(const QString& name) const
    {
        Enter(QStringLiteral("PageSetup.") + name, {FSheet->Name});
    }
    // Enter comes before the assignment, so a call that is refused or made to fail leaves the
    // setting unchanged.
    void Set(const QString& name, Variant& field, const Variant& value) const
    {
        Enter(QStringLiteral("PageSetup.") + name, {FSheet->Name, ArgText(value)});
        field = value;
    }
    TFakeSheetPtr FSheet;
};

// A handle that holds the sheet itself, not its index or name, and so stays with the sheet when
// others are inserted before it or when it is renamed.
class TFakeWorksheet : public IWorksheet, private TBookObject {
public:
    TFakeWorksheet(TFakeAppPtr app, TFakeBookPtr book, TFakeSheetPtr sheet)
        : TBookObject(std::move(app), std::move(book)), FSheet(std::move(sheet))
    {
    }
    // Together with Sheet, this lets TFakeWorksheets check a worksheet passed to it and find its
    // place.
    const TFakeBookPtr& Book() const { return FBook; }
    const TFakeSheet* Sheet() const { return FSheet.get(); }

    QString Name() override { return Call(QStringLiteral("Name")), FSheet->Name; }
    void SetName(const QString& name) override
    {
        Call(QStringLiteral("SetName"), {name});
        const TFakeSheet* other = FBook->Data.Sheet(name);
        // The sheet may take its own name in another case, "plan" to "Plan"; a name that another
        // sheet holds is refused.
        if (name.trimmed().isEmpty() || (other && other != FSheet.get()))
            RefuseSheetName(name);
        FSheet->Name = name;
    }
    int Visible() override { return Call(QStringLiteral("Visible")), FSheet->Visible; }
    void SetVisible(int visible) override
    {
        Call(QStringLiteral("SetVisible"), {QString::number(visible)});
        // Any state other than svVisible is stored as svHidden, so a reader of Visible meets just
        // these two once it has been set here.
        const int value = visible == svVisible ? svVisible : svHidden;
        // When this sheet is visible and the count is 1, it is the last visible one. Hiding a
        // sheet that is already hidden passes.
        if (value == svHidden && FSheet->Visible == svVisible && VisibleSheets() == 1)
            Refuse(QStringLiteral("A workbook must keep at least one visible sheet."));
        FSheet->Visible = value;
    }

    ISheetRangePtr Range(const QString& address) override
    {
        Call(QStringLiteral("Range"), {address});
        return MakeRange(FApp, FBook, FSheet, Parse(address));
    }
    ISheetRangePtr Range(const QString& cell1, const QString& cell2) override
    {
        Call(QStringLiteral("Range"), {cell1, cell2});
        const TCellArea a = Parse(cell1);
        const TCellArea b = Parse(cell2);
        // The smallest rectangle around both addresses, whatever their order: "B5" and "D2" give
        // B2:D5.
        return MakeRange(FApp, FBook, FSheet,
                         {QString(), std::min(a.Top, b.Top), std::min(a.Left, b.Left),
                          std::max(a.Bottom, b.Bottom), std::max(a.Right, b.Right)});
    }
    ISheetRangePtr Cells(int row, int column) override
    {
        Call(QStringLiteral("Cells"), {QString::number(row), QString::number(column)});
        if (row < 1 || column < 1)
            Refuse(
                QStringLiteral("The cell (%1, %2) lies outside the sheet.").arg(row).arg(column));
        return MakeRange(FApp, FBook, FSheet, {QString(), row, column, row, column});
    }
    ISheetRangePtr UsedRange() override
    {
        Call(QStringLiteral("UsedRange"));
        // Starts at A1 and grows down and to the right, so a lone cell C3 gives A1:C3 and an empty
        // sheet gives A1.
        TCellArea area{QString(), 1, 1, 1, 1};
        for (auto it = FSheet->Cells.cbegin(); it != FSheet->Cells.cend(); ++it) {
            area.Bottom = std::max(area.Bottom, it.key().first);
            area.Right = std::max(area.Right, it.key().second);
        }
        return MakeRange(FApp, FBook, FSheet, area);
    }

    void Protect(const QString& password, bool drawingObjects, bool contents,
                 bool scenarios) override
    {
        Call(QStringLiteral("Protect"),
             {password, BoolText(drawingObjects), BoolText(contents), BoolText(scenarios)});
        // Only the contents flag decides whether cells can be written; passing false lifts the
        // protection. The other two flags are just logged.
        FSheet->Protected = contents;
        FSheet->Password = password;
    }
    bool ProtectContents() override
    {
        return Call(QStringLiteral("ProtectContents")), FSheet->Protected;
    }
    IPageSetupPtr PageSetup() override
    {
        Call(QStringLiteral("PageSetup"));
        return std::make_shared<TFakePageSetup>(FApp, FBook, FSheet);
    }

    void Copy(const IWorksheetPtr& after) override
    {
        // Gives null for a null pointer or a foreign kind of worksheet, which is logged as "?" and
        // then refused.
        auto* target = dynamic_cast<TFakeWorksheet*>(after.get());
        Call(QStringLiteral("Copy"),
             {target ? target->FBook->Name + u'!' + target->FSheet->Name : QStringLiteral("?")});
        if (!target)
            Refuse(QStringLiteral("The sheet to copy after is not of this application."));
        // Runs the checks of the target's workbook, which can be another one than this sheet's, so
        // one copy leaves two log entries.
        target->Enter(QStringLiteral("Worksheet.CopyInto"), {target->FBook->Name});
        auto copy = std::make_shared<TFakeSheet>(*FSheet);
        copy->Name = FreeName(target->FBook->Data, FSheet->Name);
        // Placed right behind the target sheet; InsertSheet adjusts the target workbook's active
        // index.
        target->InsertSheet(target->IndexOf(target->FSheet.get()) + 1, copy);
    }
    void Activate() override
    {
        Call(QStringLiteral("Activate"));
        FBook->Data.ActiveSheet = IndexOf(FSheet.get());
    }
    void Select() override
    {
        Call(QStringLiteral("Select"));
        FBook->Data.ActiveSheet = IndexOf(FSheet.get());
    }
    int Index() override { return Call(QStringLiteral("Index")), IndexOf(FSheet.get()); }
    void Delete() override
    {
        Call(QStringLiteral("Delete"));
        if (FBook->Data.ProtectedStructure)
            Refuse(QStringLiteral("The workbook's structure is protected."));
        if (FSheet->Visible == svVisible && VisibleSheets() == 1)
            Refuse(QStringLiteral("A workbook must keep at least one visible sheet."));
        // Also refuses a sheet that was deleted before. From here on the workbook is changed, so
        // the checks stand above.
        const int index = IndexOf(FSheet.get());
        // Done while the sheet is still in the list, because the references are matched by looking
        // up the sheet by its name.
        for (auto& [name, reference] : FBook->Data.Names) {
            const auto area = ParseR1C1Reference(reference);
            if (area && FBook->Data.Sheet(area->Sheet) == FSheet.get())
                reference = QStringLiteral("=#REF!");
        }
        auto& sheets = FBook->Data.Sheets;
        sheets.erase(sheets.begin() + index - 1);
        int& active = FBook->Data.ActiveSheet;
        // Deleting sheet 1 with sheet 3 active gives 2, which is the same sheet. Deleting an
        // active last sheet moves to the new last one, and deleting an active middle sheet leaves
        // the index on its successor.
        if (active > index || active > int(sheets.size()))
            --active;
    }
    void ShowLevels(int rowLevels, int columnLevels) override
    {
        Call(QStringLiteral("ShowLevels"),
             {QString::number(rowLevels), QString::number(columnLevels)});
        // Zero or less leaves the levels of that direction as they were, so rows and columns can
        // be set separately.
        if (rowLevels > 0)
            FSheet->OutlineRowLevels = rowLevels;
        if (columnLevels > 0)
            FSheet->OutlineColumnLevels = columnLevels;
    }
    IPivotTablesPtr PivotTables() override
    {
        Call(QStringLiteral("PivotTables"));
        // The pivot objects get the sheet but not the application, so calls on them do not pass
        // through Enter: they are not logged, and set failures do not reach them.
        return MakeFakePivotTables(FSheet);
    }

private:
    void Call(const QString& name, QStringList args = {}) const
    {
        args.prepend(FSheet->Name);
        Enter(QStringLiteral("Worksheet.") + name, args);
    }
    static TCellArea Parse(const QString& address)
    {
        auto area = ParseA1Reference(address);
        if (!area)
            Refuse(QStringLiteral("'%1' is not a cell address.").arg(address));
        // A sheet named in the address is dropped, as the range is made on this sheet.
        area->Sheet.clear();
        return *area;
    }
    int VisibleSheets() const
    {
        return int(std::count_if(FBook->Data.Sheets.begin(), FBook->Data.Sheets.end(),
                                 [](const auto& sheet) { return sheet->Visible == svVisible; }));
    }
    static QString FreeName(const TFakeWorkbookData& book, const QString& name)
    {
        QString candidate = name;
        // A second "Plan" becomes "Plan (2)" and a third one "Plan (3)"; a name that is still free
        // is kept as it is.
        for (int n = 2; book.Sheet(candidate); ++n)
            candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
        return candidate;
    }

    TFakeSheetPtr FSheet;
};

// The sheets of one workbook, addressed by 1-based index or by name. Adding goes through the
// structure check, and new sheets without a given name get one from FreeSheetName.
class TFakeWorksheets : public IWorksheets, private TBookObject {
public:
    using TBookObject::TBookObject;

    int Count() override
    {
        Enter(QStringLiteral("Worksheets.Count"), {FBook->Name});
        return int(FBook->Data.Sheets.size());
    }
    IWorksheetPtr Item(int index) override
    {
        Enter(QStringLiteral("Worksheets.Item"), {FBook->Name, QString::number(index)});
        return MakeWorksheet(FApp, FBook, SheetAt(index));
    }
    IWorksheetPtr Item(const QString& name) override
    {
        Enter(QStringLiteral("Worksheets.Item"), {FBook->Name, name});
        const TFakeSheet* sheet = FBook->Data.Sheet(name);
        if (!sheet)
            Refuse(QString::fromUtf8(SNoSheet).arg(name));
        // The lookup gives a plain pointer; going by its index fetches the shared one that the
        // handle must hold.
        return MakeWorksheet(FApp, FBook, SheetAt(IndexOf(sheet)));
    }
    IWorksheetPtr Add() override
    {
        Enter(QStringLiteral("Worksheets.Add"), {FBook->Name});
        return Append(FreeSheetName());
    }
    IWorksheetPtr Add(const QString& name) override
    {
        Enter(QStringLiteral("Worksheets.Add"), {FBook->Name, name});
        // A blank name, or one taken in any case of letters, is refused before the sheet list
        // changes.
        if (name.trimmed().isEmpty() || FBook->Data.Sheet(name))
            RefuseSheetName(name);
        return Append(name);
    }

private:
    IWorksheetPtr Append(const QString& name)
    {
        if (FBook->Data.ProtectedStructure)
            Refuse(QStringLiteral("The workbook's structure is protected."));
        FBook->Data.AddSheet(name);
        return MakeWorksheet(FApp, FBook, FBook->Data.Sheets.back());
    }
    QString FreeSheetName() const
    {
        // Starts at the number of sheets plus one: with Sheet1 and Sheet3 present, n begins at 3,
        // finds that taken and gives Sheet4.
        int n = int(FBook->Data.Sheets.size()) + 1;
        while (FBook->Data.Sheet(QStringLiteral("Sheet%1").arg(n)))
            ++n;
        return QStringLiteral("Sheet%1").arg(n);
    }
    // Adds several sheets before a given one and returns the first of them. It is called through
    // IWorksheets, where its place among the private members does not matter.
    IWorksheetPtr Add(const IWorksheetPtr& before, int count) override
    {
        auto* target = dynamic_cast<TFakeWorksheet*>(before.get());
        Enter(QStringLiteral("Worksheets.Add"),
              {FBook->Name, target ? target->Sheet()->Name : QStringLiteral("?"),
               QString::number(count)});
        // The books are compared by pointer, so a sheet of another workbook with the same name is
        // refused.
        if (!target || target->Book() != FBook)
            Refuse(QStringLiteral("The sheet to add before is not of this workbook."));
        if (FBook->Data.ProtectedStructure)
            Refuse(QStringLiteral("The workbook's structure is protected."));
        if (count < 1)
            Refuse(QStringLiteral("At least one sheet must be added."));
        // Fixed before the loop, as each insertion pushes the target one place on. Adding two
        // sheets before sheet 2 puts them at 2 and 3 and moves the old sheet 2 to 4.
        const int position = IndexOf(target->Sheet());
        for (int i = 0; i < count; ++i) {
            auto sheet = std::make_shared<TFakeSheet>();
            sheet->Name = FreeSheetName();
            InsertSheet(position + i, sheet);
        }
        return MakeWorksheet(FApp, FBook, SheetAt(position));
    }
};

// The result is set whenever this returns, as an invalid reference or a blank name raises instead;
// callers therefore dereference it without a test. Whether the sheet exists is not checked here.
std::optional<TCellArea> CheckedReference(const QString& name, const QString& refersToR1C1)
{
    const auto area = ParseR1C1Reference(refersToR1C1);
    if (!area || name.trimmed().isEmpty())
        Refuse(QString::fromUtf8(SNameReferenceInvalid).arg(refersToR1C1, name));
    return area;
}

// Holds the name's text and looks up its entry on each use, because entries move or go when names
// are defined or deleted. A name redefined meanwhile shows its new reference.
class TFakeName : public IWorkbookName, private TBookObject {
public:
    TFakeName(TFakeAppPtr app, TFakeBookPtr book, QString name)
        : TBookObject(std::move(app), std::move(book)), FName(std::move(name))
    {
    }
    QString Name() override { return Call(QStringLiteral("Name")), FName; }
    QString RefersToR1C1() override
    {
        Call(QStringLiteral("RefersToR1C1"));
        return Entry().second;
    }
    // The name keeps its place in the list, its sheet written as the sheet is named.
    void SetRefersToR1C1(const QString& refersToR1C1) override
    {
        Enter(QStringLiteral("Name.SetRefersToR1C1"), {FName, refersToR1C1});
        // The reference into the list stays good down to the assignment, as nothing in between
        // adds or removes names.
        auto& entry = Entry();
        auto area = CheckedReference(FName, refersToR1C1);
        const TFakeSheet* sheet = FBook->Data.Sheet(area->Sheet);
        if (!sheet)
            Refuse(QString::fromUtf8(SNoSheet).arg(area->Sheet));
        area->Sheet = sheet->Name; // as the office writes it
        entry.second = u'=' + FormatR1C1Reference(*area);
    }
    QString RefersTo() override
    {
        Call(QStringLiteral("RefersTo"));
        return ConvertR1C1ToA1(Entry().second);
    }
    ISheetRangePtr RefersToRange() override
    {
        Call(QStringLiteral("RefersToRange"));
        const auto area = ParseR1C1Reference(Entry().second);
        TFakeSheet* sheet = area ? FBook->Data.Sheet(area->Sheet) : nullptr;
        // Covers both a reference that gives no area and one whose sheet is not in the workbook.
        if (!sheet)
            Refuse(QString::fromUtf8(SNameRefersToNoRange).arg(FName));
        return MakeRange(FApp, FBook, SheetAt(IndexOf(sheet)), *area);
    }
    void Delete() override
    {
        Call(QStringLiteral("Delete"));
        // Called for its refusal alone: deleting a name that is already gone raises an error.
        Entry();
        FBook->Data.Names.removeIf([&](const auto& entry) { return Same(entry.first); });
    }

private:
    void Call(const QString& name) const { Enter(QStringLiteral("Name.") + name, {FName}); }
    bool Same(const QString& name) const { return name.compare(FName, Qt::CaseInsensitive) == 0; }
    // Gives the stored pair itself, so SetRefersToR1C1 can change it in place.
    std::pair<QString, QString>& Entry() const
    {
        for (auto& entry : FBook->Data.Names)
            if (Same(entry.first))
                return entry;
        Refuse(QStringLiteral("The name '%1' was deleted.").arg(FName));
    }
    QString FName;
};

// The names of one workbook in the order they were defined, which is what the 1-based index
// follows.
class TFakeNames : public IWorkbookNames, private TBookObject {
public:
    using TBookObject::TBookObject;

    int Count() override
    {
        Enter(QStringLiteral("Names.Count"), {FBook->Name});
        return int(FBook->Data.Names.size());
    }
    IWorkbookNamePtr Item(int index) override
    {
        Enter(QStringLiteral("Names.Item"), {FBook->Name, QString::number(index)});
        if (index < 1 || index > FBook->Data.Names.size())
            Refuse(QString::fromUtf8(SIndexOutOfRange));
        return Make(FBook->Data.Names[index - 1].first);
    }
    IWorkbookNamePtr Item(const QString& name) override
    {
        Enter(QStringLiteral("Names.Item"), {FBook->Name, name});
        // Item raises an error for an unknown name, whereas Find returns nullptr for it.
        if (IWorkbookNamePtr found = Found(name))
            return found;
        Refuse(QString::fromUtf8(SNoName).arg(name));
    }
    IWorkbookNamePtr Find(const QString& name) override
    {
        Enter(QStringLiteral("Names.Find"), {FBook->Name, name});
        return Found(name);
    }
    IWorkbookNamePtr Add(const QString& name, const QString& refersToR1C1) override
    {
        Enter(QStringLiteral("Names.Add"), {FBook->Name, name, refersToR1C1});
        // The reference is checked before DefineName runs, so a bad one leaves an earlier
        // definition of the name in place.
        DefineName(*FBook, name, *CheckedReference(name, refersToR1C1));
        return Make(name);
    }
    // Logged as the names added one by one, once every reference is known to be valid.
    void AddAll(const TNameDefinitions& definitions) override
    {
        // A bad reference anywhere in the list stops here with no name added. A failure set for
        // Names.Add can still stop the second loop part way.
        for (const auto& [name, refersToR1C1] : definitions)
            CheckedReference(name, refersToR1C1);
        for (const auto& [name, refersToR1C1] : definitions)
            Add(name, refersToR1C1);
    }

private:
    IWorkbookNamePtr Make(const QString& name) const
    {
        return std::make_shared<TFakeName>(FApp, FBook, name);
    }
    // The name in the case it was defined with; nullptr when there is none.
    IWorkbookNamePtr Found(const QString& name) const
    {
        for (const auto& entry : FBook->Data.Names)
            if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
                return Make(entry.first);
        return nullptr;
    }
};

// A handle to a book that covers its saving, closing and protection. Save and Close end up in
// Store, which is where a workbook becomes a file of the fake.
class TFakeWorkbook : public IWorkbook, private TBookObject {
public:
    using TBookObject::TBookObject;

    QString Name() override { return Call(QStringLiteral("Name")), FBook->Name; }
    QString Path() override { return Call(QStringLiteral("Path")), FBook->Path; }
    QString FullName() override
    {
        return Call(QStringLiteral("FullName")), FBook->Path + FBook->Name;
    }
    IWorksheetsPtr Worksheets() override
    {
        Call(QStringLiteral("Worksheets"));
        return std::make_shared<TFakeWorksheets>(FApp, FBook);
    }
    IWorksheetPtr ActiveSheet() override
    {
        Call(QStringLiteral("ActiveSheet"));
        // The active sheet is kept as a 1-based index, which inserting and deleting sheets keep up
        // to date.
        return MakeWorksheet(FApp, FBook, SheetAt(FBook->Data.ActiveSheet));
    }
    bool HasActiveChart() override { return Call(QStringLiteral("HasActiveChart")), false; }
    IWorkbookNamesPtr Names() override
    {
        Call(QStringLiteral("Names"));
        return std::make_shared<TFakeNames>(FApp, FBook);
    }

    void Save() override
    {
        Call(QStringLiteral("Save"));
        // A workbook not saved before goes to the default folder. Both parts are simply joined, so
        // the folder has to end with a separator.
        Store(FBook->Path.isEmpty() ? FApp->World->DefaultFilePath + FBook->Name
                                    : FBook->Path + FBook->Name);
    }
    void SaveAs(const QString& fileName) override
    {
        Call(QStringLiteral("SaveAs"), {fileName});
        Store(fileName);
    }
    void Close(bool saveChanges) override
    {
        Call(QStringLiteral("Close"), {BoolText(saveChanges)});
        // The handler runs while the workbook is still open, so it can call its methods, and
        // changes it makes are included in the save below.
        if (FApp->OnBeforeClose)
            FApp->OnBeforeClose(MakeWorkbook(FApp, FBook));
        // Has to come before Open is cleared, as Save refuses a closed workbook; it also adds its
        // own log entry. If saving raises, the workbook stays open.
        if (saveChanges)
            Save();
        FBook->Open = false;
        FApp->Books.removeAll(FBook);
        // The workbook last in the list becomes active, or none when the list is empty.
        if (FApp->Active == FBook)
            FApp->Active = FApp->Books.isEmpty() ? nullptr : FApp->Books.back();
    }
    void Protect(const QString& password, bool structure, bool windows) override
    {
        Call(QStringLiteral("Protect"), {password, BoolText(structure), BoolText(windows)});
        // Adding and deleting sheets look at this flag; the windows flag is only logged.
        FBook->Data.ProtectedStructure = structure;
        FBook->Data.Password = password;
    }
    bool ProtectStructure() override
    {
        return Call(QStringLiteral("ProtectStructure")), FBook->Data.ProtectedStructure;
    }
    void PrintPreview(bool enableChanges) override
    {
        Call(QStringLiteral("PrintPreview"), {BoolText(enableChanges)});
    }
    void Activate() override
    {
        Call(QStringLiteral("Activate"));
        FApp->Active = FBook;
    }

private:
    void Call(const QString& name, QStringList args = {}) const
    {
        args.prepend(FBook->Name);
        Enter(QStringLiteral("Workbook.") + name, args);
    }
    void Store(const QString& fileName)
    {
        // The default extension is added before anything else, so the stored path, the workbook's
        // new name and the saved record agree.
        const QFileInfo file(WithExtension(fileName));
        // Asks the real disk, even when no real file is going to be written.
        if (!file.absoluteDir().exists())
            Refuse(QStringLiteral("Cannot save '%1': the folder does not exist.").arg(fileName));
        TState& world = *FApp->World;
        // The real file has placeholder content, for code that looks whether a file exists; the
        // workbook itself is kept in Files.
        if (world.WriteFiles) {
            QFile out(file.absoluteFilePath());
            if (!out.open(QIODevice::WriteOnly))
                Refuse(QStringLiteral("Cannot write '%1'.").arg(file.absoluteFilePath()));
            out.write("fake workbook\n");
        }
        // A copy, so edits made after saving do not reach the stored file until the next save.
        world.Files[file.absoluteFilePath()] = FBook->Data.Clone();
        // The workbook takes over the name and folder it was saved under, so the next Save goes to
        // the same file.
        FBook->Name = file.fileName();
        FBook->Path = file.absolutePath() + u'/';
        world.Saved.append({FBook->Name, FBook->Path, file.absoluteFilePath()});
    }
};

// The open workbooks of one application. The methods that add one work alike: clone or create the
// data, append it to the list and make it active.
class TFakeWorkbooks : public IWorkbooks {
public:
    explicit TFakeWorkbooks(TFakeAppPtr app) : FApp(std::move(app)) {}

    int Count() override
    {
        FApp->Enter(QStringLiteral("Workbooks.Count"));
        return int(FApp->Books.size());
    }
    IWorkbookPtr Item(int index) override
    {
        FApp->Enter(QStringLiteral("Workbooks.Item"), {QString::number(index)});
        if (index < 1 || index > FApp->Books.size())
            Refuse(QString::fromUtf8(SIndexOutOfRange));
        return MakeWorkbook(FApp, FApp->Books[index - 1]);
    }
    IWorkbookPtr Add(const QString& templatePath) override
    {
        FApp->Enter(QStringLiteral("Workbooks.Add"), {templatePath});
        // The template "/t/invoice.xls" gives workbooks named invoice1, invoice2 and so on.
        const QString base = QFileInfo(templatePath).completeBaseName();
        // The braces evaluate in order, so a missing template raises before the counter goes up.
        // The path stays empty, which marks the workbook as not yet saved.
        auto book = std::make_shared<TFakeBook>(
            TFakeBook{FileData(templatePath).Clone(),
                      base + QString::number(++FApp->NewBookCounters[base]), QString()});
        FApp->Books.append(book);
        FApp->Active = book;
        return MakeWorkbook(FApp, book);
    }
    IWorkbookPtr Add() override
    {
        FApp->Enter(QStringLiteral("Workbooks.Add"));
        const QString name =
            QStringLiteral("Book%1").arg(++FApp->NewBookCounters[QStringLiteral("Book")]);
        // A blank workbook starts with one sheet, without which its active sheet would be out of
        // range.
        auto book = std::make_shared<TFakeBook>(TFakeBook{{}, name, QString()});
        book->Data.AddSheet(QStringLiteral("Sheet1"));
        FApp->Books.append(book);
        FApp->Active = book;
        return MakeWorkbook(FApp, book);
    }
    IWorkbookPtr Open(const QString& fileName) override
    {
        FApp->Enter(QStringLiteral("Workbooks.Open"), {fileName});
        const QFileInfo file(fileName);
        // Takes the file's name and folder, so Save writes back to it. Opening a file twice gives
        // two independent copies.
        auto book = std::make_shared<TFakeBook>(
            TFakeBook{FileData(fileName).Clone(), file.fileName(), file.absolutePath() + u'/'});
        FApp->Books.append(book);
        FApp->Active = book;
        return MakeWorkbook(FApp, book);
    }

private:
    // Looks in the fake's own files, those added as templates or saved earlier, and not on the
    // disk. The reference points into the hash, so callers clone it at once.
    const TFakeWorkbookData& FileData(const QString& fileName) const
    {
        const auto& files = FApp->World->Files;
        const auto it = files.constFind(QFileInfo(fileName).absoluteFilePath());
        if (it == files.cend())
            Refuse(QString::fromUtf8(SWorkbookFileNotFound).arg(fileName));
        return *it;
    }
    TFakeAppPtr FApp;
};

// The top object that a factory hands out. Switches are read and set through Get and Set, which
// log the call before touching the value.
class TFakeApplication : public ISpreadsheetApplication {
public:
    explicit TFakeApplication(TFakeAppPtr app) : FApp(std::move(app)) {}

    IWorkbooksPtr Workbooks() override
    {
        FApp->Enter(QStringLiteral("Application.Workbooks"));
        return std::make_shared<TFakeWorkbooks>(FApp);
    }
    IWorkbookPtr ActiveWorkbook() override
    {
        FApp->Enter(QStringLiteral("Application.ActiveWorkbook"));
        // Gives nullptr when no workbook is open, instead of raising an error.
        return FApp->Active ? MakeWorkbook(FApp, FApp->Active) : nullptr;
    }
    Variant Run(const QString& macro, const QList<Variant>& args) override
    {
        // Omitted arguments at the end are dropped, while those in between stay to keep positions:
        // 1, omitted, 3, omitted becomes 1, omitted, 3. The log and the macro get the same list.
        QList<Variant> given = args;
        while (!given.isEmpty() && IsOmittedArgument(given.back()))
            given.removeLast();
        QStringList texts{macro};
        for (const Variant& arg : given)
            texts.append(ArgText(arg));
        FApp->Enter(QStringLiteral("Application.Run"), texts);
        const auto it = FApp->World->Macros.constFind(macro);
        // The macro's name has to match exactly, letter case included.
        if (it == FApp->World->Macros.cend())
            Refuse(QStringLiteral("The macro '%1' cannot be found.").arg(macro));
        return (*it)(given);
    }
    QString ConvertFormula(const QString& formula, TReferenceStyle fromStyle,
                           TReferenceStyle toStyle, int toAbsolute) override
    {
        FApp->Enter(QStringLiteral("Application.ConvertFormula"),
                    {formula, QString::number(fromStyle), QString::number(toStyle),
                     QString::number(toAbsolute)});
        // Equal styles give the text back untouched; toAbsolute is logged and has no effect on the
        // result.
        if (fromStyle == toStyle)
            return formula;
        return toStyle == rsR1C1 ? ConvertA1ToR1C1(formula) : ConvertR1C1ToA1(formula);
    }

    bool DisplayAlerts() override
    {
        return Get(QStringLiteral("DisplayAlerts")), FApp->Switches.DisplayAlerts;
    }
    void SetDisplayAlerts(bool value) override
    {
        Set(QStringLiteral("SetDisplayAlerts"), FApp->Switches.DisplayAlerts, value);
    }
    bool Interactive() override
    {
        return Get(QStringLiteral("Interactive")), FApp->Switches.Interactive;
    }
    void SetInteractive(bool value) override
    {
        Set(QStringLiteral("SetInteractive"), FApp->Switches.Interactive, value);
    }
    bool ScreenUpdating() override
    {
        return Get(QStringLiteral("ScreenUpdating")), FApp->Switches.ScreenUpdating;
    }
    void SetScreenUpdating(bool value) override
    {
        Set(QStringLiteral("SetScreenUpdating"), FApp->Switches.ScreenUpdating, value);
    }
    bool Visible() override { return Get(QStringLiteral("Visible")), FApp->Switches.Visible; }
    void SetVisible(bool value) override
    {
        Set(QStringLiteral("SetVisible"), FApp->Switches.Visible, value);
    }
    // Set from outside through TFakeSpreadsheet and shared by its applications, unlike the
    // switches.
    bool CanShow() override { return Get(QStringLiteral("CanShow")), FApp->World->CanShow; }
    int WindowState() override
    {
        return Get(QStringLiteral("WindowState")), FApp->Switches.WindowState;
    }
    void SetWindowState(int value) override
    {
        FApp->Enter(QStringLiteral("Application.SetWindowState"), {QString::number(value)});
        FApp->Switches.WindowState = value;
    }
    bool IgnoreRemoteRequests() override
    {
        return Get(QStringLiteral("IgnoreRemoteRequests")), FApp->Switches.IgnoreRemoteRequests;
    }
    void SetIgnoreRemoteRequests(bool value) override
    {
        Set(QStringLiteral("SetIgnoreRemoteRequests"), FApp->Switches.IgnoreRemoteRequests, value);
    }
    bool PivotTableSelection() override
    {
        return Get(QStringLiteral("PivotTableSelection")), FApp->Switches.PivotTableSelection;
    }
    void SetPivotTableSelection(bool value) override
    {
        Set(QStringLiteral("SetPivotTableSelection"), FApp->Switches.PivotTableSelection, value);
    }
    void SetCutCopyMode(bool value) override
    {
        FApp->Enter(QStringLiteral("Application.SetCutCopyMode"), {BoolText(value)});
        // Forgets the copied range, after which PasteSpecial refuses. Passing true changes
        // nothing.
        if (!value)
            FApp->CopiedSheet.reset();
    }
    QString DefaultFilePath() override
    {
        return Get(QStringLiteral("DefaultFilePath")), FApp->World->DefaultFilePath;
    }
    bool CommandBarVisible(const QString& name) override
    {
        FApp->Enter(QStringLiteral("Application.CommandBarVisible"), {name});
        // Names are kept in upper case, so lookups ignore case; a bar that was not set counts as
        // hidden.
        return FApp->Switches.CommandBars.value(name.toUpper());
    }
    void SetCommandBarVisible(const QString& name, bool visible) override
    {
        FApp->Enter(QStringLiteral("Application.SetCommandBarVisible"), {name, BoolText(visible)});
        FApp->Switches.CommandBars[name.toUpper()] = visible;
    }
    void SetOnWorkbookBeforeClose(std::function<void(const IWorkbookPtr&)> handler) override
    {
        // Does not go through Enter, so setting the handler is not logged and does not use up a
        // pending DieAtNextCall.
        FApp->OnBeforeClose = std::move(handler);
    }
    void Quit() override
    {
        FApp->Enter(QStringLiteral("Application.Quit"));
        // Walks a copy, because a handler may open or close workbooks and so change the list
        // itself. Unsaved changes are dropped, as nothing is stored here.
        for (const auto& book : QList(FApp->Books)) {
            if (FApp->OnBeforeClose)
                FApp->OnBeforeClose(MakeWorkbook(FApp, book));
            book->Open = false;
        }
        FApp->Books.clear();
        FApp->Active.reset();
        // Cleared last, since the handlers above need a living application for their calls. Later
        // calls are refused as disconnected.
        FApp->Alive = false;
    }

private:
    void Get(const QString& name) const { FApp->Enter(QStringLiteral("Application.") + name); }
    // Takes the switch by reference and changes it after Enter, so a refused call leaves it as it
    // was.
    void Set(const QString& name, bool& field, bool value) const
    {
        FApp->Enter(QStringLiteral("Application.") + name, {BoolText(value)});
        field = value;
    }
    TFakeAppPtr FApp;
};

// Makes a new handle on each call. Two handles to one workbook are different objects, so code here
// compares the books behind them.
IWorkbookPtr MakeWorkbook(const TFakeAppPtr& app, const TFakeBookPtr& book)
{
    return std::make_shared<TFakeWorkbook>(app, book);
}

IWorksheetPtr MakeWorksheet(const TFakeAppPtr& app, const TFakeBookPtr& book,
                            const TFakeSheetPtr& sheet)
{
    return std::make_shared<TFakeWorksheet>(app, book, sheet);
}

ISheetRangePtr MakeRange(const TFakeAppPtr& app, const TFakeBookPtr& book,
                         const TFakeSheetPtr& sheet, const TCellArea& area)
{
    return std::make_shared<TFakeRange>(app, book, sheet, area);
}

} // namespace

// The state is shared with the factories and applications made from it, which can therefore
// outlive this object.
TFakeSpreadsheet::TFakeSpreadsheet() : FState(std::make_shared<TState>()) {}

TFakeSpreadsheet::~TFakeSpreadsheet() = default;

TFakeWorkbookData& TFakeSpreadsheet::AddTemplate(const QString& path)
{
    // An earlier file under the same path is replaced. Fill the returned workbook before adding or
    // saving another file, because QHash may move its entries when it grows.
    auto& data = FState->Files[QFileInfo(path).absoluteFilePath()];
    data = TFakeWorkbookData();
    return data;
}

const TFakeWorkbookData* TFakeSpreadsheet::File(const QString& path) const
{
    // The pointer leads into the hash and holds only until the files next change; nullptr means
    // that no such file was added or saved.
    const auto it = FState->Files.constFind(QFileInfo(path).absoluteFilePath());
    return it == FState->Files.cend() ? nullptr : &*it;
}

QList<TFakeSavedFile> TFakeSpreadsheet::SavedFiles() const
{
    return FState->Saved;
}

void TFakeSpreadsheet::SetWriteFiles(bool write)
{
    FState->WriteFiles = write;
}

void TFakeSpreadsheet::SetDefaultFilePath(const QString& path)
{
    // Taken as given and put directly before a file name, so it should end with a separator.
    FState->DefaultFilePath = path;
}

void TFakeSpreadsheet::SetCanShow(bool canShow)
{
    FState->CanShow = canShow;
}

void TFakeSpreadsheet::AddMacro(const QString& name,
                                std::function<Variant(const QList<Variant>&)> macro)
{
    // A macro of the same name is replaced.
    FState->Macros[name] = std::move(macro);
}

QStringList TFakeSpreadsheet::CallLog() const
{
    return FState->Log;
}

// Counts by the beginning of the entry: "Range.SetValue" also counts calls of SetValues, and
// "Range.SetValue(" leaves them out.
int TFakeSpreadsheet::CallCount(const QString& prefix) const
{
    return int(std::count_if(FState->Log.cbegin(), FState->Log.cend(),
                             [&](const QString& entry) { return entry.startsWith(prefix); }));
}

void TFakeSpreadsheet::ClearCallLog()
{
    // Empties the log alone; the failures, the saved files and the count of launches stay.
    FState->Log.clear();
}

void TFakeSpreadsheet::FailOn(const QString& call, const QString& message)
{
    // Kept behind the failures set earlier, which take precedence when more than one prefix
    // matches.
    FState->Failures.append({call, message});
}

void TFakeSpreadsheet::ClearFailures()
{
    FState->Failures.clear();
}

void TFakeSpreadsheet::DieAtNextCall()
{
    // Strikes whichever application receives the next call, not necessarily the one started last.
    FState->DieNext = true;
}

// Each call of the factory starts a separate application on the common state. The lambda holds
// that state, so the factory still works after the TFakeSpreadsheet is gone.
TSpreadsheetFactory TFakeSpreadsheet::Factory()
{
    return [state = FState]() -> ISpreadsheetApplicationPtr {
        auto app = std::make_shared<TFakeApp>();
        app->World = state;
        ++state->Launches;
        auto application = std::make_shared<TFakeApplication>(app);
        // Only the latest application is remembered, and the caller's pointer is what keeps it
        // alive.
        state->Last = application;
        return application;
    };
}

int TFakeSpreadsheet::Launches() const
{
    return FState->Launches;
}

ISpreadsheetApplicationPtr TFakeSpreadsheet::Application() const
{
    // Gives nullptr before the first launch, or once the last application has been released. One
    // that has quit but is still held is returned.
    return FState->Last.lock();
}
