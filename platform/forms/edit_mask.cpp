/*
 * Parses a mask text into a list of positions, each a literal or an input, and does all formatting
 * and editing against that list. Text becomes edit text through FormatText and comes back through
 * TextFromEditText. The editing steps first bring their input to the mask's length with Conform,
 * because the helpers index text and positions together, and return a new text and caret without
 * changing the mask object. '!' decides at which end the missing characters are filled in.
 */
#include "platform/forms/edit_mask.h"

#include <QStringList>

#include <algorithm>

QString MaskEditErrorText()
{
    return QStringLiteral("Invalid input value.  Use escape key to abandon changes");
}

namespace {

// The sections of a mask text; a ';' after '\' belongs to the mask.
QStringList SplitSections(const QString& MaskText)
{
    // Starting with one empty section means that sections[0] exists even for an empty mask text.
    QStringList sections{QString()};
    for (qsizetype i = 0; i < MaskText.size(); ++i) {
        QChar c = MaskText[i];
        if (c == u';') {
            sections.append(QString());
            continue;
        }
        sections.last() += c;
        // The pair is copied whole, backslash included, so that ParseMask still sees the escape:
        // "a\;b;0" splits into "a\;b" and "0".
        if (c == u'\\' && i + 1 < MaskText.size())
            sections.last() += MaskText[++i];
    }
    return sections;
}

bool TakesAnyCharacter(QChar Kind)
{
    return Kind == u'C' || Kind == u'c';
}

} // namespace

TEditMask::TEditMask(const QString& MaskText, const TFormatSettings& Settings)
{
    QStringList sections = SplitSections(MaskText);
    // Only a leading '0' drops the literals; a missing or empty section keeps them.
    if (sections.size() > 1 && sections[1].startsWith(u'0'))
        FSaveLiterals = false;
    if (sections.size() > 2 && !sections[2].isEmpty())
        FBlank = sections[2][0];
    ParseMask(sections[0], Settings);
}

void TEditMask::ParseMask(const QString& Mask, const TFormatSettings& Settings)
{
    // The fold in force is stored with each input position as it is added, so '>' or '<' affects
    // only what follows it, while '!' counts for the whole mask wherever it stands.
    TCaseFold fold = cfNone;
    // A position with a null Literal is an input position, so a literal must carry a real
    // character.
    auto literal = [this](QChar c) { FPositions.push_back({c, QChar(), cfNone}); };
    for (qsizetype i = 0; i < Mask.size(); ++i) {
        QChar c = Mask[i];
        switch (c.unicode()) {
        case u'!':
            FReverse = true;
            break;
        case u'>':
            fold = cfUpper;
            break;
        case u'<':
            // The "<>" pair has to be recognised here and its second character skipped, or the '>'
            // would switch on upper case.
            if (i + 1 < Mask.size() && Mask[i + 1] == u'>') {
                fold = cfNone;
                ++i;
            } else {
                fold = cfLower;
            }
            break;
        case u'\\':
            // A backslash at the very end has nothing to escape and adds no position.
            if (i + 1 < Mask.size())
                literal(Mask[++i]);
            break;
        case u':':
            literal(Settings.TimeSeparator);
            break;
        case u'/':
            literal(Settings.DateSeparator);
            break;
        case u'_':
            literal(u' ');
            break;
        case u'L':
        case u'l':
        case u'A':
        case u'a':
        case u'C':
        case u'c':
        case u'0':
        case u'9':
        case u'#':
            FPositions.push_back({QChar(), c, fold});
            break;
        default:
            literal(c);
        }
    }
}

bool TEditMask::TPosition::Required() const
{
    return Kind == u'L' || Kind == u'A' || Kind == u'C' || Kind == u'0';
}

bool TEditMask::TPosition::Accepts(QChar Char) const
{
    if (Char.unicode() < 32)
        return false;
    // A space stands for "left empty", so an optional position takes it and a required one refuses
    // it, except for 'C', where a space is a character like any other.
    if (Char == u' ')
        return !Required() || TakesAnyCharacter(Kind);
    bool digit = Char >= u'0' && Char <= u'9';
    switch (Kind.unicode()) {
    case u'L':
    case u'l':
        return Char.isLetter();
    case u'A':
    case u'a':
        return Char.isLetter() || digit;
    case u'C':
    case u'c':
        return true;
    case u'#':
        return digit || Char == u'+' || Char == u'-';
    default:
        return digit;
    }
}

QChar TEditMask::TPosition::Fold(QChar Char) const
{
    if (Case == cfUpper)
        return Char.toUpper();
    if (Case == cfLower)
        return Char.toLower();
    return Char;
}

