// Every control of the editors read from a text form resource with each property it publishes
// set, its events bound to the window's handlers: the values arrive where the control keeps them.
#include "editors/calculator.h"
#include "editors/db_check_box.h"
#include "editors/db_combo_box.h"
#include "editors/db_number_edit.h"
#include "editors/edit_button_control.h"
#include "editors/editors_registration.h"
#include "editors/key_values.h"
#include "editors/lookup_first_row.h"
#include "editors_fixture.h"

#include "platform/db/db_registration.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/image_list.h"
#include "platform/forms/menus.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/type_registry.h"

#include <QtEndian>

// The window of the resource: it notes which handler ran for whom.
class TEditorsForm : public TForm {
    // Pairs with the LT_BEGIN_CLASS block below, which lists the six handlers under LT_METHOD. The
    // resource names handlers as text, as in OnClick = ButtonClicked, so a handler added to this
    // class needs an entry there as well.
    LT_DECLARE_CLASS(TEditorsForm)
public:
    using TForm::TForm;

    // Serves OnChange, OnClick and OnDropDown alike, so an entry does not say which event ran. A
    // test has to tell them apart by the sender and by the place in Calls.
    void Notified(TObject* Sender) { Note(QStringLiteral("Notified"), Sender); }
    // Accept is written as 0 or 1, so a list closed without accepting gives "ClosedUp 0 / Combo".
    void ClosedUp(TObject* Sender, bool Accept)
    {
        Note(QStringLiteral("ClosedUp %1").arg(Accept), Sender);
    }
    // Handled keeps the value it came in with: the handler records the call and leaves the outcome
    // to the control.
    void DataUpdating(TObject* Sender, bool& Handled)
    {
        (void)Handled;
        Note(QStringLiteral("DataUpdating"), Sender);
    }
    void ButtonClicked(TObject* Sender, bool& Handled)
    {
        (void)Handled;
        Note(QStringLiteral("ButtonClicked"), Sender);
    }
    // TopButton is written as 0 or 1 to show which half of an up-down button was pressed.
    // AutoRepeat and Handled stay untouched, so the press takes its normal course.
    void ButtonPressed(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)
    {
        (void)AutoRepeat;
        (void)Handled;
        Note(QStringLiteral("ButtonPressed %1").arg(TopButton), Sender);
    }
    void NotInList(TObject* Sender, const QString& NewText, bool& RecheckInList)
    {
        (void)RecheckInList;
        Note(QStringLiteral("NotInList ") + NewText, Sender);
    }

    // Entries stand in the order the handlers ran, each as what happened, " / " and a name.
    // Nothing here empties the list; a test starts with an empty one because SetUp makes a new
    // form.
    QStringList Calls;

private:
    // The sender by its name; a button control of an edit by its edit's.
    void Note(const QString& What, TObject* Sender)
    {
        // Stays null for a sender that is not a component; the entry then ends after the slash
        // with an empty name.
        auto* component = ObjectAs<TComponent>(Sender);
        if (auto* button = ObjectAs<TEditButtonControlEh>(Sender))
            component = button->GetParent();
        Calls.append(What + QStringLiteral(" / ") + (component ? component->GetName() : QString()));
    }
};

// clang-format off
LT_BEGIN_CLASS(TEditorsForm, TForm)
    LT_METHOD(Notified)
    LT_METHOD(ClosedUp)
    LT_METHOD(DataUpdating)
    LT_METHOD(ButtonClicked)
    LT_METHOD(ButtonPressed)
    LT_METHOD(NotInList)
LT_END_CLASS
// clang-format on

