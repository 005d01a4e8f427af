/*
 * Keeps a number in FNumberValue and the matching text in step, in both directions. Data arrives
 * through DataChanged, which chooses the edit format and hands the value to InternalSetValue; that
 * stores it and writes either the edit text or the display text. Typing is filtered by KeyPress
 * and IsValidChar, then Change regroups the text and ParseEditText reads it back into
 * FNumberValue, which UpdateFieldFromText passes to the data link. The FSettingText flag, held by
 * SetTextGuarded, separates text written by the code from text typed by the user.
 */
#include "editors/db_number_edit.h"

#include "editors/number_edit_text.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/number_format.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/sounds.h"

LT_BEGIN_CLASS(TCustomDBNumberEditEh, TCustomDBEditEh)
LT_END_CLASS

TCustomDBNumberEditEh::TCustomDBNumberEditEh(TComponent* AOwner) : TCustomDBEditEh(AOwner)
{
    // With csSetCaption the control's text would follow its component name, which is not a number.
    FControlStyle.Exclude(csSetCaption);
    SetMaxLength(0);
    // Virtual calls made while the base constructor runs do not reach this class's overrides, so
    // the button and the first data update are started here.
    RecreateEditButton();
    DataChangeCallback();
}

TCustomDBNumberEditEh::~TCustomDBNumberEditEh() = default;

std::unique_ptr<TEditButtonEh> TCustomDBNumberEditEh::NewEditButton()
{
    return std::make_unique<TDropDownEditButtonEh>(static_cast<TWinControl*>(this));
}

TAlignment TCustomDBNumberEditEh::DefaultAlignment()
{
    return GetField() ? TCustomDBEditEh::DefaultAlignment() : taRightJustify;
}

// ---- properties ---------------------------------------------------------------------------------

void TCustomDBNumberEditEh::SetDecimalPlaces(int Value)
{
    if (Value == FDecimalPlaces)
        return;
    // The limit is applied after the comparison: -1 is stored as 0, which allows no decimals.
    FDecimalPlaces = std::max(0, Value);
    DataChangeCallback();
    Invalidate();
}

QString TCustomDBNumberEditEh::FieldDisplayFormat() const
{
    TField* field = GetField();
    if (auto* numeric = ObjectAs<TNumericField>(field))
        return numeric->GetDisplayFormat();
    if (auto* dateTime = ObjectAs<TDateTimeField>(field))
        return dateTime->GetDisplayFormat();
    return QString();
}

QString TCustomDBNumberEditEh::GetDisplayFormat() const
{
    // The flag decides, not the string: an empty format given to the edit still overrides the
    // field's.
    return FDisplayFormatAssigned ? FStoredDisplayFormat : FieldDisplayFormat();
}

void TCustomDBNumberEditEh::SetDisplayFormat(const QString& Value)
{
    // Without the flag in this test, a first assignment of the empty default would be dropped and
    // the field's format would stay in force.
    if (FDisplayFormatAssigned && Value == FStoredDisplayFormat)
        return;
    FStoredDisplayFormat = Value;
    FDisplayFormatAssigned = true;
    Invalidate();
    DataChangeCallback();
}

bool TCustomDBNumberEditEh::GetCurrency() const
{
    if (FCurrencyAssigned)
        return FStoredCurrency;
    auto* field = ObjectAs<TFloatField>(GetField());
    return field && field->GetCurrency();
}

void TCustomDBNumberEditEh::SetCurrency(bool Value)
{
    if (FCurrencyAssigned && Value == FStoredCurrency)
        return;
    FStoredCurrency = Value;
    FCurrencyAssigned = true;
    Invalidate();
    DataChangeCallback();
}

double TCustomDBNumberEditEh::GetMinValue() const
{
    // A limit given to the edit wins over the field's; 0 is returned when neither has one.
    if (FMinValueAssigned)
        return FStoredMinValue;
    if (auto* integer = ObjectAs<TIntegerField>(GetField()))
        return integer->GetMinValue();
    if (auto* real = ObjectAs<TFloatField>(GetField()))
        return real->GetMinValue();
    return 0;
}

