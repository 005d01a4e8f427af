// Renders every component in its states off-screen and writes the pictures to a temporary folder
// (printed at the end) so they can be looked at; the checks here only make sure something was
// drawn.
#include "components_fixture.h"

#include "components/color_string_grid.h"
#include "components/drawing_helpers.h"
#include "components/notebooks.h"
#include "components/picture_button.h"
#include "components/speed_form.h"
#include "components/split_bar.h"
#include "components/split_container.h"
#include "components/toolbar_button.h"

#include "platform/winapi/handles.h"

#include <QPainter>

namespace {

// Paints a windowed control with all its windowed children at their places.
QImage RenderTree(TWinControl* control)
{
    // The control is painted first and its children over it, each by a recursive call, so
    // grandchildren land inside their parent's picture. Later children cover earlier ones where
    // they overlap. Children without a window are not drawn here, since painting those is the
    // parent's own work, and hidden ones are left out together with whatever they contain.
    QImage image = RenderControl(control);
    QPainter painter(&image);
    for (int i = 0; i < control->ControlCount(); ++i)
        if (auto* child = ObjectAs<TWinControl>(control->Controls(i)); child && child->GetVisible())
            painter.drawImage(child->GetLeft(), child->GetTop(), RenderTree(child));
    return image;
}

// A 16 x 16 picture: a blue square with black sides and a yellow diagonal on fuchsia.
std::unique_ptr<TBitmap> SampleGlyph(int parts = 1)
{
    // The caller owns the bitmap. Its width is 16 pixels for each part, so the buttons can tell
    // the number of parts from its proportions.
    auto b = std::make_unique<TBitmap>();
    b->SetSize(16 * parts, 16);
    TCanvas* c = b->GetCanvas();
    for (int part = 0; part < parts; ++part)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // The later tests overwrite the earlier ones, so their order decides the picture.
                // The square covers 3 to 12 both ways and the diagonal runs across it, but its two
                // ends, (3, 3) and (12, 12), turn black because the sides come last. The corners
                // stay fuchsia, which makes the bottom-left pixel the transparent colour.
                TColor color = clFuchsia;
                if (x >= 3 && x < 13 && y >= 3 && y < 13)
                    color = part == 1 ? clGray : clBlue;
                if (x == y && x >= 3 && x < 13)
                    color = clYellow;
                if ((x == 3 || x == 12) && y >= 3 && y < 13)
                    color = clBlack; // what the old disabled style keeps
                c->SetPixels(part * 16 + x, y, color);
            }
    return b;
}

class RenderTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Folder = QDir::temp().filePath(QStringLiteral("lt5192-components"));
        // An existing folder is no error, and files of the same name from an earlier run are
        // overwritten.
        QDir().mkpath(Folder);
        Form = MakeForm();
        // The form is shown and its messages handled before a test adds controls, so focus and
        // mouse messages meet a live window.
        Form->Show();
        Pump();
    }
    // A failed ASSERT leaves this function but not the test that called it, so the remaining
    // pictures are still produced. The path is printed after the file has been written.
    void Save(const QImage& image, const QString& name)
    {
        const QString path = QDir(Folder).filePath(name + QStringLiteral(".png"));
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        std::printf("rendered %s\n", qPrintable(path));
    }

    QString Folder;
    FormPtr Form;
};

