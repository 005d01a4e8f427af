// The grid's painting, read back from off-screen rendering: line colours by region, footer rows
// at the bottom, indicator images, sort markers, title button parameters, selection colours, the
// drawing events, the flat frame, and golden images of whole grids.
#include "grid_fixture.h"
#include "testing/control_pixels.h"

#include "grid/columns/column_title.h"
#include "grid/grid_style.h"
#include "grid/grid_unit.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/forms/bitmap.h"
#include "platform/forms/image_list.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/system_colors.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <cstdlib>

namespace {

// Named system colours hold an index and not an RGB value, so they must be resolved before they
// can be compared with a pixel.
TColor Solid(TColor Color)
{
    return TColor(ColorToRGB(Color));
}

class GridPaintTest : public GridTest {
protected:
    // The hook belongs to the whole application, so one set by a test would go on into the next.
    void TearDown() override
    {
        TApplication::SetShowErrorHook(nullptr);
        GridTest::TearDown();
    }
    // A grid with a window over Data, 300 x 200 pixels.
    TDBGridEh* MakePaintGrid(TDataSet* Data)
    {
        TDBGridEh* grid = MakeGrid(MakeSource(Data));
        grid->HandleNeeded();
        // Counted once the window exists; without this the tests on a form that is never shown
        // could paint an outdated number of rows.
        grid->UpdateRowCount();
        return grid;
    }
    // The client area as the grid paints it, over magenta so that unpainted pixels show.
    static QImage Render(TDBGridEh* Grid) { return RenderControl(Grid, Unpainted); }
    // The whole window as its non-client painting leaves it, over magenta.
    static QImage NonClientArea(TDBGridEh* Grid)
    {
        QImage frame(Grid->GetWidth(), Grid->GetHeight(), QImage::Format_RGB32);
        frame.fill(QColor(0xFF, 0x00, 0xFF));
        HDC dc = CreateImageDC(&frame);
        // The image's DC is handed over in WPARAM, so the frame is drawn into the picture instead
        // of on the screen. The client area is not painted by this message and stays magenta.
        SendMessage(Grid->Handle(), WM_NCPAINT, WPARAM(dc), 0);
        // The DC refers to the local image, so it is released before the image is returned.
        DeleteDC(dc);
        return frame;
    }
    // A colour a cell shows away from its text: one pixel inside its top-left corner past any
    // frame.
    static TColor CellBackground(TDBGridEh* Grid, const QImage& Image, int ACol, int ARow)
    {
        const TRect r = Grid->CellRect(ACol, ARow);
        return PixelColor(Image, r.left + 1, r.top + 1);
    }
    // Whether the inside of the indicator cell shows image Index drawn as the grid draws it on
    // Background (right-aligned 1 pixel inside the 3D frame, centred vertically).
    static bool ShowsIndicator(TDBGridEh* Grid, const QImage& Image, int ARow, int Index,
                               TColor Background)
    {
        const TRect cell = Grid->CellRect(0, ARow);
        // Leaves out the outermost pixels, where the cell's 3D frame is drawn.
        const TRect inner(cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1);
        TBitmap expected;
        expected.SetSize(inner.Width(), inner.Height());
        expected.GetCanvas()->GetBrush()->SetColor(Background);
        expected.GetCanvas()->FillRect(TRect(0, 0, inner.Width(), inner.Height()));
        // With -1 the expected picture is the plain background, so the test also fails if a glyph
        // shows where none belongs.
        if (Index >= 0) {
            TImageList* images = GridIndicatorImages();
            images->Draw(expected.GetCanvas(), inner.Width() - images->GetWidth() - 1,
                         (inner.Height() - images->GetHeight()) / 2, Index);
        }
        // Every pixel must agree, which catches a wrong image, a wrong place and a wrong
        // background alike.
        for (int y = 0; y < inner.Height(); ++y)
            for (int x = 0; x < inner.Width(); ++x)
                if (PixelColor(Image, inner.left + x, inner.top + y) !=
                    expected.GetCanvas()->GetPixels(x, y))
                    return false;
        return true;
    }
    // The messages are pumped after showing, so that the window is ready to take the focus, and
    // again after focusing, so that the grid has dealt with the change before it is rendered.
    void ShowAndFocus(TDBGridEh* Grid)
    {
        Form->Show();
        Pump();
        Grid->SetFocus();
        Pump();
    }
    TRxMemoryData* MakeNames(int Count)
    {
        auto* data = new TRxMemoryData(&Owner);
        AddField<TStringField>(data, QStringLiteral("NAME"), 20);
        AddField<TIntegerField>(data, QStringLiteral("NUM"));
        data->Open();
        // Record 3, for example, is "Row 3" with NUM 30.
        for (int i = 1; i <= Count; ++i)
            AppendRecord(data, {Variant(QStringLiteral("Row %1").arg(i)), Variant(i * 10)});
        data->First();
        return data;
    }
};

TEST_F(GridPaintTest, AGridShownWithItsFormShowsTheRecordsThatFit)
{
    // Neither the window nor the row count is prepared here; showing the form has to bring about
    // both.
    TDBGridEh* grid = MakeGrid(MakeSource(MakeNames(3)));
    Form->Show();
    Pump();
    ASSERT_TRUE(grid->HandleAllocated());
    // One title row and three records.
    EXPECT_EQ(grid->GetRowCount(), 4);
    const QImage image = Render(grid);
    EXPECT_TRUE(ShowsIndicator(grid, image, 1, giCurrentEh, clBtnFace));
    EXPECT_EQ(PixelColor(image, grid->CellRect(1, 3).left + 1, grid->CellRect(1, 3).top + 1),
              Solid(clWindow));
}

TEST_F(GridPaintTest, LinesTakeTheColoursOfTheirRegions)
{
    struct Case {
        bool Flat;
        TColor Color;
        TColor FixedLine;
        TColor DataLine;
    };
    // Flat changes only the lines of the fixed cells, from black to gray. A silver grid gets gray
    // data lines, because silver ones could not be seen on it.
    const Case cases[] = {
        {false, clWindow, clBlack, clSilver},
        {true, clWindow, clGray, clSilver},
        {false, clSilver, clBlack, clGray},
    };
    for (const Case& c : cases) {
        TDBGridEh* grid = MakePaintGrid(MakeDataSet());
        grid->SetFlat(c.Flat);
        grid->SetColor(c.Color);
        const QImage image = Render(grid);
        const TRect title = grid->CellRect(0, 0);
        const TRect data = grid->CellRect(1, 1);
        // The right and bottom edges of a cell's rectangle lie just outside it, so these pixels
        // are on the grid lines. The offset of 3 keeps clear of the corners where lines of
        // different colours meet.
        EXPECT_EQ(PixelColor(image, title.right, title.top + 3), Solid(c.FixedLine)) << c.Flat;
        EXPECT_EQ(PixelColor(image, title.left + 3, title.bottom), Solid(c.FixedLine)) << c.Flat;
        EXPECT_EQ(PixelColor(image, data.right, data.top + 3), Solid(c.DataLine)) << c.Flat;
        EXPECT_EQ(PixelColor(image, data.left + 3, data.bottom), Solid(c.DataLine)) << c.Flat;
        // Each case makes a grid of its own, so the old one goes before the next is built.
        delete grid;
    }
}

TEST_F(GridPaintTest, FooterRowsStayAtTheBottomWithFewRecords)
{
    TDBGridEh* grid = MakePaintGrid(MakeDataSet());
    grid->SetFooterRowCount(2);
    grid->SetFooterColor(clYellow);
    // The footers change how many rows are needed, so the rows are counted again before painting.
    grid->UpdateRowCount();
    const QImage image = Render(grid);
    // From the bottom up come two footer rows and then the spacer.
    const int lastRow = grid->GetRowCount() - 1;
    const TRect lastFooter = grid->CellRect(1, lastRow);
    const TRect firstFooter = grid->CellRect(1, lastRow - 1);
    const TRect spacer = grid->CellRect(1, lastRow - 2);
    // The last footer row ends at the client's bottom (less its line); the spacer row between
    // the two records and the footers stays the grid's colour.
    EXPECT_GE(lastFooter.bottom, grid->ClientHeight() - grid->GetGridLineWidth());
    EXPECT_EQ(CellBackground(grid, image, 1, lastRow), Solid(clYellow));
    EXPECT_EQ(CellBackground(grid, image, 1, lastRow - 1), Solid(clYellow));
    // The spacer takes up the height that the two records leave free, which is what pushes the
    // footers to the bottom.
    EXPECT_GT(spacer.Height(), firstFooter.Height());
    EXPECT_EQ(PixelColor(image, spacer.left + 3, spacer.top + spacer.Height() / 2),
              Solid(clWindow));
    EXPECT_EQ(PixelColor(image, 2, grid->ClientHeight() - 3), Solid(clBtnFace)); // indicator
}

TEST_F(GridPaintTest, IndicatorShowsTheStateOfItsRow)
{
    // The indicator background of a selected record.
    const TColor dark = TColor(RGB(64, 64, 64));
    struct Case {
        const char* Name;
        std::function<void(TDBGridEh*, TDataSet*)> Prepare;
        int Row;
        int Image; // -1: no glyph
        TColor Background;
    };
    // Selects record 2 and goes back to record 1, so row 1 is current and row 2 is selected
    // without being current. With SelectCurrent row 1 is selected too. Multiple selection is
    // allowed first, since the rows are selected through it.
    auto selectRows = [](TDBGridEh* Grid, TDataSet* Data, bool SelectCurrent) {
        Grid->SetOptions(Grid->GetOptions() | TDBGridOptions{dgMultiSelect});
        Data->First();
        Data->Next();
        Grid->SelectedRows()->SetCurrentRowSelected(true);
        Data->First();
        if (SelectCurrent)
            Grid->SelectedRows()->SetCurrentRowSelected(true);
    };
    // A selected row that is not current has no glyph and is told only by its background; a row
    // both current and selected gets the wide arrow. The search for "Al" must stay on the first
    // record, as the glyph is expected in row 1.
    const Case cases[] = {
        {"browsing", [](TDBGridEh*, TDataSet*) {}, 1, giCurrentEh, clBtnFace},
        {"not current", [](TDBGridEh*, TDataSet*) {}, 2, -1, clBtnFace},
        {"selected, not current",
         [&](TDBGridEh* Grid, TDataSet* Data) { selectRows(Grid, Data, false); }, 2, -1, dark},
        {"current and selected",
         [&](TDBGridEh* Grid, TDataSet* Data) { selectRows(Grid, Data, true); }, 1, giCurrentWideEh,
         dark},
        {"editing", [](TDBGridEh*, TDataSet* Data) { Data->Edit(); }, 1, giEditingEh, clBtnFace},
        {"inserting", [](TDBGridEh*, TDataSet* Data) { Data->Insert(); }, 1, giInsertingEh,
         clBtnFace},
        {"searching",
         [](TDBGridEh* Grid, TDataSet*) { Grid->IncSearch(QStringLiteral("Al"), -1, 0); }, 1,
         giCurrentSearchingEh, clBtnFace},
    };
    for (const Case& c : cases) {
        TRxMemoryData* data = MakeDataSet();
        data->First();
        TDBGridEh* grid = MakePaintGrid(data);
        c.Prepare(grid, data);
        const QImage image = Render(grid);
        EXPECT_TRUE(ShowsIndicator(grid, image, c.Row, c.Image, c.Background)) << c.Name;
        // The editing and inserting cases leave an unfinished record, which is given up before the
        // grid goes away.
        if (data->GetState() != dsBrowse)
            data->Cancel();
        delete grid;
    }
}

TEST_F(GridPaintTest, AHeldTitleButtonLooksPressed)
{
    TDBGridEh* grid = MakePaintGrid(MakeDataSet());
    grid->GetColumns()->Items(0)->GetTitle()->SetTitleButton(true);
    // The focus is taken before the first picture; otherwise the colours that come with it could
    // differ between the pictures compared below.
    ShowAndFocus(grid);
    const TRect title = grid->CellRect(1, 0);
    auto send = [&](QEvent::Type Type, Qt::MouseButtons Buttons) {
        // CellRect counts from the client area but the host widget from its outer edge, so the
        // insets are added.
        const QPointF at(title.left + 5 + grid->ClientInsets().left,
                         title.top + 3 + grid->ClientInsets().top);
        // The left button is the one that changed in both events; Buttons lists those still held,
        // which is none at the release.
        QMouseEvent event(Type, at, grid->Host()->mapToGlobal(at), Qt::LeftButton, Buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(grid->Host(), &event);
        Pump();
    };
    const QImage up = Render(grid);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    const QImage down = Render(grid);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    // The raised edge turns sunken and the caption moves one pixel right and down.
    EXPECT_NE(PixelColor(down, title.left, title.top + 5),
              PixelColor(up, title.left, title.top + 5));
    // Leaves out the title's edge, which changes by itself when pressed and would disturb the
    // search for the caption.
    const TRect inside(title.left + 1, title.top + 1, title.right - 1, title.bottom - 1);
    // Finds the smallest x and the smallest y of the caption's pixels; they may belong to
    // different pixels. The search starts at the far corner, which is returned if there is no
    // caption pixel.
    auto inkLeftTop = [&](const QImage& Image) {
        TPoint first(inside.right, inside.bottom);
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x)
                if (PixelColor(Image, x, y) == Solid(clBtnText)) {
                    first.x = std::min<LONG>(first.x, x);
                    first.y = std::min<LONG>(first.y, y);
                }
        return first;
    };
    EXPECT_EQ(inkLeftTop(down).x, inkLeftTop(up).x + 1);
    EXPECT_EQ(inkLeftTop(down).y, inkLeftTop(up).y + 1);
    // After the release the whole grid must look as it did at first, pixel by pixel.
    EXPECT_EQ(Render(grid), up);
}

TEST_F(GridPaintTest, SortMarkersShowTheirNumbersOnlyWhenSeveralColumnsAreSorted)
{
    for (int marked : {1, 2}) {
        TDBGridEh* grid = MakePaintGrid(MakeDataSet());
        // Set in both rounds, so that the number depends only on how many columns are marked.
        grid->SetOptionsEh(grid->GetOptionsEh() | TDBGridEhOptions{dghMultiSortMarking});
        for (int i = 0; i < marked; ++i)
            grid->GetColumns()->Items(i)->GetTitle()->SetSortMarker(smDownEh);
        ASSERT_EQ(grid->SortMarkedColumns().Count(), marked);
        const QImage image = Render(grid);
        const TRect title = grid->CellRect(1, 0);
        const int markerWidth = GridSortMarkerImages()->GetWidth();
        const int numberWidth = marked > 1 ? grid->SortNumberWidth(1) : 0;
        // The marker ends 2 pixels (and the number's width) before the inner right edge; the
        // number, in the title's black, stands right of it.
        const int markerRight = title.right - 1 - 2 - numberWidth;
        bool markerInk = false;
        bool numberInk = false;
        for (int y = title.top + 1; y < title.bottom - 1; ++y) {
            // Any pixel that differs from the title's face counts as marker, while the number is
            // recognised by black alone.
            for (int x = markerRight - markerWidth; x < markerRight; ++x)
                markerInk |= PixelColor(image, x, y) != Solid(clBtnFace);
            for (int x = markerRight; x < title.right - 2; ++x)
                numberInk |= PixelColor(image, x, y) == Solid(clBlack);
        }
        EXPECT_TRUE(markerInk) << marked;
        EXPECT_EQ(numberInk, marked > 1) << marked;
        delete grid;
    }
}

TEST_F(GridPaintTest, TitleButtonParametersAreAskedTwiceAndTheSecondFontCounts)
{
    TDBGridEh* grid = MakePaintGrid(MakeDataSet());
    int calls = 0;
    // The two calls for one title follow each other, so an odd count means the first call and an
    // even one the second.
    grid->FOnGetBtnParams = [&](TObject*, TColumnEh*, TFont* AFont, TColor& Background,
                                TSortMarkerEh& SortMarker, bool) {
        ++calls;
        // The first call's background and marker stay; its font gives way to the second call's.
        AFont->SetColor(calls % 2 == 1 ? clRed : clBlue);
        if (calls % 2 == 1) {
            Background = clAqua;
            SortMarker = smDownEh;
        }
    };
    const QImage image = Render(grid);
    // Two calls for each column and none for the indicator's title.
    EXPECT_EQ(calls, 2 * grid->GetColumns()->Count());
    const TRect title = grid->CellRect(1, 0);
    // Only the first call set this colour, so finding it shows that the second call did not bring
    // the old background back.
    EXPECT_EQ(PixelColor(image, title.left + 1, title.top + 2), Solid(clAqua));
    bool blue = false;
    bool red = false;
    for (int y = title.top; y < title.bottom; ++y)
        for (int x = title.left; x < title.right; ++x) {
            blue |= PixelColor(image, x, y) == Solid(clBlue);
            red |= PixelColor(image, x, y) == Solid(clRed);
        }
    EXPECT_TRUE(blue);
    // A red pixel would mean that the caption was drawn with the first call's font.
    EXPECT_FALSE(red);
    // The marker the handler asked for stands at the right of the caption.
    const int markerRight = title.right - 1 - 2;
    bool markerInk = false;
    for (int y = title.top + 1; y < title.bottom - 1; ++y)
        for (int x = markerRight - GridSortMarkerImages()->GetWidth(); x < markerRight; ++x)
            markerInk |= PixelColor(image, x, y) != Solid(clAqua);
    EXPECT_TRUE(markerInk);
}

TEST_F(GridPaintTest, SelectionColoursFollowFocusAndRowHighlight)
{
    // The colour expected in the rest of a highlighted row, mixed by the same function the style
    // offers.
    const TColor blended =
        TColor(ColorToRGB(TDBGridEhStyle::MixColors(clWindow, clHighlight, true)));
    struct Case {
        const char* Name;
        bool Focused;
        bool RowHighlight;
        bool Styled;
        TColor CurrentCell;
        TColor OtherCellOfCurrentRow;
    };
    const Case cases[] = {
        {"focused", true, false, true, clHighlight, clWindow},
        {"unfocused", false, false, true, clBtnShadow, clWindow},
        {"row highlight", true, true, true, clHighlight, blended},
        // Without the shared style the grid colours its cells itself.
        {"focused, own colours", true, false, false, clHighlight, clWindow},
        {"row highlight, own colours", true, true, false, clHighlight, clHighlight},
    };
    TDBGridEhStyle* const shared = GlobalGridStyle();
    for (const Case& c : cases) {
        TRxMemoryData* data = MakeDataSet();
        data->First();
        // A grid picks up its style when it is made, so the global one is taken away just for that
        // moment and put back before anything else needs it.
        SetGlobalGridStyle(c.Styled ? shared : nullptr);
        TDBGridEh* grid = MakePaintGrid(data);
        SetGlobalGridStyle(shared);
        ASSERT_EQ(grid->Style() != nullptr, c.Styled) << c.Name;
        // Without this option the unfocused case could not count on a visible selection.
        grid->SetOptions(grid->GetOptions() | TDBGridOptions{dgAlwaysShowSelection});
        if (c.RowHighlight)
            grid->SetOptionsEh(grid->GetOptionsEh() | TDBGridEhOptions{dghRowHighlight});
        if (c.Focused)
            ShowAndFocus(grid);
        // The colours depend on the focus, so a focus that did not arrive as planned ends the test
        // here and not with a puzzling colour.
        ASSERT_EQ(grid->Focused(), c.Focused) << c.Name;
        const QImage image = Render(grid);
        // Three cells tell the cases apart: the current one, another in the same row, and one in
        // the next row, which never takes part.
        EXPECT_EQ(CellBackground(grid, image, 1, 1), Solid(c.CurrentCell)) << c.Name;
        EXPECT_EQ(CellBackground(grid, image, 3, 1), Solid(c.OtherCellOfCurrentRow)) << c.Name;
        EXPECT_EQ(CellBackground(grid, image, 3, 2), Solid(clWindow)) << c.Name;
        delete grid;
        // Hiding the form takes the focus away, so that an unfocused case can follow a focused
        // one.
        Form->Hide();
        Pump();
    }
}

TEST_F(GridPaintTest, SelectedColumnsDarkenTheirTitlesAndTintTheirCells)
{
    const TColor tinted =
        TColor(ColorToRGB(TDBGridEhStyle::MixColors(clWindow, clBtnShadow, false)));
    TRxMemoryData* data = MakeDataSet();
    data->First();
    TDBGridEh* grid = MakePaintGrid(data);
    grid->SetOptions(grid->GetOptions() | TDBGridOptions{dgMultiSelect});
    // Data column 2 is raw column 3, the one checked below; raw column 2 beside it must stay
    // unchanged.
    grid->Selection()->Columns()->SelectColumn(grid->GetColumns()->Items(2), false);
    ASSERT_EQ(grid->Selection()->GetKind(), gstColumns);
    const QImage image = Render(grid);
    EXPECT_EQ(CellBackground(grid, image, 3, 0), TColor(RGB(64, 64, 64)));
    EXPECT_EQ(CellBackground(grid, image, 2, 0), Solid(clBtnFace));
    // The tint was already resolved to RGB above, so it is compared as it is.
    EXPECT_EQ(CellBackground(grid, image, 3, 2), tinted);
    EXPECT_EQ(CellBackground(grid, image, 2, 2), Solid(clWindow));
    // The indicator stays: a column selection selects no records.
    EXPECT_TRUE(ShowsIndicator(grid, image, 2, -1, clBtnFace));
}

TEST_F(GridPaintTest, TheSelectionIsRepaintedWhenTheFocusComesAndGoes)
{
    TRxMemoryData* data = MakeNames(8);
    TDBGridEh* grid = MakePaintGrid(data);
    grid->SetOptions(grid->GetOptions() | TDBGridOptions{dgMultiSelect});
    // Selects record 6 and returns to the first, so the selected row lies away from the current
    // one. A grid that repainted only its current row would fail.
    data->MoveBy(5);
    grid->SelectedRows()->SetCurrentRowSelected(true);
    data->First();
    // Gives the focus somewhere to go within the same form.
    TRecordingControl* other = AddControl(Form.get(), QStringLiteral("Other"), 250);
    Form->Show();
    Pump();
    const TRect selectedRow = grid->CellRect(1, 6);
    // Empties the update region, moves the focus and looks at what has become invalid. No messages
    // are pumped in between, because painting would empty the region before it is read.
    auto repaintedAfter = [&](TWinControl* Focus) {
        ValidateRect(grid->Handle(), nullptr);
        Focus->SetFocus();
        TRect update;
        return GetUpdateRect(grid->Handle(), &update, FALSE) && update.top <= selectedRow.top &&
               update.bottom >= selectedRow.bottom;
    };
    // The grid has to hold the focus first, so that the first check is a loss and the second a
    // gain.
    grid->SetFocus();
    ASSERT_TRUE(grid->Focused());
    EXPECT_TRUE(repaintedAfter(other));
    EXPECT_TRUE(repaintedAfter(grid));
}

TEST_F(GridPaintTest, IncrementalSearchMarksTheFoundPrefixInYellow)
{
    TRxMemoryData* data = MakeDataSet();
    data->First();
    TDBGridEh* grid = MakePaintGrid(data);
    ShowAndFocus(grid);
    // The lower-case text has to find the capitalised name in the second record and make that row
    // current.
    grid->IncSearch(QStringLiteral("be"), -1, 0);
    ASSERT_EQ(grid->GetRow(), 2);
    const QImage image = Render(grid);
    // The yellow box stands over "Be" as the data writes it, from the text's left margin.
    const TRect cell = grid->CellRect(1, 2);
    // Both ends start at the opposite edge, so a cell without yellow gives a negative width and
    // fails. The right end is exclusive: yellow in pixels 10 to 14 gives 10 and 15, a width of 5.
    int left = cell.right;
    int right = cell.left;
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x)
            if (PixelColor(image, x, y) == Solid(TColor(0x00FFFF))) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
    EXPECT_EQ(left, cell.left + 2);
    // The width is that of the text as stored, "Be", and not of the typed "be", which may be
    // narrower or wider.
    EXPECT_EQ(right - left, grid->TextWidthIn(grid->GetFont(), QStringLiteral("Be")));
    // Another row keeps its colours.
    EXPECT_EQ(CellBackground(grid, image, 1, 1), Solid(clWindow));
}

