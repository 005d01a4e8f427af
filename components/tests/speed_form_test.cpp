/*
 * Runs a speed form dialog modally and checks its content, its host form and its design size
 * during and after the run. The fixture shows an owner form that carries one dialog with an OK
 * button in its content. ShowModal blocks, so checks on a live run are queued in a TMessageScript
 * beforehand, and one of its steps must end the run. What the run hands back is checked once
 * ShowModal has returned.
 */
#include "components_fixture.h"

#include "components/components_registration.h"
#include "components/picture_button.h"
#include "components/speed_form.h"
#include "platform/forms/buttons.h"
#include "platform/forms/forms_registration.h"
#include "platform/winapi/fake/message_script.h"

namespace {

class SpeedFormTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Owner = MakeForm();
        Owner->Show();
        Pump();
        Dialog = new TSpeedForm(Owner.get());
        Dialog->SetParent(Owner.get());
        Dialog->SetCaption("Данные для протокола");
        // The frame takes 4 pixels at the left, right and bottom and 23 at the top, so 409 x 312
        // leaves a content of 401 x 285. The expected sizes below follow from this.
        Dialog->SetBounds(10, 10, 409, 312);
        Ok = new TButton(Owner.get());
        Ok->SetModalResult(mrOk);
        Ok->SetParent(Dialog->Content());
    }

    FormPtr Owner;
    TSpeedForm* Dialog = nullptr;
    TButton* Ok = nullptr;
};

TEST_F(SpeedFormTest, RunsTheContentInAHostFormAndTakesItBack)
{
    std::vector<std::pair<std::string, TObject*>> events;
    Dialog->FOnShow = [&](TObject* sender) { events.push_back({"show", sender}); };
    Dialog->FOnClose = [&](TObject* sender, TCloseAction&) { events.push_back({"close", sender}); };
    TCustomForm* host = nullptr;
    TMessageScript script;
    // Queued before ShowModal, because that call returns only after the run has ended; the click
    // at the end of this step is what ends it.
    script.Then([&] {
        host = Dialog->HostForm();
        // A fatal assertion in a lambda leaves only the lambda, so a failure here also skips the
        // click that would end the run.
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(Ok->GetParent(), Dialog->Content());
        EXPECT_EQ(Dialog->Content()->GetParent(), host);
        EXPECT_EQ(host->ClientWidth(), 401);
        EXPECT_EQ(host->ClientHeight(), 285);
        EXPECT_EQ(host->GetCaption(), "Данные для протокола");
        EXPECT_EQ(Dialog->ShowModal(), -1); // already running: nothing happens
        EXPECT_EQ(Dialog->HostForm(), host);
        Ok->Click();
    });
    EXPECT_EQ(Dialog->ShowModal(), mrOk);
    EXPECT_EQ(Dialog->GetModalResult(), mrOk);
    EXPECT_EQ(Dialog->Content()->GetParent(), Dialog);
    EXPECT_EQ(Dialog->Content()->BoundsRect(), TRect(4, 23, 405, 308));
    EXPECT_EQ(Dialog->HostForm(), nullptr);
    ASSERT_EQ(events.size(), 2u);
    // Both events name the host form as the sender, not the dialog.
    EXPECT_EQ(events[0], std::make_pair(std::string("show"), static_cast<TObject*>(host)));
    EXPECT_EQ(events[1], std::make_pair(std::string("close"), static_cast<TObject*>(host)));
    Pump(); // the host goes at the next idle moment
}

// On a frame of the dark work space colour, a dialog runs in the system's dialog colour; one
// given a colour of its own keeps it.
TEST_F(SpeedFormTest, ADialogRunsInTheDialogColourUnlessItHasItsOwn)
{
    Owner->SetColor(clAppWorkSpace);
    for (const auto& [own, expected] : {std::pair{TColor(clNone), TColor(clBtnFace)},
                                        std::pair{TColor(clWindow), TColor(clWindow)}}) {
        // SetColor sticks to the dialog, so the case without a colour of its own has to come
        // first.
        if (own != clNone)
            Dialog->SetColor(own);
        TColor hostColour = clNone;
        TColor contentColour = clNone;
        TMessageScript script;
        script.Then([&] {
            hostColour = Dialog->HostForm()->GetColor();
            contentColour = Dialog->Content()->GetColor();
            Ok->Click();
        });
        EXPECT_EQ(Dialog->ShowModal(), mrOk);
        EXPECT_EQ(hostColour, expected) << own;
        EXPECT_EQ(contentColour, expected) << own;
        Pump();
    }
}

