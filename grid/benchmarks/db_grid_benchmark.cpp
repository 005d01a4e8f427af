// The data grid over the results table of a database file against a QTableView over a
// QSqlQueryModel of the same file, both painted off-screen at the same size: opening and the
// first paint, paging down, dragging the thumb from the top to the bottom, sorting by a title
// click, fitting a column to its content, and the memory an open view holds. The file has 100,000
// result rows, made once per run. Our side reads every row (the static cursor); so does the peer
// (fetchMore until done), as its thumb needs every row to reach the last one; fitting a column to
// its content measures every row on both sides. The ratios of the medians follow the table.
#include "grid/benchmarks/results_file.h"
#include "grid/columns/column_defaults.h"
#include "grid/db_grid.h"
#include "grid/grid_unit.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_dataset.h"
#include "platform/db/data_source.h"
#include "platform/forms/application.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/form.h"
#include "testing/benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

using grid_benchmarks::Rows;
constexpr int Width = 800;
constexpr int Height = 600;
constexpr int RowHeight = 18;
constexpr int Pages = 50;
constexpr int ThumbSteps = 101;
const char* const Select = "SELECT * FROM TResult";
// The column a title click sorts by: PPersentI, a float, in view on both sides.
constexpr int SortColumn = 7;

// Names the file of the parent run to the child runs of the memory case.
const char* const FileVariable = "LT_GRID_BENCHMARK_FILE";

// The file, made on first use and kept for the run.
const QString& DatabaseFile()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        if (const char* parentFile = std::getenv(FileVariable))
            return QString::fromLocal8Bit(parentFile);
        return grid_benchmarks::MakeResultsFile(dir.path());
    }();
    return file;
}

// A file of Count result rows for the cases measured at several sizes, made on first use and kept
// for the run.
const QString& DatabaseFileOf(int Count)
{
    static QTemporaryDir dir;
    static std::map<int, QString> files;
    QString& file = files[Count];
    if (file.isEmpty()) {
        const QString folder = dir.filePath(QString::number(Count));
        QDir().mkpath(folder);
        file = dbtool::CreateDatabaseFile(folder, dbtool::DatabaseContent::Empty);
        grid_benchmarks::FillResults(file, Count);
    }
    return file;
}

// ---- the two views

// The grid's thumb handling, reached with the 32-bit position a thumb drag carries (a scroll
// message has room for 16 bits only).
class TBenchGrid : public TDBGridEh {
public:
    using TDBGridEh::TDBGridEh;
    void ThumbTo(int Pos) { ModifyScrollBar(SB_VERT, SB_THUMBPOSITION, Pos); }
};

struct OurView {
    TForm Form{nullptr};
    TADODataSet* Data = nullptr;
    TBenchGrid* Grid = nullptr;
    QImage Image{Width, Height, QImage::Format_RGB32};
    bool Ascending = false;

    explicit OurView(const QString& File = DatabaseFile())
    {
        grid_benchmarks::StartGridUnitOnce();
        Form.SetBounds(0, 0, Width + 20, Height + 20);
        TDataSource* source =
            grid_benchmarks::ResultsSource(&Form, File, QString::fromLatin1(Select));
        Data = static_cast<TADODataSet*>(source->GetDataSet());
        Grid = new TBenchGrid(&Form);
        Grid->GetFont()->SetName(QStringLiteral("DejaVu Sans"));
        Grid->GetFont()->SetSize(9);
        Grid->SetRowHeight(RowHeight);
        Grid->SetParent(&Form);
        Grid->SetBounds(0, 0, Width, Height);
        Grid->SetDataSource(source);
        // A title click sorts the dataset, as the meter-type window does.
        Grid->FOnTitleBtnClick = [this](TObject*, int, TColumnEh* Column) {
            Ascending = !Ascending;
            Data->SetSort(Column->GetFieldName() +
                          (Ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
        };
        Grid->GetColumnDefValues()->GetTitle()->SetTitleButton(true);
        // Shown, so that the mouse reaches the grid as the user's would.
        Form.Show();
        Data->Open();
        Paint();
    }
    void Paint()
    {
        Grid->Host()->render(&Image);
        benchmark::DoNotOptimize(Image.constBits());
    }
    void PageDown() { Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0); }
    void ThumbStep(int Step) { Grid->ThumbTo(1 + qint64(Rows - 1) * Step / (ThumbSteps - 1)); }
    void Rewind() { Data->First(); }
    // A real click on the title: pressed and released in its middle, the queue run after each.
    void ClickSortTitle()
    {
        ClickTitle();
        if (Data->GetSort().isEmpty())
            throw std::runtime_error("the title click did not reach the title button");
    }
    void ClickTitle()
    {
        const TRect title = Grid->CellRect(Grid->DataToRawColumn(SortColumn), 0);
        const TRect insets = Grid->ClientInsets();
        const QPointF local((title.left + title.right) / 2 + insets.left,
                            (title.top + title.bottom) / 2 + insets.top);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, local, Grid->Host()->mapToGlobal(local), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(Grid->Host(), &event);
            Application->ProcessMessages();
        }
    }
    // What a double click on the column's title border does.
    void FitToContent() { Grid->FitColumnToContent(Grid->GetColumns()->Items(SortColumn)); }
};

