/*
 * Tests the single-line edit and its masked variant inside a shown form, driven by key, mouse,
 * input method and clipboard events. Input is sent to the Qt widget that hosts the control, the
 * message queue is run, and then text, selection, modified flag and clipboard are compared. The
 * plain edit uses a subclass that counts paste messages, to show that the different ways of
 * pasting share one path. The masked tests add a second edit, because validation happens when the
 * focus leaves. Tests that touch the clipboard set it first, as it is shared by the whole
 * application.
 */
#include "testing/forms_fixture.h"

#include "platform/forms/clipboard.h"
#include "platform/forms/edits.h"
#include "platform/forms/menus.h"
#include "platform/winapi/system_colors.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

namespace {

// An edit that counts the clipboard messages that reach it and may refuse pastes.
class TWatchedEdit : public TEdit {
public:
    using TEdit::TEdit;
    // Counts before deciding, so a refused paste is still seen. Returning without the inherited
    // WndProc is what drops the paste, since the base class does the insertion.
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
        // The focus is set after the form is shown, and the queue is run so that tests start with
        // the edit ready for keys.
        Edit->SetFocus();
        Pump();
    }
    void Type(const QString& keys)
    {
        for (QChar ch : keys) {
            // Qt's key codes for Latin letters are those of the capitals, so 'a' is sent as Key_A
            // with the text "a". For digits and ASCII punctuation the code equals the character.
            int key = ch.isLetter() && ch.unicode() < 128 ? ch.toUpper().unicode() : ch.unicode();
            TypeKey(Edit->Host(), key, QString(ch));
        }
        Pump();
    }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        // The text argument carries the control character that a real keyboard event would bring,
        // such as "\x16" for Ctrl+V. The edit has to act on the key and not insert that character.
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
    // The caret stands after "ф" in "acфb", so Backspace removes that letter. Home and Delete then
    // take the "a", leaving "cb".
    Press(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    Press(Qt::Key_Home);
    Press(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("cb"));
    EXPECT_TRUE(Edit->GetModified());
}

// Text committed by an input method has no key events of its own, yet a KeyPress handler must see
// it one character at a time, in order, just like typed keys.
TEST_F(EditTest, AnInputMethodCommitTypesItsTextThroughKeyPress)
{
    Type("a");
    std::vector<QChar> pressed;
    Edit->FOnKeyPress = [&](TObject*, QChar& key) { pressed.push_back(key); };
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("Щит"));
    // The event goes to the inner line edit, the child of the host widget that receives input
    // method events.
    QCoreApplication::sendEvent(Edit->Host()->findChild<QLineEdit*>(), &commit);
    Pump();
    EXPECT_EQ(Edit->GetText(), QStringLiteral("aЩит"));
    EXPECT_EQ(pressed, (std::vector<QChar>{QChar(0x0429), QChar(0x0438), QChar(0x0442)}));
}