TEST_F(GridPaintTest, DrawingEventsPaintOverTheCell)
{
    TDBGridEh* grid = MakePaintGrid(MakeDataSet());
    std::vector<std::pair<int, QString>> seen;
    grid->FOnDrawColumnCell = [&](TObject*, const TRect& Rect, int DataCol, TColumnEh* Column,
                                  TGridDrawState) {
        seen.push_back({DataCol, Column->GetField()->GetAsString()});
        // The handler reads the value from the dataset, so it can hit the right row only if the
        // record being drawn is current during the event.
        if (Column->GetFieldName() == QStringLiteral("NUM") &&
            Column->GetField()->GetAsInteger() == 3) {
            grid->Canvas()->GetBrush()->SetColor(clRed);
            grid->Canvas()->FillRect(Rect);
        }
    };
    int dataCellEvents = 0;
    grid->FOnDrawDataCell = [&](TObject*, const TRect&, TField*, TGridDrawState) {
        ++dataCellEvents;
    };
    const QImage image = Render(grid);
    // Each data cell of the two records once, the record made current for it; the default
    // columns also raise the data-cell event.
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(dataCellEvents, 8);
    // NUM is 3 in the second record, so only that cell is red. The fill would be lost if the grid
    // drew the cell after the event.
    EXPECT_EQ(CellBackground(grid, image, 2, 2), Solid(clRed));
    EXPECT_NE(CellBackground(grid, image, 2, 1), Solid(clRed));
    EXPECT_NE(CellBackground(grid, image, 1, 2), Solid(clRed));
}

