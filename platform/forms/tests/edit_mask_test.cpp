/*
 * Tests the edit mask logic without a window, mostly through tables of input and expected output.
 * A mask string is parsed into positions and literals, and the tests cover formatting a stored
 * text for display, reading it back, and finding required positions that are still empty. Typing,
 * erasing and pasting take the shown text with a selection and return the new text, the caret and
 * whether the input was accepted. Positions are zero-based, and most expectations rely on the
 * default date separator being a full stop.
 */
#include "platform/forms/edit_mask.h"

#include <gtest/gtest.h>

namespace {

// The sections after the mask tell whether literals belong to the stored text (1 yes, 0 no) and
// which character shows an empty position. Here days and months may stay empty (9) while the year
// digits are required (0).
const QString Date = QStringLiteral("!99/99/0000;1;_");
const QString Code = QStringLiteral(">LL-000;0;_");

// With literals saved, empty positions read back as spaces, so an empty date becomes "  .  .    ".
// Without them the outer blanks are dropped and inner ones kept: "12_4__" gives "12 4", and "__7"
// gives "7".
TEST(EditMaskTest, TextIsShownThroughTheMaskAndReadBack)
{
    struct Case {
        QString Mask, Text, EditText, TextBack;
    };
    // A backslash makes the next mask character a literal, so "99\\;99" shows a semicolon instead
    // of ending the section there. An underscore inside the mask stands for a literal space.
    const Case cases[] = {
        {Date, "01.02.2024", "01.02.2024", "01.02.2024"},
        {Date, "", "__.__.____", "  .  .    "},
        // '!' pads the parts between the literals at their start.
        {Date, "1.2.2024", "_1._2.2024", " 1. 2.2024"},
        {Code, "AB123", "AB-123", "AB123"},
        {Code, "AB", "AB-___", "AB"},
        {"\\(999\\) 000-0000;0;*", "4951234567", "(495) 123-4567", "4951234567"},
        {"\\(999\\) 000-0000;0;*", "", "(***) ***-****", ""},
        // Empty positions inside a Text without literals stay as spaces.
        {"000000;0;_", "12 4", "12_4__", "12 4"},
        {"!000;0;_", "7", "__7", "7"},
        {"99\\;99;0;_", "1234", "12;34", "1234"},
        {"LLL_LLL;1;_", "abc def", "abc def", "abc def"},
        {"00:00;1;_", "12:30", "12:30", "12:30"},
        // A text longer than a part keeps what fits.
        {"99/99;1;_", "12345", "12.34", "12.34"},
    };
    for (const Case& c : cases) {
        TEditMask mask(c.Mask);
        QString shown = mask.FormatText(c.Text);
        EXPECT_EQ(shown, c.EditText) << c.Mask.toStdString() << " " << c.Text.toStdString();
        // Reads back the text just produced, not the expected one, so the two directions are
        // checked as a pair.
        EXPECT_EQ(mask.TextFromEditText(shown), c.TextBack) << c.Mask.toStdString();
    }
}

TEST(EditMaskTest, SectionsSeparatorsAndEmptyMasks)
{
    TEditMask date(Date);
    EXPECT_TRUE(date.SaveLiterals());
    EXPECT_EQ(date.Blank(), QChar(u'_'));
    // The leading '!' is an option and takes no position: the mask has 11 characters but 10
    // positions, with the first literal at index 2.
    EXPECT_EQ(date.Length(), 10);
    EXPECT_TRUE(date.IsLiteral(2));
    EXPECT_FALSE(date.IsLiteral(3));
    EXPECT_FALSE(TEditMask(Code).SaveLiterals());
    // Without the later sections literals are saved.
    EXPECT_TRUE(TEditMask(QStringLiteral("000")).SaveLiterals());
    EXPECT_EQ(TEditMask(QStringLiteral("000;1; ")).Blank(), QChar(u' '));

    TFormatSettings settings;
    settings.DateSeparator = u'/';
    settings.TimeSeparator = u'-';
    // The '/' and ':' of a mask are replaced by the separators of the settings, both for splitting
    // the input and for display. Without '!' the parts are filled from the left, so "1" becomes
    // "1_".
    EXPECT_EQ(TEditMask(QStringLiteral("99/99 00:00;1;_"), settings).FormatText("1/2 3-4"),
              QStringLiteral("1_/2_ 3_-4_"));

    EXPECT_TRUE(TEditMask().IsEmpty());
    // A mask holding just a case switch has no positions and counts as empty.
    EXPECT_TRUE(TEditMask(QStringLiteral(">;1;_")).IsEmpty());
    EXPECT_EQ(FormatMaskText(QString(), QStringLiteral("as is")), QStringLiteral("as is"));
    // FormatMaskText shows empty positions as spaces, not as the mask's blank character.
    EXPECT_EQ(FormatMaskText(Date, QString()), QStringLiteral("  .  .    "));
    EXPECT_EQ(FormatMaskText(Code, QString()), QString());
    EXPECT_EQ(FormatMaskText(Date, QStringLiteral("1.2.2024")), QStringLiteral(" 1. 2.2024"));
}

// Returns the index of the first required position still empty, or -1 when there is none. For an
// untouched date that is 6: indexes 0, 1, 3 and 4 are optional digits, 2 and 5 are literals.
TEST(EditMaskTest, FirstMissingPositionFindsEmptyRequiredPositions)
{
    struct Case {
        QString Mask, EditText;
        int Missing;
    };
    const Case cases[] = {
        {Date, "__.__.____", 6},  {Date, "01.02.20_4", 8},
        {Date, "__.__.2024", -1}, // 9 lets its position stay empty
        {Date, "01.02.20 4", 8},  // a space fills no digit position
        {"CC;1;_", "a ", -1},     // C takes a space
        {"LL;1;_", "a_", 1},      {Code, "AB-123", -1},
        {Code, "A", 1}, // a text of another length is read through the mask
    };
    for (const Case& c : cases)
        EXPECT_EQ(TEditMask(c.Mask).FirstMissingPosition(c.EditText), c.Missing)
            << c.Mask.toStdString() << " " << c.EditText.toStdString();
}

// A refused character must leave text and caret as they were. An accepted one is stored in the
// case the mask asks for: '>' turns "ж" into "Ж", '<' turns "Q" into "q", and "<>" ends the
// conversion, so "B" stays "B".
TEST(EditMaskTest, TypingFillsOnlyThePositionsThatTakeTheCharacter)
{
    struct Case {
        QString Mask, EditText;
        int SelStart, SelLength;
        QChar Char;
        QString Result;
        int Caret;
        bool Accepted;
    };
    const Case cases[] = {
        {Date, "__.__.____", 0, 0, u'1', "1_.__.____", 1, true},
        // The caret skips the literal after the typed position.
        {Date, "1_.__.____", 1, 0, u'2', "12.__.____", 3, true},
        {Date, "__.__.____", 0, 0, u'x', "__.__.____", 0, false},
        // On a literal the next position is filled.
        {Date, "12.__.____", 2, 0, u'3', "12.3_.____", 4, true},
        // A typed literal jumps past it; with '!' the part before it moves to its right end.
        {Date, "1_.__.____", 1, 0, u'.', "_1.__.____", 3, true},
        {Date, "12.__.____", 3, 0, u'.', "12.__.____", 3, true},
        {Date, "12.34.5678", 10, 0, u'1', "12.34.5678", 10, false},
        // A selection is emptied first.
        {Date, "12.34.5678", 0, 5, u'9', "9_.__.5678", 1, true},
        {Code, "__-___", 0, 0, u'a', "A_-___", 1, true},
        {Code, "__-___", 0, 0, u'ж', "Ж_-___", 1, true},
        {Code, "__-___", 0, 0, u'1', "__-___", 0, false},
        {"<ll;0;_", "__", 0, 0, u'Q', "q_", 1, true},
        {">L<>l;0;_", "A_", 1, 0, u'B', "AB", 2, true},
        {"###;0;_", "___", 0, 0, u'-', "-__", 1, true},
        {"AAA;0;_", "___", 0, 0, u'-', "___", 0, false},
        {"AAA;0;_", "___", 0, 0, u'7', "7__", 1, true},
        {"CCC;0;_", "___", 0, 0, u' ', " __", 1, true},
        // An optional position takes a space as an empty one.
        {"999;0;_", "___", 0, 0, u' ', "___", 1, true},
        {"000;0;_", "___", 0, 0, u' ', "___", 0, false},
    };
    for (const Case& c : cases) {
        // The edit is returned as a value and the mask keeps no text or caret, so a temporary mask
        // per case is enough.
        TEditMask::TEdit edit =
            TEditMask(c.Mask).TypeChar(c.EditText, c.SelStart, c.SelLength, c.Char);
        EXPECT_EQ(edit.Text, c.Result) << c.Mask.toStdString() << " " << c.EditText.toStdString()
                                       << " " << QString(c.Char).toStdString();
        EXPECT_EQ(edit.Caret, c.Caret) << c.Mask.toStdString() << " " << c.EditText.toStdString();
        EXPECT_EQ(edit.Accepted, c.Accepted) << c.Mask.toStdString();
    }
}

// Erasing blanks positions in place and does not shift the rest to the left. Backspace at 3 steps
// over the literal at 2 and empties index 1; Delete at 2 steps over it the other way and empties
// index 3.
TEST(EditMaskTest, BackspaceAndDeleteEmptyPositionsAndLeaveLiterals)
{
    struct Case {
        QString EditText;
        int SelStart, SelLength;
        bool Backward;
        QString Result;
        int Caret;
        bool Accepted;
    };
    // With a selection the direction makes no difference: the range is emptied and the caret goes
    // to its start. Backspace at the beginning and Delete at the end have nothing to empty and are
    // not accepted.
    const Case cases[] = {
        {"12.34.____", 3, 0, true, "1_.34.____", 1, true},
        {"12.34.____", 2, 0, false, "12._4.____", 3, true},
        {"12.34.5678", 1, 4, true, "1_.__.5678", 1, true},
        {"12.34.5678", 1, 4, false, "1_.__.5678", 1, true},
        {"12.34.5678", 0, 0, true, "12.34.5678", 0, false},
        {"12.34.5678", 10, 0, false, "12.34.5678", 10, false},
    };
    TEditMask mask(Date);
    for (const Case& c : cases) {
        TEditMask::TEdit edit = mask.Erase(c.EditText, c.SelStart, c.SelLength, c.Backward);
        EXPECT_EQ(edit.Text, c.Result) << c.EditText.toStdString() << " " << c.SelStart;
        EXPECT_EQ(edit.Caret, c.Caret) << c.EditText.toStdString() << " " << c.SelStart;
        EXPECT_EQ(edit.Accepted, c.Accepted) << c.EditText.toStdString() << " " << c.SelStart;
    }
}

// Accepted turns false as soon as one character was left out, even if the result is complete. In
// "12/03/2024" the slashes fit nowhere, yet the digits fill the whole date.
TEST(EditMaskTest, PasteTypesEachCharacterAndLeavesOutWhatNoPositionTakes)
{
    struct Case {
        QString EditText;
        int SelStart, SelLength;
        QString Pasted, Result;
        int Caret;
        bool Accepted;
    };
    // The caret has already skipped the literal after two digits, so a pasted "." finds itself
    // just behind it and is accepted without effect. This is why "01.02.2024" and "010220" both
    // fill from the left correctly.
    const Case cases[] = {
        {"__.__.____", 0, 0, "01.02.2024", "01.02.2024", 10, true},
        {"__.__.____", 0, 0, "010220", "01.02.20__", 8, true},
        {"__.__.____", 0, 0, "12/03/2024", "12.03.2024", 10, false},
        {"__.__.____", 0, 0, "abc", "__.__.____", 0, false},
        {"11.11.1111", 3, 2, "5", "11.5_.1111", 4, true},
        {"__.__.____", 6, 0, "202400", "__.__.2024", 10, false},
    };
    TEditMask mask(Date);
    for (const Case& c : cases) {
        TEditMask::TEdit edit = mask.Paste(c.EditText, c.SelStart, c.SelLength, c.Pasted);
        EXPECT_EQ(edit.Text, c.Result) << c.Pasted.toStdString();
        EXPECT_EQ(edit.Caret, c.Caret) << c.Pasted.toStdString();
        EXPECT_EQ(edit.Accepted, c.Accepted) << c.Pasted.toStdString();
    }
}

} // namespace
