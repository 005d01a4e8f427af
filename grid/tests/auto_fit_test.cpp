// Automatic column widths: the shares, clamping, the minimal fitted width and the user's sizing.
#include "grid_fixture.h"

#include "grid/columns/column_footer.h"
#include "grid/selection/grid_selection.h"
#include "platform/winapi/message_queue.h"

#include <functional>

namespace {

class AutoFitTest : public GridTest {
protected:
    // A grid over the NAME, NUM and AMOUNT columns of base widths Widths, fitted into a client
    // Client pixels wide; no indicator and no column lines, so every pixel goes to the columns.
    TDBGridEh* MakeFitGrid(std::initializer_list<int> Widths, int Client = 400, int MaxFirst = 0,
                           const QStringList& Titles = {})
    {
        TDBGridEh* grid = MakeGrid(MakeSource(MakeDataSet()));
        grid->SetOptions(grid->GetOptions() - TDBGridOptions{dgIndicator, dgColLines});
        const char* names[] = {"NAME", "NUM", "AMOUNT"};
        int i = 0;
        for (int width : Widths) {
            TColumnEh* column = grid->GetColumns()->Add();
            column->SetFieldName(QString::fromLatin1(names[i++]));
            column->SetWidth(width);
            if (!Titles.isEmpty())
                column->GetTitle()->SetCaption(Titles[i - 1]);
        }
        grid->GetColumns()->Items(0)->SetMaxWidth(MaxFirst);
        grid->HandleNeeded();
        grid->SetClientWidth(Client);
        grid->SetAutoFitColWidths(true);
        return grid;
    }
    // One value of each column, in column order.
    template <class Of> static QList<int> PerColumn(TDBGridEh* Grid, Of Value)
    {
        QList<int> values;
        for (int i = 0; i < Grid->GetColumns()->Count(); ++i)
            values << Value(Grid->GetColumns()->Items(i));
        return values;
    }
    static QList<int> Widths(TDBGridEh* Grid)
    {
        return PerColumn(Grid, [](TColumnEh* C) { return C->GetWidth(); });
    }
    static QList<int> GridWidths(TDBGridEh* Grid)
    {
        return PerColumn(Grid, [Grid](TColumnEh* C) {
            return Grid->GetColWidths(Grid->DataToRawColumn(C->Index()));
        });
    }
    // What Column's title needs on one line: its text in the title font with 2 pixels either side,
    // or the sort marker's 16 and 2 on the right.
    static int TitleWidth(TDBGridEh* Grid, TColumnEh* Column)
    {
        TColumnTitleEh* title = Column->GetTitle();
        return Grid->TextWidthIn(title->GetFont(), title->GetCaption()) +
               (title->GetSortMarker() == smNoneEh ? 4 : 16 + 2);
    }
    static QList<int> Shares(TDBGridEh* Grid)
    {
        return PerColumn(Grid, [](TColumnEh* C) { return C->GetFitBaseWidth(); });
    }
};

TEST_F(AutoFitTest, ColumnsShareTheClientWidthInProportionToTheirBases)
{
    struct Case {
        const char* what;
        std::initializer_list<int> bases;
        int client;
        int maxFirst;
        QList<int> widths;
    };
    const Case cases[] = {
        {"exact shares", {100, 100, 200}, 400, 0, {100, 100, 200}},
        {"doubled", {100, 100, 200}, 800, 0, {200, 200, 400}},
        // The clamped first column leaves 350 to the others: MulDiv(100, 350, 300) = 117.
        {"first clamped to 50", {100, 100, 200}, 400, 50, {50, 117, 233}},
        {"the last takes the rounding", {100, 100, 100}, 400, 0, {133, 133, 134}},
        // 341 over two equal shares: both round up and the last gives the pixel back.
        {"clamped with rounding", {100, 100, 100}, 401, 60, {60, 171, 170}},
    };
    for (const Case& c : cases) {
        TDBGridEh* grid = MakeFitGrid(c.bases, c.client, c.maxFirst);
        ASSERT_EQ(grid->ClientWidth(), c.client) << c.what;
        EXPECT_EQ(Widths(grid), c.widths) << c.what;
        EXPECT_EQ(GridWidths(grid), c.widths) << c.what;
        EXPECT_EQ(grid->GetScrollBars(), ssNone) << c.what;
        delete grid;
    }
}

// A column's title stays whole: its share never makes it narrower than the title's text with the
// cell's margins (and the sort marker's room), while the titles fit the client together. The
// columns whose shares are wide enough share the rest in proportion; titles that cannot all fit
// keep their widths and the grid scrolls to them.
TEST_F(AutoFitTest, NoColumnIsFittedNarrowerThanItsTitle)
{
    const QString wide = QStringLiteral("Погрешность, %");
    // T stands for the width the column's title needs.
    constexpr int T = -1;
    using TChange = std::function<void(TDBGridEh*)>;
    const TChange none = [](TDBGridEh*) {};
    const TChange marked = [](TDBGridEh* G) {
        G->GetColumns()->Items(0)->GetTitle()->SetSortMarker(smDownEh);
    };
    const TChange hidden = [](TDBGridEh* G) {
        G->SetOptions(G->GetOptions() - TDBGridOptions{dgTitles});
    };
    const TChange twoLines = [](TDBGridEh* G) { G->SetTitleLines(2); };
    struct Case {
        const char* what;
        QStringList titles;
        std::initializer_list<int> bases;
        int client;
        bool plusWide; // the client is wider by the wide title's need
        TChange change;
        QList<int> widths;
    };
    const Case cases[] = {
        {"short titles", {"A", "B", "C"}, {100, 100, 200}, 400, false, none, {100, 100, 200}},
        {"wide first", {wide, "B", "C"}, {20, 100, 100}, 200, true, none, {T, 100, 100}},
        {"wide between", {"A", wide, "C"}, {100, 20, 100}, 200, true, none, {100, T, 100}},
        {"wide last", {"A", "B", wide}, {100, 100, 20}, 200, true, none, {100, 100, T}},
        {"sort marker", {wide, "B", "C"}, {20, 100, 100}, 200, true, marked, {T, 100, 100}},
        {"cannot all fit", {wide, wide, "C"}, {100, 100, 100}, 0, true, none, {T, T, T}},
        {"titles hidden", {wide, "B", "C"}, {20, 100, 100}, 440, false, hidden, {40, 200, 200}},
        {"two title lines", {wide, "B", "C"}, {20, 100, 100}, 440, false, twoLines, {40, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDBGridEh* grid = MakeFitGrid(c.bases, c.client, 0, c.titles);
        c.change(grid);
        int need = 0;
        for (int i = 0; i < grid->GetColumns()->Count(); ++i)
            need = std::max(need, TitleWidth(grid, grid->GetColumns()->Items(i)));
        if (c.titles.contains(wide)) {
            ASSERT_GT(need, 60) << "wider than the share of the wide title's column";
        }
        if (c.plusWide)
            grid->SetClientWidth(c.client + need);
        QList<int> expected = c.widths;
        int total = 0;
        for (int i = 0; i < expected.size(); ++i) {
            if (expected[i] == T)
                expected[i] = TitleWidth(grid, grid->GetColumns()->Items(i));
            total += expected[i];
        }
        EXPECT_EQ(Widths(grid), expected);
        EXPECT_EQ(GridWidths(grid), expected);
        EXPECT_EQ(grid->GetScrollBars(), total > grid->ClientWidth() ? ssHorizontal : ssNone);
        delete grid;
    }
}

TEST_F(AutoFitTest, IndicatorAndColumnLinesAreTakenFromTheSpace)
{
    TDBGridEh* grid = MakeFitGrid({100, 100, 200});
    grid->SetOptions(grid->GetOptions() | TDBGridOptions{dgIndicator, dgColLines});
    // 400 less the indicator (11), one line per column (3) and one for the indicator.
    const int space = 400 - 11 - 3 - 1;
    EXPECT_EQ(Widths(grid), (QList<int>{96, 96, 193}));
    int sum = 0;
    for (int w : Widths(grid))
        sum += w;
    EXPECT_EQ(sum, space);
}

// Columns fitted wider than the client are reached through the horizontal bar.
TEST_F(AutoFitTest, MinAutoFitWidthWiderThanTheClientIsFilledAndScrolled)
{
    TDBGridEh* grid = MakeFitGrid({100, 100, 200});
    grid->SetMinAutoFitWidth(800);
    EXPECT_EQ(Widths(grid), (QList<int>{200, 200, 400}));
    EXPECT_EQ(grid->GetScrollBars(), ssHorizontal);
    // Narrower than the client it changes nothing.
    grid->SetMinAutoFitWidth(100);
    EXPECT_EQ(Widths(grid), (QList<int>{100, 100, 200}));
    EXPECT_EQ(grid->GetScrollBars(), ssNone);
}

// A column is never fitted narrower than its least width; when the least widths do not fit, the
// columns keep them and the grid scrolls.
TEST_F(AutoFitTest, LeastWidthsHoldAndScrollWhenTheyDoNotFit)
{
    TDBGridEh* grid = MakeFitGrid({100, 100, 200});
    for (int i = 0; i < 3; ++i)
        grid->GetColumns()->Items(i)->SetMinWidth(150);
    EXPECT_EQ(Widths(grid), (QList<int>{150, 150, 150}));
    EXPECT_EQ(grid->GetScrollBars(), ssHorizontal);
    grid->SetClientWidth(600);
    int sum = 0;
    for (int width : Widths(grid)) {
        EXPECT_GE(width, 150);
        sum += width;
    }
    EXPECT_EQ(sum, 600) << "room enough: the columns fill the client again";
    EXPECT_EQ(grid->GetScrollBars(), ssNone);
}

TEST_F(AutoFitTest, ANonFittingColumnKeepsItsWidthAndZeroSharesChangeNothing)
{
    TDBGridEh* grid = MakeFitGrid({100, 100, 200});
    grid->GetColumns()->Items(1)->SetAutoFitColWidth(false);
    grid->GetColumns()->Items(1)->SetWidth(70);
    // The column's own width change moved its share to the next column.
    EXPECT_EQ(Shares(grid), (QList<int>{100, 70, 230}));
    EXPECT_EQ(Widths(grid), (QList<int>{100, 70, 230}));

    // Every share 0: no division by zero, no negative widths.
    for (int i = 0; i < 3; ++i)
        grid->GetColumns()->Items(i)->SetFitBaseWidth(0);
    grid->LayoutChanged();
    for (int w : Widths(grid))
        EXPECT_GE(w, 0);
}

TEST_F(AutoFitTest, TurningAutoFitOffGivesTheBaseWidthsBack)
{
    TDBGridEh* grid = MakeFitGrid({100, 100, 200}, 800);
    EXPECT_EQ(Widths(grid), (QList<int>{200, 200, 400}));
    grid->SetAutoFitColWidths(false);
    EXPECT_EQ(Widths(grid), (QList<int>{100, 100, 200}));
    // The horizontal bar is allowed again, and shows once the columns are wider than the client.
    EXPECT_FALSE(grid->ScrollBarShown(SB_HORZ));
    grid->SetWidth(300);
    EXPECT_TRUE(grid->ScrollBarShown(SB_HORZ));
}

TEST_F(AutoFitTest, SizingAColumnMovesShareOnlyToTheNextOne)
{
    TDBGridEh* grid = MakeFitGrid({100, 100, 200});
    int events = 0;
    grid->FOnColWidthsChanged = [&](TObject* Sender) {
        EXPECT_EQ(Sender, grid);
        ++events;
    };
    // What the platform grid does when the user drags the first column's edge by 50 pixels.
    grid->SetColWidths(grid->DataToRawColumn(0), 150);
    EXPECT_EQ(Shares(grid), (QList<int>{150, 50, 200}));
    EXPECT_EQ(Widths(grid), (QList<int>{150, 50, 200}));
    EXPECT_EQ(GridWidths(grid), (QList<int>{150, 50, 200}));
    EXPECT_GE(events, 1);
    // The next share does not go below 0.
    grid->SetColWidths(grid->DataToRawColumn(0), 300);
    EXPECT_EQ(Shares(grid)[1], 0);
    EXPECT_EQ(Shares(grid)[2], 200);
}

TEST_F(AutoFitTest, ResizeWholeRightPartSpreadsTheChangeOverTheColumnsRight)
{
    TDBGridEh* grid = MakeFitGrid({100, 100, 200});
    grid->SetOptionsEh(grid->GetOptionsEh() | TDBGridEhOptions{dghResizeWholeRightPart});
    grid->SetColWidths(grid->DataToRawColumn(0), 160);
    // Right of it 300 pixels become 240: MulDiv(240, 100, 300) and MulDiv(240, 200, 300).
    EXPECT_EQ(Shares(grid), (QList<int>{160, 80, 160}));
    EXPECT_EQ(Widths(grid), (QList<int>{160, 80, 160}));
    // A share never drops below 1, however much the column takes.
    grid->SetColWidths(grid->DataToRawColumn(1), 239);
    EXPECT_EQ(Shares(grid)[2], 1);
    // Nothing right of the last column: only its own share changes, nothing divides by 0.
    const QList<int> before = Shares(grid);
    grid->SetColWidths(grid->DataToRawColumn(2), 20);
    EXPECT_EQ(Shares(grid).mid(0, 2), before.mid(0, 2));
    for (int w : Widths(grid))
        EXPECT_GE(w, 0);
}

TEST_F(AutoFitTest, WithoutAutoFitASizedColumnTakesTheWidthWithinItsLimits)
{
    TDBGridEh* grid = MakeGrid(MakeSource(MakeDataSet()));
    grid->HandleNeeded();
    TColumnEh* name = grid->GetColumns()->Items(0);
    name->SetMaxWidth(90);
    grid->SetColWidths(grid->DataToRawColumn(0), 80);
    EXPECT_EQ(name->GetWidth(), 80);
    grid->SetColWidths(grid->DataToRawColumn(0), 200);
    EXPECT_EQ(name->GetWidth(), 90);
    EXPECT_EQ(grid->GetColWidths(grid->DataToRawColumn(0)), 90);
}

// The width a column of Texts fits to: its widest text, or its title, with 4 pixels to spare.
int ContentWidth(TDBGridEh* Grid, TColumnEh* Column, const QStringList& Texts)
{
    int width = Grid->TextWidthIn(Column->GetTitle()->GetFont(), Column->GetTitle()->GetCaption());
    for (const QString& text : Texts)
        width = std::max(width, Grid->TextWidthIn(Column->GetFont(), text));
    return width + 4;
}

TEST_F(AutoFitTest, FittingToContentTakesTheWidestTextOfEveryRecord)
{
    TRxMemoryData* data = MakeDataSet();
    TDBGridEh* grid = MakeGrid(MakeSource(data));
    grid->HandleNeeded();
    data->Last();
    TColumnEh* name = grid->GetColumns()->Items(0);
    TColumnEh* num = grid->GetColumns()->Items(1);
    name->SetWidth(300);
    num->SetWidth(3);
    int events = 0;
    grid->FOnGetCellParams = [&](TObject*, TColumnEh* Column, TFont*, TColor&, TGridDrawState) {
        events += Column == name;
    };
    TColumnsEhList list;
    list.Add(name);
    grid->FitColumnsToContent(list);
    EXPECT_EQ(name->GetWidth(), ContentWidth(grid, name, {"Alpha", "Beta"}));
    EXPECT_EQ(num->GetWidth(), 3) << "only the listed columns";
    EXPECT_EQ(events, 2) << "each record's text is prepared as for painting";
    EXPECT_EQ(data->FieldByName(QStringLiteral("NAME"))->GetAsString(), QStringLiteral("Beta"))
        << "the current record stays";
    EXPECT_FALSE(data->ControlsDisabled());

    // A footer text wider than every cell widens the column, with 5 pixels to spare.
    const QString footerText = QStringLiteral("Total of all the names");
    grid->SetFooterRowCount(1);
    name->GetFooter()->SetValueType(fvtStaticText);
    name->GetFooter()->SetValue(footerText);
    grid->FitColumnsToContent(list);
    EXPECT_EQ(name->GetWidth(), grid->TextWidthIn(grid->GetFooterFont(), footerText) + 5);

    // With everything selected the other columns fit too.
    grid->SetOptions(grid->GetOptions() | TDBGridOptions{dgMultiSelect});
    grid->Selection()->SelectAll();
    grid->FitColumnToContent(name);
    EXPECT_EQ(num->GetWidth(), ContentWidth(grid, num, {"2", "3"}));
}

// The same text in a font a handler changes for one record measures in that font: a width found
// for the text before is not taken for it.
TEST_F(AutoFitTest, FittingToContentMeasuresARepeatedTextInEachFontItIsShownIn)
{
    struct Case {
        const char* what;
        std::function<void(TFont*)> change;
    };
    const Case cases[] = {
        {"bold", [](TFont* F) { F->SetStyle(TFontStyles{fsBold}); }},
        {"larger", [](TFont* F) { F->SetSize(F->GetSize() * 3); }},
        {"another face", [](TFont* F) { F->SetName(QStringLiteral("DejaVu Sans Mono")); }},
    };
    for (const Case& c : cases) {
        TRxMemoryData* data = MakeDataSet();
        TDBGridEh* grid = MakeGrid(MakeSource(data));
        grid->HandleNeeded();
        TColumnEh* name = grid->GetColumns()->Items(0);
        const QString text = QStringLiteral("Same wide text in every record");
        name->SetOnGetCellParams(
            [&](TObject*, bool, TColCellParamsEh* Params) { Params->Text = text; });
        // The second record, measured after the first, is shown in the changed font.
        grid->FOnGetCellParams = [&](TObject*, TColumnEh* Column, TFont* Font, TColor&,
                                     TGridDrawState) {
            if (Column == name && data->GetRecNo() == 2)
                c.change(Font);
        };
        TFont changed;
        changed.Assign(name->GetFont());
        c.change(&changed);
        ASSERT_GT(grid->TextWidthIn(&changed, text), grid->TextWidthIn(name->GetFont(), text))
            << c.what;
        grid->FitColumnToContent(name);
        EXPECT_EQ(name->GetWidth(), grid->TextWidthIn(&changed, text) + 4) << c.what;
    }
}

TEST_F(AutoFitTest, FittingToContentWithAnInactiveLinkChangesNothing)
{
    TRxMemoryData* data = MakeDataSet();
    TDBGridEh* grid = MakeGrid(MakeSource(data));
    grid->HandleNeeded();
    TColumnEh* name = grid->GetColumns()->Add();
    name->SetFieldName(QStringLiteral("NAME"));
    name->SetWidth(300);
    data->Close();
    grid->FitColumnToContent(name);
    EXPECT_EQ(name->GetWidth(), 300);
}

TEST_F(AutoFitTest, ADoubleClickOnATitleBorderFitsTheColumn)
{
    TRxMemoryData* data = MakeDataSet();
    TDBGridEh* grid = MakeGrid(MakeSource(data));
    Form->Show();
    Pump();
    TColumnEh* name = grid->GetColumns()->Items(0);
    name->SetWidth(200);
    const TRect title = grid->CellRect(grid->DataToRawColumn(0), 0);
    auto doubleClick = [&] {
        for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
            MSG message{};
            message.hwnd = grid->Handle();
            message.message = msg;
            message.wParam = msg == WM_LBUTTONUP ? 0 : MK_LBUTTON;
            const TPoint at(grid->CellRect(grid->DataToRawColumn(0), 0).right, title.top + 3);
            message.lParam = MAKELPARAM(at.x, at.y);
            message.pt = grid->ClientToScreen(at);
            PostInputMessage(message);
            Pump();
        }
    };
    doubleClick();
    EXPECT_EQ(name->GetWidth(), 200) << "only with dghDblClickOptimizeColWidth";
    grid->SetOptionsEh(grid->GetOptionsEh() | TDBGridEhOptions{dghDblClickOptimizeColWidth});
    doubleClick();
    EXPECT_EQ(name->GetWidth(), ContentWidth(grid, name, {"Alpha", "Beta"}));
}

} // namespace
