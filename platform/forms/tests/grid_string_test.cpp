/*
 * Exercises a string grid on a live form: cell and object storage, painting, in-place editing and
 * the focus moves around it, the sizing cursor, and sizes kept in form resources. The fixture
 * shows a form with one plain grid; tests change it, feed it keys or mouse events, and pump the
 * queue before they read what came of it. Painting is judged by grabbing the grid's host into an
 * image and looking up pixels by cell rectangle. The resource test builds its grids from text
 * instead, writes them out through a binary stream and loads the result again.
 */
#include "testing/forms_fixture.h"

#include "platform/forms/edits.h"
#include "platform/forms/inplace_edit.h"
#include "platform/forms/string_grid.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/stream.h"
#include "testing/qstring_print.h"

#include <QImage>

namespace {

// The grid keeps its default shape, 5 columns by 5 rows with one fixed column and one fixed row,
// so (1, 1) is the first editable cell and indexes run from 0 to 4.
class StringGridTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Form = MakeForm();
        Form->SetBounds(100, 100, 500, 400);
        Grid = new TStringGrid(Form.get());
        Grid->SetParent(Form.get());
        // With neither border nor scroll bars the cells start at the host's top-left corner, so
        // CellRect coordinates can be used directly as pixels of the grabbed image.
        Grid->SetBorderStyle(bsNone);
        Grid->SetScrollBars(ssNone);
        Grid->SetBounds(0, 0, 400, 300);
        // A pinned font keeps the painted text independent of the form's default one.
        Grid->GetFont()->SetName(QStringLiteral("DejaVu Sans"));
        Grid->GetFont()->SetHeight(-12);
        Form->Show();
        Pump();
    }
    QImage Grab()
    {
        // Pending layout and repaints must run first, or the image could show the grid as it was
        // before the test's last change.
        Pump();
        return Grid->Host()->grab().toImage();
    }
    // Pixels in the rectangle that differ from the colour at its top-left corner.
    static int Marks(const QImage& image, const TRect& r)
    {
        // The reference pixel and both loops stay one pixel inside the rectangle, so what is drawn
        // along its edge does not count. For a cell of 64 x 24 at the origin, x runs from 1 to 62
        // and y from 1 to 22.
        const QRgb background = image.pixel(r.left + 1, r.top + 1);
        int marks = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x)
                marks += image.pixel(x, y) != background;
        return marks;
    }

    // An edit below the grid, after it in the tab order.
    TEdit* AddEdit(int Left)
    {
        auto* edit = new TEdit(Form.get());
        edit->SetParent(Form.get());
        edit->SetBounds(Left, 320, 100, 20);
        return edit;
    }

    // The editing grid focused and "a" typed: its editor, which has the focus then.
    TInplaceEdit* TypeIntoFirstCell()
    {
        // The key goes to the grid's host, since it is the grid that opens the editor on typing,
        // and only with goEditing set. The result may be null if no editor opened, so callers
        // assert on it before use.
        Grid->SetOptions(Grid->GetOptions() | TGridOptions{goEditing});
        Grid->SetFocus();
        TypeKey(Grid->Host(), Qt::Key_A, QStringLiteral("a"));
        Pump();
        return Grid->InplaceEditor();
    }

    // The form is the grid's owner, which is why the grid is held by a plain pointer and not
    // deleted here.
    FormPtr Form;
    TStringGrid* Grid = nullptr;
};

