/*
 * Drives a grid through its window messages and checks what reaches the dataset, the columns and
 * the controls around it. Most tests take a wide dataset of nine columns, put it in a grid sized
 * to a given number of data rows with columns 80 pixels wide, and then send scroll, command or
 * dialog messages straight to the window procedure. External scroll bars are tested in both
 * directions, the grid setting the bar and the bar moving the grid. A derived fixture adds a
 * lookup column and writes editor text back through it.
 */
#include "grid_fixture.h"

#include "grid/grid_scroll_bar.h"
#include "platform/forms/edits.h"
#include "platform/forms/scroll_bar.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/messages.h"

namespace {

// The grid as its messages reach it: the editor callbacks open for the lookup cases.
class MessageGrid : public TCountingGrid {
public:
    using TCountingGrid::TCountingGrid;
    using TDBGridEh::GetEditText;
    using TDBGridEh::SetEditText;
};

class GridMessagesTest : public GridTest {
protected:
    // COUNT records of NAME string(20) and eight integer columns C1..C8.
    TRxMemoryData* MakeWide(int Count)
    {
        auto* data = new TRxMemoryData(&Owner);
        AddField<TStringField>(data, QStringLiteral("NAME"), 20);
        for (int c = 1; c <= 8; ++c)
            AddField<TIntegerField>(data, QStringLiteral("C%1").arg(c));
        data->Open();
        // Only NAME gets a value, so the integer columns stay without one.
        for (int i = 1; i <= Count; ++i)
            AppendRecord(data, {Variant(QStringLiteral("R%1").arg(i))});
        data->First();
        return data;
    }
    // A sized grid whose columns are all 80 pixels wide.
    MessageGrid* MakeSized(TDataSet* Data, int DataRows, int FooterRows = 0)
    {
        // The height is fitted to the rows first; the equal widths then make the number of visible
        // columns independent of the field types.
        auto* grid = MakeSizedGrid<MessageGrid>(Data, DataRows, FooterRows);
        for (int i = 0; i < grid->GetColumns()->Count(); ++i)
            grid->GetColumns()->Items(i)->SetWidth(80);
        return grid;
    }
    // Code goes into the low word and Pos into the high word, as the scroll messages carry them.
    // From is the handle of the sending bar; 0 stands for the window's own bar.
    static void Scroll(TWinControl* Grid, UINT Msg, int Code, int Pos = 0, LPARAM From = 0)
    {
        Grid->Perform(Msg, MAKEWPARAM(Code, Pos), From);
    }
};

TEST_F(GridMessagesTest, PageDownMovesByTheVisibleDataRowsAtLeastOne)
{
    struct Case {
        int DataRows;
        int FooterRows;
        int Step;
    };
    // With 5 visible rows a page goes from record 1 to 6 and back. Without a single whole data row
    // the step is still 1, otherwise paging would stand still. The 40 records keep the page from
    // being cut short at the end.
    for (const Case c : {Case{5, 0, 5}, Case{5, 2, 5}, Case{1, 2, 1}, Case{0, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.DataRows << " rows, " << c.FooterRows << " footers");
        TRxMemoryData* data = MakeWide(40);
        MessageGrid* grid = MakeSized(data, c.DataRows, c.FooterRows);
        EXPECT_EQ(grid->VisibleDataRowCount(), c.Step);
        Scroll(grid, WM_VSCROLL, SB_PAGEDOWN);
        EXPECT_EQ(data->GetRecNo(), 1 + c.Step);
        Scroll(grid, WM_VSCROLL, SB_PAGEUP);
        EXPECT_EQ(data->GetRecNo(), 1);
    }
}

TEST_F(GridMessagesTest, DataAreaLiesBetweenTitlesAndFootersRightOfTheIndicator)
{
    // Cells is given as left, top, right, bottom in raw cells. 30 records are cut to the 5 rows
    // that fit, 3 records fill just 3, and an empty dataset still has one row.
    struct Case {
        int Records;
        int FooterRows;
        int DataRows;
        TGridRect Cells;
    };
    // 9 columns after the indicator; a 5-row area; with footers the spacer row is not data.
    for (const Case c : {Case{3, 0, 3, {1, 1, 9, 3}}, Case{30, 0, 5, {1, 1, 9, 5}},
                         Case{3, 2, 3, {1, 1, 9, 3}}, Case{0, 2, 1, {1, 1, 9, 1}}}) {
        SCOPED_TRACE(testing::Message() << c.Records << " records, " << c.FooterRows << " footers");
        MessageGrid* grid = MakeSized(MakeWide(c.Records), 5, c.FooterRows);
        EXPECT_EQ(grid->DataRowCount(), c.DataRows);
        EXPECT_EQ(grid->DataAreaGridRect(), c.Cells);
        const TRect area = grid->DataAreaRect();
        EXPECT_EQ(area.top, grid->CellRect(1, 1).top);
        EXPECT_EQ(area.left, grid->CellRect(1, 1).left);
        // The area ends with the last data row and not with the client area, so the empty space
        // under few records is left out.
        EXPECT_EQ(area.bottom, grid->CellRect(1, c.Cells.Bottom).bottom);
    }
}

TEST_F(GridMessagesTest, HorizontalThumbTracksOnlyWithTracking)
{
    MessageGrid* grid = MakeSized(MakeWide(3), 5);
    // Makes sure that position 3 can be reached, so that the expected column is not cut off at the
    // end of the range.
    ASSERT_GT(grid->GetColCount() - grid->VisibleColCount(), 3);
    const int first = grid->GetLeftCol();
    // Without tracking, dragging the thumb moves nothing and only its release scrolls. The
    // position counts from the first scrollable column: with one fixed column, 3 gives left column
    // 4.
    Scroll(grid, WM_HSCROLL, SB_THUMBTRACK, 3);
    EXPECT_EQ(grid->GetLeftCol(), first);
    Scroll(grid, WM_HSCROLL, SB_THUMBPOSITION, 3);
    EXPECT_EQ(grid->GetLeftCol(), grid->GetFixedCols() + 3);
    grid->GetHorzScrollBar()->SetTracking(true);
    Scroll(grid, WM_HSCROLL, SB_THUMBTRACK, 1);
    EXPECT_EQ(grid->GetLeftCol(), grid->GetFixedCols() + 1);
}

TEST_F(GridMessagesTest, PreferredSearchMakesTheGridAskForCharactersInDialogs)
{
    MessageGrid* grid = MakeSized(MakeWide(3), 5);
    // With editing off the grid does not ask for characters, so the flag found later is due to the
    // search option.
    grid->SetOptions(grid->GetOptions() - TDBGridOptions{dgEditing});
    EXPECT_FALSE(grid->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS);
    grid->SetOptionsEh(grid->GetOptionsEh() | TDBGridEhOptions{dghPreferIncSearch});
    const LRESULT code = grid->Perform(WM_GETDLGCODE, 0, 0);
    EXPECT_TRUE(code & DLGC_WANTCHARS);
    // The platform grid's own wishes stay.
    EXPECT_TRUE(code & DLGC_WANTARROWS);
}

TEST_F(GridMessagesTest, ASizeChangeRefitsTheColumnsOnlyWithAutoFit)
{
    TRxMemoryData* data = MakeWide(40);
    MessageGrid* grid = MakeSized(data, 5);
    int layouts = grid->Layouts;
    // Adds exactly three rows, each with its one-pixel line, which takes the grid from 5 data rows
    // to 8.
    grid->SetHeight(grid->GetHeight() + 3 * (grid->GetDefaultRowHeight() + 1));
    // The rows follow the height without a layout.
    EXPECT_EQ(grid->Layouts, layouts);
    EXPECT_EQ(grid->DataRowCount(), 8);
    grid->SetAutoFitColWidths(true);
    // Read again after the option is set, so a layout caused by switching it on is not taken for
    // one caused by the width.
    layouts = grid->Layouts;
    grid->SetWidth(grid->GetWidth() + 100);
    EXPECT_GT(grid->Layouts, layouts);
}

TEST_F(GridMessagesTest, ExternalVerticalBarTakesTheRecordRangeFromTheGridsOwnBar)
{
    TRxMemoryData* data = MakeWide(30);
    MessageGrid* grid = MakeSized(data, 5);
    auto* bar = new TScrollBar(Form.get());
    bar->SetKind(sbVertical);
    bar->SetParent(Form.get());
    grid->GetVertScrollBar()->SetExtScrollBar(bar);
    data->MoveBy(9);
    EXPECT_EQ(bar->GetMin(), 1);
    // The maximum is 30 records + 5 visible rows - 1. A Windows bar can be dragged only as far as
    // maximum - page + 1, which is then 30, the last record.
    EXPECT_EQ(bar->GetMax(), 34);
    EXPECT_EQ(bar->GetPageSize(), 5);
    EXPECT_EQ(bar->GetPosition(), 10);
    EXPECT_FALSE(grid->ScrollBarShown(SB_VERT));
    // The bar's own scrolling moves the dataset.
    bar->Perform(CN_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 20), LPARAM(bar->Handle()));
    EXPECT_EQ(data->GetRecNo(), 20);
    EXPECT_EQ(bar->GetPosition(), 20);
    grid->GetVertScrollBar()->SetExtScrollBar(nullptr);
    // Once the external bar is detached the grid must show its own again, or no vertical bar would
    // be left.
    EXPECT_TRUE(grid->ScrollBarShown(SB_VERT));
}

TEST_F(GridMessagesTest, ExternalHorizontalBarSpansTheScrollableColumnsIn127Steps)
{
    MessageGrid* grid = MakeSized(MakeWide(3), 5);
    auto* bar = new TScrollBar(Form.get());
    bar->SetParent(Form.get());
    grid->GetHorzScrollBar()->SetExtScrollBar(bar);
    grid->UpdateHorzExtScrollBar();
    TGridDrawInfo info;
    grid->CalcDrawInfo(info);
    // How far the left column can move: the furthest left column that still fills the view, less
    // the fixed columns.
    const int span =
        grid->CalcMaxTopLeft({grid->GetColCount() - 1, 0}, info).X - grid->GetFixedCols();
    ASSERT_GT(span, 1);
    EXPECT_EQ(bar->GetMax(), 127);
    EXPECT_EQ(bar->GetPosition(), 0);
    EXPECT_EQ(bar->GetPageSize(), grid->VisibleColCount());
    grid->SetLeftCol(grid->GetFixedCols() + span);
    EXPECT_EQ(bar->GetPosition(), 127);
    // The bar's thumb in the middle scrolls to the middle column, not to column 63.
    bar->Perform(CN_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 64), LPARAM(bar->Handle()));
    // The thumb's place is converted by proportion. With a span of 5, position 64 gives 64 * 5 /
    // 127 = 2.52, rounded to 3 columns past the fixed ones.
    EXPECT_EQ(grid->GetLeftCol(), grid->GetFixedCols() + MulDiv(64, span, 127));
}

