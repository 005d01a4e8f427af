/*
 * Loads a chart with two line series from form text and checks both the data side and the Qt chart
 * that shows it. Points go into the series, which rescales the chart's axis ranges at once, while
 * the window follows at most once in a refresh interval. The tests move a controlled clock forward
 * and pump messages to reach the next showing. Qt objects exist after the form is shown, so the
 * tests that look at them show it first.
 */
#include "testing/forms_fixture.h"

#include "platform/forms/chart.h"
#include "platform/rtl/form_resource.h"

#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

namespace {

// The test window's chart as its form describes it: two series, the second a plain line.
const char* const ChartForm = R"(object FTest: TForm
  Left = 0
  Top = 0
  Width = 420
  Height = 300
  object Chart1: TChart
    Left = 0
    Top = 0
    Width = 400
    Height = 260
    Title.Text.Strings = (
      'Результат измерения')
    Legend.Visible = False
    object Series1: TLineSeries
      SeriesColor = clRed
    end
    object Series10: TLineSeries
      SeriesColor = clBlack
      Pointer.Visible = False
    end
  end
end
)";

class ChartTest : public FormsTest {
protected:
    // The form must exist before the resource is read into it. The chart and the number of series
    // are asserted first, because the series pointers taken afterwards would otherwise be
    // meaningless.
    void SetUp() override
    {
        FormsTest::SetUp();
        Form = MakeForm();
        ReadFormResource(QString::fromUtf8(ChartForm), QStringLiteral("test.form"), Form.get());
        Chart = ObjectAs<TChart>(Form->FindComponent(QStringLiteral("Chart1")));
        ASSERT_NE(Chart, nullptr);
        ASSERT_EQ(Chart->SeriesCount(), 2);
        Values = Chart->Series(0);
        Limit = Chart->Series(1);
    }

    // Null until the chart has a host widget, that is, before the form is shown.
    QChart* View() const
    {
        auto* view = Chart->Host() ? Chart->Host()->findChild<QChartView*>() : nullptr;
        return view ? view->chart() : nullptr;
    }
    // Uses View without a check, so the form has to be shown before the call; the same holds for
    // Line.
    QValueAxis* Axis(Qt::Orientation Orientation) const
    {
        return qobject_cast<QValueAxis*>(View()->axes(Orientation).value(0));
    }
    QLineSeries* Line(int Index) const
    {
        return qobject_cast<QLineSeries*>(View()->series().value(Index));
    }
    // The time after which the window shows what changed since it last did.
    void WaitRefresh()
    {
        // Moving the clock alone shows nothing; the pump lets the due refresh run.
        Clock.Advance(TChart::RefreshMs);
        Pump();
    }

    FormPtr Form;
    TChart* Chart = nullptr;
    TLineSeries* Values = nullptr;
    TLineSeries* Limit = nullptr;
};

TEST_F(ChartTest, FormResourceBuildsTheChartAndItsSeries)
{
    // The string list ends its line with a line break, while the window's title further down has
    // none.
    EXPECT_EQ(Chart->GetTitle()->GetText()->Text(), QStringLiteral("Результат измерения\n"));
    EXPECT_FALSE(Chart->GetLegend()->GetVisible());
    EXPECT_EQ(Values->GetName(), QStringLiteral("Series1"));
    EXPECT_EQ(Values->GetParentChart(), Chart);
    EXPECT_EQ(Values->GetOwner(), Form.get());
    EXPECT_EQ(Values->GetSeriesColor(), clRed);
    EXPECT_TRUE(Values->GetPointer()->GetVisible());
    EXPECT_EQ(Limit->GetSeriesColor(), clBlack);
    EXPECT_FALSE(Limit->GetPointer()->GetVisible());
}

TEST_F(ChartTest, AxesRescaleAsPointsArrive)
{
    using R = TChartAxisRange;
    EXPECT_EQ(Chart->GetBottomAxis(), (R{0, 1})); // nothing to show yet
    Values->AddXY(1, 10.5);
    EXPECT_EQ(Chart->GetBottomAxis(), (R{0, 2})); // one value is widened around itself
    // A lone value of 10.5 gets 1 on either side, giving 9.5 to 11.5; a range without width could
    // not be drawn.
    EXPECT_EQ(Chart->GetLeftAxis(), (R{9.5, 11.5}));
    Values->AddXY(2, 9.75);
    Values->AddXY(3, 10.25);
    Limit->AddXY(3, 12);
    // The range covers both series: x runs from 1 to 3, and y from 9.75 in the first to 12 in the
    // second.
    EXPECT_EQ(Chart->GetBottomAxis(), (R{1, 3}));
    EXPECT_EQ(Chart->GetLeftAxis(), (R{9.75, 12}));
    Limit->SetActive(false); // a hidden series does not count
    EXPECT_EQ(Chart->GetLeftAxis(), (R{9.75, 10.5}));
    Values->Clear();
    EXPECT_EQ(Values->Count(), 0);
    // The second series is still inactive, so with the first one empty the range falls back to 0
    // to 1.
    EXPECT_EQ(Chart->GetLeftAxis(), (R{0, 1}));
}

