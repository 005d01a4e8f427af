/*
 * Exercises menus, their shortcuts, the actions behind them, popup menus and a form's menu bar
 * through real Qt widgets. A key is typed into a control's host widget and ends either as a menu
 * item's click, which is recorded in a shared list, or as a message in the control's own log; the
 * tests compare the two. Popup menus hold up the caller until they close, so their checks are
 * queued on a timer before the menu is opened. The resource tests load a form from text and
 * compare the resulting objects with what the text says.
 */
#include "testing/forms_fixture.h"

#include "platform/forms/forms_registration.h"
#include "platform/forms/menus.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// Items are created with the form as their owner and are held by raw pointer. Clicked keeps the
// senders in order and with repeats, so a test sees which items were clicked and how often; tests
// that go through several steps clear it between them.
class MenuTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Form = MakeForm();
        Control = AddControl(Form.get(), "Control", 10);
        // Only key presses are watched, so a key that reaches the control is one entry in its Log,
        // and a key taken by a menu leaves the Log empty.
        Control->Watched = {WM_KEYDOWN};
    }
    // Adds an item that reports its clicks to Clicked. The parent may be a menu's root Items() or
    // another item, which then becomes an entry with a submenu.
    TMenuItem* AddItem(TMenuItem* parent, const QString& caption, TShortCut shortCut = scNone)
    {
        auto* item = new TMenuItem(Form.get());
        item->SetCaption(caption);
        item->SetShortCut(shortCut);
        item->FOnClick = [this](TObject* sender) { Clicked.push_back(sender); };
        parent->Add(item);
        return item;
    }
    // Called after a test has built its menus and controls. The form is shown first and the focus
    // set second, so that the keys typed afterwards go to a focused control in a visible window.
    void ShowAndFocus()
    {
        Form->Show();
        Control->SetFocus();
        Pump();
    }
    // The key goes to Control whatever has the focus. A test that moves the focus to another
    // control has to call TypeKey with that control's host itself.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        TypeKey(Control->Host(), key, {}, modifiers);
        Pump();
    }

    FormPtr Form;
    TRecordingControl* Control = nullptr;
    std::vector<TObject*> Clicked;
};

// A shortcut is one number: a virtual key combined with modifier flags, so scCtrl | 'C' stands for
// "Ctrl+C". These are plain conversions and need no form.
TEST(ShortCutTest, TextAndShortcutsConvertBothWays)
{
    struct Case {
        TShortCut ShortCut;
        const char* Text;
    };
    // The text has one fixed spelling, with Shift written before Ctrl and short key names such as
    // "Del" and "Ins". Each pair must convert in both directions without loss.
    for (const Case& c : {Case{VK_F5, "F5"}, Case{TShortCut(scCtrl | 'C'), "Ctrl+C"},
                          Case{TShortCut(scShift | scCtrl | VK_DELETE), "Shift+Ctrl+Del"},
                          Case{VK_INSERT, "Ins"}, Case{TShortCut(scAlt | VK_DOWN), "Alt+Down"},
                          Case{TShortCut(scCtrl | VK_RETURN), "Ctrl+Enter"},
                          Case{TShortCut(scCtrl | '0'), "Ctrl+0"}}) {
        EXPECT_EQ(ShortCutToText(c.ShortCut), QLatin1String(c.Text));
        EXPECT_EQ(TextToShortCut(QLatin1String(c.Text)), c.ShortCut) << c.Text;
        // Reading ignores case: "shift+ctrl+del" gives the same shortcut as "Shift+Ctrl+Del".
        EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.Text).toLower()), c.ShortCut) << c.Text;
    }
    EXPECT_EQ(ShortCut('C', TShiftState{ssCtrl}), TShortCut(scCtrl | 'C'));
    WORD key = 0;
    TShiftState shift;
    ShortCutToKey(TShortCut(scShift | scAlt | VK_F2), key, shift);
    EXPECT_EQ(key, VK_F2);
    EXPECT_EQ(shift, (TShiftState{ssShift, ssAlt}));
    // Text that is not a whole known shortcut gives scNone, not a part of one: "Ctrl+" has no key,
    // "Ctrl+Nothing" an unknown key and "Hyper+C" an unknown modifier. F13 is outside the accepted
    // function keys.
    for (const char* text : {"", "Ctrl+", "Ctrl+Nothing", "Hyper+C", "F13"})
        EXPECT_EQ(TextToShortCut(QLatin1String(text)), scNone) << text;
    EXPECT_EQ(ShortCutToText(scNone), QString());
}

