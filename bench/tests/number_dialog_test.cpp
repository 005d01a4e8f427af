// The meter-number dialog shown modally by its callers: which edits take a number, what "Готово"
// requires, "Очистить", the 15-character limit, and pictures of both layouts.
#include "bench/main_window.h"
#include "bench/number_dialog.h"
#include "bench/tests/run_window_fixture.h"
#include "platform/forms/buttons.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/edits.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/panels.h"
#include "platform/winapi/fake/message_script.h"
#include "testing/forms_fixture.h"

#include <QDir>
#include <array>
#include <functional>

namespace {

using namespace bench;
using namespace bench::test_support;

// The refusal text the dialog must show when an enabled edit is empty; it is compared whole, so a
// change of wording in the dialog has to be repeated here.
const QString AllNumbers = QStringLiteral("Необходимо ввести номера всех счетчиков.");

// The helpers work on the one FNumber, whose texts, checked button and layout carry over from one
// showing to the next within a test. Each test therefore sets what it depends on first.
class NumberDialogTest : public TestWindowFixture {
protected:
    // Index 0 is place 1, so callers with a place number subtract 1; Buttons() keeps the same
    // order.
    static std::array<TEdit*, 3> Edits()
    {
        return {FNumber->ENum1, FNumber->ENum2, FNumber->ENum3};
    }
    static std::array<TRadioButton*, 3> Buttons()
    {
        return {FNumber->RBChan1, FNumber->RBchan2, FNumber->RBChan3};
    }
    // The enabled edits as "1.3" for places 1 and 3.
    static QString EnabledEdits()
    {
        QStringList places;
        for (int p = 1; p <= 3; ++p)
            if (Edits()[p - 1]->GetEnabled())
                places << QString::number(p);
        return places.join(u'.');
    }
    // Shows the dialog with the place choice shown or hidden; Operate runs while it is up.
    static TModalResult Show(bool Choice, const std::function<void()>& Operate)
    {
        // Set at every showing, because the group box keeps the visibility of the showing before.
        FNumber->GBChan->SetVisible(Choice);
        // ShowModal returns only after the dialog is closed, so Operate must end with a click that
        // closes it. The script is queued before the call and outlives it.
        TMessageScript script;
        script.Then(Operate);
        return FNumber->ShowModal();
    }
};

TEST_F(NumberDialogTest, TheEditsOfThePlacesInUseOrOfTheProtocolsPlace)
{
    struct Case {
        const char* Name;
        std::initializer_list<int> Used;
        bool Choice;
        int Click; // the place button the operator clicks; 0: none
        QString Enabled;
        int Checked;
        int CheckedBefore = 1; // from the last showing
    };
    // In the last row button 2 is checked beforehand and places 1 and 3 are used: the check must
    // move to place 1, and only edit 1 is enabled. Without the choice, every used place has its
    // edit enabled, whichever button is checked.
    const Case cases[] = {
        {"places 1 and 3, no choice", {1, 3}, false, 0, "1.3", 1},
        {"all places, no choice", {1, 2, 3}, false, 0, "1.2.3", 1},
        {"choice, place 1 checked", {1, 2, 3}, true, 0, "1", 1},
        {"choice, Канал 3 clicked", {1, 2, 3}, true, 3, "3", 3},
        {"choice, place 1 unused: the first used is checked", {2, 3}, true, 0, "2", 2},
        {"choice, place 1 and 2 unused", {3}, true, 0, "3", 3},
        {"choice, Канал 3 kept from the last time", {1, 2, 3}, true, 0, "3", 3, 3},
        {"choice, Канал 2 of the last time unused now", {1, 3}, true, 0, "1", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Done before the showing, so that the dialog itself has to replace a check left on an
        // unused place.
        Buttons()[c.CheckedBefore - 1]->SetChecked(true);
        UsePlaces(c.Used);
        QString enabled;
        // No place has the number -1, so a script that never ran fails the comparison below.
        int checked = -1;
        std::array<bool, 3> buttonsEnabled{};
        Show(c.Choice, [&] {
            if (c.Click)
                ClickHostAt(Buttons()[c.Click - 1]->Host(), 5, 5);
            enabled = EnabledEdits();
            checked = FNumber->CheckedPlace();
            for (int p = 0; p < 3; ++p)
                buttonsEnabled[p] = Buttons()[p]->GetEnabled();
            FNumber->Button3->Click();
        });
        EXPECT_EQ(enabled, c.Enabled);
        EXPECT_EQ(checked, c.Checked);
        // The buttons must follow the places in use even in the rows where the choice is hidden.
        for (int p = 1; p <= 3; ++p)
            EXPECT_EQ(buttonsEnabled[p - 1], Session->PlaceInUse(p)) << "button " << p;
    }
}

TEST_F(NumberDialogTest, DoneRequiresEveryEnabledNumberAndCloseCancels)
{
    UsePlaces({1, 3});
    // Numbers left from an earlier showing would otherwise satisfy the check for missing ones.
    for (TEdit* edit : Edits())
        edit->SetText(QString());
    TDialogScript dialogs;
    // One answer for each expected refusal: place 3 empty in the first showing, and again in the
    // second.
    dialogs.Answer(mrOk).Answer(mrOk);
    // Place 2 is not in use: its empty number is not asked for.
    EXPECT_EQ(Show(false,
                   [&] {
                       FNumber->ENum1->SetText(QStringLiteral("0012345"));
                       FNumber->Button1->Click();
                       EXPECT_EQ(dialogs.Calls().size(), 1) << "place 3 is missing";
                       // mrNone keeps the dialog up after the refusal, so the same showing can go
                       // on to fill in place 3.
                       EXPECT_EQ(FNumber->GetModalResult(), mrNone);
                       FNumber->ENum3->SetText(QStringLiteral("0012347"));
                       FNumber->Button1->Click();
                   }),
              mrOk);
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls()[0].Text, AllNumbers);

    // The protocol of place 3: only its number is required.
    FNumber->ENum3->SetText(QString());
    EXPECT_EQ(Show(true,
                   [&] {
                       ClickHostAt(FNumber->RBChan3->Host(), 5, 5);
                       FNumber->Button1->Click();
                       // Edit 1 still holds 0012345, yet the click is refused: a number of another
                       // place does not stand in for the checked one. The count includes the first
                       // showing's message.
                       EXPECT_EQ(dialogs.Calls().size(), 2);
                       FNumber->ENum3->SetText(QStringLiteral("9"));
                       FNumber->Button1->Click();
                   }),
              mrOk);
    EXPECT_EQ(FNumber->CheckedPlace(), 3);
    // The numbers stay for the next use; "Закрыть" cancels whatever is typed.
    EXPECT_EQ(FNumber->Number(1), QStringLiteral("0012345"));
    EXPECT_EQ(Show(false, [&] { FNumber->Button3->Click(); }), mrCancel);
    EXPECT_EQ(FNumber->Number(3), QStringLiteral("9"));
}

TEST_F(NumberDialogTest, ClearEmptiesAllAndANumberTakesFifteenCharacters)
{
    UsePlaces({1, 2, 3});
    QStringList after;
    Show(false, [&] {
        for (TEdit* edit : Edits())
            edit->SetText(QStringLiteral("123"));
        FNumber->Button2->Click();
        // Read before the typing below fills edit 2 again.
        for (TEdit* edit : Edits())
            after << edit->GetText();
        FNumber->ENum2->SetFocus();
        Pump();
        // Sixteen characters go in as typed input, not through SetText, so the limit has to drop
        // the last one, F.
        TypeText(FNumber->ENum2->Host(), QStringLiteral("1234567890ABCDEF"));
        FNumber->Button3->Click();
    });
    EXPECT_EQ(after, (QStringList{QString(), QString(), QString()}));
    // The dialog was closed with Button3, which does not put the earlier text back.
    EXPECT_EQ(FNumber->Number(2), QStringLiteral("1234567890ABCDE"));
}

TEST_F(NumberDialogTest, PicturesWithAndWithoutThePlaceChoice)
{
    UsePlaces({1, 3});
    // The pictures are for looking at: the test checks only that they were taken and saved, and
    // compares them with nothing. Fixed file names mean the next run overwrites them.
    const QString dir = QDir::temp().filePath(QStringLiteral("lt5192-bench"));
    QDir().mkpath(dir);
    FNumber->ENum1->SetText(QStringLiteral("0012345"));
    FNumber->ENum3->SetText(QStringLiteral("0012346"));
    for (bool choice : {false, true}) {
        QImage picture;
        Show(choice, [&] {
            // Grabbed while the dialog is up, in the layout of this pass.
            picture = FNumber->Host()->grab().toImage();
            FNumber->Button3->Click();
        });
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(dir + (choice ? QStringLiteral("/numbers_choice.png")
                                               : QStringLiteral("/numbers.png"))));
    }
}

} // namespace
