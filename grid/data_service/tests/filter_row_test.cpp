// The grid's filter row driven by real key and mouse events: entering it from the records,
// moving between its cells, applying it with Enter, and how it looks.
#include "grid/tests/grid_fixture.h"
#include "testing/control_pixels.h"

#include "grid/columns/column_filter.h"
#include "grid/data_service/filter_text.h"
#include "grid/data_service/inplace_filter_edit.h"
#include "platform/db/ado_dataset.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/stream.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Each test sends real events to the shown Grid and then reads back the grid, its filter editor
// and the Errors list. MakeFilterGrid comes first, except in the tests that need their own data
// set, width or handler. Press and ClickFilterCell work on whatever Grid points to at that moment,
// and EditingIn is the common check of where the editing is.
class FilterRowTest : public ShownGridTest {
protected:
    // Records R1..R5 with the filter row shown; the grid has the focus.
    void MakeFilterGrid()
    {
        MakeGridOf(5);
        Grid->GetSTFilter()->SetVisible(true);
        // The handler only counts, so a test can tell a refused text, which leaves Applied as it
        // was, from an applied one.
        Grid->FOnApplyFilter = [this](TObject*) { ++Applied; };
        Pump();
    }
    void Press(int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {})
    {
        // A key goes where a user's key would go: to the filter editor while it exists and has the
        // focus, otherwise to the grid itself. The same Press therefore works before, during and
        // after a visit to the filter row.
        QWidget* host = Grid->FilterEditor() && Grid->FilterEditor()->Focused()
                            ? Grid->FilterEditor()->Host()
                            : Grid->Host();
        PressKey(host, Key, Text, Mods);
    }
    void ClickFilterCell(int DataCol)
    {
        // Data columns count from 0 but the grid's cells have one column before them, so data
        // column 0 is cell column 1. TitleOffset() is the row of the first record, which puts the
        // filter row one above it.
        const TRect box = Grid->CellRect(DataCol + 1, Grid->TitleOffset() - 1);
        // The cell rectangle lies in client coordinates; the insets turn its centre into a point
        // of the host widget.
        const QPointF local((box.left + box.right) / 2 + Grid->ClientInsets().left,
                            (box.top + box.bottom) / 2 + Grid->ClientInsets().top);
        QWidget* host = Grid->Host();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // Qt reports the buttons still held after the event, so the release names the left
            // button as its cause but passes none as held.
            QMouseEvent event(type, local, host->mapToGlobal(local), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(host, &event);
            Pump();
        }
    }
    bool EditingIn(int DataCol) const
    {
        // FilterEditing() is tested first, so the editor is not asked for its state when no filter
        // cell is open. The grid's own state and the editor's must agree for the result to be
        // true.
        return Grid->FilterEditing() && Grid->FilterColumn() == DataCol &&
               Grid->FilterEditor()->GetVisible() && Grid->FilterEditor()->Focused();
    }

    int Applied = 0;
};

TEST_F(FilterRowTest, UpOnTheFirstRecordEntersTheFilterCellAndDownLeavesIt)
{
    MakeFilterGrid();
    // Starting on the second record makes the first Up an ordinary move to record 1; only an Up
    // pressed on record 1 enters the filter row.
    Data->Next();
    Press(Qt::Key_Up);
    EXPECT_EQ(Num(), 1);
    EXPECT_FALSE(Grid->FilterEditing());
    // Moving to data column 1 shows that the filter cell opened is the one above the current
    // column, not simply the first.
    Press(Qt::Key_Right);
    Press(Qt::Key_Up);
    EXPECT_TRUE(EditingIn(1));
    EXPECT_EQ(Num(), 1);
    // Up in the filter row stays there; Down goes back to the first record.
    Press(Qt::Key_Up);
    EXPECT_TRUE(EditingIn(1));
    Data->Last();
    Press(Qt::Key_Down);
    EXPECT_FALSE(Grid->FilterEditing());
    // The editor is hidden rather than discarded, so it can still be asked here; the focus is back
    // on the grid and the column is kept.
    EXPECT_FALSE(Grid->FilterEditor()->GetVisible());
    EXPECT_TRUE(Grid->Focused());
    EXPECT_EQ(Grid->CurrentDataColumn(), 1);
}

