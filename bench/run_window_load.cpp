// Loading a test program: the chosen program's points are copied into the working table TTestBuf,
// the sensitivity, creep and warm-up rows are added, and every row is numbered in the order the
// run will visit it.
#include "bench/data_module.h"
#include "bench/edit_value.h"
#include "bench/main_window.h"
#include "bench/run_window.h"

#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/dialogs.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/math_utils.h"
#include "shared/protocol_row_texts.h"

#include <optional>

namespace bench {

namespace {

// The frequency of the added rows when nothing better is known.
constexpr int NominalFrequency = 50;
// A warm-up is measured in steps of this many seconds.
constexpr int WarmUpStepSeconds = 3;

// Edits, changes and posts every row from the first, in the dataset's order.
template <class TChange> void ChangeEveryRow(TDataSet* DataSet, TChange Change)
{
    for (DataSet->First(); !DataSet->GetEof(); DataSet->Next()) {
        DataSet->Edit();
        Change(DataSet);
        DataSet->Post();
    }
}

// The values every added row shares: all phases on, power factor 1.
void SetAddedRowValues(TDataSet* Buf, int Mode, int PercentU, double PercentI, int TimeS)
{
    Field(Buf, "PMode")->SetAsInteger(Mode);
    Field(Buf, "PPersentU")->SetAsInteger(PercentU);
    for (const char* phase :
         {"PPhaseUA", "PPhaseUB", "PPhaseUC", "PPhaseIA", "PPhaseIB", "PPhaseIC"})
        Field(Buf, phase)->SetAsBoolean(true);
    Field(Buf, "PPersentI")->SetAsFloat(PercentI);
    Field(Buf, "PKM")->SetAsFloat(1.0);
    Field(Buf, "PLC")->SetAsInteger(0);
    Field(Buf, "PTimeS")->SetAsInteger(TimeS);
}

} // namespace

void TFTest::SetPrepared(bool Value)
{
    FPrepared = Value;
    if (AGo)
        AGo->SetEnabled(Value);
}

bool TFTest::CopyProgramPoints(int TestIndex)
{
    const QString condition = QStringLiteral("(TTestPoint.PSecIndex=%1)").arg(TestIndex);
    try {
        DM->ADOCommand1->SetCommandText(QStringLiteral("Delete * from TTestBuf"));
        DM->ADOCommand1->Execute();
        DM->ADOCommand1->SetCommandText(
            QStringLiteral(
                "Insert INTO TTestBuf select  TTestPoint.PNumPoint,  TTestPoint.PNumPoint1,  "
                "TTestPoint.PPersentU,  TTestPoint.PPhaseUA,  TTestPoint.PPhaseUB,  "
                "TTestPoint.PPhaseUC,  TTestPoint.PPersentI,  TTestPoint.PPhaseIA,  "
                "TTestPoint.PPhaseIB,  TTestPoint.PPhaseIC,  TTestPoint.PKM,  TTestPoint.PLC,  "
                "TTestPoint.PFrequency,  TTestPoint.PTimeS,  TTestPoint.PMeasureMax,  "
                "TTestPoint.PMeasureMin,  TTestPoint.PCountMeasure from TTestPoint where ") +
            condition);
        DM->ADOCommand1->Execute();
        return true;
    } catch (const Exception&) {
        // The load goes on with what the table holds; the window is left unprepared.
        MessageBox(nullptr, QStringLiteral("Ошибка запроса к базе данных !!!"),
                   QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
        return false;
    }
}

void TFTest::AppendExtraPoint(int Mode, int PercentU, int Number, double PercentI, int Minutes)
{
    TDataSet* buf = DM->ADOTestBuf;
    buf->Append();
    SetAddedRowValues(buf, Mode, PercentU, PercentI, Minutes);
    Field(buf, "PNumPoint1")->SetAsInteger(Number);
    Field(buf, "PFrequency")->SetAsInteger(NominalFrequency);
    Field(buf, "PCountMeasure")->SetAsInteger(shared::StartTestMeasurements);
    buf->Post();
    ++PointCounter;
}

// Only a meter has sensitivity and creep tests, whatever the program asks for.
void TFTest::AppendExtraTests()
{
    if (Field(DM->ADOTipStend1, "PInstrument")->GetAsInteger() != 1)
        return;
    TDataSet* test = DM->ADOTest1;
    if (Field(test, "PSensitivityCB")->GetAsBoolean())
        AppendExtraPoint(SensitivityRow, Field(test, "PSensitivityU")->GetAsInteger(),
                         Field(test, "PSensitivityN")->GetAsInteger(),
                         Field(test, "PSensitivityI")->GetAsFloat(),
                         Field(test, "PSensitivityT")->GetAsInteger());
    if (Field(test, "PSamochodCB")->GetAsBoolean())
        AppendExtraPoint(CreepRow, Field(test, "PSamochodU")->GetAsInteger(),
                         Field(test, "PSamochodN")->GetAsInteger(),
                         Field(test, "PSamochodI")->GetAsFloat(),
                         Field(test, "PSamochodT")->GetAsInteger());
}

// The warm-up runs at the frequency of the point after it, so that the source does not change
// frequency when the run proper begins.
void TFTest::AppendWarmUpPoint(int Frequency)
{
    TDataSet* buf = DM->ADOTestBuf;
    const double seconds = EditValue(FMain->DBTimeSProg);
    FWarmUpLoaded = true;
    buf->Append();
    SetAddedRowValues(buf, WarmUpRow, int(Round(EditValue(FMain->DBperUProg))),
                      EditValue(FMain->DBPerIProg), WarmUpStepSeconds);
    Field(buf, "PNumPoint1")->SetAsInteger(0);
    Field(buf, "PFrequency")->SetAsInteger(Frequency);
    Field(buf, "PCountMeasure")->SetAsInteger(int(Round(seconds / WarmUpStepSeconds)) + 1);
    buf->Post();
}

// Renumbers the rows 1..n in the order of their positions and adds the warm-up row before them.
void TFTest::NumberInRunOrder()
{
    TADODataSet* buf = DM->ADOTestBuf;
    ChangeEveryRow(buf, [](TDataSet* row) {
        Field(row, "PNumPointBuf")->SetValue(Field(row, "PNumPoint1")->GetValue());
    });

    // The sort is stable and the rows stand in the order they were added, so rows with the same
    // position run as copied point, sensitivity, creep.
    buf->First();
    buf->SetSort(QStringLiteral("PNumPointBuf"));
    PointCounter = 1;
    std::optional<int> firstFrequency;
    ChangeEveryRow(buf, [&](TDataSet* row) {
        TField* frequency = Field(row, "PFrequency");
        if (!firstFrequency && Field(row, "PMode")->GetAsInteger() == PointRow &&
            !frequency->IsNull())
            firstFrequency = frequency->GetAsInteger();
        Field(row, "PNumPoint1")->SetAsInteger(PointCounter);
        ++PointCounter;
    });

    if (Run().WorkMode == AutomaticVerification && Field(DM->ADOHand, "PProgon")->GetAsBoolean())
        AppendWarmUpPoint(firstFrequency.value_or(NominalFrequency));
    buf->First();
    buf->SetSort(QStringLiteral("PNumPoint1"));
    // The sort keeps the current row; the run starts from the top.
    buf->First();
}

// Answers whether the program's points were copied.
bool TFTest::FillTestBuf(int TestIndex)
{
    TADODataSet* buf = DM->ADOTestBuf;
    buf->Close();
    FWarmUpLoaded = false;
    const bool copied = CopyProgramPoints(TestIndex);
    buf->Open();
    buf->GetRecordset()->SetProperty(QStringLiteral("Update Resync"), adResyncAll);
    // The bound grids and edits would follow every row of the walks; they show the result once.
    buf->DisableControls();
    try {
        ChangeEveryRow(buf, [](TDataSet* row) { Field(row, "PMode")->SetAsInteger(PointRow); });
        AppendExtraTests();
        NumberInRunOrder();
    } catch (...) {
        buf->EnableControls();
        throw;
    }
    buf->EnableControls();
    return copied;
}

void TFTest::LoadTestPoints()
{
    // Whatever fails below leaves the window unprepared.
    SetPrepared(false);
    const int testIndex = Field(DM->ADOTest1, "PIndex")->GetAsInteger();
    // The whole load is one transaction: one commit to the disk instead of one per posted row,
    // and a load that breaks off leaves the table as the last finished load wrote it. A refused
    // delete or copy is not such a break: SQLite takes back only the statement that failed, and
    // the load goes on with what the table holds, as it does outside a transaction.
    TADOConnection* connection = DM->ADOConnection1;
    connection->BeginTrans();
    bool copied = false;
    try {
        copied = FillTestBuf(testIndex);
        connection->CommitTrans();
    } catch (...) {
        connection->RollbackTrans();
        // The rows the dataset holds are gone from the file.
        DM->ADOTestBuf->Close();
        throw;
    }
    FLoadedTest = testIndex;
    SetPrepared(copied);
}

} // namespace bench