TEST_F(EditTest, KeyPressHandlerChangesOrRefusesTheTypedKey)
{
    Edit->FOnKeyPress = [](TObject*, QChar& key) {
        // A null character swallows the key; another value replaces what gets inserted. "ax1b"
        // therefore loses the x and turns the 1 into "Ж".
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
    // Six letters are typed but the limit leaves room for four, and those are converted to
    // capitals on the way in.
    Type("abcdef");
    EXPECT_EQ(Edit->GetText(), QStringLiteral("ABCD"));
}

TEST_F(EditTest, EveryWayToPasteGoesThroughWmPaste)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("xy\r\nsecond line"));
    // Ctrl+V, Shift+Insert and the method call must add one WM_PASTE apiece, and the three pastes
    // insert "xy" three times.
    Press(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    Edit->PasteFromClipboard();
    EXPECT_EQ(Edit->Pastes, 3);
    // One line only: the text up to the first line break.
    EXPECT_EQ(Edit->GetText(), QStringLiteral("xyxyxy"));

    Edit->RefusePaste = true;
    Press(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    // The count rises while the text does not change: the subclass saw the message and stopped it.
    EXPECT_EQ(Edit->Pastes, 4);
    EXPECT_EQ(Edit->GetText(), QStringLiteral("xyxyxy"));

    Edit->RefusePaste = false;
    Edit->SetReadOnly(true);
    // Read-only blocks a paste from code as well as typing.
    Edit->PasteFromClipboard();
    Type("z");
    EXPECT_EQ(Edit->GetText(), QStringLiteral("xyxyxy"));
}

// A one-line value never takes a tab or a line break from a paste, and takes no more than fits,
// as typing would: a copied row of cells, or megabytes of text, leave the first cell or the room.
TEST_F(EditTest, APasteIntoOneLineTakesItsFirstCellAndWhatFits)
{
    // 8 << 20 is 8,388,608 characters, enough to make handling the full text noticeable when just
    // 20 of them fit.
    const QString huge = QStringLiteral("ДЕМО") + QString(8 << 20, u'x');
    const struct {
        QString Clipboard;
        int MaxLength;
        // MaxLength 0 means no limit. A leading tab makes the first cell empty, so nothing is
        // pasted. In the last case the cut at the tab comes before the limit matters: four
        // characters remain although 20 would fit.
        QString Text;
    } cases[] = {
        {QStringLiteral("ДЕМО\tИ9\txxxx\r\nТип 2\tИ10"), 0, QStringLiteral("ДЕМО")},
        {QStringLiteral("\tafter a tab"), 0, QString()},
        {QStringLiteral("one\ntwo"), 0, QStringLiteral("one")},
        {huge, 20, huge.left(20)},
        {QStringLiteral("ДЕМО\t") + huge, 20, QStringLiteral("ДЕМО")},
    };
    for (const auto& c : cases) {
        // Limits the trace to 40 characters, otherwise a failure would print megabytes.
        SCOPED_TRACE(c.Clipboard.left(40).toStdString());
        // Clears the previous case's text, so that the paste has the whole limit available.
        Edit->SetText(QString());
        Edit->SetMaxLength(c.MaxLength);
        QGuiApplication::clipboard()->setText(c.Clipboard);
        Press(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        EXPECT_EQ(Edit->GetText(), c.Text);
    }
}

TEST_F(EditTest, CutCopyAndUndoFromKeysWorkOnTheSelection)
{
    Type("hello");
    // Start 1 and length 3 select "ell" in "hello", and cutting that leaves "ho".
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

TEST_F(EditTest, ClipboardMessagesJoinAClipboardHeldOpen)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("system"));
    // While the clipboard is held open, writes are collected and reach the system clipboard on
    // Close. Messages sent to the edit must work on that pending content, not on the system's.
    Clipboard()->Open();
    Clipboard()->SetAsText(QStringLiteral("pending"));
    Edit->PasteFromClipboard();
    EXPECT_EQ(Edit->GetText(), QStringLiteral("pending"));
    Edit->SetSelStart(0);
    Edit->SetSelLength(3);
    Edit->CopyToClipboard();
    // The copied "pen" has replaced the pending text, but outside the application "system" is
    // still visible until Close.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("system"));
    Clipboard()->Close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("pen"));
}

// Setting text from code notifies OnChange without marking the edit as modified, while typing does
// both. Code can also clear the flag by hand.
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
    // The window is destroyed and created again, so text, selection and the modified flag have to
    // be carried over by the control. The password character affects the display, and GetText
    // still returns the plain text.
    Edit->RecreateWnd();
    EXPECT_EQ(Edit->GetText(), QStringLiteral("abc"));
    EXPECT_EQ(Edit->GetSelStart(), 1);
    EXPECT_EQ(Edit->GetSelLength(), 1);
    EXPECT_TRUE(Edit->GetModified());
}

TEST_F(EditTest, FormattingRectangleIsKeptAndReadBack)
{
    TRect rect;
    // Before a rectangle is set, the whole client area is reported.
    Edit->Perform(EM_GETRECT, 0, LPARAM(&rect));
    EXPECT_EQ(rect, Edit->GetClientRect());
    TRect narrow(2, 1, 60, 15);
    Edit->Perform(EM_SETRECTNP, 0, LPARAM(&narrow));
    Edit->Perform(EM_GETRECT, 0, LPARAM(&rect));
    EXPECT_EQ(rect, narrow);
}

TEST_F(EditTest, EditWithoutWindowKeepsTextSelectionAndLimits)
{
    // Without a parent there is no window to hold the state, so the control itself must store
    // text, selection and limit.
    TEdit loose(nullptr);
    loose.SetMaxLength(5);
    loose.SetText(QStringLiteral("abc"));
    loose.SetSelStart(3);
    // The caret is behind "abc" and the limit is 5, so "de" fits and the rest is cut. The caret
    // ends after the inserted part, at 5.
    loose.SetSelText(QStringLiteral("defgh"));
    EXPECT_EQ(loose.GetText(), QStringLiteral("abcde"));
    EXPECT_EQ(loose.GetSelStart(), 5);
}

