/*
 * Shows line series in a Qt chart view while the data stays in the series themselves. A setter or
 * a new point changes the model and ends in UpdateView, which shows at once or leaves one timer to
 * do so; ShowNow then has the host copy the whole model into Qt's lines and axes. Series and chart
 * point at each other without owning, so both destructors undo the link. Without a window changes
 * are only stored, and CreateHostWidget shows them later.
 */
#include "platform/forms/chart.h"

#include "platform/forms/control_look.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/graphics.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/system_colors.h"
#include "platform/winapi/timers.h"

#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

namespace {

constexpr UINT_PTR RefreshTimer = 1;

// The automatic range of the values that Value picks from the points of the active series.
template <class Pick> TChartAxisRange AutomaticRange(const QList<TLineSeries*>& Series, Pick Value)
{
    // Tells the first value from later ones. The range starts as 0 to 1, and comparing with that
    // would stretch the result: values 5 and 8 have to give 5 to 8, not 0 to 8.
    bool any = false;
    TChartAxisRange range;
    for (const TLineSeries* series : Series) {
        if (!series->GetActive())
            continue;
        for (int i = 0; i < series->Count(); ++i) {
            const double v = Value(series->Points(i));
            range.Minimum = any ? std::min(range.Minimum, v) : v;
            range.Maximum = any ? std::max(range.Maximum, v) : v;
            any = true;
        }
    }
    if (!any)
        return TChartAxisRange();
    if (range.Minimum == range.Maximum) {
        range.Minimum -= 1;
        range.Maximum += 1;
    }
    return range;
}

} // namespace

// The window of a chart: a Qt chart view over the whole host. Mouse input passes through the
// view to the host, so the chart gets its mouse messages like any control.
class TChartHost : public THostWidget {
public:
    TChartHost(TChart* Chart, QWidget* Parent, Qt::WindowFlags Flags)
        : THostWidget(Chart, Parent, Flags), FView(std::make_unique<QChartView>(this))
    {
        FView->setAttribute(Qt::WA_TransparentForMouseEvents);
        FView->setFocusPolicy(Qt::NoFocus);
        FView->setFrameShape(QFrame::NoFrame);
        QChart* chart = FView->chart();
        auto x = std::make_unique<QValueAxis>();
        auto y = std::make_unique<QValueAxis>();
        FX = x.get();
        FY = y.get();
        chart->addAxis(x.release(), Qt::AlignBottom);
        chart->addAxis(y.release(), Qt::AlignLeft);
    }

    QChart* Chart() const { return FView->chart(); }

    void Show(const TChart& Model)
    {
        QChart* chart = FView->chart();
        const TChartTitle* title = Model.GetTitle();
        chart->setTitle(title->GetVisible() ? title->GetText()->Text().trimmed() : QString());
        chart->legend()->setVisible(Model.GetLegend()->GetVisible());
        // Lines are matched to series by index and made anew only when their number differs. A
        // line may so pass from one series to another, which works because ShowSeries sets again
        // everything it shows.
        if (FLines.size() != Model.SeriesCount()) {
            chart->removeAllSeries();
            FLines.clear();
            for (int i = 0; i < Model.SeriesCount(); ++i) {
                auto line = std::make_unique<QLineSeries>();
                FLines.append(line.get());
                // Qt attaches an axis only to a series the chart already has, so addSeries comes
                // first.
                chart->addSeries(line.release());
                FLines.back()->attachAxis(FX);
                FLines.back()->attachAxis(FY);
            }
        }
        for (int i = 0; i < Model.SeriesCount(); ++i)
            ShowSeries(*Model.Series(i), *FLines.at(i));
        const TChartAxisRange x = Model.GetBottomAxis();
        const TChartAxisRange y = Model.GetLeftAxis();
        FX->setRange(x.Minimum, x.Maximum);
        FY->setRange(y.Minimum, y.Maximum);
    }

protected:
    void resizeEvent(QResizeEvent* Event) override
    {
        THostWidget::resizeEvent(Event);
        FView->setGeometry(rect());
    }

private:
    static void ShowSeries(const TLineSeries& Series, QLineSeries& Line)
    {
        const TColor lineColor = Series.LineColor();
        QList<QPointF> points;
        points.reserve(Series.Count());
        // Only a point in another colour than its line needs a configuration of its own: a
        // configuration per point would make a long series slow to show.
        QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>> colours;
        for (int i = 0; i < Series.Count(); ++i) {
            const TChartPoint& p = Series.Points(i);
            points.append(QPointF(p.X, p.Y));
            // With point colours default, blue and red the line is red, so only the blue point
            // gets an entry; the default one follows the line.
            if (p.Color != clDefault && p.Color != lineColor)
                colours[i][QXYSeries::PointConfiguration::Color] = QtColor(p.Color);
        }
        Line.replace(points);
        // Configurations go by point index, so those of the previous showing are dropped before
        // the new ones are set.
        Line.clearPointsConfiguration();
        Line.setPointsConfiguration(colours);
        Line.setColor(QtColor(lineColor));
        Line.setPointsVisible(Series.GetPointer()->GetVisible());
        Line.setName(Series.GetName());
        Line.setVisible(Series.GetActive());
    }

