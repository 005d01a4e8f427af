// The grid's printing component: its settings and the page geometry as numbers, the page macros,
// and whole print runs into PDF files read back with poppler.
#include "grid_fixture.h"

#include "grid/bookmark_list.h"
#include "grid/detail/db_grid_print_run.h"
#include "grid/grid_registration.h"
#include "grid/grid_selection.h"
#include "grid/head_tree_node.h"
#include "grid/print_db_grid.h"
#include "grid/virtual_printer.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/data_module.h"
#include "platform/forms/printer.h"
#include "platform/rtl/form_resource.h"
#include "testing/pdf_tools.h"
#include "tools/dbtool/database_file.h"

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
        // Converting again would divide 0.7874 by 2.54 once more and leave a margin of 0.31.
        print.SetUnits(Inches); // no change, no conversion
        EXPECT_EQ(print.GetPage()->LeftMargin, Currency::FromDouble(c.InInches));
        print.SetUnits(MM);
        EXPECT_EQ(print.GetPage()->LeftMargin, Currency::FromDouble(c.BackInMM)) << c.Margin;
        // The top margin was never set, so it starts at its default and takes part in both
        // conversions like the others.
        EXPECT_EQ(print.GetPage()->TopMargin, Currency::FromDouble(2)); // 2 cm, untouched twice
    }
}

TEST(PrintDBGridEhSettings, AFormSetsTheMarginsInItsOwnUnitsAndEveryPublishedValue)
{
    // The reader creates components from the class names in the text, so the classes must be
    // registered before the form is read.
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
    // Units stands last in the form, after the margins. If loading it converted them as SetUnits
    // does, the stored 1.5 would end up as 0.5906.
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
        // The odd list must be refused before anything is replaced: the check after the catch
        // finds the earlier pair still in place.
        print.SetTextSubstitutions({QStringLiteral("%[Today]")});
        FAIL() << "an odd count was taken";
    } catch (const EPrintDBGridEhError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Text substitutions come in pairs"));
    }
    EXPECT_EQ(print.SubstitutionReplacements(), QStringList{QStringLiteral("14.12.2026")});
    // An empty list is a valid even count and clears the substitutions.
    print.SetTextSubstitutions({});
    EXPECT_TRUE(print.SubstitutionSearches().isEmpty());
}

// The arguments are the printable size, the sheet size and the horizontal and vertical resolution.
// The result is in printable coordinates, whose origin lies inside the sheet by half the
// difference of the two sizes. For a width of 4694 on a sheet of 4960 that is 133, so the left
// margin of 472 becomes 339 and the right edge 4694 + 133 - 472 = 4355.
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

// The screen counts as 96 dpi, so 600 / 96 gives 6.25.
TEST(PrintGeometry, ScaleIsPrinterOverScreenResolution)
{
    EXPECT_DOUBLE_EQ(PrintScale(600), 6.25);
    EXPECT_DOUBLE_EQ(PrintScale(96), 1);
    // A printer coarser than the screen prints smaller, not larger.
    EXPECT_DOUBLE_EQ(PrintScale(48), 0.5);
}

// At 600 dpi, text adds a gap of 30 below its own height, a single rule adds 30 and a double rule
// 50. Text of 100 with a double rule is therefore 100 + 30 + 50 = 180, and an empty header without
// a rule takes no room.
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

// Widths shrink in proportion and are never enlarged: 300 and 100 on 200 pixels become 300 * 200 /
// 400 = 150 and 50. Three columns of 100 on 200 round to 67 each, 201 in all, so the last one
// gives up a pixel. Four columns can't have a pixel each on a width of 3, so the function returns
// false and leaves the widths as they were.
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
        {{50, 50, 50, 50}, 3, false, {50, 50, 50, 50}},
    };
    for (const Case& c : cases) {
        // Works on a copy because the function changes the vector in place, and the case's own
        // widths must stay intact.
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

// ---- page macros

TEST(PageMacros, ReplacedInAnyCaseUnlessEscaped)
{
    // The values are the short date, the long date, the time and the page count. The page number
    // is passed apart from them because it changes from page to page.
    const TPageMacroValues values{QStringLiteral("14.12.2026"),
                                  QStringLiteral("14 декабря 2026 г."), QStringLiteral("7:05:00"),
                                  QStringLiteral("9")};
    struct Case {
        const char* Text;
        const char* Expected;
    };
    // A doubled ampersand protects a macro from replacement, though its name still comes out in
    // the standard spelling: &&[page] becomes &&[Page]. A macro without its closing bracket stays
    // as typed, and &[Date] gives the same text as &[ShortDate].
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

// Only the total counts here, not the current page number: &[Page] leaves the answer false,
// although its name begins like that of &[Pages]. Both colontitles are searched, so a macro in the
// footer's right text is enough.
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
    // Page parameters are no colontitle, so Assign has nothing to copy from them and must throw
    // instead of ignoring the call.
    EXPECT_THROW(b.Assign(&page), EConvertError);
}

} // namespace
