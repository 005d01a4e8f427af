// What the operator types in the reference editors lands on the row they see: a new record stays
// new while its values go into the window's edits and the grid's cells.
#include "archive/tests/reference_editor_fixture.h"

#include "platform/db/ado_dataset.h"
#include "platform/forms/actions.h"
#include "testing/qstring_print.h"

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

} // namespace