TEST_F(FilterRowTest, ArrowsMoveBetweenFilterCellsWrappingAtBothEnds)
{
    MakeFilterGrid();
    Grid->GetColumns()->Items(1)->GetSTFilter()->SetVisible(false);
    Press(Qt::Key_Up);
    ASSERT_TRUE(EditingIn(0));
    // After typing, the caret stands behind "R2", so the next Left has a character to cross and
    // stays in the cell.
    TypeText(Grid->FilterEditor()->Host(), QStringLiteral("R2"));
    // Left inside the text moves the caret, not the cell.
    Press(Qt::Key_Left);
    EXPECT_TRUE(EditingIn(0));
    // End puts the caret back behind the last character, the only place from which Right goes on
    // to the next cell.
    Press(Qt::Key_End);
    Press(Qt::Key_Right);
    // The column without a filter is passed over.
    EXPECT_TRUE(EditingIn(2));
    // Leaving the cell by an arrow key stores its text with the column, with no Enter pressed.
    EXPECT_EQ(Grid->ColumnFilterText(0), QStringLiteral("R2"));
    // Cell 2 is empty, so its caret is at the end already and a single Right wraps round to cell
    // 0.
    Press(Qt::Key_Right);
    EXPECT_TRUE(EditingIn(0));
    EXPECT_EQ(Grid->FilterEditor()->GetText(), QStringLiteral("R2"));
    // The cell holds "R2" again, so the caret must be at its start before Left can leave it, here
    // wrapping backwards to cell 2.
    Press(Qt::Key_Home);
    Press(Qt::Key_Left);
    EXPECT_TRUE(EditingIn(2));
    // Shift+Tab steps back one filter cell and passes over column 1 as the arrows do.
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(EditingIn(0));
}

TEST_F(FilterRowTest, EnterAppliesTheTypedFilterAndABadTextIsReportedAndKept)
{
    MakeFilterGrid();
    Press(Qt::Key_Right);
    Press(Qt::Key_Up);
    TypeText(Grid->FilterEditor()->Host(), QStringLiteral(">2"));
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(Applied, 1);
    const TSTFilterExpressionEh expression =
        Grid->GetColumns()->Items(1)->GetSTFilter()->GetExpression();
    EXPECT_EQ(expression.FirstOperator, opGreater);
    // Column 1 is numeric, so the typed "2" is held as the number 2.0 and not as text.
    EXPECT_TRUE(expression.FirstOperand == Variant(2.0));
    EXPECT_TRUE(EditingIn(1));

    // The editor stays open after Enter, and the new text takes the place of ">2", as the check of
    // the editor's text below shows.
    TypeText(Grid->FilterEditor()->Host(), QStringLiteral("=1 OR =2 OR =3"));
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // The count is still 1: the text is parsed before the handler is called, and the failed parse
    // ends the apply there.
    EXPECT_EQ(Applied, 1);
    ASSERT_EQ(Errors.size(), 1u);
    // The parser's message ends with the text itself; the closing full stop is added on its way to
    // Errors.
    EXPECT_EQ(Errors[0], QStringLiteral("Incorrect expression: =1 OR =2 OR =3."));
    EXPECT_EQ(Grid->FilterEditor()->GetText(), QStringLiteral("=1 OR =2 OR =3"));
    EXPECT_EQ(Grid->ColumnFilterText(1), QStringLiteral("=1 OR =2 OR =3"));
}

