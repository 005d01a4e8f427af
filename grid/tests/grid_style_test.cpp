/*
 * Checks how a grid style picks the background and font colour of data and fixed cells, and how it
 * keeps up with the display and with the grids that use it. The colour tests hand
 * GetDataCellColors or GetFixedCellColors a font and a background that already hold the plain
 * colours, then look at what the call changed and whether it returned true. Expected blends come
 * from MixColors, whose own results are pinned to fixed numbers in a separate test. The remaining
 * tests cover the style's hidden window, its list of grids and the shared global reference.
 */
#include "grid/grid_style.h"
#include "grid/selection/grid_selection.h"

#include "grid/tests/grid_fixture.h"
#include "platform/forms/graphics.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/system_colors.h"
#include "testing/application_errors.h"

#include <gtest/gtest.h>

namespace {

// A style on a display of 256 colours, which shows the highlight plain.
class TPaletteStyle : public TDBGridEhStyle {
public:
    // The refresh is called here because a virtual call made in a base constructor does not reach
    // an override of the derived class.
    TPaletteStyle() { RefreshColorDepth(); }
    void RefreshColorDepth() override { FScreenColorCount = 256; }
};

// A style that counts its colour-depth refreshes, and fails them when told to.
class TCountingStyle : public TDBGridEhStyle {
public:
    // The count goes up before the possible exception, so a failed refresh is counted too.
    void RefreshColorDepth() override
    {
        ++Refreshes;
        if (Fail)
            throw Exception(QStringLiteral("no display"));
        TDBGridEhStyle::RefreshColorDepth();
    }
    int Refreshes = 0;
    bool Fail = false;
};

// Puts the classic system colours back when the scope ends, even if a failed ASSERT leaves the
// test early. Otherwise a changed highlight would leak into later tests.
class SysColorsGuard {
public:
    ~SysColorsGuard() { RestoreClassicSysColors(); }
};

TEST(MixColors, BlendsHalfLightensAndPushesAwayFromMidGrey)
{
    SysColorsGuard guard;
    const int index = COLOR_HIGHLIGHT;
    const COLORREF navy = RGB(0, 0, 128);
    // The highlight is fixed to navy so that the expected numbers do not depend on the colours in
    // force before.
    SetSysColors(1, &index, &navy);
    struct Case {
        TColor Color, Tint;
        bool Contrast;
        COLORREF Expected;
    };
    // The values fit 135 + 0.4 × the mean of the two colours, channel by channel. White and navy
    // have a blue mean of 191.5, which gives 211.6, rounded to 212. Contrast then adds a quarter
    // of the distance from 122: 211.6 + 89.6 / 4 = 234.
    const Case cases[] = {
        {clWhite, clHighlight, true, RGB(202, 202, 234)}, // the selected cell on a white grid
        {clWhite, clHighlight, false, RGB(186, 186, 212)},
        {clBlack, clBlack, false, RGB(135, 135, 135)},
        {clBlack, clBlack, true, RGB(138, 138, 138)},        // 135 - (122 - 135) / 4 = 138.25
        {clWhite, clWhite, true, RGB(255, 255, 255)},        // 265.75 is limited to 255
        {clBtnFace, clBtnShadow, false, RGB(203, 202, 201)}, // (212, 208, 200) and grey
        {TColor(RGB(255, 0, 0)), clBlack, false, RGB(186, 135, 135)}, // red in the low byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(COLORREF(TDBGridEhStyle::MixColors(c.Color, c.Tint, c.Contrast)), c.Expected)
            << std::hex << c.Color << " " << c.Tint << " " << c.Contrast;
}

TEST(GridStyle, BlendsOnTheTrueColourDisplay)
{
    TDBGridEhStyle style;
    // The colour count is -1 here, so a plain signed test for more than 256 colours would wrongly
    // turn blending off.
    EXPECT_EQ(style.GetScreenColorCount(), -1);
    EXPECT_TRUE(style.GetBlendSelection());
}

TEST(GridStyle, HearsSystemColourChangesThroughItsWindow)
{
    SysColorsGuard guard;
    TCountingStyle style;
    // The notification arrives through a real window, so without one the rest of the test would
    // mean nothing.
    ASSERT_TRUE(IsWindow(style.GetNotifyWindow()));
    // The count is read after construction, and the check below is relative to it.
    const int refreshes = style.Refreshes;
    const int index = COLOR_HIGHLIGHT;
    const COLORREF navy = RGB(0, 0, 128);
    SetSysColors(1, &index, &navy);
    // No message pump is needed in between: the change has been delivered by the time SetSysColors
    // returns.
    EXPECT_EQ(style.Refreshes, refreshes + 1);

    // A failing refresh reaches the application's handler; the colour change itself goes on.
    TApplicationErrors errors;
    // From here the refresh throws. The exception must not escape through the window procedure
    // into SetSysColors, which still has to report success.
    style.Fail = true;
    EXPECT_TRUE(SetSysColors(1, &index, &navy));
    EXPECT_EQ(errors.Messages, QStringList{QStringLiteral("no display")});
}

TEST(GridStyle, ForgetsItsGridsAndTheSharedReference)
{
    // The shared style is saved because this test replaces it and its deletion clears it; the last
    // line puts it back for other tests.
    TDBGridEhStyle* before = GlobalGridStyle();
    auto* style = new TDBGridEhStyle;
    // The handle is taken while the style exists, so that the window's destruction can be checked
    // after the delete.
    HWND window = style->GetNotifyWindow();
    SetGlobalGridStyle(style);
    auto* grid = reinterpret_cast<TCustomDBGridEh*>(&window); // only compared, never used
    style->AddGrid(grid);
    // Adding the same grid twice keeps one entry, so a single RemoveGrid is enough to forget it.
    style->AddGrid(grid);
    EXPECT_EQ(style->GridCount(), 1);
    EXPECT_TRUE(style->IsGridRegistered(grid));
    style->RemoveGrid(grid);
    EXPECT_FALSE(style->IsGridRegistered(grid));
    delete style;
    EXPECT_EQ(GlobalGridStyle(), nullptr);
    EXPECT_FALSE(IsWindow(window));
    SetGlobalGridStyle(before);
}

// Fixture with a shown grid standing on its first record and a canvas that draws into an image.
// Row 0 holds the titles and column 0 the indicator, so the first data cell is column 1, row 1.
class GridStyleColours : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // The current row follows the active record: the first one, on grid row 1.
        TRxMemoryData* data = MakeDataSet();
        data->First();
        Grid = MakeGrid(MakeSource(data));
        Form->Show();
        Pump();
        Grid->SetOptions(Grid->GetOptions() | TDBGridOptions{dgMultiSelect});
        // The grid asks for colours while it paints, when its canvas has a device context.
        Grid->Canvas()->SetHandle(PaintDc);
    }
    // The canvas lets go of the device context before it is deleted, and the base class tears down
    // last because the grid is still needed here.
    void TearDown() override
    {
        Grid->Canvas()->SetHandle(nullptr);
        DeleteDC(PaintDc);
        GridTest::TearDown();
    }
    // Gives the grid the focus or takes it away from every window of the thread. The result is
    // asserted, since the expected colours depend on it.
    void Focus(bool Focused)
    {
        if (Focused)
            Grid->SetFocus();
        else
            ::SetFocus(nullptr);
        ASSERT_EQ(Grid->Focused(), Focused);
    }