// The pixels of the highlight colour in the edit's picture.
int HighlightPixels(TCustomEdit* edit)
{
    QImage image = edit->Host()->grab().toImage();
    // The alpha byte is masked off here and in the loop, so the comparison is on colour alone.
    // Glyph pixels drawn over the selection do not match and are not counted.
    QRgb highlight = QtColor(clHighlight).rgb() & 0xffffff;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xffffff) == highlight;
    return count;
}

TEST_F(EditTest, AnUnfocusedEditKeepsItsSelectionButShowsItOnlyWithoutHideSelection)
{
    Edit->SetText(QStringLiteral("selected text"));
    Edit->SelectAll();
    // The limit of 100 just separates a painted selection from none; the exact count depends on
    // the font.
    EXPECT_GT(HighlightPixels(Edit), 100);
    auto* other = new TEdit(Form.get());
    other->SetParent(Form.get());
    other->SetBounds(10, 40, 120, 21);
    other->SetFocus();
    Pump();
    // Selecting while another control has the focus must work without showing: the 13 characters
    // are selected, yet no highlight is painted.
    Edit->SelectAll();
    EXPECT_EQ(Edit->GetSelLength(), 13);
    EXPECT_EQ(HighlightPixels(Edit), 0);
    Edit->SetHideSelection(false);
    EXPECT_GT(HighlightPixels(Edit), 100);
    Edit->SetHideSelection(true);
    Edit->SetFocus();
    Pump();
    // HideSelection concerns the unfocused state, so with the focus back the selection is visible
    // again.
    EXPECT_GT(HighlightPixels(Edit), 100);
}

TEST_F(EditTest, ARightClickOpensThePopupMenuOrElseTheEditsOwnMenu)
{
    QStringList shown;
    auto rightClick = [&] {
        // Opening the menu blocks inside Pump until it closes, so a timer has to read and close it
        // from within. With interval 0 it fires on successive passes of the event loop and does
        // nothing until a popup exists.
        shown.clear();
        // The menu opens once the queued release is handled: close it when it is there.
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    shown << action->text();
            // Closing lets the menu's loop finish, and Pump can return. The timer is local to the
            // lambda and stops when it leaves scope.
            menu->close();
        });
        closer.start();
        const QPoint at(20, 10);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, Edit->Host()->mapToGlobal(at), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(Edit->Host(), &event);
        }
        Pump();
    };
    rightClick();
    // Separators were skipped while collecting, and the ampersands are the shortcut markers that
    // Qt keeps in the action text.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("&Отменить"), QStringLiteral("&Вырезать"),
                                  QStringLiteral("&Копировать"), QStringLiteral("Вст&авить"),
                                  QStringLiteral("&Удалить"), QStringLiteral("Выделить в&се")}))
        << "the edit's own menu speaks Russian";

    auto* popup = new TPopupMenu(Form.get());
    auto* item = new TMenuItem(Form.get());
    item->SetCaption(QStringLiteral("Очистить"));
    popup->Items()->Add(item);
    int popups = 0;
    popup->FOnPopup = [&](TObject*) { ++popups; };
    Edit->SetPopupMenu(popup);
    rightClick();
    EXPECT_EQ(popups, 1);
    // An assigned popup menu replaces the built-in one entirely; nothing is merged. The popup also
    // records which control it was opened for.
    EXPECT_EQ(shown, QStringList{QStringLiteral("Очистить")});
    EXPECT_EQ(popup->GetPopupComponent(), Edit);
}

// A masked edit and a second edit to move the focus to, typed into through real Qt key events.
class MaskEditTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Form = MakeForm();
        Edit = new TCustomMaskEdit(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 10, 120, 21);
        Other = new TEdit(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(10, 40, 120, 21);
        // The mask is set before the form is shown, so the edit starts with the blanks and
        // literals already in place.
        Edit->SetEditMask(QStringLiteral("!99/99/0000;1;_"));
        Form->Show();
        Edit->SetFocus();
        Pump();
    }
    void Type(const QString& keys)
    {
        for (QChar ch : keys)
            TypeKey(Edit->Host(), ch.isLetter() ? ch.toUpper().unicode() : ch.unicode(),
                    QString(ch));
        Pump();
    }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        TypeKey(Edit->Host(), key, text, modifiers);
        Pump();
    }

    FormPtr Form;
    TCustomMaskEdit* Edit = nullptr;
    TEdit* Other = nullptr;
};

