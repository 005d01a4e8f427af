/*
 * Implements a calculator control that works on a number kept as the text of a label, and a popup
 * version that hands its result to an owner. Button clicks and typed characters both end in
 * CalcKey, which edits the text or calls ApplyOperation. FStatus steers this: 0 is a finished
 * value that the next digit replaces, 1 a number being typed, 2 an error. FOperation and FOperand
 * hold the pending operation and its left side. UpdateOkCaption turns FOperation into the equal
 * button's caption, which the popup reads to choose between computing and closing.
 */
#include "editors/calculator.h"

#include "editors/edit_button_control.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/std_labels.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_format.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

#include <cmath>

// The calculator's form resource lives in this static library.
static void InitEditorsResources()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, so this function stays outside the one
    // below. Without the call the linker may drop the resource from a static library.
    Q_INIT_RESOURCE(editors);
}

namespace {

// Both the typing limit and the precision of shown results; a double keeps 15 decimal digits
// reliably.
constexpr int MaxDigits = 15;
// WM_MOUSEACTIVATE: a click does not activate the window.
constexpr LRESULT MaNoActivate = 3;
// The key each button sends, by its Tag; 'A' (12) belongs to no button.
const char16_t KeyOfTag[24] = {0,   '7', '8', '9', '/', 'S', 'C', '4', '5', '6', '*', '%',
                               'A', '1', '2', '3', '-', 'R', 8,   '0', 'I', '.', '+', '='};

bool IsOperation(QChar Key)
{
    return Key == u'+' || Key == u'-' || Key == u'*' || Key == u'/' || Key == u'%' || Key == u'=' ||
           Key == u'\r';
}

bool IsArithmetic(QChar Key)
{
    return Key == u'+' || Key == u'-' || Key == u'*' || Key == u'/';
}

} // namespace

LT_BEGIN_CLASS(TCalculatorEh, TCustomControl)
    LT_PROPERTY_DEFAULT(BorderStyle, GetBorderStyle, SetBorderStyle, bsNone)
    LT_PROPERTY(ClientHeight, GetDesignClientHeight, SetDesignClientHeight)
    LT_PROPERTY(ClientWidth, GetDesignClientWidth, SetDesignClientWidth)
    LT_PROPERTY(OldCreateOrder, GetOldCreateOrder, SetOldCreateOrder)
    LT_PROPERTY(PixelsPerInch, GetPixelsPerInch, SetPixelsPerInch)
    LT_PROPERTY(TextHeight, GetTextHeight, SetTextHeight)
    LT_METHOD(SpeedButtonClick)
LT_END_CLASS

TCalculatorEh::TCalculatorEh(TComponent* AOwner) : TCustomControl(AOwner)
{
    FParentColor = false;
    InitEditorsResources();
    ReadFormResourceFile(QStringLiteral(":/editors/calculator.form"), this);
    // The label and buttons exist only once the form is read, so the lookups must follow it. The
    // code that uses these two pointers tests them for null.
    FTextBox = ObjectAs<TLabel>(FindComponent(QStringLiteral("TextBox")));
    FEqualButton = ObjectAs<TSpeedButtonEh>(FindComponent(QStringLiteral("spEqual")));
    for (int i = 0; i < GetComponentCount(); ++i)
        if (auto* button = ObjectAs<TSpeedButtonEh>(GetComponent(i))) {
            button->SetStyle(ebsGlyphEh);
            button->SetActive(true);
        }
    AutoSizeToDesign();
    UpdateOkCaption();
}

TCalculatorEh::~TCalculatorEh() = default;

void TCalculatorEh::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    RecreateWnd();
}

void TCalculatorEh::SetDesignClientWidth(int Value)
{
    FDesignClientWidth = Value;
    AutoSizeToDesign();
}

void TCalculatorEh::SetDesignClientHeight(int Value)
{
    FDesignClientHeight = Value;
    AutoSizeToDesign();
}

void TCalculatorEh::SetPixelsPerInch(int Value)
{
    if (Value == 0 || Value > 35)
        FDesignPixelsPerInch = Value;
}

