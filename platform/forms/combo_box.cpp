// TCustomComboBox: the combo box, shown by a Qt combo box.
#include "platform/forms/list_controls.h"

#include "platform/forms/detail/widget_host.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/system_colors.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Lets the combo box hear its list opening and closing.
class TQtComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void(bool Shown)> OnPopup;
    void showPopup() override
    {
        if (OnPopup)
            OnPopup(true);
        QComboBox::showPopup();
    }
    // Qt also calls this when the combo box is hidden with its list closed: that is no close-up.
    void hidePopup() override
    {
        // Read before the base call, which closes the list and would make this false.
        const bool wasShown = view()->window()->isVisible();
        QComboBox::hidePopup();
        if (wasShown && OnPopup)
            OnPopup(false);
    }
};

} // namespace

class TComboHost : public TWidgetHost {
public:
    TComboHost(TWinControl* Control, QWidget* Parent, bool Editable)
        : TWidgetHost(Control, Parent), Combo(new TQtComboBox(this)) // a Qt child of the host
    {
        Combo->setEditable(Editable);
        // By default Qt adds typed text to the list on Enter; the widget would then hold rows that
        // FItems lacks, and the indexes would no longer match.
        Combo->setInsertPolicy(QComboBox::NoInsert);
        AdoptInnerWidget(Combo);
        // Only an editable combo box has a line edit. It is a widget in its own right, so adopting
        // the combo box alone would not cover it.
        if (Combo->lineEdit())
            AdoptInnerWidget(Combo->lineEdit());
    }
    QWidget* InnerWidget() const override { return Combo; }

    TQtComboBox* Combo;
};

LT_BEGIN_CLASS(TCustomComboBox, TWinControl)
LT_END_CLASS

LT_BEGIN_CLASS(TComboBox, TCustomComboBox)
    LT_PROPERTY_DEFAULT(DropDownCount, GetDropDownCount, SetDropDownCount, 8)
    LT_PROPERTY_DEFAULT(ItemHeight, GetItemHeight, SetItemHeight, 16)
    LT_PROPERTY_DEFAULT(ItemIndex, GetItemIndex, SetItemIndex, -1)
    LT_PROPERTY(Items, GetItems, SetItems)
    LT_PROPERTY_DEFAULT(MaxLength, GetMaxLength, SetMaxLength, 0)
    LT_PROPERTY_DEFAULT(Sorted, GetSorted, SetSorted, false)
    LT_PROPERTY_DEFAULT(Style, GetStyle, SetStyle, csDropDown)
    LT_PROPERTY(Text, GetText, SetText)
    LT_EVENT(OnChange)
    LT_EVENT(OnCloseUp)
    LT_EVENT(OnDropDown)
    LT_EVENT(OnSelect)
LT_END_CLASS

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TStringList>())
{
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    SetBounds(0, 0, 145, 21);
    FItems->SetOnChange([this](TObject*) { ItemsChanged(); });
}

TCustomComboBox::~TCustomComboBox()
{
    // The callback captures this, so it is dropped before teardown begins.
    FItems->SetOnChange(nullptr);
    // Done here and not left to a base destructor: virtual calls made from it still reach this
    // class's overrides, such as DestroyWnd.
    DestroyHandle();
}

std::unique_ptr<THostWidget> TCustomComboBox::CreateHostWidget(const TCreateParams& Params,
                                                               QWidget* ParentWidget)
{
    // Without a parent widget FComboHost stays null, and the control works from its fields alone;
    // code that touches the widget has to test for that.
    if (!ParentWidget)
        return TWinControl::CreateHostWidget(Params, ParentWidget);
    auto host = std::make_unique<TComboHost>(this, ParentWidget, Editable());
    // Borrowed: the caller owns the host, and DestroyWnd clears this pointer before the base class
    // tears the window down.
    FComboHost = host.get();
    return host;
}

void TCustomComboBox::CreateWnd()
{
    TWinControl::CreateWnd();
    if (!FComboHost)
        return;
    TQtComboBox* combo = FComboHost->Combo;
    ApplyWidgetLook(combo, this);
    FComboHost->PlaceInnerWidget(FInsets);
    // Fills the new widget from the fields, which also brings back the text DestroyWnd saved.
    ItemsChanged();
    combo->setMaxVisibleItems(FDropDownCount);
    // 0 means no limit of our own; 32767 is the line edit's default maximum.
    if (combo->lineEdit())
        combo->lineEdit()->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
    // Qt emits activated only for a choice the user makes, so the index set in ItemsChanged does
    // not come back as a selection.
    QObject::connect(combo, &QComboBox::activated, combo, [this](int index) { UserChose(index); });
    if (combo->lineEdit())
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                         [this](const QString& text) { UserTyped(text); });
    combo->OnPopup = [this](bool shown) {
        const TNotifyEvent& event = shown ? FOnDropDown : FOnCloseUp;
        if (event)
            event(this);
    };
}

void TCustomComboBox::DestroyWnd()
{
    if (FComboHost) {
        // Must precede clearing FComboHost, since GetTextBuf reads the widget only while that
        // pointer is set. Otherwise typed text could be lost when the window is recreated.
        FText = GetTextBuf();
        // A list that closes during teardown must not fire OnCloseUp.
        FComboHost->Combo->OnPopup = nullptr;
        FComboHost = nullptr;
    }
    TWinControl::DestroyWnd();
}

QString TCustomComboBox::GetTextBuf() const
{
    if (!FComboHost)
        return FText;
    return FComboHost->Combo->currentText();
}