    // Also a Qt child of the host. As a member it is deleted before the QWidget base deletes its
    // children, and leaves the child list on the way, so it is freed once.
    std::unique_ptr<QChartView> FView;
    QValueAxis* FX = nullptr; // owned by the chart
    QValueAxis* FY = nullptr;
    QList<QLineSeries*> FLines; // owned by the chart, one per series of the model
};

// ---- TChartTitle, TChartLegend, TSeriesPointer ----------------------------------------------

LT_BEGIN_CLASS(TChartTitle, TPersistent)
    LT_PROPERTY_READONLY(Text, GetText)
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, true)
LT_END_CLASS

TChartTitle::TChartTitle(TChart* Chart) : FChart(Chart), FText(std::make_unique<TStringList>())
{
    // GetText hands out the list itself, so edits of its lines run no setter and reach the chart
    // through this hook.
    FText->SetOnChange([this](TObject*) { FChart->UpdateView(); });
}

void TChartTitle::SetVisible(bool Value)
{
    FVisible = Value;
    FChart->UpdateView();
}

LT_BEGIN_CLASS(TChartLegend, TPersistent)
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, true)
LT_END_CLASS

void TChartLegend::SetVisible(bool Value)
{
    FVisible = Value;
    FChart->UpdateView();
}

LT_BEGIN_CLASS(TSeriesPointer, TPersistent)
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, true)
LT_END_CLASS

void TSeriesPointer::SetVisible(bool Value)
{
    FVisible = Value;
    FSeries->Changed();
}

// ---- TLineSeries ------------------------------------------------------------------------------

LT_BEGIN_CLASS(TLineSeries, TComponent)
    LT_PROPERTY(ParentChart, GetParentChart, SetParentChart)
    LT_STORED(false)
    LT_PROPERTY_DEFAULT(Active, GetActive, SetActive, true)
    LT_PROPERTY_DEFAULT(SeriesColor, GetSeriesColor, SetSeriesColor, clRed)
    LT_TYPE(ColorTypeInfo())
    LT_PROPERTY_READONLY(Pointer, GetPointer)
LT_END_CLASS

TLineSeries::TLineSeries(TComponent* AOwner)
    : TComponent(AOwner), FPointer(std::make_unique<TSeriesPointer>(this))
{
}

// Leaves the chart's list while the members are still alive. RemoveSeries may redraw at once, but
// by then this series is out of the list.
TLineSeries::~TLineSeries()
{
    SetParentChart(nullptr);
}

// Keeps both sides of the link in step: the old chart drops the series before the new one takes
// it, and the early return keeps it from being added twice. A null Value just detaches it.
void TLineSeries::SetParentChart(TChart* Value)
{
    if (Value == FParentChart)
        return;
    if (FParentChart)
        FParentChart->RemoveSeries(this);
    FParentChart = Value;
    if (FParentChart)
        FParentChart->AddSeries(this);
}

void TLineSeries::SetActive(bool Value)
{
    FActive = Value;
    Changed();
}

void TLineSeries::SetSeriesColor(TColor Value)
{
    FSeriesColor = Value;
    Changed();
}

int TLineSeries::AddXY(double X, double Y, const QString& Label, TColor Color)
{
    FPoints.push_back(TChartPoint{X, Y, Label, Color});
    Changed();
    return Count() - 1;
}

void TLineSeries::Clear()
{
    FPoints.clear();
    Changed();
}

