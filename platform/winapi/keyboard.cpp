/*
 * Turns Qt key events into key messages and keeps two per-thread tables of 256 key states.
 * MakeKeyMessage picks the virtual key through VirtualKeyFromQt; the message queue then records an
 * input message twice, with RecordAsyncInput as it is posted and RecordInput as it is removed, so
 * AsyncState can run ahead of SyncState. GetKeyState and TextFromVirtualKey read SyncState, which
 * must therefore be updated before the message is handled. A thread sees only the input recorded
 * on that thread.
 */
#include "platform/winapi/keyboard.h"

#include "platform/rtl/clock.h"

#include <QCursor>
#include <QInputEvent>
#include <QKeyEvent>
#include <array>
#include <unordered_map>

namespace {

constexpr BYTE Down = 0x80;
constexpr BYTE Toggled = 0x01;

using KeyTable = std::array<BYTE, 256>;
thread_local KeyTable SyncState{};
thread_local KeyTable AsyncState{};

const std::unordered_map<int, WORD>& SpecialKeys()
{
    static const std::unordered_map<int, WORD> table = {
        {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},           {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},      {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},          {Qt::Key_AltGr, VK_MENU},
        {Qt::Key_Pause, VK_PAUSE},     {Qt::Key_CapsLock, VK_CAPITAL},  {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},      {Qt::Key_PageDown, VK_NEXT},
        {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},         {Qt::Key_Left, VK_LEFT},
        {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},       {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Print, VK_SNAPSHOT},  {Qt::Key_Insert, VK_INSERT},     {Qt::Key_Delete, VK_DELETE},
        {Qt::Key_Help, VK_HELP},       {Qt::Key_Meta, VK_LWIN},         {Qt::Key_Menu, VK_APPS},
        {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Clear, VK_CLEAR},
    };
    return table;
}

// Native (xkb) key codes of the US key positions.
const std::unordered_map<quint32, WORD>& ScanCodeKeys()
{
    static const std::unordered_map<quint32, WORD> table = [] {
        std::unordered_map<quint32, WORD> t;
        auto row = [&t](quint32 first, const char* keys) {
            // Letters and digits are their own virtual keys, so row(24, "QWERTYUIOP") maps code 24
            // to 'Q' and 33 to 'P'.
            for (quint32 i = 0; keys[i]; ++i)
                t[first + i] = WORD(BYTE(keys[i]));
        };
        row(10, "1234567890");
        row(24, "QWERTYUIOP");
        row(38, "ASDFGHJKL");
        row(52, "ZXCVBNM");
        t[20] = VK_OEM_MINUS;
        t[21] = VK_OEM_PLUS;
        t[34] = VK_OEM_4;
        t[35] = VK_OEM_6;
        t[47] = VK_OEM_1;
        t[48] = VK_OEM_7;
        t[49] = VK_OEM_3;
        t[51] = VK_OEM_5;
        t[59] = VK_OEM_COMMA;
        t[60] = VK_OEM_PERIOD;
        t[61] = VK_OEM_2;
        t[94] = VK_OEM_102;
        return t;
    }();
    return table;
}

struct Punctuation {
    WORD Key;
    char Plain;
    char Shifted;
};
constexpr Punctuation PunctuationKeys[] = {
    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},
};
// Indexed by the digit: entry 5 is '%', so PunctuationKey gives '5' for '%'.
constexpr char ShiftedDigits[] = ")!@#$%^&*(";

WORD PunctuationKey(int ch)
{
    for (const Punctuation& p : PunctuationKeys)
        if (ch == p.Plain || ch == p.Shifted)
            return p.Key;
    for (int d = 0; d < 10; ++d)
        if (ch == ShiftedDigits[d])
            return WORD('0' + d);
    return 0;
}

bool IsDown(const KeyTable& table, int vk)
{
    return table[vk & 0xFF] & Down;
}

// The toggle bit flips only when the key goes from up to down, so auto-repeat does not flip it.
// From 0x00 a press gives 0x81, a repeat leaves 0x81, the release gives 0x01, and the next press
// gives 0x80.
void SetKey(KeyTable& table, int vk, bool down)
{
    BYTE& state = table[vk & 0xFF];
    if (down && !(state & Down))
        state ^= Toggled;
    state = down ? (state | Down) : (state & ~Down);
}

// Keeps the generic modifier keys in step with the Qt event's modifiers, so a key state read in a
// handler is right even when the modifier's own key message never came (a press outside).
void SetModifiers(KeyTable& table, Qt::KeyboardModifiers modifiers)
{
    SetKey(table, VK_SHIFT, modifiers & Qt::ShiftModifier);
    SetKey(table, VK_CONTROL, modifiers & Qt::ControlModifier);
    SetKey(table, VK_MENU, modifiers & Qt::AltModifier);
}

void Record(KeyTable& table, const MSG& m)
{
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        SetKey(table, int(m.wParam), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        SetKey(table, int(m.wParam), false);
        break;
    default:
        if (m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST || m.message == WM_MOUSEWHEEL)
            return;
        // Buttons are set from the flags held in wParam, not from the kind of message, so a missed
        // release is corrected by the next mouse message. No flag for Alt is read here, so VK_MENU
        // stays as it was.
        SetKey(table, VK_LBUTTON, m.wParam & MK_LBUTTON);
        SetKey(table, VK_RBUTTON, m.wParam & MK_RBUTTON);
        SetKey(table, VK_MBUTTON, m.wParam & MK_MBUTTON);
        SetKey(table, VK_SHIFT, m.wParam & MK_SHIFT);
        SetKey(table, VK_CONTROL, m.wParam & MK_CONTROL);
        return;
    }
    // A message with no Qt event, such as one posted by code, changes just its own key. Shift,
    // Ctrl and Alt messages skip this step: the event's modifiers may describe the moment before
    // the press, and would undo the state just set.
    if (auto* input = dynamic_cast<QInputEvent*>(m.QtEvent.get());
        input && m.wParam != VK_SHIFT && m.wParam != VK_CONTROL && m.wParam != VK_MENU)
        SetModifiers(table, input->modifiers());
}

} // namespace