namespace {

// A glyph of 4 x 2 pixels as a resource writes it: the size of the picture, then the picture.
QString GlyphData()
{
    // No pixel is drawn, since the tests look at the size alone: the width of 4 is checked again
    // once the form is loaded.
    TBitmap bitmap;
    bitmap.SetSize(4, 2);
    TMemoryStream picture;
    bitmap.SaveToStream(&picture);
    // Reserves the four bytes of the length, which the next line fills with the lowest byte first.
    // A picture of 70 bytes would start with 46 00 00 00.
    QByteArray data(4, '\0');
    qToLittleEndian(quint32(picture.Size()), data.data());
    // The size is passed along because a picture may contain zero bytes, at which a plain C string
    // would end.
    data.append(picture.Memory(), qsizetype(picture.Size()));
    // Hex digits are plain ASCII, so the conversion loses nothing. The result goes between the
    // braces of Glyph.Data.
    return QString::fromLatin1(data.toHex().toUpper());
}

// The expected values in the tests repeat what is written here, so a change on one side needs the
// same change on the other. Order matters too: Box and GrayBox list OnClick above Checked and
// State, so the handler is already bound when the state arrives. With OnClick moved below, the
// check that nothing runs while loading would prove nothing about them.
QString Resource()
{
    // The single %1 takes the glyph's hex text. Another percent sign followed by a digit would be
    // read as a place marker too, and a closing parenthesis directly followed by a double quote
    // would end the raw literal early.
    return QStringLiteral(R"(object FEditors: TEditorsForm
  Left = 100
  Top = 100
  Width = 640
  Height = 480
  object Menu: TPopupMenu
  end
  object Images: TImageList
  end
  object Source: TDataSource
  end
  object Edit: TDBEditEh
    Left = 8
    Top = 8
    Width = 160
    Height = 24
    Alignment = taRightJustify
    AlwaysShowBorder = True
    AutoSelect = False
    AutoSize = False
    BorderStyle = bsNone
    CharCase = ecUpperCase
    Color = clInfoBk
    Ctl3D = False
    EditButtons = <
      item
        DropdownMenu = Menu
        Glyph.Data = {%1}
        Hint = 'Очистить'
        NumGlyphs = 2
        ShortCut = 16430
        Style = ebsGlyphEh
        Visible = False
        Width = 17
        OnClick = ButtonClicked
        OnDown = ButtonPressed
      end>
    EditMask = '>LLL;0;_'
    Flat = True
    MaxLength = 12
    MRUList.Active = True
    MRUList.CaseSensitive = True
    MRUList.Items.Strings = (
      'один'
      'два')
    MRUList.Limit = 5
    MRUList.Rows = 3
    PasswordChar = '*'
    ReadOnly = True
    Text = 'ABC'
    WantReturns = True
    WantTabs = True
    WordWrap = True
    OnChange = Notified
    OnUpdateData = DataUpdating
  end
  object Number: TDBNumberEditEh
    Left = 8
    Top = 40
    Width = 160
    Height = 24
    Alignment = taCenter
    AlwaysShowBorder = True
    AutoSelect = False
    AutoSize = False
    BorderStyle = bsNone
    Ctl3D = False
    currency = True
    DecimalPlaces = 3
    DisplayFormat = '0.000'
    EditButton.ShortCut = 16397
    EditButton.Style = ebsUpDownEh
    EditButton.Visible = True
    EditButton.Width = 15
    EditButtons = <
      item
        Style = ebsPlusEh
      end>
    Flat = True
    Increment = 0.5
    MaxValue = 100
    MinValue = 1
    MRUList.Active = True
    PasswordChar = '#'
    ReadOnly = False
    Value = 12.5
    OnButtonClick = ButtonClicked
    OnButtonDown = ButtonPressed
    OnChange = Notified
    OnUpdateData = DataUpdating
  end
  object Combo: TDBComboBoxEh
    Left = 8
    Top = 72
    Width = 160
    Height = 24
    Alignment = taRightJustify
    AlwaysShowBorder = True
    AutoSelect = False
    AutoSize = False
    BorderStyle = bsNone
    CharCase = ecLowerCase
    Ctl3D = False
    DropDownBox.Align = daRight
    DropDownBox.AutoDrop = True
    DropDownBox.Rows = 4
    DropDownBox.Sizable = True
    DropDownBox.Width = -1
    EditButton.Hint = 'Список'
    EditButton.ShortCut = 115
    EditButton.Style = ebsEllipsisEh
    EditButtons = <
      item
        Width = 12
      end>
    EditMask = 'ccc;0;_'
    Flat = True
    Images = Images
    Items.Strings = (
      'один'
      'два'
      'три')
    MaxLength = 10
    MRUList.Limit = 9
    ReadOnly = False
    Text = 'два'
    WordWrap = True
    OnButtonClick = ButtonClicked
    OnButtonDown = ButtonPressed
    OnChange = Notified
    OnCloseUp = ClosedUp
    OnDropDown = Notified
    OnNotInList = NotInList
    OnUpdateData = DataUpdating
  end
  object KeyCombo: TDBComboBoxEh
    Left = 8
    Top = 104
    Width = 160
    Height = 24
    Items.Strings = (
      'Активная'
      'Реактивная')
    KeyItems.Strings = (
      '1'
      '2')
    Text = 'Реактивная'
  end
  object Box: TDBCheckBoxEh
    Left = 200
    Top = 8
    Width = 160
    Height = 17
    OnClick = Notified
    Alignment = taLeftJustify
    AllowGrayed = True
    AlwaysShowBorder = True
    Caption = 'Самоход'
    Checked = True
    Color = clInfoBk
    Flat = True
    ReadOnly = True
    TabStop = False
    ValueChecked = 'Да;1'
    ValueUnchecked = 'Нет;0'
  end
  object GrayBox: TDBCheckBoxEh
    Left = 200
    Top = 32
    Width = 160
    Height = 17
    OnClick = Notified
    AllowGrayed = True
    State = cbGrayed
  end
  object BoundEdit: TDBEditEh
    Left = 200
    Top = 56
    DataField = 'NAME'
    DataSource = Source
  end
  object BoundNumber: TDBNumberEditEh
    Left = 200
    Top = 88
    DataField = 'AMOUNT'
    DataSource = Source
  end
  object BoundCombo: TDBComboBoxEh
    Left = 200
    Top = 120
    DataField = 'NUM'
    DataSource = Source
  end
  object BoundBox: TDBCheckBoxEh
    Left = 200
    Top = 152
    DataField = 'FLAG'
    DataSource = Source
  end
  object Speed: TSpeedButtonEh
    Left = 400
    Top = 8
    Width = 27
    Height = 22
    Active = True
    Style = ebsMinusEh
  end
  object Calc: TCalculatorEh
    Left = 400
    Top = 40
    BorderStyle = bsSingle
    Color = clAqua
  end
end
)")
        .arg(GlyphData());
}

// Lets a unique_ptr end the form through FreeForm instead of a plain delete.
struct EditorsFormDeleter {
    void operator()(TEditorsForm* form) const { form->FreeForm(); }
};

// The value at a path such as "Combo.DropDownBox.Rows" or "Edit.EditButtons[0].Width": a number,
// a text, the name of the component or of the published method a property refers to, or the
// lines of a string list joined by '|'.
Variant ValueAt(TComponent* Root, const QString& Path)
{
    // The first name is looked up among the components of Root, the others are properties.
    // "Edit.EditButtons[0].Width" finds Edit, then goes to item 0 of its EditButtons, and returns
    // the Width of that item.
    QStringList names = Path.split(u'.');
    TObject* object = Root->FindComponent(names.takeFirst());
    // Each pass uses up one name and either returns a value or moves on to the object the property
    // holds. A null object ends the walk, so a missing component is not dereferenced here.
    while (object && !names.isEmpty()) {
        QString name = names.takeFirst();
        int item = -1;
        if (qsizetype open = name.indexOf(u'['); open >= 0) {
            // Takes what lies between the opening bracket and the last character, which must be
            // the closing one. "EditButtons[0]" has 14 characters with the bracket at 11, so one
            // character is taken from position 12: "0".
            item = name.mid(open + 1, name.size() - open - 2).toInt();
            name = name.left(open);
        }
        const TPropInfo* prop = GetPropInfo(object, name);
        // Returns a text that names the property, so a misspelt or unpublished name shows up in
        // the failure message and the remaining checks still run.
        if (!prop)
            return Variant(QStringLiteral("<%1 is not published>").arg(name));
        // An event is answered with the name of its handler, which is also how the resource writes
        // it.
        if (prop->PropType->Kind == tkMethod)
            return Variant(GetMethodProp(object, prop).Name);
        // A plain value ends the path, even if names are left over after it.
        if (prop->PropType->Kind != tkClass)
            return GetPropValue(object, prop);
        object = GetObjectProp(object, prop);
        // The cast is unchecked, so an index may be written only after a property that holds a
        // collection. An item of -1 means that the name had no index.
        if (item >= 0)
            object = static_cast<TCollection*>(object)->Items(item);
    }
    if (auto* strings = ObjectAs<TStrings>(object)) {
        QStringList lines;
        for (int i = 0; i < strings->Count(); ++i)
            lines.append(strings->Strings(i));
        return Variant(lines.join(u'|'));
    }
    // A reference to another component is answered with its name, as the resource writes it:
    // Combo.Images gives "Images".
    if (auto* component = ObjectAs<TComponent>(object))
        return Variant(component->GetName());
    return Variant::Null();
}

// Each test gets a form of its own, read anew from the resource, so clicks and changes made in one
// test do not reach the next.
class PublishedPropertiesTest : public EditorsTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the classes are registered, and the resource is read
        // last: the reader meets classes by name, such as TDBEditEh, and has to find them
        // registered by then.
        EditorsTest::SetUp();
        RegisterFormsClasses();
        RegisterDbClasses();
        RegisterEditorsClasses();
        // The resource also contains a TPopupMenu and a TImageList, so both are registered here by
        // hand.
        RegisterClasses({TPopupMenu::StaticClass(), TImageList::StaticClass()});
        // Made without an owner, so Form alone decides when the window goes.
        Form.reset(new TEditorsForm(nullptr));
        Form->LoadFromResource(Resource(), QStringLiteral("editors.form"));
        Form->Show();
        Pump();
    }
    // Gives null when the name is unknown or the component is of another type. The tests use the
    // result unchecked, so Name and T must match the resource.
    template <class T> T* Get(const char* Name)
    {
        return ObjectAs<T>(Form->FindComponent(QString::fromLatin1(Name)));
    }

    // Also the owner of the controls the tests create with Form.get(), which is why those are not
    // deleted one by one.
    std::unique_ptr<TEditorsForm, EditorsFormDeleter> Form;
};