// Puts the items, the chosen one and the text into the widget, firing nothing.
void TCustomComboBox::ItemsChanged()
{
    // The choice is kept by position: with 5 items and index 4, deleting one leaves 4 items and
    // resets the index to -1.
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    if (!FComboHost)
        return;
    // While this is set, UserChose and UserTyped return at once, so refilling the widget cannot
    // change the fields or fire events.
    FSyncing = true;
    QComboBox* combo = FComboHost->Combo;
    QString text = FText;
    combo->clear();
    for (int i = 0; i < FItems->Count(); ++i)
        combo->addItem(FItems->Strings(i));
    combo->setCurrentIndex(FItemIndex);
    // clear and setCurrentIndex also change the edit line, so the text goes in last: the chosen
    // item's, or with no choice the text held before.
    if (Editable())
        combo->setEditText(FItemIndex >= 0 ? FItems->Strings(FItemIndex) : text);
    FSyncing = false;
}

void TCustomComboBox::SetItemIndex(int Value)
{
    FItemIndex = Value < FItems->Count() || GetComponentState().Contains(csLoading) ? Value : -1;
    if (FItemIndex < -1)
        FItemIndex = -1;
    // The text follows the choice. With no choice a fixed list has no text, while an editable one
    // keeps what was typed.
    if (FItemIndex >= 0 && FItemIndex < FItems->Count())
        FText = FItems->Strings(FItemIndex);
    else if (!Editable())
        FText.clear();
    ItemsChanged();
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value)
{
    // Whether the combo box is editable is settled when its host is built, so a new style needs a
    // new window.
    FStyle = Value;
    RecreateWnd();
}

void TCustomComboBox::SetDropDownCount(int Value)
{
    FDropDownCount = std::max(1, Value);
    if (FComboHost)
        FComboHost->Combo->setMaxVisibleItems(FDropDownCount);
}

void TCustomComboBox::SetMaxLength(int Value)
{
    FMaxLength = std::max(0, Value);
    if (FComboHost && FComboHost->Combo->lineEdit())
        FComboHost->Combo->lineEdit()->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
}

bool TCustomComboBox::GetDroppedDown() const
{
    return FComboHost && FComboHost->Combo->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool Value)
{
    // Compared with the real state of the list, so asking for the present state does not fire
    // OnDropDown or OnCloseUp again.
    if (!FComboHost || Value == GetDroppedDown())
        return;
    if (Value)
        FComboHost->Combo->showPopup();
    else
        FComboHost->Combo->hidePopup();
}

void TCustomComboBox::UserChose(int Index)
{
    if (FSyncing)
        return;
    // Both fields are set before Select, so handlers already read the new choice.
    FItemIndex = Index;
    FText = FItems->Strings(Index);
    Select();
}

void TCustomComboBox::UserTyped(const QString& Text)
{
    if (FSyncing)
        return;
    FText = Text;
    // Typing an item's whole text makes it the current item, yet only OnChange fires, not
    // OnSelect.
    FItemIndex = int(FItems->IndexOf(Text));
    Change();
}

void TCustomComboBox::Change()
{
    if (FOnChange)
        FOnChange(this);
}

void TCustomComboBox::Select()
{
    // Click comes first. OnSelect then takes the place of OnChange: a choice from the list fires
    // OnChange only when OnSelect has no handler.
    Click();
    if (FOnSelect)
        FOnSelect(this);
    else
        Change();
}

void TCustomComboBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
        return DefaultHandler(Message);
    case WM_GETDLGCODE:
        // Claims arrows and characters, which dialog navigation would otherwise take. Tab and
        // Enter are not claimed.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    case CM_TEXTCHANGED:
        // Setting Text picks the item with that text, if any.
        FItemIndex = int(FItems->IndexOf(FText));
        return ItemsChanged();
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        if (FComboHost)
            ApplyWidgetLook(FComboHost->Combo, this);
        return TWinControl::Dispatch(Message);
    default:
        TWinControl::Dispatch(Message);
    }
}

// A typed character goes to the widget as the key that made it; one that code sent, or that a
// handler changed, is inserted into the text.
void TCustomComboBox::TypeChar(TMessage& Message)
{
    QChar ch(char16_t(Message.WParam));
    QKeyEvent* key = KeptKeyEvent(Message);
    // Control characters such as backspace (8) stop here; keys that make no character were already
    // delivered on WM_KEYDOWN.
    if (ch.unicode() < 32)
        return;
    // If a handler turned "a" into "A", the kept key still says "a", so the test fails and the new
    // character is inserted instead.
    if (key && key->text() == QString(ch))
        FComboHost->Deliver(key);
    else if (QLineEdit* line = FComboHost->Combo->lineEdit()) {
        // insert replaces any selected text, as typing does. A combo box without a line edit
        // ignores such a character.
        line->insert(QString(ch));
        UserTyped(line->text());
    }
}

void TCustomComboBox::DefaultHandler(TMessage& Message)
{
    if (!FComboHost)
        return TWinControl::DefaultHandler(Message);
    switch (Message.Msg) {
    case WM_KEYDOWN:
        // A key that makes a character waits for its WM_CHAR, so that a handler can still change
        // it and it is not entered twice.
        if (QKeyEvent* key = KeptKeyEvent(Message); key && !MakesCharacter(key))
            FComboHost->Deliver(key);
        return;
    case WM_CHAR:
        return TypeChar(Message);
    case WM_LBUTTONDOWN:
        if (!Focused() && CanFocus())
            SetFocus();
        return TWinControl::DefaultHandler(Message);
    default:
        TWinControl::DefaultHandler(Message);
    }
}
