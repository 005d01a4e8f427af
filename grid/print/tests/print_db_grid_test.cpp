// The grid's printing component: its settings and the page geometry as numbers, the page macros,
// and whole print runs into PDF files read back with poppler.
#include "grid/tests/demo_database.h"
#include "grid/tests/grid_fixture.h"
#include "print_run_fixture.h"
#include "printed_texts.h"

#include "grid/columns/head_tree_node.h"
#include "grid/grid_registration.h"
#include "grid/print/detail/db_grid_print_run.h"
#include "grid/print/print_db_grid.h"
#include "grid/print/printer_preview.h"
#include "grid/print/virtual_printer.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/data_module.h"
#include "platform/forms/edits.h"
#include "platform/forms/printer.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/stop_signal.h"
#include "testing/pdf_tools.h"
#include "testing/shown_progress.h"
#include "tools/dbtool/database_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// ---- settings and geometry as numbers

TEST(PrintDBGridEhSettings, UnitsKeepTheMarginsSizeRoundedAtFourDecimals)
{
    struct Case {
        double Margin, InInches, BackInMM;
    };
    for (const Case& c : {Case{2, 0.7874, 2}, Case{1.5, 0.5906, 1.5001}, Case{0, 0, 0}}) {
        TPrintDBGridEh print(nullptr);
        print.GetPage()->SetLeftMargin(c.Margin);
        print.GetPage()->SetBottomMargin(c.Margin);
        print.SetUnits(Inches);
        EXPECT_EQ(print.GetPage()->LeftMargin, Currency::FromDouble(c.InInches)) << c.Margin;
        EXPECT_EQ(print.GetPage()->BottomMargin, Currency::FromDouble(c.InInches));
        print.SetUnits(Inches); // no change, no conversion
        EXPECT_EQ(print.GetPage()->LeftMargin, Currency::FromDouble(c.InInches));
        print.SetUnits(MM);
        EXPECT_EQ(print.GetPage()->LeftMargin, Currency::FromDouble(c.BackInMM)) << c.Margin;
        EXPECT_EQ(print.GetPage()->TopMargin, Currency::FromDouble(2)); // 2 cm, untouched twice
    }
}

TEST(PrintDBGridEhSettings, AFormSetsTheMarginsInItsOwnUnitsAndEveryPublishedValue)
{
    RegisterGridClasses();
    const char* const form = R"(object Owner: TDataModule
  object PrintDBGridEh1: TPrintDBGridEh
    Options = [pghFitGridToPageWidth, pghColored, pghRowAutoStretch]
    Page.BottomMargin = 1.5
    Page.LeftMargin = 0.5
    Page.RightMargin = 0.5
    Page.TopMargin = 1
    PageHeader.CenterText.Strings = ('Страница. &[Page]')
    PageHeader.Font.Height = -11
    PageHeader.Font.Name = 'MS Sans Serif'
    PageHeader.LineType = pcltDoubleLine
    PageFooter.LineType = pcltSingleLine
    PrintFontName = 'Arial'
    Title.Strings = ('Параметры счетчиков')
    Units = Inches
  end
end)";
    TDataModule owner(nullptr);
    ReadFormResource(QString::fromUtf8(form), QStringLiteral("print.form"), &owner);
    auto* print = ObjectAs<TPrintDBGridEh>(owner.FindComponent(QStringLiteral("PrintDBGridEh1")));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->GetUnits(), Inches);
    EXPECT_EQ(print->GetPage()->BottomMargin, Currency::FromDouble(1.5)); // taken as stored
    EXPECT_EQ(print->GetPage()->LeftMargin, Currency::FromDouble(0.5));
    EXPECT_EQ(print->GetOptions(),
              (TPrintDBGridEhOptions{pghFitGridToPageWidth, pghColored, pghRowAutoStretch}));
    EXPECT_EQ(print->GetPageHeader()->GetCenterText()->Text(),
              QStringLiteral("Страница. &[Page]\n"));
    EXPECT_EQ(print->GetPageHeader()->GetLineType(), pcltDoubleLine);
    EXPECT_EQ(print->GetPageFooter()->GetLineType(), pcltSingleLine);
    EXPECT_EQ(print->GetPrintFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(print->GetTitle()->Count(), 1);
}

TEST(PrintDBGridEhSettings, SubstitutionsComeInPairsAndReplaceTheEarlierOnes)
{
    TPrintDBGridEh print(nullptr);
    print.SetTextSubstitutions({QStringLiteral("%[Today]"), QStringLiteral("14.12.2026")});
    EXPECT_EQ(print.SubstitutionSearches(), QStringList{QStringLiteral("%[Today]")});
    try {
        print.SetTextSubstitutions({QStringLiteral("%[Today]")});
        FAIL() << "an odd count was taken";
    } catch (const EPrintDBGridEhError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Text substitutions come in pairs"));
    }
    EXPECT_EQ(print.SubstitutionReplacements(), QStringList{QStringLiteral("14.12.2026")});
    print.SetTextSubstitutions({});
    EXPECT_TRUE(print.SubstitutionSearches().isEmpty());
}

