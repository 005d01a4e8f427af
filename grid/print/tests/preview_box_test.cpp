// The print preview's box: the page layout of every scale, page turning, keys, the wheel, drag and
// click zoom through real Qt input, the hand-over at the end of a run, and printing the recorded
// pages (into PDF files read back with poppler, and into pictures probed by pixel).
#include "print_run_fixture.h"
#include "testing/grid_thumb_drag.h"

#include "grid/print/preview_box.h"
#include "grid/print/printer_preview.h"
#include "platform/forms/canvas.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/screen.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

#include <QImage>
#include <QWheelEvent>

namespace {

// Puts a 600 by 400 preview box on a form of 96 pixels per inch; the sizes expected in the tests
// follow from these numbers. Changes counts the box's change notifications, and tests set it to 0
// before the step they measure.
class PreviewBoxTest : public PrintRunTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the form used below belongs to it.
        PrintRunTest::SetUp();
        Form->SetPixelsPerInch(96);
        Box = new TPreviewBox(Form.get());
        Box->SetBounds(0, 0, 600, 400);
        Box->SetParent(Form.get());
        Box->FOnPrinterPreviewChanged = [this](TObject*) { ++Changes; };
        Pump();
    }
    // Records Pages pages, each with its number written large at the top left and a black block
    // over the top left quarter of the printable area.
    void RecordPages(int Pages)
    {
        TPrinterPreview* printer = Box->Printer();
        printer->BeginDoc();
        for (int page = 1; page <= Pages; ++page) {
            // BeginDoc has already opened page 1, so a NewPage here for the first page would
            // record one page too many.
            if (page > 1)
                printer->NewPage();
            // Fetched again for every page, since NewPage replaces the canvas and the former
            // pointer is dead.
            TCanvas* canvas = printer->GetCanvas();
            canvas->GetBrush()->SetColor(clBlack);
            // The block covers half the width and a quarter of the height; the pixel probes of the
            // playback test rely on these fractions.
            canvas->FillRect(
                TRect(0, 0, printer->GetPageWidth() / 2, printer->GetPageHeight() / 4));
        }
        printer->EndDoc();
    }
    // Converts printer pixels to screen pixels: 4800 at 600 per inch gives 4800 * 96 / 600 = 768.
    // The division drops any fraction, which the tolerances of the layout test allow for.
    int PageWidthAt100() const
    {
        TPrinterPreview* printer = Box->Printer();
        return printer->GetPageWidth() * 96 / printer->GetDeviceCaps(LOGPIXELSX);
    }
    void Wheel(int Delta)
    {
        // The wheel goes to the focused control, which hands it to its parent when it has no use
        // for it.
        Box->SetFocus();
        // The event is sent to the box's own widget. A Delta of 120 is one notch of a usual wheel,
        // and a negative one scrolls towards the end.
        QWidget* host = Box->Host();
        const QPointF at(300, 200);
        QWheelEvent wheel(at, host->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(host, &wheel);
        Pump();
    }
    // At is in the coordinates of the page panel, not of the box. Buttons holds what is still down
    // after the event, so a release passes NoButton while the left button stays named as its
    // cause.
    void Mouse(QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons)
    {
        QWidget* host = Box->DrawPanel()->Host();
        QMouseEvent event(Type, QPointF(At), host->mapToGlobal(QPointF(At)), Qt::LeftButton,
                          Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(host, &event);
        Pump();
    }

    TPreviewBox* Box = nullptr;
    int Changes = 0;
};

TEST_F(PreviewBoxTest, EveryScaleLaysThePageOutOnAFormOf96PixelsPerInch)
{
    RecordPages(1);
    const int at100 = PageWidthAt100();
    TPrinterPreview* printer = Box->Printer();
    // Taken from the physical size in millimetres, so the expected shape does not depend on the
    // printer's resolution.
    const double aspect =
        double(printer->GetDeviceCaps(VERTSIZE)) / printer->GetDeviceCaps(HORZSIZE);
    // Modes 0 to 7 are fixed percentages; modes 8 and 9, checked after the loop, fit the page to
    // the box.
    const struct {
        int Mode;
        int Percent;
    } fixed[] = {{0, 500}, {1, 200}, {2, 150}, {3, 100}, {4, 75}, {5, 50}, {6, 25}, {7, 10}};
    for (const auto& c : fixed) {
        Box->SetViewMode(c.Mode);
        const TDrawPanel* page = Box->DrawPanel();
        // The width at 100 percent may have lost up to one pixel, which grows with the zoom: at
        // 500 percent that is 5 pixels, plus 1 for rounding.
        EXPECT_NEAR(page->GetWidth(), at100 * c.Percent / 100.0, c.Percent / 100.0 + 1) << c.Mode;
        EXPECT_NEAR(page->GetHeight(), page->GetWidth() * aspect, 1) << c.Mode;
        EXPECT_EQ(Box->GetPercent(), c.Percent);
        // The 16 pixels are a gap of 8 on either side of the page, so scrolling to the end still
        // shows the gap.
        EXPECT_EQ(Box->VertScroll().Range, page->GetHeight() + 16) << c.Mode;
        EXPECT_EQ(Box->HorzScroll().Range, page->GetWidth() + 16) << c.Mode;
        // Centred when it fits with room to spare, else 8 pixels in.
        const int left = page->GetWidth() + 16 < Box->ClientWidth()
                             ? (Box->ClientWidth() - page->GetWidth()) / 2
                             : 8;
        EXPECT_EQ(page->GetLeft(), left) << c.Mode;
        // The shadow lies 4 pixels right of the page and 4 below it, and has to follow it in every
        // mode.
        EXPECT_EQ(Box->ShadowPanel()->GetLeft(), left + 4);
        EXPECT_EQ(Box->ShadowPanel()->GetTop(), page->GetTop() + 4);
    }
    Box->SetViewMode(3);
    EXPECT_EQ(Box->DrawPanel()->GetWidth(), at100);
    Box->SetViewMode(8);
    // Mode 8 fits the width and leaves room for the vertical bar: with a bar 17 pixels wide the
    // page gets 563. Nothing is left to scroll sideways, hence the range of 0 below.
    EXPECT_EQ(Box->DrawPanel()->GetWidth(), 600 - 20 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(Box->DrawPanel()->GetLeft(), 8);
    EXPECT_EQ(Box->HorzScroll().Range, 0);
    // Here the percentage is worked out from the resulting width: 563 on a full size of 768 gives
    // 73.
    EXPECT_EQ(Box->GetPercent(), Box->DrawPanel()->GetWidth() * 100 / at100);
    Box->SetViewMode(9);
    const TDrawPanel* page = Box->DrawPanel();
    // Mode 9 fits the whole page, with the gap of 8 pixels above and below, so neither direction
    // needs scrolling.
    EXPECT_EQ(page->GetHeight(), Box->ClientHeight() - 16) << "a portrait page in a wide box";
    EXPECT_EQ(page->GetLeft(), (Box->ClientWidth() - page->GetWidth()) / 2);
    EXPECT_EQ(Box->VertScroll().Range, 0);
    // Mode 9 reports 100 here, not the ratio of the page to its full size as mode 8 does.
    EXPECT_EQ(Box->GetPercent(), 100);
    // A box too narrow for the page's height: the width decides.
    Box->SetBounds(0, 0, 200, 400);
    // Resizing alone lays the page out again, with no call of SetViewMode. A box 200 wide without
    // bars leaves 184 for the page.
    EXPECT_EQ(Box->DrawPanel()->GetWidth(), Box->ClientWidth() - 16);
}

TEST_F(PreviewBoxTest, PagesTurnWithinTheRecordedOnesAndOnlyAChangeIsReported)
{
    RecordPages(5);
    EXPECT_EQ(Box->GetPageCount(), 5);
    Box->SetPageIndex(3);
    // Each row starts from the page the row before it left, beginning at 3. Asking for 0 moves to
    // 1 and is reported; asking for 1 next changes nothing and stays silent; 10 stops at the last
    // page, 5.
    const struct {
        int Asked;
        int Shown;
        int Events;
    } cases[] = {{0, 1, 1}, {1, 1, 0}, {10, 5, 1}, {-3, 1, 1}, {4, 4, 1}};
    for (const auto& c : cases) {
        Changes = 0;
        Box->SetPageIndex(c.Asked);
        EXPECT_EQ(Box->GetPageIndex(), c.Shown) << c.Asked;
        EXPECT_EQ(Changes, c.Events) << c.Asked;
    }
    // The mode in force: reported, not laid out again (the scroll position stays).
    Box->SetViewMode(0);
    Box->SetVertPosition(50);
    Changes = 0;
    Box->SetViewMode(0);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Box->VertScroll().Position, 50);
}

TEST_F(PreviewBoxTest, TheWheelTurnsPagesThatFitAndScrollsTallerOnes)
{
    RecordPages(3);
    Box->SetViewMode(9);
    Wheel(-120);
    EXPECT_EQ(Box->GetPageIndex(), 2);
    // Two notches back from page 2: the first reaches page 1 and the second has nowhere to go.
    Wheel(120);
    Wheel(120);
    EXPECT_EQ(Box->GetPageIndex(), 1);
    Box->SetViewMode(0);
    Wheel(-120);
    EXPECT_EQ(Box->GetPageIndex(), 1);
    // The 3 stands only if the system call leaves the variable alone; otherwise the user's own
    // setting decides the distance.
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // One notch moves the increment of 8 once per line, scaled by the zoom: 3 lines at 500 percent
    // give 8 * 3 * 5 = 120 pixels. The page number stays as it was, because a page taller than the
    // box scrolls.
    EXPECT_EQ(Box->VertScroll().Position, 8 * int(lines) * 500 / 100);
    Wheel(120);
    EXPECT_EQ(Box->VertScroll().Position, 0);
}

TEST_F(PreviewBoxTest, KeysScrollByIncrementsAndByTheClientSize)
{
    RecordPages(1);
    Box->SetViewMode(0);
    Box->SetFocus();
    // A page step is one increment of 8 short of the client size, so a strip of the former view
    // stays visible.
    const int h = Box->ClientHeight() - 8;
    const int w = Box->ClientWidth() - 8;
    // The furthest position is the range less what the client area already shows.
    const int maxV = Box->VertScroll().Range - Box->ClientHeight();
    const int maxH = Box->HorzScroll().Range - Box->ClientWidth();
    // Ctrl turns an arrow's step of 8 into a page step and sends the page keys to the top or
    // bottom. Home and End alone move only sideways; with Ctrl they go to the corner in both
    // directions.
    const struct {
        int Key;
        bool Ctrl;
        int Horz;
        int Vert;
    } cases[] = {
        {Qt::Key_PageUp, false, 1000, 1000 - h},
        {Qt::Key_PageUp, true, 1000, 0},
        {Qt::Key_PageDown, false, 1000, 1000 + h},
        {Qt::Key_PageDown, true, 1000, maxV},
        {Qt::Key_Up, false, 1000, 992},
        {Qt::Key_Up, true, 1000, 1000 - h},
        {Qt::Key_Down, false, 1000, 1008},
        {Qt::Key_Down, true, 1000, 1000 + h},
        {Qt::Key_Home, false, 0, 1000},
        {Qt::Key_Home, true, 0, 0},
        {Qt::Key_End, false, maxH, 1000},
        {Qt::Key_End, true, maxH, maxV},
        {Qt::Key_Left, false, 992, 1000},
        {Qt::Key_Left, true, 1000 - w, 1000},
        {Qt::Key_Right, false, 1008, 1000},
        {Qt::Key_Right, true, 1000 + w, 1000},
    };
    for (const auto& c : cases) {
        // Both positions are put back for every row, so no key depends on the one before it. At
        // 500 percent 1000 leaves room for a page step either way.
        Box->SetHorzPosition(1000);
        Box->SetVertPosition(1000);
        PressKey(Box->Host(), c.Key, QString(), c.Ctrl ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(Box->HorzScroll().Position, c.Horz) << c.Key << " " << c.Ctrl;
        EXPECT_EQ(Box->VertScroll().Position, c.Vert) << c.Key << " " << c.Ctrl;
    }
}

TEST_F(PreviewBoxTest, TheScrollBarsShowWhatTheZoomedPageScrollsAndMoveIt)
{
    RecordPages(1);
    // Mode 8 shows only the vertical bar, since a portrait page as wide as the box is taller than
    // it. At 10 percent, mode 7, everything fits.
    const struct {
        int Mode;
        bool Horz;
        bool Vert;
    } shown[] = {{9, false, false}, {8, false, true}, {0, true, true}, {7, false, false}};
    for (const auto& c : shown) {
        Box->SetViewMode(c.Mode);
        EXPECT_EQ(Box->ScrollBarShown(SB_HORZ), c.Horz) << c.Mode;
        EXPECT_EQ(Box->ScrollBarShown(SB_VERT), c.Vert) << c.Mode;
    }
    Box->SetViewMode(0);
    const int maxV = Box->VertScroll().Range - Box->ClientHeight();
    // The bar's maximum is the furthest scroll position, not the full range, so the bar's end and
    // the page's bottom coincide.
    EXPECT_EQ(Box->ScrollBarInfo(SB_VERT), (TScrollBarInfo{0, maxV, Box->ClientHeight(), 0, 0}));
    EXPECT_EQ(Box->ScrollBarInfo(SB_HORZ).Max, Box->HorzScroll().Range - Box->ClientWidth());
    // Read at position 0, so that later the page's top must equal this value less the scroll
    // position.
    const int top = Box->DrawPanel()->GetTop();

    // A click on the lower arrow scrolls by the increment, one on the track below the thumb by
    // the client height; the page moves with the position, and the bar with both.
    GridThumbDrag drag(Box);
    // Two pixels below the track's end is the arrow button; two pixels above it, further down, is
    // the track itself.
    drag.Press(drag.TrackBottom() + 2);
    drag.Release(drag.TrackBottom() + 2);
    EXPECT_EQ(Box->VertScroll().Position, 8);
    drag.Press(drag.TrackBottom() - 2);
    drag.Release(drag.TrackBottom() - 2);
    // A click on the track moves a whole client height, 8 pixels more than the Page Down key.
    EXPECT_EQ(Box->VertScroll().Position, 8 + Box->ClientHeight());
    EXPECT_EQ(Box->DrawPanel()->GetTop(), top - Box->VertScroll().Position);
    EXPECT_EQ(Box->ScrollBarInfo(SB_VERT).Pos, Box->VertScroll().Position);

    // The thumb dragged past the bar's end scrolls to the page's bottom.
    drag.Press(drag.Thumb().first + 2);
    // The mouse goes 100 pixels beyond the bar, so the position has to stop at its limit.
    drag.Move(drag.Bar().bottom + 100);
    drag.Release(drag.Bar().bottom + 100);
    EXPECT_EQ(Box->VertScroll().Position, maxV);
    EXPECT_EQ(Box->DrawPanel()->GetTop(), top - maxV);

    // Keys move the bar too.
    Box->SetFocus();
    PressKey(Box->Host(), Qt::Key_PageUp, QString(), Qt::ControlModifier);
    EXPECT_EQ(Box->ScrollBarInfo(SB_VERT).Pos, 0);
    // The thumb itself must be back at the start of the track, not just the stored position.
    EXPECT_EQ(drag.Thumb().first, drag.TrackTop());
}

TEST_F(PreviewBoxTest, AClickZoomsAroundThePointAnotherReturnsAndADragOnlyMoves)
{
    RecordPages(1);
    Box->SetViewMode(9);
    const TDrawPanel* page = Box->DrawPanel();
    EXPECT_EQ(page->GetCursor(), crMagnifierEh());
    // The mouse's place inside the page's border, and on the box.
    const int border = (page->GetWidth() - page->ClientWidth()) / 2;
    const QPoint at(page->GetWidth() / 3, page->GetHeight() / 2);
    const QPoint inside = at - QPoint(border, border);
    // Kept from before the click, as the same panel is resized by the zoom. They are doubles so
    // that the proportions below are not cut to whole numbers.
    const double oldWidth = page->ClientWidth();
    const double oldHeight = page->ClientHeight();
    // The point in the box's coordinates, which must stay put while the page grows beneath it.
    const int boxX = page->GetLeft() + at.x();
    const int boxY = page->GetTop() + at.y();
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    // Mode 2 is 150 percent.
    EXPECT_EQ(Box->GetViewMode(), 2);
    // The same point of the page is under the mouse.
    EXPECT_NEAR(page->GetLeft() + border + inside.x() * page->ClientWidth() / oldWidth, boxX, 5);
    // The point's share of the old height is applied to the new one: 100 of 400 becomes 300 of
    // 1200, and the page's top has to move up by the difference. Five pixels allow for rounding.
    EXPECT_NEAR(page->GetTop() + border + inside.y() * page->ClientHeight() / oldHeight, boxY, 5);

    const int vert = Box->VertScroll().Position;
    const int horz = Box->HorzScroll().Position;
    // A press followed by a move to the same point must not count as a drag, or a click with a
    // needless move event would never zoom.
    Mouse(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(100, 100), Qt::LeftButton);
    EXPECT_EQ(page->GetCursor(), crMagnifierEh()) << "no move, no drag";
    Mouse(QEvent::MouseMove, QPoint(90, 80), Qt::LeftButton);
    EXPECT_EQ(page->GetCursor(), crHandEh());
    Mouse(QEvent::MouseButtonRelease, QPoint(90, 80), Qt::NoButton);
    EXPECT_EQ(Box->GetViewMode(), 2) << "a drag ends without a zoom";
    // The page follows the hand: from (100, 100) to (90, 80) the mouse goes 10 left and 20 up, so
    // the positions grow by 10 and 20.
    EXPECT_EQ(Box->VertScroll().Position, vert + 20);
    EXPECT_EQ(Box->HorzScroll().Position, horz + 10);
    EXPECT_EQ(page->GetCursor(), crMagnifierEh());

    Mouse(QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(50, 50), Qt::NoButton);
    // A click while zoomed in goes back to mode 9, the one in force before the first click.
    EXPECT_EQ(Box->GetViewMode(), 9);
}

TEST_F(PreviewBoxTest, TheEndOfARunHandsTheSetUpHandlerAndTheComponentToTheBox)
{
    ResultsGrid({"PIndex"}, 60, QStringLiteral("where PIndex < 3"));
    TPrinterPreview* printer = Box->Printer();
    int setUps = 0;
    // Both values are given to the printer before the run, because the box takes them when the run
    // ends.
    printer->SetPrinterSetupDialog([&setUps](TObject*) { ++setUps; });
    printer->SetPrintDBGridEh(Print);
    Print->PrintTo(printer);
    EXPECT_TRUE(Box->HasPrinterSetupDialog());
    EXPECT_EQ(Box->GetPrintDBGridEh(), Print);
    Box->PrinterSetupDialog();
    EXPECT_EQ(setUps, 1) << "the handler stands in for the platform's dialog";
    // The printer kept nothing: a later run that passes no handler leaves the box none.
    Print->PrintTo(printer);
    EXPECT_FALSE(Box->HasPrinterSetupDialog());
    EXPECT_EQ(Box->GetPrintDBGridEh(), nullptr);
    // The third run hands both over again, so that the deletion below has something to clear.
    printer->SetPrintDBGridEh(Print);
    printer->SetPrinterSetupDialog([&setUps](TObject*) { ++setUps; });
    Print->PrintTo(printer);
    EXPECT_EQ(Box->GetPrintDBGridEh(), Print);
    delete Print;
    // Cleared so that nothing later uses the freed component through the fixture.
    Print = nullptr;
    EXPECT_EQ(Box->GetPrintDBGridEh(), nullptr);
    EXPECT_FALSE(Box->HasPrinterSetupDialog()) << "the freed component's handler goes with it";
}

// The recorder knows no box: it raises each step of a run, with the pages recorded by then, to
// its one subscriber, whose form keeps its input during the run; unsubscribed, it runs unheard.
TEST_F(PreviewBoxTest, TheRecorderRaisesEachStepOfARunToItsOneSubscriber)
{
    // A snapshot of the recorder taken inside the handler, so the comparison also proves that the
    // state was updated before the event was raised.
    struct THeard {
        TRecordingStep Step;
        int Pages;
        bool Printing;
        bool operator==(const THeard&) const = default;
    };
    // A recorder apart from the box's own; the box serves here only as the viewer whose form is
    // looked up.
    TPrinterPreview recorder;
    std::vector<THeard> heard;
    recorder.Subscribe(Box, [&](TRecordingStep Step) {
        heard.push_back({Step, recorder.RecordedPages(), recorder.GetPrinting()});
    });
    EXPECT_EQ(recorder.InputWindow(), Form.get());
    recorder.BeginDoc();
    recorder.NewPage();
    recorder.NewPage();
    recorder.EndDoc();
    // The open page counts as recorded, so Begun already sees 1 and the first PageFinished sees 2.
    // Ended adds no page and finds printing switched off.
    const std::vector<THeard> expected{{TRecordingStep::Begun, 1, true},
                                       {TRecordingStep::PageFinished, 2, true},
                                       {TRecordingStep::PageFinished, 3, true},
                                       {TRecordingStep::Ended, 3, false}};
    EXPECT_TRUE(heard == expected);

    recorder.Subscribe(nullptr, nullptr);
    heard.clear();
    recorder.BeginDoc();
    recorder.EndDoc();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(recorder.InputWindow(), nullptr);
    // The second run dropped the three pages of the first and recorded one.
    EXPECT_EQ(recorder.RecordedPages(), 1);
}

// The box follows its recorder's run as the pages come: one page shown while the second is
// being recorded, every page once the run ended.
TEST_F(PreviewBoxTest, TheBoxCountsThePagesFinishedWhileTheRunGoesOn)
{
    TPrinterPreview* printer = Box->Printer();
    int opened = 0;
    Box->FOnOpenPreviewer = [&opened](TObject*) { ++opened; };
    printer->BeginDoc();
    // The count is 1 from the start, although no page is finished yet.
    EXPECT_EQ(Box->GetPageCount(), 1);
    EXPECT_EQ(opened, 0) << "nothing to show before a page is finished";
    printer->NewPage();
    // Two pages are recorded by now, but the second is still open and is left out.
    EXPECT_EQ(Box->GetPageCount(), 1);
    EXPECT_EQ(opened, 1);
    printer->NewPage();
    EXPECT_EQ(Box->GetPageCount(), 2);
    printer->EndDoc();
    EXPECT_EQ(Box->GetPageCount(), 3);
    // The event comes once for each finished page: twice from NewPage and once from EndDoc.
    EXPECT_EQ(opened, 3);
}

// Where the first word Word of page Page starts, in points.
QPointF WordOrigin(const QString& Pdf, int Page, const QString& Word)
{
    const QString page = QString::number(Page);
    // With -bbox pdftotext writes every word with its box. Giving the same number as first and
    // last page limits the output to that page.
    const QString box = PdfTool(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-f"), page, QStringLiteral("-l"), page}, Pdf);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>%1<")
                               .arg(QRegularExpression::escape(Word)))
            .match(box);
    // A word that is not found gives (-1, -1), a place no word of the page would be expected to
    // have.
    return m.hasMatch() ? QPointF(m.captured(1).toDouble(), m.captured(2).toDouble())
                        : QPointF(-1, -1);
}

TEST_F(PreviewBoxTest, PrintedFromThePreviewThePagesReadAsADirectPrintAtAnyResolution)
{
    ResultsGrid({"PIndex", "PPointNumber", "PMeasure"}, 120);
    Print->GetPage()->SetTopMargin(24);
    // The direct print is the reference: its page count, texts and word positions are what the
    // replayed pages must match.
    Print->Print();
    const int pages = PdfPageCount(Pdf);
    // More than one page is required, or the comparison would say nothing about page breaks.
    ASSERT_GT(pages, 1);
    Print->PrintTo(Box->Printer());
    ASSERT_EQ(Box->GetPageCount(), pages);

    for (int resolution : {600, 300}) {
        const QString fromPreview = Dir.filePath(QStringLiteral("preview-%1.pdf").arg(resolution));
        TPrinter* own = Box->Printer()->OwnPrinter();
        own->SetOutputFileName(fromPreview);
        // A printer of another resolution than the one the pages were recorded against.
        own->SetResolution(resolution);
        TDialogScript script;
        script.AcceptPrint();
        Box->PrintDialog();
        // Nothing left in the script means that the print dialog was really shown and answered.
        EXPECT_EQ(script.Remaining(), 0);
        // Stops the test on a different count, since the loop below reads every page of both
        // files.
        ASSERT_EQ(PdfPageCount(fromPreview), pages) << resolution;
        for (int page = 1; page <= pages; ++page)
            EXPECT_EQ(PdfPageText(fromPreview, page), PdfPageText(Pdf, page))
                << resolution << " " << page;
        const QPointF direct = WordOrigin(Pdf, 1, QStringLiteral("PIndex"));
        const QPointF replayed = WordOrigin(fromPreview, 1, QStringLiteral("PIndex"));
        // Positions are in points, so the replayed word may be off by at most 1/72 inch at either
        // resolution.
        EXPECT_NEAR(replayed.x(), direct.x(), 1) << resolution;
        EXPECT_NEAR(replayed.y(), direct.y(), 1) << resolution;
    }
}

TEST_F(PreviewBoxTest, ARecordedPagePlayedOnAnotherPageKeepsItsProportions)
{
    RecordPages(1);
    TPrinterPreview* printer = Box->Printer();
    // A device of a quarter of the resolution, on a page of another shape.
    const TRect dest = printer->PhysicalPageRect(1, 150, 150);
    // Recorded at 600 per inch and played at 150, a width of 4800 becomes 1200, a quarter.
    ASSERT_NEAR(dest.Width(), printer->GetPageWidth() / 4, 1);
    // The picture is 100 pixels wider and 300 taller than the page's rectangle, so a page
    // stretched to the whole picture would miss the probes.
    QImage image(dest.Width() + 100, dest.Height() + 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    printer->DrawPage(dc, 1, dest);
    DeleteDC(dc);
    // The block's edges after scaling: in a rectangle of 1200 by 1650 they fall at 600 and 412.
    const int blockRight = dest.Width() / 2;
    const int blockBottom = dest.Height() / 4;
    // The probes lie 3 pixels to either side of the edges, which leaves room for rounding. The
    // last one, to the right of the rectangle, checks that nothing is drawn outside it.
    const struct {
        int X;
        int Y;
        QRgb Colour;
    } probes[] = {
        {2, 2, qRgb(0, 0, 0)},
        {blockRight - 3, blockBottom - 3, qRgb(0, 0, 0)},
        {blockRight + 3, blockBottom - 3, qRgb(255, 255, 255)},
        {blockRight - 3, blockBottom + 3, qRgb(255, 255, 255)},
        {dest.Width() + 50, 10, qRgb(255, 255, 255)},
    };
    for (const auto& p : probes)
        EXPECT_EQ(image.pixel(p.X, p.Y), p.Colour) << p.X << "," << p.Y;
}

TEST_F(PreviewBoxTest, TheCursorsTakeTheFirstFreeIndexesAndNothingRecordedPrintsNothing)
{
    // The unit registered them at its start.
    EXPECT_GE(crMagnifierEh(), 1);
    EXPECT_NE(crHandEh(), crMagnifierEh());
    for (TCursor cursor : {crMagnifierEh(), crHandEh()})
        EXPECT_NE(::Screen->GetCursors(cursor), nullptr) << cursor;
    // Every index below the smaller of the two must already hold a cursor; an empty one would mean
    // that a free index had been passed over.
    for (TCursor index = 1; index < std::min(crMagnifierEh(), crHandEh()); ++index)
        EXPECT_NE(::Screen->GetCursors(index), nullptr) << "index " << index << " was free";

    const QString file = Dir.filePath(QStringLiteral("nothing.pdf"));
    Box->Printer()->OwnPrinter()->SetOutputFileName(file);
    TDialogScript script;
    script.AcceptPrint();
    Box->PrintDialog();
    EXPECT_EQ(script.Remaining(), 0) << "the dialog shows";
    // Accepting the dialog with no page recorded must not even create an empty file.
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
