/*
 * Runs TPrinter against its PDF entry and reads the result back with external command-line tools,
 * so that the finished file is checked as well as the printer's state. The fixture gives each of
 * its tests a fresh printer and an output path in a temporary folder. A job runs from BeginDoc
 * through drawing and NewPage to EndDoc or Abort, and calls outside that order must raise
 * EPrinter.
 */
#include "platform/forms/printer.h"
#include "platform/forms/recording_canvas.h"
#include "testing/pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        File = Dir.filePath(QStringLiteral("out.pdf"));
        P.SetOutputFileName(File);
    }

    // Members are destroyed in reverse order, so the printer goes first and the folder, which
    // removes itself with its contents, goes last.
    QTemporaryDir Dir;
    QString File;
    TPrinter P;
};

TEST_F(PrinterTest, PrintsTwoPagesIntoAPdfFile)
{
    P.SetTitle(QStringLiteral("Протокол поверки"));
    P.BeginDoc();
    EXPECT_TRUE(P.GetPrinting());
    EXPECT_EQ(P.GetPageNumber(), 1);
    TCanvas* canvas = P.GetCanvas();
    EXPECT_EQ(GetDeviceCaps(canvas->GetHandle(), LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(canvas->GetHandle(), LOGPIXELSY), 600);
    canvas->GetFont()->SetName(QStringLiteral("DejaVu Sans"));
    canvas->GetFont()->SetSize(12);
    canvas->TextOut(0, 0, QStringLiteral("Первая страница"));
    canvas->Rectangle(0, 200, P.GetPageWidth(), 400);
    P.NewPage();
    EXPECT_EQ(P.GetPageNumber(), 2);
    canvas->TextOut(P.GetPageWidth() / 2, P.GetPageHeight() / 2, QStringLiteral("Second page"));
    P.EndDoc();
    EXPECT_FALSE(P.GetPrinting());

    const QString info = PdfTool(QStringLiteral("pdfinfo"), {}, File);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Протокол поверки"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("pts (A4)"))) << info.toStdString();
    // pdftotext takes a first and a last page. The first extract covers pages 1 to 1 and the
    // second 1 to 2, so the second text is placed on page 2 by being in the second extract and
    // absent from the first.
    const QStringList page = {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l")};
    const QString first = PdfTool(QStringLiteral("pdftotext"), page + QStringList{"1"}, File);
    const QString second = PdfTool(QStringLiteral("pdftotext"), page + QStringList{"2"}, File);
    EXPECT_TRUE(first.contains(QStringLiteral("Первая страница"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("Second page"))) << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Second page"))) << second.toStdString();
}

// A preview prints what it recorded: the page replayed onto the printer stays text and keeps its
// place on the sheet.
TEST_F(PrinterTest, ARecordedPagePrintsAsItWasDrawn)
{
    // The list has the printer's page size and 600 dpi, so replaying it into the full page
    // rectangle below is one to one and positions carry over unscaled.
    TDisplayList page(QSize(P.GetPageWidth(), P.GetPageHeight()), 600, 600);
    {
        TRecordingCanvas canvas(&page);
        EXPECT_EQ(GetDeviceCaps(canvas.GetHandle(), LOGPIXELSY), 600);
        canvas.GetFont()->SetName(QStringLiteral("DejaVu Sans"));
        canvas.GetFont()->SetSize(12);
        canvas.TextOut(P.GetPageWidth() / 2, 0, QStringLiteral("Записано заранее"));
    }
    P.BeginDoc();
    ASSERT_TRUE(PlayDisplayList(P.GetCanvas()->GetHandle(), page,
                                TRect(0, 0, P.GetPageWidth(), P.GetPageHeight())));
    P.EndDoc();
    // The text starts in the middle of the sheet's width (297.6 points) and near its top.
    const QString box = PdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox")}, File);
    const QRegularExpression word(
        QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Записано"));
    const QRegularExpressionMatch m = word.match(box);
    ASSERT_TRUE(m.hasMatch()) << box.toStdString();
    // A4 is 595.28 points wide; less two 16-point margins leaves 563.28, and half of that plus the
    // left margin is 297.64.
    EXPECT_NEAR(m.captured(1).toDouble(), (595.28 - 2 * 16) / 2 + 16, 2);
    EXPECT_NEAR(m.captured(2).toDouble(), 18, 4);
}

TEST_F(PrinterTest, PdfPageGeometryIsInDevicePixels)
{
    EXPECT_EQ(P.GetPrinterIndex(), P.GetPrinters().size() - 1);
    EXPECT_EQ(P.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(P.GetDeviceCaps(LOGPIXELSY), 600);
    // Points become pixels by 600 / 72: 16 points give 133.3, cut to 133, and 18 give exactly 150.
    EXPECT_EQ(P.GetDeviceCaps(PHYSICALOFFSETX), 133); // 16 and 18 points, an office printer's
    EXPECT_EQ(P.GetDeviceCaps(PHYSICALOFFSETY), 150);
    for (TPrinterOrientation orientation : {poPortrait, poLandscape}) {
        P.SetOrientation(orientation);
        EXPECT_EQ(P.GetOrientation(), orientation);
        const int width = P.GetDeviceCaps(PHYSICALWIDTH);
        const int height = P.GetDeviceCaps(PHYSICALHEIGHT);
        EXPECT_EQ(orientation == poPortrait, width < height);
        // 297 mm / 25.4 * 600 is 7015.7; taking the longer side lets one check serve both
        // orientations.
        EXPECT_NEAR(std::max(width, height), 7016, 1); // A4 at 600 dpi
        EXPECT_EQ(P.GetPageWidth() + 2 * P.GetDeviceCaps(PHYSICALOFFSETX), width);
        EXPECT_EQ(P.GetPageHeight() + 2 * P.GetDeviceCaps(PHYSICALOFFSETY), height);
    }
}

TEST_F(PrinterTest, CallsOutOfTurnRaise)
{
    TCanvas* canvas = P.GetCanvas();
    EXPECT_THROW(canvas->TextOut(0, 0, QStringLiteral("x")), EPrinter);
    EXPECT_THROW(P.NewPage(), EPrinter);
    EXPECT_THROW(P.EndDoc(), EPrinter);
    EXPECT_THROW(P.Abort(), EPrinter);
    // Valid indexes run from -1, the default, to size - 1, so these two are the nearest values
    // outside on either side.
    EXPECT_THROW(P.SetPrinterIndex(P.GetPrinters().size()), EPrinter);
    EXPECT_THROW(P.SetPrinterIndex(-2), EPrinter);
    P.BeginDoc();
    // The refused calls must leave the running job intact, since the EndDoc that follows is
    // expected to succeed.
    EXPECT_THROW(P.BeginDoc(), EPrinter);
    EXPECT_THROW(P.SetPrinterIndex(-1), EPrinter);
    EXPECT_THROW(P.SetOrientation(poLandscape), EPrinter);
    P.EndDoc();
}

TEST_F(PrinterTest, PdfEntryWithoutAFileRefusesToStart)
{
    P.SetPrinterIndex(P.GetPrinters().size() - 1);
    P.SetOutputFileName(QString());
    if (P.GetPrinters().size() > 1)
        GTEST_SKIP() << "a printer is installed, so the default is a real one";
    // With a single entry in the list the default can only be the PDF entry, which has no file
    // name now.
    P.SetPrinterIndex(-1);
    EXPECT_THROW(P.BeginDoc(), EPrinter);
    EXPECT_FALSE(P.GetPrinting());
}

TEST_F(PrinterTest, AbortDropsTheJobUntilTheNextOne)
{
    P.BeginDoc();
    P.GetCanvas()->TextOut(0, 0, QStringLiteral("dropped"));
    P.Abort();
    EXPECT_TRUE(P.GetAborted());
    EXPECT_FALSE(P.GetPrinting());
    EXPECT_FALSE(QFile::exists(File));
    P.BeginDoc();
    EXPECT_FALSE(P.GetAborted());
    P.EndDoc();
    EXPECT_TRUE(QFile::exists(File));
}

TEST_F(PrinterTest, AnUnwritableFileIsReportedAtBeginDoc)
{
    P.SetOutputFileName(Dir.filePath(QStringLiteral("missing/folder/out.pdf")));
    EXPECT_THROW(P.BeginDoc(), EPrinter);
    EXPECT_FALSE(P.GetPrinting());
}

TEST(ProcessPrinter, AnotherPrinterStandsInAndIsRestored)
{
    TPrinter* own = Printer();
    EXPECT_EQ(Printer(), own);
    TPrinter preview;
    EXPECT_EQ(SetPrinter(&preview), own);
    EXPECT_EQ(Printer(), &preview);
    EXPECT_EQ(SetPrinter(own), &preview);
    EXPECT_EQ(Printer(), own);
    SetPrinter(nullptr);
    EXPECT_EQ(Printer(), own); // the process's own again
}

} // namespace