struct PeerView {
    QString Connection = QStringLiteral("peer");
    std::unique_ptr<QSqlQueryModel> Model;
    std::unique_ptr<QSortFilterProxyModel> Proxy;
    std::unique_ptr<QTableView> View;
    QImage Image{Width, Height, QImage::Format_RGB32};
    bool Ascending = false;

    explicit PeerView(const QString& File = DatabaseFile())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        db.setDatabaseName(File);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        Model = std::make_unique<QSqlQueryModel>();
        Model->setQuery(QSqlQuery(QString::fromLatin1(Select), db));
        while (Model->canFetchMore())
            Model->fetchMore();
        Proxy = std::make_unique<QSortFilterProxyModel>();
        Proxy->setSourceModel(Model.get());
        View = std::make_unique<QTableView>();
        View->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        View->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        View->verticalHeader()->setDefaultSectionSize(RowHeight);
        View->setModel(Proxy.get());
        View->resize(Width, Height);
        Paint();
    }
    ~PeerView()
    {
        View.reset();
        Proxy.reset();
        Model.reset();
        QSqlDatabase::removeDatabase(Connection);
    }
    void Paint()
    {
        View->render(&Image);
        benchmark::DoNotOptimize(Image.constBits());
    }
    QScrollBar* Bar() { return View->verticalScrollBar(); }
    void PageDown() { Bar()->setValue(Bar()->value() + Bar()->pageStep()); }
    void ThumbStep(int Step)
    {
        Bar()->setValue(qint64(Bar()->maximum()) * Step / (ThumbSteps - 1));
    }
    void Rewind() { Bar()->setValue(0); }
    void ClickSortTitle()
    {
        Ascending = !Ascending;
        Proxy->sort(SortColumn, Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    // Every row measured, as the grid does.
    void FitToContent()
    {
        View->horizontalHeader()->setResizeContentsPrecision(-1);
        View->resizeColumnToContents(SortColumn);
    }
};

// The grid sorting and filtering by itself: title clicks mark the column and the data service
// sorts through the dataset's features; Local sorts through Sort, otherwise the statement's ORDER
// BY is rewritten and the dataset opened again. Its filter row filters through Filter.
template <bool Local> struct OurFeaturesView : OurView {
    OurFeaturesView()
    {
        // Columns of their own: reopening the dataset would make default columns anew, without
        // their sort markers.
        TDBGridColumnsEh* columns = Grid->GetColumns();
        QStringList names;
        for (int i = 0; i < Data->GetFields()->Count(); ++i)
            names << Data->GetFields()->Fields(i)->GetFieldName();
        columns->Clear();
        for (const QString& name : names) {
            TColumnEh* column = columns->Add();
            column->SetFieldName(name);
            column->GetTitle()->SetTitleButton(true);
        }
        Grid->FOnTitleBtnClick = nullptr;
        Grid->SetOptionsEh(Grid->GetOptionsEh() | TDBGridEhOptions{dghAutoSortMarking});
        Grid->SetSortLocal(Local);
        Grid->GetSTFilter()->SetLocal(true);
        Data->SetFiltered(true);
    }
    void ClickSortTitle()
    {
        ClickTitle();
        if (Grid->SortMarkedColumns().Count() != 1)
            throw std::runtime_error("the title click did not mark the column");
    }
    void FilterColumn(const QString& Text)
    {
        Grid->GetColumns()->Items(SortColumn)->GetSTFilter()->SetFilterText(Text);
        Grid->ApplyFilterNow();
        const int shown = Data->GetRecordCount();
        if (shown == 0 || shown == Rows)
            throw std::runtime_error("the filter row did not filter the rows");
    }
};

// The filter the grid's filter row writes, "PPersentI >= 35", as a proxy filters it.
class TPeerFilterProxy : public QSortFilterProxyModel {
public:
    double Bound = 0;
    bool Above = true;
    void SetBound(double Value, bool IsAbove)
    {
        Bound = Value;
        Above = IsAbove;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int Row, const QModelIndex& Parent) const override
    {
        const double value = sourceModel()->index(Row, SortColumn, Parent).data().toDouble();
        return Above ? value >= Bound : value < Bound;
    }
};

// The peer of the rewritten statement: the query model given the same ORDER BY, fetching all.
struct PeerQueryView : PeerView {
    std::unique_ptr<TPeerFilterProxy> Filter = std::make_unique<TPeerFilterProxy>();

    PeerQueryView()
    {
        Filter->setSourceModel(Model.get());
        View->setModel(Filter.get());
    }
    ~PeerQueryView() { View->setModel(nullptr); }
    void ClickSortTitle()
    {
        Ascending = !Ascending;
        Model->setQuery(
            QSqlQuery(QStringLiteral("SELECT * FROM TResult ORDER BY 8 %1")
                          .arg(Ascending ? QStringLiteral("ASC") : QStringLiteral("DESC")),
                      QSqlDatabase::database(Connection)));
        while (Model->canFetchMore())
            Model->fetchMore();
    }
    void FilterColumn(const QString& Text)
    {
        Filter->SetBound(Text.mid(3).toDouble(), Text.startsWith(u'>'));
    }
};

// ---- the cases

template <class View> void OpenAndPaint(benchmark::State& state)
{
    DatabaseFile();
    for (auto _ : state) {
        auto view = std::make_unique<View>();
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

// Steps from the top, each followed by a paint; the way back to the top is not timed.
template <class View, class Step> void StepsWithPaint(benchmark::State& state, int Steps, Step step)
{
    View view;
    for (auto _ : state) {
        state.PauseTiming();
        view.Rewind();
        view.Paint();
        state.ResumeTiming();
        for (int i = 0; i < Steps; ++i) {
            step(view, i);
            view.Paint();
        }
    }
}

template <class View> void PageDownAndPaint(benchmark::State& state)
{
    StepsWithPaint<View>(state, Pages, [](View& view, int) { view.PageDown(); });
}

template <class View> void ThumbTopToBottom(benchmark::State& state)
{
    StepsWithPaint<View>(state, ThumbSteps, [](View& view, int Step) { view.ThumbStep(Step); });
}

template <class View> void SortByTitleClick(benchmark::State& state)
{
    View view;
    for (auto _ : state) {
        view.ClickSortTitle();
        view.Paint();
    }
}

// Alternately the rows above and below the middle value of the column.
template <class View> void FilterRowLocal(benchmark::State& state)
{
    View view;
    bool above = false;
    for (auto _ : state) {
        above = !above;
        view.FilterColumn(above ? QStringLiteral(">= 35") : QStringLiteral("<  35"));
        view.Paint();
    }
}

template <class View> void FitColumnToContent(benchmark::State& state)
{
    View view;
    for (auto _ : state)
        view.FitToContent();
}

// The user's double click on a title border over a file of Count rows: the first fit of a view
// just opened, where what a fit costs besides the rows shows at the small sizes.
template <class View, int Count> void FitColumnToContentOf(benchmark::State& state)
{
    const QString& file = DatabaseFileOf(Count);
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<View>(file);
        state.ResumeTiming();
        view->FitToContent();
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

// Resident pages of this process, in kilobytes.
long ResidentKb()
{
    long size = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The environment variable that makes a run of this binary the child of the memory case.
const char* const MemoryChildVariable = "LT_GRID_BENCHMARK_MEMORY_CHILD";
const char* const GrowthMarker = "resident growth kb:";

// In the child: the growth of the resident set while an open view is held.
template <class View> void MeasureInChild(benchmark::State& state)
{
    for (auto _ : state) {
        const long before = ResidentKb();
        View view;
        std::printf("%s %ld\n", GrowthMarker, ResidentKb() - before);
        std::fflush(stdout);
    }
}

// Each side is measured in a process of its own (this binary run again for the one child
// benchmark), so that neither finds the other's memory, or its own earlier runs, in the heap.
long GrowthInChild(const char* ChildBenchmark)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(MemoryChildVariable), QStringLiteral("1"));
    environment.insert(QString::fromLatin1(FileVariable), DatabaseFile());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--benchmark_filter=^%1/").arg(QLatin1String(ChildBenchmark)),
                 QStringLiteral("--benchmark_repetitions=1")});
    if (!child.waitForFinished(300000))
        return -1;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith(GrowthMarker))
            return line.mid(int(std::strlen(GrowthMarker))).trimmed().toLong();
    return -1;
}

