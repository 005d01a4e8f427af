// The result parsers of the test window: one result frame of the installation, decoded, becomes
// a value in the point's running statistics, the test window's result cells, the hand-mode lists
// and the chart, or a sensitivity or creep verdict; in automatic verification they also decide
// when a point is complete.
#include "bench/data_module.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/result_cells.h"
#include "bench/run_window.h"
#include "bench/session/bench_session.h"
#include "components/color_string_grid.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/chart.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/std_labels.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/number_format.h"
#include "shared/result_limits.h"
#include "shared/text_conversions.h"

#include <algorithm>
#include <array>
#include <optional>

namespace bench {

namespace {

constexpr int OrdinaryPoint = 0;

// The chart's points: place 1 red, place 2 blue, place 3 green; the tolerance lines black.
constexpr TColor PlaceColors[3] = {TColor(0x0000FF), TColor(0xFF0000), TColor(0x008000)};
constexpr TColor LimitColor = TColor(0);

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The characters of a number from Start on: blanks skipped, "-", "." and digits kept. Nothing
// when any other character appears.
std::optional<QString> KeptNumberText(const QString& Text, qsizetype Start)
{
    QString kept;
    for (qsizetype i = Start; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == u' ')
            continue;
        if (!IsDigit(c) && c != u'-' && c != u'.')
            return std::nullopt;
        kept.append(c);
    }
    return kept;
}

// The number text of a value, empty when there is none. The installation fills a display
// without a value with dashes: a text without any digit is no value, never a 0.
QString ValueNumberText(const QString& Text, qsizetype Start)
{
    const QString kept = KeptNumberText(Text, Start).value_or(QString());
    return std::any_of(kept.begin(), kept.end(), IsDigit) ? kept : QString();
}

// The datasets and the chart take values to the nearest thousandth, halves to the even one.
double Thousandths(double Value)
{
    return double(Round(Value * 1000)) / 1000;
}

QString GridNumber(double Value)
{
    return FloatToStrF(Value, ffFixed, 7, 3);
}

// The statistics element of the current point: 0 in hand mode, else the current row's
// PNumPoint1, which is also the point's row of the result view.
int CurrentPoint(const TRunState& Run)
{
    return Run.WorkMode == HandMode ? 0 : BufField("PNumPoint1")->GetAsInteger();
}

// None when the statistics were not made for the point.
TPointStats* StatsOf(TRunState& Run, int Point)
{
    return Point >= 0 && Point < Run.PointStats.size() ? &Run.PointStats[Point] : nullptr;
}

TColor JudgedColor(const TRunState& Run, double Value)
{
    return shared::ResultOutsideLimits(Value, Run.MaxLim, Run.MinLim) ? LightRed : clWhite;
}

// The value, mean and deviation of a place in its three result-view columns of the point's row.
void ShowInResultView(TFTest& Test, const TPointStats& Stats, int Place, int Point)
{
    const int i = Place - 1;
    ShowCellText(Test.GridView, 3 * Place - 2, Point, GridNumber(Stats.Last[i]));
    ShowCellText(Test.GridView, 3 * Place - 1, Point, GridNumber(Stats.Mean[i]));
    ShowCellText(Test.GridView, 3 * Place, Point, GridNumber(Stats.SKO[i]));
}

// The value cells of a place coloured by the point's limits: the result view's and the large one.
void JudgeCells(TFTest& Test, const TRunState& Run, const TPointStats& Stats, int Place, int Point,
                int TestCol, int TestRow)
{
    const TColor color = JudgedColor(Run, Stats.Last[Place - 1]);
    PaintCell(Test.GridView, 3 * Place - 2, Point, color);
    PaintCell(Test.GridTest, TestCol, TestRow, color);
}

// The hand-mode list of a place gets the value, its mean and deviation; the limits go with the
// meter errors only.
void AppendToList(const TRunState& Run, TRxMemoryData* List, const TPointStats& Stats, int Place,
                  bool WithLimits)
{
    const int i = Place - 1;
    List->Append();
    List->FieldByName(QStringLiteral("Index"))->SetAsInteger(Stats.Count[i]);
    List->FieldByName(QStringLiteral("Result"))->SetAsFloat(Thousandths(Stats.Last[i]));
    List->FieldByName(QStringLiteral("Middle"))->SetAsFloat(Thousandths(Stats.Mean[i]));
    List->FieldByName(QStringLiteral("SKO"))->SetAsFloat(Thousandths(Stats.SKO[i]));
    if (WithLimits) {
        List->FieldByName(QStringLiteral("max"))->SetAsFloat(Run.MaxLim);
        List->FieldByName(QStringLiteral("min"))->SetAsFloat(Run.MinLim);
    }
    List->Post();
}

// The value, mean and deviation of a place as chart points at x = the place's count.
void AddChartPoints(TFTest& Test, const TPointStats& Stats, int Place)
{
    const int i = Place - 1;
    const std::array<TLineSeries*, 11> series = Test.ChartSeries();
    const double x = Stats.Count[i];
    const TColor color = PlaceColors[i];
    series[size_t(3 * i)]->AddXY(x, Thousandths(Stats.Last[i]), QString(), color);
    series[size_t(3 * i + 1)]->AddXY(x, Thousandths(Stats.Mean[i]), QString(), color);
    series[size_t(3 * i + 2)]->AddXY(x, Thousandths(Stats.SKO[i]), QString(), color);
}

// The tolerance lines reach as far as the longest value series.
void AddLimitPoints(TFTest& Test, const TRunState& Run)
{
    const std::array<TLineSeries*, 11> series = Test.ChartSeries();
    const int n = std::max({series[0]->Count(), series[3]->Count(), series[6]->Count()});
    series[9]->AddXY(n, Run.MaxLim, QString(), LimitColor);
    series[10]->AddXY(n, Run.MinLim, QString(), LimitColor);
}

TRxMemoryData* PlaceList(int Place)
{
    const std::array<TRxMemoryData*, 3> lists{DM->RXchan1, DM->RXchan2, DM->RXchan3};
    return lists[size_t(Place - 1)];
}

// An automatic run moves on to the next point, or ends after the last one.
void NextPoint(TFTest& Test)
{
    if (Test.ANext->GetEnabled())
        Test.ANext->Execute();
    else
        Test.FinishTest();
}

bool PointMeasuredEnough(double Measurements)
{
    return Measurements >= BufField("PCountMeasure")->GetAsInteger();
}

// The place a text names by its mark ("C1", "ЧC3"...): the highest one it holds, 0 for none.
int MarkedPlace(const QString& Text, const QString& Mark)
{
    int place = 0;
    for (qsizetype at = Text.indexOf(Mark); at >= 0; at = Text.indexOf(Mark, at + 1)) {
        const qsizetype digit = at + Mark.size();
        if (digit < Text.size() && Text[digit] >= u'1' && Text[digit] <= u'3')
            place = std::max(place, Text[digit].unicode() - u'0');
    }
    return place;
}

// Every place in use has the verdict "Есть".
bool EveryPlaceFound(const TPointStats& Stats)
{
    int k = 0;
    int s = 0;
    for (int q = 1; q <= 3; ++q) {
        if (Session->PlaceInUse(q)) {
            ++k;
            s += Stats.Count[q - 1];
        }
    }
    return k > 0 && s == VerdictFound * k;
}

// What a sensitivity or a creep reply is looked at for.
struct TExtraTest {
    QString PlaceMark;
    // The mark of the verdict "Есть".
    QString FoundMark;
    // A creep that was found turns the place's cell light red.
    bool FoundIsFailure;
    QString EndText;
};

const TExtraTest Sensitivity{QStringLiteral("ЧC"), QStringLiteral("ПP"), false,
                             QStringLiteral("Тест чучствительности закончен!")};
const TExtraTest Creep{QStringLiteral("CC"), QStringLiteral("ERR"), true,
                       QStringLiteral("Тест самохода закончен!")};

// The test ends once: at a text ending in "E", or when every place in use found it.
void ParseExtraTestLine(TFTest& Window, TRunState& Run, const QString& Text, const TExtraTest& Test)
{
    const int place = MarkedPlace(Text, Test.PlaceMark);
    if (place == 0 || Session->Dispatcher()->SensCreepDone() != 0 || Run.WorkMode == HandMode)
        return;
    TPointStats* stats = StatsOf(Run, CurrentPoint(Run));
    if (!stats || !Session->PlaceInUse(place))
        return;
    int& verdict = stats->Count[place - 1];
    QString shown;
    if (Text.contains(u'Z')) {
        shown = QStringLiteral("- - -");
        verdict = 1;
    }
    if (Text.contains(u'[')) {
        shown = QStringLiteral("= = =");
        verdict = 2;
    }
    if (Text.contains(Test.FoundMark)) {
        shown = QStringLiteral("Есть");
        verdict = VerdictFound;
        if (Test.FoundIsFailure)
            PaintCell(Window.GridTest, place - 1, 1, LightRed);
    }
    ShowCellText(Window.GridTest, place - 1, 1, shown);
    if (!Text.endsWith(u'E') && !EveryPlaceFound(*stats))
        return;
    Window.ShowExtraTestVerdicts();
    Session->Dispatcher()->TimedTestDone();
    Window.UpdateNavigation();
    Window.LTimeDec->SetCaption(QStringLiteral("0:00"));
    Window.CountdownSeconds = 0;
    if (Run.WorkMode == AutomaticVerification)
        NextPoint(Window);
    else
        Session->ShowMessage(Test.EndText);
}

} // namespace

