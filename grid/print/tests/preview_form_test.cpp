// The preview window driven by real Qt input: its commands by the preview's state, the page
// buttons' auto-repeat on the fake clock, the scale menu, the toolbar's looks, and Stop, Esc and
// closing while a print run records pages.
#include "print_run_fixture.h"

#include "grid/print/preview_box.h"
#include "grid/print/preview_form.h"
#include "grid/print/print_setup_dialog.h"
#include "grid/print/printer_preview.h"
#include "platform/forms/buttons.h"
#include "platform/forms/edits.h"
#include "platform/forms/menus.h"
#include "platform/forms/panels.h"
#include "platform/forms/screen.h"
#include "platform/forms/status_bar.h"
#include "platform/forms/timer_component.h"
#include "platform/forms/tool_bar.h"
#include "platform/winapi/fake/message_script.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

// Drives a preview form through the Qt events and posted messages a user would cause, then reads
// the result back from its status text, buttons and preview box. SetUp makes a new window for each
// test, and pages reach its printer either blank through RecordPages or from a real grid through
// PrintTo. Input goes to the toolbar's host widget and is followed by Pump, so that queued work is
// done before a test looks. Hold moves the fake clock that times the auto-repeat, so a press, a
// Hold and a release must come in that order.
class PreviewFormTest : public PrintRunTest {
protected:
    void SetUp() override
    {
        PrintRunTest::SetUp();
        Window.reset(new TPreviewFormEh(nullptr));
        Window->SetWindowState(wsNormal);
        Window->SetBounds(50, 50, 700, 500);
    }
    TPrinterPreview* Preview() const { return Window->PreviewEh1->Printer(); }
    // BeginDoc already opens page 1, so the loop starts at 2: five pages take four NewPage calls.
    // A count of 0 or 1 gives one page alike.
    void RecordPages(int Pages)
    {
        Preview()->BeginDoc();
        for (int page = 2; page <= Pages; ++page)
            Preview()->NewPage();
        Preview()->EndDoc();
        Pump();
    }
    QString Status() const { return Window->stbMain->GetSimpleText(); }
    // A real press or release of the left button on a toolbar button, X pixels from its left.
    void ButtonMouse(TToolButton* Button, QEvent::Type Type, int X = 5)
    {
        // The event goes to the bar's own widget, so the position is the button's place in the bar
        // plus the offset; the bar finds the button from it.
        QWidget* host = Window->tbrMain->Host();
        const QPointF at(Button->GetLeft() + X, Button->GetTop() + 5);
        // Qt's buttons argument is the state after the event, so a release reports no button held.
        QMouseEvent event(Type, at, host->mapToGlobal(at), Qt::LeftButton,
                          Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(host, &event);
        Pump();
    }
    // Lets the window's timer run for Milliseconds of the fake clock.
    void Hold(int Milliseconds)
    {
        // Small steps with a Pump after each let a due tick be handled before the clock moves on.
        // A length that is no multiple of 10 is rounded up to the next one.
        for (int t = 0; t < Milliseconds; t += 10) {
            Clock.Advance(10);
            Pump();
        }
    }

    std::unique_ptr<TPreviewFormEh, FormDeleter> Window;
};

TEST_F(PreviewFormTest, TheCommandsFollowThePageAndThePrintersState)
{
    Window->Show();
    RecordPages(5);
    EXPECT_EQ(Status(), QStringLiteral("Page 1 of 5"));
    EXPECT_FALSE(Window->tbtPrevPage->GetEnabled());
    EXPECT_TRUE(Window->tbtNextPage->GetEnabled());
    EXPECT_TRUE(Window->tbtPrint->GetEnabled()) << "printing into a PDF file is always there";
    EXPECT_FALSE(Window->tbtPrinterSetupDialog->GetEnabled()) << "no component printed";
    EXPECT_FALSE(Window->tbStop->GetEnabled());
    EXPECT_TRUE(Window->tbClose->GetEnabled());
    ButtonMouse(Window->tbtNextPage, QEvent::MouseButtonPress);
    ButtonMouse(Window->tbtNextPage, QEvent::MouseButtonRelease);
    EXPECT_EQ(Status(), QStringLiteral("Page 2 of 5")) << "a short click turns one page";
    // Page indexes count from 1, so 5 is the last page and only the way back stays enabled.
    Window->PreviewEh1->SetPageIndex(5);
    EXPECT_TRUE(Window->tbtPrevPage->GetEnabled());
    EXPECT_FALSE(Window->tbtNextPage->GetEnabled());
    Preview()->SetTitle(QStringLiteral("Tabular information"));
    // The caption is compared after a page turn, so the test does not ask that setting the title
    // alone refreshes it.
    Window->PreviewEh1->SetPageIndex(4);
    EXPECT_EQ(Window->GetCaption(), QStringLiteral("Preview - Tabular information"));
}

TEST_F(PreviewFormTest, HoldingNextTurnsAfter400MsThenEvery100MsAndTheReleaseAddsNone)
{
    Window->Show();
    // Twenty pages leave room beyond page 8, so the last page cannot cut the number of turns
    // short.
    RecordPages(20);
    ButtonMouse(Window->tbtNextPage, QEvent::MouseButtonPress);
    Hold(1000);
    ButtonMouse(Window->tbtNextPage, QEvent::MouseButtonRelease);
    // Turns fall at 400, 500 and so on up to 1000 ms, which makes seven: from page 1 to page 8. An
    // eighth turn on the release would show as page 9.
    EXPECT_EQ(Window->PreviewEh1->GetPageIndex(), 1 + 7);
    // Longer than the first delay of 400 ms, so a timer left running would turn at least one page
    // here.
    Hold(500);
    EXPECT_EQ(Window->PreviewEh1->GetPageIndex(), 8) << "released: no more turns";
    ButtonMouse(Window->tbtPrevPage, QEvent::MouseButtonPress);
    // No tick is due within 350 ms, so the one turn from 8 to 7 comes from the click itself.
    Hold(350);
    ButtonMouse(Window->tbtPrevPage, QEvent::MouseButtonRelease);
    EXPECT_EQ(Window->PreviewEh1->GetPageIndex(), 7) << "short of the delay: the click alone";
}

TEST_F(PreviewFormTest, TheScaleMenuSetsTheModeAndKeepsOneCheck)
{
    Window->Show();
    RecordPages(1);
    TMenuItem* items = Window->pmnScale->Items();
    ASSERT_EQ(items->Count(), 10);
    // Before any choice the last entry, the whole page, carries the check; the loop at the end
    // proves that it lost it.
    EXPECT_TRUE(items->Items(9)->GetChecked());
    // The second pass chooses the entry that is already checked, which must keep its check and not
    // toggle it off.
    for (int twice = 0; twice < 2; ++twice) {
        Window->mniScaleClick(items->Items(3));
        EXPECT_EQ(Window->PreviewEh1->GetViewMode(), 3);
        EXPECT_EQ(Window->PreviewEh1->GetPercent(), 100);
    }
    for (int i = 0; i < items->Count(); ++i)
        EXPECT_EQ(items->Items(i)->GetChecked(), i == 3) << i;
}

// A click on the scale button drops its menu down once, on the button's face as on its arrow: the
// scale chosen there by a key closes it.
TEST_F(PreviewFormTest, AClickOnTheScaleButtonDropsItsMenuDownOnce)
{
    Window->Show();
    RecordPages(1);
    // The first offset lies on the button's face, the second within the arrow part at its right
    // end.
    for (int x : {5, Window->tbtScale->GetWidth() - 5}) {
        // Back to mode 3 before each pass, so that mode 1 at the end can only come from this
        // pass's menu.
        Window->mniScaleClick(Window->pmnScale->Items()->Items(3));
        int opened = 0;
        // The menu is answered from a timer because it has to be closed before the mouse calls are
        // over. The timer repeats, so a menu dropped down a second time is counted as well.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            ++opened;
            // The action at index 1 is the 200 % entry; the entry's index is also the view mode
            // expected below.
            menu->setActiveAction(menu->actions().at(1));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &enter);
        });
        answer.start(20);
        ButtonMouse(Window->tbtScale, QEvent::MouseButtonPress, x);
        ButtonMouse(Window->tbtScale, QEvent::MouseButtonRelease, x);
        answer.stop();
        EXPECT_EQ(opened, 1) << "pressed at " << x;
        EXPECT_EQ(Window->PreviewEh1->GetViewMode(), 1) << "200% chosen, pressed at " << x;
    }
}