TEST(PrintGeometry, MarginsAreMeasuredFromTheSheetsEdge)
{
    TPageParams page; // 2 each
    const TSize a4(4960, 7016);
    // Without an unprintable border 2 cm are 472 pixels at 600 dpi.
    EXPECT_EQ(PageMarginArea(page, MM, a4, a4, 600, 600), TRect(472, 472, 4960 - 472, 7016 - 472));
    // A border of 133 x 150 pixels is inside the margins already.
    EXPECT_EQ(PageMarginArea(page, MM, TSize(4694, 6716), a4, 600, 600),
              TRect(472 - 133, 472 - 150, 4694 + 133 - 472, 6716 + 150 - 472));
    // Inches are inches; a coarser device has fewer pixels to the inch.
    EXPECT_EQ(PageMarginArea(page, Inches, a4, a4, 300, 600),
              TRect(600, 1200, 4960 - 600, 7016 - 1200));
}

TEST(PrintGeometry, ScaleIsPrinterOverScreenResolution)
{
    EXPECT_DOUBLE_EQ(PrintScale(600), 6.25);
    EXPECT_DOUBLE_EQ(PrintScale(96), 1);
    // A printer coarser than the screen prints smaller, not larger.
    EXPECT_DOUBLE_EQ(PrintScale(48), 0.5);
}

TEST(PrintGeometry, HeaderHeightIsTextAndRuleSpacing)
{
    struct Case {
        int Text;
        TPageColontitleLineType Line;
        int Expected;
    };
    for (const Case& c :
         {Case{0, pcltNon, 0}, Case{0, pcltSingleLine, 30}, Case{0, pcltDoubleLine, 50},
          Case{100, pcltNon, 130}, Case{100, pcltSingleLine, 160}, Case{100, pcltDoubleLine, 180}})
        EXPECT_EQ(ColontitleHeight(c.Text, c.Line, 600), c.Expected) << c.Text << " " << c.Line;
}

TEST(PrintGeometry, NarrowingKeepsEveryColumnAPixelOrGivesUp)
{
    struct Case {
        std::vector<int> Widths;
        int Available;
        bool Fits;
        std::vector<int> Expected;
    };
    const Case cases[] = {
        {{100, 100}, 300, true, {100, 100}},
        {{300, 100}, 200, true, {150, 50}},
        // Rounding gives one pixel too many; it comes off the last column.
        {{100, 100, 100}, 200, true, {67, 67, 66}},
        // The last column would go to 0 or below by the excess alone.
        {{1000, 1000, 1}, 3, true, {1, 1, 1}},
        {{3, 3, 3, 3, 1}, 8, true, {2, 2, 2, 1, 1}},
        {{50, 50, 50, 50}, 3, false, {50, 50, 50, 50}},
    };
    for (const Case& c : cases) {
        std::vector<int> widths = c.Widths;
        EXPECT_EQ(NarrowWidthsToPage(widths, c.Available), c.Fits) << c.Available;
        EXPECT_EQ(widths, c.Expected) << c.Available;
        if (c.Fits) {
            int sum = 0;
            for (int w : widths) {
                EXPECT_GE(w, 1);
                sum += w;
            }
            EXPECT_LE(sum, std::max(c.Available, int(widths.size())));
        }
    }
}

// The virtual printer reaches whichever printer is the process's current one at each call, as a
// preview standing its own printer in needs.
TEST(VirtualPrinter, ForwardsToTheCurrentPrinter)
{
    Printer()->SetTitle(QString());
    TPrinter standIn;
    TPrinter* own = SetPrinter(&standIn);
    TVirtualPrinter* printer = VirtualPrinter();
    printer->SetTitle(QStringLiteral("Tabular information"));
    EXPECT_EQ(standIn.GetTitle(), QStringLiteral("Tabular information"));
    EXPECT_EQ(printer->GetFullPageWidth(),
              standIn.GetPageWidth() + 2 * standIn.GetDeviceCaps(PHYSICALOFFSETX));
    EXPECT_EQ(printer->GetFullPageHeight(),
              standIn.GetPageHeight() + 2 * standIn.GetDeviceCaps(PHYSICALOFFSETY));
    QString device, driver, port;
    intptr_t mode = -1;
    printer->GetPrinter(device, driver, port, mode);
    EXPECT_EQ(device, standIn.GetPrinters().at(standIn.GetPrinterIndex()));
    EXPECT_EQ(mode, 0);
    printer->SetPrinter(device, QString(), QString(), 0);
    EXPECT_THROW(printer->SetPrinter(QStringLiteral("no such printer"), {}, {}, 0), EPrinter);
    SetPrinter(own);
    EXPECT_NE(printer->GetTitle(), QStringLiteral("Tabular information"));
}

// ---- page macros

