// Saving a finished automatic run: one TMeasure row, one TPositionCH row per place in use with its
// sensitivity and creep results and its verdict, and one TResult row per ordinary point that has
// a mean. The protocol buttons ask for the meter numbers and the protocol's place.
#include "bench/data_module.h"
#include "bench/main_window.h"
#include "bench/number_dialog.h"
#include "bench/records/run_protocol_rows.h"
#include "bench/run_window.h"

#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/busy_cursor.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/panels.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/math_utils.h"
#include "shared/result_limits.h"
#include "sheetreport/xl_report.h"

#include <array>
#include <bit>
#include <cmath>
#include <optional>

namespace bench {

namespace {

// PSensitivity and PSamochod: 1 for "Есть", 2 for "- - -" and "= = =", 0 when not tested.
constexpr int ExtraFound = 1;
constexpr int ExtraNotFound = 2;
// The save's failure on another program's write lock: the run is kept for another try.
const char SSaveRetry[] = "Результаты поверки не записаны: %1.\nОни не потеряны: нажмите «В базу» "
                          "ещё раз, чтобы повторить запись.";
// PTotal.
constexpr int NoData = 0;
constexpr int Fit = 1;
constexpr int Unfit = 2;

// Value with Scale (10, 100, 1000) parts to the unit, halves to even.
double RoundedTo(double Value, double Scale)
{
    return double(Round(Value * Scale)) / Scale;
}

// The sensitivity (Prefix "PSensitivity") or creep ("PSamochod") columns of a place from the
// working table's row and the place's verdict code.
void StoreExtraTest(TDataSet* Position, TDataSet* Row, const QString& Prefix, int Verdict)
{
    auto column = [&](const char* Suffix) { return Position->FieldByName(Prefix + Suffix); };
    Position->Edit();
    column("NumPoint")->SetValue(Field(Row, "PNumPointBuf")->GetValue());
    column("PersentU")->SetValue(Field(Row, "PPersentU")->GetValue());
    if (TField* current = Position->FindField(Prefix + QStringLiteral("PersentI")))
        current->SetValue(Field(Row, "PPersentI")->GetValue());
    column("TimeM")->SetValue(Field(Row, "PTimeS")->GetValue());
    column("")->SetAsInteger(Verdict == VerdictFound ? ExtraFound : ExtraNotFound);
    Position->Post();
}

} // namespace

// The fields a stored result takes from the working table's row, found by name once per place
// rather than once per point.
struct TSavedResultFields {
    TSavedResultFields(TDataSet* Result, TDataSet* Row)
        : PKM(Field(Result, "PKM")), Measure(Field(Result, "PMeasure")),
          SKOMeasure(Field(Result, "PSKOMeasure")), TimeS(Field(Result, "PTimeS")),
          Angle(Field(Result, "PAngle")), MeasureMax(Field(Result, "PMeasureMax")),
          MeasureMin(Field(Result, "PMeasureMin")), RowKM(Field(Row, "PKM")),
          RowLC(Field(Row, "PLC")), RowTimeS(Field(Row, "PTimeS")), RowAngle(Field(Row, "PAngle")),
          RowMode(Field(Row, "PMode")), RowPoint(Field(Row, "PNumPoint1")),
          RowCountMeasure(Field(Row, "PCountMeasure"))
    {
        Copied.emplace_back(Field(Result, "PPointNumber"), Field(Row, "PNumPointBuf"));
        for (const char* name :
             {"PPersentU", "PPersentI", "PPhaseUA", "PPhaseUB", "PPhaseUC", "PPhaseIA", "PPhaseIB",
              "PPhaseIC", "PMeasureMax", "PMeasureMin", "PCountMeasure"})
            Copied.emplace_back(Field(Result, name), Field(Row, name));
    }

    // The protocol's text of the row's load factor. The points of a run share a few factors:
    // the text is made again only when the factor differs from the last row's.
    const QString& LoadFactorText()
    {
        const bool null = RowKM->IsNull();
        const double factor = null ? 0 : RowKM->GetAsFloat();
        const int character = RowLC->GetAsInteger();
        if (!FLoadFactor || FLoadFactor->Null != null ||
            std::bit_cast<quint64>(FLoadFactor->Factor) != std::bit_cast<quint64>(factor) ||
            FLoadFactor->Character != character)
            FLoadFactor = {null, factor, character, LoadMarkedFactor(RowKM, character)};
        return FLoadFactor->Text;
    }

