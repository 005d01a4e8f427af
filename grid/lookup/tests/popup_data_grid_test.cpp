// The drop-down data grid under an edit of a shown form, over an in-memory list of meter types,
// driven by real Qt mouse events on its window and by the keys its owner forwards.
#include "grid/tests/grid_fixture.h"

#include "editors/drop_down_window.h"
#include "editors/lookup_first_row.h"
#include "editors/size_grip.h"
#include "grid/lookup/popup_data_grid.h"
#include "platform/forms/edits.h"
#include "platform/winapi/system_colors.h"
#include "testing/control_pixels.h"

#include <QDir>
#include <QPainter>
#include <stdexcept>

namespace {

// Shared ground for the tests: a focused edit on a shown form, five records, and a Log of the
// grid's events. Drop builds a new grid and attaches the handlers that write to Log, so a test
// that calls it in a loop clears Log first and frees the grid at the end of each case.
class PopupDataGridTest : public GridTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the edit below takes the form as both its owner and its
        // parent.
        GridTest::SetUp();
        Edit = new TEdit(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 10, 200, 21);
        // The form is shown before the edit asks for the focus, since a control on a hidden form
        // cannot take it.
        Form->Show();
        Edit->SetFocus();
        Pump();
        List = new TRxMemoryData(&Owner);
        AddField<TIntegerField>(List, QStringLiteral("ID"));
        AddField<TStringField>(List, QStringLiteral("TITLE"), 20);
        List->Open();
        // The keys equal the record numbers, so a click on DataRow(2) is expected to log "change
        // 2".
        for (int id = 1; id <= 5; ++id)
            AppendRecord(List, {Variant(id), Variant(QStringLiteral("Тип %1").arg(id))});
        List->First();
    }

    // The drop-down of the edit as its owner shows it: data, look, place, then shown without
    // activation, the key set by code.
    void Drop(bool Titles, bool SpecRow, const Variant& Key = Variant(3))
    {
        // The form owns the grid, so a test that drops it once may leave the freeing to the form.
        Grid = new TPopupDataGridEh(Form.get());
        // Hidden until it has its data, size and place, so that it does not flash up half built.
        Grid->SetVisible(false);
        Grid->SetParent(Edit);
        Grid->SetListSource(MakeSource(List));
        Grid->SetKeyField(QStringLiteral("ID"));
        Grid->SetListField(QStringLiteral("TITLE;ID"));
        Grid->GetSpecRow()->SetVisible(SpecRow);
        // Zero lies outside the record keys 1 to 5, so a key of 0 can come from the special row
        // alone.
        Grid->GetSpecRow()->SetValue(Variant(0));
        Grid->GetSpecRow()->SetCellsText(QStringLiteral("(нет)"));
        Grid->SetShowTitles(Titles);
        Grid->SetWidth(320);
        // As many rows as there are records: every record is in view without scrolling, which
        // DataRow relies on.
        Grid->SetDisplayRows(5);
        TPoint pos;
        // Width and row count are settled before this call. It gives back the position through
        // pos, and the next line keeps the grid's size as it is.
        PlaceDropDownUnderEditEh(Edit, Grid, 0, pos);
        Grid->SetBounds(pos.x, pos.y, Grid->GetWidth(), Grid->GetHeight());
        Grid->SetVisible(true);
        Grid->HandleNeeded();
        // The starting key is set before the handlers below are attached, so it cannot appear in
        // Log.
        Grid->SetKeyValue(Key);
        // SetBounds marks the grid as resized, so the mark is cleared here and a later true value
        // comes from the test's own steps.
        Grid->SetWasResized(false);
        // The key is read when the event fires, so an entry shows the key in force at that moment
        // and not the one before the change.
        Grid->FOnUserKeyChange = [this](TObject*) {
            Log << QStringLiteral("change %1").arg(KeyText());
        };
        Grid->FOnMouseCloseUp = [this](TObject*, bool Accept) {
            Log << QStringLiteral("close %1 %2").arg(Accept ? "accept" : "cancel", KeyText());
        };
        Pump();
    }
    // Log text of the current key. A null key is spelled out, so it can be told from an empty
    // string.
    QString KeyText() const
    {
        const Variant key = Grid->GetKeyValue();
        return key.IsNull() ? QStringLiteral("null") : key.AsString();
    }

    // Sends one mouse event to a widget. At is in client coordinates and the insets turn it into
    // widget coordinates: with a frame of 1, the point (20, -30) becomes (21, -29). Without a Host
    // the grid's own widget and insets are used; with one, the insets stay zero unless they are
    // passed.
    void Send(QEvent::Type Type, TPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons,
              QWidget* Host = nullptr, TRect Insets = TRect())
    {
        if (!Host) {
            Host = Grid->Host();
            Insets = Grid->ClientInsets();
        }
        const QPointF local(At.x + Insets.left, At.y + Insets.top);
        QMouseEvent event(Type, local, Host->mapToGlobal(local), Button, Buttons, Qt::NoModifier);
        // The event is delivered at once and straight to this widget, wherever the point lies.
        // That is how a release outside the window still reaches the grid, as it would while the
        // mouse is captured.
        QCoreApplication::sendEvent(Host, &event);
        Pump();
    }
    // Qt counts the button being pressed among those held, while on a release it is already gone
    // from them.
    void Press(TPoint At) { Send(QEvent::MouseButtonPress, At, Qt::LeftButton, Qt::LeftButton); }
    // A move has no button of its own; Buttons tells which ones are held during it.
    void Move(TPoint At, Qt::MouseButtons Buttons = Qt::NoButton)
    {
        Send(QEvent::MouseMove, At, Qt::NoButton, Buttons);
    }
    void Release(TPoint At) { Send(QEvent::MouseButtonRelease, At, Qt::LeftButton, Qt::NoButton); }

    // The middle of the first column in grid row Row.
    TPoint RowPoint(int Row)
    {
        const TRect box = Grid->CellRect(0, Row);
        return TPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    // The grid row that shows the list's record Number (1 for the first).
    int DataRow(int Number) { return Grid->TitleOffset() + Number - 1; }

    TEdit* Edit = nullptr;
    TRxMemoryData* List = nullptr;
    // Valid from Drop until the test frees the grid; the next Drop replaces it.
    TPopupDataGridEh* Grid = nullptr;
    QStringList Log;
};