TEST_F(GridMessagesTest, EditChangeOfAnotherChildIsReflectedToIt)
{
    MessageGrid* grid = MakeSized(MakeWide(3), 5);
    auto* edit = new TEdit(Form.get());
    edit->SetParent(grid);
    int changes = 0;
    edit->FOnChange = [&](TObject*) { ++changes; };
    // An edit control notifies its parent, here the grid, with the code in the high word and its
    // handle in lParam. The grid has to pass this on, or the child never hears of its own change.
    grid->Perform(WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), LPARAM(edit->Handle()));
    EXPECT_EQ(changes, 1);
    // Other notifications are not reflected.
    grid->Perform(WM_COMMAND, MAKEWPARAM(0, EN_UPDATE), LPARAM(edit->Handle()));
    EXPECT_EQ(changes, 1);
}

TEST_F(GridMessagesTest, ParentFontAndColourReachTitlesAndFooters)
{
    MessageGrid* grid = MakeSized(MakeWide(3), 5, 1);
    grid->SetParentFont(true);
    grid->SetParentColor(true);
    // Changed after the grid began to follow its parent, so the new size can reach it only by
    // notification.
    Form->GetFont()->SetSize(14);
    EXPECT_EQ(grid->GetTitleFont()->GetSize(), 14);
    EXPECT_EQ(grid->GetFooterFont()->GetSize(), 14);
    // Following the parent does not make them fonts of the grid's own.
    EXPECT_TRUE(grid->GetParentFont());
    EXPECT_EQ(grid->GetColumns()->Items(0)->GetFont()->GetSize(), 14);
    Form->SetColor(clYellow);
    EXPECT_EQ(grid->GetFooterColor(), clYellow);
    // Once the tie is cut the last inherited size stays: the form goes to 9, the titles keep 14.
    grid->SetParentFont(false);
    Form->GetFont()->SetSize(9);
    EXPECT_EQ(grid->GetTitleFont()->GetSize(), 14);
}