// Walks to each property by its path and compares the value found with the expected one. Rows for
// a single control are in the first table; the two smaller tables are repeated for several edits.
TEST_F(PublishedPropertiesTest, EveryPublishedPropertyArrivesFromTheResource)
{
    // Enumerations, colours and booleans all go through int, with true as 1, and are compared as
    // numbers.
    const auto i = [](int value) { return Variant(value); };
    // Some texts are Cyrillic, so the literals are read as UTF-8; Latin-1 would garble them.
    const auto s = [](const char* value) { return Variant(QString::fromUtf8(value)); };
    // A character is compared by its code: '*' is expected as 42.
    const auto c = [](char value) { return Variant(int(value)); };
    struct Case {
        const char* Path;
        Variant Expected;
    };
    // A short cut is a key code combined with scCtrl where Ctrl is held: 16430 in the resource is
    // 16384 + 46, Ctrl and Delete, 16397 is 16384 + 13, Ctrl and Enter, and 115 is F4 alone.
    // GrayBox is read both ways, since a grayed box must not count as checked.
    const Case cases[] = {
        {"Edit.Alignment", i(taRightJustify)},
        {"Edit.CharCase", i(ecUpperCase)},
        {"Edit.Color", i(clInfoBk)},
        {"Edit.EditButtons[0].DropdownMenu", s("Menu")},
        {"Edit.EditButtons[0].Hint", s("Очистить")},
        {"Edit.EditButtons[0].NumGlyphs", i(2)},
        {"Edit.EditButtons[0].ShortCut", i(scCtrl | VK_DELETE)},
        {"Edit.EditButtons[0].Style", i(ebsGlyphEh)},
        {"Edit.EditButtons[0].Visible", i(false)},
        {"Edit.EditButtons[0].Width", i(17)},
        {"Edit.EditButtons[0].OnClick", s("ButtonClicked")},
        {"Edit.EditButtons[0].OnDown", s("ButtonPressed")},
        {"Edit.EditMask", s(">LLL;0;_")},
        {"Edit.MaxLength", i(12)},
        {"Edit.MRUList.Active", i(true)},
        {"Edit.MRUList.CaseSensitive", i(true)},
        {"Edit.MRUList.Items", s("один|два")},
        {"Edit.MRUList.Limit", i(5)},
        {"Edit.MRUList.Rows", i(3)},
        {"Edit.PasswordChar", c('*')},
        {"Edit.ReadOnly", i(true)},
        {"Edit.Text", s("ABC")},
        {"Edit.WantReturns", i(true)},
        {"Edit.WantTabs", i(true)},
        {"Edit.WordWrap", i(true)},

        {"Number.Alignment", i(taCenter)},
        {"Number.currency", i(true)},
        {"Number.DecimalPlaces", i(3)},
        {"Number.DisplayFormat", s("0.000")},
        {"Number.EditButton.ShortCut", i(scCtrl | VK_RETURN)},
        {"Number.EditButton.Style", i(ebsUpDownEh)},
        {"Number.EditButton.Visible", i(true)},
        {"Number.EditButton.Width", i(15)},
        {"Number.EditButtons[0].Style", i(ebsPlusEh)},
        {"Number.Increment", Variant(0.5)},
        {"Number.MaxValue", Variant(100.0)},
        {"Number.MinValue", Variant(1.0)},
        {"Number.MRUList.Active", i(true)},
        {"Number.PasswordChar", c('#')},
        {"Number.Value", Variant(12.5)},

        {"Combo.Alignment", i(taRightJustify)},
        {"Combo.CharCase", i(ecLowerCase)},
        {"Combo.DropDownBox.Align", i(daRight)},
        {"Combo.DropDownBox.AutoDrop", i(true)},
        {"Combo.DropDownBox.Rows", i(4)},
        {"Combo.DropDownBox.Sizable", i(true)},
        {"Combo.DropDownBox.Width", i(-1)},
        {"Combo.EditButton.Hint", s("Список")},
        {"Combo.EditButton.ShortCut", i(VK_F4)},
        {"Combo.EditButton.Style", i(ebsEllipsisEh)},
        {"Combo.EditButtons[0].Width", i(12)},
        {"Combo.EditMask", s("ccc;0;_")},
        {"Combo.Images", s("Images")},
        {"Combo.Items", s("один|два|три")},
        {"Combo.MaxLength", i(10)},
        {"Combo.MRUList.Limit", i(9)},
        {"Combo.Text", s("два")},
        {"Combo.WordWrap", i(true)},
        {"Combo.OnCloseUp", s("ClosedUp")},
        {"Combo.OnDropDown", s("Notified")},
        {"Combo.OnNotInList", s("NotInList")},
        {"KeyCombo.Items", s("Активная|Реактивная")},
        {"KeyCombo.KeyItems", s("1|2")},
        {"KeyCombo.Text", s("Реактивная")},

        {"Box.Alignment", i(taLeftJustify)},
        {"Box.AllowGrayed", i(true)},
        {"Box.AlwaysShowBorder", i(true)},
        {"Box.Caption", s("Самоход")},
        {"Box.Checked", i(true)},
        {"Box.Color", i(clInfoBk)},
        {"Box.Flat", i(true)},
        {"Box.ReadOnly", i(true)},
        {"Box.TabStop", i(false)},
        {"Box.ValueChecked", s("Да;1")},
        {"Box.ValueUnchecked", s("Нет;0")},
        {"Box.OnClick", s("Notified")},
        {"GrayBox.State", i(cbGrayed)},
        {"GrayBox.Checked", i(false)},

        {"BoundEdit.DataField", s("NAME")},
        {"BoundEdit.DataSource", s("Source")},
        {"BoundNumber.DataField", s("AMOUNT")},
        {"BoundNumber.DataSource", s("Source")},
        {"BoundCombo.DataField", s("NUM")},
        {"BoundCombo.DataSource", s("Source")},
        {"BoundBox.DataField", s("FLAG")},
        {"BoundBox.DataSource", s("Source")},

        {"Speed.Active", i(true)},
        {"Speed.Style", i(ebsMinusEh)},
        {"Calc.BorderStyle", i(bsSingle)},
        {"Calc.Color", i(clAqua)},
    };
    // What every edit publishes, set alike in each.
    const Case shared[] = {
        {"AlwaysShowBorder", i(true)}, {"AutoSelect", i(false)},
        {"AutoSize", i(false)},        {"BorderStyle", i(bsNone)},
        {"Ctl3D", i(false)},           {"Flat", i(true)},
        {"OnChange", s("Notified")},   {"OnUpdateData", s("DataUpdating")},
    };
    // Kept apart from the shared rows because Edit does not set these two events in the resource;
    // its handlers are bound to the item in EditButtons.
    const Case buttonEvents[] = {
        {"OnButtonClick", s("ButtonClicked")},
        {"OnButtonDown", s("ButtonPressed")},
    };
    // Both sides are turned into text first, so variants of different types match when their texts
    // do. A mismatch reports the path and lets the other checks go on.
    auto check = [this](const QString& Path, const Variant& Expected) {
        EXPECT_EQ(VariantToTextEh(ValueAt(Form.get(), Path)), VariantToTextEh(Expected))
            << Path.toStdString();
    };
    for (const Case& c : cases)
        check(QString::fromLatin1(c.Path), c.Expected);
    // Each prefix ends in a dot and is joined with the property name, as in "Edit.Flat": eight
    // rows for three edits make 24 checks.
    for (const char* edit : {"Edit.", "Number.", "Combo."})
        for (const Case& c : shared)
            check(QString::fromLatin1(edit) + QString::fromLatin1(c.Path), c.Expected);
    for (const char* edit : {"Number.", "Combo."})
        for (const Case& c : buttonEvents)
            check(QString::fromLatin1(edit) + QString::fromLatin1(c.Path), c.Expected);
}

