// The grid's copy, cut, paste and delete, driven by its keys: the five clipboard formats and what
// each reads back as, the paste's preference for the interchange data, and the questions and
// effects of deleting each kind of selection.
#include "grid/tests/grid_fixture.h"
#include "interchange_bytes.h"

#include "grid/clipboard/db_grid_clipboard.h"
#include "grid/export/db_grid_export_interchange.h"
#include "grid/export/db_grid_export_rtf.h"
#include "grid/export/db_grid_export_text.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/rtl/ansi_text.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/stream.h"
#include "testing/error_message_of.h"
#include "testing/python_runner.h"
#include "tools/dbtool/database_file.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <limits>

namespace {

// Exports what a copy would, the selection and not the whole grid, for comparison with the
// clipboard's bytes.
QByteArray ClipboardExportOf(TDBGridEhExportClass Class, TCustomDBGridEh* Grid)
{
    TMemoryStream stream;
    ExportDBGridEhToStream(Class, Grid, &stream, false);
    return QByteArray(stream.Memory(), qsizetype(stream.Size()));
}

// The size counts 16-bit units, hence twice as many bytes; the terminating zero is one unit, so
// "Ω" becomes four bytes.
QByteArray Utf16WithZero(const QString& Text)
{
    return QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2) +
           QByteArray(2, '\0');
}

// A memory dataset whose deletes may be told to keep the record, as a handler that refuses a
// delete without an error would.
class TKeepingDeletesData : public TRxMemoryData {
public:
    using TRxMemoryData::TRxMemoryData;
    bool KeepRecords = false;

protected:
    // Returns normally without deleting, so a caller learns of the kept record only by looking at
    // the dataset afterwards.
    void InternalDelete() override
    {
        if (!KeepRecords)
            TRxMemoryData::InternalDelete();
    }
};

} // namespace

// Drives a shown grid by key presses. Data and Grid come from the base fixture and are replaced
// each time a grid is made, so a test reads both afresh after that.
class GridClipboardTest : public ShownGridTest {
protected:
    void SetUp() override
    {
        ShownGridTest::SetUp();
        // The clipboard outlives a test, so formats left by the one before could satisfy this one.
        Clipboard()->Clear();
    }
    // Record i reads as "Ri|i|True" for an even i and "Ri|i|False" for an odd one.
    void MakeClipboardGrid(int Count)
    {
        MakeGridOf(Count);
        Grid->SetOptions(Grid->GetOptions() | TDBGridOptions{dgMultiSelect});
        Grid->SetEditActions({geaCopyEh, geaCutEh, geaPasteEh, geaDeleteEh});
    }
    void Press(int Key, Qt::KeyboardModifiers Mods)
    {
        PressKey(Grid->Host(), Key, QString(), Mods);
    }
    // Selecting works on the current record, so the dataset moves to each number and stays on the
    // last one.
    void SelectRecords(std::initializer_list<int> Numbers)
    {
        for (int number : Numbers) {
            Data->SetRecNo(number);
            Grid->SelectedRows()->SetCurrentRowSelected(true);
        }
    }
    // Each record as "NAME|NUM|FLAG", null shown empty.
    QStringList Rows()
    {
        // The walk leaves the dataset past its last record, so whatever depends on the current
        // record has to be checked first.
        QStringList rows;
        for (Data->First(); !Data->GetEof(); Data->Next())
            rows << QStringList{Data->FieldByName(QStringLiteral("NAME"))->GetAsString(),
                                Data->FieldByName(QStringLiteral("NUM"))->GetAsString(),
                                Data->FieldByName(QStringLiteral("FLAG"))->GetAsString()}
                        .join(QLatin1Char('|'));
        return rows;
    }
};