TEST_F(GridMessagesTest, FrozenColumnCanBecomeCurrent)
{
    MessageGrid* grid = MakeSized(MakeWide(3), 5);
    grid->SetFrozenCols(2);
    // The indicator and two frozen columns.
    ASSERT_EQ(grid->GetFixedCols(), 3);
    grid->MoveToGridColumn(5);
    EXPECT_EQ(grid->GetCol(), 5);
    // Column 1 is frozen and so lies among the fixed columns, yet it can be made current like a
    // scrollable one.
    grid->MoveToGridColumn(1);
    EXPECT_EQ(grid->GetCol(), 1);
    EXPECT_EQ(grid->SelectedField()->GetFieldName(), QStringLiteral("NAME"));
    // The indicator is never current.
    grid->MoveToGridColumn(0);
    EXPECT_EQ(grid->GetCol(), 1);
}

TEST_F(GridMessagesTest, ReadOnlyRepaintsOnlyWhenItChanges)
{
    MessageGrid* grid = MakeSized(MakeWide(3), 5);
    // Empties the update region, so whatever is found in it afterwards comes from the setter.
    ValidateRect(grid->Handle(), nullptr);
    grid->SetReadOnly(false);
    TRect update;
    EXPECT_FALSE(GetUpdateRect(grid->Handle(), &update, FALSE));
    grid->SetReadOnly(true);
    EXPECT_TRUE(GetUpdateRect(grid->Handle(), &update, FALSE));
}