TEST_F(StringGridTest, CellsAndObjectsAreKeptPerCellAndFollowMovesAndShrinking)
{
    // The grid keeps only the pointer: this object lives on the stack and is gone before the
    // fixture's grid, so the grid must not free it.
    TObject marker;
    Grid->SetCells(2, 3, QStringLiteral("два-три"));
    Grid->SetObjects(4, 0, &marker);
    EXPECT_EQ(Grid->GetCells(2, 3), QStringLiteral("два-три"));
    // The swapped indexes catch a mix-up of column and row.
    EXPECT_EQ(Grid->GetCells(3, 2), QString());
    EXPECT_EQ(Grid->GetObjects(4, 0), &marker);
    EXPECT_EQ(Grid->GetObjects(2, 3), nullptr);

    // Moving column 2 to place 4 shifts columns 3 and 4 one to the left, so the text lands in
    // column 4 and the marker goes from column 4 to 3. Objects have to travel along with the
    // texts.
    Grid->MoveColumn(2, 4);
    EXPECT_EQ(Grid->GetCells(4, 3), QStringLiteral("два-три"));
    EXPECT_EQ(Grid->GetObjects(3, 0), &marker);
    // Row 3 goes up to place 1, pushing rows 1 and 2 down; the marker in row 0 stays.
    Grid->MoveRow(3, 1);
    EXPECT_EQ(Grid->GetCells(4, 1), QStringLiteral("два-три"));

    // Shrinking to 4 columns drops column 4 with its text, and growing back must bring an empty
    // column rather than the old contents. The marker in column 3 is within the smaller grid and
    // survives.
    Grid->SetColCount(4);
    Grid->SetColCount(5);
    EXPECT_EQ(Grid->GetCells(4, 1), QString());
    EXPECT_EQ(Grid->GetObjects(3, 0), &marker);
}

// With 5 columns and 5 rows, index 5 is one past the end. The three calls cover a text written, a
// text read and an object written, and the last is refused for its place even though the object is
// null.
TEST_F(StringGridTest, CellsOutsideTheGridAreRefused)
{
    EXPECT_THROW(Grid->SetCells(5, 0, QStringLiteral("x")), EInvalidGridOperation);
    EXPECT_THROW(Grid->GetCells(0, -1), EInvalidGridOperation);
    EXPECT_THROW(Grid->SetObjects(0, 5, nullptr), EInvalidGridOperation);
}

TEST_F(StringGridTest, PaintsTextFixedCellsAndTheSelection)
{
    Grid->SetCells(2, 2, QStringLiteral("WWW"));
    // Moves the current cell, and the selection with it, away from (2, 2), so the text there is
    // painted on the ordinary background.
    Grid->FocusCell(3, 3, true);
    const QImage image = Grab();
    // The threshold is a loose floor, enough to show that text was drawn without depending on how
    // the glyphs are rendered.
    EXPECT_GT(Marks(image, Grid->CellRect(2, 2)), 20);
    EXPECT_EQ(Marks(image, Grid->CellRect(2, 1)), 0);
    // This pixel lies in the fixed top-left cell. A COLORREF holds red in its lowest byte and blue
    // in its third, so the channels are taken apart before QColor gets them.
    EXPECT_EQ(image.pixel(30, 10),
              QColor(ColorToRGB(clBtnFace) & 0xFF, (ColorToRGB(clBtnFace) >> 8) & 0xFF,
                     (ColorToRGB(clBtnFace) >> 16) & 0xFF)
                  .rgb());
    // The line after a scrollable cell is drawn in the cell line colour.
    const TRect cell = Grid->CellRect(1, 1);
    // The right edge of a TRect is exclusive, so this x is the first pixel after the cell, where
    // its line runs.
    EXPECT_EQ(image.pixel(cell.right, cell.top + 5), QColor(0xC0, 0xC0, 0xC0).rgb());

    // A range shows in the highlight colour apart from the focused cell.
    Grid->FocusCell(4, 4, false);
    // The anchor stayed at (3, 3), so the range now spans (3, 3) to (4, 4): (4, 3) is inside it
    // without being the focused cell, and (2, 2) is outside.
    const QImage selected = Grab();
    const COLORREF highlight = ColorToRGB(clHighlight);
    const QRgb expected =
        QColor(highlight & 0xFF, (highlight >> 8) & 0xFF, (highlight >> 16) & 0xFF).rgb();
    EXPECT_EQ(selected.pixel(Grid->CellRect(4, 3).left + 3, Grid->CellRect(4, 3).top + 3),
              expected);
    EXPECT_NE(selected.pixel(Grid->CellRect(2, 2).left + 3, Grid->CellRect(2, 2).top + 3),
              expected);
}