void TFTest::ShowResult(TResultParser Parser, const QString& Text)
{
    switch (Parser) {
    case TResultParser::ResultLine:
        ParseResultLine(Text);
        break;
    case TResultParser::ErrorLine:
        ParseErrorLine(Text);
        break;
    case TResultParser::SensitivityLine:
        ParseSensitivityLine(Text);
        break;
    case TResultParser::CreepLine:
        ParseCreepLine(Text);
        break;
    case TResultParser::EnergyLine:
        ParseEnergyLine(Text);
        break;
    }
}

void TFTest::ShowPlaceError(int Place, const QString& Text)
{
    ShowCellText(GridTest, Place - 1, 1, Text);
}

void TFTest::ParseResultLine(const QString& Text)
{
    const QString number = ValueNumberText(Text, 0);
    if (number.isEmpty() || !Session->PlaceInUse(1))
        return;
    // A number text the conversion rejects raises here, before anything changed.
    const double value = shared::ParseNumberText(number);
    const int point = CurrentPoint(Run());
    TPointStats* stats = StatsOf(Run(), point);
    if (!stats)
        return;
    ShowCellText(GridTest, 1, 0, number);
    stats->Add(1, value);
    if (Run().WorkMode == HandMode) {
        AppendToList(Run(), DM->RXchan1, *stats, 1, false);
        AddChartPoints(*this, *stats, 1);
        return;
    }
    if (Run().WorkMode == Regulation) {
        ShowInResultView(*this, *stats, 1, point);
        const bool judged = (RBMeasureCH->GetChecked() && RGOutTelem->GetItemIndex() != 0) ||
                            RBMeasureP->GetChecked();
        if (judged) {
            JudgeCells(*this, Run(), *stats, 1, point, 1, 0);
        } else {
            PaintCell(GridView, 1, point, clWhite);
            PaintCell(GridTest, 1, 0, clWhite);
        }
        return;
    }
    if (Run().WorkMode != AutomaticVerification || !RBMeasureP->GetChecked())
        return;
    if (Session->PointKind() == OrdinaryPoint) {
        ShowInResultView(*this, *stats, 1, point);
        JudgeCells(*this, Run(), *stats, 1, point, 1, 0);
    }
    if (PointMeasuredEnough(stats->Count[0]))
        NextPoint(*this);
}

