// The print set-up dialog shown modally for a grid print, answered by a script: filling it from the
// component, writing it back, cancelling, and margins that are not numbers.
#include "grid/tests/grid_fixture.h"

#include "grid/print/print_db_grid.h"
#include "grid/print/print_setup_dialog.h"
#include "platform/forms/buttons.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/edits.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/screen.h"
#include "platform/rtl/exceptions.h"
#include "platform/winapi/fake/message_script.h"

namespace {

// Drives the set-up dialog of a print component and checks what moves between its controls and the
// component's margins, options and font name. Tests that need the modal loop go through Run, which
// queues the operating step first and then opens the dialog from Print. The others build the
// dialog directly and call Fill, WriteBack or the exit handler themselves. Margins gives the
// before and after snapshots, and the options and font set in SetUp are the baseline the
// expectations are written against.
class PrintSetupDialogTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        Print = new TPrintDBGridEh(&Owner);
        Print->SetOptions({pghFitGridToPageWidth, pghColored});
        Print->SetPrintFontName(QStringLiteral("Arial"));
    }
    // Runs the dialog; Operate acts on it while it is up.
    bool Run(const std::function<void(TfPrnDBGridEhSetupDialog&)>& Operate)
    {
        // The step has to be queued before PrinterSetupDialog, because that call does not return
        // until the dialog closes. Operate must therefore end by clicking bOk or bCancel; the
        // click decides the result Run returns. Capturing Operate by reference works because the
        // step runs while Run is still on the stack.
        TMessageScript script;
        script.Then([&Operate] {
            auto* dialog = ObjectAs<TfPrnDBGridEhSetupDialog>(::Screen->ActiveForm());
            ASSERT_NE(dialog, nullptr);
            Operate(*dialog);
        });
        return Print->PrinterSetupDialog();
    }
    QList<Currency> Margins() const
    {
        // Returns copies in the order top, bottom, left, right, so a list taken earlier keeps the
        // old values when the page changes.
        const TPageParams& page = *Print->GetPage();
        return {page.TopMargin, page.BottomMargin, page.LeftMargin, page.RightMargin};
    }

    TPrintDBGridEh* Print = nullptr;
};

TEST_F(PrintSetupDialogTest, FilledFromTheComponentAndConfirmedUnchangedChangesNothing)
{
    // A value other than the 2 expected in the top margin, so a mix-up of the edits would show,
    // and one with a fraction to check the text form.
    Print->GetPage()->SetLeftMargin(1.25);
    const QList<Currency> before = Margins();
    EXPECT_TRUE(Run([](TfPrnDBGridEhSetupDialog& d) {
        EXPECT_EQ(d.seUpMargin->GetText(), QStringLiteral("2"));
        EXPECT_EQ(d.seLeftMargin->GetText(), QStringLiteral("1.25"));
        EXPECT_TRUE(d.cbFitWidthToPage->GetChecked());
        EXPECT_TRUE(d.rgFitingType->GetEnabled());
        EXPECT_EQ(d.rgFitingType->GetItemIndex(), 0);
        EXPECT_TRUE(d.cbColored->GetChecked());
        EXPECT_FALSE(d.cbAutoStretch->GetChecked());
        EXPECT_EQ(d.ePrintFont->GetText(), QStringLiteral("Arial"));
        EXPECT_TRUE(d.bPrinterSetupDialog->GetEnabled());
        d.bOk->Click();
    }));
    EXPECT_EQ(Margins(), before);
    EXPECT_EQ(Print->GetOptions(), (TPrintDBGridEhOptions{pghFitGridToPageWidth, pghColored}));
    EXPECT_EQ(Print->GetUnits(), MM);
}

