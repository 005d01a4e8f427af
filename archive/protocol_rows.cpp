#include "archive/protocol_rows.h"

#include "memtable/memory_dataset.h"
#include "platform/db/ado_query.h"
#include "platform/db/field.h"
#include "shared/protocol_rows.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace archive {

namespace {

const QString SensitivityMode = QString::fromUtf8("ч");
const QString CreepMode = QString::fromUtf8("с");
const QString PointMode = QString::fromUtf8("п");

const char* const PhaseMarks[] = {"U1", "U2", "U3", "I1", "I2", "I3"};

TField* Column(TDataSet* DataSet, const char* Name)
{
    return DataSet->FieldByName(QLatin1String(Name));
}

// The sensitivity and creep rows mark the phases they ran on: all six on a polyphase meter.
void MarkTestPhases(TDataSet* Rows, const TProtocolTypeScale& Scale)
{
    for (int k = 0; k < 6; ++k)
        Column(Rows, PhaseMarks[k])->SetAsInteger(Scale.Polyphase || k == 0 || k == 3 ? 1 : 0);
}

void SetPlaceTexts(TDataSet* Rows, int Place, const QString& Sko, const QString& Average)
{
    Rows->FieldByName(QStringLiteral("MeasureSKO%1").arg(Place))->SetAsString(Sko);
    Rows->FieldByName(QStringLiteral("MeasureAverage%1").arg(Place))->SetAsString(Average);
}

// The columns a sensitivity or a creep row takes from a place.
struct TStartTestColumns {
    const char* Done;
    const char* NumPoint;
    const char* PersentU;
    const char* PersentI; // none for creep, which runs without current
    const char* TimeM;
    const QString& Mode;
};

const TStartTestColumns SensitivityColumns{"PSensitivity",         "PSensitivityNumPoint",
                                           "PSensitivityPersentU", "PSensitivityPersentI",
                                           "PSensitivityTimeM",    SensitivityMode};
const TStartTestColumns CreepColumns{"PSamochod", "PSamochodNumPoint", "PSamochodPersentU",
                                     nullptr,     "PSamochodTimeM",    CreepMode};

void AppendStartTestRow(TDataSet* Rows, TDataSet* Place, const TStartTestColumns& Test,
                        const TProtocolTypeScale& Scale)
{
    const double persentU = Column(Place, Test.PersentU)->GetAsFloat();
    const double persentI = Test.PersentI ? Column(Place, Test.PersentI)->GetAsFloat() : 0;
    Rows->Append();
    Column(Rows, "NumPoint")->SetAsInteger(Column(Place, Test.NumPoint)->GetAsInteger());
    Column(Rows, "PersentU")->SetAsFloat(persentU);
    Column(Rows, "PersentI")->SetAsFloat(persentI);
    Column(Rows, "U")->SetAsFloat(Scale.Unom * persentU / 100);
    Column(Rows, "I")->SetAsFloat(Scale.Inom * persentI / 100);
    MarkTestPhases(Rows, Scale);
    Column(Rows, "KM")->SetAsString(QStringLiteral("1"));
    Column(Rows, "Angle")->SetAsFloat(0);
    Column(Rows, "TimeS")->SetAsString(Column(Place, Test.TimeM)->GetAsString());
    // A start test has no limits: they stay empty rather than print 0.
    Column(Rows, "CountMeasure")->SetAsInteger(shared::StartTestMeasurements);
    Column(Rows, "Mode")->SetAsString(Test.Mode);
    Rows->Post();
}

void AppendPointRow(TDataSet* Rows, TDataSet* Result, const TProtocolTypeScale& Scale)
{
    static const char* const phaseFlags[] = {"PPhaseUA", "PPhaseUB", "PPhaseUC",
                                             "PPhaseIA", "PPhaseIB", "PPhaseIC"};
    const double persentU = Column(Result, "PPersentU")->GetAsFloat();
    const double persentI = Column(Result, "PPersentI")->GetAsFloat();
    Rows->Append();
    Column(Rows, "NumPoint")->SetAsInteger(Column(Result, "PPointNumber")->GetAsInteger());
    Column(Rows, "PersentU")->SetAsFloat(persentU);
    Column(Rows, "PersentI")->SetAsFloat(persentI);
    Column(Rows, "U")->SetAsFloat(Scale.Unom * persentU / 100);
    Column(Rows, "I")->SetAsFloat(Scale.Inom * persentI / 100);
    for (int k = 0; k < 6; ++k)
        Column(Rows, PhaseMarks[k])
            ->SetAsInteger(Column(Result, phaseFlags[k])->GetAsBoolean() ? 1 : 0);
    // A stored text longer than the row's field is cut to it.
    Column(Rows, "KM")->SetAsString(Column(Result, "PKM")->GetAsString());
    Column(Rows, "Angle")->SetAsFloat(Column(Result, "PAngle")->GetAsFloat());
    Column(Rows, "TimeS")->SetAsString(Column(Result, "PTimeS")->GetAsString());
    Column(Rows, "MeasureMax")->SetAsFloat(Column(Result, "PMeasureMax")->GetAsFloat());
    Column(Rows, "MeasureMin")->SetAsFloat(Column(Result, "PMeasureMin")->GetAsFloat());
    Column(Rows, "CountMeasure")->SetAsInteger(Column(Result, "PCountMeasure")->GetAsInteger());
    Column(Rows, "Mode")->SetAsString(PointMode);
    Rows->Post();
}

QString ResultText(TField* Stored)
{
    return Stored->IsNull() ? QString() : shared::ResultText(Stored->GetAsFloat());
}

// The deviation and the mean error of the current result.
std::pair<QString, QString> ResultTexts(TDataSet* Result)
{
    return {ResultText(Column(Result, "PSKOMeasure")), ResultText(Column(Result, "PMeasure"))};
}

void SetLastRowPlaceTexts(TDataSet* Rows, int Place, const std::pair<QString, QString>& Texts)
{
    Rows->Edit();
    SetPlaceTexts(Rows, Place, Texts.first, Texts.second);
    Rows->Post();
}

// Appends the sensitivity and creep rows a place ran, with their verdicts in Place's columns
// when Place is not 0.
void AppendStartTestRows(TDataSet* Rows, TDataSet* Source, const TProtocolTypeScale& Scale,
                         int Place)
{
    for (const TStartTestColumns* test : {&SensitivityColumns, &CreepColumns}) {
        const int code = Column(Source, test->Done)->GetAsInteger();
        if (code == 0)
            continue;
        AppendStartTestRow(Rows, Source, *test, Scale);
        if (Place != 0)
            SetLastRowPlaceTexts(Rows, Place, {StartVerdictText(code), StartVerdictText(code)});
    }
}

void StartRows(TRxMemoryData* Rows)
{
    if (!Rows->GetActive())
        Rows->Open();
    Rows->ClearRecords();
    shared::PassTextsAsTyped(Rows);
}

// A row of a run by its stored number (the test program's own, which may have gaps) and kind.
using TRunRow = std::pair<int, QString>;
// A run's rows in the order the bench runs them: by stored number, a point and a start test
// under one number by kind.
using TRunRows = std::set<TRunRow>;

TRunRow RowOf(TDataSet* Rows)
{
    return {Column(Rows, "NumPoint")->GetAsInteger(), Column(Rows, "Mode")->GetAsString()};
}

// Numbers the rows as the bench numbers the run's rows, 1 to n over all of Run (a place's
// protocol keeps the number of a point it has no result at), and orders them so.
void NumberRows(TRxMemoryData* Rows, const TRunRows& Run)
{
    // Each row's number looked up, not counted along the run for every row.
    std::map<TRunRow, int> numbers;
    for (const TRunRow& row : Run)
        numbers.emplace_hint(numbers.end(), row, int(numbers.size()) + 1);
    std::vector<TBookmark> rows;
    for (Rows->First(); !Rows->GetEof(); Rows->Next())
        rows.push_back(Rows->GetBookmark());
    // By bookmark: a row whose number changes may move in the sorted order meanwhile.
    for (const TBookmark& row : rows) {
        Rows->GotoBookmark(row);
        const auto number = numbers.find(RowOf(Rows));
        Rows->Edit();
        Column(Rows, "NumPoint")
            ->SetAsInteger(number == numbers.end() ? int(Run.size()) + 1 : number->second);
        Rows->Post();
    }
    Rows->SortByFields(QStringLiteral("NumPoint"));
    Rows->First();
}

// The rows of Rows themselves: a group protocol holds every row of its run.
TRunRows RowsOf(TDataSet* Rows)
{
    TRunRows run;
    for (Rows->First(); !Rows->GetEof(); Rows->Next())
        run.insert(RowOf(Rows));
    return run;
}

// ---- the group protocol's queries ----

const QString RunJoin = QStringLiteral("from (TMeasure INNER JOIN TPositionCH ON TMeasure.PIndex = "
                                       "TPositionCH.PSecIndex)");
const QString ResultJoin =
    QStringLiteral("INNER JOIN TResult ON (TPositionCH.PIndex = TResult.PSecIndex)");

QString RunCondition(const QString& RunIndex)
{
    return QStringLiteral("where (TMeasure.PIndex=") + RunIndex + QStringLiteral(")");
}

// The run's points, each once whatever its places' verdicts.
QStringList PointQuery(const QString& RunIndex)
{
    return {QStringLiteral("select  DISTINCT TResult.PPointNumber, TResult.PPersentU, "),
            QStringLiteral("TResult.PPersentI, TResult.PKM,"),
            QStringLiteral("TResult.PPhaseUA, TResult.PPhaseUB,"),
            QStringLiteral("TResult.PPhaseUC, TResult.PPhaseIA,"),
            QStringLiteral("TResult.PPhaseIB, TResult.PPhaseIC,"),
            QStringLiteral("TResult.PAngle, "),
            QStringLiteral("TResult.PTimeS,"),
            QStringLiteral("TResult.PMeasureMax, TResult.PMeasureMin,"),
            QStringLiteral("TResult.PCountMeasure "),
            RunJoin,
            ResultJoin,
            RunCondition(RunIndex)};
}

// The run's places with their numbers and their sensitivity and creep tests.
QStringList PlaceQuery(const QString& RunIndex)
{
    return {QStringLiteral("select  DISTINCT TMeasure.PIndex, TPositionCH.PPositionCh, "
                           "TPositionCH.PNumber, "),
            QStringLiteral("TPositionCH.PSamochod, TPositionCH.PSensitivity,"),
            QStringLiteral("TPositionCH.PSensitivityNumPoint,TPositionCH.PSamochodNumPoint,"),
            QStringLiteral("TPositionCH.PSensitivityTimeM, TPositionCH.PSensitivityPersentU, "
                           "TPositionCH.PSensitivityPersentI,"),
            QStringLiteral("TPositionCH.PSamochodTimeM, TPositionCH.PSamochodPersentU "),
            RunJoin,
            RunCondition(RunIndex)};
}

// The results of the run's places.
QStringList PlaceResultQuery(const QString& RunIndex)
{
    return {QStringLiteral("select  DISTINCT TMeasure.PIndex, TPositionCH.PPositionCH, "
                           "TPositionCH.PNumber,"),
            QStringLiteral("TResult.PPointNumber,TResult.PMeasure, TResult.PSKOMeasure "), RunJoin,
            ResultJoin, RunCondition(RunIndex)};
}

void OpenQuery(TADOQuery* Query, const QStringList& Lines)
{
    Query->Close();
    Query->GetSQL()->SetText(Lines.join(u'\n'));
    Query->Open();
}

// The group protocol's rows by kind and point, each the first row appended for it, with the
// places' texts kept for it until they are written, one edit per row.
class TGroupRowIndex {
public:
    explicit TGroupRowIndex(TDataSet* Rows) : FRows(Rows) {}
    // Keeps the row just appended.
    void AddLast(const QString& Mode, int NumPoint)
    {
        FRowOf.try_emplace({Mode, NumPoint}, TKeptRow{FRows->GetBookmark(), {}});
    }
    void KeepPlaceTexts(const QString& Mode, int NumPoint, int Place,
                        const std::pair<QString, QString>& Texts)
    {
        const auto found = FRowOf.find({Mode, NumPoint});
        if (found != FRowOf.end())
            found->second.Texts[size_t(Place - 1)] = Texts;
    }
    void WriteTexts()
    {
        for (const auto& [key, row] : FRowOf) {
            if (std::none_of(row.Texts.begin(), row.Texts.end(),
                             [](const auto& Texts) { return Texts.has_value(); }))
                continue;
            FRows->GotoBookmark(row.Bookmark);
            FRows->Edit();
            for (int place = 1; place <= 3; ++place)
                if (const auto& texts = row.Texts[size_t(place - 1)])
                    SetPlaceTexts(FRows, place, texts->first, texts->second);
            FRows->Post();
        }
    }

private:
    struct TKeptRow {
        TBookmark Bookmark;
        std::array<std::optional<std::pair<QString, QString>>, 3> Texts;
    };
    TDataSet* FRows;
    std::map<std::pair<QString, int>, TKeptRow> FRowOf;
};

// The places' numbers and the verdicts of their sensitivity and creep tests; the rows of those
// tests come from the first place that ran each.
void FillPlaceVerdicts(TDataSet* Rows, TGroupRowIndex& Index, TDataSet* Places,
                       const TProtocolTypeScale& Scale, std::array<QString, 3>& MeterNumbers)
{
    bool sensitivityRow = false;
    bool creepRow = false;
    for (Places->First(); !Places->GetEof(); Places->Next()) {
        const int place = Column(Places, "PPositionCh")->GetAsInteger();
        // A place outside the installation's three has no columns to show it in.
        if (place < 1 || place > 3)
            continue;
        MeterNumbers[size_t(place - 1)] = Column(Places, "PNumber")->GetAsString();
        for (const TStartTestColumns* test : {&SensitivityColumns, &CreepColumns}) {
            const int code = Column(Places, test->Done)->GetAsInteger();
            if (code == 0)
                continue;
            const int numPoint = Column(Places, test->NumPoint)->GetAsInteger();
            bool& appended = test == &SensitivityColumns ? sensitivityRow : creepRow;
            if (!appended) {
                AppendStartTestRow(Rows, Places, *test, Scale);
                Index.AddLast(test->Mode, numPoint);
            }
            appended = true;
            const QString verdict = StartVerdictText(code);
            Index.KeepPlaceTexts(test->Mode, numPoint, place, {verdict, verdict});
        }
    }
}

// Every row the run stored: its places' points and start tests.
TRunRows StoredRunRows(TADOQuery* Query, const QString& RunIndex)
{
    TRunRows run;
    OpenQuery(Query, PointQuery(RunIndex));
    for (Query->First(); !Query->GetEof(); Query->Next())
        run.insert({Column(Query, "PPointNumber")->GetAsInteger(), PointMode});
    OpenQuery(Query, PlaceQuery(RunIndex));
    for (Query->First(); !Query->GetEof(); Query->Next())
        for (const TStartTestColumns* test : {&SensitivityColumns, &CreepColumns})
            if (Column(Query, test->Done)->GetAsInteger() != 0)
                run.insert({Column(Query, test->NumPoint)->GetAsInteger(), test->Mode});
    return run;
}

void FillPlaceResults(TGroupRowIndex& Index, TDataSet* Results)
{
    for (Results->First(); !Results->GetEof(); Results->Next()) {
        const int place = Column(Results, "PPositionCH")->GetAsInteger();
        if (place < 1 || place > 3)
            continue;
        Index.KeepPlaceTexts(PointMode, Column(Results, "PPointNumber")->GetAsInteger(), place,
                             ResultTexts(Results));
    }
}

} // namespace

