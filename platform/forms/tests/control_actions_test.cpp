/*
 * Tests how buttons, a check box and a speed button follow the actions they are bound to. A form
 * class with logging handlers is registered and loaded from resource text, which binds three
 * buttons to one action and two checkable controls to another. The tests then change the actions,
 * click the controls, run an idle step or free the actions, and compare the controls and the log.
 * Some write the form back to text to see which properties are stored with a control and which are
 * left to its action.
 */
#include "testing/forms_fixture.h"

#include "platform/forms/actions.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/speed_button.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/type_registry.h"

// A window whose buttons, check box and speed button are bound to its actions by its resource.
class TActionsForm : public TForm {
    // Makes the class known by name to the type registry; the handlers listed with LT_METHOD below
    // can then be bound by the names in the resource.
    LT_DECLARE_CLASS(TActionsForm)
public:
    using TForm::TForm;

    void AGoExecute(TObject* Sender) { Log.push_back({"go", Sender, ActionComponent(Sender)}); }
    // Runs when the action is updated and copies the test's flag into it, so a test switches the
    // buttons by changing GoAllowed.
    void AGoUpdate(TObject* Sender) { ObjectAs<TAction>(Sender)->SetEnabled(GoAllowed); }
    void AModeExecute(TObject* Sender) { Log.push_back({"mode", Sender, ActionComponent(Sender)}); }
    void OwnClick(TObject* Sender) { Log.push_back({"own", Sender, nullptr}); }

