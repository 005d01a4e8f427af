// The two reference editors driven as an operator drives them, by component name with real Qt
// input, on the demo database; the file is then read back by python's own sqlite3.
#include "archive/tests/reference_editor_fixture.h"

#include "grid/bookmark_list.h"
#include "grid/db_grid.h"
#include "grid/grid_selection.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/actions.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/dialog_script.h"
#include "platform/forms/pages.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"

using namespace archive;
using archive::test_support::ReferenceEditorTest;

namespace {

using ReferenceEditorsEndToEndTest = ReferenceEditorTest;

// The rows of Sql over the program's database file, as python's sqlite3 reads them.
QStringList RowsReadByPython(const QString& Folder, const QString& Sql)
{
    return SqliteRowsReadByPython(
        QDir(Folder).filePath(QString::fromLatin1(dbtool::DatabaseFileName)), Sql);
}

TWinControl* ControlOf(TComponent* Window, const char* Name)
{
    auto* control = dynamic_cast<TWinControl*>(Window->FindComponent(QString::fromLatin1(Name)));
    EXPECT_NE(control, nullptr) << Name;
    return control;
}

// Focuses the control and types Text into it, as a user does.
void TypeInto(TComponent* Window, const char* Name, const QString& Text)
{
    TWinControl* control = ControlOf(Window, Name);
    control->SetFocus();
    TypeText(control->Host(), Text);
}

void Execute(TComponent* Window, const char* Name)
{
    auto* action = dynamic_cast<TAction*>(Window->FindComponent(QString::fromLatin1(Name)));
    ASSERT_NE(action, nullptr) << Name;
    action->Execute();
}

// The grid's own cells take no typing here: a focus move away from a grid whose cell editor is
// shown does not end (the editor is shown again as the grid gets the focus back). The values
// only the grid shows go in through the dataset; everything else through the window's controls.
void SetField(TDataSet* DataSet, const char* Name, const Variant& Value)
{
    DataSet->FieldByName(QString::fromLatin1(Name))->SetValue(Value);
}

// One new point of the program shown, through the window's record commands.
void AddPoint(int Number, int PercentU)
{
    Execute(FTest, "DataSetInsert1");
    SetField(DM->ADOTestPoint, "PNumPoint1", Number);
    SetField(DM->ADOTestPoint, "PPersentU", PercentU);
    Execute(FTest, "DataSetPost1");
}

TEST_F(ReferenceEditorsEndToEndTest, TypesAndProgramsKeptThroughTheEditorsAreStored)
{
    // A converter type: the combo's choice shows the converter page at once.
    FTip->Show();
    FTip->DBTip->SetFocus();
    PressKey(FTip->DBTip->Host(), Qt::Key_Insert, QString());
    ASSERT_EQ(DM->ADOTip->GetState(), dsInsert);
    SetField(DM->ADOTip, "PTip", QStringLiteral("НОВЫЙ-П"));
    SetField(DM->ADOTip, "PIdentificator", QStringLiteral("Н7"));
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
    Execute(FTip, "DataSetPost1");
    EXPECT_EQ(DM->ADOTip->GetState(), dsBrowse);

    // A program with five points.
    FTest->Show();
    // From the name's edit: the programs grid drops an empty new row when it loses the focus.
    ControlOf(FTest, "ENameTable")->SetFocus();
    Execute(FTest, "DataSetInsert1");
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
    Execute(FTest, "DataSetPost1");
    FTest->DBTestPoint->SetFocus();
    for (int number = 1; number <= 5; ++number)
        AddPoint(number, 100 + number);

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

} // namespace
