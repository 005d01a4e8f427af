/*
 * Covers number entry from the text rules up to the edit with its drop-down calculator. First come
 * functions that clean, group, check and clamp numbers, tested by tables under chosen separators;
 * then the calculator, fed key by key; then the edit on a shown form, driven by real key events.
 * Results depend on the global FormatSettings, so the separators are set for a scope and put back
 * at its end. Many edit tests compare both the text and the value, as the two can differ while
 * typing.
 */
#include "editors/calculator.h"
#include "editors/db_number_edit.h"
#include "editors/number_edit_text.h"
#include "editors_fixture.h"

#include "platform/forms/clipboard.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format_settings.h"
#include "testing/beep_counter.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Format settings with the given separators for the life of the object.
class ScopedSeparators {
public:
    // The copy is taken in the initializer, before the body changes the global settings.
    ScopedSeparators(QChar Decimal, QChar Thousand) : FSaved(FormatSettings)
    {
        FormatSettings.DecimalSeparator = Decimal;
        FormatSettings.ThousandSeparator = Thousand;
    }
    // Puts back the whole record, not just the two separators, so other settings changed
    // meanwhile, such as CurrencyDecimals, are undone too. Nested scopes unwind in reverse order.
    ~ScopedSeparators() { FormatSettings = FSaved; }

private:
    TFormatSettings FSaved;
};

TEST(NumberTextTest, NormalizeTakesEitherSeparatorAndDropsGrouping)
{
    struct Case {
        QChar Decimal;
        QChar Thousand;
        const char* Text;
        const char* Normal;
    };
    // The thousand separator is dropped, so "12,5" becomes 125 where the comma groups. Where it
    // does not, point and comma both stand for the decimal separator: "1 234,5" becomes 1234.5. If
    // both settings are the point, it stays decimal.
    const Case cases[] = {
        {u'.', u',', " 1,234.5 ", "1234.5"}, {u'.', u',', "12,5", "125"},
        {u'.', u' ', "1 234,5", "1234.5"},   {u',', u' ', "1 234,5", "1234,5"},
        {u',', u' ', "1234.5", "1234,5"},    {u',', u'.', "1.234,5", "1234,5"},
        {u'.', u'.', "1.5", "1.5"},
    };
    for (const Case& c : cases) {
        ScopedSeparators separators(c.Decimal, c.Thousand);
        EXPECT_EQ(NormalizeNumberText(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Normal))
            << c.Text;
    }
}

TEST(NumberTextTest, ThousandSeparatorsGroupTheIntegerPartOnly)
{
    struct Case {
        QChar Decimal;
        QChar Thousand;
        const char* Text;
        bool Group;
        const char* Result;
    };
    // Groups are counted leftward from the decimal separator, or from the exponent if there is
    // none, so "12345E10" becomes "12,345E10". Decimals stay ungrouped, and the minus is no digit:
    // "-1234" gives "-1,234".
    const Case cases[] = {
        {u'.', u',', "1234567", true, "1,234,567"},
        {u'.', u',', "-1234", true, "-1,234"},
        {u'.', u',', "123", true, "123"},
        {u'.', u',', "1234.5678", true, "1,234.5678"},
        {u'.', u',', "12345E10", true, "12,345E10"},
        {u'.', u',', "1234", false, "1234"},
        {u',', u' ', "1234567,25", true, "1 234 567,25"},
    };
    for (const Case& c : cases) {
        ScopedSeparators separators(c.Decimal, c.Thousand);
        EXPECT_EQ(InsertThousandSeparators(QString::fromUtf8(c.Text), c.Group),
                  QString::fromUtf8(c.Result))
            << c.Text;
    }
}

TEST(NumberTextTest, EditFormatKeepsTheDigitPatternOfTheFirstSection)
{
    // Quoted text and the sections after the first semicolon fall away, so the edit is left with a
    // pattern of digits and separators that the user can type into.
    const std::pair<const char*, const char*> cases[] = {
        {"#,##0.00", "#,##0.00"}, {"0.00 \"кВт\"", "0.00"},
        {"0.0 'V';-0.0", "0.0"},  {"#,##0.00;(#,##0.00)", "#,##0.00"},
        {"0.00E+00", "0.000"},    {"", ""},
    };
    for (auto [format, edit] : cases)
        EXPECT_EQ(EditFormatFromDisplayFormat(QString::fromUtf8(format)), QString::fromUtf8(edit))
            << format;
    ScopedSeparators separators(u'.', u',');
    // Needs no restoring of its own, as the scope above puts back all the settings.
    FormatSettings.CurrencyDecimals = 2;
    EXPECT_EQ(CurrencyEditFormat(), QStringLiteral(",#.00"));
}