// Calls is checked before anything is touched, since the steps further down fill it.
TEST_F(PublishedPropertiesTest, LoadedValuesTakeEffectAndNoHandlerRunsWhileLoading)
{
    // A check box whose OnClick is read before its state does not click while the form loads.
    EXPECT_TRUE(Form->Calls.isEmpty()) << Form->Calls.join(u'\n').toStdString();

    auto* edit = Get<TDBEditEh>("Edit");
    EXPECT_EQ(edit->GetValue().AsString(), QStringLiteral("ABC"));
    // The width set in GlyphData comes back, so the length and the picture after it were both read
    // as written.
    EXPECT_EQ(edit->GetEditButtons()->Items(0)->GetGlyph()->GetWidth(), 4);
    auto* number = Get<TDBNumberEditEh>("Number");
    EXPECT_EQ(number->DataLink()->GetUnboundValue().AsDouble(), 12.5);
    // The text shows the three decimals asked for in the resource, while the value kept stays
    // 12.5.
    EXPECT_EQ(number->GetText(), QStringLiteral("12.500"));
    auto* combo = Get<TDBComboBoxEh>("Combo");
    // Indexes count from 0, and the text of Combo is the second of its three items.
    EXPECT_EQ(combo->GetItemIndex(), 1);
    EXPECT_TRUE(combo->GetEditImage()->GetVisible());
    // With KeyItems set, the value is the key at the position of the text: the second item gives
    // the second key, "2", and not the text shown.
    EXPECT_EQ(Get<TDBComboBoxEh>("KeyCombo")->GetValue().AsString(), QStringLiteral("2"));
    // The unbound value is a Boolean, although ValueChecked and ValueUnchecked are texts.
    EXPECT_TRUE(Get<TDBCheckBoxEh>("Box")->DataLink()->GetUnboundValue().AsBoolean());

    // The bound events run the window's handlers.
    combo->DropDown();
    // Closing without accepting leaves the text as it was, so no change of Combo is expected in
    // the list below.
    combo->CloseUp(false);
    // The first button control belongs to Number's EditButton, which the resource makes an up-down
    // button; the plus button from EditButtons is a separate one.
    TEditButtonControlEh* upDown = number->ButtonControls().front().ButtonControl;
    // The point 3, 1 lies near the top edge and so in the upper half, which is why the entry reads
    // "ButtonPressed 1".
    upDown->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 1));
    upDown->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 1));
    // The whole list is compared, so an extra call or another order fails as well. For the up-down
    // button the order is press, change of value, click.
    EXPECT_EQ(Form->Calls,
              (QStringList{QStringLiteral("Notified / Combo"), QStringLiteral("ClosedUp 0 / Combo"),
                           QStringLiteral("ButtonPressed 1 / Number"),
                           QStringLiteral("Notified / Number"),
                           QStringLiteral("ButtonClicked / Number")}));
    // One press of the upper half adds the Increment once: 12.5 + 0.5 = 13, well below the
    // MaxValue of 100.
    EXPECT_EQ(number->GetValue().AsDouble(), 13);
}