TEST_F(MenuTest, CheckingARadioItemUnchecksTheOthersOfItsGroupOnly)
{
    auto* menu = new TMainMenu(Form.get());
    TMenuItem* com1 = AddItem(menu->Items(), "Com 1");
    TMenuItem* com2 = AddItem(menu->Items(), "Com 2");
    TMenuItem* otherGroup = AddItem(menu->Items(), "Other group");
    TMenuItem* plain = AddItem(menu->Items(), "Plain");
    for (TMenuItem* item : {com1, com2, otherGroup})
        item->SetRadioItem(true);
    // The group is changed before anything is checked. In the same group, checking otherGroup
    // would already uncheck com1, and the test would no longer show that com2 does it.
    otherGroup->SetGroupIndex(2);
    for (TMenuItem* item : {com1, otherGroup, plain})
        item->SetChecked(true);
    // com1 and com2 share a group, so com1 loses its mark. The plain item has the same group index
    // but is not a radio item, so it keeps its own.
    com2->SetChecked(true);
    EXPECT_FALSE(com1->GetChecked());
    EXPECT_TRUE(com2->GetChecked());
    EXPECT_TRUE(otherGroup->GetChecked());
    EXPECT_TRUE(plain->GetChecked());
}

// The menu is never assigned to the form with SetMenu; its shortcuts work all the same.
TEST_F(MenuTest, AMenuShortcutClicksItsItemOnlyWhileTheItemAndItsParentsAreEnabled)
{
    auto* menu = new TMainMenu(Form.get());
    TMenuItem* data = AddItem(menu->Items(), "Данные");
    TMenuItem* refresh = AddItem(data, "Обновить данные", VK_F5);
    ShowAndFocus();

    Press(Qt::Key_F5);
    // Only the item with the shortcut is clicked; its parent, which would record a click too, is
    // not.
    EXPECT_EQ(Clicked, std::vector<TObject*>{refresh});
    EXPECT_TRUE(Control->Log.empty());

    // First the item itself is disabled, then its parent. Each is enabled again at the end of its
    // round, so the second round shows that a disabled parent alone is enough to stop the
    // shortcut.
    for (TMenuItem* disabled : {refresh, data}) {
        Clicked.clear();
        Control->Log.clear();
        disabled->SetEnabled(false);
        Press(Qt::Key_F5);
        EXPECT_TRUE(Clicked.empty());
        EXPECT_EQ(Control->Log.size(), 1u) << "the key goes on to the control";
        disabled->SetEnabled(true);
    }
}

TEST_F(MenuTest, AnItemFollowsItsActionUntilCodeChangesTheItem)
{
    auto* list = new TActionList(Form.get());
    auto* action = new TAction(Form.get());
    action->SetActionList(list);
    action->SetCaption(QStringLiteral("Ручной режим"));
    action->SetShortCut(VK_F5);
    action->SetEnabled(false);
    int executed = 0;
    action->FOnExecute = [&](TObject*) { ++executed; };
    auto* menu = new TMainMenu(Form.get());
    // Made without AddItem, which would give the item a caption, a shortcut and a click handler of
    // its own. Here all of these have to come from the action.
    auto* item = new TMenuItem(Form.get());
    menu->Items()->Add(item);
    // Linking takes over the values the action already has; the changes made to the action further
    // down arrive through the same link.
    item->SetAction(action);
    EXPECT_EQ(item->GetCaption(), QStringLiteral("Ручной режим"));
    EXPECT_EQ(item->GetShortCut(), VK_F5);
    EXPECT_FALSE(item->GetEnabled());

    action->SetEnabled(true);
    action->SetChecked(true);
    action->SetHint(QStringLiteral("hint"));
    EXPECT_TRUE(item->GetEnabled());
    EXPECT_TRUE(item->GetChecked());
    EXPECT_EQ(item->GetHint(), QStringLiteral("hint"));

    // A caption set on the item itself cuts the caption loose from the action, so the action's
    // next caption must not replace it.
    item->SetCaption(QStringLiteral("Own caption"));
    action->SetCaption(QStringLiteral("New"));
    EXPECT_EQ(item->GetCaption(), QStringLiteral("Own caption"));

    item->Click();
    EXPECT_EQ(executed, 1);
    // Freeing the action clears the item's pointer to it. The click that follows finds nothing to
    // run, so the count stays at 1.
    action->Free();
    EXPECT_EQ(item->GetAction(), nullptr);
    item->Click();
    EXPECT_EQ(executed, 1);
}

