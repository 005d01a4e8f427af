// The two reference editors driven as an operator drives them, by component name with real Qt
// input, on the demo database; the file is then read back by python's own sqlite3.
#include "archive/test_program_window.h"
#include "archive/tests/reference_editor_fixture.h"
#include "archive/type_window.h"

#include "grid/db_grid.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/actions.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/pages.h"
#include "platform/winapi/fake/message_script.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_toolbar.h"
#include "toolbars/tb_toolbar_view.h"

using namespace archive;
using archive::test_support::ClickCell;
using archive::test_support::ClickControl;
using archive::test_support::ControlOf;
using archive::test_support::ExecuteAction;
using archive::test_support::ReferenceEditorTest;
using archive::test_support::RowsReadByPython;
using archive::test_support::TypeIntoCell;
using archive::test_support::TypeNewPoint;

namespace {

using ReferenceEditorsEndToEndTest = ReferenceEditorTest;

// Focuses the control and types Text into it, as a user does.
void TypeInto(TComponent* Window, const char* Name, const QString& Text)
{
    TWinControl* control = ControlOf(Window, Name);
    control->SetFocus();
    TypeText(control->Host(), Text);
}

// A click on the window's toolbar button of the action: the bar's menu loop takes the press,
// and the release ends it.
void ClickToolbarButton(TComponent* Window, const char* ActionName)
{
    auto* bar = dynamic_cast<TTBToolbar*>(Window->FindComponent(QStringLiteral("TBNavigator")));
    ASSERT_NE(bar, nullptr);
    TComponent* action = Window->FindComponent(QString::fromLatin1(ActionName));
    TTBItemViewer* viewer = nullptr;
    for (int i = 0; i < bar->View()->ViewerCount() && !viewer; ++i)
        if (bar->View()->Viewers(i)->Item()->GetAction() == action)
            viewer = bar->View()->Viewers(i);
    ASSERT_NE(viewer, nullptr) << ActionName;
    const TRect r = viewer->BoundsRect();
    const QPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    TMessageScript script;
    script.Then([&] { SendHostMouse(bar->Host(), QEvent::MouseButtonRelease, centre); });
    SendHostMouse(bar->Host(), QEvent::MouseButtonPress, centre);
    Pump();
    EXPECT_EQ(script.Remaining(), 0) << ActionName;
}

// A click into the window's control of that name, then the text typed.
void ClickAndType(TComponent* Window, const char* Name, const QString& Text)
{
    TWinControl* control = ControlOf(Window, Name);
    ASSERT_TRUE(control && control->Showing()) << Name << " is not shown";
    ClickControl(control);
    TypeText(control->Host(), Text);
}

// A combo box's item chosen by typing its text: the list that opens on the way is closed by
// Enter.
void ChooseInCombo(TComponent* Window, const char* Name, const QString& Text)
{
    ClickAndType(Window, Name, Text);
    PressKey(ControlOf(Window, Name)->Host(), Qt::Key_Return, QStringLiteral("\r"));
}

// Every row of a table, as python reads it.
QStringList TableRows(const QString& Folder, const char* Table)
{
    return RowsReadByPython(Folder, QStringLiteral("select * from %1 order by PIndex").arg(Table));
}

TEST_F(ReferenceEditorsEndToEndTest, ATypeAndAProgramTypedAsAnOperatorTypesThemAreStoredAsTyped)
{
    const QString folder = FDir.path();
    const QStringList types = TableRows(folder, "TTip");
    const QStringList programs = TableRows(folder, "TTest");
    const QStringList points = TableRows(folder, "TTestPoint");

    // A converter type: its name and identifier in the grid's new row, the rest in the edits.
    FTip->Show();
    ClickCell(FTip->DBTip, 1, FTip->DBTip->TitleOffset());
    PressKey(FTip->DBTip->Host(), Qt::Key_Insert, QString());
    ASSERT_EQ(DM->ADOTip->GetState(), dsInsert);
    TypeIntoCell(FTip->DBTip, 0, QStringLiteral("СЕ-Н2"));
    TypeIntoCell(FTip->DBTip, 1, QStringLiteral("Н2"));
    ChooseInCombo(FTip, "DBInstrument", QStringLiteral("Преобразователь"));
    ClickAndType(FTip, "EMaker", QStringLiteral("Завод Н2 ИЗМ"));
    ClickAndType(FTip, "EClassT", QStringLiteral("0,5"));
    ClickAndType(FTip, "EUnom", QStringLiteral("230,5"));
    ClickAndType(FTip, "EInom", QStringLiteral("5"));
    ClickAndType(FTip, "EImax", QStringLiteral("7,5"));
    ChooseInCombo(FTip, "DBPhase", QStringLiteral("3ф 4п"));
    ChooseInCombo(FTip, "DBEnergy", QStringLiteral("Активная"));
    ChooseInCombo(FTip, "DBDiapason", QStringLiteral("(4 до 20) мА"));
    ClickToolbarButton(FTip, "DataSetPost1");

    EXPECT_EQ(DM->ADOTip->GetState(), dsBrowse);

    // A program with its sensitivity test, and four points typed into the points grid's cells.
    FTest->Show();
    ClickCell(FTest->DBTest, 1, FTest->DBTest->TitleOffset());
    PressKey(FTest->DBTest->Host(), Qt::Key_Insert, QString());
    ASSERT_EQ(DM->ADOTest->GetState(), dsInsert);
    ClickAndType(FTest, "ENameTable", QStringLiteral("Поверка Н2 3ф4п"));
    ClickAndType(FTest, "EDescription", QStringLiteral("Трехфазные счетчики Н2"));
    TWinControl* sensitivity = ControlOf(FTest, "DBCBSensitivity");
    if (!static_cast<TButtonControl*>(sensitivity)->GetChecked())
        ClickHostAt(sensitivity->Host(), 6, sensitivity->GetHeight() / 2);
    ClickAndType(FTest, "DBSensitivityT", QStringLiteral("5"));
    ClickAndType(FTest, "DBSensitivityU", QStringLiteral("115"));
    ClickAndType(FTest, "DBSensitivityI", QStringLiteral("0,4"));
    ClickAndType(FTest, "DBSensitivityN", QStringLiteral("9"));
    ClickToolbarButton(FTest, "DataSetPost1");
    EXPECT_EQ(DM->ADOTest->GetState(), dsBrowse);

    // Number, %U, %I, KM, frequency, time, % max, % min, count by their columns.
    const std::vector<std::pair<int, QString>> typed[] = {
        {{0, "1"},
         {1, "100"},
         {5, "5"},
         {9, "1"},
         {11, "50"},
         {12, "10"},
         {13, "1"},
         {14, "-1"},
         {15, "3"}},
        {{0, "2"},
         {1, "100"},
         {5, "10"},
         {9, "0,5"},
         {11, "50"},
         {12, "12"},
         {13, "1,5"},
         {14, "-1,5"},
         {15, "3"}},
        {{0, "3"},
         {1, "100"},
         {5, "120,5"},
         {9, "-0,8"},
         {11, "50"},
         {12, "10"},
         {13, "2"},
         {14, "-2"},
         {15, "2"}},
        {{0, "4"},
         {1, "80"},
         {5, "0,5"},
         {9, "1"},
         {11, "60"},
         {12, "15"},
         {13, "0,25"},
         {14, "-0,25"},
         {15, "4"}},
    };
    TDBGridEh* grid = FTest->DBTestPoint;
    ClickCell(grid, 1, grid->TitleOffset());
    for (const auto& point : typed) {
        PressKey(grid->Host(), Qt::Key_Insert, QString());
        ASSERT_EQ(DM->ADOTestPoint->GetState(), dsInsert);
        for (const auto& [column, text] : point)
            TypeIntoCell(grid, column, text);
        ClickToolbarButton(FTest, "DataSetPost1");
        ASSERT_EQ(DM->ADOTestPoint->GetState(), dsBrowse);
    }
    EXPECT_TRUE(Errors.empty()) << Errors.front().toStdString();

    // Each table holds its rows as before and the one new row (the points: four) as typed.
    const QStringList typesAfter = TableRows(folder, "TTip");
    ASSERT_EQ(typesAfter.mid(0, types.size()), types);
    EXPECT_EQ(RowsReadByPython(folder,
                               QStringLiteral("select PTip, PIdentificator, PInstrument, PMaker, "
                                              "PClassT, PUnom, PInom, PImax, PPhase, PEnergy, "
                                              "PDiapason from TTip order by PIndex desc limit 1")),
              QStringList{"СЕ-Н2|Н2|2|Завод Н2 ИЗМ|0.5|230.5|5.0|7.5|3|1|3"});
    EXPECT_EQ(typesAfter.size(), types.size() + 1);
    const QStringList programsAfter = TableRows(folder, "TTest");
    ASSERT_EQ(programsAfter.size(), programs.size() + 1);
    EXPECT_EQ(programsAfter.mid(0, programs.size()), programs);
    const QString key = programsAfter.last().section(u'|', 0, 0);
    EXPECT_EQ(RowsReadByPython(
                  folder, QStringLiteral("select PNameTable, PDescription, PSensitivityCB, "
                                         "PSensitivityT, PSensitivityU, PSensitivityI, "
                                         "PSensitivityN, PSamochodCB from TTest where PIndex=%1")
                              .arg(key)),
              QStringList{"Поверка Н2 3ф4п|Трехфазные счетчики Н2|-1|5|115|0.4|9|"});
    const QStringList pointsAfter = TableRows(folder, "TTestPoint");
    EXPECT_EQ(pointsAfter.mid(0, points.size()), points);
    EXPECT_EQ(RowsReadByPython(folder,
                               QStringLiteral("select PNumPoint1, PNumPoint, PPersentU, PPersentI, "
                                              "PKM, PLC, PFrequency, PTimeS, PMeasureMax, "
                                              "PMeasureMin, PCountMeasure from TTestPoint where "
                                              "PSecIndex=%1 order by PNumPoint1")
                                   .arg(key)),
              (QStringList{
                  "1|1|100|5.0|1.0||50|10|1.0|-1.0|3", "2|2|100|10.0|0.5|1|50|12|1.5|-1.5|3",
                  "3|3|100|120.5|-0.8|1|50|10|2.0|-2.0|2", "4|4|80|0.5|1.0||60|15|0.25|-0.25|4"}));
    EXPECT_EQ(pointsAfter.size(), points.size() + 4);
}

TEST_F(ReferenceEditorsEndToEndTest, TypesAndProgramsKeptThroughTheEditorsAreStored)
{
    // A converter type: the combo's choice shows the converter page at once.
    FTip->Show();
    FTip->DBTip->SetFocus();
    PressKey(FTip->DBTip->Host(), Qt::Key_Insert, QString());
    ASSERT_EQ(DM->ADOTip->GetState(), dsInsert);
    TypeIntoCell(FTip->DBTip, 0, QStringLiteral("НОВЫЙ-П"));
    TypeIntoCell(FTip->DBTip, 1, QStringLiteral("Н7"));
    TypeInto(FTip, "DBInstrument", QStringLiteral("Преобразователь"));
    EXPECT_EQ(FTip->Notebook1->GetPageIndex(), 1);
    TypeInto(FTip, "EMaker", QStringLiteral("Завод"));
    TypeInto(FTip, "EClassT", QStringLiteral("0.5"));
    TypeInto(FTip, "EUnom", QStringLiteral("100"));
    TypeInto(FTip, "EInom", QStringLiteral("5"));
    TypeInto(FTip, "EImax", QStringLiteral("10"));
    TypeInto(FTip, "DBPhase", QStringLiteral("3ф 4п"));
    TypeInto(FTip, "DBEnergy", QStringLiteral("Реактивная"));
    TypeInto(FTip, "DBDiapason", QStringLiteral("(4 до 20) мА"));
    ExecuteAction(FTip, "DataSetPost1");
    EXPECT_EQ(DM->ADOTip->GetState(), dsBrowse);

    // A program with five points.
    FTest->Show();
    FTest->DBTest->SetFocus();
    ExecuteAction(FTest, "DataSetInsert1");
    ASSERT_EQ(DM->ADOTest->GetState(), dsInsert);
    TypeInto(FTest, "ENameTable", QStringLiteral("Новый тест"));
    // Both extra tests on, after the five points.
    for (const char* box : {"DBCBSensitivity", "DBCBSamochod"}) {
        TWinControl* control = ControlOf(FTest, box);
        if (!static_cast<TButtonControl*>(control)->GetChecked())
            ClickHostAt(control->Host(), 6, control->GetHeight() / 2);
    }
    TypeInto(FTest, "DBSensitivityN", QStringLiteral("8"));
    TypeInto(FTest, "DBSamochodN", QStringLiteral("9"));
    ExecuteAction(FTest, "DataSetPost1");
    FTest->DBTestPoint->SetFocus();
    for (int number = 1; number <= 5; ++number)
        TypeNewPoint(number, 100 + number);

    // Three of them copied into the demo's three-phase program (points 1, 2, 3, 5; its
    // sensitivity point 4): they follow as 6, 7, 8.
    for (int number : {2, 4, 5}) {
        ASSERT_TRUE(DM->ADOTestPoint->Locate(QStringLiteral("PNumPoint1"), number, {}));
        FTest->DBTestPoint->Selection()->Rows()->SetCurrentRowSelected(true);
    }
    PressKey(FTest->DBTestPoint->Host(), Qt::Key_C, QStringLiteral("c"), Qt::ControlModifier);
    EXPECT_EQ(DM->RxCopy->GetRecordCount(), 3);
    FTest->DBTest->SetFocus();
    ASSERT_TRUE(
        DM->ADOTest->Locate(QStringLiteral("PNameTable"), QStringLiteral("Поверка 3ф"), {}));
    FTest->DBTestPoint->SetFocus();
    PressKey(FTest->DBTestPoint->Host(), Qt::Key_V, QStringLiteral("v"), Qt::ControlModifier);

    // The demo's runs use this type: it stays.
    FTip->Show();
    FTip->DBTip->SetFocus();
    ASSERT_TRUE(DM->ADOTip->Locate(QStringLiteral("PTip"), QStringLiteral("ДЕМО-1Ф"), {}));
    {
        TDialogScript dialogs;
        dialogs.Answer(mrYes).Answer(mrOk);
        PressKey(FTip->DBTip->Host(), Qt::Key_Delete, QString(), Qt::ControlModifier);
        EXPECT_EQ(dialogs.Remaining(), 0);
    }
    EXPECT_TRUE(Errors.empty()) << Errors.front().toStdString();

    const QString folder = FDir.path();
    EXPECT_EQ(
        RowsReadByPython(folder, QStringLiteral("select PTip, PIdentificator, PInstrument, PMaker, "
                                                "PClassT, PUnom, PInom, PImax, PPhase, PEnergy, "
                                                "PDiapason from TTip order by PIndex")),
        (QStringList{"ДЕМО-1Ф|И1|1|Демо-завод|2.0|220.0|5.0|50.0|1|1|",
                     "ДЕМО-3Ф|Т4|1|Демо-завод|1.0|220.0|5.0|60.0|3|1|",
                     "ДЕМО-3ФР|Р3|1|Демо-завод|2.0|100.0|1.0|2.0|2|2|",
                     "ПРЕОБР-1|П5|2|Демо-завод|0.5|220.0|5.0|10.0|1|1|1",
                     "ПРЕОБР-3|П20|2|Демо-завод|0.5|100.0|5.0|10.0|3|1|3",
                     "НОВЫЙ-П|Н7|2|Завод|0.5|100.0|5.0|10.0|3|2|3"}));
    const QStringList programs = RowsReadByPython(
        folder, QStringLiteral("select PIndex, PNameTable from TTest order by PIndex"));
    ASSERT_EQ(programs.size(), 3);
    const QString key = programs[2].section(u'|', 0, 0);
    EXPECT_EQ(programs[2].section(u'|', 1), QStringLiteral("Новый тест"));
    // The points as the bench takes a program's points: by its key. A new point's order follows
    // the program's last; a power factor of 1 needs no load marker.
    const QString points = QStringLiteral("select PNumPoint1, PNumPoint, PPersentU, PKM, PLC "
                                          "from TTestPoint where PSecIndex=%1 order by PNumPoint1");
    EXPECT_EQ(RowsReadByPython(folder, points.arg(key)),
              (QStringList{"1|1|101|1.0|", "2|2|102|1.0|", "3|3|103|1.0|", "4|4|104|1.0|",
                           "5|5|105|1.0|"}));
    EXPECT_EQ(RowsReadByPython(folder, points.arg(2)),
              (QStringList{"1|7|100|1.0|0", "2|8|100|0.5|1", "3|9|100|0.8|2", "5|10|100|-0.866|2",
                           "6|11|102|1.0|", "7|12|104|1.0|", "8|13|105|1.0|"}));
}

// A number pasted wrong into a type's edit (typing keeps only what a number holds) is refused,
// when the edit is left, in the operator's language; nothing of it reaches the database.
TEST_F(ReferenceEditorsEndToEndTest, ANumberPastedWrongIsRefusedInTheOperatorsLanguage)
{
    const QStringList types = TableRows(FDir.path(), "TTip");
    FTip->Show();
    TWinControl* edit = ControlOf(FTip, "EUnom");
    ClickControl(edit);
    Clipboard()->SetAsText(QStringLiteral("2a3"));
    PressKey(edit->Host(), Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
    PressKey(edit->Host(), Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    ClickControl(ControlOf(FTip, "EInom"));
    EXPECT_EQ(Errors, std::vector<QString>{QStringLiteral("«2a3» не является числом.")});
    DM->ADOTip->Cancel();
    EXPECT_EQ(TableRows(FDir.path(), "TTip"), types);
}

// A database whose journal cannot be made beside it (a read-only share; here the journal's names
// taken by folders, which stops root too) is browsed; an edit says why it cannot be stored and
// changes nothing.
TEST_F(ReferenceEditorsEndToEndTest, ADatabaseThatCannotBeWrittenIsBrowsedAndAnEditSaysWhy)
{
    const QStringList types = TableRows(FDir.path(), "TTip");
    const int runs = RowsReadByPython(FDir.path(), QStringLiteral("select count(*) from TMeasure"))
                         .value(0)
                         .toInt();
    FreeArchiveWindows();
    const QString file = FDir.filePath(QString::fromLatin1(dbtool::DatabaseFileName));
    for (const char* journal : {"-wal", "-shm"}) {
        QFile::remove(file + QLatin1String(journal));
        ASSERT_TRUE(QDir().mkdir(file + QLatin1String(journal)));
    }
    CreateShownWindows();
    EXPECT_TRUE(Errors.empty()) << Errors.front().toStdString();
    EXPECT_EQ(DM->ADOMeasure->GetRecordCount(), runs);
    EXPECT_GT(DM->ADOTip->GetRecordCount(), 0);

    FTip->Show();
    ClickAndType(FTip, "EUnom", QStringLiteral("1"));
    ClickToolbarButton(FTip, "DataSetPost1");
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_TRUE(Errors.front().contains(QStringLiteral("можно только читать")))
        << Errors.front().toStdString();
    DM->ADOTip->Cancel();
    FreeArchiveWindows();
    for (const char* journal : {"-wal", "-shm"})
        QDir().rmdir(file + QLatin1String(journal));
    EXPECT_EQ(TableRows(FDir.path(), "TTip"), types);
}

} // namespace