TEST(PageMacros, ReplacedInAnyCaseUnlessEscaped)
{
    const TPageMacroValues values{QStringLiteral("14.12.2026"),
                                  QStringLiteral("14 декабря 2026 г."), QStringLiteral("7:05:00"),
                                  QStringLiteral("9")};
    struct Case {
        const char* Text;
        const char* Expected;
    };
    const Case cases[] = {
        {"Страница. &[Page]", "Страница. 3"},
        {"&[page] из &[PAGES]", "3 из 9"},
        {"&[Date] &[ShortDate] &[LongDate] &[Time]",
         "14.12.2026 14.12.2026 14 декабря 2026 г. 7:05:00"},
        {"&&[Page] и &&[page]", "&&[Page] и &&[Page]"},
        {"A & B &[Pagesx", "A & B &[Pagesx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplacePageMacros(QString::fromUtf8(c.Text), values, 3),
                  QString::fromUtf8(c.Expected));
}

TEST(PageMacros, ThePageCountIsAskedForInAnyCase)
{
    TPageColontitle header;
    TPageColontitle footer;
    EXPECT_FALSE(HasPageCountMacro(&header, &footer));
    header.GetLeftText()->Add(QStringLiteral("&[Page]"));
    EXPECT_FALSE(HasPageCountMacro(&header, &footer));
    footer.GetRightText()->Add(QStringLiteral("из &[pages]"));
    EXPECT_TRUE(HasPageCountMacro(&header, &footer));
}

TEST(PageMacros, AColontitleCopiesAnotherOnly)
{
    TPageColontitle a;
    a.GetCenterText()->Add(QStringLiteral("Страница. &[Page]"));
    a.SetLineType(pcltDoubleLine);
    a.GetFont()->SetName(QStringLiteral("Arial"));
    TPageColontitle b;
    b.Assign(&a);
    EXPECT_EQ(b.GetCenterText()->Text(), a.GetCenterText()->Text());
    EXPECT_EQ(b.GetLineType(), pcltDoubleLine);
    EXPECT_EQ(b.GetFont()->GetName(), QStringLiteral("Arial"));
    TPageParams page;
    EXPECT_THROW(b.Assign(&page), EConvertError);
}

// ---- whole runs into PDF files

// The archive's printing component over a grid of the demo database's results, printing into a
// PDF file through the platform's PDF entry.
TEST_F(PrintRunTest, FittedToWidthEveryRowOnceInOrderUnderEveryPagesHeaderAndTitle)
{
    const QStringList fields{"PIndex",      "PSecIndex",   "PPointNumber",  "PPersentU",
                             "PPersentI",   "PKM",         "PMeasure",      "PSKOMeasure",
                             "PMeasureMax", "PMeasureMin", "PCountMeasure", "PAngle"};
    ResultsGrid(fields, 120);
    // A page low enough for the demo's rows to take several.
    Print->GetPage()->SetTopMargin(24);
    Print->Print();
    KeepPdf(QStringLiteral("fitted.pdf"));
    const int pages = PdfPageCount(Pdf);
    ASSERT_GT(pages, 1);
    // The job is named before it starts.
    EXPECT_TRUE(PdfTool(QStringLiteral("pdfinfo"), {}, Pdf)
                    .contains(QStringLiteral("Tabular information")));
    EXPECT_EQ(PrintedKeys(pages), KeysOf());
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfPageText(Pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Страница. %1\n").arg(page))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Параметры счетчиков"))) << page;
        for (const QString& field : {QStringLiteral("PIndex"), QStringLiteral("PAngle")})
            EXPECT_TRUE(text.contains(field)) << page << " " << field.toStdString();
    }
    // Every column inside the page: the last title ends left of the sheet's right edge.
    const QRegularExpressionMatch last =
        QRegularExpression(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>PAngle<"))
            .match(PdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox")}, Pdf));
    ASSERT_TRUE(last.hasMatch());
    EXPECT_LT(last.captured(1).toDouble(), 595.28 - 16);
}

// The middle of the first word Word on page Page, in points from the sheet's left.
double WordMiddle(const QString& Pdf, int Page, const QString& Word)
{
    const QString page = QString::number(Page);
    const QString box = PdfTool(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-f"), page, QStringLiteral("-l"), page}, Pdf);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" "
                                          "xMax=\"([0-9.]+)\"[^>]*>%1<")
                               .arg(Word))
            .match(box);
    return m.hasMatch() ? (m.captured(1).toDouble() + m.captured(2).toDouble()) / 2 : -1;
}

