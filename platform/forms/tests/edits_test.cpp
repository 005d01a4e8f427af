#include "forms_fixture.h"

#include "platform/forms/edits.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>

namespace {

// An edit that counts the clipboard messages that reach it and may refuse pastes.
class TWatchedEdit : public TEdit {
public:
    using TEdit::TEdit;
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_PASTE) {
            ++Pastes;
            if (RefusePaste)
                return;
        }
        TEdit::WndProc(Message);
    }
    int Pastes = 0;
    bool RefusePaste = false;
};

class EditTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Form = MakeForm();
        Edit = new TWatchedEdit(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 10, 120, 21);
        Form->Show();
        Edit->SetFocus();
        Pump();
    }
    void Type(const QString& keys)
    {
        for (QChar ch : keys) {
            int key = ch.isLetter() && ch.unicode() < 128 ? ch.toUpper().unicode() : ch.unicode();
            TypeKey(Edit->Host(), key, QString(ch));
        }
        Pump();
    }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        TypeKey(Edit->Host(), key, text, modifiers);
        Pump();
    }

    FormPtr Form;
    TWatchedEdit* Edit = nullptr;
};

TEST_F(EditTest, TypingInsertsCharactersInOrderAndNavigationKeysMoveTheCaret)
{
    Type("ab");
    Press(Qt::Key_Left);
    Type("c");
    // A Cyrillic letter typed on the key of the US "A".
    TypeKey(Edit->Host(), 0x0444, QStringLiteral("ф"), Qt::NoModifier, 38);
    Pump();
    EXPECT_EQ(Edit->GetText(), QStringLiteral("acфb"));
    Press(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    Press(Qt::Key_Home);
    Press(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("cb"));
    EXPECT_TRUE(Edit->GetModified());
}

TEST_F(EditTest, AnInputMethodCommitTypesItsTextThroughKeyPress)
{
    Type("a");
    std::vector<QChar> pressed;
    Edit->FOnKeyPress = [&](TObject*, QChar& key) { pressed.push_back(key); };
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("Щит"));
    QCoreApplication::sendEvent(Edit->Host()->findChild<QLineEdit*>(), &commit);
    Pump();
    EXPECT_EQ(Edit->GetText(), QStringLiteral("aЩит"));
    EXPECT_EQ(pressed, (std::vector<QChar>{QChar(0x0429), QChar(0x0438), QChar(0x0442)}));
}

TEST_F(EditTest, KeyPressHandlerChangesOrRefusesTheTypedKey)
{
    Edit->FOnKeyPress = [](TObject*, QChar& key) {
        if (key == QLatin1Char('x'))
            key = QChar();
        else if (key == QLatin1Char('1'))
            key = QChar(0x0416); // Ж
    };
    Type("ax1b");
    EXPECT_EQ(Edit->GetText(), QStringLiteral("aЖb"));
}

TEST_F(EditTest, CharCaseAndMaxLengthShapeWhatIsTyped)
{
    Edit->SetCharCase(ecUpperCase);
    Edit->SetMaxLength(4);
    Type("abcdef");
    EXPECT_EQ(Edit->GetText(), QStringLiteral("ABCD"));
}

TEST_F(EditTest, EveryWayToPasteGoesThroughWmPaste)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("xy\r\nsecond line"));
    Press(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    Edit->PasteFromClipboard();
    EXPECT_EQ(Edit->Pastes, 3);
    // One line only: the text up to the first line break.
    EXPECT_EQ(Edit->GetText(), QStringLiteral("xyxyxy"));

    Edit->RefusePaste = true;
    Press(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(Edit->Pastes, 4);
    EXPECT_EQ(Edit->GetText(), QStringLiteral("xyxyxy"));

    Edit->RefusePaste = false;
    Edit->SetReadOnly(true);
    Edit->PasteFromClipboard();
    Type("z");
    EXPECT_EQ(Edit->GetText(), QStringLiteral("xyxyxy"));
}

TEST_F(EditTest, CutCopyAndUndoFromKeysWorkOnTheSelection)
{
    Type("hello");
    Edit->SetSelStart(1);
    Edit->SetSelLength(3);
    EXPECT_EQ(Edit->GetSelText(), QStringLiteral("ell"));
    Press(Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("ho"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ell"));
    Press(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("hello"));
    Edit->SetSelStart(0);
    Edit->SetSelLength(2);
    Press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("he"));
}

TEST_F(EditTest, OnChangeFollowsEveryChangeButModifiedOnlyTheUsersOnes)
{
    int changes = 0;
    Edit->FOnChange = [&](TObject*) { ++changes; };
    Edit->SetText(QStringLiteral("set"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(Edit->GetModified());
    Type("!");
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(Edit->GetModified());
    Edit->SetModified(false);
    EXPECT_FALSE(Edit->GetModified());
}

TEST_F(EditTest, TextAndSelectionSurviveRecreatingTheWindow)
{
    Type("abc");
    Edit->SetSelStart(1);
    Edit->SetSelLength(1);
    Edit->SetPasswordChar(QLatin1Char('*'));
    Edit->RecreateWnd();
    EXPECT_EQ(Edit->GetText(), QStringLiteral("abc"));
    EXPECT_EQ(Edit->GetSelStart(), 1);
    EXPECT_EQ(Edit->GetSelLength(), 1);
    EXPECT_TRUE(Edit->GetModified());
}

TEST_F(EditTest, FormattingRectangleIsKeptAndReadBack)
{
    TRect rect;
    Edit->Perform(EM_GETRECT, 0, LPARAM(&rect));
    EXPECT_EQ(rect, Edit->GetClientRect());
    TRect narrow(2, 1, 60, 15);
    Edit->Perform(EM_SETRECTNP, 0, LPARAM(&narrow));
    Edit->Perform(EM_GETRECT, 0, LPARAM(&rect));
    EXPECT_EQ(rect, narrow);
}

TEST_F(EditTest, EditWithoutWindowKeepsTextSelectionAndLimits)
{
    TEdit loose(nullptr);
    loose.SetMaxLength(5);
    loose.SetText(QStringLiteral("abc"));
    loose.SetSelStart(3);
    loose.SetSelText(QStringLiteral("defgh"));
    EXPECT_EQ(loose.GetText(), QStringLiteral("abcde"));
    EXPECT_EQ(loose.GetSelStart(), 5);
}

TEST_F(EditTest, MemoLinesReadAndWriteTheTextAndEnterBreaksTheLine)
{
    auto* memo = new TMemo(Form.get());
    memo->SetParent(Form.get());
    memo->SetBounds(10, 40, 200, 80);
    memo->GetLines()->Add(QStringLiteral("one"));
    memo->GetLines()->Add(QStringLiteral("two"));
    EXPECT_EQ(memo->GetText(), QStringLiteral("one\ntwo"));
    memo->SetFocus();
    memo->SetSelStart(3);
    TypeKey(memo->Host(), Qt::Key_Return, QStringLiteral("\r"));
    TypeKey(memo->Host(), Qt::Key_X, QStringLiteral("x"));
    Pump();
    ASSERT_EQ(memo->GetLines()->Count(), 3);
    EXPECT_EQ(memo->GetLines()->Strings(1), QStringLiteral("x"));
    memo->GetLines()->Delete(0);
    EXPECT_EQ(memo->GetText(), QStringLiteral("x\ntwo"));
}

} // namespace