TEST_F(RenderTest, PictureButtonInEveryFrameStyleAndState)
{
    auto* b = new TabcPicBtn(Form.get());
    b->SetBounds(10, 10, 100, 40);
    b->SetParent(Form.get());
    b->SetCaption("OK");
    auto picture = std::make_unique<TPicture>();
    picture->SetBitmap(SampleGlyph().get());
    b->SetPicture(picture.get());
    // Exists to take the focus away from the button being drawn; its size and place do not matter.
    auto* other = new TabcPicBtn(Form.get());
    other->SetBounds(200, 10, 10, 10);
    other->SetParent(Form.get());

    // One cell of the sheet: the 100 x 40 button with 2 pixels of white on each side. Columns are
    // states and rows are frame styles.
    const int w = 104, h = 44, states = 5;
    QImage sheet(w * states, h * ButtonStyleCount, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int style = 0; style < ButtonStyleCount; ++style) {
        b->SetStyle(TabcButtonStyle(style));
        for (int state = 0; state < states; ++state) {
            // Focus is not undone by the messages at the end of the loop, so it is moved away
            // here, before each state is set up.
            other->SetFocus();
            // State 0 has no case: it is the button at rest.
            switch (state) {
            case 1:
                b->Perform(CM_MOUSEENTER, 0, 0);
                break;
            case 2:
                b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 20));
                break;
            case 3:
                b->SetFocus();
                break;
            case 4:
                b->SetEnabled(false);
                break;
            }
            painter.drawImage(state * w + 2, style * h + 2, RenderControl(b));
            // The same clean-up follows each state, whether or not the button was pressed or hot.
            // The release lies outside the button, so it does not count as a click.
            b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
            b->Perform(CM_MOUSELEAVE, 0, 0);
            b->SetEnabled(true);
        }
    }
    // Painting is ended before the sheet is saved, so the image is no longer in use by the
    // painter.
    painter.end();
    Save(sheet, "picture_button_styles");

    // Layouts, highlights and text styles.
    QImage looks(w * 6, h * 3, QImage::Format_RGB32);
    // The first row shows the six layouts, the second the four highlights, and the third the three
    // text styles followed by the disabled look.
    looks.fill(Qt::white);
    QPainter p2(&looks);
    b->SetStyle(absFramedRaised);
    for (int layout = 0; layout < 6; ++layout) {
        b->SetLayout(TabcButtonLayout(layout));
        p2.drawImage(layout * w + 2, 2, RenderControl(b));
    }
    // Back to one fixed layout, so that the second row differs in nothing but the highlight; the
    // highlight is reset in the same way before the text styles.
    b->SetLayout(ablGlyphLeft);
    for (int highlight = 0; highlight < 4; ++highlight) {
        b->SetPictureHighlight(TabcGlyphHighlight(highlight));
        p2.drawImage(highlight * w + 2, h + 2, RenderControl(b));
    }
    b->SetPictureHighlight(aghNormal);
    for (int text = 0; text < 3; ++text) {
        b->SetTextStyle(TabcTextStyle(text));
        p2.drawImage(text * w + 2, 2 * h + 2, RenderControl(b));
    }
    // Uses the free fourth cell of the third row. The text style is still the last one set by the
    // loop.
    b->SetEnabled(false);
    b->SetDisabledShadow(true);
    p2.drawImage(3 * w + 2, 2 * h + 2, RenderControl(b));
    p2.end();
    Save(looks, "picture_button_looks");
    EXPECT_FALSE(sheet.isNull());
}

TEST_F(RenderTest, ToolbarButtonInItsStates)
{
    auto glyph = SampleGlyph();
    const int w = 54, h = 54;
    QImage sheet(w * 6, h * 3, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int row = 0; row < 3; ++row) {
        // Each row gets a new button, placed 60 pixels further right. With a width of 50 they do
        // not overlap, so a cursor over one is not over its neighbour.
        auto* b = new TabcToolbarButton(Form.get());
        b->SetBounds(10 + row * 60, 10, 50, 50);
        b->SetParent(Form.get());
        b->SetGlyph(glyph.get());
        // Group and AllowAllUp belong together: the group lets the button stay down for state 3,
        // and AllowAllUp lets SetDown(false) release it again.
        b->SetGroupIndex(1);
        b->SetAllowAllUp(true);
        if (row == 1)
            b->SetFlat(false);
        if (row == 2) {
            b->SetDisplayMode(admBoth);
            b->SetCaption("Go");
            b->SetLayout(blGlyphTop);
            b->SetDropdownAlways(true);
        } else {
            b->SetDisplayMode(admGlyphOnly);
        }
        for (int state = 0; state < 6; ++state) {
            // The mouse message carries client coordinates while the cursor is set in screen
            // coordinates. Both describe the same point, so the button finds the pointer over
            // itself whichever it consults.
            const TPoint at = b->ClientToScreen(TPoint(5, 5));
            if (state == 1) {
                SetCursorPos(at.x, at.y);
                b->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
            } else if (state == 2) {
                SetCursorPos(at.x, at.y);
                b->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
                b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            } else if (state == 3) {
                b->SetDown(true);
            } else if (state == 4) {
                b->SetEnabled(false);
            } else if (state == 5) {
                // The older disabled style is switched on before disabling, so columns 4 and 5
                // show the two disabled looks side by side.
                b->SetOldDisabledStyle(true);
                b->SetEnabled(false);
            }
            painter.drawImage(state * w + 2, row * h + 2, RenderControl(b));
            // Ends a press without a click. The lines after it undo the other states, so each
            // column starts from a resting button.
            b->Perform(WM_CANCELMODE, 0, 0);
            b->SetEnabled(true);
            b->SetDown(false);
            b->SetOldDisabledStyle(false);
            // The cursor leaves the button, then the test's clock is moved on and messages are
            // handled, so that timed reactions to the mouse leaving can run before the next state
            // is drawn.
            SetCursorPos(0, 0);
            Clock.Advance(125);
            Pump();
        }
    }
    painter.end();
    Save(sheet, "toolbar_button_states");
}