bool TEditMask::IsLiteral(int Pos) const
{
    return Pos >= 0 && Pos < Length() && !FPositions[size_t(Pos)].IsInput();
}

// Returns the first input position at or after From, or -1 when only literals are left.
int TEditMask::NextInput(int From) const
{
    for (int i = std::max(0, From); i < Length(); ++i)
        if (FPositions[size_t(i)].IsInput())
            return i;
    return -1;
}

// Before itself is excluded, so a caret at 3 looks at positions 2, 1 and 0.
int TEditMask::PreviousInput(int Before) const
{
    for (int i = std::min(Before, Length()) - 1; i >= 0; --i)
        if (FPositions[size_t(i)].IsInput())
            return i;
    return -1;
}

// A space at a position that does not take spaces shows as the blank.
QChar TEditMask::ShownBlank(int Pos, QChar Char) const
{
    const TPosition& position = FPositions[size_t(Pos)];
    if (position.IsInput() && Char == u' ' && !TakesAnyCharacter(position.Kind))
        return FBlank;
    return Char;
}

// Text must already have the mask's length. The range is cut to the mask at both ends, and
// literals inside it are left as they are.
QString TEditMask::BlankRange(QString Text, int Start, int Length) const
{
    for (int i = std::max(0, Start); i < std::min(Start + Length, this->Length()); ++i)
        if (FPositions[size_t(i)].IsInput())
            Text[i] = FBlank;
    return Text;
}

// The input characters put into the positions in order, the literals between them; missing ones
// are Filler, at the end, or at the start for a mask with '!'.
QString TEditMask::FromInputs(const QString& Inputs, QChar Filler) const
{
    auto count = qsizetype(std::count_if(FPositions.begin(), FPositions.end(),
                                         [](const TPosition& p) { return p.IsInput(); }));
    // Surplus characters are dropped from the end, or from the start with '!'. With "000-0000",
    // "1234567" gives "123-4567" and "12345" gives "123-45" followed by two fillers.
    QString inputs = FReverse ? Inputs.right(count) : Inputs.left(count);
    QString filler(count - inputs.size(), Filler);
    inputs = FReverse ? filler + inputs : inputs + filler;
    QString result;
    qsizetype next = 0;
    for (const TPosition& position : FPositions)
        result += position.IsInput() ? inputs[next++] : position.Literal;
    return result;
}

// A text holding the literals: each run of positions between two literals takes the text up to
// the next literal (or as much as fits), padded with spaces on the side '!' chooses.
QString TEditMask::FromTextWithLiterals(const QString& Text) const
{
    QString result;
    qsizetype next = 0;
    for (int i = 0; i < Length();) {
        const TPosition& position = FPositions[size_t(i)];
        if (!position.IsInput()) {
            // The literal is consumed only if the text has it here, so a text without literals
            // still lines up: "1234" in "99-99" gives "12-34".
            if (next < Text.size() && Text[next] == position.Literal)
                ++next;
            result += position.Literal;
            ++i;
            continue;
        }
        int end = i;
        while (end < Length() && FPositions[size_t(end)].IsInput())
            ++end;
        qsizetype width = end - i, take = width;
        if (end < Length()) {
            qsizetype found = Text.indexOf(FPositions[size_t(end)].Literal, next);
            // A literal found within the run's width ends the run early. For "99-99" the text
            // "1-23" takes one character before the '-', giving "1 -23", or " 1-23" with '!'. A
            // literal further away is ignored and the run takes its full width.
            if (found >= 0 && found - next <= width)
                take = found - next;
        }
        QString part = Text.mid(next, take);
        next += part.size();
        QString pad(width - part.size(), u' ');
        result += FReverse ? pad + part : part + pad;
        i = end;
    }
    return result;
}

QString TEditMask::ShowBlanks(QString Shown) const
{
    for (int i = 0; i < Length(); ++i)
        Shown[i] = ShownBlank(i, Shown[i]);
    return Shown;
}

QString TEditMask::FormatText(const QString& Text) const
{
    // When literals are not saved, Text holds input characters only, and they are dealt out by
    // order instead of being matched against literals.
    return ShowBlanks(FSaveLiterals ? FromTextWithLiterals(Text) : FromInputs(Text, u' '));
}

QString TEditMask::Conform(const QString& EditText) const
{
    // A text of the mask's length is taken as it stands. Any other is read with literals, whatever
    // FSaveLiterals says.
    return EditText.size() == Length() ? EditText : ShowBlanks(FromTextWithLiterals(EditText));
}