int TCalculatorEh::FrameThickness() const
{
    return FBorderStyle == bsSingle ? 2 : 0;
}

void TCalculatorEh::AutoSizeToDesign()
{
    int frame = FrameThickness();
    SetBounds(FLeft, FTop, FDesignClientWidth + frame, FDesignClientHeight + frame);
}

void TCalculatorEh::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    if (FBorderStyle == bsSingle)
        Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCalculatorEh::Paint()
{
    Canvas()->GetBrush()->SetColor(FColor);
    Canvas()->FillRect(GetClientRect());
}

// ---- display ------------------------------------------------------------------------------------

QString TCalculatorEh::DisplayText() const
{
    return FTextBox ? FTextBox->GetCaption() : QString();
}

QString TCalculatorEh::OkCaption() const
{
    return FEqualButton ? FEqualButton->GetCaption() : QString();
}

void TCalculatorEh::SetDisplay(const QString& Text)
{
    if (FTextBox)
        FTextBox->SetCaption(Text);
}

double TCalculatorEh::DisplayValue() const
{
    // The label then holds the word Error, which is not a number.
    if (FStatus == 2)
        return 0;
    return StrToFloat(DisplayText().trimmed());
}

// Leaves FStatus as it is; a caller that starts or ends an entry sets it itself.
void TCalculatorEh::ShowValue(double Value)
{
    SetDisplay(FloatToStrF(Value, ffGeneral, MaxDigits, 0));
}

void TCalculatorEh::SetError()
{
    FStatus = 2;
    SetDisplay(QStringLiteral("Error"));
}

void TCalculatorEh::ClearCalculator()
{
    FStatus = 0;
    ShowValue(0);
    // '=' means nothing is pending: ApplyOperation computes nothing for it and the caption becomes
    // Ok.
    FOperation = u'=';
    FOperand = 0;
    UpdateOkCaption();
}

// "=" while an operation waits for its second operand, so Enter computes before it accepts.
void TCalculatorEh::UpdateOkCaption()
{
    if (FEqualButton)
        FEqualButton->SetCaption(IsArithmetic(FOperation) ? QStringLiteral("=")
                                                          : QStringLiteral("Ok"));
}

void TCalculatorEh::CheckFirstDigit()
{
    if (FStatus != 0)
        return;
    // The 0 put here is replaced by a digit but kept before a decimal separator, so typing a point
    // and 5 gives 0.5.
    FStatus = 1;
    SetDisplay(QStringLiteral("0"));
}

// ---- keys ---------------------------------------------------------------------------------------

void TCalculatorEh::SpeedButtonClick(TObject* Sender)
{
    // Tag 0 sends a null character, which matches no key in CalcKey.
    int tag = static_cast<TComponent*>(Sender)->GetTag();
    if (tag >= 0 && tag < 24)
        CalcKey(QChar(KeyOfTag[tag]));
}

void TCalculatorEh::KeyPress(QChar& Key)
{
    TCustomControl::KeyPress(Key);
    CalcKey(Key);
}

void TCalculatorEh::TypeDigit(QChar Digit)
{
    CheckFirstDigit();
    QString text = DisplayText();
    if (text == QStringLiteral("0"))
        text.clear();
    // Text in exponent form can't be extended, since a digit added at its end would change the
    // exponent.
    if (text.contains(u'E'))
        return;
    // A leading minus does not use up a place, but a decimal separator does.
    int limit = text.startsWith(u'-') ? MaxDigits + 1 : MaxDigits;
    if (text.size() < limit)
        text += Digit;
    SetDisplay(text);
}

void TCalculatorEh::Backspace()
{
    // Turns a finished value into 0 first, so Backspace clears a result instead of cutting it. -5
    // also becomes 0, as a lone minus is no number.
    CheckFirstDigit();
    QString text = DisplayText();
    if (text.size() == 1 || (text.size() == 2 && text.startsWith(u'-')))
        text = QStringLiteral("0");
    else
        text.chop(1);
    SetDisplay(text);
}

