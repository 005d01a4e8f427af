/*
 * Draws and runs check boxes, radio buttons and a group that builds its radio buttons from a list
 * of strings. A press ends in SetState or SetChecked, which stores the value, repaints and then
 * clicks, so code and user take the same path. In a group that click comes back through
 * ButtonClicked, which records the index and clicks the group; FUpdating blocks this while
 * ItemsChanged sets the buttons itself.
 */
#include "platform/forms/check_buttons.h"

#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/system_colors.h"

#include <QFontMetrics>

namespace {

void CheckMark(TCanvas* Canvas, const TRect& Client, TAlignment Alignment, UINT Kind, bool Checked,
               bool Grayed, bool Enabled, bool Pressed)
{
    HDC dc = Canvas->GetHandle();
    const int size = 13;
    int top = (Client.Height() - size) / 2;
    // The mark sits opposite the text: with taLeftJustify in a client of 97 by 17 the box runs
    // from 84 to 97 across and, centred, from 2 to 15 down. Other alignments put it at the left
    // edge.
    int left = Alignment == taLeftJustify ? Client.right - size : 0;
    TRect box = Bounds(left, top, size, size);
    UINT state = DFCS_BUTTONCHECK;
    if (Kind == DFCS_BUTTONRADIO)
        state = DFCS_BUTTONRADIO;
    else if (Grayed)
        state = DFCS_BUTTON3STATE;
    if (Checked || Grayed)
        state |= DFCS_CHECKED;
    if (!Enabled)
        state |= DFCS_INACTIVE;
    if (Pressed)
        state |= DFCS_PUSHED;
    DrawFrameControl(dc, &box, DFC_BUTTON, state);
}

// Draws the caption on the other side of the client than the check mark; answers the rectangle
// the focus frame goes around.
TRect CheckCaption(TCanvas* Canvas, const TRect& Client, TAlignment Alignment,
                   const QString& Caption, bool WordWrap, bool Enabled)
{
    // The mark's 13 pixels and a gap of 4 stay free of text.
    TRect text = Alignment == taLeftJustify ? TRect(0, 0, Client.right - 17, Client.bottom)
                                            : TRect(17, 0, Client.right, Client.bottom);
    UINT format = DT_VCENTER | DT_LEFT | (WordWrap ? DT_WORDBREAK : DT_SINGLELINE);
    DrawCaption(Canvas, Caption, text, format, Enabled);
    TRect extent = text;
    DrawText(Canvas->GetHandle(), Caption, &extent, DT_CALCRECT | DT_SINGLELINE);
    // DT_CALCRECT has only measured, so extent now has the text's size. Text of 40 by 13 starting
    // at 17 in a client 17 high gives the frame 16, 1, 58, 16: one pixel outside the text on each
    // side.
    int top = (Client.Height() - extent.Height()) / 2;
    return TRect(text.left - 1, top - 1, text.left + extent.Width() + 1, top + extent.Height() + 1);
}

// A button in a disabled box takes no click, so it looks disabled as well: the window system's
// state holds its parents' too.
bool ShownEnabled(TWinControl* Button)
{
    return Button->GetEnabled() &&
           (!Button->HandleAllocated() || IsWindowEnabled(Button->Handle()));
}

} // namespace

// ---- TCustomCheckBox ----------------------------------------------------------------------------

LT_BEGIN_CLASS(TCustomCheckBox, TButtonControl)
LT_END_CLASS

LT_BEGIN_CLASS(TCheckBox, TCustomCheckBox)
    LT_PROPERTY_DEFAULT(Alignment, GetAlignment, SetAlignment, taRightJustify)
    LT_PROPERTY_DEFAULT(AllowGrayed, GetAllowGrayed, SetAllowGrayed, false)
    LT_PROPERTY_DEFAULT(Checked, GetChecked, SetChecked, false)
    LT_STORED(&Self::IsCheckedStored)
    LT_PROPERTY_DEFAULT(State, GetState, SetState, cbUnchecked)
LT_END_CLASS

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetBounds(0, 0, 97, 17);
}

void TCustomCheckBox::SetState(TCheckBoxState Value)
{
    if (FState == Value)
        return;
    FState = Value;
    Invalidate();
    // While a form loads, its stored state is set without a click, so no handler runs before
    // loading is done.
    if (!FClicksDisabled && !GetComponentState().Contains(csLoading))
        Click();
}