TEST_F(GridClipboardTest, CtrlCPutsFiveFormatsThatReadBackAsWritten)
{
    MakeClipboardGrid(3);
    Data->SetRecNo(3);
    Data->Edit();
    // Ω has no place in the single-byte code page; the Unicode text keeps it.
    Data->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Ёлка Ω"));
    Data->Post();
    SelectRecords({1, 3});
    // The expected bytes are made by the exporters from the same selection before the key is
    // pressed, so the test is about what the clipboard does to them, not about the formats
    // themselves.
    const QByteArray text = ClipboardExportOf(NewDBGridEhExport<TDBGridEhExportAsText>, Grid);
    const QByteArray csv = ClipboardExportOf(NewDBGridEhExport<TDBGridEhExportAsCSV>, Grid);
    const QByteArray rtf = ClipboardExportOf(NewDBGridEhExport<TDBGridEhExportAsRTF>, Grid);
    const QByteArray interchange =
        ClipboardExportOf(NewDBGridEhExport<TDBGridEhExportAsVCLDBIF>, Grid);
    // Without the Ω in the export the Unicode comparison below would prove nothing about it.
    ASSERT_TRUE(text.contains("Ёлка Ω"));

    Press(Qt::Key_C, Qt::ControlModifier);
    // The text formats end in a zero, one byte here and two in the Unicode text; the interchange
    // stream goes in unchanged.
    EXPECT_EQ(Clipboard()->GetAsHandle(CF_TEXT), TextToAnsi(QString::fromUtf8(text)) + '\0');
    EXPECT_EQ(Clipboard()->GetAsHandle(CF_UNICODETEXT), Utf16WithZero(QString::fromUtf8(text)));
    EXPECT_EQ(Clipboard()->GetAsHandle(CsvClipboardFormat()), csv + '\0');
    EXPECT_EQ(Clipboard()->GetAsHandle(RtfClipboardFormat()), rtf + '\0');
    EXPECT_EQ(Clipboard()->GetAsHandle(InterchangeClipboardFormat()), interchange);
    // Other programs find the RTF and the CSV under their standard types.
    const QMimeData* system = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(system->data(QStringLiteral("text/rtf")), rtf + '\0');
    EXPECT_EQ(system->data(QStringLiteral("text/csv")), csv + '\0');
    EXPECT_EQ(system->text(), QString::fromUtf8(text));

    // Ctrl+Insert copies too, and nothing is copied without the edit action.
    Clipboard()->Clear();
    Press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(Clipboard()->HasFormat(InterchangeClipboardFormat()));
    // The formats copied by Ctrl+Insert would still be there and fail the last check.
    Clipboard()->Clear();
    Grid->SetEditActions({});
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(Clipboard()->HasFormat(InterchangeClipboardFormat()));
}

TEST_F(GridClipboardTest, PastePrefersTheInterchangeDataAndReadsTextUpToItsZeroByte)
{
    MakeClipboardGrid(3);
    Data->SetRecNo(2);
    Data->Edit();
    // A null is what a text could not tell from an empty cell, so it shows whether typed values
    // were pasted.
    Data->FieldByName(QStringLiteral("NUM"))->Clear();
    Data->Post();
    SelectRecords({2, 3});
    Press(Qt::Key_C, Qt::ControlModifier);
    const QByteArray interchange = Clipboard()->GetAsHandle(InterchangeClipboardFormat());
    ASSERT_FALSE(interchange.isEmpty());

    // The same data beside a text of another program: the typed values win, nulls included.
    Clipboard()->Open();
    Clipboard()->SetAsHandle(InterchangeClipboardFormat(), interchange);
    Clipboard()->SetAsText(QStringLiteral("text\t99\tFalse"));
    Clipboard()->Close();
    // With records 2 and 3 still selected the paste would go to them instead of starting at record
    // 1.
    Grid->Selection()->Clear();
    Data->SetRecNo(1);
    Grid->SetCurrentDataColumn(0);
    Press(Qt::Key_V, Qt::ControlModifier);
    // The two copied records overwrite records 1 and 2, and record 3 keeps its own values, so R3
    // appears twice. Neither "text" nor 99 has arrived.
    EXPECT_EQ(Rows(), QStringList({"R2||True", "R3|3|False", "R3|3|False"}));

    // A text alone is pasted up to its terminating zero.
    Clipboard()->Open();
    // Leaves no interchange data behind, which the paste would take before the text.
    Clipboard()->Clear();
    // The length is given because the literal has a zero inside: ten characters and the closing
    // zero make 11 bytes.
    Clipboard()->SetAsHandle(CF_TEXT, QByteArray("X\t7\0tail\t8", 11));
    Clipboard()->Close();
    Data->SetRecNo(3);
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    // The line has two cells, so FLAG of record 3 is not touched.
    EXPECT_EQ(Rows(), QStringList({"R2||True", "R3|3|False", "X|7|False"}));
}

