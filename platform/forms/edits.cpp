/*
 * Implements the edit control on top of an inner Qt edit held by FEditHost. While that exists, it
 * holds the current text, selection and modified flag; without it, the F fields do, and CreateWnd
 * and DestroyWnd carry the state across. Messages arrive in Dispatch, which handles the clipboard,
 * undo and edit messages. DefaultHandler passes keys, mouse and focus on to the Qt widget. User
 * changes come back through TextChangedByWindow, which sends CN_COMMAND to the control itself and
 * so raises OnChange.
 */
#include "platform/forms/edits.h"

#include "platform/forms/application.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/detail/edit_host.h"
#include "platform/forms/message_texts.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/keyboard.h"
#include "platform/winapi/system_colors.h"

#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>

LT_BEGIN_CLASS(TCustomEdit, TWinControl)
LT_END_CLASS

LT_BEGIN_CLASS(TEdit, TCustomEdit)
    LT_PROPERTY_DEFAULT(AutoSelect, GetAutoSelect, SetAutoSelect, true)
    LT_PROPERTY_DEFAULT(AutoSize, GetAutoSize, SetAutoSize, true)
    LT_PROPERTY_DEFAULT(BorderStyle, GetBorderStyle, SetBorderStyle, bsSingle)
    LT_PROPERTY_DEFAULT(CharCase, GetCharCase, SetCharCase, ecNormal)
    LT_PROPERTY_DEFAULT(Ctl3D, GetCtl3D, SetCtl3D, true)
    LT_PROPERTY_DEFAULT(HideSelection, GetHideSelection, SetHideSelection, true)
    LT_PROPERTY_DEFAULT(MaxLength, GetMaxLength, SetMaxLength, 0)
    LT_PROPERTY(PasswordChar, GetPasswordChar, SetPasswordChar)
    LT_PROPERTY_DEFAULT(ReadOnly, GetReadOnly, SetReadOnly, false)
    LT_PROPERTY(Text, GetText, SetText)
    LT_EVENT(OnChange)
LT_END_CLASS

namespace {

// The Qt key of a key that makes no character, for key messages that code sent.
int QtKeyOf(WORD VirtKey)
{
    // Only navigation keys and Delete are mapped; 0 tells the caller to send nothing.
    switch (VirtKey) {
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_UP:
        return Qt::Key_Up;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_DELETE:
        return Qt::Key_Delete;
    default:
        return 0;
    }
}

Qt::KeyboardModifiers CurrentModifiers()
{
    Qt::KeyboardModifiers modifiers;
    // A negative result from GetKeyState means that the key is down.
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= Qt::ControlModifier;
    return modifiers;
}

} // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    FTabStop = true;
    // The parent's colour is switched off so that the window colour set next is the one in force.
    FParentColor = false;
    FColor = clWindow;
    FCursor = crIBeam;
    SetBounds(0, 0, 121, 21);
}

TCustomEdit::~TCustomEdit()
{
    // The window goes while this class's overrides still apply; once this destructor has finished,
    // a virtual call would reach only TWinControl's.
    DestroyHandle();
}

std::unique_ptr<TEditHost> TCustomEdit::MakeEditHost(QWidget* ParentWidget)
{
    if (!IsMultiLine())
        return std::make_unique<TLineEditHost>(this, ParentWidget);
    auto host = std::make_unique<TMemoHost>(this, ParentWidget);
    host->SetWordWrap(true);
    host->SetScrollBars(false, false);
    return host;
}

std::unique_ptr<THostWidget> TCustomEdit::CreateHostWidget(const TCreateParams& Params,
                                                           QWidget* ParentWidget)
{
    // Without a parent widget the base class makes the host and FEditHost stays null, so having a
    // window does not imply having an inner edit. That is why the methods test FEditHost.
    if (!ParentWidget)
        return TWinControl::CreateHostWidget(Params, ParentWidget);
    std::unique_ptr<TEditHost> host = MakeEditHost(ParentWidget);
    // Ownership goes to the caller; FEditHost is only a borrowed pointer, which DestroyWnd clears
    // before the window goes.
    FEditHost = host.get();
    return host;
}