    std::vector<std::pair<TField*, TField*>> Copied; // into the result, from the row
    TField* PKM;
    TField* Measure;
    TField* SKOMeasure;
    TField* TimeS;
    TField* Angle;
    TField* MeasureMax;
    TField* MeasureMin;
    TField* RowKM;
    TField* RowLC;
    TField* RowTimeS;
    TField* RowAngle;
    // What the walk over the rows asks of each.
    TField* RowMode;
    TField* RowPoint;
    TField* RowCountMeasure;

private:
    struct TLoadFactor {
        bool Null;
        double Factor;
        int Character;
        QString Text;
    };
    std::optional<TLoadFactor> FLoadFactor;
};

void TFTest::OpenSaveDataSets()
{
    for (TADODataSet* dataSet : {DM->ADOMeasure, DM->ADOPositionCH, DM->ADOResult}) {
        if (!dataSet->GetActive())
            dataSet->Open();
        dataSet->GetRecordset()->SetProperty(QStringLiteral("Update Resync"), adResyncAll);
    }
    // Read again in the stored order: the walk below need not follow the run's order.
    TADODataSet* buf = DM->ADOTestBuf;
    buf->Close();
    buf->Open();
    buf->GetRecordset()->SetProperty(QStringLiteral("Update Resync"), adResyncAll);
}

void TFTest::ADateinBaseExecute(TObject*)
{
    if (!AskMeterNumbers(false))
        return;
    try {
        OpenSaveDataSets();
    } catch (const Exception& e) {
        MessageBox(nullptr, e.Message(), QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
        return;
    }
    // Saving stays possible until one save succeeded: a cancelled dialog or a refused write
    // loses nothing.
    if (SaveResults())
        ADateinBase->SetEnabled(false);
}

void TFTest::AppendRun()
{
    TADODataSet* measure = DM->ADOMeasure;
    measure->Append();
    Field(measure, "PDate")->SetAsDateTime(Now());
    Field(measure, "PPointerTip")->SetAsInteger(Run().TipIndex);
    Field(measure, "PPointerTest")->SetAsInteger(FLoadedTest);
    measure->Post();
}

// Answers whether the stored mean lies outside the row's limits.
bool TFTest::AppendResult(int Place, const TPointStats& Stats, TSavedResultFields& Fields)
{
    TADODataSet* result = DM->ADOResult;
    result->Append();
    for (const auto& [to, from] : Fields.Copied)
        to->SetValue(from->GetValue());
    Fields.PKM->SetAsString(Fields.LoadFactorText());
    Fields.Measure->SetAsFloat(RoundedTo(Stats.Mean[Place - 1], 1000));
    Fields.SKOMeasure->SetAsFloat(RoundedTo(Stats.SKO[Place - 1], 1000));
    Fields.TimeS->SetAsString(Fields.RowTimeS->GetAsString());
    // The angle keeps the hundredths the protocols print (323.13), in both programs alike.
    if (!Fields.RowAngle->IsNull())
        Fields.Angle->SetAsFloat(RoundedTo(Fields.RowAngle->GetAsFloat(), 100));
    result->Post();
    return shared::ResultOutsideLimits(Fields.Measure, Fields.MeasureMax, Fields.MeasureMin);
}

void TFTest::AppendPlace(int Place)
{
    TADODataSet* position = DM->ADOPositionCH;
    position->Append();
    Field(position, "PPositionCh")->SetAsInteger(Place);
    Field(position, "PNumber")->SetAsString(FNumber->Number(Place));
    position->Post();

    bool bad = false;
    // A point that was to be measured without a mean, or a run without a single point or extra
    // test, leaves the place without a verdict rather than fit.
    bool missing = false;
    bool tested = false;
    TDataSet* buf = DM->ADOTestBuf;
    TSavedResultFields fields(DM->ADOResult, buf);
    for (buf->First(); !buf->GetEof(); buf->Next()) {
        const int mode = fields.RowMode->GetAsInteger();
        const int point = fields.RowPoint->GetAsInteger();
        const TPointStats stats =
            point >= 0 && point < Run().PointStats.size() ? Run().PointStats[point] : TPointStats{};
        if (mode == SensitivityRow || mode == CreepRow) {
            tested = true;
            StoreExtraTest(position, buf,
                           mode == SensitivityRow ? QStringLiteral("PSensitivity")
                                                  : QStringLiteral("PSamochod"),
                           stats.Count[Place - 1]);
        } else if (mode == PointRow) {
            tested = true;
            if (stats.Mean[Place - 1] != NoValue)
                bad = AppendResult(Place, stats, fields) || bad;
            else if (fields.RowCountMeasure->GetAsInteger() > 0)
                missing = true;
        }
    }

    // Sensitivity must find the meter running and creep must not.
    const int sensitivity = Field(position, "PSensitivity")->GetAsInteger();
    const int creep = Field(position, "PSamochod")->GetAsInteger();
    const bool fit = (sensitivity == 0 || sensitivity == ExtraFound) &&
                     (creep == 0 || creep == ExtraNotFound) && !bad;
    position->Edit();
    Field(position, "PTotal")->SetAsInteger(!fit ? Unfit : missing || !tested ? NoData : Fit);
    position->Post();
}

void TFTest::RereadSaveDataSets()
{
    // The datasets still hold the rows the rolled-back transaction appended.
    const std::array<TADODataSet*, 3> dataSets{DM->ADOResult, DM->ADOPositionCH, DM->ADOMeasure};
    for (TADODataSet* dataSet : dataSets)
        dataSet->Close();
    try {
        OpenSaveDataSets();
    } catch (const Exception&) {
        // The next save opens what is closed.
    }
}

bool TFTest::SaveResults()
{
    if (Run().WorkMode != AutomaticVerification)
        return false;
    TADODataSet* buf = DM->ADOTestBuf;
    TADOConnection* connection = DM->ADOConnection1;
    bool saved = false;
    buf->DisableControls();
    try {
        // Another program's write lock may hold the rows back for seconds; the message of a
        // failure shows with the normal cursor.
        const TBusyCursor busy;
        // All of the run or nothing: a refused row takes back the rows before it, so a second
        // try stores no duplicate.
        connection->BeginTrans();
        try {
            AppendRun();
            for (int place = 1; place <= 3; ++place)
                if (Session->PlaceInUse(place))
                    AppendPlace(place);
            connection->CommitTrans();
            saved = true;
        } catch (...) {
            connection->RollbackTrans();
            throw;
        }
    } catch (const EDatabaseBusy& e) {
        RereadSaveDataSets();
        MessageBox(nullptr, QString::fromUtf8(SSaveRetry).arg(e.Message()),
                   QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
    } catch (const Exception& e) {
        RereadSaveDataSets();
        MessageBox(nullptr, e.Message(), QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
    }
    buf->EnableControls();
    buf->First();
    buf->SetSort(QStringLiteral("PNumPoint1"));
    return saved;
}

void TFTest::MakeProtocol(const TProtocolRequest& Request)
{
    DM->xlReport->SetTag(Request.Tag);
    DM->xlReport->SetXLSTemplate(Request.Template);
    const TBusyCursor busy;
    DM->FillProtocolData(Run(), Request.Place);
}

void TFTest::BReportClick(TObject*)
{
    if (!AskMeterNumbers(true))
        return;
    const QString report =
        Run().Instrument == 1 ? QStringLiteral("Report.xls") : QStringLiteral("ReportP.xls");
    MakeProtocol({0, report, FNumber->CheckedPlace()});
}

void TFTest::BReportGClick(TObject*)
{
    if (!AskMeterNumbers(false))
        return;
    MakeProtocol({1, QStringLiteral("GReport.xls"), 0});
}

void TFTest::BNumberClick(TObject*)
{
    AskMeterNumbers(false);
}

bool TFTest::AskMeterNumbers(bool PlaceChoice)
{
    FNumber->GBChan->SetVisible(PlaceChoice);
    return FNumber->ShowModal() == mrOk;
}

} // namespace bench