TEST_F(MenuTest, APopupMenuFiresOnPopupShowsTheItemsStateAndClicksTheChosenOne)
{
    auto* popup = new TPopupMenu(Form.get());
    TMenuItem* copy = AddItem(popup->Items(), "&Копировать", TShortCut(scCtrl | 'C'));
    TMenuItem* hidden = AddItem(popup->Items(), "Hidden");
    AddItem(popup->Items(), "-");
    TMenuItem* disabled = AddItem(popup->Items(), "Disabled");
    TMenuItem* checked = AddItem(popup->Items(), "Checked");
    TMenuItem* sub = AddItem(popup->Items(), "Sub");
    TMenuItem* inner = AddItem(sub, "Inner");
    int popups = 0;
    // The handler runs before the menu is built for display, so what it changes here must already
    // show in the menu that opens. Hiding, disabling, checking and the default mark are each
    // looked for below.
    popup->FOnPopup = [&](TObject* sender) {
        EXPECT_EQ(sender, popup);
        ++popups;
        hidden->SetVisible(false);
        disabled->SetEnabled(false);
        checked->SetChecked(true);
        copy->SetDefault(true);
    };

    QStringList shown;
    QList<bool> enabled, isChecked;
    bool bold = false;
    // Popup does not return until the menu is closed, so the inspection is queued beforehand and
    // runs while the menu is open. An ASSERT that fails in here leaves only the lambda, not the
    // test.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
            enabled << action->isEnabled();
            isChecked << action->isChecked();
        }
        bold = menu->actions().first()->font().bold();
        // Choosing the first entry by Return also closes the menu, which lets Popup return.
        menu->setActiveAction(menu->actions().first());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &enter);
    });
    popup->Popup(200, 150);
    EXPECT_EQ(popups, 1);
    // Six entries were added at the top level and five are shown, as "Hidden" is left out. The
    // shortcut's text follows the caption after a tab, the caption "-" becomes a separator, and
    // "Inner" belongs to the submenu and so is not listed.
    EXPECT_EQ(shown, (QStringList{"&Копировать\tCtrl+C", "-", "Disabled", "Checked", "Sub"}));
    EXPECT_EQ(enabled, (QList<bool>{true, true, false, true, true}));
    EXPECT_EQ(isChecked, (QList<bool>{false, false, false, true, false}));
    // The default item is the one drawn in bold.
    EXPECT_TRUE(bold);
    EXPECT_EQ(Clicked, std::vector<TObject*>{copy});
    (void)inner;
}

TEST_F(MenuTest, APopupMenuIsPlacedByItsAlignment)
{
    auto* popup = new TPopupMenu(Form.get());
    AddItem(popup->Items(), "A rather long entry of the menu");
    // The x given to Popup is the menu's left edge, right edge or middle. For a menu 180 wide
    // opened at 400, the left edge is at 400, 220 or 310.
    for (TPopupAlignment alignment : {paLeft, paRight, paCenter}) {
        popup->SetAlignment(alignment);
        // If the timer's lambda did not run, left would stay -1 and match none of the expected
        // positions.
        int left = -1, width = 0;
        QTimer::singleShot(0, [&] {
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_NE(menu, nullptr);
            left = menu->x();
            width = menu->width();
            // Closes the menu without a choice so that Popup returns; no item may be clicked by
            // this.
            menu->close();
        });
        popup->Popup(400, 100);
        int expected = alignment == paLeft    ? 400
                       : alignment == paRight ? 400 - width
                                              : 400 - width / 2;
        EXPECT_EQ(left, expected) << alignment;
    }
    EXPECT_TRUE(Clicked.empty());
}

