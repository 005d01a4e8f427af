// The lookup combo box on a shown form over an in-memory list of meter types, driven by real Qt
// key events (Cyrillic as text events) and by the messages of the wheel.
#include "grid/tests/grid_fixture.h"

#include "editors/lookup_first_row.h"
#include "grid/grid_scroll_bar.h"
#include "grid/lookup/db_lookup_combobox.h"
#include "grid/lookup/popup_data_grid.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/edits.h"
#include "platform/forms/shortcuts.h"
#include "platform/winapi/capture.h"
#include "testing/published_properties.h"

#include <stdexcept>

namespace {

// The fixture puts the combo box and a plain edit on one form; the edit exists so that a test can
// move the focus away and make the combo box finish its edit. Binding is left to Bind, so a test
// can first set the style, the special row or the drop-down box's own list.
class LookupComboboxTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        Combo = new TDBLookupComboboxEh(Form.get());
        Combo->SetParent(Form.get());
        Combo->SetBounds(10, 10, 200, 21);
        Other = new TEdit(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(10, 60, 100, 21);
        Form->Show();
        Pump();
        List = new TRxMemoryData(&Owner);
        AddField<TIntegerField>(List, QStringLiteral("ID"));
        AddField<TIntegerField>(List, QStringLiteral("PART"));
        AddField<TStringField>(List, QStringLiteral("TITLE"), 20);
        List->Open();
        int id = 0;
        // The braced list is evaluated from left to right, so ++id takes effect before id * 10.
        // The records are therefore ID 1 with PART 10 up to ID 5 with PART 50, and the tests use
        // these numbers as literals.
        for (const char* title : {"Abc", "Abd", "Bcd", "СО-505", "ЦЭ6803"})
            AppendRecord(List,
                         {Variant(++id), Variant(id * 10), Variant(QString::fromUtf8(title))});
        // The tests start with the list on record 1, so a different ListId later shows that the
        // combo box moved the list.
        List->First();
    }
    // Key may name several fields separated by semicolons; the two-field test passes "ID;PART" and
    // then has to give array keys.
    void Bind(const QString& Key = QStringLiteral("ID"))
    {
        Combo->SetListSource(MakeSource(List));
        Combo->SetKeyField(Key);
        Combo->SetListField(QStringLiteral("TITLE"));
    }
    void Enter()
    {
        Combo->SetFocus();
        Pump();
    }
    void Type(const QString& Text) { TypeText(Combo->Host(), Text); }
    void Press(int Key, const QString& Text = {}, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        PressKey(Combo->Host(), Key, Text, Mods);
    }
    // Null becomes 0, which no record uses because the IDs start at 1, so 0 can stand for "no key"
    // in the case tables. It suits single-field keys only; the two-field test reads GetKeyValue
    // itself.
    int Key() const { return Combo->GetKeyValue().IsNull() ? 0 : Combo->GetKeyValue().AsInteger(); }
    // This reads the current record of List, even while the combo box works on the drop-down box's
    // own list.
    int ListId() const { return List->FieldByName(QStringLiteral("ID"))->GetAsInteger(); }

    FormPtr Form = MakeForm();
    TDBLookupComboboxEh* Combo = nullptr;
    TEdit* Other = nullptr;
    TRxMemoryData* List = nullptr;
};

// The cases share one combo box and depend on their order. The third expects key 2 and "Abd"
// because the second left them there, and the fifth shows that a text without a record drops the
// key 5 chosen by the fourth.
TEST_F(LookupComboboxTest, SettingTheTextSelectsTheRecordWithTheListsSpelling)
{
    struct Case {
        TDBLookupComboboxEhStyle style;
        const char* text;
        int key;
        const char* shown;
    };
    const Case cases[] = {
        {csDropDownListEh, "со-505", 4, "СО-505"},
        {csDropDownListEh, "abd", 2, "Abd"},
        // Not in the list: the drop-down list style keeps what it had.
        {csDropDownListEh, "Нет такого", 2, "Abd"},
        {csDropDownEh, "цэ6803", 5, "ЦЭ6803"},
        // The drop-down style shows the text and has no key.
        {csDropDownEh, "Нет такого", 0, "Нет такого"},
    };
    Bind();
    for (const Case& c : cases) {
        Combo->SetStyle(c.style);
        Combo->SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(Key(), c.key) << c.text;
        EXPECT_EQ(Combo->GetText(), QString::fromUtf8(c.shown)) << c.text;
        if (c.key) {
            EXPECT_EQ(ListId(), c.key) << "the list stands on the chosen record";
        }
    }
}