void TCustomEdit::CreateWnd()
{
    TWinControl::CreateWnd();
    if (!FEditHost)
        return;
    // Settings come first, then the text, then the selection, which needs the text to be there.
    // The callback is connected last, so restoring the state does not report a change.
    ApplySettings();
    FSettingText = true;
    FEditHost->SetText(FText);
    FSettingText = false;
    FEditHost->SetSelection(FSelStart, FSelLength);
    FEditHost->SetModified(FModified);
    FEditHost->OnTextChanged = [this] { TextChangedByWindow(); };
}

void TCustomEdit::DestroyWnd()
{
    if (FEditHost) {
        // The callback is cut before the teardown. The state is then read back while the host
        // still exists, so the getters keep working and a later CreateWnd can restore it.
        FEditHost->OnTextChanged = nullptr;
        FText = FEditHost->Text();
        FSelStart = FEditHost->SelStart();
        FSelLength = FEditHost->SelLength();
        FModified = FEditHost->Modified();
        FEditHost = nullptr;
    }
    TWinControl::DestroyWnd();
}

void TCustomEdit::ApplySettings()
{
    // Without an inner edit the setters only store their fields; CreateWnd calls this again once
    // there is one.
    if (!FEditHost)
        return;
    FEditHost->SetReadOnly(FReadOnly);
    FEditHost->SetMaxLength(WindowMaxLength());
    FEditHost->SetPasswordChar(FPasswordChar);
    FEditHost->SetAlignment(FTextAlignment == taRightJustify ? Qt::AlignRight
                            : FTextAlignment == taCenter     ? Qt::AlignHCenter
                                                             : Qt::AlignLeft);
    ApplyWidgetLook(FEditHost->TextWidget(), this);
    FEditHost->PlaceInnerWidget(FInsets);
    if (FTextRectSet)
        FEditHost->SetTextRect(FTextRect, GetClientRect());
    // This reads the widget's palette as it is at that moment, so it comes after the look has been
    // applied.
    ShowSelection(Focused());
}

// The window keeps the selection without the focus; HideSelection only stops it being drawn.
void TCustomEdit::ShowSelection(bool Focused)
{
    QWidget* widget = FEditHost->TextWidget();
    // A hidden selection is drawn in the palette's ordinary base and text colours, so it cannot be
    // told from the rest of the text. The caller must make sure that FEditHost is set.
    bool shown = !FHideSelection || Focused;
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight,
                         shown ? QtColor(clHighlight) : palette.color(group, QPalette::Base));
        palette.setColor(group, QPalette::HighlightedText,
                         shown ? QtColor(clHighlightText) : palette.color(group, QPalette::Text));
    }
    widget->setPalette(palette);
}

void TCustomEdit::SetHideSelection(bool Value)
{
    FHideSelection = Value;
    if (FEditHost)
        ShowSelection(Focused());
}

QString TCustomEdit::EditBuffer() const
{
    return FEditHost ? FEditHost->Text() : FText;
}

void TCustomEdit::TextChangedByWindow()
{
    if (FSettingText)
        return;
    // FText is brought up to date before the notification, so an OnChange handler finds the new
    // text there too.
    FText = FEditHost->Text();
    // The notification code travels in the high word, where Dispatch looks for EN_CHANGE.
    Perform(CN_COMMAND, MAKEWPARAM(0, EN_CHANGE), 0);
}

void TCustomEdit::Change()
{
    if (FOnChange)
        FOnChange(this);
}

void TCustomEdit::SetMaxLength(int Value)
{
    // A negative limit becomes 0, which ReplaceSelection takes as no limit.
    FMaxLength = std::max(0, Value);
    ApplySettings();
}

void TCustomEdit::SetCharCase(TEditCharCase Value)
{
    if (FCharCase == Value)
        return;
    FCharCase = Value;
    // Going back to ecNormal leaves the text as it was last folded, since the original case is not
    // kept.
    if (FCharCase != ecNormal)
        SetText(FoldCase(GetText()));
}

void TCustomEdit::SetPasswordChar(QChar Value)
{
    FPasswordChar = Value;
    ApplySettings();
}

void TCustomEdit::SetTextAlignment(TAlignment Value)
{
    FTextAlignment = Value;
    ApplySettings();
}

void TCustomEdit::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    ApplySettings();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value)
{
    // Any style other than bsNone is stored as bsSingle.
    FBorderStyle = Value == bsNone ? bsNone : bsSingle;
    FrameChanged();
    ApplySettings();
}