TEST_F(StringGridTest, TypingEditsTheCurrentCellInPlace)
{
    Grid->SetOptions(Grid->GetOptions() | TGridOptions{goEditing});
    // Text waiting in the next row shows later that the editor loads the cell it moves to.
    Grid->SetCells(1, 2, QStringLiteral("below"));
    std::vector<QString> edits;
    // The handler collects the values it is given, but only the last one is checked, so the number
    // of notifications is left open.
    Grid->FOnSetEditText = [&](TObject*, int, int, const QString& value) {
        edits.push_back(value);
    };
    Grid->SetFocus();
    // Both keys are sent to the grid's host with no pump between them, so the second must reach
    // the cell's text even if the first has already opened the editor.
    TypeKey(Grid->Host(), Qt::Key_A, QStringLiteral("a"));
    TypeKey(Grid->Host(), Qt::Key_B, QStringLiteral("b"));
    Pump();
    TInplaceEdit* editor = Grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->BoundsRect(), Grid->CellRect(1, 1));
    TRect text;
    // EM_GETRECT writes the text rectangle through the pointer passed in LPARAM. The expected
    // margin is 2 pixels at the left, top and right and none at the bottom.
    editor->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    EXPECT_EQ(text, TRect(2, 2, editor->GetWidth() - 2, editor->GetHeight()));
    // The cell already holds the text while the editor is still open: no Enter or change of cell
    // is needed to store it.
    EXPECT_EQ(Grid->GetCells(1, 1), QStringLiteral("ab"));
    EXPECT_FALSE(edits.empty());
    EXPECT_EQ(edits.back(), QStringLiteral("ab"));

    // Down is handed back to the grid: the editor follows to the next row with its text.
    TypeKey(editor->Host(), Qt::Key_Down, QString());
    Pump();
    EXPECT_EQ(Grid->GetRow(), 2);
    EXPECT_EQ(editor->GetText(), QStringLiteral("below"));
    EXPECT_EQ(editor->BoundsRect(), Grid->CellRect(1, 2));
    // Loading the next row's text into the editor must not write it back to the cell just left.
    EXPECT_EQ(Grid->GetCells(1, 1), QStringLiteral("ab"));
}

TEST_F(StringGridTest, FocusLeavingTheEditorForAnotherControlHidesItAndStaysThere)
{
    TEdit* edit = AddEdit(0);
    TInplaceEdit* editor = TypeIntoFirstCell();
    // Stops the test when no editor opened, since the lines below dereference it.
    ASSERT_TRUE(editor && editor->Focused());

    edit->SetFocus();
    Pump();
    EXPECT_TRUE(edit->Focused());
    EXPECT_FALSE(editor->Visible());
    // Losing the focus keeps what was typed, though nothing confirmed it.
    EXPECT_EQ(Grid->GetCells(1, 1), QStringLiteral("a"));
}

// The editor that has the focus goes without the grid being left on the way: the focus stays in
// the grid, and the control after it is never entered.
TEST_F(StringGridTest, HidingTheFocusedEditorKeepsTheFocusInTheGrid)
{
    TEdit* edit = AddEdit(0);
    std::vector<QString> events;
    Grid->FOnExit = [&](TObject*) { events.push_back(QStringLiteral("grid left")); };
    edit->FOnEnter = [&](TObject*) { events.push_back(QStringLiteral("edit entered")); };
    TInplaceEdit* editor = TypeIntoFirstCell();
    ASSERT_TRUE(editor && editor->Focused());

    // Qt passes the focus on when a focused widget is hidden, and the next in the tab order here
    // is the edit. The grid has to take the focus itself for this to stay unnoticed outside.
    Grid->SetEditorMode(false);
    Pump();
    // The empty list rules out a short trip out and back, which the checks of the final focus
    // alone would miss.
    EXPECT_EQ(events, std::vector<QString>{});
    EXPECT_TRUE(Grid->Focused());
    EXPECT_EQ(Form->GetActiveControl(), Grid);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(Grid->GetCells(1, 1), QStringLiteral("a"));
}