TProtocolTypeScale ReadTypeScale(TDataSet* Tip)
{
    return {Column(Tip, "PUnom")->GetAsFloat(), Column(Tip, "PInom")->GetAsFloat(),
            Column(Tip, "PPhase")->GetAsInteger() != 0};
}

QString StartVerdictText(int Code)
{
    return Code == 1 || Code == 2 ? shared::StartVerdictText(Code == 1) : QString();
}

void FillSingleProtocolRows(TRxMemoryData* Rows, TDataSet* Place, TDataSet* Results,
                            const TProtocolTypeScale& Scale, TADOQuery* Query,
                            const QString& RunIndex)
{
    StartRows(Rows);
    AppendStartTestRows(Rows, Place, Scale, 1);
    Results->DisableControls();
    try {
        for (Results->First(); !Results->GetEof(); Results->Next()) {
            AppendPointRow(Rows, Results, Scale);
            SetLastRowPlaceTexts(Rows, 1, ResultTexts(Results));
        }
    } catch (...) {
        Results->EnableControls();
        throw;
    }
    Results->EnableControls();
    NumberRows(Rows, StoredRunRows(Query, RunIndex));
}

bool FillGroupProtocolRows(TRxMemoryData* Rows, TADOQuery* Query, const QString& RunIndex,
                           const TProtocolTypeScale& Scale, std::array<QString, 3>& MeterNumbers)
{
    StartRows(Rows);
    MeterNumbers = {};
    OpenQuery(Query, PointQuery(RunIndex));
    if (Query->GetRecordCount() == 0)
        return false;
    TGroupRowIndex index(Rows);
    for (Query->First(); !Query->GetEof(); Query->Next()) {
        AppendPointRow(Rows, Query, Scale);
        index.AddLast(PointMode, Column(Query, "PPointNumber")->GetAsInteger());
    }
    OpenQuery(Query, PlaceQuery(RunIndex));
    FillPlaceVerdicts(Rows, index, Query, Scale, MeterNumbers);
    OpenQuery(Query, PlaceResultQuery(RunIndex));
    FillPlaceResults(index, Query);
    index.WriteTexts();
    NumberRows(Rows, RowsOf(Rows));
    return true;
}

} // namespace archive