TEST(NumberTextTest, ValidNumberTextsAndLimits)
{
    ScopedSeparators separators(u'.', u',');
    double value = 0;
    // A lone minus is accepted as the start of a number and reads as 0. "1E" is not, nor is a
    // comma while it is the thousand separator, nor an empty text.
    EXPECT_TRUE(IsValidNumberText(QStringLiteral("-"), value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(IsValidNumberText(QStringLiteral("1.5E3"), value));
    EXPECT_EQ(value, 1500);
    EXPECT_FALSE(IsValidNumberText(QStringLiteral("1E"), value));
    EXPECT_FALSE(IsValidNumberText(QStringLiteral("1,5"), value));
    EXPECT_FALSE(IsValidNumberText(QString(), value));

    struct Case {
        double Min, Max, Value, Result;
    };
    // Both limits 0 means no limits, so -7 stays. Min 5 with Max 0 bounds from below only: 1
    // becomes 5 but 900 stays. Max -5 with Min 0 does hold and turns 3 into -5, while Max 3 under
    // Min 10 is ignored and 100 passes.
    const Case cases[] = {
        {0, 0, -7, -7},     {0.01, 0.99, 5, 0.99}, {0.01, 0.99, -1, 0.01},
        {0, 300, 301, 300}, {0, 300, -1, 0},       {5, 0, 1, 5},
        {5, 0, 900, 900},   {0, -5, 3, -5},        {10, 3, 100, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampNumberEh(c.Value, c.Min, c.Max), c.Result) << c.Min << ' ' << c.Max;
}

// ---- calculator ---------------------------------------------------------------------------------

class CalculatorTest : public EditorsTest {
protected:
    // Hands the characters straight to the calculator, with no window or key event. The two marks
    // stand in for control characters, which keeps the sequences readable in a table.
    void Keys(TCalculatorEh& Calc, const QString& Keys)
    {
        for (QChar key : Keys)
            Calc.CalcKey(key == u'~' ? QChar(8) : key == u'|' ? QChar(13) : key);
    }
};

TEST_F(CalculatorTest, KeySequencesGiveDisplayAndCaption)
{
    ScopedSeparators separators(u'.', u',');
    struct Case {
        const char* Keys; // ~ Backspace, | Enter
        const char* Display;
        const char* Caption;
    };
    // The caption tells what Enter would do: "=" while an operation waits, "Ok" when the display
    // is the result. Percent after plus is taken of the left operand, so 200+10% adds 20, while
    // 200*10% is 20. After an error, digits, Backspace and operators do nothing until C. Input
    // stops at 15 digits, not counting the sign.
    const Case cases[] = {
        {"12+3", "3", "="},
        {"12+3=", "15", "Ok"},
        {"12+3==", "15", "Ok"},
        {"200+10%", "220", "Ok"},
        {"200*10%", "20", "Ok"},
        {"5/0=", "Error", "Ok"},
        {"5/0=123~+", "Error", "Ok"},
        {"5/0=C7", "7", "Ok"},
        {"1234567890123456", "123456789012345", "Ok"},
        {"12345678901234I56", "-123456789012345", "Ok"},
        {"1..5", "1.5", "Ok"},
        {"1,5", "1.5", "Ok"},
        {"5I~", "0", "Ok"},
        {"7+", "7", "="},
        {"0-5", "5", "="},
        {"0-5|", "-5", "Ok"},
        {"9S", "3", "Ok"},
        {"4R", "0.25", "Ok"},
        {"0R", "Error", "Ok"},
    };
    for (const Case& c : cases) {
        // A new calculator for each sequence, since an error or a waiting operation would carry
        // over.
        TCalculatorEh calc(nullptr);
        Keys(calc, QString::fromLatin1(c.Keys));
        EXPECT_EQ(calc.DisplayText(), QString::fromLatin1(c.Display)) << c.Keys;
        EXPECT_EQ(calc.OkCaption(), QString::fromLatin1(c.Caption)) << c.Keys;
    }
}

TEST_F(CalculatorTest, CopyAndPasteJoinAClipboardHeldOpen)
{
    ScopedSeparators separators(u'.', u',');
    // Qt's clipboard gets a different text from the one put into the open Clipboard below, so the
    // test can tell which of the two a paste reads.
    QGuiApplication::clipboard()->setText(QStringLiteral("1"));
    TCalculatorEh calc(nullptr);
    Clipboard()->Open();
    Clipboard()->SetAsText(QStringLiteral("7.5"));
    Keys(calc, QStringLiteral("\x16I\x03"));
    EXPECT_EQ(calc.DisplayText(), QStringLiteral("-7.5"));
    // The copy waits for the clipboard to close, as one copy with what was put before.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1"));
    Clipboard()->Close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("-7.5"));
}

// The owner of a drop-down calculator that records its close-ups.
class TCalculatorOwner : public TComponent, public IPopupOwnerEh {
public:
    using TComponent::TComponent;
    void CloseUp(bool Accept) override { Closes.append(Accept); }
    QList<bool> Closes;
};

TEST_F(CalculatorTest, DropDownComputesOnFirstEnterAndAcceptsOnSecond)
{
    ScopedSeparators separators(u'.', u',');
    TCalculatorOwner owner(nullptr);
    auto* calc = new TPopupCalculatorEh(&owner);
    // The value becomes the left operand, so "+3" and Enter give 5. An operation was waiting, so
    // that Enter computes and does not close; the next one finds nothing to compute and accepts.
    calc->SetValue(Variant(2));
    Keys(*calc, QStringLiteral("+3|"));
    EXPECT_EQ(calc->DisplayText(), QStringLiteral("5"));
    EXPECT_TRUE(owner.Closes.isEmpty());
    Keys(*calc, QStringLiteral("|"));
    EXPECT_EQ(owner.Closes, QList<bool>{true});
    EXPECT_EQ(calc->GetValue().AsDouble(), 5);
    EXPECT_TRUE(calc->Accepted());

    // 0 - 5: the first Enter computes -5 instead of accepting 5.
    calc->SetValue(Variant(0));
    Keys(*calc, QStringLiteral("-5|"));
    EXPECT_EQ(calc->GetValue().AsDouble(), -5);
    // Still the one close-up from before: computing -5 did not close the calculator.
    EXPECT_EQ(owner.Closes.size(), 1);

    Keys(*calc, QStringLiteral("/0="));
    // A division by zero leaves an error variant as the value, not a number that could be mistaken
    // for a result.
    EXPECT_EQ(calc->GetValue().VarType(), varError);
    WORD esc = VK_ESCAPE;
    calc->Perform(WM_KEYDOWN, esc, 0);
    EXPECT_EQ(owner.Closes.last(), false);
}

// ---- number edit --------------------------------------------------------------------------------

class NumberEditTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        Form = MakeForm();
        Edit = new TDBNumberEditEh(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 10, 120, 21);
        // The second edit is a place for the focus to go, which lets tests see what leaving the
        // first one does.
        Other = new TDBNumberEditEh(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(10, 40, 120, 21);
        Form->Show();
        // Follows Show, since keys and focus need the window on screen; the pump then handles what
        // the focus change has queued.
        Edit->SetFocus();
        Pump();
    }
    void Type(const QString& Text) { TypeText(Edit->Host(), Text); }
    void Press(int Key, const QString& Text = {}) { PressKey(Edit->Host(), Key, Text); }

    // Declared before Form and so destroyed after it: the point and comma are still in force while
    // the edits are being freed.
    ScopedSeparators Separators{u'.', u','};
    FormPtr Form;
    TDBNumberEditEh* Edit = nullptr;
    TDBNumberEditEh* Other = nullptr;
};

TEST_F(NumberEditTest, DecimalPlacesLimitTheTypedDecimals)
{
    // Without a setting the edit takes two decimals, so the 4 is refused.
    Type(QStringLiteral("1.234"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("1.23"));
    Edit->SetDecimalPlaces(0);
    Edit->SelectAll();
    Type(QStringLiteral("5.2"));
    // With no places allowed the point itself can still be typed, but no digit after it; "5."
    // reads as 5.
    EXPECT_EQ(Edit->GetText(), QStringLiteral("5."));
    EXPECT_EQ(Edit->GetValue().AsDouble(), 5);
}

// A comma is the decimal point here: a second one is refused as loudly as a second point.
TEST_F(NumberEditTest, ASecondDecimalSeparatorIsRefusedAloudAsACommaOrAPoint)
{
    TScopedBeepCounter beeps;
    // The last character of either text is the refused one, so the text stays 1.5 and there is one
    // beep.
    for (const char* typed : {"1.5,", "1,5."}) {
        SCOPED_TRACE(typed);
        Edit->SelectAll();
        Type(QString::fromLatin1(typed));
        EXPECT_EQ(Edit->GetText(), QStringLiteral("1.5"));
        // Taking the count must also reset it, as the second round expects 1 again.
        EXPECT_EQ(beeps.Take(), 1);
    }
}

TEST_F(NumberEditTest, CommaSeparatorTakesTheDotAndReadsPastedGroups)
{
    // Overrides the fixture's separators until the end of the test, then gives them back.
    ScopedSeparators comma(u',', u' ');
    Type(QStringLiteral("2.5"));
    // The typed point is turned into the comma as it goes in.
    EXPECT_EQ(Edit->GetText(), QStringLiteral("2,5"));
    EXPECT_EQ(Edit->GetValue().AsDouble(), 2.5);
    QGuiApplication::clipboard()->setText(QStringLiteral("1 234,5"));
    Edit->SelectAll();
    Edit->Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(Edit->GetValue().AsDouble(), 1234.5);
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    // Text that holds no number leaves the value of the earlier paste in place.
    Edit->Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(Edit->GetValue().AsDouble(), 1234.5);
}

// A pasted comma is the decimal point as a typed one is, unless the fragment groups its digits in
// threes as the edit groups its own text; a paste that makes no number beeps and changes nothing.
TEST_F(NumberEditTest, APastedCommaIsTheDecimalPointUnlessItGroupsTheDigits)
{
    struct Case {
        QChar Decimal; // the thousand separator is the other of ',' and '.'
        const char* DisplayFormat;
        const char* Pasted;
        const char* Text; // nullptr: refused with a beep, the "7" typed before kept
        double Value;
    };
    // The same "1,234" gives 1.234 in an edit without grouping and 1234 under "#,##0.000". Even
    // there, "12,34" has no group of three after the comma and becomes 12.34. With a point also
    // present, correct groups are dropped, as in "1,234.5", and wrong ones, as in "12,34.5",
    // refuse the whole paste.
    const Case cases[] = {
        {u'.', "", "0,5", "0.5", 0.5},
        {u'.', "", "-0,25", "-0.25", -0.25},
        {u'.', "", ",5", ".5", 0.5},
        {u'.', "", "1,5e2", "1.5e2", 150},
        {u'.', "", " 0,5 ", "0.5", 0.5},
        {u'.', "", "1,234", "1.234", 1.234},
        {u'.', "", "1,234.5", "1234.5", 1234.5},
        {u'.', "", "-1,234,567.5", "-1234567.5", -1234567.5},
        {u'.', "", "1,2,3", nullptr, 7},
        {u'.', "", "12,34.5", nullptr, 7},
        {u'.', "", "2a3", nullptr, 7},
        {u'.', "#,##0.000", "1,234", "1,234", 1234},
        {u'.', "#,##0.000", "0,5", "0.5", 0.5},
        {u'.', "#,##0.000", "12,34", "12.34", 12.34},
        {u',', "", "0.5", "0,5", 0.5},
        {u',', "", "1.234,5", "1234,5", 1234.5},
    };
    const std::pair<int, Qt::KeyboardModifier> pasteKeys[] = {{Qt::Key_V, Qt::ControlModifier},
                                                              {Qt::Key_Insert, Qt::ShiftModifier}};
    // Three places, because "1,234" read as a decimal needs them all.
    Edit->SetDecimalPlaces(3);
    TScopedBeepCounter beeps;
    for (const Case& c : cases)
        for (auto [key, modifier] : pasteKeys) {
            SCOPED_TRACE(testing::Message()
                         << c.Pasted << " in \"" << c.DisplayFormat << "\" key " << key);
            // Set before the format and the typing, so that the edit works with the separators of
            // this case from the start.
            ScopedSeparators separators(c.Decimal, c.Decimal == u'.' ? u',' : u'.');
            Edit->SetDisplayFormat(QString::fromLatin1(c.DisplayFormat));
            Edit->SelectAll();
            // Puts a known text in place, by which a refused paste can be told from one that
            // emptied the edit.
            Type(QStringLiteral("7"));
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.Pasted));
            Edit->SelectAll();
            // Ctrl+V arrives with its control character as text, Shift+Insert without any. Both
            // must paste once, and the character must not end up in the edit.
            PressKey(Edit->Host(), key, key == Qt::Key_V ? QStringLiteral("\x16") : QString(),
                     modifier);
            EXPECT_EQ(Edit->GetText(), QString::fromLatin1(c.Text ? c.Text : "7"));
            EXPECT_DOUBLE_EQ(Edit->GetValue().AsDouble(), c.Value);
            EXPECT_EQ(beeps.Take(), c.Text ? 0 : 1);
        }
}

