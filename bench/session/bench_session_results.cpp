// The session's result parsers: one result frame of the installation, decoded, becomes a value in
// the current point's running statistics or a sensitivity or creep verdict; the run view shows it
// (the result cells, the hand-mode lists and the chart). In automatic verification they also
// decide when a point is complete.
#include "bench/link/display_codes.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/session/bench_session.h"
#include "shared/result_limits.h"
#include "shared/text_conversions.h"

#include <algorithm>
#include <optional>

namespace bench {

namespace {

constexpr int OrdinaryPoint = 0;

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

} // namespace

// What a sensitivity or a creep reply is looked at for.
struct TExtraTest {
    QString PlaceMark;
    // The mark of the verdict "Есть".
    QString FoundMark;
    // A creep that was found turns the place's cell light red.
    bool FoundIsFailure;
    QString EndText;
};

namespace {

const TExtraTest Sensitivity{QStringLiteral("ЧC"), QStringLiteral("ПP"), false,
                             QStringLiteral("Тест чучствительности закончен!")};
const TExtraTest Creep{QStringLiteral("CC"), QStringLiteral("ERR"), true,
                       QStringLiteral("Тест самохода закончен!")};

} // namespace

void TBenchSession::ParseResult(TResultParser Parser, const QByteArray& Bytes)
{
    if (!FRunView)
        return;
    const QString text = DisplayTextToString(Bytes);
    switch (Parser) {
    case TResultParser::ResultLine:
        ParseResultLine(text);
        break;
    case TResultParser::ErrorLine:
        ParseErrorLine(text);
        break;
    case TResultParser::SensitivityLine:
        ParseExtraTestLine(text, Sensitivity);
        break;
    case TResultParser::CreepLine:
        ParseExtraTestLine(text, Creep);
        break;
    case TResultParser::EnergyLine:
        ParseEnergyLine(text);
        break;
    }
}

int TBenchSession::CurrentPoint() const
{
    return Run.WorkMode == HandMode ? 0 : Run.RowPoint;
}

TPointStats* TBenchSession::StatsOf(int Point)
{
    return Point >= 0 && Point < Run.PointStats.size() ? &Run.PointStats[Point] : nullptr;
}

bool TBenchSession::PointMeasuredEnough(double Measurements) const
{
    return Measurements >= Run.RowMeasures;
}

bool TBenchSession::OutsideLimits(double Value) const
{
    return shared::ResultOutsideLimits(Value, Run.MaxLim, Run.MinLim);
}

TPlaceCounts TBenchSession::CountPlaces(const TPointStats& Stats, bool WithoutFlagged)
{
    const int errors[] = {Run.PlaceError1, Run.PlaceError2, Run.PlaceError3};
    TPlaceCounts counts;
    for (int q = 1; q <= 3; ++q) {
        if (PlaceInUse(q) && !(WithoutFlagged && errors[q - 1] != 0)) {
            ++counts.Places;
            counts.Sum += Stats.Count[q - 1];
        }
    }
    return counts;
}

// Every place in use has the verdict "Есть".
bool TBenchSession::EveryPlaceFound(const TPointStats& Stats)
{
    const TPlaceCounts counts = CountPlaces(Stats, false);
    return counts.Places > 0 && counts.Sum == VerdictFound * counts.Places;
}

TPointStats* TBenchSession::AddValue(int Place, const QString& Number)
{
    if (Number.isEmpty() || !PlaceInUse(Place))
        return nullptr;
    // A number text the conversion rejects raises here, before anything changed.
    const double value = shared::ParseNumberText(Number);
    TPointStats* stats = StatsOf(CurrentPoint());
    if (stats)
        stats->Add(Place, value);
    return stats;
}

void TBenchSession::ParseResultLine(const QString& Text)
{
    const QString number = ValueNumberText(Text, 0);
    TPointStats* stats = AddValue(1, number);
    if (!stats)
        return;
    const int point = CurrentPoint();
    FRunView->ShowValueText(number);
    if (Run.WorkMode == HandMode) {
        FRunView->ShowHandResult(1, *stats, false);
        return;
    }
    const int kind = FRunView->CheckedKind();
    if (Run.WorkMode == Regulation) {
        const bool judged =
            (kind == kMeterError && FRunView->TelemetryOutput()) || kind == kTransducer;
        FRunView->ShowPointResult(1, point, *stats, judged && OutsideLimits(stats->Last[0]), true);
        return;
    }
    if (Run.WorkMode != AutomaticVerification || kind != kTransducer)
        return;
    if (FPointKind == OrdinaryPoint)
        FRunView->ShowPointResult(1, point, *stats, OutsideLimits(stats->Last[0]), true);
    if (PointMeasuredEnough(stats->Count[0]))
        FRunView->NextPoint();
}

void TBenchSession::ParseErrorLine(const QString& Text)
{
    const int place = MarkedPlace(Text, QStringLiteral("C"));
    if (place == 0)
        return;
    const QString number = ValueNumberText(Text, 2);
    TPointStats* stats = AddValue(place, number);
    if (!stats)
        return;
    const int point = CurrentPoint();
    const double value = stats->Last[place - 1];
    FRunView->ShowPlaceText(place, number);
    if (Run.WorkMode == HandMode) {
        FRunView->ShowHandResult(place, *stats, true);
        FRunView->PaintPlaceCell(place, OutsideLimits(value));
        return;
    }
    if (Run.WorkMode == Regulation) {
        FRunView->ShowPointResult(place, point, *stats, OutsideLimits(value), false);
        return;
    }
    if (Run.WorkMode != AutomaticVerification)
        return;
    if (FPointKind == OrdinaryPoint)
        FRunView->ShowPointResult(place, point, *stats, OutsideLimits(value), false);
    // With every place flagged nothing more can come for this point: it is complete.
    const TPlaceCounts counts = CountPlaces(*stats, true);
    if (counts.Places == 0 || PointMeasuredEnough(double(counts.Sum) / counts.Places))
        FRunView->NextPoint();
}

// The test ends once: at a text ending in "E", or when every place in use found it.
void TBenchSession::ParseExtraTestLine(const QString& Text, const TExtraTest& Test)
{
    const int place = MarkedPlace(Text, Test.PlaceMark);
    if (place == 0 || FDispatcher->SensCreepDone() != 0 || Run.WorkMode == HandMode)
        return;
    TPointStats* stats = StatsOf(CurrentPoint());
    if (!stats || !PlaceInUse(place))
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
            FRunView->PaintPlaceCell(place, true);
    }
    FRunView->ShowPlaceText(place, shown);
    if (!Text.endsWith(u'E') && !EveryPlaceFound(*stats))
        return;
    FRunView->ShowExtraTestVerdicts();
    FDispatcher->TimedTestDone();
    FRunView->UpdateNavigation();
    FRunView->StopCountdown();
    if (Run.WorkMode == AutomaticVerification)
        FRunView->NextPoint();
    else
        ShowMessage(Test.EndText);
}

void TBenchSession::ParseEnergyLine(const QString& Text)
{
    if (Text.contains(QStringLiteral("E.")))
        FDispatcher->SetCurMode(TMeasureMode::EnergyDone);
    QString kept = KeptNumberText(Text, 1).value_or(QString());
    if (kept.isEmpty())
        return;
    if (kept.startsWith(u'.'))
        kept.remove(0, 1);
    FRunView->ShowValueText(kept);
}

} // namespace bench
