/*
 * Checks the dialog that holds the protocol data: its controls are loaded from the settings store
 * when it is created and again when it is shown, and are written back when it is left. The fixture
 * points the store at a temporary folder, so values saved by one test do not reach the next. The
 * tests fill and read the store through the shared functions and compare whole TProtocolData
 * records with what the dialog reports or has saved. Two further tests look at the form itself:
 * the margin around its controls and the digit filter of the protocol number.
 */
#include "bench/protocol_data_dialog.h"

#include "platform/forms/buttons.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/edits.h"
#include "platform/winapi/fake/message_script.h"
#include "platform/winapi/registry.h"
#include "shared/protocol_settings.h"
#include "testing/forms_fixture.h"

#include <QCloseEvent>
#include <QTemporaryDir>
#include <algorithm>

namespace {

using bench::TFdataReport;
using shared::TProtocolData;

// Each value differs from what a new user sees (false, 0 or an empty name), so a field that is not
// loaded or not stored breaks the comparison. The initializer is positional and has to follow the
// field order of TProtocolData.
const TProtocolData Stored{true,      "41",   "ООО \"Энергоучёт\"", "Иванов И. И.",
                           "LT-0007", "1234", "01.02.2026",         "01.02.2027"};

class ProtocolDataDialogTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        ASSERT_TRUE(FDirectory.isValid());
        // Redirected before a dialog exists, because creating one already reads the settings.
        SettingsStore::SetDirectoryForTests(FDirectory.path());
        bench::RegisterProtocolDataDialogClasses();
    }
    void TearDown() override
    {
        // The dialog goes first, while the store still points at the test folder and the base
        // fixture is still up.
        Dialog.reset();
        SettingsStore::SetDirectoryForTests(QString());
        FormsTest::TearDown();
    }
    // The dialog as the program makes it: created, then OnCreate.
    TFdataReport& Create()
    {
        // A second call within one test replaces the earlier dialog; the new one is constructed
        // before reset() deletes the old one.
        Dialog.reset(new TFdataReport(nullptr));
        Dialog->AfterConstruction();
        return *static_cast<TFdataReport*>(Dialog.get());
    }
    static TProtocolData Settings()
    {
        TRegIniFile ini{QString()};
        return shared::ReadProtocolData(ini);
    }
    static void Store(const TProtocolData& Data)
    {
        TRegIniFile ini{QString()};
        shared::WriteProtocolData(ini, Data);
    }

    QTemporaryDir FDirectory;
    FormPtr Dialog;
};

TEST_F(ProtocolDataDialogTest, ANewUserSeesZeroesAndEmptyNames)
{
    TFdataReport& dialog = Create();
    EXPECT_EQ(dialog.ProtocolData(), TProtocolData{});
    EXPECT_FALSE(dialog.CBAuto->GetChecked());
    EXPECT_EQ(dialog.ENumProt->GetText(), QStringLiteral("0"));
    EXPECT_EQ(dialog.EPPover->GetText(), QString());
    EXPECT_EQ(dialog.EMakerPov->GetText(), QString());
    for (TEdit* edit : {dialog.ENumUst, dialog.ENumSv, dialog.Eot, dialog.EDo})
        EXPECT_EQ(edit->GetText(), QStringLiteral("0")) << edit->GetName().toStdString();
    EXPECT_EQ(dialog.GetCaption(), QStringLiteral("Данные для протокола"));
}

// The dialog ends a margin below and right of its controls, with no empty band.
TEST_F(ProtocolDataDialogTest, TheDialogEndsAMarginBeyondItsControls)
{
    TFdataReport& dialog = Create();
    dialog.Show();
    Pump();
    int right = 0, bottom = 0;
    for (int i = 0; i < dialog.ControlCount(); ++i) {
        right = std::max(right, dialog.Controls(i)->BoundsRect().right);
        bottom = std::max(bottom, dialog.Controls(i)->BoundsRect().bottom);
    }
    // With a client width of 300, the rightmost control edge has to lie from 288 to 296: the lower
    // bound catches clipped controls, the upper one an empty band.
    EXPECT_GE(dialog.ClientWidth() - right, 4);
    EXPECT_LE(dialog.ClientWidth() - right, 12);
    EXPECT_GE(dialog.ClientHeight() - bottom, 4);
    EXPECT_LE(dialog.ClientHeight() - bottom, 12);
    dialog.Close();
}