void TCustomCheckBox::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Invalidate();
}

// One press moves one step: unchecked, checked, then grayed if allowed, and back to unchecked. A
// grayed box leaves that state even when FAllowGrayed is off. SetState does the repaint and the
// click.
void TCustomCheckBox::Toggle()
{
    switch (FState) {
    case cbUnchecked:
        SetState(cbChecked);
        break;
    case cbChecked:
        SetState(FAllowGrayed ? cbGrayed : cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbUnchecked);
        break;
    }
}

void TCustomCheckBox::Pressed()
{
    Toggle();
}

void TCustomCheckBox::PaintButton(TCanvas* Canvas)
{
    TRect client = GetClientRect();
    const bool enabled = ShownEnabled(this);
    CheckMark(Canvas, client, FAlignment, DFCS_BUTTONCHECK, FState == cbChecked, FState == cbGrayed,
              enabled, FPressed);
    DrawFocus(Canvas, CheckCaption(Canvas, client, FAlignment, GetCaption(), FWordWrap, enabled));
}

// ---- TRadioButton -------------------------------------------------------------------------------

LT_BEGIN_CLASS(TRadioButton, TButtonControl)
    LT_PROPERTY_DEFAULT(Alignment, GetAlignment, SetAlignment, taRightJustify)
    LT_PROPERTY_DEFAULT(Checked, GetChecked, SetChecked, false)
    LT_STORED(&Self::IsCheckedStored)
LT_END_CLASS

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    FChecked = Value;
    // The tab stop follows the check, so Tab enters a set of buttons at the checked one.
    FTabStop = Value;
    Invalidate();
    // Unchecking ends here: the calls to the siblings below must not clear others in turn, and
    // only the button that becomes checked clicks, after its siblings are cleared.
    if (!Value)
        return;
    if (FParent)
        for (int i = 0; i < FParent->ControlCount(); ++i)
            if (auto* sibling = ObjectAs<TRadioButton>(FParent->Controls(i));
                sibling && sibling != this)
                sibling->SetChecked(false);
    if (!FClicksDisabled && !GetComponentState().Contains(csLoading))
        Click();
}

void TRadioButton::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Invalidate();
}

void TRadioButton::Dispatch(TMessage& Message)
{
    // Tells the dialog keyboard handling that this is a radio button; the base is not asked, so it
    // cannot replace the answer.
    if (Message.Msg == WM_GETDLGCODE) {
        Message.Result = DLGC_RADIOBUTTON;
        return;
    }
    TButtonControl::Dispatch(Message);
}

void TRadioButton::Pressed()
{
    SetChecked(true);
}

void TRadioButton::PaintButton(TCanvas* Canvas)
{
    TRect client = GetClientRect();
    const bool enabled = ShownEnabled(this);
    CheckMark(Canvas, client, FAlignment, DFCS_BUTTONRADIO, FChecked, false, enabled, FPressed);
    DrawFocus(Canvas, CheckCaption(Canvas, client, FAlignment, GetCaption(), FWordWrap, enabled));
}

// ---- TCustomRadioGroup --------------------------------------------------------------------------

LT_BEGIN_CLASS(TCustomRadioGroup, TCustomGroupBox)
LT_END_CLASS

LT_BEGIN_CLASS(TRadioGroup, TCustomRadioGroup)
    LT_PROPERTY_DEFAULT(Columns, GetColumns, SetColumns, 1)
    LT_PROPERTY_DEFAULT(ItemIndex, GetItemIndex, SetItemIndex, -1)
    LT_PROPERTY(Items, GetItems, SetItems)
LT_END_CLASS

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>())
{
    FControlStyle.Exclude(csAcceptsControls);
    FItems->SetOnChange([this](TObject*) { ItemsChanged(); });
}

TCustomRadioGroup::~TCustomRadioGroup()
{
    // FItems is destroyed after this body; a change reported from then on would reach a group
    // already partly gone.
    FItems->SetOnChange(nullptr);
}