void TCustomEdit::SetCtl3D(bool Value)
{
    FCtl3D = Value;
    FrameChanged();
    ApplySettings();
}

int TCustomEdit::GetSelStart()
{
    return FEditHost ? FEditHost->SelStart() : FSelStart;
}
int TCustomEdit::GetSelLength()
{
    return FEditHost ? FEditHost->SelLength() : FSelLength;
}

void TCustomEdit::SetSelStart(int Value)
{
    // The position is clamped to the text: 9 in a text of 5 becomes 5. The selection collapses, so
    // a caller that wants a range sets the start first and the length afterwards.
    FSelStart = std::clamp(Value, 0, int(EditBuffer().size()));
    FSelLength = 0;
    if (FEditHost)
        FEditHost->SetSelection(FSelStart, 0);
}

void TCustomEdit::SetSelLength(int Value)
{
    // The start is fetched again because the user may have moved the caret in the window. The
    // length is cut to what follows it: start 3 and length 10 in a text of 5 select 2 characters.
    FSelStart = GetSelStart();
    FSelLength = std::clamp(Value, 0, int(EditBuffer().size()) - FSelStart);
    if (FEditHost)
        FEditHost->SetSelection(FSelStart, FSelLength);
}

QString TCustomEdit::GetSelText()
{
    return EditBuffer().mid(GetSelStart(), GetSelLength());
}

void TCustomEdit::SetSelText(const QString& Value)
{
    // There is no CanEdit() test here, unlike in the paste, cut and clear messages.
    ReplaceSelection(AdjustInsertedText(Value));
}

void TCustomEdit::SelectAll()
{
    SetSelStart(0);
    SetSelLength(int(EditBuffer().size()));
}

void TCustomEdit::ClearSelection()
{
    // Going through the message applies its tests, so nothing happens when the control cannot be
    // edited or nothing is selected.
    Perform(WM_CLEAR, 0, 0);
}

bool TCustomEdit::GetModified()
{
    return FEditHost ? FEditHost->Modified() : FModified;
}

void TCustomEdit::SetModified(bool Value)
{
    FModified = Value;
    if (FEditHost)
        FEditHost->SetModified(Value);
}

bool TCustomEdit::CanUndo()
{
    return FEditHost && FEditHost->CanUndo();
}

QString TCustomEdit::AdjustInsertedText(const QString& Text) const
{
    QString result = Text;
    // A one-line value takes no tab either: a copied row of cells brings its first cell.
    if (!IsMultiLine()) {
        // The text is cut at the first tab or line break, not joined: "ab\tcd" becomes "ab", and a
        // text that starts with a line break becomes empty.
        qsizetype lineEnd = result.indexOf(QRegularExpression(QStringLiteral("[\t\r\n]")));
        if (lineEnd >= 0)
            result.truncate(lineEnd);
    }
    return FoldCase(result);
}

QString TCustomEdit::FoldCase(const QString& Text) const
{
    if (FCharCase == ecUpperCase)
        return Text.toUpper();
    if (FCharCase == ecLowerCase)
        return Text.toLower();
    return Text;
}

QString TCustomEdit::TextToPaste() const
{
    return Clipboard()->GetAsText();
}

void TCustomEdit::ReplaceSelection(const QString& Text)
{
    if (FEditHost) {
        // With a window the inner edit does the replacement; the rest of this method does the same
        // work on the stored fields.
        FEditHost->Insert(Text);
        return;
    }
    QString text = EditBuffer();
    QString inserted = Text;
    // The selected characters are about to go, so their room counts as free: with a limit of 10, a
    // text of 8 and 3 selected, 5 characters fit. A text already over the limit leaves room for
    // none.
    if (FMaxLength > 0)
        inserted.truncate(std::max<qsizetype>(0, FMaxLength - (text.size() - FSelLength)));
    text.replace(FSelStart, FSelLength, inserted);
    // The caret ends up behind the inserted part: "X" over "bc" in "abcde" gives "aXde" with the
    // caret at 2.
    FSelStart += int(inserted.size());
    FSelLength = 0;
    FModified = true;
    SetText(text);
}