// Blanks around a listed value only separate it from the commas and brackets; blanks inside a
// value belong to it, and a quoted value keeps every blank it holds.
TEST_F(FilterRowTest, AListDropsTheBlanksAroundItsValuesButKeepsThoseInside)
{
    MakeFilterGrid();
    Press(Qt::Key_Up);
    ASSERT_TRUE(EditingIn(0));
    TypeText(Grid->FilterEditor()->Host(), QStringLiteral("In ( New  York , ' R3 ' ,R4 )"));
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_TRUE(Errors.empty());
    // This text is written from the parsed values, not copied from the typing: every string is
    // quoted and the blanks round the commas are gone, while both blanks inside "New  York"
    // remain.
    EXPECT_EQ(Grid->GetColumns()->Items(0)->GetSTFilter()->GetExpressionText(),
              QStringLiteral("In ('New  York',' R3 ','R4')"));
    // The local syntax spells a list out as one comparison for each value, joined by OR inside a
    // single pair of brackets.
    EXPECT_EQ(BuildGridFilterText(Grid, LocalFilterTerm, nullptr, false),
              QStringLiteral(" ([NAME] = 'New  York' OR [NAME] = ' R3 ' OR [NAME] = 'R4') "));
}

TEST_F(FilterRowTest, AListAfterAComparisonIsRefusedWhenTypedNamingTheColumn)
{
    MakeFilterGrid();
    // The fault names the column by its title caption, so the test gives it one it can look for.
    Grid->GetColumns()->Items(0)->GetTitle()->SetCaption(QStringLiteral("Номер"));
    Press(Qt::Key_Up);
    ASSERT_TRUE(EditingIn(0));
    TypeText(Grid->FilterEditor()->Host(), QStringLiteral("=R1,R2"));
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(Applied, 0);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], QStringLiteral("Фильтр столбца «Номер»: несколько значений через запятую "
                                        "пишутся только в In (...) или !In (...): =R1,R2."));
    EXPECT_EQ(Grid->ColumnFilterText(0), QStringLiteral("=R1,R2"));
    // The cell keeps the refused text for correction, but the expression behind it is empty, so
    // the column does not filter.
    EXPECT_EQ(Grid->GetColumns()->Items(0)->GetSTFilter()->GetExpression().FirstOperator, opNone);
}

// The local filter writes a number as "1E-7"; the dataset's filter reads it back.
TEST_F(FilterRowTest, ATinyNumberTypedIntoALocalFilterFindsItsRecords)
{
    QTemporaryDir dir;
    auto* results = new TADODataSet(&Owner);
    results->SetConnection(ConnectToDemoDatabase(dir.path()));
    results->SetCommandText(QStringLiteral("select PIndex, PMeasure from TResult"));
    results->Open();
    // One value lies on each side of the bound 1e-7: 5e-8 must be found and 2e-7 must not.
    for (double measure : {5e-8, 2e-7}) {
        results->Append();
        results->FieldByName(QStringLiteral("PMeasure"))->SetAsFloat(measure);
        results->Post();
    }
    // The expected records are picked by plain comparison before any filter is set, so the result
    // of the filter is measured against something independent of it.
    QStringList tiny;
    for (results->First(); !results->GetEof(); results->Next())
        if (const double measure = results->FieldByName(QStringLiteral("PMeasure"))->GetAsFloat();
            measure > 0 && measure < 1e-7)
            tiny << results->FieldByName(QStringLiteral("PIndex"))->GetAsString();
    // Without a match here, two empty lists would compare equal at the end and prove nothing.
    ASSERT_FALSE(tiny.isEmpty());
    results->SetFiltered(true);
    results->First();
    // Press and EditingIn go through the Grid member, so the new grid has to be stored there.
    Grid = MakeGrid(MakeSource(results));
    Grid->GetSTFilter()->SetVisible(true);
    Grid->GetSTFilter()->SetLocal(true);
    Grid->SetFocus();
    Pump();
    Press(Qt::Key_Right);
    Press(Qt::Key_Up);
    ASSERT_TRUE(EditingIn(1));
    // The upper bound is 1e-7 typed in full; it has to survive being written in the short form and
    // read again.
    TypeText(Grid->FilterEditor()->Host(), QStringLiteral("> 0 AND < 0.0000001"));
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(Errors, std::vector<QString>{});
    // Confirms that the exponent form really reached the dataset, since otherwise the records
    // could match without that form being tried.
    EXPECT_TRUE(results->GetFilter().contains(QStringLiteral("1E-7")))
        << results->GetFilter().toStdString();
    QStringList shown;
    for (results->First(); !results->GetEof(); results->Next())
        shown << results->FieldByName(QStringLiteral("PIndex"))->GetAsString();
    EXPECT_EQ(shown, tiny);
}

