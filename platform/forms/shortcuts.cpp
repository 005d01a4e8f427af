/*
 * Converts a shortcut between its 16-bit value, a key with its shift state, and text. Both text
 * directions rest on the same tables: KeyFromName searches by running KeyName over the key codes,
 * so a name added to NamedKeys can be written and read back without further code.
 */
#include "platform/forms/shortcuts.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<WORD, const char*>, 15> NamedKeys{{
    {VK_BACK, "BkSp"},
    {VK_TAB, "Tab"},
    {VK_ESCAPE, "Esc"},
    {VK_RETURN, "Enter"},
    {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},
    {VK_NEXT, "PgDn"},
    {VK_END, "End"},
    {VK_HOME, "Home"},
    {VK_LEFT, "Left"},
    {VK_UP, "Up"},
    {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},
    {VK_INSERT, "Ins"},
    {VK_DELETE, "Del"},
}};

// The order here is the order of the prefixes in the text, "Shift+Ctrl+Alt+".
constexpr std::array<std::pair<TShortCut, const char*>, 3> Modifiers{{
    {scShift, "Shift+"},
    {scCtrl, "Ctrl+"},
    {scAlt, "Alt+"},
}};

QString KeyName(WORD Key)
{
    if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))
        return QString(QChar(Key));
    if (Key >= VK_F1 && Key <= VK_F12)
        return QStringLiteral("F%1").arg(Key - VK_F1 + 1);
    for (const auto& [key, name] : NamedKeys)
        if (key == Key)
            return QString::fromLatin1(name);
    return {};
}

WORD KeyFromName(const QString& Name)
{
    // KeyName returns an empty string for a key without a name, so an empty Name would otherwise
    // match the first such code.
    if (Name.isEmpty())
        return 0;
    for (WORD key = 1; key <= 0xFF; ++key)
        if (KeyName(key).compare(Name, Qt::CaseInsensitive) == 0)
            return key;
    return 0;
}

} // namespace

TShortCut ShortCut(WORD Key, TShiftState Shift)
{
    // A key above 0xFF would spill into the byte that holds the modifier bits.
    if (Key & 0xFF00)
        return scNone;
    TShortCut result = Key;
    if (Shift.Contains(ssShift))
        result |= scShift;
    if (Shift.Contains(ssCtrl))
        result |= scCtrl;
    if (Shift.Contains(ssAlt))
        result |= scAlt;
    return result;
}

void ShortCutToKey(TShortCut ShortCut, WORD& Key, TShiftState& Shift)
{
    Key = ShortCut & 0xFF;
    Shift = {};
    if (ShortCut & scShift)
        Shift.Include(ssShift);
    if (ShortCut & scCtrl)
        Shift.Include(ssCtrl);
    if (ShortCut & scAlt)
        Shift.Include(ssAlt);
}

TShortCut ShortCutFromMessage(const TMessage& Message)
{
    return ShortCut(WORD(Message.WParam), KeyDataToShiftState(Message.LParam));
}

QString ShortCutToText(TShortCut ShortCut)
{
    QString key = KeyName(ShortCut & 0xFF);
    if (key.isEmpty())
        return {};
    QString text;
    for (const auto& [flag, prefix] : Modifiers)
        if (ShortCut & flag)
            text += QLatin1String(prefix);
    return text + key;
}

TShortCut TextToShortCut(const QString& Text)
{
    QString rest = Text.trimmed();
    TShortCut modifiers = 0;
    // Passes repeat until one finds no prefix, so the modifiers may come in any order.
    // "Alt+Shift+F4" loses "Alt+" in the first pass and "Shift+" in the second, which leaves "F4"
    // and gives 0xA073.
    for (bool found = true; found;) {
        found = false;
        for (const auto& [flag, prefix] : Modifiers) {
            if (rest.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
                modifiers |= flag;
                rest = rest.mid(int(qstrlen(prefix)));
                found = true;
            }
        }
    }
    WORD key = KeyFromName(rest);
    // Modifiers without a known key make no shortcut.
    return key ? TShortCut(key | modifiers) : scNone;
}