TEST_F(NumberEditTest, LimitsHoldForTypingAssigningSteppingAndTheCalculator)
{
    // Unbound and empty, the edit takes its limits first; the rest of the test tries one way after
    // another of getting past them.
    Edit->SetMinValue(0.01);
    Edit->SetMaxValue(0.99);
    Type(QStringLiteral("5"));
    // Too large a number stays visible as typed, while the value read from it is already clamped
    // to 0.99.
    EXPECT_EQ(Edit->GetText(), QStringLiteral("5"));
    EXPECT_EQ(Edit->GetValue().AsDouble(), 0.99);
    Edit->SelectAll();
    Type(QStringLiteral("-1"));
    // Below the minimum it is the typing that is held back: of "-1" just the minus goes in.
    EXPECT_EQ(Edit->GetText(), QStringLiteral("-"));

    Edit->SetValue(Variant(7));
    EXPECT_EQ(Edit->GetValue().AsDouble(), 0.99);
    Edit->SetValue(Variant::Null());
    Edit->SetIncrement(1);
    // A step from Null goes to the increment, here 1, and is cut to the maximum.
    Press(Qt::Key_Up);
    EXPECT_EQ(Edit->GetValue().AsDouble(), 0.99);

    Edit->DropDown();
    ASSERT_TRUE(Edit->CalculatorVisible());
    // C clears what the calculator started with. No operation waits after 42, so a single Enter
    // accepts it, and the edit clamps it on the way in.
    Type(QStringLiteral("C42"));
    Press(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(Edit->CalculatorVisible());
    EXPECT_EQ(Edit->GetValue().AsDouble(), 0.99);
}

TEST_F(NumberEditTest, HalfTypedTextsReadAsNullUntilTheEditIsLeft)
{
    Type(QStringLiteral("0.5"));
    Press(Qt::Key_Home);
    // Deleting the 0 leaves ".5", which is still a number; taking the 5 as well leaves a lone
    // point, which reads as Null.
    Press(Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral(".5"));
    EXPECT_EQ(Edit->GetValue().AsDouble(), 0.5);
    Press(Qt::Key_End);
    Press(Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("."));
    EXPECT_TRUE(Edit->GetValue().IsNull());
    // Leaving is where the half-typed text is finally judged. The conversion error stops the focus
    // change, so the user stays with the text to be corrected.
    EXPECT_THROW(Other->SetFocus(), EConvertError);
    EXPECT_TRUE(Edit->Focused());
    // An empty text is a proper Null, unlike the lone point, so the edit can now be left.
    Press(Qt::Key_Backspace, QStringLiteral("\b"));
    Other->SetFocus();
    EXPECT_TRUE(Edit->GetValue().IsNull());
}

TEST_F(NumberEditTest, StepsFromNullToTheIncrementAndByIt)
{
    Edit->SetIncrement(0.5);
    // From Null the first step gives the increment itself whatever the direction, so Down leads to
    // 0.5 and not to -0.5. Two steps up then make 1.5.
    Press(Qt::Key_Down);
    EXPECT_EQ(Edit->GetValue().AsDouble(), 0.5);
    Press(Qt::Key_Up);
    Press(Qt::Key_Up);
    EXPECT_EQ(Edit->GetValue().AsDouble(), 1.5);
    // An increment of 0 turns stepping off.
    Edit->SetIncrement(0);
    Press(Qt::Key_Up);
    EXPECT_EQ(Edit->GetValue().AsDouble(), 1.5);
}

TEST_F(NumberEditTest, UpDownButtonHalvesAndTheWheelStep)
{
    Edit->GetEditButton()->SetVisible(true);
    Edit->GetEditButton()->SetStyle(ebsUpDownEh);
    Edit->SetValue(Variant(10));
    // Lets the change of visibility and style settle before the button control is fetched and its
    // height read.
    Pump();
    TEditButtonControlEh* button = Edit->ButtonControls().front().ButtonControl;
    int bottom = button->GetHeight() - 1;
    // A press near the top edge is the upper half and adds 1, giving 11; two presses at the bottom
    // row then take it to 9.
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 1));
    button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 1));
    EXPECT_EQ(Edit->GetValue().AsDouble(), 11);
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, bottom));
    button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, bottom));
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, bottom));
    button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, bottom));
    EXPECT_EQ(Edit->GetValue().AsDouble(), 9);
    Edit->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(Edit->GetValue().AsDouble(), 10);
    // Read-only must stop the wheel as well, though it never passes through the typing of text.
    Edit->SetReadOnly(true);
    Edit->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(Edit->GetValue().AsDouble(), 10);
}