TEST_F(PrintSetupDialogTest, ConfirmedChangesAreWrittenBackAndTheNextUseRefills)
{
    EXPECT_TRUE(Run([](TfPrnDBGridEhSetupDialog& d) {
        d.seUpMargin->SetText(QStringLiteral("1.23456"));
        d.seRightMargin->SetText(QStringLiteral("0"));
        // Index 1 adds pghFitingByColWidths to the options; index 0 in the unchanged case goes
        // with its absence.
        d.rgFitingType->SetItemIndex(1);
        d.cbColored->SetChecked(false);
        d.cbAutoStretch->SetChecked(true);
        d.cbOptimalColWidths->SetChecked(true);
        d.ePrintFont->SetText(QStringLiteral("DejaVu Sans"));
        d.bOk->Click();
    }));
    // Currency counts ten-thousandths: 1.23456 is 12345.6 of them, rounded to 12346.
    EXPECT_EQ(Print->GetPage()->TopMargin, Currency{12346}) << "four decimals";
    EXPECT_EQ(Print->GetPage()->RightMargin, Currency{0});
    EXPECT_EQ(Print->GetOptions(),
              (TPrintDBGridEhOptions{pghFitGridToPageWidth, pghFitingByColWidths, pghRowAutoStretch,
                                     pghOptimalColWidths}));
    EXPECT_EQ(Print->GetPrintFontName(), QStringLiteral("DejaVu Sans"));

    // Another component: the same dialog, filled anew; unchecking the fit disables its kind.
    auto* other = new TPrintDBGridEh(&Owner);
    other->SetOptions({});
    // Run and Margins work on the member Print, so the swap points them at the new component.
    std::swap(Print, other);
    EXPECT_FALSE(Run([](TfPrnDBGridEhSetupDialog& d) {
        EXPECT_EQ(d.seUpMargin->GetText(), QStringLiteral("2"));
        EXPECT_FALSE(d.cbFitWidthToPage->GetChecked());
        EXPECT_FALSE(d.rgFitingType->GetEnabled());
        d.cbFitWidthToPage->SetChecked(true);
        EXPECT_TRUE(d.rgFitingType->GetEnabled());
        d.seUpMargin->SetText(QStringLiteral("5"));
        d.bCancel->Click();
    }));
    EXPECT_EQ(Print->GetPage()->TopMargin, Currency{20000}) << "cancelled: nothing changes";
    EXPECT_EQ(Print->GetOptions(), TPrintDBGridEhOptions{});
}

TEST_F(PrintSetupDialogTest, ABadMarginIsNamedKeepsTheDialogAndChangesNothing)
{
    const QList<Currency> before = Margins();
    TDialogScript dialogs;
    // The answer is queued ahead of Run since the message box opens inside the bOk click.
    dialogs.Answer(mrOk);
    EXPECT_FALSE(Run([&dialogs](TfPrnDBGridEhSetupDialog& d) {
        // A valid change ahead of the bad one: if margins were written one by one, the top would
        // already be 1 and the final comparison would fail.
        d.seUpMargin->SetText(QStringLiteral("1"));
        d.seLowMargin->SetText(QStringLiteral("abc"));
        d.bOk->Click();
        ASSERT_EQ(dialogs.Calls().size(), 1);
        EXPECT_EQ(dialogs.Calls().at(0).Text,
                  QStringLiteral("'abc' is not a valid floating point value"));
        EXPECT_EQ(d.GetModalResult(), mrNone) << "the dialog stays";
        EXPECT_EQ(d.GetActiveControl(), d.seLowMargin);
        d.bCancel->Click();
    }));
    EXPECT_EQ(Margins(), before);
}

TEST_F(PrintSetupDialogTest, WritingBackABadMarginChangesNoMargin)
{
    TfPrnDBGridEhSetupDialog dialog(nullptr);
    dialog.Fill(*Print);
    dialog.seUpMargin->SetText(QStringLiteral("1"));
    dialog.seLowMargin->SetText(QStringLiteral("1"));
    // The bad text sits behind two valid changes, so WriteBack passes only if it stores no margin
    // before all of them have converted.
    dialog.seRightMargin->SetText(QStringLiteral("x"));
    const QList<Currency> before = Margins();
    EXPECT_THROW(dialog.WriteBack(*Print), EConvertError);
    EXPECT_EQ(Margins(), before);
}

TEST_F(PrintSetupDialogTest, LeavingAMarginThatIsNoNumberNamesIt)
{
    TfPrnDBGridEhSetupDialog dialog(nullptr);
    dialog.Fill(*Print);
    dialog.seLeftMargin->SetText(QStringLiteral("2,5x"));
    try {
        dialog.seMarginExit(dialog.seLeftMargin);
        // Reached only if the handler did not throw; FAIL then leaves the test at once.
        FAIL() << "taken";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'2,5x' is not a valid floating point value"));
    }
    dialog.seLeftMargin->SetText(QStringLiteral("2"));
    EXPECT_NO_THROW(dialog.seMarginExit(dialog.seLeftMargin));
}

} // namespace