TEST_F(PreviewFormTest, TheSplitterSwitchesTheToolbarsLooks)
{
    TToolBar* bar = Window->tbrMain;
    // The steps share one toolbar, so their order matters. Captions join the images at 55 but
    // leave only at 41: 54 reached from images alone shows no captions, while 42 reached from both
    // keeps them.
    const struct {
        int Proposed;
        bool Images;
        bool Captions;
        // The height is 21 only before images have been shown; the last step is back to captions
        // alone and still expects 38.
        int ButtonHeight;
    } steps[] = {
        {40, false, true, 21}, {41, true, false, 38}, {54, true, false, 38}, {55, true, true, 38},
        {42, true, true, 38},  {41, true, false, 38}, {24, false, true, 38},
    };
    for (const auto& s : steps) {
        int size = s.Proposed;
        bool accept = true;
        Window->SplitterCanResize(Window->Splitter, size, accept);
        EXPECT_TRUE(accept);
        EXPECT_EQ(bar->GetImages() != nullptr, s.Images) << s.Proposed;
        EXPECT_EQ(bar->GetShowCaptions(), s.Captions) << s.Proposed;
        EXPECT_EQ(bar->GetButtonHeight(), s.ButtonHeight) << s.Proposed;
    }
}

// With captions shown every button is as wide as the widest caption asks ("Printer setup" is not
// cut), the buttons side by side; without captions they keep the bar's button width.
TEST_F(PreviewFormTest, TheToolbarsButtonsAreAsWideAsTheirCaptions)
{
    TToolBar* bar = Window->tbrMain;
    Window->Show();
    RecordPages(1);
    // Measures in the bar's own font, as a width taken in another font would not tell whether the
    // caption is cut.
    const auto captionWidth = [&](TToolButton* Button) {
        TFontMeasuringDC dc(bar->GetFont());
        SIZE size;
        GetTextExtentPoint32(dc, Button->GetCaption(), &size);
        return size.cx;
    };
    // Narrower than the captions need, so the widths below must come from the texts; the same 20
    // must return once captions are off.
    bar->SetButtonWidth(20);
    int widest = 0;
    for (int i = 0; i < bar->ButtonCount(); ++i)
        widest = std::max(widest, captionWidth(bar->Buttons(i)));
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        TToolButton* button = bar->Buttons(i);
        // A drop-down button gives 13 pixels to its arrow, which are not room for the caption.
        const int room = button->GetWidth() - (button->GetStyle() == tbsDropDown ? 13 : 0);
        // Four pixels on either side of the widest caption, asked of every button and not just of
        // the one that holds it.
        EXPECT_GE(room, widest + 2 * 4) << button->GetCaption().toStdString();
        if (i > 0) {
            const TToolButton* before = bar->Buttons(i - 1);
            EXPECT_EQ(button->GetLeft(), before->GetLeft() + before->GetWidth());
        }
    }
    bar->SetShowCaptions(false);
    EXPECT_EQ(Window->tbtPrint->GetWidth(), 20);
}