// Applies the pending operation to FOperand and the display, then keeps the result as the left
// side for Key. With no second operand typed (FStatus 0) it only replaces the operation: 5 + * 3 =
// gives 15.
void TCalculatorEh::ApplyOperation(QChar Key)
{
    if (FStatus == 1) {
        // Reset before computing, because SetError may raise it to 2 and that must last.
        FStatus = 0;
        double r = DisplayValue();
        // For + and - the percentage is of the left side: 200 + 10 % makes r = 200 * 10 / 100 = 20
        // and shows 220. For * and / it is a plain hundredth: 50 * 10 % shows 5.
        if (Key == u'%') {
            if (FOperation == u'*' || FOperation == u'/')
                r = r / 100;
            else if (FOperation == u'+' || FOperation == u'-')
                r = FOperand * r / 100;
        }
        if (FOperation == u'+')
            ShowValue(FOperand + r);
        else if (FOperation == u'-')
            ShowValue(FOperand - r);
        else if (FOperation == u'*')
            ShowValue(FOperand * r);
        else if (FOperation == u'/') {
            if (r == 0)
                SetError();
            else
                ShowValue(FOperand / r);
        }
    }
    FOperation = Key;
    FOperand = DisplayValue();
}

void TCalculatorEh::CalcKey(QChar Key)
{
    if (Key >= u'a' && Key <= u'z')
        Key = Key.toUpper();
    // After an error other keys become a null character, which matches no branch below; C alone
    // gets through to reset the state.
    if (FStatus == 2 && Key != u'C')
        Key = QChar();
    QChar decimal = FormatSettings.DecimalSeparator;
    // Comma and point both enter the configured separator, and a second one is ignored. The
    // caption needs no update here, as FOperation is unchanged.
    if (Key == u',' || Key == u'.' || Key == decimal) {
        CheckFirstDigit();
        if (!DisplayText().contains(decimal))
            SetDisplay(DisplayText() + decimal);
        return;
    }
    // isDigit also accepts digits of other scripts, hence the limit to ASCII.
    if (Key.isDigit() && Key.unicode() < 128) {
        TypeDigit(Key);
    } else if (Key == QChar(8)) {
        Backspace();
    } else if (IsOperation(Key)) {
        ApplyOperation(Key);
    } else if ((Key == u'R' || Key == u'S') && FStatus != 2) {
        // Ends the entry first, so a following digit starts a new number and SetError below can
        // still set 2.
        FStatus = 0;
        double value = DisplayValue();
        if (Key == u'R')
            value == 0 ? SetError() : ShowValue(1 / value);
        else
            value < 0 ? SetError() : ShowValue(std::sqrt(value));
    } else if (Key == u'I') {
        ShowValue(-DisplayValue());
    } else if (Key == u'C' || Key == QChar(27)) {
        ClearCalculator();
    } else if (Key == QChar(3)) {
        CopyDisplay();
    } else if (Key == QChar(22)) {
        PasteDisplay();
    }
    UpdateOkCaption();
}

void TCalculatorEh::CopyDisplay()
{
    Clipboard()->SetAsText(DisplayText());
}

void TCalculatorEh::PasteDisplay()
{
    QString text = Clipboard()->GetAsText();
    if (!text.isEmpty())
        ShowValue(StrToFloat(text.trimmed()));
}

bool TCalculatorEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    // The base class gets the wheel first; the value changes only if it did not handle the message
    // and no error is shown.
    if (!TCustomControl::DoMouseWheelDown(Shift, MousePos) && FStatus != 2)
        ShowValue(DisplayValue() - 1);
    return true;
}

bool TCalculatorEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (!TCustomControl::DoMouseWheelUp(Shift, MousePos) && FStatus != 2)
        ShowValue(DisplayValue() + 1);
    return true;
}

// ---- TPopupCalculatorEh -------------------------------------------------------------------------

LT_BEGIN_CLASS(TPopupCalculatorEh, TCalculatorEh)
LT_END_CLASS