// A click on another control while the editor has the focus leaves the grid once, for the control
// clicked: the editor hidden on the way sends the focus nowhere else (here the control after the
// grid in the tab order).
TEST_F(StringGridTest, AClickElsewhereFromTheEditorLeavesTheGridOnceForTheControlClicked)
{
    TEdit* next = AddEdit(0);
    // Created after the other edit, so the control next in the tab order and the one clicked are
    // different, and a detour shows up in the events.
    TEdit* clicked = AddEdit(200);
    std::vector<QString> events;
    Grid->FOnExit = [&](TObject*) { events.push_back(QStringLiteral("grid left")); };
    next->FOnEnter = [&](TObject*) { events.push_back(QStringLiteral("next entered")); };
    clicked->FOnEnter = [&](TObject*) { events.push_back(QStringLiteral("clicked entered")); };
    TInplaceEdit* editor = TypeIntoFirstCell();
    ASSERT_TRUE(editor && editor->Focused());

    ClickHostAt(clicked->Host(), 10, 10);
    EXPECT_EQ(events, (std::vector<QString>{"grid left", "clicked entered"}));
    EXPECT_TRUE(clicked->Focused());
    EXPECT_EQ(Form->GetActiveControl(), clicked);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(Grid->GetCells(1, 1), QStringLiteral("a"));
}

TEST_F(StringGridTest, TheMouseOverASizableLineShowsTheSizingCursor)
{
    Grid->SetOptions(Grid->GetOptions() | TGridOptions{goColSizing, goRowSizing});
    // A cursor of the grid's own, distinct from both sizing ones, makes the fallback recognizable.
    Grid->SetCursor(crHandPoint);
    auto cursorAt = [&](int X, int Y) {
        const QPointF at(X, Y);
        QMouseEvent move(QEvent::MouseMove, at, Grid->Host()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Grid->Host(), &move);
        Pump();
        return Grid->ShownCursor();
    };
    const TRect title = Grid->CellRect(1, 0);
    const TRect fixed = Grid->CellRect(0, 1);
    // A title's right edge sizes its column and a fixed cell's bottom edge sizes its row; the 3
    // pixels keep the point inside that title or fixed cell in the other direction.
    EXPECT_EQ(cursorAt(title.right, title.top + 3), crHSplit);
    EXPECT_EQ(cursorAt(fixed.left + 3, fixed.bottom), crVSplit);
    EXPECT_EQ(cursorAt(title.right - 10, title.top + 3), crHandPoint);
    // Below the titles a column line sizes nothing.
    EXPECT_EQ(cursorAt(title.right, Grid->CellRect(1, 2).top + 3), crHandPoint);
}

TEST_F(StringGridTest, EditorRefusesKeysTheGridDoesNotAccept)
{
    class TDigitsGrid : public TStringGrid {
    public:
        using TStringGrid::TStringGrid;

    protected:
        // Consulted for characters typed into the editor; a false result drops the character.
        bool CanEditAcceptKey(QChar Key) override { return Key.isDigit(); }
    };
    auto* grid = new TDigitsGrid(Form.get());
    grid->SetParent(Form.get());
    grid->SetBounds(0, 0, 300, 200);
    grid->SetOptions(grid->GetOptions() | TGridOptions{goEditing});
    grid->SetFocus();
    // Opens the editor without typing, so that all three keys pass through the editor's own host.
    grid->ShowEditor();
    Pump();
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    for (auto [key, text] :
         std::vector<std::pair<int, QString>>{{Qt::Key_1, "1"}, {Qt::Key_X, "x"}, {Qt::Key_2, "2"}})
        TypeKey(grid->InplaceEditor()->Host(), key, text);
    Pump();
    // The refused "x" came between the digits, so refusing a key neither ends the editing nor
    // blocks the key after it.
    EXPECT_EQ(grid->GetCells(1, 1), QStringLiteral("12"));
}