// A lookup column of meter types through TYPEID.
class GridLookupTest : public GridMessagesTest {
protected:
    // The lookup dataset is made first because the lookup field refers to it, and the fields are
    // added before the dataset is opened. The single record starts with key 1.
    void SetUp() override
    {
        Types = MakeMeterTypes();
        Data = new TRxMemoryData(&Owner);
        AddField<TIntegerField>(Data, QStringLiteral("TYPEID"));
        AddTypeLookup(Data, Types);
        Data->Open();
        AppendRecord(Data, {Variant(1)});
        Grid = MakeSized(Data, 5);
        // Raw column 1 is TYPEID, so the lookup column is 2; the assertion guards this order.
        Grid->MoveToGridColumn(2);
        ASSERT_EQ(Grid->CurrentColumn()->GetFieldName(), QStringLiteral("TYPENAME"));
    }
    // The editor's text written back as the data link does when the row is posted.
    void Write(const QString& Text)
    {
        // The text is read before it is replaced, as an editor opening on the cell would do, and
        // the dataset is put into edit state before the grid writes to it.
        Grid->GetEditText(2, 1);
        Grid->SetEditText(2, 1, Text);
        Data->Edit();
        Grid->UpdateData();
    }
    Variant TypeId() const { return Data->FieldByName(QStringLiteral("TYPEID"))->GetValue(); }

    TRxMemoryData* Types = nullptr;
    TRxMemoryData* Data = nullptr;
    MessageGrid* Grid = nullptr;
};

TEST_F(GridLookupTest, TypedTextStoresTheKeyOfTheMatchingLookupRecord)
{
    struct Case {
        QString Text;
        bool NotInListFinds;
        int Key; // 0: Null
    };
    // The order matters: the last case leaves its new record in Types, so the same text must be
    // tried as unknown before that.
    const Case cases[] = {
        {"меркурий", false, 3},   // found, case ignored
        {"СО-505", false, 1},     // the shown text again: the key stays
        {"Энергомера", false, 0}, // not in the list
        {"Энергомера", true, 4},  // the event added it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        // Runs when the text is not in the list. Adding the record alone is not enough: Recheck
        // asks the grid to search once more, and it then finds key 4.
        Grid->CurrentColumn()->FOnNotInList = [&](TObject*, const QString& Text, bool& Recheck) {
            if (!c.NotInListFinds)
                return;
            AppendRecord(Types, {Variant(4), Variant(Text)});
            Recheck = true;
        };
        Write(c.Text);
        EXPECT_EQ(TypeId().IsNull() ? 0 : TypeId().AsInteger(), c.Key);
        // Drops the written key, so each case starts again from key 1.
        Data->Cancel();
    }
}

} // namespace