TEST_F(NumberEditTest, BoundEditShowsDisplayFormatAndWritesTheNumber)
{
    TDataSource* source = MakeSource();
    // The focus is moved away first, so that the edit is bound and shows its format as one not
    // being edited.
    Other->SetFocus();
    Edit->SetDisplayFormat(QStringLiteral("#,##0.00"));
    Edit->SetDataSource(source);
    Edit->SetDataField(QStringLiteral("AMOUNT"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("1,234.50"));
    Edit->SetFocus();
    EXPECT_EQ(Edit->GetText(), QStringLiteral("1,234.50"));
    // Taking the last 0 off gives "1,234.5", and a 9 in front gives "91,234.5": the groups are
    // formed anew while typing, but the dropped zero does not come back yet.
    Press(Qt::Key_End);
    Press(Qt::Key_Backspace, QStringLiteral("\b"));
    Press(Qt::Key_Home);
    Type(QStringLiteral("9"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("91,234.5"));
    // Leaving the edit writes the number to the field and applies the display format in full,
    // which restores the second decimal.
    Other->SetFocus();
    EXPECT_EQ(source->GetDataSet()->FieldByName(QStringLiteral("AMOUNT"))->GetAsFloat(), 91234.5);
    EXPECT_EQ(Edit->GetText(), QStringLiteral("91,234.50"));
}

// Ctrl+A selects the whole text, so that a number typed next replaces it: with the caret at
// either end, and in an edit bound to a field that shows its display format.
TEST_F(NumberEditTest, CtrlASelectsTheTextThatTypingThenReplaces)
{
    TDataSource* source = MakeSource();
    // The unbound rounds run first, as the binding is not taken off again.
    for (bool bound : {false, true}) {
        for (int caretKey : {Qt::Key_End, Qt::Key_Home}) {
            SCOPED_TRACE(testing::Message() << "bound " << bound << ", key " << caretKey);
            // Leaving and entering again in each round finishes the edit of the round before and
            // starts a new one.
            Other->SetFocus();
            if (bound) {
                Edit->SetDisplayFormat(QStringLiteral("#,##0.00"));
                Edit->SetDataSource(source);
                Edit->SetDataField(QStringLiteral("AMOUNT"));
            } else {
                Edit->SetValue(Variant(0));
            }
            Edit->SetFocus();
            Pump();
            // Puts the caret at one end with nothing selected, so the selection measured below is
            // the work of Ctrl+A and not of entering the edit.
            Press(caretKey);
            PressKey(Edit->Host(), Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
            EXPECT_EQ(Edit->GetSelLength(), Edit->GetText().size());
            // Were the selection lost or partial, the digits would stand beside remains of the old
            // text.
            Type(QStringLiteral("125"));
            EXPECT_EQ(Edit->GetText(), QStringLiteral("125"));
        }
    }
}

TEST_F(NumberEditTest, CalculatorEscLeavesTheValue)
{
    Type(QStringLiteral("3"));
    Edit->DropDown();
    Type(QStringLiteral("+4"));
    // Esc drops the waiting "+4" together with the drop-down, so the 3 from before is untouched.
    Press(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(Edit->CalculatorVisible());
    EXPECT_EQ(Edit->GetValue().AsDouble(), 3);
    Edit->DropDown();
    Type(QStringLiteral("+4"));
    // The first Enter computes 3 + 4, the second accepts the 7.
    Press(Qt::Key_Return, QStringLiteral("\r"));
    Press(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(Edit->GetValue().AsDouble(), 7);
}

TEST_F(NumberEditTest, TheOpenCalculatorTakesKeyDownsAndCharactersFromTheEdit)
{
    Edit->SetValue(Variant(123));
    // With the caret in front, a Delete reaching the edit would leave "23", and Up would step to
    // 124, so the unchanged 123 proves that the calculator kept both.
    Press(Qt::Key_Home);
    Edit->DropDown();
    ASSERT_TRUE(Edit->CalculatorVisible());
    Press(Qt::Key_Delete, QStringLiteral("\x7f"));
    Press(Qt::Key_Up);
    Press(Qt::Key_End);
    EXPECT_EQ(Edit->GetText(), QStringLiteral("123"));
    EXPECT_EQ(Edit->GetValue().AsDouble(), 123);
    Type(QStringLiteral("*2"));
    Press(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(Edit->CalculatorVisible());
    Press(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(Edit->CalculatorVisible());
    EXPECT_EQ(Edit->GetValue().AsDouble(), 246);
    // Closed, the keys are the edit's again.
    Press(Qt::Key_Up);
    EXPECT_EQ(Edit->GetValue().AsDouble(), 247);
}

TEST_F(NumberEditTest, ClosingTheCalculatorTakesItsValueOnlyWhenAcceptedAndEditable)
{
    struct Case {
        bool Accept;
        bool ReadOnly;
        bool FieldReadOnly;
        double Value;
    };
    // The 42 arrives when it is accepted and neither the edit nor the field is read-only; if one
    // of these fails, the record keeps 1234.5.
    const Case cases[] = {
        {true, false, false, 42},
        {false, false, false, 1234.5},
        {true, true, false, 1234.5},
        {true, false, true, 1234.5},
    };
    for (const Case& c : cases) {
        Other->SetFocus();
        // A new dataset for each case, because the first one really changes the amount.
        TDataSource* source = MakeSource();
        source->GetDataSet()->FieldByName(QStringLiteral("AMOUNT"))->SetReadOnly(c.FieldReadOnly);
        Edit->SetDataSource(source);
        Edit->SetDataField(QStringLiteral("AMOUNT"));
        Edit->SetReadOnly(c.ReadOnly);
        Edit->SetFocus();
        Edit->DropDown();
        // The value is set and the drop-down closed directly, without keys, so the table tests the
        // closing alone.
        Edit->PopupCalculator()->SetValue(Variant(42));
        Edit->CloseUp(c.Accept);
        EXPECT_EQ(Edit->GetValue().AsDouble(), c.Value)
            << c.Accept << ' ' << c.ReadOnly << ' ' << c.FieldReadOnly;
    }
}

TEST_F(NumberEditTest, CurrencyShowsTheSystemsMoneyFormatUnlessAFormatIsGiven)
{
    // Kept because the currency settings below are global and would otherwise reach later code.
    TFormatSettings saved = FormatSettings;
    FormatSettings.CurrencyString = QStringLiteral("р.");
    // Puts the sign behind the number with a blank between them, as in "1,234.50 р.".
    FormatSettings.CurrencyFormat = 3;
    FormatSettings.CurrencyDecimals = 2;
    TDataSource* source = MakeSource();
    // The cast relies on MakeSource, which creates AMOUNT as a TFloatField.
    auto* amount = static_cast<TFloatField*>(source->GetDataSet()->FieldByName("AMOUNT"));
    struct Case {
        const char* DisplayFormat; // nullptr: none given
        int Currency;              // -1: not given
        bool FieldCurrency;
        double Value;
        const char* Unfocused;
        const char* Focused;
    };
    // The edit's own currency setting wins over the field's, and the field's counts where the edit
    // has none. A display format wins over both. With the focus the currency sign goes, but groups
    // and decimals stay.
    const Case cases[] = {
        {nullptr, 1, false, 1234.5, "1,234.50 р.", "1,234.50"},
        {nullptr, 0, false, 1234.5, "1234.5", "1234.5"},
        {nullptr, -1, true, 1234.5, "1,234.50 р.", "1,234.50"},
        {nullptr, 0, true, 1234.5, "1234.5", "1234.5"},
        {"0.0", 1, false, 1234.56, "1234.6", "1234.6"},
    };
    for (const Case& c : cases) {
        auto* edit = new TDBNumberEditEh(Form.get());
        edit->SetParent(Form.get());
        edit->SetBounds(10, 70, 120, 21);
        // The setters are called just for the cases that give a value, since "not given" is a
        // state apart from an explicit 0.
        if (c.DisplayFormat)
            edit->SetDisplayFormat(QString::fromLatin1(c.DisplayFormat));
        if (c.Currency >= 0)
            edit->SetCurrency(c.Currency == 1);
        amount->SetCurrency(c.FieldCurrency);
        edit->SetDataSource(source);
        edit->SetDataField(QStringLiteral("AMOUNT"));
        edit->SetValue(Variant(c.Value));
        Other->SetFocus();
        EXPECT_EQ(edit->GetText(), QString::fromUtf8(c.Unfocused)) << c.Value << ' ' << c.Currency;
        edit->SetFocus();
        EXPECT_EQ(edit->GetText(), QString::fromUtf8(c.Focused)) << c.Value << ' ' << c.Currency;
        // The focus leaves the edit before it is deleted, so its leaving is handled while the
        // object is still whole.
        Other->SetFocus();
        delete edit;
    }
    FormatSettings = saved;
}

TEST_F(NumberEditTest, GivenLimitsReplaceTheFieldsAndRewriteAnUnboundValue)
{
    TDataSource* source = MakeSource();
    auto* num = static_cast<TIntegerField*>(source->GetDataSet()->FieldByName("NUM"));
    num->SetMinValue(5);
    num->SetMaxValue(50);
    Other->SetDataSource(source);
    Other->SetDataField(QStringLiteral("NUM"));
    // With no limits of its own, the edit reports those of the field.
    EXPECT_EQ(Other->GetMinValue(), 5);
    EXPECT_EQ(Other->GetMaxValue(), 50);
    // A limit given equal to the one the edit holds until then still replaces the field's.
    Other->SetMinValue(0);
    Other->SetMaxValue(0);
    EXPECT_EQ(Other->GetMinValue(), 0);
    EXPECT_EQ(Other->GetMaxValue(), 0);

    // Unbound, a new limit writes the value being typed as the edit's value at once.
    struct Case {
        void (TCustomDBNumberEditEh::*Set)(double);
        double Limit;
    };
    // The limits are passed as member pointers, so one body checks both setters. The typed 7 lies
    // within 1 and 99, so clamping cannot alter it and the test sees just the writing.
    for (const Case& c : {Case{&TCustomDBNumberEditEh::SetMinValue, 1},
                          Case{&TCustomDBNumberEditEh::SetMaxValue, 99}}) {
        Edit->SetValue(Variant::Null());
        Edit->SelectAll();
        Type(QStringLiteral("7"));
        // Typing alone has not written the 7 yet; the link's own value is still Null.
        EXPECT_TRUE(Edit->DataLink()->GetUnboundValue().IsNull());
        (Edit->*c.Set)(c.Limit);
        EXPECT_EQ(Edit->DataLink()->GetUnboundValue().AsDouble(), 7) << c.Limit;
    }
}

TEST_F(NumberEditTest, AnUpDownButtonTellsWhichHalfIsHeld)
{
    std::vector<int> during;
    // Reads the half from inside the press event, where a handler would ask for it.
    Edit->FOnButtonDown = [&](TObject*, bool, bool&, bool&) {
        during.push_back(Edit->PressedHalf());
    };
    struct Case {
        TEditButtonStyleEh Style;
        bool Top;
        int Half;
    };
    // 1 is the upper half and 2 the lower; a button of another style has no halves and reports 0
    // even while pressed.
    const Case cases[] = {
        {ebsUpDownEh, true, 1},
        {ebsUpDownEh, false, 2},
        {ebsDropDownEh, true, 0},
    };
    Edit->GetEditButton()->SetVisible(true);
    for (const Case& c : cases) {
        Edit->GetEditButton()->SetStyle(c.Style);
        Pump();
        // Emptied after the style change, so the list afterwards must hold exactly the one press
        // of this case.
        during.clear();
        TEditButtonControlEh* button = Edit->ButtonControls().front().ButtonControl;
        int y = c.Top ? 1 : button->GetHeight() - 1;
        button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, y));
        // Asked between press and release: the half is remembered as long as the button is held
        // and goes back to 0 on release.
        EXPECT_EQ(Edit->PressedHalf(), c.Half) << c.Style << ' ' << c.Top;
        button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, y));
        EXPECT_EQ(during, std::vector<int>{c.Half}) << c.Style << ' ' << c.Top;
        EXPECT_EQ(Edit->PressedHalf(), 0) << c.Style << ' ' << c.Top;
        // Closes, without accepting, a drop-down that the press may have opened, so the next step
        // starts from a closed edit.
        Edit->CloseUp(false);
    }
    // Its short cut presses the lower half.
    Edit->GetEditButton()->SetStyle(ebsUpDownEh);
    during.clear();
    // Alt+Down has no mouse position to tell the half from, yet the handler must see 2, and
    // nothing may stay pressed afterwards.
    PressKey(Edit->Host(), Qt::Key_Down, {}, Qt::AltModifier);
    EXPECT_EQ(during, std::vector<int>{2});
    EXPECT_EQ(Edit->PressedHalf(), 0);
}

} // namespace