TEST_F(MenuTest, APopupMenuAnswersShortcutsOnlyForTheControlsThatUseIt)
{
    auto* popup = new TPopupMenu(Form.get());
    TMenuItem* paste = AddItem(popup->Items(), "Вставить", TShortCut(scCtrl | 'V'));
    auto* other = AddControl(Form.get(), "Other", 50);
    other->SetPopupMenu(popup);
    ShowAndFocus();
    // Control has the focus but no popup menu, so the shortcut of the other control's menu must
    // not be found.
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(Clicked.empty());
    other->SetFocus();
    // Typed straight into the other control's host, because Press sends its keys to Control.
    TypeKey(other->Host(), Qt::Key_V, {}, Qt::ControlModifier);
    Pump();
    EXPECT_EQ(Clicked, std::vector<TObject*>{paste});
}

TEST_F(MenuTest, MenusAndActionsReadFromAFormResource)
{
    RegisterFormsClasses();
    // N2 names the action AHand before the text has declared it, so the reference can only be
    // settled once the later object exists. The item has no caption, shortcut or enabled state of
    // its own and must end up with the action's.
    const QString text = QStringLiteral("object FMain: TForm\n"
                                        "  Width = 300\n"
                                        "  Height = 200\n"
                                        "  object MainMenu1: TMainMenu\n"
                                        "    object N1: TMenuItem\n"
                                        "      Caption = '&Проверка'\n"
                                        "      Enabled = False\n"
                                        "      object N2: TMenuItem\n"
                                        "        Action = AHand\n"
                                        "      end\n"
                                        "    end\n"
                                        "    object Mcom1: TMenuItem\n"
                                        "      Caption = 'Com 1'\n"
                                        "      Checked = True\n"
                                        "      RadioItem = True\n"
                                        "    end\n"
                                        "  end\n"
                                        "  object ActionList1: TActionList\n"
                                        "    object AHand: TAction\n"
                                        "      Caption = 'Ручной режим'\n"
                                        "      Enabled = False\n"
                                        "      ShortCut = 116\n"
                                        "    end\n"
                                        "  end\n"
                                        "  object PopupMenu1: TPopupMenu\n"
                                        "    Alignment = paRight\n"
                                        "  end\n"
                                        "end\n");
    FormPtr form = LoadForm(text);
    auto* menu = ObjectAs<TMainMenu>(form->FindComponent("MainMenu1"));
    auto* hand = ObjectAs<TAction>(form->FindComponent("AHand"));
    auto* list = ObjectAs<TActionList>(form->FindComponent("ActionList1"));
    ASSERT_TRUE(menu && hand && list);
    ASSERT_EQ(menu->Items()->Count(), 2);
    TMenuItem* check = menu->Items()->Items(0);
    EXPECT_FALSE(check->GetEnabled());
    ASSERT_EQ(check->Count(), 1);
    TMenuItem* item = check->Items(0);
    EXPECT_EQ(item->GetAction(), hand);
    EXPECT_EQ(item->GetCaption(), QStringLiteral("Ручной режим"));
    // The 116 in the text is the virtual key code of F5.
    EXPECT_EQ(item->GetShortCut(), VK_F5);
    EXPECT_FALSE(item->GetEnabled());
    EXPECT_TRUE(menu->Items()->Items(1)->GetRadioItem());
    EXPECT_EQ(hand->GetActionList(), list);
    EXPECT_EQ(ObjectAs<TPopupMenu>(form->FindComponent("PopupMenu1"))->GetAlignment(), paRight);
}