// Without fitting, the columns continue on pages of their own: each group's pages repeat the
// rows, the header and the titles, and the title is laid out over the whole width.
TEST_F(PrintRunTest, AWideGridContinuesOnPagesOfItsOwnGroupByGroup)
{
    Print->SetOptions({pghColored});
    Print->GetPage()->SetTopMargin(18);
    Print->GetTitle()->Clear();
    Print->GetTitle()->Add(QStringLiteral("Заголовок"));
    const QStringList fields{"PIndex", "PSecIndex", "PPointNumber", "PPersentU",
                             "PKM",    "PIndex",    "PMeasure",     "PSKOMeasure"};
    ResultsGrid(fields, 120);
    Print->Print();
    const int pages = PdfPageCount(Pdf);
    // 120 screen pixels are 756 printer pixels: five columns fit the 4016 between the margins.
    // Each vertical page is printed group by group.
    ASSERT_EQ(pages % 2, 0);
    ASSERT_GT(pages, 2);
    std::vector<int> keys[2];
    const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s"));
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfPageText(Pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Страница. %1\n").arg(page))) << page;
        const int group = (page - 1) % 2;
        EXPECT_EQ(text.contains(QStringLiteral("PSecIndex")), group == 0) << page;
        EXPECT_EQ(text.contains(QStringLiteral("PSKOMeasure")), group == 1) << page;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (const QRegularExpressionMatch m = row.match(line); m.hasMatch())
                keys[group].push_back(m.captured(1).toInt());
    }
    // The second group starts with the key again: both hold every row once.
    EXPECT_EQ(keys[0], KeysOf());
    EXPECT_EQ(keys[1], KeysOf());
    // The title is centred over all eight columns, which puts it on the first group's page:
    // the printable area starts 16 points in, the margin 339 pixels further.
    EXPECT_NEAR(WordMiddle(Pdf, 1, QStringLiteral("Заголовок")),
                16 + (339 + 8 * 756 / 2) * 72.0 / 600, 2);
}

// Where a page has ink outside the rectangle Margin points in from each edge of the sheet: "x,y"
// of the first such pixel, in points, or empty when there is none.
QString InkOutsideMargins(const QImage& Page, double Margin)
{
    constexpr int dpi = 100;
    // Half a millimetre for the lines drawn on the margin's edge.
    const int inset = int(Margin * dpi / 72 - dpi / 50.8);
    for (int y = 0; y < Page.height(); ++y)
        for (int x = 0; x < Page.width(); ++x) {
            const bool inside =
                x >= inset && x < Page.width() - inset && y >= inset && y < Page.height() - inset;
            if (!inside && qGray(Page.pixel(x, y)) < 250)
                return QStringLiteral("%1,%2").arg(x * 72.0 / dpi).arg(y * 72.0 / dpi);
        }
    return {};
}

