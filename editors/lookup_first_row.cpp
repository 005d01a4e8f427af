/*
 * Describes a special row by its cell texts, colour, font, key value and shortcut. SplitCellsText
 * cuts the text into the cells that GetCellText serves by index. Colour and font come from the
 * owner control until the row has its own, which the assigned flags record and the property
 * storage consults. Changes are reported through Changed, which stays silent while FUpdateCount is
 * above zero, so a group of changes can end in one OnChanged.
 */
#include "editors/lookup_first_row.h"

#include "editors/key_values.h"
#include "platform/forms/control.h"
#include "platform/rtl/type_registry.h"

namespace {

bool IsControlChar(QChar Ch)
{
    // Character 0 is left out on purpose of the range: SplitCellsText treats it as the end of the
    // text.
    return Ch.unicode() >= 1 && Ch.unicode() <= 31;
}

void SkipControlChars(const QString& Text, int& Pos)
{
    while (Pos < Text.size() && IsControlChar(Text[Pos]))
        ++Pos;
}

// The quoted text at Pos (a doubled quote stands for one); Pos ends after the closing quote.
QString ExtractQuoted(const QString& Text, int& Pos)
{
    QString result;
    // Steps over the opening quote, which the caller has already seen.
    ++Pos;
    // Without a closing quote the cell runs to the end of the text.
    while (Pos < Text.size()) {
        QChar ch = Text[Pos++];
        if (ch != QLatin1Char('"')) {
            result += ch;
            continue;
        }
        if (Pos < Text.size() && Text[Pos] == QLatin1Char('"')) {
            result += ch;
            ++Pos;
            continue;
        }
        break;
    }
    return result;
}

QString ExtractPlain(const QString& Text, int& Pos)
{
    int start = Pos;
    // Control characters such as tabs and line breaks end a plain cell just as ';' does; spaces
    // are kept.
    while (Pos < Text.size() && Text[Pos] != QLatin1Char(';') && Text[Pos].unicode() >= 32)
        ++Pos;
    return Text.mid(start, Pos - start);
}

} // namespace

// Quotes protect a ';' inside a cell: a;"b;c";d gives a, b;c and d. An empty cell in the middle is
// kept, so a;;b gives three cells, but a trailing ';' adds none, so a; gives one.
QStringList SplitCellsText(const QString& Text)
{
    QStringList cells;
    int pos = 0;
    SkipControlChars(Text, pos);
    while (pos < Text.size() && Text[pos] != QChar()) {
        cells.append(Text[pos] == QLatin1Char('"') ? ExtractQuoted(Text, pos)
                                                   : ExtractPlain(Text, pos));
        SkipControlChars(Text, pos);
        if (pos < Text.size() && Text[pos] == QLatin1Char(';')) {
            ++pos;
            SkipControlChars(Text, pos);
        }
    }
    return cells;
}

LT_BEGIN_CLASS(TSpecRowEh, TPersistent)
    LT_PROPERTY(CellsText, GetCellsText, SetCellsText)
    LT_PROPERTY(Color, GetColor, SetColor)
    LT_STORED(&TSpecRowEh::GetColorAssigned)
    LT_PROPERTY(Font, GetFont, SetFont)
    LT_STORED(&TSpecRowEh::GetFontAssigned)
    LT_PROPERTY_DEFAULT(ShortCut, GetShortCut, SetShortCut, TShortCut(scAlt | VK_DELETE))
    LT_PROPERTY_DEFAULT(ShowIfNotInKeyList, GetShowIfNotInKeyList, SetShowIfNotInKeyList, true)
    LT_PROPERTY(Value, GetValue, SetValue)
    LT_STORED(&TSpecRowEh::IsValueStored)
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, false)
LT_END_CLASS

TSpecRowEh::TSpecRowEh(TPersistent* Owner)
    : FOwner(Owner), FCellsStrings(std::make_unique<TStringList>()),
      FFont(std::make_unique<TFont>()), FShortCut(scAlt | VK_DELETE)
{
    if (auto* control = ObjectAs<TControl>(Owner))
        FFont->Assign(control->GetFont());
    // Hooked up after the owner's font has been copied, so that this first copy does not count as
    // a font of the row's own.
    FFont->FOnChange = [this](TObject*) { FontChanged(); };
}

