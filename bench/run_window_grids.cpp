// The test window's result displays: the large result cells GridTest, the result view GridView,
// the drawing of the working table and of the channel grids against their limits, the chart's
// series switches with their settings, and the handlers of the telemetry output and of external
// synchronisation.
#include "bench/data_module.h"
#include "bench/edit_value.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/main_window.h"
#include "bench/records/settings.h"
#include "bench/result_cells.h"
#include "bench/run_window.h"
#include "components/color_string_grid.h"
#include "editors/db_check_box.h"
#include "editors/db_number_edit.h"
#include "grid/columns/column.h"
#include "grid/db_grid.h"
#include "memtable/memory_dataset.h"
#include "platform/db/field.h"
#include "platform/forms/chart.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/pages.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/registry.h"

#include <algorithm>

namespace bench {

namespace {

// Item of RGOutTelem: the meter's telemetry counted by hand on place 1.
constexpr int HandOutputItem = 2;
// Upper bounds of DBTimeS in hand mode: with the hand output, and otherwise.
constexpr int HandOutputTimeLimit = 1000;
constexpr int TimeLimit = 1800;
// The measurement modes of the error measurements.
constexpr TMeasureMode ErrorModes[] = {TMeasureMode::MeterError, TMeasureMode::HandOutputError,
                                       TMeasureMode::TransducerError};

struct TGridTestLayout {
    int Cols, Rows, FixedRows, RowHeight, FontSize;
};
constexpr TGridTestLayout ErrorLayout{3, 2, 1, 46, 24};
constexpr TGridTestLayout ValueLayout{3, 1, 0, 92, 40};

// Fixed cells draw with the fixed parameters' font, the others with the grid's.
void SetGridFontSize(TColorStringGrid* Grid, int Size)
{
    Grid->GetFont()->SetSize(Size);
    for (TCellProperties* fixed :
         {Grid->GetFixedRowParam(), Grid->GetFixedColParam(), Grid->GetTopLeftCorner()})
        fixed->GetFont()->SetSize(Size);
}

// The columns share the client width, their lines included, so that none runs under a scroll
// bar. The client is measured again once the columns fit: a horizontal bar the old widths needed
// is gone, and the vertical one shows only when the rows need it.
void ShareClientWidth(TColorStringGrid* Grid)
{
    for (int pass = 0; pass < 2; ++pass) {
        const int cols = Grid->GetColCount();
        const int width = (Grid->ClientWidth() - cols * Grid->GetGridLineWidth()) / cols;
        for (int col = 0; col < cols; ++col)
            Grid->SetColWidths(col, width);
    }
}

// The counts go first: a grid keeps fewer fixed rows than rows.
void ApplyLayout(TColorStringGrid* Grid, const TGridTestLayout& Layout)
{
    Grid->SetFixedRows(0);
    Grid->SetColCount(Layout.Cols);
    Grid->SetRowCount(Layout.Rows);
    Grid->SetFixedRows(Layout.FixedRows);
    for (int row = 0; row < Layout.Rows; ++row) {
        Grid->SetRowHeights(row, Layout.RowHeight);
        for (int col = 0; col < Layout.Cols; ++col)
            SetCell(Grid, col, row, QString(), clWhite);
    }
    ShareClientWidth(Grid);
    SetGridFontSize(Grid, Layout.FontSize);
}

// "3п 100/10/0.5L": number, kind letter, %U/%I/power factor and load.
QString PointTitle(TDataSet* Buf)
{
    static const QString KindLetters[] = {QStringLiteral("п"), QStringLiteral("ч"),
                                          QStringLiteral("с")};
    static const QString LoadLetters[] = {QString(), QStringLiteral("L"), QStringLiteral("C")};
    const int mode = Field(Buf, "PMode")->GetAsInteger();
    const int load = Field(Buf, "PLC")->GetAsInteger();
    return Field(Buf, "PNumPoint1")->GetAsString() +
           (mode >= 0 && mode < 3 ? KindLetters[mode] : QString()) + u' ' +
           Field(Buf, "PPersentU")->GetAsString() + u'/' + Field(Buf, "PPersentI")->GetAsString() +
           u'/' + Field(Buf, "PKM")->GetAsString() +
           (load > 0 && load < 3 ? LoadLetters[load] : QString());
}

// Fills the cell light red and draws the text centred on it.
void DrawLightRed(TCustomDBGridEh* Grid, const TRect& Rect, const QString& Text)
{
    TCanvas* canvas = Grid->Canvas();
    canvas->GetBrush()->SetColor(LightRed);
    canvas->FillRect(Rect);
    const TPoint origin = TColorStringGrid::CenteredTextOrigin(Rect, canvas->TextExtent(Text));
    canvas->TextOut(origin.x, origin.y, Text);
}

bool IsErrorMode(TMeasureMode CurMode)
{
    return std::find(std::begin(ErrorModes), std::end(ErrorModes), CurMode) != std::end(ErrorModes);
}

} // namespace

void TFTest::FormCreate(TObject*)
{
    for (TColorStringGrid* grid : {GridTest, GridView}) {
        TControlStyle style = grid->ControlStyle();
        style.Include(csOpaque);
        style.Include(csNoStdEvents);
        grid->SetControlStyle(style);
    }
    PControl->SetActivePageIndex(0);
    const TGrafSettings settings = ReadGrafSettings(*FMain->Ini());
    const std::array<TCheckBox*, 3> places{CBChan1, CBChan2, CBChan3};
    for (size_t place = 0; place < places.size(); ++place)
        places[place]->SetChecked(settings.Ch[place]);
    RGChartMode->SetItemIndex(settings.Data);
    CBDopusk->SetChecked(settings.Dopusk);
    UpdateChartSeries();
    DM->ADOTestBuf->SetAfterScroll([](TDataSet*) { KeepCurrentRow(); });
    DM->ADOTestBuf->SetAfterPost([](TDataSet*) { KeepCurrentRow(); });
}

void TFTest::KeepCurrentRow()
{
    if (!DM || !Session)
        return;
    TDataSet* buf = DM->ADOTestBuf;
    const bool onRow = buf->GetActive() && !buf->IsEmpty();
    Run().RowPoint = onRow ? BufField("PNumPoint1")->GetAsInteger() : 0;
    Run().RowMeasures = onRow ? BufField("PCountMeasure")->GetAsInteger() : 0;
}

void TFTest::WriteChartSettings()
{
    TGrafSettings settings;
    settings.Ch = {CBChan1->GetChecked(), CBChan2->GetChecked(), CBChan3->GetChecked()};
    settings.Data = RGChartMode->GetItemIndex();
    settings.Dopusk = CBDopusk->GetChecked();
    WriteGrafSettings(*FMain->Ini(), settings);
}

void TFTest::PrepareErrorGrid()
{
    ApplyLayout(GridTest, ErrorLayout);
    for (int place = 1; place <= 3; ++place)
        GridTest->GetCellProperties(place - 1, 0)->SetText(QStringLiteral("Сч №%1").arg(place));
}

void TFTest::PrepareValueGrid()
{
    ApplyLayout(GridTest, ValueLayout);
}

// The grid keeps one cell at least: the smallest layout it can take, hidden by a zero height.
void TFTest::ClearCurrentGrid()
{
    GridTest->SetFixedRows(0);
    GridTest->SetColCount(1);
    GridTest->SetRowCount(1);
    GridTest->SetRowHeights(0, 0);
    GridTest->GetCellProperties(0, 0)->SetText(QString());
}

void TFTest::FillResultView()
{
    static const char* const Titles[] = {"Результ 1", "Среднее 1", "СКО 1",
                                         "Результ 2", "Среднее 2", "СКО 2",
                                         "Результ 3", "Среднее 3", "СКО 3"};
    TDataSet* buf = DM->ADOTestBuf;
    buf->DisableControls();
    const TBookmark position = buf->GetBookmark();
    // The warm-up row of the loaded table takes no line, whatever the warm-up box says now.
    const int rows = buf->GetRecordCount() + (WarmUpLoaded() ? 0 : 1);
    GridView->SetColWidths(0, 100);
    GridView->SetRowCount(std::max(rows, 1));
    for (int col = 1; col <= 9; ++col)
        GridView->SetCells(col, 0, QString::fromUtf8(Titles[col - 1]));
    for (buf->First(); !buf->GetEof(); buf->Next()) {
        const int row = Field(buf, "PNumPoint1")->GetAsInteger();
        if (Field(buf, "PMode")->GetAsInteger() != WarmUpRow && row > 0 &&
            row < GridView->GetRowCount())
            GridView->SetCells(0, row, PointTitle(buf));
    }
    if (!position.isEmpty())
        buf->GotoBookmark(position);
    buf->EnableControls();
    for (int col = 1; col < GridView->GetColCount(); ++col)
        GridView->SetColWidths(col, 75);
    for (int row = 1; row < GridView->GetRowCount(); ++row)
        GridView->SetRowHeights(row, 30);
}

void TFTest::ClearResultView()
{
    for (int col = 1; col < GridView->GetColCount(); ++col)
        for (int row = 1; row < GridView->GetRowCount(); ++row)
            SetCell(GridView, col, row, QString(), clWhite);
}

std::array<TLineSeries*, 11> TFTest::ChartSeries() const
{
    return {Series1, Series2, Series3, Series4,  Series5, Series6,
            Series7, Series8, Series9, Series10, Series11};
}

void TFTest::ClearChart()
{
    for (TLineSeries* series : ChartSeries())
        series->Clear();
    for (TRxMemoryData* channel : {DM->RXchan1, DM->RXchan2, DM->RXchan3}) {
        channel->Close();
        channel->Open();
    }
}

void TFTest::UpdateChartSeries()
{
    const auto series = ChartSeries();
    const std::array<TCheckBox*, 3> places{CBChan1, CBChan2, CBChan3};
    const int shown = RGChartMode->GetItemIndex();
    for (int place = 0; place < 3; ++place)
        for (int kind = 0; kind < 3; ++kind)
            series[size_t(place * 3 + kind)]->SetActive(places[size_t(place)]->GetChecked() &&
                                                        kind == shown);
    CBDopuskClick(CBDopusk);
}

void TFTest::RGChartModeClick(TObject*)
{
    UpdateChartSeries();
}

void TFTest::CBDopuskClick(TObject*)
{
    Series10->SetActive(CBDopusk->GetChecked());
    Series11->SetActive(CBDopusk->GetChecked());
}

void TFTest::DBGridDrawColumnCell(TObject*, const TRect& Rect, int, TColumnEh* Column,
                                  TGridDrawState State)
{
    TField* field = Column->GetField();
    if (!field || field->GetFieldName() != QLatin1String("PPersentI"))
        return;
    DBGrid->Canvas()->GetFont()->SetColor(clBlack);
    if (State.Contains(gdFixed))
        return;
    if (Field(field->GetDataSet(), "PI")->GetAsFloat() > Run().Imax)
        DrawLightRed(DBGrid, Rect, field->GetDisplayText());
}

void TFTest::DBGridEh1DrawColumnCell(TObject*, const TRect& Rect, int, TColumnEh* Column,
                                     TGridDrawState State)
{
    TField* field = Column->GetField();
    if (!field || field->GetFieldName() != QLatin1String("Result") ||
        !IsErrorMode(Session->Dispatcher()->CurMode()))
        return;
    TCustomDBGridEh* grid = Column->GetGrid();
    grid->Canvas()->GetFont()->SetColor(clBlack);
    if (State.Contains(gdFixed) || field->IsNull())
        return;
    TDataSet* row = field->GetDataSet();
    TField* upper = Field(row, "max");
    TField* lower = Field(row, "min");
    // The lists keep the limits with the meter errors only: a row written without them is
    // judged by none.
    if (upper->IsNull() && lower->IsNull())
        return;
    if (shared::ResultOutsideLimits(field, upper, lower))
        DrawLightRed(grid, Rect, field->GetDisplayText());
}

void TFTest::RGOutTelemClick(TObject*)
{
    const bool hand = RGOutTelem->GetItemIndex() == HandOutputItem;
    if (Run().WorkMode != HandMode) {
        if (hand) {
            ShowMessage(QStringLiteral("Ручной режим поверки счетчика не доступен"));
            RGOutTelem->SetItemIndex(0);
        }
        return;
    }
    const int limit = hand ? HandOutputTimeLimit : TimeLimit;
    DBTimeS->SetMaxValue(limit);
    if (EditValue(DBTimeS) > limit)
        DBTimeS->SetValue(Variant(limit));
}

void TFTest::DBFregOutClick(TObject*)
{
    if (DBFregOut->GetChecked())
        DBFreg->SetText(QStringLiteral("50"));
    DBFreg->SetEnabled(!DBFregOut->GetChecked());
}

void TFTest::DBFregOutAClick(TObject*)
{
    DBGrid->ColumnByFieldName(QStringLiteral("PFrequency"))->SetVisible(!DBFregOutA->GetChecked());
}

} // namespace bench
