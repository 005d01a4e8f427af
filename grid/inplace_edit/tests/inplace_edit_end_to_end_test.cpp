// The cell editor over the test points of a demo database file, driven by real keys; what it
// wrote is read back by an independent reader (python's sqlite3).
#include "grid/tests/grid_fixture.h"

#include "grid/inplace_edit/db_grid_inplace_edit.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_dataset.h"
#include "tools/dbtool/database_file.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

// One row of Sql over File, its values as python prints them joined by '|'.
QString StoredRowOfTestPoints(const QString& File, const QString& Sql)
{
    // Values are joined as text and a null prints as an empty string, so a null and an empty text
    // look the same to the caller.
    static const QString script = QStringLiteral(R"(import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for row in db.execute(sys.argv[2]):
    print('|'.join('' if v is None else str(v) for v in row))
)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, File, Sql});
    // A run past 30 seconds and a python that does not start both make waitForFinished return
    // false. The error text is returned in place of a row, so the caller's comparison fails and
    // prints it.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
    // print ends each row with a newline; trimmed drops it so that the result compares equal to
    // "1|12.5".
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

class InplaceEditEndToEndTest : public GridTest {};

TEST_F(InplaceEditEndToEndTest, ThePickedLineAndATypedNumberReachTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dbtool::CreateDatabaseFile(dir.path(), dbtool::DatabaseContent::Demo);
    auto* connection = new TADOConnection(&Owner);
    connection->SetLoginPrompt(false);
    connection->SetConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(file));
    auto* points = new TADODataSet(&Owner);
    points->SetConnection(connection);
    points->SetCommandText(
        QStringLiteral("SELECT PIndex, PLC, PPersentI FROM TTestPoint ORDER BY PIndex"));
    points->Open();
    // Read from the first record of the ordered query before any key is pressed, so the check at
    // the end asks the file for the row that was edited.
    const int index = points->FieldByName(QStringLiteral("PIndex"))->GetAsInteger();

    Form->SetBounds(50, 50, 500, 300);
    Form->Show();
    TDBGridEh* grid = MakeGrid(MakeSource(points));
    TColumnEh* plc = grid->GetColumns()->Items(1);
    for (const char* line : {"нет", "L", "C"})
        plc->GetPickList()->Add(QString::fromUtf8(line));
    // Keys pair with the picked lines by position: "L" is the second line, so its stored value is
    // "1".
    for (const char* key : {"0", "1", "2"})
        plc->GetKeyList()->Add(QString::fromLatin1(key));
    grid->GetColumns()->Items(2)->SetDisplayFormat(QStringLiteral("0.0"));
    grid->SetFocus();
    grid->SetCurrentDataColumn(1);
    Pump();

    PressKey(grid->Host(), Qt::Key_F2, {});
    auto* edit = static_cast<TDBGridInplaceEdit*>(grid->InplaceEditor());
    ASSERT_TRUE(grid->EditorVisible());
    PressKey(edit->Host(), Qt::Key_Down, {}, Qt::AltModifier);
    ASSERT_TRUE(edit->ListVisible());
    const int lines = 3;
    // As many Up presses as there are lines reach the first line from wherever the list opened;
    // one Down then lands on "L".
    for (int i = 0; i < lines; ++i)
        PressKey(edit->Host(), Qt::Key_Up, {});
    PressKey(edit->Host(), Qt::Key_Down, {});
    PressKey(edit->Host(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(edit->GetText(), QStringLiteral("L"));
    PressKey(edit->Host(), Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_EQ(grid->CurrentDataColumn(), 2);
    // The keys go to the grid, not to the editor, so the first character has to open the editor
    // without being lost.
    TypeText(grid->Host(), QStringLiteral("12.5"));
    ASSERT_TRUE(grid->EditorVisible());
    EXPECT_EQ(edit->GetText(), QStringLiteral("12.5"));
    // Moving off the row is the last step before the file is read, so it has to post the record.
    PressKey(edit->Host(), Qt::Key_Down, {});

    // PLC must hold the key "1", not the shown text "L".
    EXPECT_EQ(
        StoredRowOfTestPoints(
            file,
            QStringLiteral("SELECT PLC, PPersentI FROM TTestPoint WHERE PIndex = %1").arg(index)),
        QStringLiteral("1|12.5"));
}

} // namespace