TEST_F(GridPaintTest, CellParameterEventsChangeTheCellButNotTheColumn)
{
    TDBGridEh* grid = MakePaintGrid(MakeDataSet());
    // Both the font and the colour are meant for the one cell being drawn; other columns leave
    // them as passed in.
    grid->FOnGetCellParams = [](TObject*, TColumnEh* Column, TFont* AFont, TColor& Background,
                                TGridDrawState) {
        if (Column->GetFieldName() == QStringLiteral("NAME")) {
            Background = clLime;
            AFont->SetColor(clNavy);
        }
    };
    const QImage image = Render(grid);
    EXPECT_EQ(CellBackground(grid, image, 1, 2), Solid(clLime));
    EXPECT_EQ(CellBackground(grid, image, 2, 2), Solid(clWindow));
    // Had the handler been given the column's own font, the navy colour would have stayed in it.
    EXPECT_EQ(grid->GetColumns()->Items(0)->GetFont()->GetColor(), clWindowText);
}

TEST_F(GridPaintTest, CellTypesNameTheRegions)
{
    TDBGridEh* grid = MakePaintGrid(MakeDataSet());
    grid->SetFooterRowCount(2);
    grid->UpdateRowCount();
    const int rows = grid->GetRowCount(); // title, 2 records, spacer, 2 footers
    ASSERT_EQ(rows, 6);
    struct Case {
        int ACol;
        int ARow;
        WORD Type;
        int AreaCol;
        int AreaRow;
    };
    // The high byte goes with the row's region, 0 title, 2 data, 3 spacer and 4 footer; the low
    // byte is 0 in the indicator and 1 in a data column. Raw cell 2,2 is data column 1 in record
    // 1. The indicator's column is -1, and the spacer and the footers are numbered together as 0,
    // 1 and 2.
    const Case cases[] = {
        {0, 0, 0x0000, -1, 0}, {1, 0, 0x0001, 0, 0}, {0, 1, 0x0200, -1, 0}, {2, 2, 0x0201, 1, 1},
        {1, 3, 0x0301, 0, 0},  {1, 4, 0x0401, 0, 1}, {3, 5, 0x0401, 2, 2},
    };
    for (const Case& c : cases) {
        // No case expects 99, so an output that is never set fails the checks.
        int areaCol = 99;
        int areaRow = 99;
        EXPECT_EQ(grid->GetCellType(c.ACol, c.ARow, areaCol, areaRow), c.Type)
            << c.ACol << "," << c.ARow;
        EXPECT_EQ(areaCol, c.AreaCol) << c.ACol << "," << c.ARow;
        EXPECT_EQ(areaRow, c.AreaRow) << c.ACol << "," << c.ARow;
    }
    int areaCol = 0;
    int areaRow = 0;
    // Rows run from 0 to rows - 1, so the count itself is the first one outside.
    EXPECT_THROW(grid->GetCellType(1, rows, areaCol, areaRow), Exception);
}