WPARAM MouseKeysFromQt(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers)
{
    WPARAM keys = 0;
    if (Buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (Buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (Buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (Modifiers & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (Modifiers & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

SHORT GetKeyState(int VirtKey)
{
    BYTE state = SyncState[VirtKey & 0xFF];
    // 0x8000 makes the SHORT negative, so callers can test for < 0; a key both down and toggled
    // gives 0x8001.
    return SHORT((state & Down ? 0x8000 : 0) | (state & Toggled));
}

SHORT GetAsyncKeyState(int VirtKey)
{
    return IsDown(AsyncState, VirtKey) ? SHORT(0x8000) : 0;
}

WORD VirtualKeyFromQt(int QtKey, quint32 NativeScanCode)
{
    if (auto it = SpecialKeys().find(QtKey); it != SpecialKeys().end())
        return it->second;
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
        return WORD(VK_F1 + (QtKey - Qt::Key_F1));
    if ((QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) || (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9))
        return WORD(QtKey);
    // The position goes before the character: a Cyrillic letter typed with code 24 gives 'Q'. Only
    // a code that is not in the table, such as 0, falls through to the character, where '?' gives
    // VK_OEM_2.
    if (auto it = ScanCodeKeys().find(NativeScanCode); it != ScanCodeKeys().end())
        return it->second;
    return QtKey < 0x80 ? PunctuationKey(QtKey) : 0;
}

QString TextFromVirtualKey(WORD VirtKey)
{
    bool shift = IsDown(SyncState, VK_SHIFT);
    bool ctrl = IsDown(SyncState, VK_CONTROL);
    bool caps = SyncState[VK_CAPITAL] & Toggled;
    if (VirtKey >= 'A' && VirtKey <= 'Z') {
        // Ctrl with a letter makes a control character whatever Shift and Caps Lock say: 'C' gives
        // 3.
        if (ctrl)
            return QString(QChar(VirtKey - 'A' + 1));
        // Shift and Caps Lock cancel out: with both on, 'A' becomes 'a'.
        return QString(QChar((shift != caps) ? VirtKey : VirtKey + ('a' - 'A')));
    }
    if (ctrl)
        return VirtKey == VK_RETURN ? QStringLiteral("\n") : QString();
    if (VirtKey >= '0' && VirtKey <= '9')
        return QString(QChar(shift ? ShiftedDigits[VirtKey - '0'] : VirtKey));
    if (VirtKey >= VK_NUMPAD0 && VirtKey <= VK_NUMPAD9)
        return QString(QChar('0' + VirtKey - VK_NUMPAD0));
    switch (VirtKey) {
    case VK_SPACE:
        return QStringLiteral(" ");
    case VK_RETURN:
        return QStringLiteral("\r");
    case VK_BACK:
        return QStringLiteral("\b");
    case VK_TAB:
        return QStringLiteral("\t");
    case VK_ESCAPE:
        return QStringLiteral("\x1b");
    case VK_MULTIPLY:
        return QStringLiteral("*");
    case VK_ADD:
        return QStringLiteral("+");
    case VK_SUBTRACT:
        return QStringLiteral("-");
    case VK_DECIMAL:
        return QStringLiteral(".");
    case VK_DIVIDE:
        return QStringLiteral("/");
    default:
        break;
    }
    for (const Punctuation& p : PunctuationKeys)
        if (p.Key == VirtKey)
            return QString(QChar(shift ? p.Shifted : p.Plain));
    return QString();
}

MSG MakeKeyMessage(HWND Wnd, const QKeyEvent& Event)
{
    bool up = Event.type() == QEvent::KeyRelease;
    WORD vk = VirtualKeyFromQt(Event.key(), Event.nativeScanCode());
    bool alt = Event.modifiers() & Qt::AltModifier;
    // Alt's own release may arrive with the Alt modifier already cleared, so VK_MENU is tested as
    // well.
    bool sys = alt || vk == VK_F10 || vk == VK_MENU;
    MSG m;
    m.hwnd = Wnd;
    m.message = sys ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    m.wParam = vk;
    // The repeat count of 1 sits in the low word and the scan code in bits 16 to 23: code 38 gives
    // 0x260001.
    LPARAM data = 1 | (LPARAM(Event.nativeScanCode() & 0xFF) << 16);
    if (alt)
        data |= KF_ALTDOWN;
    // Set on a release too, since the key was down before it.
    if (up || Event.isAutoRepeat())
        data |= KF_REPEAT;
    if (up)
        data |= KF_UP;
    m.lParam = data;
    m.time = GetTickCount();
    QPoint cursor = QCursor::pos();
    m.pt = TPoint(cursor.x(), cursor.y());
    // Qt owns the event and may destroy it once delivery ends, so the message keeps a clone;
    // TranslateMessage takes its text from it and Record its modifiers.
    m.QtEvent = std::shared_ptr<QEvent>(Event.clone());
    return m;
}

namespace detail {

void RecordInput(const MSG& Message)
{
    Record(SyncState, Message);
}
void RecordAsyncInput(const MSG& Message)
{
    Record(AsyncState, Message);
}

} // namespace detail
