#include "archive/records/stored_protocol_rows.h"

#include "memtable/memory_dataset.h"
#include "platform/db/ado_query.h"
#include "platform/db/field.h"
#include "shared/protocol_row_texts.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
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

// A row's texts of a place: its deviation and mean error, or its verdict twice.
using TPlaceTexts = std::pair<QString, QString>;
// The texts of each of the installation's three places a row has.
using TRowTexts = std::array<std::optional<TPlaceTexts>, 3>;

// The row dataset's fields, found once per fill rather than by name for every value.
struct TRowFields {
    explicit TRowFields(TDataSet* Rows)
        : Rows(Rows), NumPoint(Column(Rows, "NumPoint")), PersentU(Column(Rows, "PersentU")),
          PersentI(Column(Rows, "PersentI")), U(Column(Rows, "U")), I(Column(Rows, "I")),
          KM(Column(Rows, "KM")), Angle(Column(Rows, "Angle")), TimeS(Column(Rows, "TimeS")),
          MeasureMax(Column(Rows, "MeasureMax")), MeasureMin(Column(Rows, "MeasureMin")),
          CountMeasure(Column(Rows, "CountMeasure")), Mode(Column(Rows, "Mode"))
    {
        for (int k = 0; k < 6; ++k)
            Phases[size_t(k)] = Column(Rows, PhaseMarks[k]);
        for (int place = 1; place <= 3; ++place) {
            Sko[size_t(place - 1)] = Rows->FieldByName(QStringLiteral("MeasureSKO%1").arg(place));
            Average[size_t(place - 1)] =
                Rows->FieldByName(QStringLiteral("MeasureAverage%1").arg(place));
        }
    }
    // The texts a row shows in its places' columns, set while the row is appended or edited.
    void SetTexts(const TRowTexts& Texts) const
    {
        for (size_t k = 0; k < Texts.size(); ++k)
            if (const auto& texts = Texts[k]) {
                Sko[k]->SetAsString(texts->first);
                Average[k]->SetAsString(texts->second);
            }
    }

    TDataSet* Rows;
    TField *NumPoint, *PersentU, *PersentI, *U, *I, *KM, *Angle, *TimeS, *MeasureMax, *MeasureMin,
        *CountMeasure, *Mode;
    std::array<TField*, 6> Phases{};
    std::array<TField*, 3> Sko{};
    std::array<TField*, 3> Average{};
};