TEST_F(FilterRowTest, AFailingApplyStillRestoresTheLeftColumnAndTheEditor)
{
    MakeGridOf(5);
    // The grid is made too narrow for its columns, so opening filter cell 2 has to scroll; the
    // assertion below makes sure it did.
    Grid->SetWidth(120);
    Grid->GetSTFilter()->SetVisible(true);
    Pump();
    Grid->EnterFilterCell(2);
    const int leftCol = Grid->GetLeftCol();
    ASSERT_GT(leftCol, 1);
    // The handler first spoils the scroll position and then throws, so the old left column can
    // only come back if the grid restores it on the failing path too.
    Grid->FOnApplyFilter = [this](TObject*) {
        Grid->SetLeftCol(1);
        throw Exception(QStringLiteral("The filter failed"));
    };
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], QStringLiteral("The filter failed."));
    EXPECT_EQ(Grid->GetLeftCol(), leftCol);
    EXPECT_TRUE(EditingIn(2));
}

TEST_F(FilterRowTest, APressOnAFilterCellOpensItsEditorButNotOnAColumnWithoutAFilter)
{
    MakeFilterGrid();
    Grid->GetColumns()->Items(0)->GetSTFilter()->SetVisible(false);
    ClickFilterCell(0);
    EXPECT_FALSE(Grid->FilterEditing());
    ClickFilterCell(2);
    EXPECT_TRUE(EditingIn(2));
    // A press on the records ends the filter editing.
    const TRect box = Grid->CellRect(1, Grid->TitleOffset() + 1);
    // TitleOffset() + 1 is the row of the second record, hence the record number 2 below; five
    // pixels in from the corner is inside the cell.
    ClickHostAt(Grid->Host(), box.left + 5 + Grid->ClientInsets().left,
                box.top + 5 + Grid->ClientInsets().top);
    EXPECT_FALSE(Grid->FilterEditing());
    EXPECT_EQ(Num(), 2);
}

TEST_F(FilterRowTest, FocusComingBackToTheGridGoesOnToTheFilterEditorWithItsText)
{
    MakeFilterGrid();
    Press(Qt::Key_Up);
    TypeText(Grid->FilterEditor()->Host(), QStringLiteral("R3"));
    // Another control takes the focus while "R3" is typed but not applied.
    AddControl(Form.get(), QStringLiteral("Other"), 250)->SetFocus();
    Pump();
    EXPECT_FALSE(Grid->FilterEditor()->Focused());
    // The focus is given to the grid, not to the editor; the grid hands it on because its filter
    // cell is still open.
    Grid->SetFocus();
    Pump();
    EXPECT_TRUE(EditingIn(0));
    EXPECT_EQ(Grid->FilterEditor()->GetText(), QStringLiteral("R3"));
}