double TCustomDBNumberEditEh::GetMaxValue() const
{
    if (FMaxValueAssigned)
        return FStoredMaxValue;
    if (auto* integer = ObjectAs<TIntegerField>(GetField()))
        return integer->GetMaxValue();
    if (auto* real = ObjectAs<TFloatField>(GetField()))
        return real->GetMaxValue();
    return 0;
}

void TCustomDBNumberEditEh::SetMinValue(double Value)
{
    if (FMinValueAssigned && Value == FStoredMinValue)
        return;
    FStoredMinValue = Value;
    // During loading the other properties may not be set yet, so the data is left alone until the
    // form is complete.
    if (!GetComponentState().Contains(csLoading) && IsUnbound())
        UpdateData();
    FMinValueAssigned = true;
}

void TCustomDBNumberEditEh::SetMaxValue(double Value)
{
    if (FMaxValueAssigned && Value == FStoredMaxValue)
        return;
    FStoredMaxValue = Value;
    if (!GetComponentState().Contains(csLoading) && IsUnbound())
        UpdateData();
    FMaxValueAssigned = true;
}

double TCustomDBNumberEditEh::ClampValue(double Value) const
{
    // The stored limits are used, not GetMinValue and GetMaxValue, so limits that those take from
    // the field have no effect here.
    return ClampNumberEh(Value, FStoredMinValue, FStoredMaxValue);
}

// ---- value and text -----------------------------------------------------------------------------

QString TCustomDBNumberEditEh::DisplayValueText()
{
    if (FNumberValue.IsNull())
        return QString();
    double value = FNumberValue.AsDouble();
    QString format = GetDisplayFormat();
    if (!format.isEmpty())
        return FormatFloat(format, value);
    // Reached only without a display format. The number of decimals comes from the format
    // settings, not from FDecimalPlaces.
    if (GetCurrency())
        return CurrToStrF(Currency::FromDouble(value), ffCurrency, FormatSettings.CurrencyDecimals);
    return FloatToStr(value);
}

void TCustomDBNumberEditEh::SetTextGuarded(const QString& Text)
{
    if (FSettingText)
        return;
    FSettingText = true;
    try {
        // The base version is named on purpose: the override in this class leads back through
        // InternalSetValue to this guard, which would return without writing the text.
        TCustomDBEditEh::InternalSetText(Text);
    } catch (...) {
        // The flag must fall on an exception too, or every later text would be ignored here and
        // typing would no longer be parsed.
        FSettingText = false;
        throw;
    }
    FSettingText = false;
}

void TCustomDBNumberEditEh::DataChanged()
{
    QString format = GetDisplayFormat();
    // An explicit format goes before currency; the currency edit format serves only when the
    // format is empty. This must be settled before InternalSetValue, which formats the focused
    // text with FEditFormat.
    FEditFormat = !format.isEmpty() || !GetCurrency() ? EditFormatFromDisplayFormat(format)
                                                      : CurrencyEditFormat();
    if (TField* field = GetField())
        InternalSetValue(field->GetValue());
    else
        InternalSetValue(IsUnbound() ? FDataLink->GetUnboundValue() : Variant::Null());
    UpdateTextAlignment();
    UpdateReadOnlyState();
    SetModified(false);
}

void TCustomDBNumberEditEh::InternalSetValue(const Variant& Value)
{
    if (Value.IsNull() || Value.IsEmpty()) {
        SetTextGuarded(QString());
        FNumberValue = Variant::Null();
        return;
    }
    double number = Value.AsDouble();
    // Stored before the text is written, because DisplayValueText reads FNumberValue.
    FNumberValue = Variant(number);
    FDataLink->Modified();
    if (FEditFocused && FDataLink->CanModify())
        ReformatEditText(FEditFormat.isEmpty() ? FloatToStr(number)
                                               : FormatFloat(FEditFormat, number));
    else
        SetTextGuarded(DisplayValueText());
}

void TCustomDBNumberEditEh::InternalSetText(const QString& Text)
{
    if (Text.isEmpty())
        return InternalSetValue(Variant::Null());
    InternalSetValue(Variant(StrToFloat(NormalizeNumberText(Text))));
}

void TCustomDBNumberEditEh::AssignValue(const Variant& Value)
{
    if (Value.IsNull() || Value.IsEmpty())
        return TCustomDBEditEh::AssignValue(Variant::Null());
    TCustomDBEditEh::AssignValue(Variant(ClampValue(Value.AsDouble())));
}

