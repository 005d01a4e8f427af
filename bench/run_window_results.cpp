// How the test window shows a result the session parsed: the result cells, the result view,
// the hand-mode lists and the chart, and an automatic run moved on when a point is complete.
#include "bench/data_module.h"
#include "bench/result_cells.h"
#include "bench/run_window.h"
#include "components/color_string_grid.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/chart.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/std_labels.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/number_format.h"
#include "shared/result_limits.h"

#include <algorithm>
#include <array>

namespace bench {

namespace {

// The chart's points: place 1 red, place 2 blue, place 3 green; the tolerance lines black.
constexpr TColor PlaceColors[3] = {TColor(0x0000FF), TColor(0xFF0000), TColor(0x008000)};
constexpr TColor LimitColor = TColor(0);

// The datasets and the chart take values to the nearest thousandth, halves to the even one.
double Thousandths(double Value)
{
    return double(Round(Value * 1000)) / 1000;
}

QString GridNumber(double Value)
{
    return FloatToStrF(Value, ffFixed, 7, 3);
}

TColor JudgedColor(bool Outside)
{
    return Outside ? LightRed : clWhite;
}

// The value, mean and deviation of a place in its three result-view columns of the point's row.
void ShowInResultView(TFTest& Test, const TPointStats& Stats, int Place, int Point)
{
    const int i = Place - 1;
    ShowCellText(Test.GridView, 3 * Place - 2, Point, GridNumber(Stats.Last[i]));
    ShowCellText(Test.GridView, 3 * Place - 1, Point, GridNumber(Stats.Mean[i]));
    ShowCellText(Test.GridView, 3 * Place, Point, GridNumber(Stats.SKO[i]));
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

} // namespace

bool TFTest::TelemetryOutput() const
{
    return RGOutTelem->GetItemIndex() != 0;
}

void TFTest::ShowValueText(const QString& Text)
{
    ShowCellText(GridTest, 1, 0, Text);
}

void TFTest::ShowPlaceText(int Place, const QString& Text)
{
    ShowCellText(GridTest, Place - 1, 1, Text);
}

void TFTest::PaintPlaceCell(int Place, bool Failed)
{
    PaintCell(GridTest, Place - 1, 1, JudgedColor(Failed));
}

void TFTest::ShowPointResult(int Place, int Point, const TPointStats& Stats, bool Outside,
                             bool InValueCell)
{
    ShowInResultView(*this, Stats, Place, Point);
    const TColor color = JudgedColor(Outside);
    PaintCell(GridView, 3 * Place - 2, Point, color);
    if (InValueCell)
        PaintCell(GridTest, 1, 0, color);
    else
        PaintCell(GridTest, Place - 1, 1, color);
}

void TFTest::ShowHandResult(int Place, const TPointStats& Stats, bool WithLimits)
{
    AppendToList(Run(), PlaceList(Place), Stats, Place, WithLimits);
    AddChartPoints(*this, Stats, Place);
    if (WithLimits)
        AddLimitPoints(*this, Run());
}

void TFTest::StopCountdown()
{
    LTimeDec->SetCaption(QStringLiteral("0:00"));
    CountdownSeconds = 0;
}

void TFTest::NextPoint()
{
    if (ANext->GetEnabled())
        ANext->Execute();
    else
        FinishTest();
}

} // namespace bench