TPopupCalculatorEh::TPopupCalculatorEh(TComponent* AOwner) : TCalculatorEh(AOwner)
{
    FControlStyle.Include(csReplicatable);
    FTabStop = false;
    // While the base constructor ran, its own FrameThickness was in effect, not the override here;
    // sizing again adds the popup's frame.
    AutoSizeToDesign();
}

int TPopupCalculatorEh::FrameThickness() const
{
    // Two pixels on each of two sides, as PaintFrame draws them: the dark line and the raised
    // edge.
    return 2 * 2;
}

void TPopupCalculatorEh::CreateParams(TCreateParams& Params)
{
    TCalculatorEh::CreateParams(Params);
    Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP;
    // Assigned rather than added, which drops a client edge set by the base class; PaintFrame
    // draws the frame instead.
    Params.ExStyle = WS_EX_TOOLWINDOW;
    Params.WndParent = nullptr;
}

void TPopupCalculatorEh::AskOwnerToClose(bool Accept)
{
    if (IPopupOwnerEh* owner = PopupOwnerOf(this))
        owner->CloseUp(Accept);
}

void TPopupCalculatorEh::CalcKey(QChar Key)
{
    // Ok means nothing is pending, so the key accepts. After 2 + 3 the first = shows 5 and turns
    // the caption to Ok; the next one closes.
    if ((Key == u'\r' || Key == u'=') && OkCaption() == QStringLiteral("Ok"))
        return AskOwnerToClose(true);
    TCalculatorEh::CalcKey(Key);
}

void TPopupCalculatorEh::KeyDown(WORD& Key, TShiftState Shift)
{
    TCalculatorEh::KeyDown(Key, Shift);
    if (Key == VK_ESCAPE) {
        AskOwnerToClose(false);
        Key = 0;
    }
}

// A dark line with a raised edge inside it.
void TPopupCalculatorEh::PaintFrame(HDC DC)
{
    TRect rect(0, 0, FWidth, FHeight);
    HBRUSH dark = CreateSolidBrush(ColorToRGB(cl3DDkShadow));
    FrameRect(DC, &rect, dark);
    DeleteObject(dark);
    InflateRect(&rect, -1, -1);
    DrawEdge(DC, &rect, BDR_RAISEDINNER, BF_RECT);
}

void TPopupCalculatorEh::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOUSEACTIVATE:
        Message.Result = MaNoActivate;
        return;
    case WM_GETDLGCODE:
        // Claims the arrows, Tab and the other keys, so dialog navigation does not take them.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        return;
    case CM_WANTSPECIALKEY:
        if (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) {
            AskOwnerToClose(Message.WParam == VK_RETURN);
            Message.Result = 1;
            return;
        }
        return TCalculatorEh::Dispatch(Message);
    case CM_DEFERREDCANCELEH:
        return AskOwnerToClose(false);
    case WM_NCCALCSIZE:
        return ShrinkClientByBorder(Message, FBorderWidth);
    case WM_NCPAINT:
        return PaintFrame(HDC(Message.WParam));
    default:
        TCalculatorEh::Dispatch(Message);
    }
}

bool TPopupCalculatorEh::Accepted()
{
    // False while an arithmetic operation is pending, and also without an equal button, as the
    // caption is then empty.
    return OkCaption() == QStringLiteral("Ok");
}

Variant TPopupCalculatorEh::GetValue()
{
    // DisplayValue would turn an error into 0, so it is passed on as an error variant instead.
    if (Status() == 2)
        return Variant::FromError(-1);
    return Variant(DisplayValue());
}

void TPopupCalculatorEh::SetValue(const Variant& Value)
{
    // Drops a pending operation or error first, since ShowValue alone would keep both. The next
    // digit then replaces the value.
    ClearCalculator();
    ShowValue(Value.AsDouble());
}

void TPopupCalculatorEh::SetFlat(bool Value)
{
    if (Value == FFlat)
        return;
    FFlat = Value;
    for (int i = 0; i < GetComponentCount(); ++i)
        if (auto* button = ObjectAs<TSpeedButtonEh>(GetComponent(i)))
            button->SetFlat(Value);
}