// The press chooses a row and reports it, and the release then closes. Over a row the close
// accepts that row; outside the window it cancels, yet the pressed key stays. A click on the title
// logs nothing, not even a cancel.
TEST_F(PopupDataGridTest, AReleaseEndsTheDropDownAcceptingOnlyOverARow)
{
    // Places are named here and turned into points after Drop, because the points depend on the
    // titles and the special row of each case.
    enum Where { OnRecord2, OnBottomRow, OnSpecRow, OnTitle, Above, RightOf };
    struct Case {
        const char* name;
        bool titles;
        bool specRow;
        Where press;
        Where release;
        QStringList log;
    };
    const Case cases[] = {
        {"press and release on a row",
         false,
         false,
         OnRecord2,
         OnRecord2,
         {"change 2", "close accept 2"}},
        // The release's own last choice is not reported as the user's key change.
        {"release on another row",
         false,
         false,
         OnRecord2,
         OnBottomRow,
         {"change 2", "close accept 5"}},
        {"release above the window keeps the pressed key",
         false,
         false,
         OnRecord2,
         Above,
         {"change 2", "close cancel 2"}},
        {"release right of the window keeps the pressed key",
         true,
         true,
         OnRecord2,
         RightOf,
         {"change 2", "close cancel 2"}},
        {"release over the special row",
         true,
         true,
         OnSpecRow,
         OnSpecRow,
         {"change 0", "close accept 0"}},
        {"release on the bottom row with titles and a special row",
         true,
         true,
         OnBottomRow,
         OnBottomRow,
         {"change 5", "close accept 5"}},
        {"release on the bottom row with titles only",
         true,
         false,
         OnBottomRow,
         OnBottomRow,
         {"change 5", "close accept 5"}},
        {"release on the title row", true, true, OnTitle, OnTitle, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log.clear();
        // The start key is 1, a row that no case presses, so each press on a record or the special
        // row is a real change and must be logged.
        Drop(c.titles, c.specRow, Variant(1));
        // The list shows all five records whatever the rows above them.
        ASSERT_EQ(Grid->GetRowCount() - Grid->TitleOffset(), 5);
        const auto point = [&](Where where) {
            switch (where) {
            case OnRecord2:
                return RowPoint(DataRow(2));
            case OnBottomRow:
                return RowPoint(DataRow(5));
            case OnSpecRow:
                // The special row is the last one above the data, directly over the first record.
                return RowPoint(Grid->TitleOffset() - 1);
            case OnTitle:
                return RowPoint(0);
            case Above:
                return TPoint(20, -30);
            case RightOf:
                break;
            }
            // The height is that of record 2, so it is the horizontal position alone that puts the
            // point outside.
            return TPoint(Grid->GetWidth() + 30, RowPoint(DataRow(2)).y);
        };
        Press(point(c.press));
        Release(point(c.release));
        EXPECT_EQ(Log, c.log);
        Grid->Free();
    }
}

// The start key is 3, so hovering over 1, 2, 2, 3 gives three changes from eight moves: the second
// visit to 2 is silent, and 3 is reported because the key has left it by then.
TEST_F(PopupDataGridTest, TheChosenRowFollowsThePointerOnlyWhileNoButtonIsHeld)
{
    struct Case {
        const char* name;
        bool readOnly;
        Qt::MouseButtons buttons;
        QStringList log;
    };
    const Case cases[] = {
        {"hover", false, Qt::NoButton, {"change 1", "change 2", "change 3"}},
        {"read-only", true, Qt::NoButton, {}},
        {"right button held", false, Qt::RightButton, {}},
        {"left button held without a press", false, Qt::LeftButton, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log.clear();
        Drop(true, false);
        Grid->SetReadOnly(c.readOnly);
        for (int number : {1, 2, 2, 3}) {
            // Moving inside the row that is chosen already changes nothing.
            TPoint at = RowPoint(DataRow(number));
            Move(at, c.buttons);
            // One pixel lower is still the same row, so this second move must add nothing to Log.
            at.y += 1;
            Move(at, c.buttons);
        }
        EXPECT_EQ(Log, c.log);
        EXPECT_FALSE(Grid->UserAction());
        Grid->Free();
    }
}

// Starting from 4, Up gives 3, Home gives 1 and Up again gives the special row's 0. The two keys
// set by code, 4 before and 2 after, must leave no entry.
TEST_F(PopupDataGridTest, OnlyTheUsersKeysAndMouseReportAKeyChange)
{
    Drop(false, true);
    Grid->SetKeyValue(Variant(4)); // the owner's code
    // The key message goes to the grid directly, as an owner that keeps the focus would forward
    // it.
    Grid->Perform(WM_KEYDOWN, VK_UP, 0);
    Grid->Perform(WM_KEYDOWN, VK_HOME, 0);
    Grid->Perform(WM_KEYDOWN, VK_UP, 0); // from the first record to the special row
    Grid->SetKeyValue(Variant(2));
    EXPECT_EQ(Log, (QStringList{"change 3", "change 1", "change 0"}));
    EXPECT_FALSE(Grid->UserAction());
}

TEST_F(PopupDataGridTest, AHandlerThatRaisesStillEndsTheUserAction)
{
    Drop(false, false);
    // Replaces the logging handler from Drop and stays attached to the end of the test, so a later
    // report would throw again.
    Grid->FOnUserKeyChange = [](TObject*) { throw std::runtime_error("handler failed"); };
    // Perform calls the grid directly, so the exception comes back to the test without crossing
    // Qt's event delivery, which does not support exceptions.
    EXPECT_THROW(Grid->Perform(WM_KEYDOWN, VK_DOWN, 0), std::runtime_error);
    EXPECT_FALSE(Grid->UserAction());
    // The key had moved from 3 to 4 before the handler ran, and the exception does not take it
    // back.
    EXPECT_EQ(Grid->GetKeyValue().AsInteger(), 4);
    // A key set by code afterwards is not taken for the user's.
    EXPECT_NO_THROW(Grid->SetKeyValue(Variant(2)));
}

TEST_F(PopupDataGridTest, ReleasingAfterSizingAColumnKeepsTheDropDownOpen)
{
    Drop(true, false);
    TDBLookupGridEhOptions options = Grid->GetLookupOptions();
    // Added to the options already set, so the grid otherwise behaves as in the other tests.
    options.Include(dlgColumnResizeEh);
    Grid->SetLookupOptions(options);
    Pump();
    const int width = Grid->GetColWidths(0);
    const TRect title = Grid->CellRect(0, 0);
    // One pixel inside the right edge of the first title, where a press takes hold of the column
    // border.
    const TPoint border(title.right - 1, (title.top + title.bottom) / 2);
    Press(border);
    // The sizing ends over a data row, where a plain release would choose.
    const TPoint over(border.x + 20, RowPoint(DataRow(2)).y);
    Move(over, Qt::LeftButton);
    Release(over);
    // The column grows by exactly the pointer's horizontal travel of 20; the move down to the data
    // row does not count.
    EXPECT_EQ(Grid->GetColWidths(0), width + 20);
    EXPECT_EQ(Log, QStringList());
    // The key from Drop still stands although the button was released over record 2.
    EXPECT_EQ(Grid->GetKeyValue().AsInteger(), 3);
}

TEST_F(PopupDataGridTest, ThePlacementMessageMovesTheGripAwayFromTheEdit)
{
    Drop(false, false);
    TSizeGripEh* grip = Grid->SizeGrip();
    struct Case {
        int startCorner;
        int code;
        int corner;
    };
    // Below the edit the grip sits at the bottom; above it, at the top of the same side.
    const Case cases[] = {{2, 2, 1}, {3, 2, 0}, {1, 3, 2}, {0, 3, 3}, {2, 0, 3}, {3, 1, 2}};
    for (const Case& c : cases) {
        // Each case sets its own start, because the result depends on the corner the grip was in.
        grip->SetCorner(c.startCorner);
        Grid->Perform(CM_DROPDOWNPLACEMENTEH, WPARAM(c.code), 0);
        EXPECT_EQ(grip->GetCorner(), c.corner) << c.startCorner << " code " << c.code;
    }
    grip->SetCorner(2);
    // Taken before the message to show that moving the grip leaves the column width alone.
    const int layouts = Grid->GetColWidths(0);
    // The same message, now through the window handle, and this time the grip's real position is
    // checked: code 2 from corner 2 must put it at the upper right.
    SendMessage(Grid->Handle(), CM_DROPDOWNPLACEMENTEH, 2, 0);
    EXPECT_EQ(grip->GetTop(), 0);
    EXPECT_EQ(grip->GetLeft(), Grid->ClientWidth() - grip->GetWidth());
    EXPECT_EQ(Grid->GetColWidths(0), layouts);
}

TEST_F(PopupDataGridTest, TheSizeKeepsAScrollBarsMinimumAndIsNoted)
{
    Drop(false, false);
    const int minWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int minHeight = GetSystemMetrics(SM_CYVSCROLL);
    struct Case {
        UINT flags;
        int cx, cy;
        int expectedCx, expectedCy;
    };
    // Each side is raised to its minimum separately. With SWP_NOSIZE the sizes in the structure
    // carry no meaning, so they must come back untouched.
    const Case cases[] = {
        {0, 5, 5, minWidth, minHeight},
        {0, 5, 300, minWidth, 300},
        {0, 300, 5, 300, minHeight},
        {SWP_NOSIZE, 5, 5, 5, 5},
    };
    for (const Case& c : cases) {
        WINDOWPOS place{Grid->Handle(), nullptr, 0, 0, c.cx, c.cy, c.flags};
        // This message lets the window edit the proposed size in place, so the answer is read from
        // the structure. Sending it by itself resizes nothing, which is why WasResized is still
        // false below.
        SendMessage(Grid->Handle(), WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&place));
        EXPECT_EQ(TPoint(place.cx, place.cy), TPoint(c.expectedCx, c.expectedCy))
            << c.cx << " x " << c.cy << " flags " << c.flags;
    }

    EXPECT_FALSE(Grid->WasResized());
    // A real resize this time: the minimum must hold for the grid and its Qt widget alike, and the
    // change must be noted.
    Grid->SetBounds(Grid->GetLeft(), Grid->GetTop(), 5, 5);
    EXPECT_GE(Grid->GetWidth(), minWidth);
    EXPECT_GE(Grid->GetHeight(), minHeight);
    EXPECT_EQ(Grid->Host()->width(), Grid->GetWidth());
    EXPECT_TRUE(Grid->WasResized());
}

TEST_F(PopupDataGridTest, DraggingTheGripResizesTheGridAndIsNoted)
{
    Drop(false, false);
    TSizeGripEh* grip = Grid->SizeGrip();
    // The drag below starts from the lower right corner, so the test stops here if the grip is
    // elsewhere.
    ASSERT_EQ(grip->GetCorner(), 2);
    const int width = Grid->GetWidth();
    const int rows = Grid->GetDisplayRows();
    // The lower right pixel of the triangle.
    const TPoint start(grip->GetWidth() - 2, grip->GetHeight() - 2);
    // 30 pixels to the right and three row heights down, enough for the number of displayed rows
    // to grow.
    const TPoint end(start.x + 30, start.y + 3 * Grid->GetDefaultRowHeight());
    // The grip has a widget of its own, so the events go there with zero insets and the points are
    // in the grip's coordinates.
    Send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, grip->Host());
    Send(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton, grip->Host());
    Send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton, grip->Host());
    EXPECT_EQ(Grid->GetWidth(), width + 30);
    EXPECT_GT(Grid->GetDisplayRows(), rows);
    EXPECT_TRUE(Grid->WasResized());
    // The grip must follow the corner to the new width instead of staying where the drag began.
    EXPECT_EQ(grip->GetLeft(), Grid->ClientWidth() - grip->GetWidth());
    // The release belongs to the grip, so it neither chooses a row nor closes the drop-down.
    EXPECT_EQ(Log, QStringList());
}