void TCustomRadioGroup::Loaded()
{
    // ItemsChanged does nothing while csLoading is set, so it is called again here, after the
    // base, to make the buttons for the loaded strings and apply the stored index.
    TCustomGroupBox::Loaded();
    ItemsChanged();
}

void TCustomRadioGroup::ItemsChanged()
{
    if (GetComponentState().Contains(csLoading))
        return;
    // SetChecked below clicks the button it checks; the flag keeps ButtonClicked from taking that
    // as a choice and clicking the group.
    FUpdating = true;
    while (FButtons.size() > FItems->Count())
        delete FButtons.takeLast(); // a component: freeing it takes it off its owner and parent
    while (FButtons.size() < FItems->Count()) {
        auto* button = new TRadioButton(this);
        // Buttons are added and removed only at the end, so the index captured here stays right
        // for the button's whole life.
        int index = int(FButtons.size());
        button->FOnClick = [this, index](TObject*) { ButtonClicked(index); };
        button->SetParent(this);
        FButtons.append(button);
    }
    for (int i = 0; i < FButtons.size(); ++i) {
        FButtons[i]->SetCaption(FItems->Strings(i));
        FButtons[i]->SetEnabled(GetEnabled());
        FButtons[i]->SetChecked(i == FItemIndex);
    }
    // An index past the end has checked no button above and becomes -1: with index 3, cutting five
    // items to two leaves none chosen.
    if (FItemIndex >= FButtons.size())
        FItemIndex = -1;
    FUpdating = false;
    ArrangeButtons();
}

void TCustomRadioGroup::ArrangeButtons()
{
    if (FButtons.isEmpty())
        return;
    int textHeight = QFontMetrics(FontOf(GetFont()->GetHandle())).height();
    // Rounds up, so the last column may be shorter: 5 buttons in 2 columns give (5 + 2 - 1) / 2 =
    // 3, hence 3 and 2. With FHeight 107 and a text height of 13, room is 89, buttonHeight 29, and
    // half of the 2 left over makes topMargin 15. Button 4 then lands in column 1, row 1, at y 44.
    int perColumn = (int(FButtons.size()) + FColumns - 1) / FColumns;
    int buttonWidth = (FWidth - 10) / FColumns;
    int room = FHeight - textHeight - 5;
    int buttonHeight = room / perColumn;
    int topMargin = textHeight + 1 + (room % perColumn) / 2;
    for (int i = 0; i < FButtons.size(); ++i)
        FButtons[i]->SetBounds((i / perColumn) * buttonWidth + 8,
                               (i % perColumn) * buttonHeight + topMargin, buttonWidth,
                               buttonHeight);
}

void TCustomRadioGroup::ButtonClicked(int Index)
{
    if (FUpdating)
        return;
    FItemIndex = Index;
    Click();
}

void TCustomRadioGroup::SetItemIndex(int Value)
{
    // The buttons are made only in Loaded, so the index is stored as it comes and ItemsChanged
    // tests it against them later.
    if (GetComponentState().Contains(csLoading)) {
        FItemIndex = Value;
        return;
    }
    // With no buttons the upper bound is -1 as well, so any Value ends as -1.
    Value = std::clamp(Value, -1, int(FButtons.size()) - 1);
    if (Value == FItemIndex)
        return;
    // Unchecking does not click, so a change to -1 leaves the group without a click.
    if (FItemIndex >= 0)
        FButtons[FItemIndex]->SetChecked(false);
    FItemIndex = Value;
    // Checking the button clicks it, and so the group.
    if (FItemIndex >= 0)
        FButtons[FItemIndex]->SetChecked(true);
}

void TCustomRadioGroup::SetColumns(int Value)
{
    // At least 1, since ArrangeButtons divides by it.
    FColumns = std::clamp(Value, 1, 16);
    ArrangeButtons();
}

void TCustomRadioGroup::Dispatch(TMessage& Message)
{
    // The base goes first, so the buttons are arranged from the size and font it leaves.
    TCustomGroupBox::Dispatch(Message);
    switch (Message.Msg) {
    case WM_SIZE:
    case CM_FONTCHANGED:
        ArrangeButtons();
        break;
    case CM_ENABLEDCHANGED:
        for (TRadioButton* button : FButtons)
            button->SetEnabled(GetEnabled());
        break;
    default:
        break;
    }
}
