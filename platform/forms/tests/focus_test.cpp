/*
 * Checks where keyboard focus goes among nested controls and which enter and exit events each move
 * fires. The fixture puts First on the form and Second inside Panel, so a move between them also
 * crosses Panel's border, and the handlers write to the shared Events log. SetUp empties that log
 * last, so a test sees only the moves it causes itself; two tests swap the handlers to record more
 * or to throw.
 */
#include "testing/forms_fixture.h"

#include "platform/winapi/handles.h"
#include "testing/qstring_print.h"

namespace {

// Two controls on a form, and a log of their OnEnter/OnExit.
class FocusTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Form = MakeForm("Main");
        Panel = AddControl(Form.get(), "Panel", 60);
        Panel->SetBounds(10, 60, 200, 100);
        Panel->SetTabStop(false);
        First = AddControl(Form.get(), "First", 10);
        Second = AddControl(Panel, "Second", 10);
        for (TWinControl* c : {static_cast<TWinControl*>(First), static_cast<TWinControl*>(Panel),
                               static_cast<TWinControl*>(Second)}) {
            QString name = c->GetName();
            c->FOnEnter = [this, name](TObject*) { Events.push_back("enter " + name); };
            c->FOnExit = [this, name](TObject*) { Events.push_back("exit " + name); };
        }
        // Panel was added before First, so this order puts First ahead of it; showing the form
        // then activates First, where the tests start.
        First->SetTabOrder(0);
        Form->Show();
        Pump();
        Events.clear();
    }

    FormPtr Form;
    TRecordingControl* Panel = nullptr;
    TRecordingControl* First = nullptr;
    TRecordingControl* Second = nullptr;
    std::vector<QString> Events;
};

TEST_F(FocusTest, MovingTheFocusExitsUpToTheCommonParentAndEntersDown)
{
    ASSERT_EQ(Form->GetActiveControl(), First);
    Second->SetFocus();
    // Panel holds Second but not First, so it is entered before Second and, on the way back,
    // exited after it.
    EXPECT_EQ(Events, (std::vector<QString>{"exit First", "enter Panel", "enter Second"}));
    EXPECT_TRUE(Second->Focused());
    Events.clear();
    First->SetFocus();
    EXPECT_EQ(Events, (std::vector<QString>{"exit Second", "exit Panel", "enter First"}));
    EXPECT_EQ(GetFocus(), First->Handle());
}

TEST_F(FocusTest, TheControlsOnTheWayKnowWhereTheFocusGoes)
{
    for (TWinControl* c : {static_cast<TWinControl*>(First), static_cast<TWinControl*>(Panel),
                           static_cast<TWinControl*>(Second)}) {
        const QString name = c->GetName();
        auto target = [this] {
            return Form->FocusTarget() ? Form->FocusTarget()->GetName() : QStringLiteral("none");
        };
        // Copies name and target, which are locals of the loop body, while target itself reads the
        // form only when the event fires.
        c->FOnEnter = [=, this](TObject*) {
            Events.push_back("enter " + name + " for " + target());
        };
        c->FOnExit = [=, this](TObject*) { Events.push_back("exit " + name + " for " + target()); };
    }
    Second->SetFocus();
    First->SetFocus();
    EXPECT_EQ(Events, (std::vector<QString>{"exit First for Second", "enter Panel for Second",
                                            "enter Second for Second", "exit Second for First",
                                            "exit Panel for First", "enter First for First"}));
    EXPECT_EQ(Form->FocusTarget(), nullptr);
}

TEST_F(FocusTest, APopupOrAnotherFormDoesNotTakeTheFocusAway)
{
    // A drop-down: a parentless popup window that is clicked.
    struct TPopup : TRecordingControl {
        using TRecordingControl::TRecordingControl;
        void CreateParams(TCreateParams& Params) override
        {
            TRecordingControl::CreateParams(Params);
            Params.Style = WS_POPUP;
            Params.WndParent = nullptr;
        }
    };
    auto* popup = new TPopup(Form.get());
    popup->HandleNeeded();
    EXPECT_TRUE(popup->Host()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    PostMessage(popup->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    PostMessage(popup->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    Pump();
    EXPECT_TRUE(First->Focused());

    FormPtr other = MakeForm("Other");
    TRecordingControl* otherEdit = AddControl(other.get(), "OtherEdit", 10);
    other->Show();
    Pump();
    EXPECT_TRUE(otherEdit->Focused());
    // Focusing a form passes the focus to its active control, which stayed First while the other
    // form was in front.
    Form->SetFocus();
    Pump();
    EXPECT_TRUE(First->Focused());
    EXPECT_TRUE(Events.empty()) << Events.front().toStdString();
}

TEST_F(FocusTest, AFailedExitKeepsTheFocus)
{
    First->FOnExit = [](TObject*) {
        throw EConvertError(QStringLiteral("'abc' is not a valid number"));
    };
    // A move made by the program lets the handler's exception through to the caller.
    EXPECT_THROW(Second->SetFocus(), EConvertError);
    EXPECT_TRUE(First->Focused());
    EXPECT_EQ(Form->GetActiveControl(), First);

    // The window focus moved first (a click): it comes back, and the error is reported.
    ::SetFocus(Second->Handle());
    Pump();
    EXPECT_TRUE(First->Focused());
    EXPECT_EQ(Form->GetActiveControl(), First);
    // A move that came from the window has no caller to catch the error, so it is reported once,
    // with a full stop added to the thrown text.
    EXPECT_EQ(Errors, std::vector<QString>{"'abc' is not a valid number."});
    // First's exit handler no longer logs, so an empty log shows that neither Panel nor Second was
    // entered.
    EXPECT_TRUE(Events.empty());
}

TEST_F(FocusTest, HidingTheFocusedControlMovesTheFocusOn)
{
    Second->SetFocus();
    // Hides the parent, not Second itself: the focus must leave a control that vanishes along with
    // its container.
    Panel->Hide();
    EXPECT_TRUE(First->Focused());
    EXPECT_EQ(Form->GetActiveControl(), First);
}

} // namespace
