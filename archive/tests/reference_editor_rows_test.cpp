// What the operator types in the reference editors lands on the row they see: a new record stays
// new while its values go into the window's edits and the grid's cells.
#include "archive/test_program_window.h"
#include "archive/tests/reference_editor_fixture.h"
#include "archive/type_window.h"

#include "platform/db/ado_dataset.h"
#include "platform/forms/actions.h"
#include "platform/forms/inplace_edit.h"
#include "platform/winapi/handles.h"
#include "testing/qstring_print.h"

#include <algorithm>

using namespace archive;
using namespace archive::test_support;

namespace {

using ReferenceEditorRowsTest = ReferenceEditorTest;

TEST_F(ReferenceEditorRowsTest, ARecordInsertedInTheGridStaysNewWhileItsEditsAreTyped)
{
    const struct {
        TForm* Window;
        TDBGridEh* Grid;
        const char* Edit;
        TDataSet* DataSet;
        const char* Table;
    } cases[] = {
        {FTest, FTest->DBTest, "ENameTable", DM->ADOTest, "TTest"},
        {FTip, FTip->DBTip, "EMaker", DM->ADOTip, "TTip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Table);
        const QString everyRow = QStringLiteral("select * from %1 order by PIndex").arg(c.Table);
        const QStringList stored = RowsReadByPython(FDir.path(), everyRow);
        c.Window->Show();
        ClickCell(c.Grid, 1, c.Grid->TitleOffset());
        const int count = c.DataSet->GetRecordCount();
        PressKey(c.Grid->Host(), Qt::Key_Insert, QString());
        ASSERT_EQ(c.DataSet->GetState(), dsInsert);
        TWinControl* edit = ControlOf(c.Window, c.Edit);
        ClickControl(edit);
        TypeText(edit->Host(), QStringLiteral("Новая"));
        EXPECT_EQ(c.DataSet->GetState(), dsInsert);
        EXPECT_TRUE(c.DataSet->FieldByName(QStringLiteral("PIndex"))->IsNull());
        ExecuteAction(c.Window, "DataSetCancel1");
        EXPECT_EQ(c.DataSet->GetRecordCount(), count);
        EXPECT_EQ(RowsReadByPython(FDir.path(), everyRow), stored);
    }
    // A new program left untouched for the points grid, which shows no part of it, goes.
    ClickCell(FTest->DBTest, 1, FTest->DBTest->TitleOffset());
    const int programs = DM->ADOTest->GetRecordCount();
    PressKey(FTest->DBTest->Host(), Qt::Key_Insert, QString());
    ASSERT_EQ(DM->ADOTest->GetState(), dsInsert);
    ClickCell(FTest->DBTestPoint, 1, FTest->DBTestPoint->TitleOffset());
    EXPECT_EQ(DM->ADOTest->GetState(), dsBrowse);
    EXPECT_EQ(DM->ADOTest->GetRecordCount(), programs);
    EXPECT_TRUE(Errors.empty());
}

// Each point typed into the grid's cells after the one saved before it is a row of its own.
TEST_F(ReferenceEditorRowsTest, PointsTypedIntoTheGridOneAfterASaveAreEachANewRow)
{
    FTest->Show();
    ASSERT_TRUE(
        DM->ADOTest->Locate(QStringLiteral("PNameTable"), QStringLiteral("Поверка 3ф"), {}));
    const QString points = QStringLiteral("select PNumPoint1, PPersentU from TTestPoint where "
                                          "PSecIndex=%1 order by PNumPoint1");
    const QStringList others = RowsReadByPython(FDir.path(), points.arg(1));
    TDBGridEh* grid = FTest->DBTestPoint;
    ClickCell(grid, 1, grid->TitleOffset());
    for (int number : {21, 22, 23})
        TypeNewPoint(number, number + 60);
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(RowsReadByPython(FDir.path(), points.arg(2)),
              (QStringList{"1|100", "2|100", "3|100", "5|100", "21|81", "22|82", "23|83"}));
    EXPECT_EQ(RowsReadByPython(FDir.path(), points.arg(1)), others);
}

// A point's cells are edited with the cell editor moving along the row and nothing is stored
// until the operator leaves the grid; a click on "Название теста" then stores the point once and
// takes what is typed next, never the programs grid.
TEST_F(ReferenceEditorRowsTest, LeavingThePointsGridFromItsCellEditorGoesToTheControlClicked)
{
    FTest->Show();
    ASSERT_TRUE(
        DM->ADOTest->Locate(QStringLiteral("PNameTable"), QStringLiteral("Поверка 3ф"), {}));
    const int program = DM->ADOTest->FieldByName(QStringLiteral("PIndex"))->GetAsInteger();
    const QString programs = QStringLiteral("select PIndex, PNameTable from TTest order by PIndex");
    const QString points = QStringLiteral("select PSecIndex, PNumPoint1, PPersentU, PPersentI "
                                          "from TTestPoint order by PSecIndex, PNumPoint1");
    const QStringList storedPrograms = RowsReadByPython(FDir.path(), programs);
    const QStringList storedPoints = RowsReadByPython(FDir.path(), points);
    TDBGridEh* grid = FTest->DBTestPoint;
    int exits = 0;
    grid->FOnExit = [&, handler = grid->FOnExit](TObject* Sender) {
        ++exits;
        handler(Sender);
    };
    const int row = grid->TitleOffset();
    ClickCell(grid, grid->DataToRawColumn(1), row);
    const int number = DM->ADOTestPoint->FieldByName(QStringLiteral("PNumPoint1"))->GetAsInteger();
    TypeText(grid->Host(), QStringLiteral("95"));
    PressKey(grid->Host(), Qt::Key_Tab, QStringLiteral("\t"));
    ClickCell(grid, grid->DataToRawColumn(5), row);
    TypeText(grid->Host(), QStringLiteral("7"));
    ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->Focused());
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(DM->ADOTestPoint->GetState(), dsEdit);
    EXPECT_EQ(RowsReadByPython(FDir.path(), points), storedPoints);

    TWinControl* name = ControlOf(FTest, "ENameTable");
    ClickControl(name);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(FindControl(GetFocus()), name);
    PressKey(name->Host(), Qt::Key_End, QString());
    TypeText(name->Host(), QStringLiteral(" Н2"));
    EXPECT_EQ(name->GetText(), QStringLiteral("Поверка 3ф Н2"));
    EXPECT_FALSE(FTest->DBTest->GetEditorMode());
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(RowsReadByPython(FDir.path(), programs), storedPrograms);
    QStringList expectedPoints = storedPoints;
    const QString edited = QStringLiteral("%1|%2|").arg(program).arg(number);
    const auto changedPoint = std::ranges::find_if(
        expectedPoints, [&](const QString& Point) { return Point.startsWith(edited); });
    ASSERT_NE(changedPoint, expectedPoints.end());
    *changedPoint = edited + QStringLiteral("95|7.0");
    EXPECT_EQ(RowsReadByPython(FDir.path(), points), expectedPoints);
}

} // namespace