TColor TLineSeries::LineColor() const
{
    // Searches from the newest point backwards and stops at the first with a colour of its own;
    // with none, or no points at all, the series colour holds.
    const auto own = std::find_if(FPoints.rbegin(), FPoints.rend(),
                                  [](const TChartPoint& p) { return p.Color != clDefault; });
    return own == FPoints.rend() ? FSeriesColor : own->Color;
}

TComponent* TLineSeries::GetParentComponent()
{
    return FParentChart;
}

void TLineSeries::SetParentComponent(TComponent* Value)
{
    SetParentChart(ObjectAs<TChart>(Value));
}

void TLineSeries::Changed()
{
    if (FParentChart)
        FParentChart->UpdateView();
}

// ---- TChart -----------------------------------------------------------------------------------

LT_BEGIN_CLASS(TChart, TWinControl)
    LT_PROPERTY_READONLY(Title, GetTitle)
    LT_PROPERTY_READONLY(Legend, GetLegend)
LT_END_CLASS

TChart::TChart(TComponent* AOwner)
    : TWinControl(AOwner), FTitle(std::make_unique<TChartTitle>(this)),
      FLegend(std::make_unique<TChartLegend>(this))
{
    SetBounds(0, 0, 400, 250);
}

// A series freed later finds a null FParentChart and does not call RemoveSeries on a chart that is
// gone.
TChart::~TChart()
{
    // The series belong to the form and may outlive the chart.
    for (TLineSeries* series : FSeries)
        series->FParentChart = nullptr;
    FSeries.clear();
}

TChartAxisRange TChart::GetBottomAxis() const
{
    return AutomaticRange(FSeries, [](const TChartPoint& p) { return p.X; });
}

TChartAxisRange TChart::GetLeftAxis() const
{
    return AutomaticRange(FSeries, [](const TChartPoint& p) { return p.Y; });
}

// Adds the series to the children the base reports, leaving out those owned by another component
// than Root.
void TChart::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    TWinControl::GetChildren(Proc, Root);
    for (TLineSeries* series : FSeries)
        if (series->GetOwner() == Root)
            Proc(series);
}

std::unique_ptr<THostWidget> TChart::CreateHostWidget(const TCreateParams&, QWidget* ParentWidget)
{
    auto host =
        std::make_unique<TChartHost>(this, ParentWidget, ParentWidget ? Qt::Widget : Qt::Window);
    // The new host is still in this function's hands, so it is filled directly and the time noted
    // here rather than through ShowNow, which asks ChartHost.
    host->Show(*this);
    FLastShown = Clock::Current().MonotonicMs();
    FRefreshPending = false; // a timer of an earlier window went with it
    return host;
}

void TChart::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_TIMER && Message.WParam == RefreshTimer) {
        // A window timer repeats until killed, and this one is to fire once. Clearing the flag
        // lets the next change plan a new showing.
        KillTimer(Handle(), RefreshTimer);
        FRefreshPending = false;
        ShowNow();
        return;
    }
    TWinControl::WndProc(Message);
}

void TChart::AddSeries(TLineSeries* Series)
{
    FSeries.append(Series);
    UpdateView();
}

void TChart::RemoveSeries(TLineSeries* Series)
{
    FSeries.removeOne(Series);
    UpdateView();
}

void TChart::UpdateView()
{
    // Without a window there is nothing to show; with a timer pending, its showing reads the model
    // afresh and takes this change along.
    if (!ChartHost() || FRefreshPending)
        return;
    // Last shown at 1000 ms, a change at 1100 gives a wait of 150, and one at 1300 a wait of -50,
    // so it shows at once. Past the test wait is positive, so the cast to UINT keeps its value.
    const qint64 wait = FLastShown + RefreshMs - Clock::Current().MonotonicMs();
    if (wait <= 0) {
        ShowNow();
        return;
    }
    FRefreshPending = true;
    SetTimer(Handle(), RefreshTimer, UINT(wait), nullptr);
}

void TChart::ShowNow()
{
    if (TChartHost* host = ChartHost()) {
        host->Show(*this);
        FLastShown = Clock::Current().MonotonicMs();
    }
}

TChartHost* TChart::ChartHost() const
{
    // The cast relies on CreateHostWidget making a TChartHost.
    return HandleAllocated() ? static_cast<TChartHost*>(Host()) : nullptr;
}