void TCustomDBNumberEditEh::UpdateFieldFromText()
{
    // The number is written, not the text, so digits hidden by the display format are not lost.
    FDataLink->SetValue(FNumberValue);
}

// A text left half-typed is checked when the edit is left: it is not written as Null.
void TCustomDBNumberEditEh::UpdateData()
{
    QString text = NormalizeNumberText(GetText());
    double value = 0;
    // The result is not needed: the call is there for the conversion error StrToFloat raises,
    // which leaves before the base class updates the data. ParseEditText has already made the
    // value Null for such a text.
    if (FEditFocused && !text.isEmpty() && !IsValidNumberText(text, value))
        StrToFloat(text);
    TCustomDBEditEh::UpdateData();
}

void TCustomDBNumberEditEh::Change()
{
    if (!FSettingText) {
        ReformatEditText(GetText());
        ParseEditText();
    }
    TCustomDBEditEh::Change();
}

void TCustomDBNumberEditEh::ReformatEditText(const QString& Text)
{
    QString text = Text;
    // A lone minus is the start of a negative number and is kept as typed.
    if (!text.isEmpty() && text != QStringLiteral("-"))
        text = NormalizeNumberText(text);
    text = InsertThousandSeparators(text, GroupsDigits());
    if (text == GetText())
        return;
    // Length and caret are read before the text is replaced, since both change with it.
    int oldLength = int(GetText().size());
    int oldStart = GetSelStart();
    SetTextGuarded(text);
    // The caret keeps its distance from the end, as separators may appear to its left. With "1234"
    // and the caret after the 2, the new text "1,234" gives 5 - (4 - 2) = 3, again just after the
    // 2.
    if (Focused() && !GetComponentState().Contains(csDesigning))
        SetSelStart(int(text.size()) - (oldLength - oldStart));
}

// An intermediate text that is not a number yet ("." of ".5", "1E" of "1E5") reads as Null.
void TCustomDBNumberEditEh::ParseEditText()
{
    QString text = NormalizeNumberText(GetEditText());
    if (text.isEmpty()) {
        FNumberValue = Variant::Null();
        SetTextGuarded(QString());
        return;
    }
    double value = 0;
    if (!IsValidNumberText(text, value)) {
        FNumberValue = Variant::Null();
        return;
    }
    // A sign alone counts as zero. Other numbers are clamped in FNumberValue only and the text
    // stays as typed; with a minimum of 10, rewriting it at the first digit would make "15"
    // impossible to type.
    FNumberValue = text == QStringLiteral("+") || text == QStringLiteral("-")
                       ? Variant(0)
                       : Variant(ClampValue(value));
}

// ---- typing -------------------------------------------------------------------------------------

bool TCustomDBNumberEditEh::IsValidChar(QChar Ch)
{
    QString text = GetText();
    // The check runs on the text as it would be after the key, with the selection replaced.
    text.replace(GetSelStart(), GetSelLength(), QString(Ch));
    text = NormalizeNumberText(text);
    qsizetype point = text.indexOf(FormatSettings.DecimalSeparator);
    if (point >= 0) {
        qsizetype exponent = text.indexOf(u'E', point, Qt::CaseInsensitive);
        qsizetype end = exponent >= 0 ? exponent : text.size();
        // Digits of an exponent do not count as decimals. With two places, "1.25E3" passes (4 - 1
        // - 1 = 2) while "1.234" is refused (5 - 1 - 1 = 3).
        if (end - point - 1 > FDecimalPlaces)
            return false;
    }
    if (text.isEmpty())
        return true;
    double value = 0;
    if (!IsValidNumberText(text, value))
        return false;
    // A negative number is refused while typing only when both limits are given and rule it out,
    // as 0 and 100 do.
    bool nonNegative =
        FMinValueAssigned && FMaxValueAssigned && FStoredMinValue >= 0 && FStoredMaxValue > 0;
    return !(nonNegative && value < 0);
}

