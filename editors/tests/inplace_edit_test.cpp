/*
 * Exercises an edit that lives inside a grid and asks it, through IInplaceEditHolderEh, about
 * keys, modifying and the last mouse press. The holder here answers from plain public fields,
 * which a test sets before it sends input and reads afterwards. Keys go in as Qt events to the
 * edit's host, mouse presses as messages performed on the edit, so both take the edit's own route
 * to the holder.
 */
#include "editors/db_edit.h"
#include "editors_fixture.h"

#include "platform/forms/custom_control.h"
#include "platform/rtl/exceptions.h"
#include "platform/winapi/message_queue.h"

namespace {

// A grid-like holder that hooks the keys of its in-place edit.
class THolderGrid : public TCustomControl, public IInplaceEditHolderEh {
public:
    explicit THolderGrid(TComponent* AOwner) : TCustomControl(AOwner) { FTabStop = true; }
    bool EditorCanModify(TControl*) override { return CanModify; }
    bool LastMouseDown(TPoint& Pos, DWORD& Time) override
    {
        // The test sets both values; together they tell the edit where and when the grid was last
        // pressed.
        Pos = LastPos;
        Time = LastTime;
        return true;
    }
    void EditorWndProcHook(TControl*, TMessage& Message) override
    {
        if (Message.Msg == WM_LBUTTONDBLCLK)
            ++DoubleClicks;
    }
    void EditorKeyDown(TControl*, WORD& Key, TShiftState) override
    {
        // Zeroing the key marks it as used up by the holder, so the edit does not act on it.
        if (Key == VK_DOWN) {
            ++Moves;
            Key = 0;
        }
    }
    void EditorKeyPress(TControl*, QChar& Key) override
    {
        // A null character swallows the key: typing "a#b" leaves "ab" in the edit.
        if (Key == u'#')
            Key = QChar();
    }
    void EditorKeyUp(TControl*, WORD&, TShiftState) override {}

    bool CanModify = true;
    TPoint LastPos;
    DWORD LastTime = 0;
    int Moves = 0;
    int DoubleClicks = 0;
};

class InplaceEditTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        Form = MakeForm();
        Grid = new THolderGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(10, 10, 300, 200);
        Edit = new TDBEditEh(Form.get());
        Edit->SetParent(Grid);
        // Hidden at first, as the edit appears when ShowInRect places it over a cell.
        Edit->SetVisible(false);
        Edit->SetInplaceEditHolder(Grid);
        Form->Show();
        Pump();
    }
    FormPtr Form;
    THolderGrid* Grid = nullptr;
    TDBEditEh* Edit = nullptr;
};

TEST_F(InplaceEditTest, HolderWithoutTheInterfaceIsRefused)
{
    TDBEditEh edit(nullptr);
    // A plain control does not implement the holder interface, so the setter has to raise.
    TCustomControl plain(nullptr);
    try {
        edit.SetInplaceEditHolder(&plain);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(
            e.Message(),
            QStringLiteral("InplaceEditHolder have to support IInplaceEditHolderEh interface"));
    }
}

TEST_F(InplaceEditTest, HolderSeesKeysFirstAndDecidesModifying)
{
    // The grid has the focus before the edit opens, which is where HideInPlace must return it at
    // the end.
    Grid->SetFocus();
    Edit->ShowInRect(TRect(20, 20, 120, 40));
    EXPECT_TRUE(Edit->GetVisible());
    EXPECT_TRUE(Edit->Focused());
    TypeText(Edit->Host(), QStringLiteral("a#b"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("ab"));
    PressKey(Edit->Host(), Qt::Key_Down, QString());
    EXPECT_EQ(Grid->Moves, 1);

    Grid->CanModify = false;
    // Read-only is switched on and off again and ends off, so the refusal of "c" below comes from
    // the holder's answer and not from the edit's own setting.
    Edit->SetReadOnly(true);
    Edit->SetReadOnly(false);
    TypeText(Edit->Host(), QStringLiteral("c"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("ab"));

    Edit->HideInPlace();
    EXPECT_FALSE(Edit->GetVisible());
    EXPECT_TRUE(Grid->Focused());
}

// An in-place edit that writes down the mouse presses that reach its handlers.
class TPressRecordingEdit : public TDBEditEh {
public:
    using TDBEditEh::TDBEditEh;
    void Dispatch(TMessage& Message) override
    {
        // Noted before the base class handles the message. A press turned into a double click must
        // therefore have been changed before it gets here.
        if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK)
            Presses.append(Message.Msg);
        TDBEditEh::Dispatch(Message);
    }
    QList<UINT> Presses;
};

TEST_F(InplaceEditTest, PressSoonAfterTheGridsPressIsADoubleClick)
{
    auto* edit = new TPressRecordingEdit(Form.get());
    edit->SetParent(Grid);
    edit->SetInplaceEditHolder(Grid);
    edit->ShowInRect(TRect(20, 20, 120, 40));
    Pump();
    // The grid's press lies one pixel from the edit's, (5, 5) against (6, 5), with the time of the
    // current message, so the first press counts as the second half of a double click.
    Grid->LastPos = edit->ClientToScreen(TPoint(5, 5));
    Grid->LastTime = GetMessageTime();
    edit->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 5));
    // Now the grid's press is 54 pixels away while its time is unchanged, so distance alone keeps
    // the next press a single one.
    Grid->LastPos = edit->ClientToScreen(TPoint(60, 5));
    edit->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 5));
    EXPECT_EQ(edit->Presses, (QList<UINT>{WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

} // namespace