    TDBGridEh* Grid = nullptr;
    QImage PaintTarget{300, 200, QImage::Format_RGB32};
    // The order of these two members matters: the image must exist before a device context is made
    // over it.
    HDC PaintDc = CreateImageDC(&PaintTarget);
};

// One call of GetDataCellColors with its expected outcome. ACol and ARow are grid coordinates, and
// InSelection is passed straight to the call, so no record has to be selected for it.
struct DataCellCase {
    const char* Name;
    bool Focused;
    // The call also takes data coordinates, which are one less in each direction: grid cell (1, 2)
    // is data column 0, record row 1.
    int ACol, ARow;
    TGridDrawState State;
    bool InSelection;
    TDBGridOptions ExtraOptions;
    bool Expected;
    TColor Background; // clNone: the white background blended with Tint
    TColor FontColor;
    TColor Tint;
    bool Contrast;
};

TEST_F(GridStyleColours, DataCellsOnTheTrueColourDisplay)
{
    TDBGridEhStyle style;
    const TDBGridOptions multi{dgMultiSelect};
    // The current cell is column 1, row 1 (the first record).
    const DataCellCase cases[] = {
        {"current focused",
         true,
         1,
         1,
         {gdSelected, gdFocused},
         false,
         multi,
         true,
         clHighlight,
         clHighlightText,
         clNone,
         false},
        {"selected record, focused",
         true,
         1,
         2,
         {},
         true,
         multi,
         true,
         clNone,
         clWindowText,
         clHighlight,
         true},
        {"selected record, not focused",
         false,
         1,
         2,
         {},
         true,
         multi,
         true,
         clNone,
         clWindowText,
         clBtnShadow,
         false},
        {"current, not focused, always shown",
         false,
         1,
         1,
         {gdSelected},
         false,
         multi | TDBGridOptions{dgAlwaysShowSelection},
         true,
         clBtnShadow,
         clHighlightText,
         clNone,
         false},
        {"current, not focused, not always shown",
         false,
         1,
         1,
         {gdSelected},
         false,
         multi,
         false,
         clWindow,
         clWindowText,
         clNone,
         false},
        {"plain cell", true, 2, 2, {}, false, multi, false, clWindow, clWindowText, clNone, false},
        {"row select, other column of the current row",
         true,
         2,
         1,
         {},
         false,
         multi | TDBGridOptions{dgRowSelect},
         true,
         clHighlight,
         clHighlightText,
         clNone,
         false},
        {"selection ignored without multi-select",
         true,
         1,
         2,
         {},
         true,
         {},
         false,
         clWindow,
         clWindowText,
         clNone,
         false},
    };
    for (const DataCellCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The options are rebuilt from the defaults for every case, so nothing carries over from
        // the previous one, not even the dgMultiSelect set by the fixture.
        Grid->SetOptions(DefaultDBGridOptions | c.ExtraOptions);
        Focus(c.Focused);
        TFont font;
        font.SetColor(clWindowText);
        TColor background = clWindow;
        // The call may change the state it is given, so it gets a copy of the constant case.
        TGridDrawState state = c.State;
        EXPECT_EQ(style.GetDataCellColors(Grid, c.ACol, c.ARow, c.ACol - 1, c.ARow - 1, state,
                                          c.InSelection, &font, background),
                  c.Expected);
        // For example, a selected record in a focused grid has clNone and expects white mixed with
        // the highlight at raised contrast; unfocused, it is mixed with the button shadow instead.
        const TColor expected = c.Background == clNone
                                    ? TDBGridEhStyle::MixColors(clWindow, c.Tint, c.Contrast)
                                    : c.Background;
        EXPECT_EQ(background, expected);
        EXPECT_EQ(font.GetColor(), c.FontColor);
    }
}