void TCustomDBNumberEditEh::KeyPress(QChar& Key)
{
    TCustomDBEditEh::KeyPress(Key);
    if (Key.isNull())
        return;
    // Either key types the locale's separator. This comes before IsValidChar, which looks for that
    // separator to count decimals.
    if (Key == u',' || Key == u'.')
        Key = FormatSettings.DecimalSeparator;
    // Codes below 32, such as Backspace, are editing keys and pass unchecked.
    if (Key.unicode() >= 32 && !IsValidChar(Key)) {
        MessageBeep(0);
        Key = QChar();
    }
}

void TCustomDBNumberEditEh::KeyDown(WORD& Key, TShiftState Shift)
{
    TCustomDBEditEh::KeyDown(Key, Shift);
    if ((Key == VK_UP || Key == VK_DOWN) && !FReadOnly) {
        StepValue(Key == VK_UP);
        // The key is used up, so the arrow does not also move the caret.
        Key = 0;
    }
}

void TCustomDBNumberEditEh::StepValue(bool Up)
{
    // The increment is tested first, so that a zero step does not ask to start an edit.
    if (FIncrement == 0 || !EditCanModify())
        return;
    double next = FNumberValue.IsNull() ? FIncrement
                                        : FNumberValue.AsDouble() + (Up ? FIncrement : -FIncrement);
    // A step past a limit stops at it: 9.5 plus 1 with limits 0 and 10 gives 10.
    InternalSetValue(Variant(ClampValue(next)));
    if (Focused())
        SelectAll();
}

bool TCustomDBNumberEditEh::GroupsDigits() const
{
    // In a format string the comma asks for grouping whatever separator the locale shows.
    return FEditFormat.contains(u',');
}

// A pasted comma is a decimal separator as a typed one is, unless it groups the digits.
QString TCustomDBNumberEditEh::TextToPaste() const
{
    return PastedNumberText(TCustomDBEditEh::TextToPaste(), GroupsDigits());
}

// A paste that does not make a number puts the old text back, with a beep.
void TCustomDBNumberEditEh::PasteNumber(TMessage& Message)
{
    QString old = GetEditText();
    // The base class does the paste itself; calling this class's Dispatch would come straight back
    // here.
    TCustomDBEditEh::Dispatch(Message);
    QString text = NormalizeNumberText(GetEditText());
    double value = 0;
    if (text.isEmpty() || IsValidNumberText(text, value))
        return ParseEditText();
    MessageBeep(0);
    SetTextGuarded(old);
    // The paste may have changed FNumberValue through Change, so it is read again from the
    // restored text.
    ParseEditText();
    SelectAll();
}

void TCustomDBNumberEditEh::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_PASTE)
        return PasteNumber(Message);
    TCustomDBEditEh::Dispatch(Message);
}

// The getters of the format, currency and limits fall back to the field. Their LT_STORED
// conditions keep such borrowed values from being saved as the edit's own.
LT_BEGIN_CLASS(TDBNumberEditEh, TCustomDBNumberEditEh)
    LT_DB_EDIT_PUBLISHED
    LT_PROPERTY(currency, GetCurrency, SetCurrency)
    LT_STORED(&TCustomDBNumberEditEh::CurrencyAssigned)
    LT_PROPERTY_DEFAULT(DecimalPlaces, GetDecimalPlaces, SetDecimalPlaces, 2)
    LT_PROPERTY(DisplayFormat, GetDisplayFormat, SetDisplayFormat)
    LT_STORED(&TCustomDBNumberEditEh::DisplayFormatAssigned)
    LT_PROPERTY(EditButton, GetEditButton, SetEditButton)
    LT_PROPERTY_DEFAULT(Increment, GetIncrement, SetIncrement, 1.0)
    // The limits go before the value, which is kept within them.
    LT_PROPERTY(MaxValue, GetMaxValue, SetMaxValue)
    LT_STORED(&TCustomDBNumberEditEh::MaxValueAssigned)
    LT_PROPERTY(MinValue, GetMinValue, SetMinValue)
    LT_STORED(&TCustomDBNumberEditEh::MinValueAssigned)
    LT_PROPERTY(PasswordChar, GetPasswordChar, SetPasswordChar)
    LT_PROPERTY(Value, GetValue, SetValue)
    LT_STORED(&TCustomDBNumberEditEh::IsValueStored)
    LT_EVENT(OnButtonClick)
    LT_EVENT(OnButtonDown)
LT_END_CLASS
