/*
 * Wraps a QLineEdit or a QPlainTextEdit in a host widget and gives both the same interface: text,
 * selection as start and length, undo, limits and a formatting rectangle. Each host creates its
 * editor as a child, adopts it and passes textChanged on through OnTextChanged if that is set. The
 * signal comes for changes made by code as well as by the user. The line host stores its rectangle
 * as margins and places the editor again after a resize, while the memo leaves this to Qt's
 * viewport margins.
 */
#include "platform/forms/detail/edit_host.h"

#include "platform/forms/win_control.h"

#include <algorithm>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

// ---- TLineEditHost ------------------------------------------------------------------------------

namespace {

// Masks the text with the edit's own password character instead of the style's bullet.
class TPasswordStyle : public QProxyStyle {
public:
    QChar Char = QLatin1Char('*');

    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* Return) const override
    {
        if (Hint == SH_LineEdit_PasswordCharacter)
            return Char.unicode();
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }
};

} // namespace

struct TLineEditHost::TImpl {
    QLineEdit* Edit;
    // The formatting rectangle as distances from the client edges, once set.
    QMargins TextMargins;
    bool HasTextRect = false;
    Qt::Alignment HorizontalAlignment = Qt::AlignLeft;
    // A widget does not own the style it is given, so the host keeps it here. Null until the first
    // password character is set.
    std::unique_ptr<TPasswordStyle> PasswordStyle;
};

TLineEditHost::TLineEditHost(TWinControl* Control, QWidget* Parent)
    : TEditHost(Control, Parent), FImpl(std::make_unique<TImpl>())
{
    FImpl->Edit = new QLineEdit(this); // owned by the host as its Qt child
    FImpl->Edit->setFrame(false);
    AdoptInnerWidget(FImpl->Edit);
    QObject::connect(FImpl->Edit, &QLineEdit::textChanged, this, [this] {
        if (OnTextChanged)
            OnTextChanged();
    });
}

// The line edit goes before the style it may use.
TLineEditHost::~TLineEditHost()
{
    // Members are destroyed after this body and Qt children later still, so an edit left to Qt
    // would outlive its style. Deleting it here also takes it off the host's child list.
    delete FImpl->Edit;
}

QWidget* TLineEditHost::InnerWidget() const
{
    return FImpl->Edit;
}
QString TLineEditHost::Text() const
{
    return FImpl->Edit->text();
}

void TLineEditHost::SetText(const QString& Value)
{
    FImpl->Edit->setText(Value);
    // The new text leaves the cursor at its end. Moving it to 0 shows the beginning of a text
    // wider than the edit.
    FImpl->Edit->setCursorPosition(0);
}

int TLineEditHost::SelStart() const
{
    // QLineEdit gives -1 as the selection start when nothing is selected, so the cursor position
    // stands in for it.
    return FImpl->Edit->hasSelectedText() ? FImpl->Edit->selectionStart()
                                          : FImpl->Edit->cursorPosition();
}

int TLineEditHost::SelLength() const
{
    return FImpl->Edit->selectionLength();
}

void TLineEditHost::SetSelection(int Start, int Length)
{
    // Out-of-range values are clamped: in a text of 10 characters, Start 8 with Length 5 selects
    // the last 2, and Start 12 puts the cursor at 10.
    int size = int(FImpl->Edit->text().size());
    Start = std::clamp(Start, 0, size);
    Length = std::clamp(Length, 0, size - Start);
    // Moving the cursor also drops an earlier selection, which is what a zero length asks for.
    if (Length > 0)
        FImpl->Edit->setSelection(Start, Length);
    else
        FImpl->Edit->setCursorPosition(Start);
}

void TLineEditHost::Insert(const QString& Value)
{
    // QLineEdit itself replaces the selection and keeps to the maximum length.
    FImpl->Edit->insert(Value);
}
bool TLineEditHost::Modified() const
{
    return FImpl->Edit->isModified();
}
void TLineEditHost::SetModified(bool Value)
{
    FImpl->Edit->setModified(Value);
}
bool TLineEditHost::CanUndo() const
{
    return FImpl->Edit->isUndoAvailable();
}
void TLineEditHost::Undo()
{
    FImpl->Edit->undo();
}
void TLineEditHost::SetReadOnly(bool Value)
{
    FImpl->Edit->setReadOnly(Value);
}