// Grids as form resources keep them: sizes that differ from the defaults, one per column or row.
using GridResourceTest = FormsTest;

TEST_F(GridResourceTest, GridsReadAndWriteTheirSizesInFormResources)
{
    // The first grid lists a width for each of its 4 columns. The second gives no counts and so
    // has 5 columns and 5 rows, with 7 widths, too many, and 2 heights, too few.
    const QString text = QStringLiteral("object FGrids: TForm\n"
                                        "  Width = 400\n"
                                        "  Height = 300\n"
                                        "  object SGrid: TStringGrid\n"
                                        "    Width = 300\n"
                                        "    Height = 100\n"
                                        "    ColCount = 4\n"
                                        "    RowCount = 3\n"
                                        "    DefaultRowHeight = 18\n"
                                        "    Options = [goFixedVertLine, goFixedHorzLine, "
                                        "goVertLine, goHorzLine, goEditing, goTabs]\n"
                                        "    ColWidths = (\n"
                                        "      30\n"
                                        "      100\n"
                                        "      64\n"
                                        "      64)\n"
                                        "  end\n"
                                        "  object DGrid: TStringGrid\n"
                                        "    Top = 120\n"
                                        "    FixedCols = 0\n"
                                        "    RowHeights = (\n"
                                        "      24\n"
                                        "      40)\n"
                                        "    ColWidths = (\n"
                                        "      1\n"
                                        "      2\n"
                                        "      3\n"
                                        "      4\n"
                                        "      5\n"
                                        "      6\n"
                                        "      7)\n"
                                        "  end\n"
                                        "end\n");
    FormPtr form = LoadForm(text);
    auto* strings = ObjectAs<TStringGrid>(form->FindComponent(QStringLiteral("SGrid")));
    auto* draw = ObjectAs<TStringGrid>(form->FindComponent(QStringLiteral("DGrid")));
    ASSERT_NE(strings, nullptr);
    ASSERT_NE(draw, nullptr);
    auto widths = [](TCustomGrid* grid) {
        std::vector<int> result;
        for (int i = 0; i < grid->GetColCount(); ++i)
            result.push_back(grid->GetColWidths(i));
        return result;
    };
    EXPECT_EQ(widths(strings), (std::vector<int>{30, 100, 64, 64}));
    // No heights are listed for this grid, so its last row takes DefaultRowHeight.
    EXPECT_EQ(strings->GetRowHeights(2), 18);
    EXPECT_TRUE(strings->GetOptions().Contains(goEditing));
    EXPECT_TRUE(strings->GetOptions().Contains(goTabs));
    // Sizes past the last column are ignored; rows not listed keep the default height.
    EXPECT_EQ(widths(draw), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(draw->GetRowHeights(1), 40);
    EXPECT_EQ(draw->GetRowHeights(4), 24);

    TMemoryStream binary, written;
    // The writer is a temporary, gone at the end of this statement. The stream then stands at its
    // end and must be rewound before the conversion can read it.
    TWriter(&binary).WriteRootComponent(form.get());
    binary.SetPosition(0);
    ObjectBinaryToText(&binary, &written);
    // The stream's memory is not a terminated string, so its size is passed along.
    const QString out =
        QString::fromUtf8(static_cast<const char*>(written.Memory()), qsizetype(written.Size()));
    FormPtr copy = LoadForm(out);
    auto* copied = ObjectAs<TStringGrid>(copy->FindComponent(QStringLiteral("SGrid")));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(widths(copied), (std::vector<int>{30, 100, 64, 64}));
    // The plural name does not match DefaultRowHeight, so only written lists of heights are
    // counted. The first grid's rows all equal its default of 18 and need no list; the second has
    // a row of 40.
    EXPECT_EQ(out.count(QStringLiteral("RowHeights")), 1) << "only the draw grid's differ";
}

} // namespace
