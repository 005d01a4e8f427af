#pragma once
// The classic edit mask of a masked edit, as pure text operations with no window.
//
// A mask text has up to three sections, "mask;save-literals;blank": the mask itself, '0' in the
// second section when the literals are left out of Text (anything else keeps them), and the
// character that shows an empty position (default '_'). In the mask, L/l take a letter, A/a a
// letter or digit, C/c any character, 0/9 a digit, # a digit or a sign; the upper-case letter
// requires the position, the lower-case one (and 9, #) lets it stay empty. '>' and '<' fold the
// following positions to upper or lower case ("<>" ends folding), '!' keeps the empty positions
// of Text at its start instead of its end, '\' makes the next character a literal, ':' and '/'
// are the time and date separators of the format settings, '_' shows a space, and any other
// character is shown as it stands.
//
// EditText is what the window shows: one character per position, literals and blanks included.
// Text is what the program reads: the literals kept or left out, empty positions as spaces.
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format_settings.h"

#include <QString>
#include <vector>

LT_EXCEPTION_CLASS(EDBEditError, Exception);

// The message of a mask that is not filled in.
QString MaskEditErrorText();

class TEditMask {
public:
    TEditMask() = default;
    explicit TEditMask(const QString& MaskText, const TFormatSettings& Settings = FormatSettings);

    // A mask without any position leaves the edit unmasked.
    bool IsEmpty() const { return FPositions.empty(); }
    int Length() const { return int(FPositions.size()); }
    bool SaveLiterals() const { return FSaveLiterals; }
    QChar Blank() const { return FBlank; }
    bool IsLiteral(int Pos) const;

    // The edit text of a Text (literals expected in it when SaveLiterals).
    QString FormatText(const QString& Text) const;
    // The Text of an edit text.
    QString TextFromEditText(const QString& EditText) const;
    // An edit text of the mask's length: a text of another length (one shown while the edit was
    // not being edited) is read as a Text with its literals.
    QString Conform(const QString& EditText) const;
    // The first required position that is still empty, or -1 when the text is complete.
    int FirstMissingPosition(const QString& EditText) const;

    // The outcome of an editing step: the new edit text and caret. A refused step keeps the
    // text (the window beeps).
    struct TEdit {
        QString Text;
        int Caret = 0;
        bool Accepted = false;
    };
    // A character typed over the selection: it fills the next position that takes it and the
    // caret skips the literals after it. A typed literal moves the caret past it.
    TEdit TypeChar(const QString& EditText, int SelStart, int SelLength, QChar Char) const;
    // Backspace (Backward) or Delete: the selection, or the position before or at the caret,
    // becomes empty; literals stay where they are.
    TEdit Erase(const QString& EditText, int SelStart, int SelLength, bool Backward) const;
    // Pasted text, typed character by character over the selection; characters no position
    // takes are left out, and the step counts as refused when any was.
    TEdit Paste(const QString& EditText, int SelStart, int SelLength, const QString& Text) const;

private:
    enum TCaseFold { cfNone, cfUpper, cfLower };
    struct TPosition {
        QChar Literal; // null for an input position
        QChar Kind;    // the mask character of an input position
        TCaseFold Case = cfNone;
        bool IsInput() const { return Literal.isNull(); }
        bool Required() const;
        bool Accepts(QChar Char) const;
        QChar Fold(QChar Char) const;
    };

    void ParseMask(const QString& Mask, const TFormatSettings& Settings);
    int NextInput(int From) const;
    int PreviousInput(int Before) const;
    QString BlankRange(QString Text, int Start, int Length) const;
    QString FromInputs(const QString& Inputs, QChar Filler) const;
    QString FromTextWithLiterals(const QString& Text) const;
    QChar ShownBlank(int Pos, QChar Char) const;
    QString ShowBlanks(QString Shown) const;

    std::vector<TPosition> FPositions;
    bool FSaveLiterals = true;
    bool FReverse = false;
    QChar FBlank = u'_';
};

// The Text a masked edit gives for Value put in through EditMask (Value itself without a mask);
// for an empty Value that is the text of an edit the user has not filled in.
QString FormatMaskText(const QString& EditMask, const QString& Value);