void TLineEditHost::SetMaxLength(int Value)
{
    // Zero or less means no particular limit. QLineEdit would take 0 literally and hold no text,
    // so it gets its own default of 32767.
    int length = Value > 0 ? Value : 32767;
    QLineEdit* edit = FImpl->Edit;
    if (edit->maxLength() == length)
        return;
    // The line edit sets its text again for a new limit, which loses selection and Modified.
    int start = SelStart(), selected = SelLength();
    bool modified = edit->isModified();
    edit->setMaxLength(length);
    // A shorter limit may have cut the text, and SetSelection clamps the saved range to what is
    // left.
    SetSelection(start, selected);
    edit->setModified(modified);
}

void TLineEditHost::SetPasswordChar(QChar Value)
{
    QLineEdit* edit = FImpl->Edit;
    // The style is installed with the first real character and then stays; a null Value only
    // switches the echo back to plain text.
    if (!Value.isNull()) {
        if (!FImpl->PasswordStyle) {
            FImpl->PasswordStyle = std::make_unique<TPasswordStyle>();
            edit->setStyle(FImpl->PasswordStyle.get());
        }
        FImpl->PasswordStyle->Char = Value;
    }
    edit->setEchoMode(Value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
    edit->update();
}

// The line edit covers only the rectangle's columns, so windowless children of the control
// beside it (an edit's buttons) stay visible.
void TLineEditHost::SetTextRect(const TRect& Rect, const TRect& Client)
{
    // Kept as distances so they still hold after a resize: a Rect from 2 to 80 in a Client from 0
    // to 100 gives margins of 2 and 20.
    FImpl->TextMargins = QMargins(Rect.left - Client.left, Rect.top - Client.top,
                                  Client.right - Rect.right, Client.bottom - Rect.bottom);
    FImpl->HasTextRect = true;
    PlaceTextRect();
}

void TLineEditHost::PlaceTextRect()
{
    if (!FImpl->HasTextRect)
        return;
    TRect insets = Control()->ClientInsets();
    QRect client = rect().adjusted(insets.left, insets.top, -insets.right, -insets.bottom);
    const QMargins& m = FImpl->TextMargins;
    // The side margins narrow the widget itself, while the top and bottom ones become text margins
    // within the full client height. The width stops at 0 when the control is narrower than its
    // margins.
    FImpl->Edit->setGeometry(client.left() + m.left(), client.top(),
                             std::max(0, client.width() - m.left() - m.right()), client.height());
    FImpl->Edit->setTextMargins(0, m.top(), 0, m.bottom());
    ApplyAlignment();
}

// A formatting rectangle with top or bottom margins of its own puts the text at its top, as in a
// grid's cell; otherwise the line is centred in the client height.
void TLineEditHost::ApplyAlignment()
{
    const QMargins& m = FImpl->TextMargins;
    const bool top = FImpl->HasTextRect && (m.top() != 0 || m.bottom() != 0);
    FImpl->Edit->setAlignment(FImpl->HorizontalAlignment | (top ? Qt::AlignTop : Qt::AlignVCenter));
}

void TLineEditHost::resizeEvent(QResizeEvent* Event)
{
    TEditHost::resizeEvent(Event);
    PlaceTextRect();
}

void TLineEditHost::SetAlignment(Qt::Alignment Value)
{
    // Only the horizontal part is kept, since ApplyAlignment chooses the vertical one from the
    // margins.
    FImpl->HorizontalAlignment = Value & Qt::AlignHorizontal_Mask;
    ApplyAlignment();
}

// ---- TMemoHost ----------------------------------------------------------------------------------

namespace {

// Lets the host set the margins of the formatting rectangle.
class TMarginTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    using QPlainTextEdit::setViewportMargins;
};

} // namespace

struct TMemoHost::TImpl {
    TMarginTextEdit* Edit;
    // QPlainTextEdit has no length limit, so Insert applies this one; SetText does not. Zero or
    // less means none.
    int MaxLength = 0;
};