void TCustomEdit::ReplaceEditText(const QString& Text, int Caret)
{
    if (FEditHost) {
        // Selecting everything first makes the insertion replace the whole text. The caret is set
        // last because it refers to the new text.
        FEditHost->SetSelection(0, int(FEditHost->Text().size()));
        FEditHost->Insert(Text);
        FEditHost->SetSelection(Caret, 0);
        return;
    }
    // Without a window the text is stored as given, neither cut to FMaxLength nor passed through
    // SetText.
    FText = Text;
    FSelStart = Caret;
    FSelLength = 0;
    FModified = true;
}

void TCustomEdit::GetSelMessage(TMessage& Message)
{
    int start = GetSelStart(), end = start + GetSelLength();
    // Both pointers are optional. The result packs the two positions into 16 bits each, so
    // positions above 65535 come through whole only by way of the pointers.
    if (Message.WParam)
        *reinterpret_cast<DWORD*>(Message.WParam) = DWORD(start);
    if (Message.LParam)
        *reinterpret_cast<DWORD*>(Message.LParam) = DWORD(end);
    Message.Result = MAKELONG(start, end);
}

// A negative start drops the selection; a negative or too large end means the end of the text.
void TCustomEdit::SetSelMessage(const TMessage& Message)
{
    int start = int(Message.WParam), end = int(Message.LParam);
    int size = int(EditBuffer().size());
    if (start < 0) {
        // Setting the start to its present value collapses the selection without moving it.
        SetSelStart(GetSelStart());
        return;
    }
    if (end < 0 || end > size)
        end = size;
    // The ends may come in either order: 5 and 2 select 3 characters from 2, and 0 and -1 select
    // the whole text. The start goes first because SetSelStart clears the length.
    SetSelStart(std::min(start, end));
    SetSelLength(std::abs(end - start));
}

// No rectangle gives the text the whole client area again.
void TCustomEdit::SetTextRect(const TRect* Rect)
{
    // The rectangle is copied, so the caller's need not outlive the call, and it is applied again
    // whenever the size or settings change.
    FTextRectSet = Rect != nullptr;
    if (FTextRectSet)
        FTextRect = *Rect;
    if (FEditHost)
        FEditHost->SetTextRect(FTextRectSet ? FTextRect : GetClientRect(), GetClientRect());
}

void TCustomEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCCALCSIZE:
        return CalcBorder(Message, FBorderStyle, FCtl3D);
    case WM_NCPAINT:
        return PaintBorder(HDC(Message.WParam), FWidth, FHeight, FBorderStyle, FCtl3D);
    case WM_SIZE:
        // The inner widget is fitted to the new size before the text rectangle, which is given
        // relative to the client area, is laid out again.
        if (FEditHost)
            FEditHost->PlaceInnerWidget(FInsets);
        if (FEditHost && FTextRectSet)
            FEditHost->SetTextRect(FTextRect, GetClientRect());
        return TWinControl::Dispatch(Message);
    case WM_GETDLGCODE:
        // Arrows and characters are claimed, but Tab is not, so it stays available for moving
        // between controls.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
        return;
    case CN_COMMAND:
        if (HIWORD(Message.WParam) == EN_CHANGE)
            Change();
        return;
    case CM_TEXTCHANGED:
        // The window folds the case of text set from code as well as of typed text.
        FText = FoldCase(FText);
        // FSettingText is not raised here, so a change that the host reports for text set from
        // code reaches OnChange as well.
        if (FEditHost)
            FEditHost->SetText(FText);
        return;
    case CM_ENTER:
        // When the left button is down, the focus came from a click, and selecting everything
        // would override the caret position the user is choosing.
        if (FAutoSelect && GetKeyState(VK_LBUTTON) >= 0)
            SelectAll();
        return TWinControl::Dispatch(Message);
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
        ApplySettings();
        return TWinControl::Dispatch(Message);
    case EM_GETSEL:
        return GetSelMessage(Message);
    case EM_SETSEL:
        return SetSelMessage(Message);
    case EM_GETMODIFY:
        Message.Result = GetModified();
        return;
    case EM_SETMODIFY:
        SetModified(Message.WParam != 0);
        return;
    case EM_CANUNDO:
        Message.Result = CanUndo();
        return;
    case EM_UNDO:
        Message.Result = Perform(WM_UNDO, 0, 0);
        return;
    case EM_SETREADONLY:
        SetReadOnly(Message.WParam != 0);
        Message.Result = 1;
        return;
    case EM_LIMITTEXT:
        SetMaxLength(int(Message.WParam));
        return;
    case EM_SETPASSWORDCHAR:
        SetPasswordChar(QChar(char16_t(Message.WParam)));
        return;
    case EM_GETRECT:
        *reinterpret_cast<TRect*>(Message.LParam) = FTextRectSet ? FTextRect : GetClientRect();
        return;
    case EM_SETRECT:
    case EM_SETRECTNP:
        return SetTextRect(reinterpret_cast<const TRect*>(Message.LParam));
    case WM_PASTE:
        // The control itself checks CanEdit() and adjusts the text, so a paste from the keyboard,
        // the menu or code follows the same rules.
        if (CanEdit())
            ReplaceSelection(AdjustInsertedText(TextToPaste()));
        return;
    case WM_COPY:
        // With a password character set, the text never goes to the clipboard from here; cutting
        // is held back the same way.
        if (FPasswordChar.isNull() && GetSelLength() > 0)
            Clipboard()->SetAsText(GetSelText());
        return;
    case WM_CUT:
        if (FPasswordChar.isNull() && CanEdit() && GetSelLength() > 0) {
            // The copy has to come first, because the replacement removes the selected text it
            // reads.
            Clipboard()->SetAsText(GetSelText());
            ReplaceSelection(QString());
        }
        return;
    case WM_CLEAR:
        if (CanEdit() && GetSelLength() > 0)
            ReplaceSelection(QString());
        return;
    case WM_UNDO:
        // CanUndo() is true only with an inner edit, so FEditHost can be used below without
        // another test.
        Message.Result = CanEdit() && CanUndo();
        if (Message.Result)
            FEditHost->Undo();
        return;
    default:
        TWinControl::Dispatch(Message);
    }
}