TEST_F(MaskEditTest, TypingFillsThePositionsSkipsLiteralsAndRefusesOtherCharacters)
{
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("__.__.____"));
    // Typing fills from the caret, so the start is set explicitly instead of relying on where
    // focusing left it.
    Edit->SetSelStart(0);
    Type("1x2");
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("12.__.____"));
    // After the second digit the caret jumps over the full stop to 3; the refused "x" moved
    // nothing.
    EXPECT_EQ(Edit->GetSelStart(), 3);
    Type("03.2024");
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("12.03.2024"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("12.03.2024"));
    EXPECT_TRUE(Edit->GetModified());

    // Backspace over the literal and Delete at the start empty positions in place.
    Edit->SetSelStart(3);
    Press(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    Press(Qt::Key_Home);
    Press(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("__.03.2024"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("  .03.2024"));
}

TEST_F(MaskEditTest, PasteAndCutGoThroughTheMask)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("01/02/2024"));
    Pump();
    Edit->SelectAll();
    Press(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    // The slashes of the pasted text fit no position and are left out, while the digits still land
    // in the right parts.
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("01.02.2024"));
    Edit->SetSelStart(3);
    Edit->SetSelLength(2);
    Press(Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("02"));
    // Cutting blanks the two month digits and leaves the literals around them, while the clipboard
    // gets the selected text. Undo restores the shown text from before the cut.
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("01.__.2024"));
    Press(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("01.02.2024"));
}

TEST_F(MaskEditTest, LeavingAnIncompleteChangedTextFailsAndKeepsTheFocus)
{
    // Text set by code is not checked: the user has not changed it.
    Edit->SetText(QStringLiteral("1.2."));
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("_1._2.____"));
    // The year is incomplete, but leaving is allowed because the check is made for changes by the
    // user.
    Press(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_TRUE(Other->Focused());
    EXPECT_TRUE(Errors.empty());

    Edit->SetFocus();
    Edit->SetSelStart(6);
    // Two year digits make the text a user change and still incomplete: "_1._2.20__". The blanks
    // at 0 and 3 are optional, so the first missing position is 8.
    Type("20");
    Press(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_TRUE(Edit->Focused());
    // The message box adds the closing full stop.
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].toStdString(), "Invalid input value.  Use escape key to abandon changes.");
    // The failed check puts the caret on the first missing position, which is why typing "24"
    // below completes the year without moving it.
    EXPECT_EQ(Edit->GetSelStart(), 8);
    try {
        // Called directly, the check throws instead of showing a message. The line after it is
        // reached only if it did not throw, and fails the test.
        Edit->ValidateEdit();
        ADD_FAILURE() << "an incomplete text passed";
    } catch (const EDBEditError& error) {
        EXPECT_EQ(error.Message(), MaskEditErrorText());
    }

    Type("24");
    Press(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_TRUE(Other->Focused());
    EXPECT_EQ(Edit->GetText(), QStringLiteral(" 1. 2.2024"));
}

TEST_F(MaskEditTest, EscapeOnAChangedTextBringsBackTheTextItHadOnEntering)
{
    Edit->SetText(QStringLiteral("11.11.2011"));
    // SetUp already gave the edit the focus while it was empty. Leaving and entering again makes
    // "11.11.2011" the text to return to.
    Other->SetFocus();
    Edit->SetFocus();
    Pump();
    // The result tells whether the edit claims Esc. It does so only after the user changed
    // something (1 below); until then the key is left to the form.
    EXPECT_EQ(Edit->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 0);
    Edit->SetSelStart(0);
    Type("22");
    EXPECT_EQ(Edit->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 1);
    Press(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("11.11.2011"));
    EXPECT_FALSE(Edit->GetModified());
}

TEST_F(MaskEditTest, TextWithoutLiteralsAndAnEmptyMaskForAPlainEdit)
{
    Edit->SetEditMask(QStringLiteral(">LL-000;0;_"));
    Edit->SetText(QString());
    Edit->SetSelStart(0);
    // The letters are capitalised, the literal is skipped, and the "4" is refused because the
    // three digit positions are full.
    Type("ab1234");
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("AB-123"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("AB123"));
    Edit->SetText(QStringLiteral("CD45"));
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("CD-45_"));

    // Without a mask the text stays as it is and typing is free again.
    Edit->SetEditMask(QString());
    EXPECT_FALSE(Edit->IsMasked());
    EXPECT_EQ(Edit->GetText(), QStringLiteral("CD45"));
    Edit->SetSelStart(4);
    Type("x-");
    EXPECT_EQ(Edit->GetText(), QStringLiteral("CD45x-"));
}

} // namespace
