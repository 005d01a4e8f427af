#pragma once
// TChart: a line chart. Its line series (TLineSeries) are components of the form whose parent is
// the chart, as a form resource nests them; points arrive through AddXY and both axes follow the
// points of the active series. The chart keeps the data itself and shows it through Qt Charts
// while it has a window.
#include "platform/forms/win_control.h"
#include "platform/rtl/string_list.h"

#include <memory>
#include <vector>

class TChart;
class TLineSeries;
class TChartHost;

// The chart's caption above the plot.
class TChartTitle : public TPersistent {
    LT_DECLARE_CLASS(TChartTitle)
public:
    explicit TChartTitle(TChart* Chart);
    TStrings* GetText() const { return FText.get(); }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);

private:
    TChart* FChart;
    std::unique_ptr<TStringList> FText;
    bool FVisible = true;
};

class TChartLegend : public TPersistent {
    LT_DECLARE_CLASS(TChartLegend)
public:
    explicit TChartLegend(TChart* Chart) : FChart(Chart) {}
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);

private:
    TChart* FChart;
    bool FVisible = true;
};

// The marks drawn at a series' points.
class TSeriesPointer : public TPersistent {
    LT_DECLARE_CLASS(TSeriesPointer)
public:
    explicit TSeriesPointer(TLineSeries* Series) : FSeries(Series) {}
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);

private:
    TLineSeries* FSeries;
    bool FVisible = true;
};

struct TChartPoint {
    double X = 0;
    double Y = 0;
    QString Label;
    TColor Color = clDefault; // clDefault: the series colour
};

class TLineSeries : public TComponent {
    LT_DECLARE_CLASS(TLineSeries)
public:
    explicit TLineSeries(TComponent* AOwner);
    ~TLineSeries() override;

    TChart* GetParentChart() const { return FParentChart; }
    void SetParentChart(TChart* Value);
    // An inactive series is hidden and does not count for the axes.
    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    TColor GetSeriesColor() const { return FSeriesColor; }
    void SetSeriesColor(TColor Value);
    TSeriesPointer* GetPointer() const { return FPointer.get(); }

    // Appends a point and returns its index. A point with a colour of its own is drawn in it, and
    // the line takes the colour of the last such point.
    int AddXY(double X, double Y, const QString& Label = QString(), TColor Color = clDefault);
    void Clear();
    int Count() const { return int(FPoints.size()); }
    const TChartPoint& Points(int Index) const { return FPoints.at(Index); }
    // The colour the line is drawn in.
    TColor LineColor() const;

    bool HasParent() override { return true; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* Value) override;

private:
    friend class TSeriesPointer;
    friend class TChart;
    void Changed();

    TChart* FParentChart = nullptr;
    bool FActive = true;
    TColor FSeriesColor = clRed;
    std::unique_ptr<TSeriesPointer> FPointer;
    std::vector<TChartPoint> FPoints;
};

// The range an automatic axis shows.
struct TChartAxisRange {
    double Minimum = 0;
    double Maximum = 1;
    friend bool operator==(const TChartAxisRange&, const TChartAxisRange&) = default;
};

class TChart : public TWinControl {
    LT_DECLARE_CLASS(TChart)
public:
    explicit TChart(TComponent* AOwner);
    ~TChart() override;

    TChartTitle* GetTitle() const { return FTitle.get(); }
    TChartLegend* GetLegend() const { return FLegend.get(); }
    int SeriesCount() const { return int(FSeries.size()); }
    TLineSeries* Series(int Index) const { return FSeries.at(Index); }

    // From the points of the active series: their smallest and largest values (widened by 1 on
    // both sides when they are equal), or 0 to 1 without points.
    TChartAxisRange GetBottomAxis() const;
    TChartAxisRange GetLeftAxis() const;

    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

    // A chart shows its data at most once per RefreshMs: a change that follows the last showing
    // sooner waits for the rest of that time, together with whatever else changes meanwhile, so
    // a point costs the same at the end of a long series as at its start.
    static constexpr qint64 RefreshMs = 250;

protected:
    std::unique_ptr<THostWidget> CreateHostWidget(const TCreateParams& Params,
                                                  QWidget* ParentWidget) override;
    void WndProc(TMessage& Message) override;

private:
    friend class TLineSeries;
    friend class TChartTitle;
    friend class TChartLegend;
    void AddSeries(TLineSeries* Series);
    void RemoveSeries(TLineSeries* Series);
    // Shows the current data when the chart has a window: now, or when RefreshMs have passed
    // since it last did.
    void UpdateView();
    void ShowNow();
    TChartHost* ChartHost() const;

    std::unique_ptr<TChartTitle> FTitle;
    std::unique_ptr<TChartLegend> FLegend;
    QList<TLineSeries*> FSeries;
    qint64 FLastShown = 0;
    bool FRefreshPending = false;
};