TEST_F(PopupDataGridTest, TheOwnerKeepsTheFocusAndItsWindowStaysActive)
{
    Drop(true, true);
    ASSERT_TRUE(Edit->Focused());
    // Noted before any mouse event, to be compared after a full hover, press, drag and release.
    const HWND active = GetActiveWindow();
    EXPECT_EQ(active, Form->Handle());
    EXPECT_FALSE(Grid->CanFocus());
    // This answer lets a click through to the grid without activating its window, so the form
    // stays active.
    EXPECT_EQ(SendMessage(Grid->Handle(), WM_MOUSEACTIVATE, WPARAM(Form->Handle()), 0),
              MA_NOACTIVATE);
    QWidget* host = Grid->Host();
    EXPECT_TRUE(host->isWindow());
    EXPECT_TRUE(host->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(host->testAttribute(Qt::WA_ShowWithoutActivating));

    Move(RowPoint(DataRow(1)));
    Press(RowPoint(DataRow(2)));
    Move(RowPoint(DataRow(3)), Qt::LeftButton);
    Release(RowPoint(DataRow(3)));
    // Dragging to record 3 reports the change during the move, so the release there adds just the
    // close.
    EXPECT_EQ(Log, (QStringList{"change 1", "change 2", "change 3", "close accept 3"}));
    EXPECT_EQ(GetFocus(), Edit->Handle());
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_EQ(Form->GetActiveControl(), Edit);
}

TEST_F(PopupDataGridTest, TheWindowIsAFramedPopupThatRepaintsEveryPixelItself)
{
    Drop(false, false);
    EXPECT_EQ(Grid->FlatBorderInset(), 1);
    EXPECT_EQ(TPoint(Grid->ClientInsets().left, Grid->ClientInsets().top), TPoint(1, 1));
    // A result of 1 says the background is dealt with, so no separate erase is done before
    // painting.
    EXPECT_EQ(SendMessage(Grid->Handle(), WM_ERASEBKGND, 0, 0), 1);

    QImage frame(Grid->GetWidth(), Grid->GetHeight(), QImage::Format_RGB32);
    // Magenta marks the pixels that the frame painting leaves alone.
    frame.fill(QColor(0xFF, 0x00, 0xFF));
    HDC dc = CreateImageDC(&frame);
    // The grid accepts a device context in place of the usual region here, so its frame can be
    // drawn into the image.
    SendMessage(Grid->Handle(), WM_NCPAINT, WPARAM(dc), 0);
    DeleteDC(dc);
    // A raised outer edge: light at the top and left, dark at the bottom and right.
    const int right = Grid->GetWidth() - 1, bottom = Grid->GetHeight() - 1;
    EXPECT_EQ(PixelColor(frame, 5, 0), TColor(ColorToRGB(cl3DLight)));
    EXPECT_EQ(PixelColor(frame, 0, 5), TColor(ColorToRGB(cl3DLight)));
    EXPECT_EQ(PixelColor(frame, 5, bottom), TColor(ColorToRGB(cl3DDkShadow)));
    EXPECT_EQ(PixelColor(frame, right, 5), TColor(ColorToRGB(cl3DDkShadow)));
    // The second pixel row is still magenta, so the edge is one pixel thick, in line with the
    // inset of 1.
    EXPECT_EQ(PixelColor(frame, 5, 1), TColor(0xFF00FF));

    const HWND before = Grid->Handle();
    // Changing this property recreates the window, so a handle fetched earlier no longer belongs
    // to the grid.
    Grid->SetCtl3D(false);
    EXPECT_NE(Grid->Handle(), before);
    EXPECT_EQ(Grid->FlatBorderInset(), 0);
    EXPECT_TRUE(Grid->Host()->isWindow());
}

// The form with its drop-down as the screen shows them, saved for a person to look at.
QImage ScreenWithDropDown(TForm* Form, TWinControl* DropDown, const QString& Name)
{
    // Pending layout and painting are finished first, so the pictures show the final state.
    Pump();
    const QImage form = Form->Host()->grab().toImage();
    // The drop-down is a window of its own and does not appear in the form's picture, so it is
    // grabbed separately.
    const QImage drop = DropDown->Host()->grab().toImage();
    const QPoint formAt = Form->Host()->pos(), dropAt = DropDown->Host()->pos();
    // The smallest area that holds both windows. Its corner is subtracted from each position
    // below, and the drop-down is drawn last so that it lies on top.
    const QRect area = QRect(formAt, form.size()).united(QRect(dropAt, drop.size()));
    QImage screen(area.size(), QImage::Format_RGB32);
    screen.fill(Qt::darkCyan);
    QPainter painter(&screen);
    painter.drawImage(formAt - area.topLeft(), form);
    painter.drawImage(dropAt - area.topLeft(), drop);
    // Painting has to end before the image is saved and copied.
    painter.end();
    const QString folder = QDir::temp().filePath(QStringLiteral("lt5192-grid"));
    QDir().mkpath(folder);
    screen.save(QDir(folder).filePath(Name + QStringLiteral(".png")));
    // Just the drop-down's part is returned, with its window corner at (0, 0), so callers add the
    // client insets to reach a client point.
    return screen.copy(QRect(dropAt - area.topLeft(), drop.size()));
}

TEST_F(PopupDataGridTest, PicturesOfTheChosenSpecialRowAndOfTheGripInBothCorners)
{
    // Key 0 is the special row's value, so that row starts out selected.
    Drop(true, true, Variant(0));
    ASSERT_TRUE(Grid->GetSpecRow()->GetSelected());
    const QImage below = ScreenWithDropDown(Form.get(), Grid, QStringLiteral("popup_grid_below"));
    const TRect insets = Grid->ClientInsets();
    const TRect spec = Grid->CellRect(0, Grid->TitleOffset() - 1);
    const auto at = [&](int x, int y) {
        return PixelColor(below, x + insets.left, y + insets.top);
    };
    // The special row is highlighted, with a focus rectangle around it.
    EXPECT_EQ(at(spec.right - 3, spec.top + 3), TColor(ColorToRGB(clHighlight)));
    const TRect last = Grid->CellRect(Grid->GetColCount() - 1, Grid->TitleOffset() - 1);
    int dotted = 0;
    // A focus rectangle is dotted, so about half the pixels on this edge should differ from the
    // highlight. A quarter is demanded: a cell 100 pixels wide must show more than 25.
    for (int x = last.left; x < last.right; ++x)
        dotted += at(x, last.top) != TColor(ColorToRGB(clHighlight));
    EXPECT_GT(dotted, last.Width() / 4);
    // The grip fills the lower right corner, nothing shows at the upper right.
    const int right = Grid->ClientWidth() - 1, bottom = Grid->ClientHeight() - 1;
    EXPECT_EQ(at(right - 1, bottom - 1), TColor(ColorToRGB(clBtnShadow)));

    // Code 2 sends the grip from the lower right to the upper right, so its color must turn up
    // there and be gone from the old corner.
    Grid->Perform(CM_DROPDOWNPLACEMENTEH, 2, 0);
    const QImage above = ScreenWithDropDown(Form.get(), Grid, QStringLiteral("popup_grid_above"));
    const auto atAbove = [&](int x, int y) {
        return PixelColor(above, x + insets.left, y + insets.top);
    };
    EXPECT_EQ(atAbove(right - 1, 1), TColor(ColorToRGB(clBtnShadow)));
    EXPECT_NE(atAbove(right - 1, bottom - 1), TColor(ColorToRGB(clBtnShadow)));
}

} // namespace