// The text before the selection is what was typed, and the selected rest is the completion. After
// "a" and "B" the text is "Abc" with the selection at 2, length 1; "d" then makes the typed part
// "abd", which is a whole title, so nothing stays selected.
TEST_F(LookupComboboxTest, TypingSearchesTheListAndBackspaceWidensTheCompletion)
{
    Bind();
    Enter();
    Type(QStringLiteral("a"));
    EXPECT_EQ(Key(), 1);
    Type(QStringLiteral("B"));
    EXPECT_EQ(Combo->GetText(), QStringLiteral("Abc"));
    EXPECT_EQ(Combo->GetSelStart(), 2);
    EXPECT_EQ(Combo->GetSelLength(), 1);
    Type(QStringLiteral("d"));
    EXPECT_EQ(Key(), 2);
    EXPECT_EQ(Combo->GetSelLength(), 0);
    Press(Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(Combo->GetSelStart(), 2);
    EXPECT_EQ(Combo->GetSelLength(), 1);
    // The typed part is now just "A", which record 1 also matches and comes first for. The key
    // must still be 2, because Backspace moves the start of the selection and does not search
    // again.
    Press(Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(Combo->GetSelStart(), 1);
    EXPECT_EQ(Key(), 2) << "Backspace only widens the selection";
    // With the whole text selected, Backspace starts again from the last character.
    Combo->SelectAll();
    // SelectAll selected from 0 with length 3. Backspace leaves the last character selected, 3 - 1
    // = 2, the same state as one Backspace with the caret at the end of "Abd".
    Press(Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(Combo->GetSelStart(), 2);
    EXPECT_EQ(Combo->GetSelLength(), 1);
    EXPECT_EQ(Key(), 2);
    // Cyrillic arrives as text; a character that matches nothing keeps the record.
    Combo->SelectAll();
    Type(QStringLiteral("цэ"));
    EXPECT_EQ(Key(), 5);
    EXPECT_EQ(Combo->GetSelStart(), 2);
    // The search text would become "цэж", which starts no title, so the character is dropped and
    // the text and the key stay as they were.
    Type(QStringLiteral("Ж"));
    EXPECT_EQ(Key(), 5);
    EXPECT_EQ(Combo->GetText(), QStringLiteral("ЦЭ6803"));
}

TEST_F(LookupComboboxTest, DropDownStyleCompletesAndKeepsFreeTextOnlyWithoutASpecialRow)
{
    for (bool specRow : {false, true}) {
        Combo->GetDropDownBox()->GetSpecRow()->SetVisible(specRow);
        Combo->SetStyle(csDropDownEh);
        Bind();
        Enter();
        // The second pass finds whatever text the first one left, so it is selected whole for the
        // typed characters to replace it.
        Combo->SelectAll();
        Type(QStringLiteral("со"));
        EXPECT_EQ(Combo->GetText(), QStringLiteral("СО-505"));
        EXPECT_EQ(Key(), 4);
        Combo->SelectAll();
        Type(QStringLiteral("цэ6803"));
        // The six characters name the record in full, so the caret stands at the end with no
        // completion selected. The full stop that follows is appended to the list's spelling and
        // gives "ЦЭ6803.", which no record has, so the key becomes Null.
        EXPECT_EQ(Key(), 5);
        // A full stop is an ordinary character of a type name: it searches too.
        Type(QStringLiteral("."));
        EXPECT_EQ(Combo->GetText(), QStringLiteral("ЦЭ6803."));
        EXPECT_TRUE(Combo->GetKeyValue().IsNull());
        // Losing the focus is what stores the value. With no data source the result is in the data
        // link's unbound value, and GetUnboundValueIsText tells whether that value is free text or
        // a key.
        Other->SetFocus();
        Pump();
        const Variant stored = Combo->DataLink()->GetUnboundValue();
        if (specRow) {
            EXPECT_TRUE(stored.IsNull()) << "with a special row only keys are stored";
        } else {
            EXPECT_EQ(stored.AsString(), QStringLiteral("ЦЭ6803.")) << "the free text is the value";
        }
        EXPECT_EQ(Combo->DataLink()->GetUnboundValueIsText(), !specRow);
    }
}

// The required pass runs first and has to undo its clearing, because both passes start from TYPEID
// 3. Deleting one selected character keeps a required key and clears one that is not required, so
// the second pass ends at that check.
TEST_F(LookupComboboxTest, DeleteClearsARequiredKeyOnlyWhenTheWholeTextIsSelected)
{
    auto* data = new TRxMemoryData(&Owner);
    AddField<TIntegerField>(data, QStringLiteral("TYPEID"));
    data->Open();
    AppendRecord(data, {Variant(3)});
    Bind();
    Combo->SetDataSource(MakeSource(data));
    Combo->SetDataField(QStringLiteral("TYPEID"));
    EXPECT_EQ(Combo->GetText(), QStringLiteral("Bcd"));
    TField* typeId = data->FieldByName(QStringLiteral("TYPEID"));
    for (bool required : {true, false}) {
        typeId->SetRequired(required);
        Enter();
        Combo->SetSelStart(1);
        Combo->SetSelLength(1);
        Press(Qt::Key_Delete);
        EXPECT_EQ(Key(), required ? 3 : 0) << required;
        if (!required)
            continue;
        Combo->SelectAll();
        Press(Qt::Key_Delete);
        EXPECT_EQ(Key(), 0);
        EXPECT_EQ(Combo->GetText(), QString());
        // Cancel drops the cleared value and brings TYPEID back to 3 before the focus leaves, so
        // the next pass enters the control on the same key as the first.
        data->Cancel();
        Other->SetFocus();
        Pump();
    }
}

TEST_F(LookupComboboxTest, UpDownAndTheWheelStepThroughTheListAndStopAtItsEnds)
{
    struct Case {
        const char* name;
        int start;
        std::function<void()> step;
        int key;
    };
    const std::function<void()> down = [this] { Press(Qt::Key_Down); };
    const std::function<void()> up = [this] { Press(Qt::Key_Up); };
    const std::function<void()> wheelDown = [this] {
        // The wheel distance is the signed high word of the parameter, and 120 is one notch. The
        // cast to WORD keeps the two's complement bits, so -120 travels as 65416 and is read back
        // as a negative step, which means down the list.
        Combo->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    };
    const std::function<void()> wheelUp = [this] {
        Combo->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    };
    const Case cases[] = {
        {"Down from none takes the first", 0, down, 1},
        {"Down", 2, down, 3},
        {"Down at the last stays", 5, down, 5},
        {"Up", 2, up, 1},
        {"Up at the first stays", 1, up, 1},
        {"wheel down", 3, wheelDown, 4},
        {"wheel up", 3, wheelUp, 2},
    };
    Bind();
    Enter();
    for (const Case& c : cases) {
        // A start of 0 stands for no key. Setting the value before each step makes the cases
        // independent of their order.
        Combo->SetValue(c.start ? Variant(c.start) : Variant::Null());
        c.step();
        EXPECT_EQ(Key(), c.key) << c.name;
        EXPECT_EQ(Combo->GetSelLength(), int(Combo->GetText().size())) << c.name;
    }
    // The value set by code still arrives in a read-only control, so the key is 2 here; a step
    // that was let through would make it 3.
    Combo->SetReadOnly(true);
    Combo->SetValue(Variant(2));
    Press(Qt::Key_Down);
    EXPECT_EQ(Key(), 2) << "a read-only control does not step";
}

// The log holds the accept flag, the key and the list's record as OnCloseUp sees them. Esc comes
// after two steps down from record 2, yet the entry says list 2, so the list is back on the key's
// record before the event runs. Enter after one step gives 3 for both, and leaving the control
// after one more step gives 3 again with the flag 0.
TEST_F(LookupComboboxTest, EnterAndEscCloseTheDropDownAndOnCloseUpSeesTheChosenRecord)
{
    QStringList log;
    Combo->FOnCloseUp = [&](TObject*, bool Accept) {
        log << QStringLiteral("%1 key %2 list %3").arg(Accept).arg(Key()).arg(ListId());
    };
    Bind();
    Combo->SetValue(Variant(2));
    Enter();
    Press(Qt::Key_Down, {}, Qt::AltModifier);
    ASSERT_TRUE(Combo->DroppedDown());
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    EXPECT_EQ(Key(), 2) << "the list chooses, the control keeps its key while open";
    Press(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(Combo->DroppedDown());
    Press(Qt::Key_Down, {}, Qt::AltModifier);
    Press(Qt::Key_Down);
    Press(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Key(), 3);
    // Leaving the control closes the list without taking its row.
    Press(Qt::Key_Down, {}, Qt::AltModifier);
    Press(Qt::Key_Down);
    Other->SetFocus();
    Pump();
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Key(), 3);
    EXPECT_EQ(log, (QStringList{"0 key 2 list 2", "1 key 3 list 3", "0 key 3 list 3"}));
}

TEST_F(LookupComboboxTest, TheDropDownShowsAShortSequencedListWholeAndKeepsAUserSize)
{
    List->Last();
    // Deleting at the end of the list moves to the record before it, so this removes records 5 and
    // 4 and keeps 1 to 3.
    while (List->GetRecordCount() > 3)
        List->Delete();
    Bind();
    Enter();
    for (bool sequenced : {true, false}) {
        // A filter that passes every record leaves the list unsequenced.
        List->SetOnFilterRecord([](TDataSet*, bool& Accept) { Accept = true; });
        List->SetFiltered(!sequenced);
        Combo->DropDown();
        // A sequenced list of three records opens with three rows. An unsequenced one can't be
        // fitted by its record count, so the full seven rows are expected although the same three
        // records pass the filter.
        EXPECT_EQ(Combo->PopupGrid()->GetDisplayRows(), sequenced ? 3 : 7) << sequenced;
        EXPECT_EQ(Combo->PopupGrid()->GetWidth(), Combo->GetWidth());
        Combo->CloseUp(false);
    }
    Combo->DropDown();
    TPopupDataGridEh* grid = Combo->PopupGrid();
    // This plays the part of the user dragging the size grip. The row count is then read from the
    // grid instead of being computed from the halved height, because the grid keeps whole rows.
    grid->SetBounds(grid->GetLeft(), grid->GetTop(), 320, grid->GetHeight() / 2);
    const int rows = grid->GetDisplayRows();
    Combo->CloseUp(false);
    EXPECT_EQ(Combo->GetDropDownBox()->GetRows(), rows);
    EXPECT_EQ(Combo->GetDropDownBox()->GetWidth(), 320);
    Combo->DropDown();
    EXPECT_EQ(grid->GetDisplayRows(), rows);
    EXPECT_EQ(grid->GetWidth(), 320);
    Combo->CloseUp(false);
}

// A list longer than the drop-down's rows shows its vertical bar, sequenced or not; a list that
// fits shows none.
TEST_F(LookupComboboxTest, TheDropDownOfALongerListShowsItsScrollBar)
{
    Bind();
    Enter();
    const auto openByClick = [this] {
        // Six pixels in from the right edge lies on the drop-down button, so the list opens
        // through the mouse and not through a call of DropDown.
        ClickHostAt(Combo->Host(), Combo->ClientWidth() - 6, Combo->ClientHeight() / 2);
        EXPECT_TRUE(Combo->DroppedDown());
        return Combo->PopupGrid();
    };
    TPopupDataGridEh* grid = openByClick();
    EXPECT_EQ(grid->GetDisplayRows(), 5);
    EXPECT_FALSE(grid->GetVertScrollBar()->IsShowing()) << "five records in five rows";
    Combo->CloseUp(false);
    // The four new records make nine, two more than the seven rows, so the list no longer fits and
    // the bar has to appear.
    for (int i = 0; i < 4; ++i)
        AppendRecord(List, {Variant(10 + i), Variant(i), Variant(QStringLiteral("N%1").arg(i))});
    for (bool sequenced : {true, false}) {
        List->SetOnFilterRecord([](TDataSet*, bool& Accept) { Accept = true; });
        List->SetFiltered(!sequenced);
        grid = openByClick();
        EXPECT_EQ(grid->GetDisplayRows(), 7) << sequenced;
        EXPECT_TRUE(grid->GetVertScrollBar()->IsShowing()) << "nine records in seven rows";
        Combo->CloseUp(false);
    }
}

// The list is 320 wide and the combo box 200, so only one pair of edges can meet and the test can
// tell the sides apart. Text read right to left swaps the meaning of daLeft and daRight, while a
// number that is merely right-aligned does not.
TEST_F(LookupComboboxTest, OnlyATextReadRightToLeftOpensTheListFromTheOtherSide)
{
    struct Case {
        const char* Name;
        const char* ListField;
        int Key;
        TDropDownAlign Align;
        bool RightEdgesMeet;
    };
    const Case cases[] = {
        {"text", "TITLE", 1, daLeft, false},
        {"a right-aligned number", "PART", 1, daLeft, false},
        {"a right-aligned number to the right", "PART", 1, daRight, true},
        {"text read right to left", "TITLE", 6, daLeft, true},
        {"text read right to left to the right", "TITLE", 6, daRight, false},
    };
    AppendRecord(List, {Variant(6), Variant(60), Variant(QStringLiteral("שלום"))});
    Bind();
    // The combo box now spans 150 to 350 on the form. A list 320 wide that ends at 350 starts at
    // 30, so it needs no room left of the form.
    Combo->SetLeft(150);
    Combo->GetDropDownBox()->SetWidth(320);
    const TPoint comboAt = Form->ClientToScreen(TPoint(Combo->GetLeft(), Combo->GetTop()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Combo->SetListField(QString::fromLatin1(c.ListField));
        Combo->SetValue(Variant(c.Key));
        Combo->GetDropDownBox()->SetAlign(c.Align);
        Combo->DropDown();
        const TPopupDataGridEh* grid = Combo->PopupGrid();
        if (c.RightEdgesMeet)
            EXPECT_EQ(grid->GetLeft() + grid->GetWidth(), comboAt.x + Combo->GetWidth());
        else
            EXPECT_EQ(grid->GetLeft(), comboAt.x);
        Combo->CloseUp(false);
    }
}

TEST_F(LookupComboboxTest, OnChangeStillFiresAfterASearchThatRaised)
{
    Bind();
    int changes = 0;
    Combo->FOnChange = [&](TObject*) { ++changes; };
    // The exception is thrown in the middle of the find. FindListText has to catch it, return
    // false and restore the OnChange handler it had put aside, or the control would report no
    // later change.
    Combo->FOnKeyValueChanged = [](TObject*) { throw std::runtime_error("the key was refused"); };
    EXPECT_FALSE(Combo->FindListText(QStringLiteral("Bcd"), false));
    ASSERT_TRUE(Combo->FOnChange) << "the search put OnChange back";
    Combo->FOnKeyValueChanged = nullptr;
    // The refused search may have counted changes of its own, so the count starts again for the
    // search that succeeds.
    changes = 0;
    EXPECT_TRUE(Combo->FindListText(QStringLiteral("ЦЭ6803"), false));
    EXPECT_EQ(changes, 1) << "one change for the whole find";
    EXPECT_EQ(Combo->GetText(), QStringLiteral("ЦЭ6803"));
}

TEST_F(LookupComboboxTest, TwoKeyFieldsNeedATwoElementArray)
{
    Bind(QStringLiteral("ID;PART"));
    // The text finds record 3, and the key is built from both key fields in the order they were
    // named: 3 from ID and 30 from PART.
    Combo->SetText(QStringLiteral("bcd"));
    const Variant key = Combo->GetKeyValue();
    ASSERT_TRUE(key.IsArray());
    EXPECT_EQ(key.HighBound() - key.LowBound(), 1);
    EXPECT_EQ(key.Element(key.LowBound()).AsInteger(), 3);
    EXPECT_EQ(key.Element(key.HighBound()).AsInteger(), 30);
    EXPECT_TRUE(Combo->FindKeyInList());

    // The list is put on record 1 so that the check of ListId below shows that the value 3, which
    // matches ID alone, did not move it.
    List->First();
    Combo->SetValue(Variant(3));
    EXPECT_FALSE(Combo->FindKeyInList()) << "a single value never matches two key fields";
    EXPECT_EQ(Combo->GetText(), QString());
    EXPECT_EQ(ListId(), 1);
    Variant pair = VarArrayCreate(0, 1);
    pair.SetElement(0, Variant(5));
    pair.SetElement(1, Variant(50));
    Combo->SetValue(pair);
    EXPECT_EQ(Combo->GetText(), QStringLiteral("ЦЭ6803"));
}

TEST_F(LookupComboboxTest, SpecialRowShortcutAndTextForKeysNotInTheList)
{
    TSpecRowEh* row = Combo->GetDropDownBox()->GetSpecRow();
    row->SetCellsText(QStringLiteral("(все)"));
    row->SetVisible(true);
    Bind();
    EXPECT_EQ(Combo->GetText(), QStringLiteral("(все)")) << "Null is not in the list";
    Combo->SetValue(Variant(2));
    EXPECT_EQ(Combo->GetText(), QStringLiteral("Abd"));
    Enter();
    // Alt+Delete chooses the special row: the key goes from 2 to Null, and the row's text replaces
    // the record's title.
    Press(Qt::Key_Delete, {}, Qt::AltModifier);
    EXPECT_TRUE(Combo->GetKeyValue().IsNull());
    EXPECT_EQ(Combo->GetText(), QStringLiteral("(все)"));
}

TEST_F(LookupComboboxTest, AnUnknownFieldNameFailsWhileBindingAndNamesTheField)
{
    // Each pair is a key field and a list field. The first fails on the key and the second on a
    // later name in the list field, and either setter may be the one that throws, so both stand
    // inside the try.
    const char* names[][2] = {{"NOPE", "TITLE"}, {"ID", "TITLE;NOPE"}};
    for (const auto& name : names) {
        // Each pair gets a combo box of its own, so a binding that failed has no effect on the
        // next one. The form owns them.
        auto* combo = new TDBLookupComboboxEh(Form.get());
        combo->SetListSource(MakeSource(List));
        try {
            combo->SetKeyField(QString::fromLatin1(name[0]));
            combo->SetListField(QString::fromLatin1(name[1]));
            ADD_FAILURE() << "no error for " << name[0] << " " << name[1];
        } catch (const Exception& error) {
            EXPECT_TRUE(error.Message().contains(QStringLiteral("Field 'NOPE' not found")))
                << error.Message().toStdString();
        }
        EXPECT_FALSE(combo->ListActive());
    }
}

TEST_F(LookupComboboxTest, AClickOnTheTextOfADropDownListOpensAndTheNextClickCloses)
{
    Bind();
    Combo->SetValue(Variant(2));
    // The text acts as a button: the arrow, not the I-beam, shows over it.
    const auto cursorOverText = [this] {
        // The point lies over the text. If a child widget covers it, that widget's cursor is the
        // one the user sees; otherwise the host's own cursor counts.
        QWidget* under = Combo->Host()->childAt(QPoint(20, 8));
        return (under ? under : Combo->Host())->cursor().shape();
    };
    EXPECT_EQ(cursorOverText(), Qt::ArrowCursor);
    ClickHostAt(Combo->Host(), 20, 8);
    EXPECT_TRUE(Combo->DroppedDown());
    EXPECT_TRUE(Combo->Focused());
    ClickHostAt(Combo->Host(), 20, 8);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Key(), 2) << "closing by a click does not take the list's row";
    Combo->SetStyle(csDropDownEh);
    EXPECT_EQ(cursorOverText(), Qt::IBeamCursor);
    ClickHostAt(Combo->Host(), 20, 8);
    EXPECT_FALSE(Combo->DroppedDown()) << "the free text's own click edits the text";
}

// There is no Bind here: the data field TYPENAME is a lookup field and brings its own list and
// key. Choosing a text therefore writes TYPEID, and setting KeyField beside it must throw.
TEST_F(LookupComboboxTest, ALookupFieldGivesTheListAndTheChoiceWritesItsKey)
{
    TRxMemoryData* types = MakeMeterTypes();
    auto* data = new TRxMemoryData(&Owner);
    AddField<TIntegerField>(data, QStringLiteral("TYPEID"));
    AddTypeLookup(data, types);
    data->Open();
    AppendRecord(data, {Variant(2)});
    Combo->SetDataSource(MakeSource(data));
    Combo->SetDataField(QStringLiteral("TYPENAME"));
    EXPECT_TRUE(Combo->LookupFieldMode());
    EXPECT_TRUE(Combo->ListActive());
    EXPECT_EQ(Combo->GetKeyField(), QString()) << "the lookup field defines the key";
    EXPECT_EQ(Combo->GetListSource(), nullptr);
    EXPECT_EQ(Combo->GetText(), QStringLiteral("ЦЭ6803"));
    EXPECT_THROW(Combo->SetKeyField(QStringLiteral("ID")), Exception);

    Combo->SetText(QStringLiteral("меркурий"));
    EXPECT_EQ(Combo->GetText(), QStringLiteral("Меркурий"));
    EXPECT_EQ(data->FieldByName(QStringLiteral("TYPEID"))->GetAsInteger(), 3);
    // Post stores type 3 before the new record is added, so Cancel returns to a record that still
    // shows the chosen type.
    data->Post();
    data->Append();
    EXPECT_EQ(Combo->GetText(), QString()) << "a new record has no type yet";
    EXPECT_TRUE(Combo->GetKeyValue().IsNull());
    data->Cancel();
    EXPECT_EQ(Combo->GetText(), QStringLiteral("Меркурий"));
}

TEST_F(LookupComboboxTest, ATextNotInTheListAsksOnNotInListAndTakesTheKeyAddedThere)
{
    Combo->SetStyle(csDropDownEh);
    Bind();
    QStringList asked;
    Combo->FOnNotInList = [&](TObject*, const QString& NewText, bool& RecheckInList) {
        asked << NewText;
        AppendRecord(List, {Variant(6), Variant(60), Variant(NewText)});
        // This makes the combo box search the list again once the handler returns. The record
        // added above is then found, and its key 6 is stored instead of the typed text.
        RecheckInList = true;
    };
    Enter();
    Type(QStringLiteral("Новый"));
    Other->SetFocus();
    Pump();
    EXPECT_EQ(asked, QStringList{"Новый"});
    EXPECT_EQ(Key(), 6);
    EXPECT_EQ(Combo->DataLink()->GetUnboundValue().AsInteger(), 6) << "the key, not the text";
    EXPECT_FALSE(Combo->DataLink()->GetUnboundValueIsText());
}

TEST_F(LookupComboboxTest, DeleteAndPasteSearchTheListToo)
{
    Bind();
    Enter();
    // A drop-down list takes the clipboard's text as typed.
    Clipboard()->SetAsText(QStringLiteral("цэ"));
    Combo->SelectAll();
    Combo->PasteFromClipboard();
    EXPECT_EQ(Key(), 5);
    EXPECT_EQ(Combo->GetText(), QStringLiteral("ЦЭ6803"));

    // Free text: what Delete leaves is searched as a whole.
    Combo->SetStyle(csDropDownEh);
    // No record is called "Abcx", so the key is Null. With the caret at 3 and nothing selected,
    // Delete removes the "x", and the remaining "Abc" is found as record 1.
    Combo->SetText(QStringLiteral("Abcx"));
    EXPECT_TRUE(Combo->GetKeyValue().IsNull());
    Combo->SetSelStart(3);
    Combo->SetSelLength(0);
    Press(Qt::Key_Delete);
    EXPECT_EQ(Combo->GetText(), QStringLiteral("Abc"));
    EXPECT_EQ(Key(), 1);
    Combo->SelectAll();
    Clipboard()->SetAsText(QStringLiteral("bcd"));
    Combo->PasteFromClipboard();
    EXPECT_EQ(Key(), 3) << "a pasted text that names a record takes its key";
}

TEST_F(LookupComboboxTest, APressOnTheButtonDraggedIntoTheListChoosesTheRowReleasedOn)
{
    Bind();
    Pump();
    // A mouse message at a screen point, sent where the window system sends it: to the window
    // that holds the capture, else to the combo box.
    const auto mouseAt = [this](UINT Msg, TPoint Screen, WPARAM Keys) {
        // The capture is read again for each message, because it passes from the button to the
        // list during the drag. Sending the moves to a fixed control would skip the hand-over that
        // is tested here.
        TWinControl* to = GetCapture() ? FindControl(GetCapture()) : Combo;
        const TPoint p = to->ScreenToClient(Screen);
        SendMessage(to->Handle(), Msg, Keys, MAKELPARAM(p.x, p.y));
    };
    TEditButtonControlEh* button = Combo->ButtonControls().front().ButtonControl;
    const TPoint onButton = button->ClientToScreen(TPoint(3, 3));
    mouseAt(WM_LBUTTONDOWN, onButton, MK_LBUTTON);
    ASSERT_TRUE(Combo->DroppedDown());
    TPopupDataGridEh* grid = Combo->PopupGrid();
    const auto rowCentre = [grid](int Record) {
        // Record counts from 1 and TitleOffset is the row of the first record, so record 3 is row
        // TitleOffset + 2.
        const TRect r = grid->CellRect(0, grid->TitleOffset() + Record - 1);
        return grid->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    };
    // One pixel aside is still on the button, so the button keeps the capture until the mouse is
    // over the list.
    mouseAt(WM_MOUSEMOVE, TPoint(onButton.x + 1, onButton.y), MK_LBUTTON);
    EXPECT_EQ(GetCaptureControl(), button);
    mouseAt(WM_MOUSEMOVE, rowCentre(1), MK_LBUTTON);
    EXPECT_EQ(GetCaptureControl(), grid) << "the list took over the press";
    mouseAt(WM_MOUSEMOVE, rowCentre(3), MK_LBUTTON);
    mouseAt(WM_LBUTTONUP, rowCentre(3), 0);
    Pump();
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Key(), 3);
    EXPECT_EQ(Combo->GetText(), QStringLiteral("Bcd"));
}

// The box's own list holds record 4 only, while ListSource holds all five. Key 2 therefore has a
// text while the control is left alone and none while it is edited, and typing "с" can find
// nothing but record 4.
TEST_F(LookupComboboxTest, TheDropDownBoxsListServesWhileTheControlIsEdited)
{
    auto* recent = new TRxMemoryData(&Owner);
    AddField<TIntegerField>(recent, QStringLiteral("ID"));
    AddField<TStringField>(recent, QStringLiteral("TITLE"), 20);
    recent->Open();
    AppendRecord(recent, {Variant(4), Variant(QStringLiteral("СО-505"))});
    TDataSource* recentSource = MakeSource(recent);
    Combo->GetDropDownBox()->SetListSource(recentSource);
    Other->SetFocus();
    Pump();
    Bind();
    Combo->SetValue(Variant(2));
    EXPECT_EQ(Combo->GetText(), QStringLiteral("Abd")) << "shown from ListSource";
    Enter();
    EXPECT_EQ(Combo->GetText(), QString()) << "the edited list has no record 2";
    Combo->DropDown();
    EXPECT_EQ(Combo->PopupGrid()->GetListSource(), recentSource);
    EXPECT_EQ(Combo->PopupGrid()->GetDisplayRows(), 1);
    Combo->CloseUp(false);
    Type(QStringLiteral("с"));
    EXPECT_EQ(Key(), 4);
    Other->SetFocus();
    Pump();
    EXPECT_EQ(Combo->GetText(), QStringLiteral("СО-505"));
    EXPECT_EQ(ListId(), 4) << "back on ListSource, on the chosen record";
}

} // namespace