TSpecRowEh::~TSpecRowEh() = default;

void TSpecRowEh::FontChanged()
{
    // Copying the owner's font in GetFont also raises this event, but it must neither mark the
    // font as assigned nor report a change.
    if (FCopyingOwnerFont)
        return;
    FFontAssigned = true;
    Changed();
}

void TSpecRowEh::EndUpdate()
{
    --FUpdateCount;
    // Reports even when nothing was changed in between; with nested updates only the outermost
    // call gets through.
    Changed();
}

void TSpecRowEh::Changed()
{
    if (OnChanged && FUpdateCount == 0)
        OnChanged(this);
}

void TSpecRowEh::SetCellsText(const QString& Value)
{
    if (Value == FCellsText)
        return;
    FCellsText = Value;
    FCellsStrings->BeginUpdate();
    FCellsStrings->Clear();
    for (const QString& cell : SplitCellsText(Value))
        FCellsStrings->Add(cell);
    FCellsStrings->EndUpdate();
    Changed();
}

QString TSpecRowEh::GetCellText(int Index) const
{
    if (Index < 0 || Index >= FCellsStrings->Count())
        return QString();
    return FCellsStrings->Strings(Index);
}

TColor TSpecRowEh::GetColor() const
{
    if (FColorAssigned)
        return FColor;
    if (auto* control = ObjectAs<TControl>(FOwner))
        return control->GetColor();
    return FColor;
}

void TSpecRowEh::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    FColorAssigned = true;
    Changed();
}

TFont* TSpecRowEh::GetFont()
{
    if (FFontAssigned)
        return FFont.get();
    auto* control = ObjectAs<TControl>(FOwner);
    // While the row has no font of its own, the copy is refreshed on reading, and only when the
    // font handles show that the owner's font differs.
    if (control && control->GetFont()->GetHandle() != FFont->GetHandle()) {
        FCopyingOwnerFont = true;
        FFont->Assign(control->GetFont());
        FCopyingOwnerFont = false;
    }
    return FFont.get();
}

void TSpecRowEh::SetFont(TFont* Value)
{
    // FFont's change event does the rest: FontChanged marks the font as assigned and reports it.
    FFont->Assign(Value);
}

void TSpecRowEh::SetValue(const Variant& Value)
{
    bool same = false;
    try {
        same = Value == FValue;
    } catch (const std::exception&) {
        // Values that cannot be compared are different.
    }
    if (same)
        return;
    FValue = Value;
    Changed();
}

void TSpecRowEh::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    Changed();
}

void TSpecRowEh::SetShowIfNotInKeyList(bool Value)
{
    if (Value == FShowIfNotInKeyList)
        return;
    FShowIfNotInKeyList = Value;
    Changed();
}

bool TSpecRowEh::IsValueStored() const
{
    // An Unassigned value differs from Null here, so it is stored.
    return !VariantsEqualEh(FValue, Variant::Null());
}

bool TSpecRowEh::MatchesValue(const Variant& V) const
{
    // A hidden row matches no value, not even its own.
    return FVisible && VariantsEqualEh(FValue, V);
}

void TSpecRowEh::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TSpecRowEh>(Source);
    if (!source)
        return TPersistent::Assign(Source);
    // Holds back the reports of the setters below, so that EndUpdate sends a single one.
    BeginUpdate();
    SetCellsText(source->FCellsText);
    // Takes the colour the source shows, which may be that of its owner control.
    SetColor(source->GetColor());
    // A font the source merely borrows from its owner is not copied; this row then keeps its own
    // font setting.
    if (source->FFontAssigned)
        SetFont(source->FFont.get());
    FShortCut = source->FShortCut;
    SetShowIfNotInKeyList(source->FShowIfNotInKeyList);
    SetValue(source->FValue);
    SetVisible(source->FVisible);
    EndUpdate();
}