// A value that a field would take without a word but not keep as it came gets the question a
// value the field refuses gets; Yes goes on, and the stored value stays as it was.
TEST_F(GridClipboardTest, PastedValuesAFieldWouldChangeAreAskedAboutAndLeaveTheStoredValue)
{
    QTemporaryDir dir;
    TADOConnection* connection = ConnectToDemoDatabase(dir.path());
    const QString file = QDir(dir.path()).filePath(QLatin1String(dbtool::DatabaseFileName));
    // One character over the limit of 20. The limit counts characters: 20 of these letters take 40
    // bytes in UTF-8 and still fit.
    const QString tooLong(21, u'Ж');
    // Gives a function that puts a stream of one column and one cell on the clipboard. The cell is
    // captured by value because the function runs later, when the argument is gone.
    const auto interchange = [](const QByteArray& Cell) {
        return [Cell] {
            Clipboard()->SetAsHandle(InterchangeClipboardFormat(),
                                     InterchangeStream(1, Cell + EndTag));
        };
    };
    // Put places the refused value, Message is a part of the question's text, and Fits is a cell
    // that the same field has to accept.
    const struct {
        const char* Name;
        const char* Table;
        const char* Field;
        std::function<void()> Put;
        QString Message;
        QByteArray Fits;
    } cases[] = {
        {"a text longer than its field, from another program", "TTip", "PTip",
         [&] { Clipboard()->SetAsText(tooLong); },
         QStringLiteral("Текст из 21 символов не помещается в поле «PTip»: в нём не более 20 "
                        "символов"),
         TextCell("ok")},
        {"a text longer than its field, in the interchange format", "TTip", "PTip",
         interchange(TextCell(tooLong.toUtf8())),
         QStringLiteral("Текст из 21 символов не помещается в поле «PTip»: в нём не более 20 "
                        "символов"),
         TextCell(QString(20, u'Ж').toUtf8())},
        {"NaN into a float field", "TTip", "PClassT",
         interchange(FloatCell(std::numeric_limits<double>::quiet_NaN())),
         QStringLiteral("NAN — не число: в поле «PClassT» его не записать"), FloatCell(1e308)},
        {"an infinity into a float field", "TTip", "PClassT",
         interchange(FloatCell(-std::numeric_limits<double>::infinity())),
         QStringLiteral("не число: в поле «PClassT» его не записать"), FloatCell(-0.25)},
        {"a date of 1e20 days", "TMeasure", "PDate", interchange(FloatCell(1e20)),
         QStringLiteral("1E20 — не дата: поле «PDate» принимает дни с 01.01.0001 по 31.12.9999"),
         FloatCell(EncodeDate(9999, 12, 31) + 0.75)},
        {"a date a day before the first calendar day", "TMeasure", "PDate",
         interchange(FloatCell(EncodeDate(1, 1, 1) - 1)),
         QStringLiteral("не дата: поле «PDate» принимает дни с 01.01.0001 по 31.12.9999"),
         FloatCell(EncodeDate(1, 1, 1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Ordering by the key makes the rows read before and after comparable line by line.
        const QString rows = QStringLiteral("select PIndex, %1 from %2 order by PIndex")
                                 .arg(QLatin1String(c.Field), QLatin1String(c.Table));
        // Read from the database file and not through the dataset, so it shows what is stored and
        // not what the dataset holds.
        const QStringList before = SqliteRowsReadByPython(file, rows);
        // Two empty results would be equal too, so there must be rows to compare.
        ASSERT_GT(before.size(), 1) << before.join(u'\n').toStdString();
        auto* dataSet = new TADODataSet(&Owner);
        dataSet->SetConnection(connection);
        dataSet->SetCommandText(rows);
        dataSet->Open();
        Grid = MakeGrid(MakeSource(dataSet));
        Grid->GetColumns()->Add()->SetFieldName(QLatin1String(c.Field));
        Grid->SetEditActions({geaPasteEh});
        Grid->SetFocus();
        Pump();
        c.Put();
        TDialogScript script;
        // One answer is enough for both pastes, as the second must not ask.
        script.Answer(mrYes);
        Press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(script.Calls().size(), 1);
        EXPECT_TRUE(script.Calls().value(0).Text.contains(c.Message))
            << script.Calls().value(0).Text.toStdString();
        EXPECT_EQ(dataSet->GetState(), dsBrowse);
        EXPECT_EQ(Errors, std::vector<QString>{});
        EXPECT_EQ(SqliteRowsReadByPython(file, rows), before);
        // The values at the field's limits go in: the question was about the value.
        interchange(c.Fits)();
        Press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(script.Calls().size(), 1);
        // Fits has to differ from the stored value, or an accepted paste could not be told from a
        // dropped one.
        EXPECT_NE(SqliteRowsReadByPython(file, rows), before);
        // The next case makes its own grid; this one is only hidden.
        Grid->SetVisible(false);
    }
}

TEST_F(GridClipboardTest, CtrlDeleteAsksPerSelectionKindAndDeletesOrClears)
{
    // Rows is what remains, in the form Rows() gives; Answer and Prompt matter only when Confirm
    // is set.
    struct Case {
        const char* Name;
        std::function<void()> Select;
        bool Confirm;
        TModalResult Answer;
        const char* Prompt;
        QStringList Rows;
    };
    const Case cases[] = {
        {"one record",
         [this] { SelectRecords({2}); },
         true,
         mrOk,
         "Delete record?",
         {"R1|1|False", "R3|3|False", "R4|4|True"}},
        // Every one of three: a walk by index over the shrinking list would skip one.
        {"three records",
         [this] {
             SelectRecords({1, 2, 4});
         },
         true,
         mrOk,
         "Delete all selected records?",
         {"R3|3|False"}},
        {"records, refused",
         [this] {
             SelectRecords({1, 2});
         },
         true,
         mrCancel,
         "Delete all selected records?",
         {"R1|1|False", "R2|2|True", "R3|3|False", "R4|4|True"}},
        {"rectangle",
         [this] {
             // The first call fixes one corner at column 0 of record 2, the second moves the
             // opposite one to column 1 of record 3, so NAME and NUM are cleared and FLAG stays.
             Data->SetRecNo(2);
             Grid->Selection()->Rectangle()->MoveCorner(0, Data->GetBookmark(), false);
             Data->SetRecNo(3);
             Grid->Selection()->Rectangle()->MoveCorner(1, Data->GetBookmark(), true);
         },
         true,
         mrOk,
         "Clear selected cells?",
         {"R1|1|False", "||True", "||False", "R4|4|True"}},
        {"columns",
         [this] { Grid->Selection()->Columns()->SelectColumn(Grid->GetColumns()->Items(1), true); },
         true,
         mrOk,
         "Очистить выделенные столбцы?",
         {"R1||False", "R2||True", "R3||False", "R4||True"}},
        {"columns, refused",
         [this] { Grid->Selection()->Columns()->SelectColumn(Grid->GetColumns()->Items(1), true); },
         true,
         mrCancel,
         "Очистить выделенные столбцы?",
         {"R1|1|False", "R2|2|True", "R3|3|False", "R4|4|True"}},
        {"everything",
         [this] { Grid->Selection()->SelectAll(); },
         true,
         mrOk,
         "Удалить все записи?",
         {}},
        {"everything, refused",
         [this] { Grid->Selection()->SelectAll(); },
         true,
         mrCancel,
         "Удалить все записи?",
         {"R1|1|False", "R2|2|True", "R3|3|False", "R4|4|True"}},
        {"everything without confirmation",
         [this] { Grid->Selection()->SelectAll(); },
         false,
         mrNone,
         "",
         {}},
        {"columns without confirmation",
         [this] { Grid->Selection()->Columns()->SelectColumn(Grid->GetColumns()->Items(0), true); },
         false,
         mrNone,
         "",
         {"|1|False", "|2|True", "|3|False", "|4|True"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // New records for each case, since the one before may have deleted them.
        MakeClipboardGrid(4);
        // Without this option the delete must not ask, so no answer is prepared either.
        if (!c.Confirm)
            Grid->SetOptions(Grid->GetOptions() - TDBGridOptions{dgConfirmDelete});
        c.Select();
        TDialogScript script;
        if (c.Confirm)
            script.Answer(c.Answer);
        Press(Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(script.Calls().size(), c.Confirm ? 1 : 0);
        if (c.Confirm) {
            EXPECT_EQ(script.Calls()[0].Text, QString::fromUtf8(c.Prompt));
        }
        EXPECT_EQ(Rows(), c.Rows);
    }
}

TEST_F(GridClipboardTest, ClearingCellsPutsTheGridBackOnItsRecord)
{
    MakeClipboardGrid(3);
    Grid->SetOptions(Grid->GetOptions() - TDBGridOptions{dgConfirmDelete});
    Grid->Selection()->Columns()->SelectColumn(Grid->GetColumns()->Items(1), true);
    // Neither the first nor the last record, so a walk that simply stopped at an end would be
    // noticed.
    Data->SetRecNo(2);
    Press(Qt::Key_Delete, Qt::ControlModifier);
    // Records are not posted one by one: moving back posted the last one changed.
    EXPECT_EQ(Data->GetRecNo(), 2);
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_EQ(Rows(), QStringList({"R1||False", "R2||True", "R3||False"}));
}

TEST_F(GridClipboardTest, CutAsksAfterTheCopyAndDecliningKeepsTheCopy)
{
    MakeClipboardGrid(3);
    SelectRecords({1, 2});
    {
        TDialogScript script;
        script.Answer(mrCancel);
        Press(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(script.Calls().size(), 1);
    }
    EXPECT_EQ(Rows().size(), 3);
    // The CR LF in front shows that another line precedes the first record in the copied text.
    EXPECT_TRUE(Clipboard()->GetAsText().contains(QStringLiteral("\r\nR1\t1\t")));
    {
        TDialogScript script;
        script.Answer(mrOk);
        // Shift+Delete cuts as well; records 1 and 2 are still selected after the declined cut.
        Press(Qt::Key_Delete, Qt::ShiftModifier);
    }
    EXPECT_EQ(Rows(), QStringList({"R3|3|False"}));
}

TEST_F(GridClipboardTest, DeletingEverythingStopsWhenADeleteKeepsItsRecord)
{
    auto* data = new TKeepingDeletesData(&Owner);
    AddField<TStringField>(data, QStringLiteral("NAME"), 20);
    AddField<TIntegerField>(data, QStringLiteral("NUM"));
    AddField<TBooleanField>(data, QStringLiteral("FLAG"));
    data->Open();
    for (int i = 1; i <= 3; ++i)
        AppendRecord(data, {Variant(QStringLiteral("R%1").arg(i)), Variant(i), Variant(false)});
    Data = data;
    Grid = MakeGrid(MakeSource(Data));
    Grid->SetOptions(Grid->GetOptions() - TDBGridOptions{dgConfirmDelete});
    data->KeepRecords = true;
    // The second argument asks for everything. A loop that deleted until the dataset was empty
    // would never end on a kept record, so the refusal has to raise an error.
    EXPECT_EQ(ErrorMessageOf<EInvalidGridOperation>([&] { DeleteDBGridEhSelection(Grid, true); }),
              QStringLiteral("Запись не удалена; остальные записи сохранены"));
    // Each delete keeps its record here, so all three are left.
    EXPECT_EQ(Data->GetRecordCount(), 3);
    data->KeepRecords = false;
    // The same call succeeds once deletes work, so the error left nothing behind that blocks it.
    DeleteDBGridEhSelection(Grid, true);
    EXPECT_TRUE(Data->IsEmpty());
}