void TFTest::ParseErrorLine(const QString& Text)
{
    const int place = MarkedPlace(Text, QStringLiteral("C"));
    if (place == 0)
        return;
    const QString number = ValueNumberText(Text, 2);
    if (number.isEmpty() || !Session->PlaceInUse(place))
        return;
    const double value = shared::ParseNumberText(number);
    const int point = CurrentPoint(Run());
    TPointStats* stats = StatsOf(Run(), point);
    if (!stats)
        return;
    ShowCellText(GridTest, place - 1, 1, number);
    stats->Add(place, value);
    if (Run().WorkMode == HandMode) {
        AppendToList(Run(), PlaceList(place), *stats, place, true);
        AddChartPoints(*this, *stats, place);
        AddLimitPoints(*this, Run());
        PaintCell(GridTest, place - 1, 1, JudgedColor(Run(), value));
        return;
    }
    if (Run().WorkMode == Regulation) {
        ShowInResultView(*this, *stats, place, point);
        JudgeCells(*this, Run(), *stats, place, point, place - 1, 1);
        return;
    }
    if (Run().WorkMode != AutomaticVerification)
        return;
    if (Session->PointKind() == OrdinaryPoint) {
        ShowInResultView(*this, *stats, place, point);
        JudgeCells(*this, Run(), *stats, place, point, place - 1, 1);
    }
    const int errors[] = {Run().PlaceError1, Run().PlaceError2, Run().PlaceError3};
    int k = 0;
    int s = 0;
    for (int q = 1; q <= 3; ++q) {
        if (Session->PlaceInUse(q) && errors[q - 1] == 0) {
            ++k;
            s += stats->Count[q - 1];
        }
    }
    // With every place flagged nothing more can come for this point: it is complete.
    if (k == 0 || PointMeasuredEnough(double(s) / k))
        NextPoint(*this);
}

void TFTest::ParseSensitivityLine(const QString& Text)
{
    ParseExtraTestLine(*this, Session->Run, Text, Sensitivity);
}

void TFTest::ParseCreepLine(const QString& Text)
{
    ParseExtraTestLine(*this, Session->Run, Text, Creep);
}

void TFTest::ParseEnergyLine(const QString& Text)
{
    if (Text.contains(QStringLiteral("E.")))
        Session->Dispatcher()->SetCurMode(TMeasureMode::EnergyDone);
    QString kept = KeptNumberText(Text, 1).value_or(QString());
    if (kept.isEmpty())
        return;
    if (kept.startsWith(u'.'))
        kept.remove(0, 1);
    ShowCellText(GridTest, 1, 0, kept);
}

} // namespace bench