TEST_F(GridStyleColours, RowHighlightMarksTheCurrentRowSelected)
{
    TDBGridEhStyle style;
    Grid->SetOptionsEh(Grid->GetOptionsEh() | TDBGridEhOptions{dghRowHighlight});
    Focus(true);
    TFont font;
    font.SetColor(clWindowText);
    TColor background = clWindow;
    TGridDrawState state;
    // The cell is in column 2 while the current one is in column 1, so the row alone causes the
    // highlight. The empty state comes back with gdSelected added.
    EXPECT_TRUE(style.GetDataCellColors(Grid, 2, 1, 1, 0, state, false, &font, background));
    EXPECT_TRUE(state.Contains(gdSelected));
    EXPECT_EQ(background, TDBGridEhStyle::MixColors(clWindow, clHighlight, true));
    EXPECT_EQ(font.GetColor(), clWindowText);
    // Another row stays as it is.
    TGridDrawState other;
    // The background is both input and output and still holds the blend from the last call, so it
    // is reset first.
    background = clWindow;
    EXPECT_FALSE(style.GetDataCellColors(Grid, 2, 2, 1, 1, other, false, &font, background));
    EXPECT_EQ(background, clWindow);
    // While a selection exists the current row is not highlighted as a whole.
    Grid->Selection()->ChangeKind(gstAll);
    TGridDrawState withSelection;
    background = clWindow;
    // The same cell that was highlighted above now stays plain, which leaves the selection as the
    // only difference.
    EXPECT_FALSE(
        style.GetDataCellColors(Grid, 2, 1, 1, 0, withSelection, false, &font, background));
    EXPECT_EQ(background, clWindow);
    Grid->Selection()->ChangeKind(gstNon);
}