// A form that gives an item values of its own keeps them; the action fills in only the rest.
TEST_F(MenuTest, ALoadedItemKeepsTheValuesItsFormGaveIt)
{
    RegisterFormsClasses();
    // Own sets each of the eight values differently from its action, counting the action's
    // defaults for Checked, Enabled and Visible, so a value overwritten by the link would show.
    // Plain sets nothing but its action, and so must take all eight from it.
    const QString text = QStringLiteral("object FMain: TForm\n"
                                        "  object MainMenu1: TMainMenu\n"
                                        "    object Own: TMenuItem\n"
                                        "      Action = AOwn\n"
                                        "      Caption = 'Своё'\n"
                                        "      Checked = True\n"
                                        "      Enabled = False\n"
                                        "      HelpContext = 5\n"
                                        "      Hint = 'own'\n"
                                        "      ImageIndex = 3\n"
                                        "      ShortCut = 113\n"
                                        "      Visible = False\n"
                                        "    end\n"
                                        "    object Plain: TMenuItem\n"
                                        "      Action = APlain\n"
                                        "    end\n"
                                        "  end\n"
                                        "  object ActionList1: TActionList\n"
                                        "    object AOwn: TAction\n"
                                        "      Caption = 'Действие'\n"
                                        "      HelpContext = 7\n"
                                        "      Hint = 'action'\n"
                                        "      ImageIndex = 4\n"
                                        "      ShortCut = 116\n"
                                        "    end\n"
                                        "    object APlain: TAction\n"
                                        "      Caption = 'Действие'\n"
                                        "      Checked = True\n"
                                        "      Enabled = False\n"
                                        "      HelpContext = 7\n"
                                        "      Hint = 'action'\n"
                                        "      ImageIndex = 4\n"
                                        "      ShortCut = 116\n"
                                        "      Visible = False\n"
                                        "    end\n"
                                        "  end\n"
                                        "end\n");
    FormPtr form = LoadForm(text);
    auto* own = ObjectAs<TMenuItem>(form->FindComponent("Own"));
    auto* plain = ObjectAs<TMenuItem>(form->FindComponent("Plain"));
    ASSERT_TRUE(own && plain);
    // Caption, Checked, Enabled, HelpContext, Hint, ImageIndex, ShortCut, Visible.
    const auto values = [](const TMenuItem* Item) {
        // Gathered as strings so that one comparison covers all eight and a failure prints them
        // together; the flags read "1" and "0".
        return QStringList{Item->GetCaption(),
                           QString::number(Item->GetChecked()),
                           QString::number(Item->GetEnabled()),
                           QString::number(Item->GetHelpContext()),
                           Item->GetHint(),
                           QString::number(Item->GetImageIndex()),
                           QString::number(Item->GetShortCut()),
                           QString::number(Item->GetVisible())};
    };
    EXPECT_EQ(values(own), QStringList({QStringLiteral("Своё"), "1", "0", "5", "own", "3",
                                        QString::number(VK_F2), "0"}));
    EXPECT_EQ(values(plain), QStringList({QStringLiteral("Действие"), "1", "0", "7", "action", "4",
                                          QString::number(VK_F5), "0"}));
}