    // By is the control that set the action off, or null when the control's own handler ran with
    // the control as sender.
    struct Entry {
        std::string Handler;
        TObject* Sender;
        TComponent* By;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> Log;
    // Starts as true so that loading and showing the form leave the buttons enabled.
    bool GoAllowed = true;

private:
    // The cast gives null when the sender is a control and not an action, which is how the log
    // tells the two ways of being called apart.
    static TComponent* ActionComponent(TObject* Sender)
    {
        auto* action = ObjectAs<TBasicAction>(Sender);
        return action ? action->GetActionComponent() : nullptr;
    }
};

// clang-format off
LT_BEGIN_CLASS(TActionsForm, TForm)
    LT_METHOD(AGoExecute)
    LT_METHOD(AGoUpdate)
    LT_METHOD(AModeExecute)
    LT_METHOD(OwnClick)
LT_END_CLASS
// clang-format on

namespace {

// The three buttons differ in what they set besides the action: BGo nothing, BSame the very
// handler the action has, BOwn a caption and a handler of its own. SMode needs AllowAllUp because
// it is the one button in its group and could not come up otherwise.
const char* const ActionsResource = R"(object FActions: TActionsForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  object ActionList1: TActionList
    object AGo: TAction
      Caption = 'Go'
      Hint = 'Start the test'
      OnExecute = AGoExecute
      OnUpdate = AGoUpdate
    end
    object AMode: TAction
      AutoCheck = True
      Caption = 'Automatic'
      Checked = True
      GroupIndex = 3
      OnExecute = AModeExecute
    end
  end
  object BGo: TButton
    Left = 10
    Top = 10
    Width = 75
    Height = 25
    Action = AGo
  end
  object BSame: TButton
    Left = 100
    Top = 10
    Width = 75
    Height = 25
    Action = AGo
    OnClick = AGoExecute
  end
  object BOwn: TButton
    Left = 190
    Top = 10
    Width = 75
    Height = 25
    Action = AGo
    Caption = 'Own'
    OnClick = OwnClick
  end
  object CMode: TCheckBox
    Left = 10
    Top = 50
    Width = 120
    Height = 17
    Action = AMode
  end
  object SMode: TSpeedButton
    Left = 10
    Top = 80
    Width = 23
    Height = 22
    AllowAllUp = True
    Action = AMode
  end
end
)";

// The form is released through FreeForm and not with a plain delete.
struct ActionsFormDeleter {
    void operator()(TActionsForm* form) const { form->FreeForm(); }
};

class ControlActionsTest : public FormsTest {
protected:
    // Both registrations come before loading, because the reader finds classes by the names in the
    // text. The control pointers are looked up last, when the components exist.
    void SetUp() override
    {
        FormsTest::SetUp();
        RegisterFormsClasses();
        RegisterClass(TActionsForm::StaticClass());
        Form.reset(new TActionsForm(nullptr));
        Form->LoadFromResource(QString::fromUtf8(ActionsResource), QStringLiteral("actions.form"));
        Form->Show();
        Pump();
        Go = Find<TAction>("AGo");
        Mode = Find<TAction>("AMode");
        BGo = Find<TButton>("BGo");
        BSame = Find<TButton>("BSame");
        BOwn = Find<TButton>("BOwn");
        CMode = Find<TCheckBox>("CMode");
        SMode = Find<TSpeedButton>("SMode");
    }
    // Reports a missing or wrongly typed component by name and returns null; an assertion that
    // leaves the function is not possible in one that returns a value.
    template <class T> T* Find(const char* name)
    {
        auto* found = ObjectAs<T>(Form->FindComponent(QString::fromLatin1(name)));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Adds 5 to the top-left corner to land inside the control; this works for controls placed
    // directly on the form.
    void ClickOn(TControl* control)
    {
        ClickHostAt(Form->Host(), control->GetLeft() + 5, control->GetTop() + 5);
    }
    // One idle step of the application loop.
    void Idle()
    {
        // Answering that the idle work is not done keeps HandleMessage from waiting for a message.
        // The handler is removed afterwards so that later steps run without it.
        Application->FOnIdle = [](TObject*, bool& done) { done = false; };
        Application->HandleMessage();
        Application->FOnIdle = nullptr;
    }
    // The lines of the control's own block in the form written back to text.
    QString WrittenBlock(const QString& name)
    {
        TMemoryStream binary, text;
        TWriter(&binary).WriteRootComponent(Form.get());
        // Writing leaves the position at the end of the stream, so it is set back before the
        // conversion reads it.
        binary.SetPosition(0);
        ObjectBinaryToText(&binary, &text);
        const QString all =
            QString::fromUtf8(static_cast<const char*>(text.Memory()), qsizetype(text.Size()));
        // The block runs up to the first end indented by two spaces, which closes an object lying
        // directly on the form. The colon keeps a name from matching a longer one that begins with
        // it. An unknown name gives an empty string.
        const qsizetype start = all.indexOf(QStringLiteral("object %1:").arg(name));
        return start < 0 ? QString()
                         : all.mid(start, all.indexOf(QStringLiteral("\n  end"), start) - start);
    }

    std::unique_ptr<TActionsForm, ActionsFormDeleter> Form;
    TAction* Go = nullptr;
    TAction* Mode = nullptr;
    TButton* BGo = nullptr;
    TButton* BSame = nullptr;
    TButton* BOwn = nullptr;
    TCheckBox* CMode = nullptr;
    TSpeedButton* SMode = nullptr;
};

TEST_F(ControlActionsTest, ControlsTakeTheirActionsValuesWhereTheResourceLeftTheDefault)
{
    // BGo set neither caption nor hint, so both come from the action, while BOwn keeps its caption
    // and takes the hint alone.
    EXPECT_EQ(BGo->GetCaption(), QStringLiteral("Go"));
    EXPECT_EQ(BGo->GetHint(), QStringLiteral("Start the test"));
    EXPECT_EQ(BOwn->GetCaption(), QStringLiteral("Own"));
    EXPECT_EQ(BOwn->GetHint(), QStringLiteral("Start the test"));
    EXPECT_EQ(CMode->GetCaption(), QStringLiteral("Automatic"));
    EXPECT_TRUE(CMode->GetChecked());
    // The speed button gets its group from the action as well, and its down state from Checked.
    EXPECT_EQ(SMode->GetGroupIndex(), 3);
    EXPECT_TRUE(SMode->GetDown());
    EXPECT_TRUE(Form->Log.empty()) << "taking the checked state over clicks nothing";
}

TEST_F(ControlActionsTest, LinkedControlsFollowTheActionUntilCodeChangesThem)
{
    // Changing one property by code cuts the link for that property alone: the caption, hint and
    // enabled state are followed separately.
    BOwn->SetHint(QStringLiteral("own hint"));
    struct Case {
        const char* What;
        std::function<void()> Change;
        std::function<bool()> Followed;
    };
    // The cases run in this order on the same form, so each starts from what the one before left;
    // disabled and hidden are undone by the case that follows them.
    const Case cases[] = {
        {"caption", [&] { Go->SetCaption(QStringLiteral("Stop")); },
         [&] {
             return BGo->GetCaption() == QStringLiteral("Stop") &&
                    BSame->GetCaption() == QStringLiteral("Stop") &&
                    BOwn->GetCaption() == QStringLiteral("Own");
         }},
        {"hint", [&] { Go->SetHint(QStringLiteral("new hint")); },
         [&] {
             return BGo->GetHint() == QStringLiteral("new hint") &&
                    BOwn->GetHint() == QStringLiteral("own hint");
         }},
        {"disabled", [&] { Go->SetEnabled(false); },
         [&] { return !BGo->GetEnabled() && !BSame->GetEnabled() && !BOwn->GetEnabled(); }},
        {"enabled", [&] { Go->SetEnabled(true); },
         [&] { return BGo->GetEnabled() && BOwn->GetEnabled(); }},
        {"unchecked", [&] { Mode->SetChecked(false); },
         [&] { return !CMode->GetChecked() && !SMode->GetDown(); }},
        {"checked", [&] { Mode->SetChecked(true); },
         [&] { return CMode->GetChecked() && SMode->GetDown(); }},
        {"hidden", [&] { Mode->SetVisible(false); },
         [&] { return !CMode->GetVisible() && !SMode->GetVisible() && BGo->GetVisible(); }},
        {"shown", [&] { Mode->SetVisible(true); },
         [&] { return CMode->GetVisible() && SMode->GetVisible(); }},
        {"group", [&] { Mode->SetGroupIndex(4); }, [&] { return SMode->GetGroupIndex() == 4; }},
    };
    // Change acts on the action alone, and Followed then reads the controls.
    for (const Case& c : cases) {
        c.Change();
        EXPECT_TRUE(c.Followed()) << c.What;
    }
    EXPECT_TRUE(Form->Log.empty()) << "following the action clicks nothing";
}

TEST_F(ControlActionsTest, AClickExecutesTheActionUnlessTheControlHasAHandlerOfItsOwn)
{
    using Entry = TActionsForm::Entry;
    // BSame has a handler in the resource, but it equals the action's, so the click still goes
    // through the action and the sender is Go.
    ClickOn(BGo);
    ClickOn(BSame);
    ClickOn(BOwn);
    EXPECT_EQ(Form->Log,
              (std::vector<Entry>{{"go", Go, BGo}, {"go", Go, BSame}, {"own", BOwn, nullptr}}));

    // The action updates before it executes: once OnUpdate disables it, only the own handler runs.
    Form->Log.clear();
    Form->GoAllowed = false;
    // Click is called directly, without the mouse, so the buttons are asked to click even after
    // the first one has led to the action being disabled.
    for (TButton* button : {BGo, BSame, BOwn})
        button->Click();
    EXPECT_EQ(Form->Log, (std::vector<Entry>{{"own", BOwn, nullptr}}));
    EXPECT_FALSE(BGo->GetEnabled());
}

TEST_F(ControlActionsTest, CheckBoxAndSpeedButtonShareTheCheckedStateOfTheirAction)
{
    using Entry = TActionsForm::Entry;
    struct Step {
        TControl* Clicked;
        bool Checked;
    };
    // The action starts checked, and each click flips it, whichever of the two controls is
    // clicked.
    const Step steps[] = {{CMode, false}, {SMode, true}, {SMode, false}, {CMode, true}};
    for (const Step& step : steps) {
        Form->Log.clear();
        ClickOn(step.Clicked);
        SCOPED_TRACE(step.Clicked->GetName().toStdString());
        EXPECT_EQ(Mode->GetChecked(), step.Checked);
        EXPECT_EQ(CMode->GetChecked(), step.Checked);
        EXPECT_EQ(SMode->GetDown(), step.Checked);
        // Exactly one entry for a click: the other control is brought into line without clicking
        // in its turn, or the action would run twice.
        EXPECT_EQ(Form->Log, (std::vector<Entry>{{"mode", Mode, step.Clicked}}));
    }
}

TEST_F(ControlActionsTest, OnUpdateAtIdleTimeEnablesAndDisablesTheButtons)
{
    // The action starts enabled, so the order false, true, false makes each pass a real change.
    for (bool allowed : {false, true, false}) {
        Form->GoAllowed = allowed;
        Idle();
        EXPECT_EQ(BGo->GetEnabled(), allowed);
        EXPECT_EQ(BOwn->GetEnabled(), allowed);
    }
}

TEST_F(ControlActionsTest, PropertiesTheLinkCarriesAreNotWrittenToTheResource)
{
    // Written holds lines the control's block must contain, and Left names text it must not
    // contain because the link supplies the value.
    struct Case {
        QString Control;
        QStringList Written, Left;
    };
    const Case cases[] = {
        {"BGo", {"Action = AGo"}, {"Caption", "Hint", "OnClick", "Enabled"}},
        {"BSame", {"Action = AGo"}, {"Caption", "OnClick"}},
        {"BOwn", {"Action = AGo", "Caption = 'Own'", "OnClick = OwnClick"}, {"Hint"}},
        {"CMode", {"Action = AMode"}, {"Caption", "Checked = True"}},
        {"SMode", {"Action = AMode", "AllowAllUp = True"}, {"Down", "GroupIndex"}},
    };
    // AllowAllUp of the speed button is written because the action has no such value to supply,
    // and the handler of BSame is left out because it equals the action's.
    for (const Case& c : cases) {
        const QString block = WrittenBlock(c.Control);
        for (const QString& line : c.Written)
            EXPECT_TRUE(block.contains(line))
                << block.toStdString() << " lacks " << line.toStdString();
        for (const QString& line : c.Left)
            EXPECT_FALSE(block.contains(line))
                << block.toStdString() << " has " << line.toStdString();
    }
    // A value of the control's own is written again.
    BGo->SetCaption(QStringLiteral("Start"));
    // The group now differs from the action's 3, so it belongs to the control and has to be
    // stored.
    SMode->SetGroupIndex(5);
    EXPECT_TRUE(WrittenBlock("BGo").contains(QStringLiteral("Caption = 'Start'")));
    EXPECT_TRUE(WrittenBlock("SMode").contains(QStringLiteral("GroupIndex = 5")));
}

TEST_F(ControlActionsTest, FreeingTheActionLeavesTheControlsSafe)
{
    // The controls outlive their actions here and must drop their pointers to them, since the
    // clicks and the idle step below would reach freed objects.
    Go->Free();
    Mode->Free();
    for (TControl* control : std::initializer_list<TControl*>{BGo, BSame, BOwn, CMode, SMode}) {
        EXPECT_EQ(control->GetAction(), nullptr) << control->GetName().toStdString();
        control->Click();
    }
    // Real clicks on the two checkable controls also log nothing, because the handler they used
    // belonged to the action.
    ClickOn(CMode);
    ClickOn(SMode);
    Idle();
    // A handler the resource bound to the control itself stays; the one taken from the action
    // went with it.
    EXPECT_EQ(Form->Log,
              (std::vector<TActionsForm::Entry>{{"go", BSame, nullptr}, {"own", BOwn, nullptr}}));
    // The values taken over earlier stay on the control when the action goes.
    EXPECT_EQ(BGo->GetCaption(), QStringLiteral("Go"));
    // What the controls showed is their own now, and written as such.
    EXPECT_TRUE(WrittenBlock("BGo").contains(QStringLiteral("Caption = 'Go'")));
    // With the action gone there is no link left to store, so the block is free of the word
    // altogether.
    EXPECT_FALSE(WrittenBlock("BGo").contains(QStringLiteral("Action")));
}

} // namespace