TEST_F(GridStyleColours, NothingIsHighlightedWhileTheLayoutIsLockedUnlessRowsAreSelected)
{
    TDBGridEhStyle style;
    Focus(true);
    Grid->LockLayout();
    TFont font;
    TColor background = clWindow;
    TGridDrawState state{gdSelected, gdFocused};
    EXPECT_FALSE(style.GetDataCellColors(Grid, 1, 1, 0, 0, state, false, &font, background));
    // Row selection is the exception: the same cell is highlighted again although the layout is
    // still locked.
    Grid->SetOptions(Grid->GetOptions() | TDBGridOptions{dgRowSelect});
    EXPECT_TRUE(style.GetDataCellColors(Grid, 1, 1, 0, 0, state, false, &font, background));
    Grid->UnlockLayout();
}

TEST_F(GridStyleColours, APaletteDisplayShowsTheHighlightPlain)
{
    TPaletteStyle style;
    ASSERT_EQ(style.GetScreenColorCount(), 256);
    for (bool focused : {true, false}) {
        SCOPED_TRACE(focused);
        Focus(focused);
        TFont font;
        font.SetColor(clWindowText);
        TColor background = clWindow;
        TGridDrawState state;
        EXPECT_TRUE(style.GetDataCellColors(Grid, 1, 2, 0, 1, state, true, &font, background));
        // At 256 colours nothing is blended. The unfocused selection takes the plain button face
        // and keeps its font colour, since highlight text is meant for the highlight behind it.
        EXPECT_EQ(background, focused ? clHighlight : clBtnFace);
        EXPECT_EQ(font.GetColor(), focused ? clHighlightText : clWindowText);
    }
}

TEST_F(GridStyleColours, FixedCells)
{
    TDBGridEhStyle style;
    TPaletteStyle palette;
    const TColor dark = TColor(RGB(64, 64, 64));
    // Both blends start from the button face, the normal background of a fixed cell, and not from
    // the window colour used for data cells.
    const TColor blendFocused = TDBGridEhStyle::MixColors(clBtnFace, clHighlight, true);
    const TColor blendIdle = TDBGridEhStyle::MixColors(clBtnFace, clBtnShadow, false);
    struct Case {
        TDBGridEhStyle* Style;
        bool Focused;
        int AreaCol, AreaRow;
        bool Highlighted;
        bool Expected;
        TColor Background, FontColor;
    };
    // In these cases area rows 0 to 2 turn dark with white text whatever the focus, while rows 3
    // and 4 blend on a true-colour display or take plain colours on a palette one. A cell that is
    // not highlighted keeps its colours and yields false.
    const Case cases[] = {
        {&style, true, 1, 0, false, false, clBtnFace, clBtnText},  // not highlighted
        {&style, true, 0, 0, true, true, dark, clWhite},           // indicator title
        {&style, false, 0, 2, true, true, dark, clWhite},          // indicator of a data row
        {&style, true, 1, 0, true, true, dark, clWhite},           // title
        {&style, true, 1, 1, true, true, dark, clWhite},           // filter
        {&style, true, 0, 3, true, true, blendFocused, clBtnText}, // indicator after the data
        {&style, true, 1, 4, true, true, blendFocused, clBtnText}, // footer
        {&style, false, 1, 4, true, true, blendIdle, clBtnText},
        {&palette, true, 1, 4, true, true, clHighlight, clHighlightText},
        {&palette, false, 1, 4, true, true, clBtnFace, clBtnText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.AreaCol << "," << c.AreaRow << " focused " << c.Focused
                                        << " palette " << (c.Style == &palette));
        Focus(c.Focused);
        TFont font;
        font.SetColor(clBtnText);
        TColor background = clBtnFace;
        // The cell coordinates stay at 0, 0 and the state is empty in every case, so the area, the
        // focus, the flag and the style alone decide the result.
        EXPECT_EQ(c.Style->GetFixedCellColors(Grid, 0, 0, c.AreaCol, c.AreaRow, {}, c.Highlighted,
                                              &font, background),
                  c.Expected);
        EXPECT_EQ(background, c.Background);
        EXPECT_EQ(font.GetColor(), c.FontColor);
    }
}

} // namespace