// The host's new client size is taken over as the content size, and the frame is added back for
// the dialog: 500 + 8 = 508 and 200 + 27 = 227.
TEST_F(SpeedFormTest, AUserResizeBecomesTheDesignSize)
{
    TMessageScript script;
    script.Then([&] {
        Dialog->HostForm()->SetClientWidth(500);
        Dialog->HostForm()->SetClientHeight(200);
        Dialog->HostForm()->SetModalResult(mrCancel);
    });
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
    EXPECT_EQ(Dialog->GetWidth(), 508);
    EXPECT_EQ(Dialog->GetHeight(), 227);
    EXPECT_EQ(Dialog->Content()->GetWidth(), 500);
}

// A window manager sizes the owner form when it shows it; the icon strip that an anchored
// realignment then places again keeps the dialog's own size for the run.
TEST_F(SpeedFormTest, AnIconKeepsTheDialogSizeWhenItsFormIsResized)
{
    Dialog->SetStyle(dsIcon);
    for (TAnchors anchors : {TAnchors{akLeft, akTop}, TAnchors{akRight, akBottom}}) {
        Dialog->SetAnchors(anchors);
        Owner->SetBounds(Owner->GetLeft(), Owner->GetTop(), Owner->GetWidth() + 50,
                         Owner->GetHeight() + 30);
        EXPECT_EQ(Dialog->GetDialogWidth(), 409);
        EXPECT_EQ(Dialog->GetDialogHeight(), 312);
    }
    TMessageScript script;
    script.Then([&] {
        EXPECT_EQ(Dialog->HostForm()->ClientWidth(), 401);
        EXPECT_EQ(Dialog->HostForm()->ClientHeight(), 285);
        Ok->Click();
    });
    EXPECT_EQ(Dialog->ShowModal(), mrOk);
}

TEST_F(SpeedFormTest, AnExceptionInTheRunStillTakesTheContentBack)
{
    // Thrown from inside ShowModal, so the content has to come home and the running state has to
    // be cleared while the exception passes through.
    Dialog->FOnShow = [](TObject*) { throw Exception("failed to show"); };
    EXPECT_THROW(Dialog->ShowModal(), Exception);
    EXPECT_EQ(Dialog->Content()->GetParent(), Dialog);
    EXPECT_EQ(Dialog->HostForm(), nullptr);
    EXPECT_FALSE(Dialog->Running());
    Dialog->FOnShow = nullptr;
    TMessageScript script;
    script.Then([&] { Ok->Click(); });
    EXPECT_EQ(Dialog->ShowModal(), mrOk); // and it runs again
}

TEST_F(SpeedFormTest, ADialogDestroyedDuringItsRunEndsIt)
{
    TMessageScript script;
    // From here Dialog dangles, so what follows may look only at Owner. ShowModal has to come back
    // with mrCancel although its object has gone.
    script.Then([&] { delete Dialog; });
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
    Pump();
    EXPECT_EQ(Owner->ControlCount(), 0);
}

TEST_F(SpeedFormTest, RefusedSettings)
{
    Dialog->SetWindowState(wsMinimized);
    EXPECT_EQ(Dialog->GetWindowState(), wsNormal);
    // A local is destroyed before the fixture's Owner, so it leaves the form while that still
    // exists. It lies outside the dialog's content and is therefore refused as the active control.
    TButton outside(Owner.get());
    outside.SetParent(Owner.get());
    Dialog->SetActiveControl(&outside);
    EXPECT_EQ(Dialog->GetActiveControl(), nullptr);
    Dialog->SetActiveControl(Ok);
    EXPECT_EQ(Dialog->GetActiveControl(), Ok);
    // 50 x 10 is below the smallest size: the dialog stops at 104 x 28, which leaves 104 - 8 = 96
    // by 28 - 27 = 1 inside the frame.
    Dialog->SetBounds(10, 10, 50, 10);
    EXPECT_EQ(Dialog->GetWidth(), 104);
    EXPECT_EQ(Dialog->GetHeight(), 28);
    // As an icon the control stays 180 wide though 300 is asked for. The 300 x 200 goes to the
    // dialog size, and the content waits beside the icon from x = 200, still 300 - 8 = 292 wide
    // and 200 - 27 = 173 high.
    Dialog->SetStyle(dsIcon);
    Dialog->SetBounds(10, 10, 300, 200);
    EXPECT_EQ(Dialog->GetWidth(), 180);
    EXPECT_EQ(Dialog->Content()->BoundsRect(), TRect(200, 23, 492, 196));
}