TEST_F(FilterRowTest, TheFilterRowShowsBlueTextOnTheLightenedFixedColour)
{
    MakeFilterGrid();
    Grid->GetColumns()->Items(0)->GetSTFilter()->SetFilterText(QStringLiteral("R1"));
    Grid->GetColumns()->Items(1)->GetSTFilter()->SetFilterText(QStringLiteral("In (1,2)"));
    Pump();
    const QImage image = RenderControl(Grid);
    const QString dir = QDir::temp().filePath(QStringLiteral("lt5192-grid"));
    QDir().mkpath(dir);
    // The picture is kept only for looking at; no check reads the saved file.
    image.save(QDir(dir).filePath(QStringLiteral("filter_row.png")));
    // Cell column 2 is data column 1, the one filtered by "In (1,2)".
    const TRect cell = Grid->CellRect(2, Grid->TitleOffset() - 1);
    // The fixed colour with each part gaining an eighth of itself.
    const COLORREF fixed = ColorToRGB(Grid->GetFixedColor());
    // A part of 200 becomes 200 + 25 = 225; a part of 240 would become 270 and is held at 255.
    const auto lighter = [](int Part) { return std::min(255, Part + Part / 8); };
    EXPECT_EQ(PixelColor(image, cell.right - 3, cell.bottom - 3),
              TColor(RGB(lighter(GetRValue(fixed)), lighter(GetGValue(fixed)),
                         lighter(GetBValue(fixed)))));
    // If every part were already 255, lightening would change nothing and the check above would
    // pass for a row painted in the plain fixed colour.
    EXPECT_NE(fixed, COLORREF(PixelColor(image, cell.right - 3, cell.bottom - 3)));
    // Flat like its editor: no raised frame along the top.
    EXPECT_EQ(PixelColor(image, cell.left + 3, cell.top),
              PixelColor(image, cell.right - 3, cell.bottom - 3));
    bool blue = false;
    // Smoothed letters blend into the background at their edges, so one pixel of pure blue is
    // enough, and the search stops there.
    for (int x = cell.left; x < cell.right && !blue; ++x)
        for (int y = cell.top; y < cell.bottom && !blue; ++y)
            blue = PixelColor(image, x, y) == clBlue;
    EXPECT_TRUE(blue);
}

TEST_F(FilterRowTest, BothFiltersOfAFormResourceLoadAndAreWrittenBackUnchanged)
{
    // Visible is True for the grid's filter and False for the column's, so a value loaded into the
    // wrong one of the two would show.
    const QString resource = QStringLiteral("object FTest: TForm\n"
                                            "  object DBTest: TDBGridEh\n"
                                            "    STFilter.Local = True\n"
                                            "    STFilter.Visible = True\n"
                                            "    Columns = <\n"
                                            "      item\n"
                                            "        FieldName = 'PTipName'\n"
                                            "        STFilter.DataField = 'PTip'\n"
                                            "        STFilter.Visible = False\n"
                                            "      end>\n"
                                            "  end\n"
                                            "end\n");
    FormPtr form = LoadForm(resource);
    auto* grid = ObjectAs<TDBGridEh>(form->FindComponent(QStringLiteral("DBTest")));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->GetSTFilter()->GetLocal());
    EXPECT_TRUE(grid->GetSTFilter()->GetVisible());
    TSTColumnFilterEh* filter = grid->GetColumns()->Items(0)->GetSTFilter();
    EXPECT_EQ(filter->GetDataField(), QStringLiteral("PTip"));
    EXPECT_FALSE(filter->GetVisible());
    TMemoryStream binary, text;
    TWriter(&binary).WriteRootComponent(form.get());
    // Writing leaves the stream at its end; it must be rewound or the conversion to text would
    // find nothing to read.
    binary.SetPosition(0);
    ObjectBinaryToText(&binary, &text);
    const QString written =
        QString::fromUtf8(static_cast<const char*>(text.Memory()), qsizetype(text.Size()));
    // The lines are looked for one by one, so their order and indentation in the written form do
    // not matter.
    for (const char* line : {"STFilter.Local = True", "STFilter.Visible = True",
                             "STFilter.DataField = 'PTip'", "STFilter.Visible = False"})
        EXPECT_TRUE(written.contains(QString::fromLatin1(line))) << line;
}

} // namespace
