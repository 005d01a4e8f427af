#pragma once
// The archive program shown on a fresh demo database, for the tests of the type and test-program
// editors: statements run on its file, a column read back from it, a fresh database on demand,
// and the errors the program shows; real clicks on the windows' controls and cells, and the rows
// as python's own sqlite3 reads them.
#include "archive/test_program_window.h"
#include "archive/tests/archive_program_fixture.h"
#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "platform/db/ado_query.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "testing/forms_fixture.h"
#include "testing/python_runner.h"

#include <QStringList>

namespace archive::test_support {

// Runs a statement on the program's file and lets the datasets read it again.
inline void ExecuteAndRefresh(const QString& Sql)
{
    DM->ADOConnectionLT001->Execute(Sql);
    DM->RefreshData();
}

// The column V of every row of Sql, as text, read from the file as it stands.
inline QStringList StoredColumn(const QString& Sql)
{
    TADOQuery* query = DM->ADOQueryRep;
    query->Close();
    query->GetSQL()->Clear();
    query->GetSQL()->Add(Sql);
    query->Open();
    QStringList values;
    for (; !query->GetEof(); query->Next())
        values << query->FieldByName(QStringLiteral("V"))->GetAsString();
    query->Close();
    return values;
}

// The rows of Sql over the program's database file in Folder, as python's sqlite3 reads them.
inline QStringList RowsReadByPython(const QString& Folder, const QString& Sql)
{
    return SqliteRowsReadByPython(
        QDir(Folder).filePath(QString::fromLatin1(dbtool::DatabaseFileName)), Sql);
}

// The window's control of that name.
inline TWinControl* ControlOf(TComponent* Window, const char* Name)
{
    auto* control = dynamic_cast<TWinControl*>(Window->FindComponent(QString::fromLatin1(Name)));
    EXPECT_NE(control, nullptr) << Name;
    return control;
}

// Runs the window's action of that name.
inline void ExecuteAction(TComponent* Window, const char* Name)
{
    auto* action = dynamic_cast<TAction*>(Window->FindComponent(QString::fromLatin1(Name)));
    ASSERT_NE(action, nullptr) << Name;
    action->Execute();
}

// A real click in the middle of a control.
inline void ClickControl(TWinControl* Control)
{
    ClickHostAt(Control->Host(), Control->GetWidth() / 2, Control->GetHeight() / 2);
}

// A real click in the middle of a grid's cell (columns counted with the indicator).
inline void ClickCell(TDBGridEh* Grid, int RawCol, int Row)
{
    const TRect cell = Grid->CellRect(RawCol, Row);
    ClickHostAt(Grid->Host(), (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
}

// A click on the cell of the current record in the column (counted without the indicator),
// then the text typed.
inline void TypeIntoCell(TDBGridEh* Grid, int Column, const QString& Text)
{
    ClickCell(Grid, Grid->DataToRawColumn(Column),
              Grid->TitleOffset() + Grid->DataLink()->GetActiveRecord());
    TypeText(Grid->Host(), Text);
}

// A new point of the program shown, typed into the points grid's cells: its number and voltage,
// with the current, frequency and limits a point needs; then saved by the window's command.
inline void TypeNewPoint(int Number, int PercentU)
{
    TDBGridEh* grid = FTest->DBTestPoint;
    PressKey(grid->Host(), Qt::Key_Insert, QString());
    ASSERT_EQ(DM->ADOTestPoint->GetState(), dsInsert);
    for (const auto& [column, text] :
         {std::pair{0, QString::number(Number)}, std::pair{1, QString::number(PercentU)},
          std::pair{5, QStringLiteral("10")}, std::pair{11, QStringLiteral("50")},
          std::pair{13, QStringLiteral("1")}, std::pair{14, QStringLiteral("-1")}})
        TypeIntoCell(grid, column, text);
    ExecuteAction(FTest, "DataSetPost1");
    EXPECT_EQ(DM->ADOTestPoint->GetState(), dsBrowse);
}

class ReferenceEditorTest : public ArchiveProgramTest {
protected:
    void SetUp() override
    {
        ArchiveProgramTest::SetUp();
        TApplication::SetShowErrorHook(
            [this](const QString& Message, const QString&) { Errors.push_back(Message); });
        CreateShownWindows();
    }
    void TearDown() override
    {
        TApplication::SetShowErrorHook(nullptr);
        ArchiveProgramTest::TearDown();
    }

    // Frees the windows, makes the demo database anew and shows the windows on it.
    void RestartOnFreshDemo()
    {
        FreeArchiveWindows();
        const QString file = FDir.filePath(QString::fromLatin1(dbtool::DatabaseFileName));
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(file + suffix);
        dbtool::CreateDatabaseFile(FDir.path(), dbtool::DatabaseContent::Demo);
        CreateShownWindows();
    }

    std::vector<QString> Errors;
};

} // namespace archive::test_support