void TCustomEdit::DefaultHandler(TMessage& Message)
{
    // The cases below use FEditHost without testing it, so this check has to stay in front of
    // them.
    if (!FEditHost)
        return TWinControl::DefaultHandler(Message);
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return HandleKeyDownDefault(Message);
    case WM_CHAR:
        return HandleCharDefault(Message);
    case WM_SYSCHAR:
        // Not the Qt edit's: it would type the letter.
        Message.Result = DefWindowProc(Handle(), Message.Msg, Message.WParam, Message.LParam);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The window takes the focus on a click, before the caret moves.
        if (!Focused() && CanFocus())
            SetFocus();
        return DeliverMouse(Message);
    case WM_RBUTTONUP:
        // Asks for the context menu: the control's PopupMenu when it has one, else ours.
        DefWindowProc(Handle(), Message.Msg, Message.WParam, Message.LParam);
        return;
    case WM_CONTEXTMENU: {
        TPoint at = LParamToPoint(Message.LParam);
        // A position of (-1, -1) means that the menu was asked for from the keyboard; it then
        // opens at the middle of the control, (60, 10) for the default size of 121 by 21.
        if (at == TPoint(-1, -1))
            at = ClientToScreen(TPoint(FWidth / 2, FHeight / 2));
        return ShowContextMenu(at);
    }
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        return DeliverMouse(Message);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // QLineEdit drops its selection when the focus leaves for reasons such as Tab or a click
        // elsewhere, and selects everything when Tab brings it in; the window activation reason
        // given to the event below avoids both.
        bool in = Message.Msg == WM_SETFOCUS;
        // The selection stays when the focus leaves, as the window keeps it.
        QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        FEditHost->Deliver(&event);
        // The state comes from the message and not from Focused(), so the drawing follows this
        // focus change.
        ShowSelection(in);
        return;
    }
    default:
        TWinControl::DefaultHandler(Message);
    }
}

void TCustomEdit::DeliverMouse(TMessage& Message)
{
    // Only a message that carries its Qt event can be replayed; a mouse message without one does
    // nothing here.
    if (Message.Queued && Message.Queued->QtEvent)
        FEditHost->HandleQtEvent(Message.Queued->QtEvent.get());
}