TEST_F(ChartTest, WindowShowsTheDataAsItChanges)
{
    Values->AddXY(1, 5, QString(), clBlue); // a point colour of its own colours the line
    Form->Show();
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->title(), QStringLiteral("Результат измерения"));
    EXPECT_FALSE(View()->legend()->isVisible());
    // These pointers are used again after later refreshes, so the window has to update its Qt
    // series in place and not replace them.
    const QList<QAbstractSeries*> series = View()->series();
    ASSERT_EQ(series.size(), 2);
    auto* values = qobject_cast<QLineSeries*>(series.at(0));
    auto* limit = qobject_cast<QLineSeries*>(series.at(1));
    // The form text makes the series red; the colour of its point wins.
    EXPECT_EQ(values->color(), QColor(0, 0, 255));
    EXPECT_TRUE(values->pointsVisible());
    EXPECT_FALSE(limit->pointsVisible());
    EXPECT_EQ(limit->color(), QColor(0, 0, 0));

    Values->AddXY(2, 7, QString(), clBlue);
    Values->AddXY(3, 6, QString(), clBlue);
    WaitRefresh();
    EXPECT_EQ(values->points(), (QList<QPointF>{{1, 5}, {2, 7}, {3, 6}}));
    EXPECT_EQ(Axis(Qt::Vertical)->min(), 5);
    EXPECT_EQ(Axis(Qt::Vertical)->max(), 7);
    EXPECT_EQ(Axis(Qt::Horizontal)->max(), 3);
    Values->SetActive(false);
    WaitRefresh();
    EXPECT_FALSE(values->isVisible());

    // Look at it: the blue line is drawn on the off-screen window.
    Values->SetActive(true);
    WaitRefresh();
    // Grabs the widget as drawn and counts pure blue pixels. Blended edge pixels do not count, so
    // the limit is a low 50 for a line across the plot.
    const QImage image = Chart->Host()->grab().toImage();
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            blue += QColor(image.pixel(x, y)) == QColor(0, 0, 255);
    EXPECT_GT(blue, 50);
}

TEST_F(ChartTest, PointsArrivingInABurstAreShownTogetherOnce)
{
    Form->Show();
    // A full interval without changes has to pass first, or the next point would wait as part of a
    // burst.
    Clock.Advance(TChart::RefreshMs);
    Values->AddXY(1, 5); // after a quiet time: at once
    EXPECT_EQ(Line(0)->count(), 1);
    int replaced = 0;
    // Counts how often the points of the line are replaced, which is once per showing.
    QObject::connect(Line(0), &QXYSeries::pointsReplaced, [&] { ++replaced; });
    for (int i = 2; i <= 100; ++i)
        Values->AddXY(i, i);
    Limit->AddXY(100, 12);
    EXPECT_EQ(Line(0)->count(), 1) << "the burst waits";
    // One millisecond short of the interval nothing may appear; the next millisecond brings all
    // 100 points and the other series' point together.
    Clock.Advance(TChart::RefreshMs - 1);
    Pump();
    EXPECT_EQ(Line(0)->count(), 1);
    Clock.Advance(1);
    Pump();
    EXPECT_EQ(Line(0)->count(), 100);
    EXPECT_EQ(Line(1)->count(), 1);
    EXPECT_EQ(Axis(Qt::Vertical)->max(), 100);
    EXPECT_EQ(replaced, 1) << "one showing for the whole burst";
    // A point in the colour of its line needs no configuration of its own; one in another does.
    Values->AddXY(101, 1, QString(), clRed);
    Values->AddXY(102, 2, QString(), clBlue);
    WaitRefresh();
    // Indexes count from 0, so 100 is the red point and 101 the blue one. The line turned blue
    // with the last point, so now the red point needs its own entry.
    EXPECT_TRUE(Line(0)->pointsConfiguration().contains(100));
    EXPECT_FALSE(Line(0)->pointsConfiguration().contains(101)) << "the line took the last colour";
    EXPECT_EQ(Line(0)->color(), QColor(0, 0, 255));
}

TEST_F(ChartTest, SeriesAndChartMayDieInEitherOrder)
{
    // Freeing goes through the series' own Free, and the chart must drop its pointer to it, or the
    // showing that follows would use a dead series.
    Limit->Free(); // a series freed first leaves the chart
    EXPECT_EQ(Chart->SeriesCount(), 1);
    Form->Show();
    Chart->Free(); // the chart freed first leaves its series behind, unattached
    EXPECT_EQ(Values->GetParentChart(), nullptr);
    // The series belongs to the form and not to the chart, so it still takes points.
    Values->AddXY(1, 1);
    EXPECT_EQ(Values->Count(), 1);
}

} // namespace