TEST_F(RenderTest, ColourGridSplitBarAndEdgePanels)
{
    auto* grid = new TColorStringGrid(Form.get());
    grid->SetBounds(0, 0, 330, 110);
    grid->SetColCount(4);
    grid->SetRowCount(4);
    grid->SetParent(Form.get());
    grid->GetFixedColParam()->SetColor(clSkyBlue);
    grid->GetFixedRowParam()->SetColor(clMoneyGreen);
    grid->GetTopLeftCorner()->SetColor(clCream);
    // Each text names its own cell, as in "2.1" for column 2, row 1, so swapped axes can be seen
    // in the picture.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            grid->GetCellProperties(col, row)->SetText(QString("%1.%2").arg(col).arg(row));
    // TColor has blue in the highest byte, so this is a light red, not a light blue.
    grid->GetCellProperties(1, 1)->SetColor(TColor(0xD7D7FF));
    grid->GetCellProperties(2, 2)->MarkerColor = clLime;
    // Column 3 is the last one, and the overlong text shows how the grid treats text that does not
    // fit.
    grid->GetCellProperties(3, 1)->SetText("a text far wider than its cell");
    Save(RenderTree(grid), "colour_string_grid");

    auto* host = new TPanel(Form.get());
    host->SetBounds(0, 120, 300, 120);
    host->SetBevelOuter(bvNone);
    host->SetParent(Form.get());
    auto* a = new TPanel(Form.get());
    a->SetParent(host);
    a->SetCaption("A");
    auto* b = new TabcCustomEdgePanel(Form.get());
    b->SetParent(host);
    // The edges are bit flags, so a combination draws just the sides named in it.
    b->SetBevelEdges(abeTop | abeLeft);
    b->SetBevelWidth(2);
    b->SetCaption("B: top and left edges");
    auto* bar = new TabcSplitBar(Form.get());
    bar->SetParent(host);
    // The panels get no bounds of their own; the bar arranges its two windows within the host.
    bar->SetWindowA(a);
    bar->SetWindowB(b);
    bar->SetThickness(6);
    Save(RenderTree(host), "split_bar");
    // The two panels and the bar must fill the host without gap or overlap: in 300 pixels a bar of
    // 6 leaves 294 for A and B together.
    EXPECT_EQ(a->GetWidth() + bar->GetWidth() + b->GetWidth(), host->ClientWidth());
}

TEST_F(RenderTest, SpeedFormTabSetAndSplitContainer)
{
    auto* dialog = new TSpeedForm(Form.get());
    dialog->SetParent(Form.get());
    dialog->SetBounds(0, 0, 220, 120);
    dialog->SetCaption("О программе");
    dialog->SetVisibleAtRunTime(true);
    auto* ok = new TabcPicBtn(Form.get());
    // The form owns the button, but its parent is the dialog's content area, so its position
    // counts from there and not from the dialog's outer edge.
    ok->SetParent(dialog->Content());
    ok->SetBounds(60, 40, 75, 25);
    ok->SetCaption("OK");
    ok->SetStyle(absFramedRaised);
    // Room for two pictures of the 220 x 120 dialog, one above the other: the second starts at
    // 130, which leaves a gap of 10.
    QImage sheet(230, 260, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, RenderTree(dialog));
    // Sent directly, as if the focus had moved into the dialog, so the second picture shows it
    // entered and the first one not.
    dialog->Perform(CM_ENTER, 0, 0);
    painter.drawImage(0, 130, RenderTree(dialog));
    painter.end();
    Save(sheet, "speed_form");

    // The controls from here on overlap the dialog on the form, which does no harm because each is
    // rendered into an image of its own.
    auto* notebook = new TabcLRNoteBook(Form.get());
    notebook->SetParent(Form.get());
    notebook->SetBounds(0, 0, 200, 100);
    for (const char* name : {"Поля", "Условия", "Сортировка"}) {
        auto* page = new TPage(Form.get());
        page->SetCaption(name);
        page->SetParent(notebook);
    }
    auto* tabs = new TabcAutoTabSet(Form.get());
    tabs->SetParent(Form.get());
    tabs->SetBounds(0, 100, 300, 21);
    tabs->SetNoteBook(notebook);
    // The form reader normally calls this after loading. The tab set is built in code here, so the
    // call is made by hand once its notebook is assigned.
    tabs->Loaded();
    // Choosing the second tab must turn the notebook to its second page, which the check after the
    // picture confirms.
    tabs->SetTabIndex(1);
    Save(RenderTree(tabs), "auto_tab_set");
    EXPECT_EQ(notebook->GetPageIndex(), 1);

    auto* split = new TabcCustomSplit(Form.get());
    split->SetParent(Form.get());
    split->SetBounds(0, 0, 120, 80);
    split->SetBevelWidth(2);
    Save(RenderTree(split), "split_container");
}

} // namespace