void ResidentGrowth(benchmark::State& state, const char* ChildBenchmark)
{
    DatabaseFile();
    for (auto _ : state) {
        const long growth = GrowthInChild(ChildBenchmark);
        if (growth < 0)
            state.SkipWithError("the child process failed");
        state.counters["resident_kb"] = double(growth);
    }
}

// The child benchmarks exist only in the child runs.
[[maybe_unused]] const bool ChildrenRegistered = [] {
    if (!std::getenv(MemoryChildVariable))
        return false;
    benchmark::RegisterBenchmark("OurMemoryChild", MeasureInChild<OurView>)->Iterations(1);
    benchmark::RegisterBenchmark("PeerMemoryChild", MeasureInChild<PeerView>)->Iterations(1);
    return true;
}();

#define LT_BOTH_SIDES(Case, Count)                                                                 \
    BENCHMARK_TEMPLATE(Case, OurView)                                                              \
        ->Name("Our" #Case)                                                                        \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(Count);                                                                       \
    BENCHMARK_TEMPLATE(Case, PeerView)                                                             \
        ->Name("Peer" #Case)                                                                       \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(Count)

LT_BOTH_SIDES(OpenAndPaint, 3);
LT_BOTH_SIDES(PageDownAndPaint, 1);
LT_BOTH_SIDES(ThumbTopToBottom, 1);
LT_BOTH_SIDES(SortByTitleClick, 4);
LT_BOTH_SIDES(FitColumnToContent, 3);
#define LT_FIT_AT_SIZE(Count, Repeats)                                                             \
    BENCHMARK_TEMPLATE(FitColumnToContentOf, OurView, Count)                                       \
        ->Name("OurFitColumnTo" #Count "Rows")                                                     \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(Repeats);                                                                     \
    BENCHMARK_TEMPLATE(FitColumnToContentOf, PeerView, Count)                                      \
        ->Name("PeerFitColumnTo" #Count "Rows")                                                    \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(Repeats)
LT_FIT_AT_SIZE(1000, 30);
LT_FIT_AT_SIZE(10000, 10);
BENCHMARK_TEMPLATE(SortByTitleClick, OurFeaturesView<true>)
    ->Name("OurServiceSortLocal")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);
BENCHMARK_TEMPLATE(SortByTitleClick, OurFeaturesView<false>)
    ->Name("OurServiceSortSQL")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_TEMPLATE(SortByTitleClick, PeerQueryView)
    ->Name("PeerQueryOrderBy")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_TEMPLATE(FilterRowLocal, OurFeaturesView<true>)
    ->Name("OurFilterRowLocal")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);
BENCHMARK_TEMPLATE(FilterRowLocal, PeerQueryView)
    ->Name("PeerFilterRowLocal")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);
BENCHMARK_CAPTURE(ResidentGrowth, Our, "OurMemoryChild")->Name("OurResidentGrowth")->Iterations(1);
BENCHMARK_CAPTURE(ResidentGrowth, Peer, "PeerMemoryChild")
    ->Name("PeerResidentGrowth")
    ->Iterations(1);

LT_MEDIAN_RATIO("open 100,000 rows and paint", "OurOpenAndPaint", "PeerOpenAndPaint");
LT_MEDIAN_RATIO("page down and paint, 50 times", "OurPageDownAndPaint", "PeerPageDownAndPaint");
LT_MEDIAN_RATIO("thumb top to bottom, 101 steps with a paint each", "OurThumbTopToBottom",
                "PeerThumbTopToBottom");
LT_MEDIAN_RATIO("sort by a title click and paint", "OurSortByTitleClick", "PeerSortByTitleClick");
LT_MEDIAN_RATIO("title click sorted through the data service (Sort)", "OurServiceSortLocal",
                "PeerSortByTitleClick");
LT_MEDIAN_RATIO("title click sorted by an ORDER BY rewrite and reopen", "OurServiceSortSQL",
                "PeerQueryOrderBy");
LT_MEDIAN_RATIO("a local filter from the filter row", "OurFilterRowLocal", "PeerFilterRowLocal");
LT_MEDIAN_RATIO("fit a column to the content of 100,000 rows", "OurFitColumnToContent",
                "PeerFitColumnToContent");
LT_MEDIAN_RATIO("fit a column to the content of 1,000 rows", "OurFitColumnTo1000Rows",
                "PeerFitColumnTo1000Rows");
LT_MEDIAN_RATIO("fit a column to the content of 10,000 rows", "OurFitColumnTo10000Rows",
                "PeerFitColumnTo10000Rows");
LT_MEDIAN_RATIO("resident growth of an open view", "OurResidentGrowth", "PeerResidentGrowth",
                "resident_kb");

} // namespace
