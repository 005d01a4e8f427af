// Whole grids rendered off-screen and compared with the pictures in grid/tests/golden/ (a few
// pixels may differ slightly). LT_UPDATE_GOLDEN=1 writes the pictures anew; every rendering is
// also written to $TMPDIR/lt5192-grid/ for a person to look at.
#include "grid_fixture.h"
#include "testing/control_pixels.h"
#include "testing/golden_images.h"

#include "grid/columns/column_title.h"
#include "grid/grid_style.h"
#include "grid/selection/bookmark_list.h"
#include "platform/winapi/gdi.h"

namespace {

// Binds the golden directory and the output subfolder, so that each test names just its picture;
// the leading :: calls the global four-argument function.
void ExpectMatchesGolden(const QImage& Image, const QString& Name)
{
    ::ExpectMatchesGolden(Image, Name, QStringLiteral(LT_GRID_GOLDEN_DIR),
                          QStringLiteral("lt5192-grid"));
}

class GridGoldenTest : public GridTest {
protected:
    // Meters and their errors: a name, a place, a checked flag and an error in per cent.
    TRxMemoryData* MakeMeters(int Count)
    {
        // The owner passed here deletes the dataset, so the tests never free it.
        auto* data = new TRxMemoryData(&Owner);
        AddField<TStringField>(data, QStringLiteral("NAME"), 20);
        AddField<TIntegerField>(data, QStringLiteral("PLACE"));
        AddField<TBooleanField>(data, QStringLiteral("FIT"));
        AddField<TFloatField>(data, QStringLiteral("ERROR"));
        data->Open();
        // Record 1 gets place 2, a set flag and error -0.375; record 4 gets place 2, a clear flag
        // and error 0. Errors grow in steps of 0.125, so records 1 to 3 are negative and the value
        // is exact in binary.
        for (int i = 1; i <= Count; ++i)
            AppendRecord(data, {Variant(QStringLiteral("Счётчик %1").arg(i)), Variant(i % 3 + 1),
                                Variant(i % 2 == 1), Variant(0.125 * i - 0.5)});
        data->First();
        return data;
    }
    // The size is set before the window exists and the rows are counted last, so the row count
    // comes from the final height.
    TDBGridEh* MakeSizedGrid(TDataSet* Data, int Width, int Height)
    {
        TDBGridEh* grid = MakeGrid(MakeSource(Data));
        grid->SetBounds(0, 0, Width, Height);
        grid->HandleNeeded();
        grid->UpdateRowCount();
        return grid;
    }
};

TEST_F(GridGoldenTest, PlainGrid)
{
    TDBGridEh* grid = MakeSizedGrid(MakeMeters(5), 320, 160);
    ExpectMatchesGolden(RenderControl(grid, Unpainted), QStringLiteral("plain_grid"));
}

TEST_F(GridGoldenTest, FlatGridWithFrozenColumnAndFooters)
{
    TRxMemoryData* data = MakeMeters(4);
    TDBGridEh* grid = MakeSizedGrid(data, 320, 180);
    grid->SetFlat(true);
    grid->SetFrozenCols(1);
    grid->SetFooterColor(clBtnFace);
    grid->SetFooterRowCount(2);
    // Row 0 is the upper footer row and row 1 the lower. Columns other than NAME leave Text as it
    // was passed in.
    grid->FOnGetFooterParams = [](TObject*, int, int Row, TColumnEh* Column, TFont*, TColor&,
                                  TAlignment&, TGridDrawState, QString& Text) {
        if (Column->GetFieldName() == QStringLiteral("NAME"))
            Text = Row == 0 ? QStringLiteral("Итого") : QStringLiteral("Среднее");
    };
    // Makes the second record current, so the picture shows the indicator away from the first data
    // row.
    data->Next();
    ExpectMatchesGolden(RenderControl(grid, Unpainted), QStringLiteral("flat_frozen_footers"));
}

TEST_F(GridGoldenTest, SelectedRowsAndSortMarkers)
{
    TRxMemoryData* data = MakeMeters(6);
    TDBGridEh* grid = MakeSizedGrid(data, 320, 160);
    grid->SetOptions(grid->GetOptions() | TDBGridOptions{dgMultiSelect, dgAlwaysShowSelection});
    grid->SetOptionsEh(grid->GetOptionsEh() | TDBGridEhOptions{dghMultiSortMarking});
    grid->GetColumns()->Items(1)->GetTitle()->SetSortMarker(smUpEh);
    grid->GetColumns()->Items(3)->GetTitle()->SetSortMarker(smDownEh);
    // Selects records 1, 3 and 5 of the 6. In the last pass the second step has no record left to
    // move to, which does no harm because nothing more is selected.
    for (int i = 0; i < 3; ++i) {
        grid->SelectedRows()->SetCurrentRowSelected(true);
        data->Next();
        data->Next();
    }
    // Ends on record 3, which is selected, so one picture holds a row both current and selected
    // beside the merely selected rows 1 and 5.
    data->First();
    data->Next();
    data->Next();
    ExpectMatchesGolden(RenderControl(grid, Unpainted), QStringLiteral("selection_sort_markers"));
}

TEST_F(GridGoldenTest, CheckBoxesEditButtonsAnd3DDataCells)
{
    TRxMemoryData* data = MakeMeters(4);
    TDBGridEh* grid = MakeSizedGrid(data, 320, 130);
    grid->SetOptionsEh(grid->GetOptionsEh() | TDBGridEhOptions{dghData3D});
    grid->GetColumns()->Items(2)->SetCheckboxes(true);
    TColumnEh* errors = grid->GetColumns()->Items(3);
    errors->SetButtonStyle(cbsEllipsis);
    // Shows the button in every row of the column, without an open editor.
    errors->SetAlwaysShowEditButton(true);
    grid->FOnDrawColumnCell = [grid](TObject*, const TRect& Rect, int, TColumnEh* Column,
                                     TGridDrawState) {
        // The bench's test window marks an error out of its limits in light red.
        if (Column->GetFieldName() == QStringLiteral("ERROR") &&
            Column->GetField()->GetAsFloat() < 0) {
            grid->Canvas()->GetBrush()->SetColor(TColor(0xD7D7FF));
            grid->Canvas()->FillRect(Rect);
            // The fill has just covered the cell, so the text must be written again after it.
            grid->Canvas()->TextOut(Rect.left + 2, Rect.top + 2, Column->GetField()->GetText());
        }
    };
    ExpectMatchesGolden(RenderControl(grid, Unpainted), QStringLiteral("checkboxes_buttons_3d"));
}

} // namespace