// A grid three pages wide with rows of more than half a page, after a text that leaves less than
// a row's room at the foot of the first page: every page keeps its rows and columns within the
// margins, and the grid starts on a page of its own with its titles.
TEST_F(PrintRunTest, EveryPageKeepsItsRowsAndColumnsWithinTheMargins)
{
    Print->SetOptions({pghColored});
    Print->GetTitle()->Clear();
    const QStringList fields{"PIndex",      "PSecIndex",   "PPointNumber",  "PPersentU",
                             "PPersentI",   "PKM",         "PMeasure",      "PSKOMeasure",
                             "PMeasureMax", "PMeasureMin", "PCountMeasure", "PAngle"};
    // Five columns of 756 printer pixels fit the 4016 between the margins: groups of 5, 5 and 2.
    const QString where = QStringLiteral("where PIndex <= 3");
    TDBGridEh* grid = ResultsGrid(fields, 120, where);
    grid->SetRowHeight(540);
    // About two thirds of a page: the rest is less than a row.
    TStringList lines;
    for (int i = 1; i <= 45; ++i)
        lines.Add(QStringLiteral("Строка%1").arg(i));
    Print->SetBeforeGridText(&lines);
    Print->Print();
    KeepPdf(QStringLiteral("within-margins.pdf"));
    const int pages = PdfPageCount(Pdf);
    ASSERT_GT(pages, 3);
    const double margin = 2 / 2.54 * 72;
    std::vector<int> keys;
    const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s"));
    for (int page = 1; page <= pages; ++page) {
        const QImage image = PdfPageImage(Pdf, page, 100);
        ASSERT_FALSE(image.isNull()) << page;
        EXPECT_EQ(InkOutsideMargins(image, margin), QString()) << "page " << page;
        const QString text = PdfPageText(Pdf, page);
        if (!text.contains(QStringLiteral("PIndex")))
            continue;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (const QRegularExpressionMatch m = row.match(line); m.hasMatch())
                keys.push_back(m.captured(1).toInt());
    }
    const QString first = PdfPageText(Pdf, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Строка45"))) << "the text fits its page";
    EXPECT_FALSE(first.contains(QStringLiteral("PIndex"))) << "no titles without their rows";
    EXPECT_EQ(keys, KeysOf(where));
}

// Fitting by the columns' widths narrows them instead of shrinking the page: every column is
// on the page and the text keeps its size.
TEST_F(PrintRunTest, FittingByWidthsNarrowsTheColumnsNotTheText)
{
    const QStringList fields{"PIndex",   "PSecIndex",   "PPointNumber", "PPersentU",   "PPersentI",
                             "PMeasure", "PSKOMeasure", "PMeasureMax",  "PMeasureMin", "PAngle"};
    ResultsGrid(fields, 120, QStringLiteral("where PIndex <= 5"));
    const QRegularExpression box(
        QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">PAngle<"));
    auto angleTitle = [&] {
        return box.match(PdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox")}, Pdf));
    };
    Print->SetOptions({});
    Print->Print();
    ASSERT_EQ(PdfPageCount(Pdf), 2); // ten columns of 756 pixels do not fit one page
    Print->SetOptions({pghFitGridToPageWidth, pghFitingByColWidths});
    Print->Print();
    ASSERT_EQ(PdfPageCount(Pdf), 1);
    const QRegularExpressionMatch fitted = angleTitle();
    ASSERT_TRUE(fitted.hasMatch());
    EXPECT_LT(fitted.captured(2).toDouble(), 595.28 - 16);
    const double height = fitted.captured(3).toDouble() - fitted.captured(1).toDouble();
    Print->SetOptions({pghFitGridToPageWidth});
    Print->Print();
    const QRegularExpressionMatch scaled = angleTitle();
    ASSERT_TRUE(scaled.hasMatch());
    EXPECT_LT(scaled.captured(3).toDouble() - scaled.captured(1).toDouble(), height * 0.8);
}

// A column as wide as its text on the screen holds it on paper at every printer resolution, in
// the grid's own face and in a print face standing in for it: the printer's font is the screen's
// scaled, never a rounding larger, and a wider print face is set smaller. Each text's extent is
// measured in the font the page draws it in, against the clip it is drawn under.
TEST_F(PrintRunTest, AColumnHoldsOnPaperWhatItHoldsOnTheScreenAtEveryResolution)
{
    const QStringList values = {QStringLiteral("15.12.2026"), QStringLiteral("Преобразователь"),
                                QStringLiteral("ДЕМО-1Ф"), QStringLiteral("1234567,89"),
                                QStringLiteral("WWWWMMMM")};
    auto* data = new TRxMemoryData(&Owner);
    for (int i = 0; i < values.size(); ++i)
        AddField<TStringField>(data, QStringLiteral("F%1").arg(i), 30);
    data->Open();
    AppendRecord(data, {Variant(values[0]), Variant(values[1]), Variant(values[2]),
                        Variant(values[3]), Variant(values[4])});
    TDBGridEh* grid = MakeGrid(MakeSource(data));
    Print->SetDBGridEh(grid);
    struct Case {
        const char* GridFace;
        const char* PrintFace; // empty: the grid's own
    };
    for (const Case& c :
         {Case{"MS Sans Serif", ""}, Case{"Arial", ""}, Case{"MS Sans Serif", "Arial"},
          Case{"MS Sans Serif", "Times New Roman"}, Case{"Arial", "MS Sans Serif"}}) {
        grid->GetFont()->SetName(QLatin1String(c.GridFace));
        Print->SetPrintFontName(QLatin1String(c.PrintFace));
        grid->GetColumns()->Clear();
        for (int i = 0; i < values.size(); ++i) {
            TColumnEh* column = grid->GetColumns()->Add();
            column->SetFieldName(QStringLiteral("F%1").arg(i));
            column->GetTitle()->SetCaption(QStringLiteral("№"));
            column->SetWidth(grid->TextWidthIn(column->GetFont(), values[i]) + 4);
        }
        for (int resolution : {96, 120, 144, 192, 288, 300, 600}) {
            SCOPED_TRACE(QStringLiteral("%1 printed in %2 at %3 dpi")
                             .arg(QLatin1String(c.GridFace), QLatin1String(c.PrintFace))
                             .arg(resolution)
                             .toStdString());
            TPrinterPreview preview;
            preview.OwnPrinter()->SetResolution(resolution);
            Print->PrintTo(&preview);
            QStringList printed;
            for (const TPrintedText& text : PrintedTexts(&preview, 1))
                if (values.contains(text.Text)) {
                    printed.append(text.Text);
                    EXPECT_TRUE(text.Clip.has_value()) << text.Text.toStdString();
                    EXPECT_LE(text.Overflow(), 0.0) << text.Text.toStdString();
                }
            EXPECT_EQ(printed, values);
        }
    }
}

// A print face no wider than the grid's prints at the grid's size; a wider one is set smaller,
// on the screen and, in proportion, on a printer's canvas.
TEST(PrintGeometry, APrintFaceWiderThanTheGridsIsSetSmaller)
{
    struct Case {
        const char* GridFace;
        const char* PrintFace;
        bool Smaller;
    };
    for (const Case& c :
         {Case{"MS Sans Serif", "MS Sans Serif", false},
          // Arial's family here is wider than the one the dialog face is drawn in.
          Case{"MS Sans Serif", "Arial", true}, Case{"Arial", "MS Sans Serif", false},
          Case{"Courier New", "MS Sans Serif", false}}) {
        TFont screen;
        screen.SetName(QLatin1String(c.GridFace));
        screen.SetHeight(-11);
        const int height = StandInFontHeight(&screen, QLatin1String(c.PrintFace));
        EXPECT_EQ(height > -11, c.Smaller) << c.GridFace << " " << c.PrintFace << " " << height;
        TFont printer;
        printer.SetPixelsPerInch(600);
        printer.Assign(&screen);
        EXPECT_EQ(StandInFontHeight(&printer, QLatin1String(c.PrintFace)),
                  c.Smaller ? MulDiv(height, 600, 96) : printer.GetHeight())
            << c.GridFace << " " << c.PrintFace;
    }
}

// Optimal widths come from the printed texts: a column far too narrow on screen prints wide
// enough for its title and values.
TEST_F(PrintRunTest, OptimalWidthsComeFromThePrintedTexts)
{
    TDBGridEh* grid = ResultsGrid({"PIndex", "PSecIndex"}, 4, QStringLiteral("where PIndex <= 5"));
    grid->GetColumns()->Items(1)->SetWidth(60);
    const QRegularExpression right(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>PIndex<"));
    const QRegularExpression left(QStringLiteral("xMin=\"([0-9.]+)\"[^>]*>PSecIndex<"));
    auto gap = [&] {
        const QString box = PdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox")}, Pdf);
        return left.match(box).captured(1).toDouble() - right.match(box).captured(1).toDouble();
    };
    Print->SetOptions({});
    Print->Print();
    EXPECT_LT(gap(), 0); // the title runs under the next column's
    Print->SetOptions({pghOptimalColWidths});
    Print->Print();
    EXPECT_GT(gap(), 0);
    EXPECT_EQ(PrintedKeys(1), KeysOf(QStringLiteral("where PIndex <= 5")));
}

// A selection prints its records only, and the footers sum and count those.
TEST_F(PrintRunTest, ASelectionPrintsItsRecordsWithTheirSums)
{
    TDBGridEh* grid = ResultsGrid({"PIndex", "PMeasureMax", "PCountMeasure"}, 90);
    grid->SetFooterRowCount(1);
    TColumnFooterEh* label = grid->GetColumns()->Items(0)->GetFooter();
    label->SetValueType(fvtStaticText);
    label->SetValue(QStringLiteral("Итого & всего")); // an ampersand prints as itself
    grid->GetColumns()->Items(1)->GetFooter()->SetValueType(fvtSum);
    grid->GetColumns()->Items(2)->GetFooter()->SetValueType(fvtCount);
    for (int key : {3, 5, 25}) {
        Results->Locate(QStringLiteral("PIndex"), Variant(key), {});
        grid->SelectedRows()->SetCurrentRowSelected(true);
    }
    Results->First();
    Print->Print();
    ASSERT_EQ(PdfPageCount(Pdf), 1);
    EXPECT_EQ(PrintedKeys(1), (std::vector<int>{3, 5, 25}));
    // Maxima 2, 2 and 2.5 of three records.
    const QString text = PdfPageText(Pdf, 1);
    EXPECT_TRUE(
        text.contains(QRegularExpression(QStringLiteral("Итого & всего\\s+6.5\\s+3\\s*\\n"))))
        << text.toStdString();
    EXPECT_EQ(Results->FieldByName(QStringLiteral("PIndex"))->GetAsInteger(), 1);
}

TEST_F(PrintRunTest, AnEmptyDataSetPrintsTitlesAndFootersOfNothing)
{
    TDBGridEh* grid =
        ResultsGrid({"PIndex", "PMeasureMax"}, 90, QStringLiteral("where PIndex < 0"));
    grid->SetFooterRowCount(1);
    grid->GetColumns()->Items(0)->GetFooter()->SetValueType(fvtCount);
    grid->GetColumns()->Items(1)->GetFooter()->SetValueType(fvtSum);
    Print->Print();
    ASSERT_EQ(PdfPageCount(Pdf), 1);
    const QString text = PdfPageText(Pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("PMeasureMax")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n\\s*0\\s+0\\s*\\n"))))
        << text.toStdString();
}

// A row taller than the page takes a page of its own, cut; the run still ends.
TEST_F(PrintRunTest, ARowTallerThanThePageTakesAPageOfItsOwn)
{
    TDBGridEh* grid = ResultsGrid({"PIndex", "PKM"}, 90, QStringLiteral("where PIndex <= 3"));
    grid->SetRowHeight(2000); // 12500 printer pixels, more than a sheet
    // A run that started pages forever would fail here instead of hanging.
    int cells = 0;
    grid->FOnGetCellParams = [&](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
        if (++cells > 1000)
            throw EDatabaseError(QStringLiteral("the run does not end"));
    };
    Print->Print();
    EXPECT_EQ(PdfPageCount(Pdf), 3);
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(PdfPageText(Pdf, page).contains(QStringLiteral("Страница. %1").arg(page)));
}

TEST_F(PrintRunTest, APageCountInAnyCaseIsTheTotalOnEveryPage)
{
    ResultsGrid({"PIndex", "PPersentU"}, 90);
    Print->GetPage()->SetTopMargin(22);
    Print->GetPageFooter()->GetRightText()->Add(QStringLiteral("из &[pages]"));
    Print->Print();
    const int pages = PdfPageCount(Pdf);
    ASSERT_GT(pages, 1);
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(PdfPageText(Pdf, page).contains(QStringLiteral("из %1").arg(pages))) << page;
    EXPECT_EQ(PrintedKeys(pages), KeysOf());
}

TEST_F(PrintRunTest, ALongRunCountsItsPagesAndEndsOnAStopRequest)
{
    TDBGridEh* grid = ResultsGrid({"PIndex", "PPersentU"}, 90);
    Print->GetPage()->SetTopMargin(24);
    Print->GetPageFooter()->GetRightText()->Add(QStringLiteral("из &[pages]"));
    ScopedFakeClock clock;
    QStringList shown;
    int cells = 0;
    // Each cell takes a second: the pages are shown as they are counted, then as laid out.
    grid->FOnGetCellParams = [&](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
        ++cells;
        clock.Advance(1000);
        if (const std::optional<QString> text = ShownProgress();
            text && (shown.isEmpty() || shown.back() != *text))
            shown.append(*text);
    };
    Print->Print();
    const int pages = PdfPageCount(Pdf);
    ASSERT_GT(pages, 2);
    EXPECT_EQ(shown.value(0), QStringLiteral("Подготовка страниц: 2"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Подготовка страниц: %1").arg(pages)));
    EXPECT_TRUE(shown.contains(QStringLiteral("Подготовка страниц: 2 из %1").arg(pages)));
    EXPECT_EQ(shown.value(shown.size() - 1),
              QStringLiteral("Подготовка страниц: %1 из %1").arg(pages));
    EXPECT_EQ(ShownProgress(), std::nullopt);

    // The stop request ends the run at the next page.
    int cellsAfterStop = 0;
    grid->FOnGetCellParams = [&](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
        cellsAfterStop += StopSignalNoted() ? 1 : 0;
        NoteStopSignal();
    };
    EXPECT_THROW(Print->Print(), EAbort);
    ForgetStopSignal();
    EXPECT_LT(cellsAfterStop, cells / pages);
    EXPECT_EQ(ShownProgress(), std::nullopt);
    EXPECT_FALSE(Results->ControlsDisabled());
}

// The printed sizes of titles of several levels stay out of the sizes the grid shows.
TEST_F(PrintRunTest, TitlesOfSeveralLevelsOnScreenStayAsTheyWere)
{
    TDBGridEh* grid = ResultsGrid({"PIndex", "PMeasure", "PMeasureMax", "PMeasureMin"}, 90);
    grid->SetUseMultiTitle(true);
    const char* captions[] = {"Точка", "Погрешность|Средняя", "Погрешность|Предел|верхний",
                              "Погрешность|Предел|нижний"};
    for (int i = 0; i < 4; ++i)
        grid->GetColumns()->Items(i)->GetTitle()->SetCaption(QString::fromUtf8(captions[i]));
    grid->LayoutChanged();
    ASSERT_NE(grid->TitleTree(), nullptr);
    std::vector<std::pair<int, int>> before;
    grid->TitleTree()->ForEachNode(
        [&](TCustomDBGridEh*, THeadTreeNode* n) { before.emplace_back(n->Width, n->Height); },
        grid);
    Print->Print();
    std::vector<std::pair<int, int>> after;
    grid->TitleTree()->ForEachNode(
        [&](TCustomDBGridEh*, THeadTreeNode* n) { after.emplace_back(n->Width, n->Height); }, grid);
    EXPECT_EQ(after, before);
    const QString text = PdfPageText(Pdf, 1);
    for (const char* word : {"Погрешность", "Предел", "верхний", "Средняя", "Точка"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
}

// A group caption over columns of two horizontal pages is printed on both, centred over the
// group's whole width and cut at the page's edge.
TEST_F(PrintRunTest, AGroupCaptionSplitOverTwoPagesIsCentredOverTheWholeGroup)
{
    Print->SetOptions({pghColored});
    const QStringList fields{"PIndex",   "PSecIndex",   "PPointNumber", "PPersentU",
                             "PMeasure", "PSKOMeasure", "PMeasureMax",  "PMeasureMin"};
    TDBGridEh* grid = ResultsGrid(fields, 120, QStringLiteral("where PIndex <= 6"));
    grid->SetUseMultiTitle(true);
    grid->SetFixedColor(clSilver);
    const char* captions[] = {"Точка",
                              "Точка|Место",
                              "Точка|Номер",
                              "Режим|U, %",
                              "Погрешность|Средняя",
                              "Погрешность|СКО",
                              "Погрешность|Предел|верхний",
                              "Погрешность|Предел|нижний"};
    for (int i = 0; i < 8; ++i)
        grid->GetColumns()->Items(i)->GetTitle()->SetCaption(QString::fromUtf8(captions[i]));
    grid->LayoutChanged();
    Print->Print();
    KeepPdf(QStringLiteral("multi_level_titles.pdf"));
    ASSERT_EQ(PdfPageCount(Pdf), 2);
    // The group of four columns starts with page 1's last column; its middle, one column
    // further, lies on page 2, where the caption is centred on it.
    const double groupMiddle = 16 + (339 + 4 * 756 + 2 * 756) * 72.0 / 600;
    EXPECT_NEAR(WordMiddle(Pdf, 2, QStringLiteral("Погрешность")), groupMiddle - 5 * 756 * 0.12, 2);
    EXPECT_TRUE(PdfPageText(Pdf, 1).contains(QStringLiteral("Средняя")));
    EXPECT_TRUE(PdfPageText(Pdf, 2).contains(QStringLiteral("верхний")));
}

// The run lets messages through after every cell; the program's other windows take no input
// meanwhile and take it again afterwards, also after a failed run.
TEST_F(PrintRunTest, OtherWindowsTakeNoInputWhileItPrints)
{
    TDBGridEh* grid = ResultsGrid({"PIndex", "PKM"}, 90);
    FormPtr other = MakeForm();
    auto* edit = new TEdit(other.get());
    edit->SetParent(other.get());
    other->Show();
    edit->SetFocus();
    Pump();
    int cells = 0;
    bool enabledMidRun = false;
    grid->FOnGetCellParams = [&](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
        enabledMidRun |= IsWindowEnabled(other->Handle()) || IsWindowEnabled(Form->Handle());
        if (++cells == 1)
            TypeText(edit->Host(), QStringLiteral("mid"));
    };
    Print->Print();
    EXPECT_GT(cells, 1);
    EXPECT_FALSE(enabledMidRun);
    EXPECT_EQ(edit->GetText(), QString());
    EXPECT_TRUE(IsWindowEnabled(other->Handle()));
    EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
    TypeText(edit->Host(), QStringLiteral("after"));
    EXPECT_EQ(edit->GetText(), QStringLiteral("after"));
    grid->FOnGetCellParams = [](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
        throw EDatabaseError(QStringLiteral("failed mid-run"));
    };
    EXPECT_THROW(Print->Print(), EDatabaseError);
    EXPECT_TRUE(IsWindowEnabled(other->Handle()));
    EXPECT_FALSE(Results->ControlsDisabled());
}

// Settings and files that cannot be printed with: a clear error, nothing printed, the dataset
// where it was; without a dataset to print, only the event before printing.
TEST_F(PrintRunTest, WhatCannotPrintPrintsNothing)
{
    ResultsGrid({"PIndex", "PKM"}, 90);
    Results->Locate(QStringLiteral("PIndex"), Variant(7), {});
    int before = 0, after = 0;
    Print->FOnBeforePrint = [&](TObject*) { ++before; };
    Print->FOnAfterPrint = [&](TObject*) { ++after; };
    Print->GetPage()->SetLeftMargin(11);
    Print->GetPage()->SetRightMargin(11);
    try {
        Print->Print();
        FAIL() << "printed without room";
    } catch (const EPrintDBGridEhError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Поля не оставляют места на странице"));
    }
    EXPECT_FALSE(QFile::exists(Pdf));
    EXPECT_FALSE(Printer()->GetPrinting());
    Print->GetPage()->SetLeftMargin(2);
    Print->GetPage()->SetRightMargin(2);
    const QString unwritable = Dir.filePath(QStringLiteral("missing/grid.pdf"));
    Printer()->SetOutputFileName(unwritable);
    try {
        Print->Print();
        FAIL() << "printed into a file that cannot be made";
    } catch (const EPrinter& e) {
        EXPECT_TRUE(e.Message().contains(unwritable)) << e.Message().toStdString();
    }
    EXPECT_EQ(Results->FieldByName(QStringLiteral("PIndex"))->GetAsInteger(), 7);
    EXPECT_FALSE(Results->ControlsDisabled());
    Results->Close();
    Print->Print();
    Print->SetDBGridEh(nullptr);
    Print->Print();
    EXPECT_EQ(before, 4);
    EXPECT_EQ(after, 0);
}

// Check boxes, turned titles and a handler's colour on paper: the text beside them prints, a
// null flag among them, and the grid's own settings are read, not changed.
TEST_F(PrintRunTest, CheckBoxesAndTurnedTitlesPrintBesideTheText)
{
    TRxMemoryData* data = MakeDataSet();
    data->Append();
    data->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Gamma"));
    data->Post();
    data->First();
    TDBGridEh* grid = MakeGrid(MakeSource(data));
    grid->SetUseMultiTitle(false);
    grid->LayoutChanged();
    TColumnEh* flag = grid->GetColumns()->Items(2);
    flag->SetCheckboxes(true);
    flag->GetTitle()->SetOrientation(tohVertical);
    grid->FOnGetCellParams = [](TObject*, TColumnEh* Column, TFont*, TColor& Background,
                                TGridDrawState) {
        if (Column->GetFieldName() == QLatin1String("NUM"))
            Background = clYellow;
    };
    Print->SetDBGridEh(grid);
    Print->SetOptions({});
    Print->Print();
    KeepPdf(QStringLiteral("check_boxes.pdf"));
    const QString text = PdfPageText(Pdf, 1);
    for (const char* word : {"Alpha", "Beta", "Gamma", "1234.5", "NAME", "AMOUNT"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << text.toStdString();
    EXPECT_TRUE(flag->GetCheckboxes());
}

TEST_F(PrintRunTest, AFreedGridIsLetGo)
{
    TDBGridEh* grid = ResultsGrid({"PIndex"}, 90);
    delete grid;
    EXPECT_EQ(Print->GetDBGridEh(), nullptr);
}

} // namespace