void TCustomEdit::HandleKeyDownDefault(TMessage& Message)
{
    auto key = WORD(Message.WParam);
    Qt::KeyboardModifiers modifiers = CurrentModifiers();
    bool shift = modifiers & Qt::ShiftModifier, ctrl = modifiers & Qt::ControlModifier;
    // The clipboard keys are tried before the Qt event is passed on, so they run through the
    // control's own messages and tests instead of the Qt edit's shortcuts.
    if (key == VK_INSERT && shift && !ctrl)
        return void(Perform(WM_PASTE, 0, 0));
    if (key == VK_INSERT && ctrl && !shift)
        return void(Perform(WM_COPY, 0, 0));
    if (key == VK_DELETE && shift && !ctrl)
        return void(Perform(WM_CUT, 0, 0));
    // A key that makes a character waits for its WM_CHAR.
    QKeyEvent* kept = KeptKeyEvent(Message);
    QString text = kept ? kept->text() : TextFromVirtualKey(key);
    // Delete is let through although it carries the character 127, since HandleCharDefault ignores
    // that one. Backspace does wait, and is carried out there.
    if (!text.isEmpty() && text != QStringLiteral("\x7f"))
        return;
    if (kept) {
        FEditHost->Deliver(kept);
        return;
    }
    // A key message sent by code has no Qt event, so one is built for the keys that QtKeyOf knows;
    // others are dropped.
    if (int qtKey = QtKeyOf(key)) {
        QKeyEvent event(QEvent::KeyPress, qtKey, modifiers);
        FEditHost->Deliver(&event);
    }
}

void TCustomEdit::HandleCharDefault(TMessage& Message)
{
    QChar ch(char16_t(Message.WParam));
    // Ctrl with a letter arrives as the letter's place in the alphabet: 22 is V, 3 is C, 24 is X
    // and 26 is Z.
    switch (ch.unicode()) {
    case 22:
        return void(Perform(WM_PASTE, 0, 0));
    case 3:
        return void(Perform(WM_COPY, 0, 0));
    case 24:
        return void(Perform(WM_CUT, 0, 0));
    case 26:
        return void(Perform(WM_UNDO, 0, 0));
    case 1: // Ctrl+A
        return SelectAll();
    case 8: {
        // Backspace is handed over as a key press, so the Qt edit itself decides between removing
        // the selection and the character before the caret.
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        FEditHost->Deliver(&event);
        return;
    }
    case '\r': // Enter and Tab put nothing into the text.
    case '\t':
        return;
    default:
        break;
    }
    if (ch.unicode() < 32 || ch.unicode() == 127 || !CanEdit())
        return;
    QString adjusted = AdjustInsertedText(QString(ch));
    QKeyEvent* kept = KeptKeyEvent(Message);
    // The original event is used only if it still matches the message and adjusting changed
    // nothing. Otherwise, as when 'a' becomes 'A' under ecUpperCase or a handler replaced the
    // character, the adjusted text is inserted instead.
    if (kept && kept->text() == QString(ch) && adjusted == kept->text())
        FEditHost->Deliver(kept);
    else
        ReplaceSelection(adjusted);
}

void TCustomEdit::ShowContextMenu(TPoint ScreenPos)
{
    QMenu menu;
    // These states are read once, before the menu opens, and decide which entries are enabled.
    bool selected = GetSelLength() > 0, editable = CanEdit();
    auto add = [&](const QString& caption, UINT message, bool enabled) {
        QAction* action = menu.addAction(caption);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, [this, message] {
            // Qt does not support exceptions leaving a slot, so one raised by a handler is caught
            // here and passed to the application.
            try {
                Perform(message, 0, 0);
            } catch (...) {
                Application->HandleException(this);
            }
        });
    };
    add(QString::fromUtf8(SEditUndo), WM_UNDO, editable && CanUndo());
    menu.addSeparator();
    add(QString::fromUtf8(SEditCut), WM_CUT, editable && selected);
    add(QString::fromUtf8(SEditCopy), WM_COPY, selected);
    add(QString::fromUtf8(SEditPaste), WM_PASTE, editable);
    add(QString::fromUtf8(SEditDelete), WM_CLEAR, editable && selected);
    menu.addSeparator();
    QAction* all = menu.addAction(QString::fromUtf8(SEditSelectAll));
    QObject::connect(all, &QAction::triggered, [this] { SelectAll(); });
    // exec returns only after the menu has closed, so the local menu outlives its actions' use.
    menu.exec(QPoint(ScreenPos.x, ScreenPos.y));
}