TEST_F(GridPaintTest, AFlatGridDrawsItsOwnOnePixelFrame)
{
    TDBGridEh* grid = MakePaintGrid(MakeDataSet());
    // The insets are left, top, right and bottom; the horizontal scroll bar adds its height to the
    // bottom one.
    EXPECT_EQ(grid->ClientInsets(), TRect(2, 2, 2, 2 + GetSystemMetrics(SM_CYHSCROLL)));
    grid->SetFlat(true);
    EXPECT_EQ(grid->FlatBorderInset(), 1);
    EXPECT_EQ(grid->TextInset(), 2);
    // The frame is one pixel wide instead of two, so the client area grows by one pixel on each
    // side.
    EXPECT_EQ(grid->ClientInsets(), TRect(1, 1, 1, 1 + GetSystemMetrics(SM_CYHSCROLL)));

    const QImage frame = NonClientArea(grid);
    // Dark at the top and left and light at the bottom give the frame its sunken look.
    EXPECT_EQ(PixelColor(frame, 5, 0), Solid(clBtnShadow));
    EXPECT_EQ(PixelColor(frame, 0, 5), Solid(clBtnShadow));
    EXPECT_EQ(PixelColor(frame, 5, grid->GetHeight() - 1), Solid(clBtnHighlight));
    EXPECT_EQ(PixelColor(frame, 5, 1), TColor(0xFF00FF)); // the client area is not touched

    grid->SetBorderStyle(bsNone);
    // Flat is switched off and on again after the border is gone; without a border there is no
    // frame to make room for.
    grid->SetFlat(false);
    grid->SetFlat(true);
    EXPECT_EQ(grid->FlatBorderInset(), 0);
}