TEST_F(MenuTest, AMainMenuIsTheFormsMenuBarAboveItsClientArea)
{
    auto* menu = new TMainMenu(Form.get());
    TMenuItem* service = AddItem(menu->Items(), QStringLiteral("&Сервис"));
    AddItem(service, QStringLiteral("Com 1"));
    TMenuItem* about = AddItem(menu->Items(), QStringLiteral("О программе"));
    ShowAndFocus();
    // Measured before the menu is attached, as the reference both for the height the bar takes and
    // for the height given back at the end.
    const int fullHeight = Form->ClientHeight();

    Form->SetMenu(menu);
    Pump();
    auto* bar = Form->Host()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const int barHeight = bar->height();
    EXPECT_GT(barHeight, 0);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, Form->GetWidth(), barHeight));
    // The bar is paid for out of the client area: with 400 before and a bar of 22, 378 remain.
    EXPECT_EQ(Form->ClientHeight(), fullHeight - barHeight);
    // The controls start below the bar.
    EXPECT_EQ(Control->Host()->geometry().top(), barHeight + Control->GetTop());
    // Reads the bar anew on each call, since the captions are compared again after an item has
    // changed.
    auto texts = [&] {
        QStringList result;
        for (QAction* action : bar->actions())
            result.append(action->text());
        return result;
    };
    EXPECT_EQ(texts(), QStringList({QStringLiteral("&Сервис"), QStringLiteral("О программе")}));
    EXPECT_NE(bar->actions().at(0)->menu(), nullptr);

    // An entry without sub-items is clicked from the bar itself, or with Alt and its accelerator.
    bar->actions().at(1)->trigger();
    EXPECT_EQ(Clicked, std::vector<TObject*>{about});
    about->SetCaption(QStringLiteral("О &программе"));
    // The control now claims typed characters for itself; the Alt accelerators must reach the menu
    // bar in spite of that.
    Control->DialogCode = DLGC_WANTCHARS; // as an edit
    Press(Qt::Key_G, Qt::AltModifier);    // the key of the Russian "п"
    // The accelerator is the letter "п", so a key that arrives as the Latin G matches nothing, and
    // the list still holds just the click from trigger().
    EXPECT_EQ(Clicked, (std::vector<TObject*>{about}));
    // 0x043F is the Unicode code of "п". This time the key matches the letter after the "&" and
    // adds the second click.
    TypeKey(Control->Host(), 0x043F, QStringLiteral("п"), Qt::AltModifier, 34);
    Pump();
    EXPECT_EQ(Clicked, (std::vector<TObject*>{about, about}));
    Clicked.clear();
    // An entry with sub-items drops its menu down.
    TypeKey(Control->Host(), 0x0441, QStringLiteral("с"), Qt::AltModifier, 46);
    Pump();
    EXPECT_EQ(bar->activeAction(), bar->actions().at(0));
    QMenu* dropped = bar->actions().at(0)->menu();
    QCoreApplication::processEvents(); // the menu bar drops its menu down from Qt's own loop
    EXPECT_TRUE(dropped->isVisible());
    EXPECT_EQ(Clicked, std::vector<TObject*>{service}) << "an item is clicked as its menu opens";
    dropped->hide();
    Pump();
    Clicked.clear();

    // The bar follows the items.
    about->SetEnabled(false);
    about->SetCaption(QStringLiteral("О программе..."));
    // Changing an item's state or caption must not count as a click.
    EXPECT_TRUE(Clicked.empty());
    EXPECT_EQ(texts().at(1), QStringLiteral("О программе..."));
    EXPECT_FALSE(bar->actions().at(1)->isEnabled());

    // Freeing the menu takes the bar away and gives the client area back.
    delete menu;
    Pump();
    // A Qt object released with deleteLater is not destroyed by simply processing events at the
    // same loop level. The deferred deletions are therefore sent explicitly before the search for
    // a leftover bar.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Form->GetMenu(), nullptr);
    EXPECT_EQ(Form->ClientHeight(), fullHeight);
    EXPECT_EQ(Form->Host()->findChild<QMenuBar*>(), nullptr);
}

TEST_F(MenuTest, AFormResourceGivesTheFormItsMenu)
{
    // The Menu property comes before the object it names, so it too is a forward reference. No
    // code calls SetMenu here; the bar has to come from the resource alone.
    const QString text = QStringLiteral("object FMain: TForm\n"
                                        "  Width = 400\n"
                                        "  Height = 300\n"
                                        "  Menu = MainMenu1\n"
                                        "  object MainMenu1: TMainMenu\n"
                                        "    object N4: TMenuItem\n"
                                        "      Caption = 'О программе'\n"
                                        "    end\n"
                                        "  end\n"
                                        "end\n");
    FormPtr form = LoadForm(text);
    form->Show();
    Pump();
    auto* menu = ObjectAs<TMainMenu>(form->FindComponent(QStringLiteral("MainMenu1")));
    EXPECT_EQ(form->GetMenu(), menu);
    auto* bar = form->Host()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->actions().size(), 1);
    // The height of 300 in the text includes the bar: a bar of 22 leaves 278 for the client area.
    EXPECT_EQ(form->ClientHeight(), 300 - bar->height());
}

} // namespace