TMemoHost::TMemoHost(TWinControl* Control, QWidget* Parent)
    : TEditHost(Control, Parent), FImpl(std::make_unique<TImpl>())
{
    FImpl->Edit = new TMarginTextEdit(this); // owned by the host as its Qt child
    FImpl->Edit->setFrameShape(QFrame::NoFrame);
    AdoptInnerWidget(FImpl->Edit);
    QObject::connect(FImpl->Edit, &QPlainTextEdit::textChanged, this, [this] {
        if (OnTextChanged)
            OnTextChanged();
    });
}

// Defined here because the unique_ptr needs the complete TImpl to delete it. The edit itself goes
// with the host's Qt children.
TMemoHost::~TMemoHost() = default;

QWidget* TMemoHost::InnerWidget() const
{
    return FImpl->Edit;
}
QString TMemoHost::Text() const
{
    return FImpl->Edit->toPlainText();
}
void TMemoHost::SetText(const QString& Value)
{
    // This also clears the undo history.
    FImpl->Edit->setPlainText(Value);
}

int TMemoHost::SelStart() const
{
    // Without a selection the text cursor gives its own position here, so no separate case is
    // needed.
    return FImpl->Edit->textCursor().selectionStart();
}

int TMemoHost::SelLength() const
{
    QTextCursor c = FImpl->Edit->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TMemoHost::SetSelection(int Start, int Length)
{
    // A line break is one character in the plain text and one cursor position, so this size is
    // also the last valid position.
    int size = int(Text().size());
    Start = std::clamp(Start, 0, size);
    Length = std::clamp(Length, 0, size - Start);
    QTextCursor c = FImpl->Edit->textCursor();
    c.setPosition(Start);
    // The first call sets the anchor at Start, and this one stretches the selection from it.
    c.setPosition(Start + Length, QTextCursor::KeepAnchor);
    FImpl->Edit->setTextCursor(c);
}

void TMemoHost::Insert(const QString& Value)
{
    QString text = Value;
    if (FImpl->MaxLength > 0) {
        // The selected text is about to be replaced and does not count: with a limit of 10, 9
        // characters and 3 of them selected, there is room for 4. A text already over the limit
        // gives a negative room, taken as 0.
        qsizetype room = FImpl->MaxLength - (Text().size() - SelLength());
        text.truncate(std::max<qsizetype>(0, room));
    }
    FImpl->Edit->insertPlainText(text);
}

bool TMemoHost::Modified() const
{
    return FImpl->Edit->document()->isModified();
}
void TMemoHost::SetModified(bool Value)
{
    FImpl->Edit->document()->setModified(Value);
}
bool TMemoHost::CanUndo() const
{
    return FImpl->Edit->document()->isUndoAvailable();
}
void TMemoHost::Undo()
{
    FImpl->Edit->undo();
}
void TMemoHost::SetReadOnly(bool Value)
{
    FImpl->Edit->setReadOnly(Value);
}
void TMemoHost::SetMaxLength(int Value)
{
    FImpl->MaxLength = Value;
}
// QPlainTextEdit has no echo mode, so a memo ignores the character.
void TMemoHost::SetPasswordChar(QChar Value)
{
    (void)Value;
}

void TMemoHost::SetTextRect(const TRect& Rect, const TRect& Client)
{
    // The scroll area keeps these margins through a resize, so the memo needs no layout step of
    // its own.
    FImpl->Edit->setViewportMargins(Rect.left - Client.left, Rect.top - Client.top,
                                    Client.right - Rect.right, Client.bottom - Rect.bottom);
}

void TMemoHost::SetWordWrap(bool Value)
{
    FImpl->Edit->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemoHost::SetScrollBars(bool Horizontal, bool Vertical)
{
    // A bar is either always shown or never, whatever the length of the text.
    FImpl->Edit->setHorizontalScrollBarPolicy(Horizontal ? Qt::ScrollBarAlwaysOn
                                                         : Qt::ScrollBarAlwaysOff);
    FImpl->Edit->setVerticalScrollBarPolicy(Vertical ? Qt::ScrollBarAlwaysOn
                                                     : Qt::ScrollBarAlwaysOff);
}