TEST_F(PreviewFormTest, EscStopsARunningPrintAndASecondEscCloses)
{
    // 120 is the width of each column in screen pixels, not a number of rows.
    ResultsGrid({"PIndex", "PPointNumber"}, 120);
    // Margins are in centimetres: 24 at the top leaves a low strip of the sheet, so the rows need
    // several pages and the run has a next page to stop at.
    Print->GetPage()->SetTopMargin(24);
    Window->Show();
    Pump();
    // Queued now, read by the run as it lets messages through after its first cell.
    TypeKey(Window->Host(), Qt::Key_Escape, QString());
    EXPECT_THROW(Print->PrintTo(Preview(), Window.get()), EAbort);
    EXPECT_FALSE(Preview()->GetPrinting());
    EXPECT_EQ(Window->PreviewEh1->GetPageCount(), 1) << "stopped at its next page";
    EXPECT_TRUE(Window->GetVisible());
    // The same key with no run in progress now closes the window.
    PressKey(Window->Host(), Qt::Key_Escape, QString());
    EXPECT_FALSE(Window->GetVisible());
}

TEST_F(PreviewFormTest, ClosingDuringARunStopsItAndClosesWhenItHasEnded)
{
    ResultsGrid({"PIndex", "PPointNumber"}, 120);
    Print->GetPage()->SetTopMargin(24);
    Window->Show();
    Pump();
    bool openDuringRun = false;
    Print->FOnAfterPrint = nullptr;
    // Posted, not sent: the message waits in the queue until the run lets messages through, so the
    // close arrives in the middle of printing.
    PostMessage(Window->Handle(), WM_CLOSE, 0, 0);
    // Takes the place of the form's own handler and therefore calls it at the end, or the window
    // would no longer follow its printer.
    Window->PreviewEh1->FOnPrinterPreviewChanged = [this, &openDuringRun](TObject* Sender) {
        // The flag starts false, so the test also fails if no change is reported while page 1 is
        // being printed.
        if (Preview()->GetPrinting() && Preview()->GetPageNumber() == 1)
            openDuringRun = Window->GetVisible();
        Window->PreviewEh1PrinterPreviewChanged(Sender);
    };
    EXPECT_THROW(Print->PrintTo(Preview(), Window.get()), EAbort);
    EXPECT_TRUE(openDuringRun);
    EXPECT_FALSE(Window->GetVisible()) << "closed once the run had ended";
    EXPECT_GE(Window->PreviewEh1->GetPageCount(), 1) << "the pages so far are kept";
}