TEST_F(GridPaintTest, AFlatGridWithoutCtl3DKeepsThePlatformsFlatLine)
{
    TDBGridEh* grid = MakePaintGrid(MakeDataSet());
    grid->SetFlat(true);
    grid->SetCtl3D(false);
    EXPECT_EQ(grid->FlatBorderInset(), 0);
    // The insets are the same as with the grid's own frame although its own inset is 0, since the
    // single pixel now belongs to the platform's line.
    EXPECT_EQ(grid->ClientInsets(), TRect(1, 1, 1, 1 + GetSystemMetrics(SM_CYHSCROLL)));

    const QImage frame = NonClientArea(grid);
    // One line of one colour all round, no sunken edge.
    const TColor line = PixelColor(frame, 5, 0);
    // Rules out magenta, or an unpainted edge would pass the comparisons below as one colour.
    EXPECT_NE(line, TColor(0xFF00FF));
    EXPECT_EQ(PixelColor(frame, 0, 5), line);
    EXPECT_EQ(PixelColor(frame, 5, grid->GetHeight() - 1), line);
    EXPECT_EQ(PixelColor(frame, grid->GetWidth() - 1, 5), line);
}

TEST_F(GridPaintTest, ATitleImageTakesThePlaceOfTheCaption)
{
    TDBGridEh* grid = MakePaintGrid(MakeDataSet());
    auto* images = new TImageList(&Owner);
    images->SetWidth(8);
    images->SetHeight(8);
    TBitmap red;
    red.SetSize(8, 8);
    red.GetCanvas()->GetBrush()->SetColor(clRed);
    red.GetCanvas()->FillRect(TRect(0, 0, 8, 8));
    images->Add(&red, nullptr);
    grid->SetTitleImages(images);
    // Only the first column gets an image, so the second shows that a title without one keeps its
    // caption.
    grid->GetColumns()->Items(0)->GetTitle()->SetImageIndex(0);
    const QImage image = Render(grid);
    for (int col : {1, 2}) {
        const TRect title = grid->CellRect(col, 0);
        int redPixels = 0;
        int textPixels = 0;
        for (int y = title.top + 1; y < title.bottom - 1; ++y)
            for (int x = title.left + 1; x < title.right - 1; ++x) {
                redPixels += PixelColor(image, x, y) == Solid(clRed);
                textPixels += PixelColor(image, x, y) == Solid(clBtnText);
            }
        // 8 x 8 = 64 red pixels mean that the image was drawn whole, once and at its own size.
        EXPECT_EQ(redPixels, col == 1 ? 64 : 0) << col;
        EXPECT_EQ(textPixels > 0, col == 2) << col;
    }
}

TEST_F(GridPaintTest, TitleImagesAreWatchedForChanges)
{
    TDBGridEh* grid = MakePaintGrid(MakeDataSet());
    auto* images = new TImageList(&Owner);
    grid->SetTitleImages(images);
    // Settles what setting the list has caused and clears the update region, so the next invalid
    // area can come only from the changed width.
    Pump();
    ValidateRect(grid->Handle(), nullptr);
    images->SetWidth(20);
    TRect update;
    EXPECT_TRUE(GetUpdateRect(grid->Handle(), &update, FALSE));
    delete images;
    // The grid only refers to the list and must let go of it when it is deleted, or the next
    // painting would use a freed object.
    EXPECT_EQ(grid->GetTitleImages(), nullptr);
}

} // namespace