TEST_F(ProtocolDataDialogTest, CreatingAndShowingLoadTheStoredValues)
{
    Store(Stored);
    TFdataReport& dialog = Create();
    EXPECT_EQ(dialog.ProtocolData(), Stored);

    // The other program wrote meanwhile: showing reads again.
    TProtocolData other = Stored;
    other.AutoInc = false;
    other.NumProt = "77";
    other.MakerPov = "Петров П. П.";
    Store(other);
    dialog.Show();
    Pump();
    EXPECT_EQ(dialog.ProtocolData(), other);
}

TEST_F(ProtocolDataDialogTest, OkAndTheCloseBoxBothStoreTheControls)
{
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "OK");
        // Back to the defaults, or the close box pass would succeed on the values that the OK pass
        // had stored.
        Store(TProtocolData{});
        TFdataReport& dialog = Create();
        auto* ok = dynamic_cast<TButton*>(dialog.FindComponent(QStringLiteral("BOK")));
        ASSERT_NE(ok, nullptr);
        // The operator edits the shown dialog, then leaves it.
        TMessageScript script;
        // Queued ahead because ShowModal blocks until the dialog is left. Edits made before it
        // would be lost, since showing loads the stored values again.
        script.Then([&] {
            dialog.CBAuto->SetChecked(true);
            dialog.ENumProt->SetText(Stored.NumProt);
            dialog.EPPover->SetText(Stored.PPover);
            dialog.EMakerPov->SetText(Stored.MakerPov);
            dialog.ENumUst->SetText(Stored.NumUst);
            dialog.ENumSv->SetText(Stored.NumSv);
            dialog.Eot->SetText(Stored.Ot);
            dialog.EDo->SetText(Stored.Do);
            if (closeBox) {
                QCloseEvent event;
                QCoreApplication::sendEvent(dialog.Host(), &event);
            } else {
                // Press and release are posted, so the click is handled by the modal loop and not
                // inside this step.
                PostMessage(ok->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
                PostMessage(ok->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
            }
        });
        // The modal result tells the two ways out apart, though both save the same data.
        EXPECT_EQ(dialog.ShowModal(), closeBox ? mrCancel : mrOk);
        EXPECT_FALSE(dialog.GetVisible());
        EXPECT_EQ(Settings(), Stored);
    }
}

TEST_F(ProtocolDataDialogTest, TheProtocolNumberKeepsDigitsOnlyTypedOrPasted)
{
    TFdataReport& dialog = Create();
    dialog.Show();
    Pump();
    // Removes the initial 0, which would otherwise mix with the typed digits.
    dialog.ENumProt->SetText(QString());
    dialog.ENumProt->SetFocus();
    Pump();
    TypeText(dialog.ENumProt->Host(), QStringLiteral("1a-2Ж.3 "));
    EXPECT_EQ(dialog.ENumProt->GetText(), QStringLiteral("123"));
    // Backspace arrives as a control character, not a digit, and still has to pass the filter.
    PressKey(dialog.ENumProt->Host(), Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(dialog.ENumProt->GetText(), QStringLiteral("12"));

    // Pasted text keeps its digits.
    Clipboard()->SetAsText(QStringLiteral("-4 5a"));
    // Shift+Insert pastes at the caret behind 12; of "-4 5a" the digits 45 remain, which gives
    // 1245.
    PressKey(dialog.ENumProt->Host(), Qt::Key_Insert, QString(), Qt::ShiftModifier);
    EXPECT_EQ(dialog.ENumProt->GetText(), QStringLiteral("1245"));

    // The other edits take any text.
    dialog.EPPover->SetFocus();
    Pump();
    TypeText(dialog.EPPover->Host(), QStringLiteral("a-1"));
    EXPECT_EQ(dialog.EPPover->GetText(), QStringLiteral("a-1"));
}

} // namespace