// The sensitivity and creep rows mark the phases they ran on: all six on a polyphase meter.
void MarkTestPhases(const TRowFields& Rows, const TProtocolTypeScale& Scale)
{
    for (int k = 0; k < 6; ++k)
        Rows.Phases[size_t(k)]->SetAsInteger(Scale.Polyphase || k == 0 || k == 3 ? 1 : 0);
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

// A sensitivity or creep test as a place stored it.
struct TStartTest {
    TStartTest(TDataSet* Place, const TStartTestColumns& Test)
        : Mode(Test.Mode), Code(Column(Place, Test.Done)->GetAsInteger()),
          NumPoint(Column(Place, Test.NumPoint)->GetAsInteger()),
          PersentU(Column(Place, Test.PersentU)->GetAsFloat()),
          PersentI(Test.PersentI ? Column(Place, Test.PersentI)->GetAsFloat() : 0),
          TimeM(Column(Place, Test.TimeM)->GetAsString())
    {
    }
    QString Mode;
    int Code;
    int NumPoint;
    double PersentU;
    double PersentI;
    QString TimeM;
};

// Appends a row with its number, its load and the voltage and current that load makes.
void AppendRow(const TRowFields& Rows, int NumPoint, double PersentU, double PersentI,
               const TProtocolTypeScale& Scale)
{
    Rows.Rows->Append();
    Rows.NumPoint->SetAsInteger(NumPoint);
    Rows.PersentU->SetAsFloat(PersentU);
    Rows.PersentI->SetAsFloat(PersentI);
    Rows.U->SetAsFloat(Scale.Unom * PersentU / 100);
    Rows.I->SetAsFloat(Scale.Inom * PersentI / 100);
}

void AppendStartTestRow(const TRowFields& Rows, const TStartTest& Test,
                        const TProtocolTypeScale& Scale, int NumPoint, const TRowTexts& Texts)
{
    AppendRow(Rows, NumPoint, Test.PersentU, Test.PersentI, Scale);
    MarkTestPhases(Rows, Scale);
    Rows.KM->SetAsString(QStringLiteral("1"));
    Rows.Angle->SetAsFloat(0);
    Rows.TimeS->SetAsString(Test.TimeM);
    // A start test has no limits: they stay empty rather than print 0.
    Rows.CountMeasure->SetAsInteger(shared::StartTestMeasurements);
    Rows.Mode->SetAsString(Test.Mode);
    Rows.SetTexts(Texts);
    Rows.Rows->Post();
}

// A point as the run stored it.
struct TPoint {
    int Number;
    double PersentU;
    double PersentI;
    std::array<bool, 6> Phases;
    QString KM;
    double Angle;
    QString TimeS;
    double MeasureMax;
    double MeasureMin;
    int CountMeasure;
};

// Reads the stored points of a dataset through its columns, found once.
class TPointReader {
public:
    explicit TPointReader(TDataSet* Result)
        : FNumber(Column(Result, "PPointNumber")), FPersentU(Column(Result, "PPersentU")),
          FPersentI(Column(Result, "PPersentI")), FKM(Column(Result, "PKM")),
          FAngle(Column(Result, "PAngle")), FTimeS(Column(Result, "PTimeS")),
          FMeasureMax(Column(Result, "PMeasureMax")), FMeasureMin(Column(Result, "PMeasureMin")),
          FCountMeasure(Column(Result, "PCountMeasure"))
    {
        static const char* const phaseFlags[] = {"PPhaseUA", "PPhaseUB", "PPhaseUC",
                                                 "PPhaseIA", "PPhaseIB", "PPhaseIC"};
        for (int k = 0; k < 6; ++k)
            FPhases[size_t(k)] = Column(Result, phaseFlags[k]);
    }
    // The point of the current record.
    TPoint Read() const
    {
        TPoint point{FNumber->GetAsInteger(),   FPersentU->GetAsFloat(),
                     FPersentI->GetAsFloat(),   {},
                     FKM->GetAsString(),        FAngle->GetAsFloat(),
                     FTimeS->GetAsString(),     FMeasureMax->GetAsFloat(),
                     FMeasureMin->GetAsFloat(), FCountMeasure->GetAsInteger()};
        for (size_t k = 0; k < 6; ++k)
            point.Phases[k] = FPhases[k]->GetAsBoolean();
        return point;
    }

private:
    TField *FNumber, *FPersentU, *FPersentI, *FKM, *FAngle, *FTimeS, *FMeasureMax, *FMeasureMin,
        *FCountMeasure;
    std::array<TField*, 6> FPhases{};
};

void AppendPointRow(const TRowFields& Rows, const TPoint& Point, const TProtocolTypeScale& Scale,
                    int NumPoint, const TRowTexts& Texts)
{
    AppendRow(Rows, NumPoint, Point.PersentU, Point.PersentI, Scale);
    for (size_t k = 0; k < 6; ++k)
        Rows.Phases[k]->SetAsInteger(Point.Phases[k] ? 1 : 0);
    // A stored text longer than the row's field is cut to it.
    Rows.KM->SetAsString(Point.KM);
    Rows.Angle->SetAsFloat(Point.Angle);
    Rows.TimeS->SetAsString(Point.TimeS);
    Rows.MeasureMax->SetAsFloat(Point.MeasureMax);
    Rows.MeasureMin->SetAsFloat(Point.MeasureMin);
    Rows.CountMeasure->SetAsInteger(Point.CountMeasure);
    Rows.Mode->SetAsString(PointMode);
    Rows.SetTexts(Texts);
    Rows.Rows->Post();
}

QString ResultText(TField* Stored)
{
    return Stored->IsNull() ? QString() : shared::ResultText(Stored->GetAsFloat());
}

// The deviation and the mean error of a place's result.
struct TResultFields {
    explicit TResultFields(TDataSet* Result)
        : Sko(Column(Result, "PSKOMeasure")), Measure(Column(Result, "PMeasure"))
    {
    }
    TPlaceTexts Texts() const { return {ResultText(Sko), ResultText(Measure)}; }
    TField* Sko;
    TField* Measure;
};

// The texts of a row that shows Place's verdict Code alone.
TRowTexts VerdictTexts(int Place, int Code)
{
    TRowTexts texts;
    texts[size_t(Place - 1)] = TPlaceTexts{StartVerdictText(Code), StartVerdictText(Code)};
    return texts;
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

// The number the bench gives each row of Run: 1 to n in the run's order.
std::map<TRunRow, int> RowNumbers(const TRunRows& Run)
{
    std::map<TRunRow, int> numbers;
    for (const TRunRow& row : Run)
        numbers.emplace_hint(numbers.end(), row, int(numbers.size()) + 1);
    return numbers;
}

// Numbers the rows as the bench numbers the run's rows, 1 to n over all of Run (a place's
// protocol keeps the number of a point it has no result at), and orders them so.
void NumberRows(const TRowFields& Fields, TRxMemoryData* Rows, const TRunRows& Run)
{
    // Each row's number looked up, not counted along the run for every row.
    const std::map<TRunRow, int> numbers = RowNumbers(Run);
    std::vector<TBookmark> rows;
    for (Rows->First(); !Rows->GetEof(); Rows->Next())
        rows.push_back(Rows->GetBookmark());
    // By bookmark: a row whose number changes may move in the sorted order meanwhile.
    for (const TBookmark& row : rows) {
        Rows->GotoBookmark(row);
        const auto number =
            numbers.find({Fields.NumPoint->GetAsInteger(), Fields.Mode->GetAsString()});
        Rows->Edit();
        Fields.NumPoint->SetAsInteger(number == numbers.end() ? int(Run.size()) + 1
                                                              : number->second);
        Rows->Post();
    }
    Rows->SortByFields(QStringLiteral("NumPoint"));
    Rows->First();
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

// What the group protocol's rows take from the run's places: the sensitivity and creep rows,
// each from the first place that ran the test, the texts of every place's verdicts and results
// by row, and each place's meter number.
struct TPlaceRows {
    std::vector<TStartTest> StartTests;
    std::map<TRunRow, TRowTexts> Texts;
    std::array<QString, 3> MeterNumbers;
};

// The places' numbers and the verdicts of their sensitivity and creep tests.
void ReadPlaceVerdicts(TDataSet* Places, TPlaceRows& Read)
{
    TField* position = Column(Places, "PPositionCh");
    TField* number = Column(Places, "PNumber");
    for (Places->First(); !Places->GetEof(); Places->Next()) {
        const int place = position->GetAsInteger();
        // A place outside the installation's three has no columns to show it in.
        if (place < 1 || place > 3)
            continue;
        Read.MeterNumbers[size_t(place - 1)] = number->GetAsString();
        for (const TStartTestColumns* test : {&SensitivityColumns, &CreepColumns}) {
            const TStartTest start(Places, *test);
            if (start.Code == 0)
                continue;
            if (std::none_of(Read.StartTests.begin(), Read.StartTests.end(),
                             [&](const TStartTest& Kept) { return Kept.Mode == start.Mode; }))
                Read.StartTests.push_back(start);
            const QString verdict = StartVerdictText(start.Code);
            Read.Texts[{start.NumPoint, start.Mode}][size_t(place - 1)] =
                TPlaceTexts{verdict, verdict};
        }
    }
}

void ReadPlaceResults(TDataSet* Results, TPlaceRows& Read)
{
    TField* position = Column(Results, "PPositionCH");
    TField* pointNumber = Column(Results, "PPointNumber");
    const TResultFields result(Results);
    for (Results->First(); !Results->GetEof(); Results->Next()) {
        const int place = position->GetAsInteger();
        if (place < 1 || place > 3)
            continue;
        Read.Texts[{pointNumber->GetAsInteger(), PointMode}][size_t(place - 1)] = result.Texts();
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
        for (const TStartTestColumns* test : {&SensitivityColumns, &CreepColumns}) {
            const TStartTest start(Query, *test);
            if (start.Code != 0)
                run.insert({start.NumPoint, start.Mode});
        }
    return run;
}

// The texts of the places go to the first row appended for their point or test.
class TRowTextsOnce {
public:
    explicit TRowTextsOnce(std::map<TRunRow, TRowTexts>& Texts) : FTexts(Texts) {}
    TRowTexts Take(const TRunRow& Row)
    {
        const auto found = FTexts.find(Row);
        if (found == FTexts.end())
            return {};
        return std::exchange(found->second, {});
    }

private:
    std::map<TRunRow, TRowTexts>& FTexts;
};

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
    const TRowFields fields(Rows);
    for (const TStartTestColumns* test : {&SensitivityColumns, &CreepColumns}) {
        const TStartTest start(Place, *test);
        if (start.Code != 0)
            AppendStartTestRow(fields, start, Scale, start.NumPoint, VerdictTexts(1, start.Code));
    }
    Results->DisableControls();
    try {
        const TPointReader points(Results);
        const TResultFields result(Results);
        for (Results->First(); !Results->GetEof(); Results->Next()) {
            const TPoint point = points.Read();
            AppendPointRow(fields, point, Scale, point.Number, TRowTexts{result.Texts()});
        }
    } catch (...) {
        Results->EnableControls();
        throw;
    }
    Results->EnableControls();
    NumberRows(fields, Rows, StoredRunRows(Query, RunIndex));
}

bool FillGroupProtocolRows(TRxMemoryData* Rows, TADOQuery* Query, const QString& RunIndex,
                           const TProtocolTypeScale& Scale, std::array<QString, 3>& MeterNumbers)
{
    StartRows(Rows);
    MeterNumbers = {};
    OpenQuery(Query, PointQuery(RunIndex));
    if (Query->GetRecordCount() == 0)
        return false;
    // Everything is read before the first row is appended, so that each row is appended whole,
    // numbered and with its places' texts, rather than edited again for each.
    std::vector<TPoint> points;
    const TPointReader reader(Query);
    for (Query->First(); !Query->GetEof(); Query->Next())
        points.push_back(reader.Read());
    TPlaceRows places;
    OpenQuery(Query, PlaceQuery(RunIndex));
    ReadPlaceVerdicts(Query, places);
    OpenQuery(Query, PlaceResultQuery(RunIndex));
    ReadPlaceResults(Query, places);
    // A group protocol holds every row of its run.
    TRunRows run;
    for (const TPoint& point : points)
        run.insert({point.Number, PointMode});
    for (const TStartTest& test : places.StartTests)
        run.insert({test.NumPoint, test.Mode});
    const std::map<TRunRow, int> numbers = RowNumbers(run);
    const TRowFields fields(Rows);
    TRowTextsOnce texts(places.Texts);
    for (const TPoint& point : points) {
        const TRunRow row{point.Number, PointMode};
        AppendPointRow(fields, point, Scale, numbers.at(row), texts.Take(row));
    }
    for (const TStartTest& test : places.StartTests) {
        const TRunRow row{test.NumPoint, test.Mode};
        AppendStartTestRow(fields, test, Scale, numbers.at(row), texts.Take(row));
    }
    Rows->SortByFields(QStringLiteral("NumPoint"));
    Rows->First();
    MeterNumbers = places.MeterNumbers;
    return true;
}

} // namespace archive