// Asks for each pair of object and property whether a form would write it. Controls filled from
// the resource are set against blank ones and against bound ones, whose contents come from the
// data source and so are not stored.
TEST_F(PublishedPropertiesTest, FormsKeepOnlyWhatTheControlsCannotGetElsewhere)
{
    auto* edit = Get<TDBEditEh>("Edit");
    auto* number = Get<TDBNumberEditEh>("Number");
    auto* box = Get<TDBCheckBoxEh>("Box");
    auto* boundEdit = Get<TDBEditEh>("BoundEdit");
    auto* boundNumber = Get<TDBNumberEditEh>("BoundNumber");
    auto* boundBox = Get<TDBCheckBoxEh>("BoundBox");
    // The blank controls are made in code and get no values from the resource. The form owns them
    // and frees them.
    auto* blank = new TDBNumberEditEh(Form.get());
    auto* blankEdit = new TDBEditEh(Form.get());
    auto* blankBox = new TDBCheckBoxEh(Form.get());
    TSpecRowEh row(nullptr);
    TSpecRowEh givenRow(nullptr);
    // Even 0 counts as a value once it is given: the row left alone does not store Value, this one
    // does.
    givenRow.SetValue(Variant(0));
    // Changes the row's own font in place, which is enough for Font to be stored.
    givenRow.GetFont()->SetSize(14);
    struct Case {
        TObject* Instance;
        const char* Property;
        bool Stored;
    };
    // Box has both State and Checked, which describe the same thing; State is stored and Checked
    // is not, so the form holds it once.
    const Case cases[] = {
        {edit, "Text", true},
        {blankEdit, "Text", false},
        {boundEdit, "Text", false},
        {edit, "Alignment", true},
        {blankEdit, "Alignment", false},
        {edit, "EditMask", true},
        {blankEdit, "EditMask", false},
        {number, "Value", true},
        {blank, "Value", false},
        {boundNumber, "Value", false},
        {number, "DisplayFormat", true},
        {blank, "DisplayFormat", false},
        {number, "currency", true},
        {blank, "currency", false},
        {number, "MinValue", true},
        {blank, "MinValue", false},
        {number, "MaxValue", true},
        {blank, "MaxValue", false},
        {box, "State", true},
        {box, "Checked", false},
        {blankBox, "State", false},
        {boundBox, "State", false},
        {&row, "Value", false},
        {&givenRow, "Value", true},
        {&row, "Font", false},
        {&givenRow, "Font", true},
    };
    for (const Case& c : cases) {
        const TPropInfo* prop = GetPropInfo(c.Instance, QString::fromLatin1(c.Property));
        // Stops the test here, because the next check needs the property; a wrong value there is
        // reported and the loop goes on.
        ASSERT_NE(prop, nullptr) << c.Property;
        EXPECT_EQ(IsStoredProp(c.Instance, prop), c.Stored)
            << c.Instance->ClassName().toStdString() << '.' << c.Property;
    }
    // Each kind of button leaves out the visibility and short cut it is made with.
    TEditButtonEh* buttons[] = {blankEdit->GetEditButton(), blank->GetEditButton(),
                                Get<TDBComboBoxEh>("KeyCombo")->GetEditButton(),
                                blankEdit->GetEditButtons()->Add()};
    // The buttons come from controls whose resource or code leaves them alone: KeyCombo stands in
    // for Combo, which sets a short cut of its own. Four buttons with two properties each make
    // eight checks.
    for (TEditButtonEh* button : buttons)
        for (const char* property : {"Visible", "ShortCut"})
            EXPECT_TRUE(
                IsDefaultPropValue(button, GetPropInfo(button, QString::fromLatin1(property))))
                << button->ClassName().toStdString() << '.' << property;
}