// Pictures of the window with a printed page, at the whole page and at 100 %, written to
// $TMPDIR/lt5192-grid/ for a person to look at; the facts a person would check are asserted.
TEST_F(PreviewFormTest, RenderedOffScreenAtTheWholePageAndAt100Percent)
{
    ResultsGrid({"PIndex", "PPointNumber", "PMeasure"}, 120);
    Print->GetTitle()->SetText(QStringLiteral("Параметры счетчиков"));
    Window->Show();
    Print->PrintTo(Preview(), Window.get());
    const QString folder = QDir::temp().filePath(QStringLiteral("lt5192-grid"));
    QDir().mkpath(folder);
    for (int mode : {9, 3}) {
        Window->PreviewEh1->SetViewMode(mode);
        // Lets the new scale's layout and painting settle before the window is grabbed.
        Pump();
        const QImage image = Window->Host()->grab().toImage();
        const QString path = QDir(folder).filePath(QStringLiteral("preview-mode%1.png").arg(mode));
        ASSERT_TRUE(image.save(path));
        std::printf("rendered %s\n", qPrintable(path));
        const TDrawPanel* page = Window->PreviewEh1->DrawPanel();
        // The picture covers the whole window, so the page's corner is translated into the
        // window's coordinates before pixels are read.
        const QPoint pageAt = page->Host()->mapTo(Window->Host(), QPoint(0, 0));
        // White paper inside its border, the dark shadow below its right corner.
        EXPECT_EQ(image.pixelColor(pageAt + QPoint(3, 3)), QColor(Qt::white)) << mode;
        // Checked at the whole page only: at 100 % an A4 sheet is about 794 by 1123 pixels at 96
        // dpi, and its lower right corner falls outside a window of 700 by 500.
        if (mode == 9) {
            const QPoint shadow = pageAt + QPoint(page->GetWidth() + 2, page->GetHeight() + 2);
            EXPECT_EQ(image.pixelColor(shadow), QColor(64, 64, 64));
        }
    }
    EXPECT_EQ(Status(), QStringLiteral("Page 1 of %1").arg(Window->PreviewEh1->GetPageCount()));
}

} // namespace

namespace {

// The program's own preview: made on first use, shown by the run, and its set-up button reaching
// the set-up dialog, after which the grid is previewed again with the new margins.
TEST_F(PrintRunTest, PreviewShowsTheProgramsWindowAndSetUpPreviewsAgain)
{
    ResultsGrid({"PIndex", "PPointNumber"}, 120);
    Print->GetPage()->SetTopMargin(24);
    Print->Preview();
    TPrinterPreview* preview = PrinterPreview();
    TCustomForm* window = preview->InputWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetVisible());
    auto* box = ObjectAs<TPreviewBox>(window->FindComponent(QStringLiteral("PreviewEh1")));
    ASSERT_NE(box, nullptr);
    // The box must know the component that printed, since its set-up command works on that
    // component's page settings.
    EXPECT_EQ(box->GetPrintDBGridEh(), Print);
    // Kept before the set-up changes the margin, for the comparison after the second preview.
    const int pages = box->GetPageCount();
    EXPECT_GT(pages, 1);
    EXPECT_EQ(preview->GetTitle(), QStringLiteral("Tabular information"));

    // The answer is prepared before the dialog is opened, because the call that opens it returns
    // only when it has been closed.
    TMessageScript script;
    script.Then([] {
        auto* dialog = ObjectAs<TfPrnDBGridEhSetupDialog>(::Screen->ActiveForm());
        // A failed ASSERT here leaves only the lambda; the test body goes on to its own checks.
        ASSERT_NE(dialog, nullptr);
        dialog->seUpMargin->SetText(QStringLiteral("2"));
        dialog->bOk->Click();
    });
    box->PrinterSetupDialog();
    // Currency holds ten-thousandths, so a margin of 2 is stored as 20000.
    EXPECT_EQ(Print->GetPage()->TopMargin, Currency{20000});
    EXPECT_LT(box->GetPageCount(), pages) << "previewed again with more room on each page";
    window->Close();
    EXPECT_FALSE(window->GetVisible());
}

} // namespace
