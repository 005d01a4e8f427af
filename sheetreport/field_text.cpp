#include "sheetreport/field_text.h"

#include "platform/db/field.h"
#include "sheetreport/sheet_utils.h"

namespace {

// Texts longer than this are cut when they travel as array values.
constexpr int MaxArrayText = 512;

} // namespace

TValueKind ValueKind(TFieldType Type)
{
    switch (Type) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
        return TValueKind::Text;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return TValueKind::Integer;
    case ftBoolean:
        return TValueKind::Boolean;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return TValueKind::Float;
    case ftDate:
    case ftTime:
    case ftDateTime:
        return TValueKind::Date;
    default:
        return TValueKind::Other;
    }
}

namespace {

// A text that a cell shows as written: no carriage returns and no double quotes, which the
// spreadsheet would take as the delimiters of a text.
QString CellText(QString Text)
{
    RemoveChar(u'\r', Text);
    ReplaceChar(u'"', u'\'', Text);
    return Text;
}

} // namespace

bool HandlerText(TField* Field, QString& Text)
{
    Text.clear();
    if (!Field->GetOnGetText())
        return false;
    Text = Field->GetDisplayText();
    ReplaceChar(u'"', u'\'', Text);
    return true;
}

Variant FieldToVariant(TField* Field)
{
    if (Field->IsNull())
        return Variant(QString());
    QString text;
    if (HandlerText(Field, text))
        return Variant(text);
    switch (ValueKind(Field->GetDataType())) {
    case TValueKind::Text:
        return Variant(u'\'' + CellText(Field->GetAsString()).left(MaxArrayText));
    case TValueKind::Integer:
        return Field->GetValue();
    case TValueKind::Boolean:
        return Variant(Field->GetAsBoolean());
    case TValueKind::Float:
        return Variant(Field->GetAsFloat());
    case TValueKind::Date:
        return Variant::FromDateTime(Field->GetAsDateTime());
    case TValueKind::Other:
        break;
    }
    return Variant(QString());
}

QString FieldToText(TField* Field)
{
    if (Field->IsNull())
        return QString();
    QString text;
    if (HandlerText(Field, text))
        return text;
    switch (ValueKind(Field->GetDataType())) {
    case TValueKind::Text:
        // Pasted text goes in as if typed: the apostrophe keeps a string a string.
        text = u'\'' + Field->GetAsString();
        if (text.contains(u'\r') || text.contains(u'\n') || text.contains(u'\t'))
            return u'"' + CellText(text) + u'"';
        return text;
    case TValueKind::Other:
        return QString();
    default:
        return Field->GetText();
    }
}