// Needs no form: the parts are made without an owner and reached through their published
// properties, then read back through their getters.
TEST(PublishedPartsTest, TheSpecialRowAndTheEditImagePublishWhatTheyKeep)
{
    // Declared before the image that refers to it, so it is destroyed after it.
    TImageList images(nullptr);
    TSpecRowEh row(nullptr);
    TEditImageEh image(nullptr);
    SetPropValue(&row, QStringLiteral("ShortCut"), Variant(int(scCtrl | VK_DELETE)));
    SetPropValue(&row, QStringLiteral("Value"), Variant(QStringLiteral("0")));
    EXPECT_EQ(row.GetShortCut(), scCtrl | VK_DELETE);
    EXPECT_EQ(row.GetValue().AsString(), QStringLiteral("0"));
    // The property hands out the very font object the row keeps, so a change made through either
    // is seen by both.
    EXPECT_EQ(GetObjectProp(&row, GetPropInfo(&row, QStringLiteral("Font"))), row.GetFont());
    SetObjectProp(&image, GetPropInfo(&image, QStringLiteral("Images")), &images);
    // The same pointer comes back: the image refers to the list it was given and makes no copy.
    EXPECT_EQ(image.GetImages(), &images);
    // The defaults a form leaves out are the ones a new part has.
    TSpecRowEh fresh(nullptr);
    // Asked of a new row, because the short cut of the first one has been changed above.
    EXPECT_TRUE(IsDefaultPropValue(&fresh, GetPropInfo(&fresh, QStringLiteral("ShortCut"))));
}

} // namespace