QString TEditMask::TextFromEditText(const QString& EditText) const
{
    QString shown = Conform(EditText), inputs;
    for (int i = 0; i < Length(); ++i)
        if (FPositions[size_t(i)].IsInput())
            inputs += shown[i];
    // Blanks are trimmed only at the end that FromInputs fills again; blanks inside stay and
    // become spaces, so later characters keep their positions. With "00-00", "12-3_" gives "12-3 "
    // with literals and "123" without.
    if (FReverse) {
        qsizetype leading = 0;
        while (leading < inputs.size() && inputs[leading] == FBlank)
            ++leading;
        inputs.remove(0, leading);
    } else {
        while (!inputs.isEmpty() && inputs.back() == FBlank)
            inputs.chop(1);
    }
    inputs.replace(FBlank, u' ');
    return FSaveLiterals ? FromInputs(inputs, u' ') : inputs;
}

int TEditMask::FirstMissingPosition(const QString& EditText) const
{
    QString shown = Conform(EditText);
    for (int i = 0; i < Length(); ++i) {
        const TPosition& position = FPositions[size_t(i)];
        if (!position.IsInput() || !position.Required())
            continue;
        // A plain space counts as missing too, except at a 'C' position, where it is a valid
        // character.
        if (shown[i] == FBlank || (shown[i] == u' ' && !TakesAnyCharacter(position.Kind)))
            return i;
    }
    return -1;
}

TEditMask::TEdit TEditMask::TypeChar(const QString& EditText, int SelStart, int SelLength,
                                     QChar Char) const
{
    QString text = Conform(EditText);
    // Clamping keeps the selection inside the mask, so the indexing below stays in range.
    int start = std::clamp(SelStart, 0, Length());
    int length = std::clamp(SelLength, 0, Length() - start);
    int target = NextInput(start);
    if (target >= 0) {
        const TPosition& position = FPositions[size_t(target)];
        QChar folded = position.Fold(Char);
        // The character is folded first and tested before anything is blanked, so a refused one
        // leaves the selected text alone.
        if (position.Accepts(folded)) {
            text = BlankRange(text, start, length);
            text[target] = ShownBlank(target, folded);
            // With "00-00", typing '2' at position 1 puts the caret at 3, past the '-'; with no
            // input position left, the caret goes to the end.
            int caret = NextInput(target + 1);
            return {text, caret < 0 ? Length() : caret, true};
        }
    }
    // The literal the caret has just skipped after a typed character.
    if (length == 0 && IsLiteral(start - 1) && FPositions[size_t(start - 1)].Literal == Char)
        return {text, start, true};
    for (int i = start; i < Length(); ++i) {
        if (!IsLiteral(i) || FPositions[size_t(i)].Literal != Char)
            continue;
        // With '!' the part typed before the literal moves to its right end.
        if (FReverse) {
            // With "!99-99", typing '1' and then '-' turns "1_-__" into "_1-__" and leaves the
            // caret at 3.
            int first = i;
            while (first > 0 && !IsLiteral(first - 1))
                --first;
            QString part = text.mid(first, i - first);
            part.remove(FBlank);
            text.replace(first, i - first, QString(i - first - part.size(), FBlank) + part);
        }
        return {text, i + 1, true};
    }
    return {text, start, false};
}

TEditMask::TEdit TEditMask::Erase(const QString& EditText, int SelStart, int SelLength,
                                  bool Backward) const
{
    QString text = Conform(EditText);
    int start = std::clamp(SelStart, 0, Length());
    if (SelLength > 0)
        return {BlankRange(text, start, SelLength), start, true};
    // Literals are stepped over: Backspace with the caret at 3 in "00-00" empties position 1 and
    // leaves the caret there.
    int target = Backward ? PreviousInput(start) : NextInput(start);
    if (target < 0)
        return {text, start, false};
    text[target] = FBlank;
    return {text, target, true};
}

TEditMask::TEdit TEditMask::Paste(const QString& EditText, int SelStart, int SelLength,
                                  const QString& Text) const
{
    int start = std::clamp(SelStart, 0, Length());
    // The selection is emptied once up front, so each character is then typed with no selection. A
    // refused character leaves text and caret as they were, and the following ones still go in.
    TEdit result{BlankRange(Conform(EditText), start, SelLength), start, true};
    for (QChar c : Text) {
        TEdit step = TypeChar(result.Text, result.Caret, 0, c);
        result.Accepted = result.Accepted && step.Accepted;
        result.Text = step.Text;
        result.Caret = step.Caret;
    }
    return result;
}

QString FormatMaskText(const QString& EditMask, const QString& Value)
{
    TEditMask mask(EditMask);
    // The value makes the round trip through the edit text, which pads it: an empty Value with
    // "00-00" gives "  -  ", or an empty string when the mask drops its literals.
    return mask.IsEmpty() ? Value : mask.TextFromEditText(mask.FormatText(Value));
}