TEST_F(SpeedFormTest, PutOnAnotherControlItMovesToItsOwnerForm)
{
    auto* panel = new TPanel(Owner.get());
    panel->SetBounds(50, 40, 300, 200);
    panel->SetParent(Owner.get());
    // Set before the parent changes, so the position is then read as one on the panel: 50 + 10 =
    // 60 and 40 + 5 = 45 on the owner form.
    Dialog->SetBounds(10, 5, 409, 312);
    Dialog->SetParent(panel);
    EXPECT_EQ(Dialog->GetParent(), Owner.get());
    EXPECT_EQ(Dialog->GetLeft(), 60);
    EXPECT_EQ(Dialog->GetTop(), 45);
    EXPECT_EQ(Dialog->GetDialogWidth(), 409);
}

TEST_F(SpeedFormTest, BordersAndCaptionAreHitLikeAWindowFrame)
{
    Dialog->SetVisibleAtRunTime(true);
    ASSERT_TRUE(Dialog->GetVisible());
    auto hit = [&](int x, int y) {
        // WM_NCHITTEST carries screen coordinates, so the point is converted first.
        TPoint p = Dialog->ClientToScreen(TPoint(x, y));
        return Dialog->Perform(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    };
    // With a border of 4 and a caption down to 23, (200, 2) is in the top border and (200, 10) in
    // the caption. (407, 310) is within 4 of both far edges, so it is a corner.
    EXPECT_EQ(hit(1, 1), HTTOPLEFT);
    EXPECT_EQ(hit(200, 2), HTTOP);
    EXPECT_EQ(hit(200, 10), HTCAPTION);
    EXPECT_EQ(hit(2, 100), HTLEFT);
    EXPECT_EQ(hit(407, 310), HTBOTTOMRIGHT);
    EXPECT_EQ(hit(200, 100), HTCLIENT);
}

} // namespace

namespace {

TEST_F(SpeedFormTest, ADialogIsReadFromTheOwnersResource)
{
    RegisterFormsClasses();
    RegisterComponentClasses();
    // Style stands before Width and Height, so 300 x 150 arrives when the dialog is already an
    // icon and must still become the dialog size: 300 - 8 = 292 by 150 - 27 = 123 inside. The
    // nested button has to land on the content, and its ModalResult of 1 is mrOk.
    const QString text = QStringLiteral("object FMain: TForm\n"
                                        "  Width = 600\n"
                                        "  Height = 400\n"
                                        "  object SFAbout: TSpeedForm\n"
                                        "    Left = 8\n"
                                        "    Top = 8\n"
                                        "    Style = dsIcon\n"
                                        "    Width = 300\n"
                                        "    Height = 150\n"
                                        "    Caption = 'О программе '\n"
                                        "    object BOk: TabcPicBtn\n"
                                        "      Left = 110\n"
                                        "      Top = 80\n"
                                        "      Width = 75\n"
                                        "      Height = 25\n"
                                        "      Caption = 'OK'\n"
                                        "      ModalResult = 1\n"
                                        "      Style = absFramedRaised\n"
                                        "      DisabledShadow = False\n"
                                        "    end\n"
                                        "  end\n"
                                        "end\n");
    FormPtr form(new TForm(nullptr));
    form->LoadFromResource(text, QStringLiteral("main.form"));
    auto* dialog = ObjectAs<TSpeedForm>(form->FindComponent("SFAbout"));
    auto* ok = ObjectAs<TabcPicBtn>(form->FindComponent("BOk"));
    ASSERT_TRUE(dialog && ok);
    EXPECT_FALSE(dialog->GetVisible());
    EXPECT_EQ(ok->GetParent(), dialog->Content());
    EXPECT_EQ(ok->GetStyle(), absFramedRaised);
    EXPECT_EQ(dialog->Content()->GetWidth(), 292);
    TMessageScript script;
    script.Then([&] {
        EXPECT_EQ(dialog->HostForm()->ClientWidth(), 292);
        EXPECT_EQ(dialog->HostForm()->ClientHeight(), 123);
        ok->Click();
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
}

} // namespace
