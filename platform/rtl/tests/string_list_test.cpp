/*
 * Tests the string list and the text formats of its base class. The helpers fill a list, read it
 * back as a QStringList and turn a list error into its message, so that most tests compare plain
 * values. Sorted lists are checked for order, lookup and refused operations; comma, delimited,
 * line and name-value texts for parsing and round trips; and change events for their number. Tests
 * of refused operations also check that the list is left as it was.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList ItemsOf(const TStrings& List)
{
    QStringList Result;
    for (int I = 0; I < List.Count(); ++I)
        Result << List.Strings(I);
    return Result;
}

// Items go in one at a time through Add, so a sorted list places each of them and applies its
// duplicate mode.
void Fill(TStrings& List, const QStringList& Items)
{
    for (const QString& S : Items)
        List.Add(S);
}

// Catches list errors only; an exception of another type goes on and fails the test.
template <class Call> QString ListErrorOf(Call&& Run)
{
    try {
        Run();
    } catch (const EListError& E) {
        return E.Message();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST(StringList, SortedListKeepsOrderAndHandlesDuplicatesByMode)
{
    const struct {
        TDuplicates Mode;
        QStringList Expected;
        int IndexOfSecondB;
    } Cases[] = {
        {dupIgnore, {"a", "B", "c"}, 1},
        {dupAccept, {"a", "b", "B", "c"}, 1}, // before the equal one, as Find points there
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(int(Case.Mode));
        TStringList List;
        List.SetSorted(true);
        List.SetDuplicates(Case.Mode);
        Fill(List, {"c", "B", "a"});
        // With dupIgnore nothing is added and Add returns 1, the index of the "B" already there.
        // With dupAccept 1 is the place of the new "b".
        EXPECT_EQ(List.Add("b"), Case.IndexOfSecondB);
        EXPECT_EQ(ItemsOf(List), Case.Expected);

        int Index = -1;
        EXPECT_TRUE(List.Find("C", Index));
        EXPECT_EQ(Index, Case.Expected.size() - 1);
        // A failed Find still sets Index to the insertion point. As "bb" belongs just before "c",
        // that is the index the successful search for "C" gave.
        EXPECT_FALSE(List.Find("bb", Index));
        EXPECT_EQ(Index, Case.Expected.size() - 1); // where "bb" would go
        EXPECT_EQ(List.IndexOf("A"), 0);
        EXPECT_EQ(List.IndexOf("zz"), -1);
    }
}

TEST(StringList, DuplicateErrorAndSortedOnlyOperationsLeaveListAlone)
{
    TStringList List;
    List.SetSorted(true);
    List.SetDuplicates(dupError);
    Fill(List, {"b", "a"});
    const QString Sorted = QStringLiteral("Operation not allowed on sorted list");
    // "A" counts as a duplicate of "a" because the comparison ignores case by default.
    EXPECT_EQ(ListErrorOf([&] { List.Add("A"); }), "String list does not allow duplicates");
    EXPECT_EQ(ListErrorOf([&] { List.Insert(0, "z"); }), Sorted);
    EXPECT_EQ(ListErrorOf([&] { List.SetStrings(0, "z"); }), Sorted);
    EXPECT_EQ(ListErrorOf([&] { List.Exchange(0, 1); }), Sorted);
    EXPECT_EQ(ListErrorOf([&] { List.Move(0, 1); }), Sorted);
    EXPECT_EQ(ListErrorOf([&] { List.Strings(2); }), "List index out of bounds (2)");
    EXPECT_EQ(ItemsOf(List), QStringList({"a", "b"}));
}

TEST(StringList, IndexOfIgnoresCaseOfCyrillicUnlessCaseSensitive)
{
    TStringList List;
    Fill(List, {"Счётчик", "ПРОВЕРКА", "ёлка"});
    EXPECT_EQ(List.IndexOf("проверка"), 1);
    EXPECT_EQ(List.IndexOf("ЁЛКА"), 2);
    EXPECT_EQ(List.IndexOf("СЧЁТЧИК"), 0);
    List.SetCaseSensitive(true);
    EXPECT_EQ(List.IndexOf("проверка"), -1);
    EXPECT_EQ(List.IndexOf("ПРОВЕРКА"), 1);
}

TEST(StringList, SortsCyrillicAlphabetically)
{
    TStringList List;
    Fill(List, {"яблоко", "Арбуз", "ёлка", "банан", "Жук", "дом"});
    List.Sort();
    // Letter order differs from code order here: by code "ё" would follow "я", and the capitals
    // would come before all the small letters.
    EXPECT_EQ(ItemsOf(List), QStringList({"Арбуз", "банан", "дом", "ёлка", "Жук", "яблоко"}));
}

TEST(StringList, ADescendantsComparisonOrdersAndFinds)
{
    // Orders by length only, as a list with its own notion of equal entries would.
    class TByLength : public TStringList {
    protected:
        // Entries of equal length count as equal, so "xx" is dropped as a duplicate of "bb", and
        // the search for "zz" finds "bb" at 1.
        int CompareStrings(const QString& A, const QString& B) const override
        {
            return int(A.size() - B.size());
        }
    };
    TByLength List;
    List.SetSorted(true);
    Fill(List, {"ccc", "a", "bb", "xx"});
    EXPECT_EQ(ItemsOf(List), QStringList({"a", "bb", "ccc"}));
    EXPECT_EQ(List.IndexOf("zz"), 1);
}

TEST(StringList, CustomSortIsStable)
{
    TStringList List;
    Fill(List, {"bb", "a", "cc", "d", "ee"});
    // The callback gets indexes, not strings, and looks the items up in the list. Items of equal
    // length must keep their order: "a" before "d", then "bb", "cc", "ee".
    List.CustomSort([](TStringList* L, int A, int B) {
        return int(L->Strings(A).size() - L->Strings(B).size());
    });
    EXPECT_EQ(ItemsOf(List), QStringList({"a", "d", "bb", "cc", "ee"}));
}

TEST(Strings, CommaTextRoundTripsAwkwardItems)
{
    // A list with one empty item and a list with none must give different texts, or the first
    // could not come back: empty text reads as no items.
    const QStringList Lists[] = {
        {"plain", "with space", "a,b", "say \"hi\"", "", "  edges  ", "тест", "tab\there"},
        {""},
        {"\""},
        {},
    };
    for (const QStringList& Items : Lists) {
        SCOPED_TRACE(Items.join('|').toStdString());
        TStringList Source, Copy;
        Fill(Source, Items);
        Copy.SetCommaText(Source.CommaText());
        EXPECT_EQ(ItemsOf(Copy), Items);
    }
    TStringList List;
    Fill(List, {"a b", "c,d", "e\"f", "g"});
    // A space, a comma or a quote makes an item quoted, and a quote inside is doubled; "g" needs
    // none of this.
    EXPECT_EQ(List.CommaText(), R"("a b","c,d","e""f",g)");
}

TEST(Strings, CommaTextSplitsOnCommasAndUnquotedSpaces)
{
    // Spaces around a comma belong to the separator, so "  a ,  b  " gives two items, while a
    // trailing comma adds an empty one. A closing quote ends its item even without a separator,
    // and a missing one lets the item run to the end.
    const struct {
        const char* Text;
        QStringList Items;
    } Cases[] = {
        {"a b,c", {"a", "b", "c"}},
        {R"("a b",c)", {"a b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"  a ,  b  ", {"a", "b"}},
        {R"("x""y")", {"x\"y"}},
        {R"("open)", {"open"}},
        {R"("ab"cd)", {"ab", "cd"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        TStringList List;
        // The old item shows that the new text replaces the content, even when it holds no items.
        Fill(List, {"old"});
        List.SetCommaText(QString::fromUtf8(Case.Text));
        EXPECT_EQ(ItemsOf(List), Case.Items);
    }
}

TEST(Strings, DelimitedTextUsesDelimiterAndQuoteChar)
{
    TStringList List;
    List.SetDelimiter(';');
    List.SetQuoteChar('\'');
    Fill(List, {"a", "b;c", "it's", "d,e"});
    // With ";" as the delimiter the comma in "d,e" is an ordinary character, whereas "it's" is
    // quoted because it holds the quote character.
    EXPECT_EQ(List.DelimitedText(), "a;'b;c';'it''s';d,e");
    TStringList Copy;
    Copy.Assign(&List); // takes the delimiters too
    Copy.SetDelimitedText(List.DelimitedText());
    EXPECT_EQ(ItemsOf(Copy), ItemsOf(List));
}

TEST(Strings, TextEndsEveryLineAndAcceptsAnyLineBreak)
{
    TStringList List;
    Fill(List, {"a", "", "b"});
    EXPECT_EQ(List.Text(), "a\n\nb\n");

    // "\r\n" counts as one break but "\n\r" as two, hence the empty second line. A break at the
    // very end closes the last line and does not start another.
    const struct {
        const char* Text;
        QStringList Lines;
    } Cases[] = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n", {"a"}},
        {"\n", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
        {"", {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        List.SetText(QString::fromUtf8(Case.Text));
        EXPECT_EQ(ItemsOf(List), Case.Lines);
    }
}

TEST(Strings, ValuesByNameSetGetAndDelete)
{
    TStringList List;
    Fill(List, {"Port=Com1", "Speed=9600", "no separator", "Empty="});
    EXPECT_EQ(List.Values("port"), "Com1");
    EXPECT_EQ(List.Values("Empty"), "");
    // An absent name and an empty value both read as an empty string, so Values alone cannot tell
    // them apart.
    EXPECT_EQ(List.Values("missing"), "");
    EXPECT_EQ(List.Names(1), "Speed");
    EXPECT_EQ(List.Names(2), "");
    EXPECT_EQ(List.ValueFromIndex(2), "");
    EXPECT_EQ(List.IndexOfName("SPEED"), 1);

    List.SetValues("Speed", "19200");
    List.SetValues("Parity", "Even");
    // An empty value deletes the line. "Port" leaves the list here, which moves "Speed" to index 0
    // for the call below; for "absent" there is nothing to delete and nothing is added.
    List.SetValues("Port", "");
    List.SetValues("absent", "");
    List.SetValueFromIndex(0, "x=y"); // the value may hold the separator
    EXPECT_EQ(ItemsOf(List), QStringList({"Speed=x=y", "no separator", "Empty=", "Parity=Even"}));
    EXPECT_EQ(List.Values("Speed"), "x=y");

    List.SetNameValueSeparator(':');
    // The earlier lines keep their "=" and are not converted. No line has the name "Mode", so a
    // new one is appended at index 4.
    List.SetValues("Mode", "auto");
    EXPECT_EQ(List.Strings(4), "Mode:auto");
}

TEST(Strings, SettingANewValueInASortedListAddsItInPlace)
{
    TStringList List;
    List.SetSorted(true);
    Fill(List, {"b=2", "d=4"});
    // A new name must go to its sorted place, since inserting at a given index is refused on a
    // sorted list.
    List.SetValues("c", "3");
    List.SetValues("b", "");
    EXPECT_EQ(ItemsOf(List), QStringList({"c=3", "d=4"}));
}

TEST(StringList, ChangeEventsFireOncePerChangeOrOncePerBatch)
{
    TStringList List;
    int Changing = 0, Changed = 0;
    TObject* Sender = nullptr;
    List.SetOnChanging([&](TObject*) { ++Changing; });
    List.SetOnChange([&](TObject* S) {
        ++Changed;
        Sender = S;
    });

    List.Add("a");
    List.SetStrings(0, "b");
    EXPECT_EQ(Changing, 2);
    EXPECT_EQ(Changed, 2);
    EXPECT_EQ(Sender, &List);

    List.BeginUpdate();
    List.BeginUpdate();
    List.Add("c");
    List.Delete(0);
    List.EndUpdate();
    EXPECT_EQ(Changed, 2); // still inside the outer batch
    List.EndUpdate();
    // The two changes in the nested batch add one event of each kind: OnChanging goes from 2 to 3
    // at once, OnChange only when the outer batch ends.
    EXPECT_EQ(Changing, 3);
    EXPECT_EQ(Changed, 3);
    EXPECT_EQ(List.UpdateCount(), 0);

    List.SetText("x\ny\nz");
    List.SetCommaText("p,q");
    // SetText adds three lines and SetCommaText two, yet each call counts as one change: 3 + 2 =
    // 5.
    EXPECT_EQ(Changed, 5);
}

TEST(StringList, ChangeHandlerErrorStillEndsTheBatch)
{
    TStringList List;
    List.SetOnChange([](TObject*) { throw EListError("handler failed"); });
    // The handler throws after the lines are in. The update count must still return to 0, or later
    // changes would stay inside a batch that never ends.
    EXPECT_THROW(List.SetText("a\nb"), EListError);
    EXPECT_EQ(List.UpdateCount(), 0);
    EXPECT_EQ(ItemsOf(List), QStringList({"a", "b"}));
}

TEST(Strings, AssignAddStringsEqualsAndMoveKeepObjects)
{
    // Both objects live on the stack, so the lists may only refer to them and must not delete
    // them.
    TObject First, Second;
    TStringList Source;
    Source.AddObject("one", &First);
    Source.AddObject("two", &Second);

    TStringList Copy;
    Copy.Add("stale");
    Copy.Assign(&Source);
    EXPECT_TRUE(Copy.Equals(&Source));
    EXPECT_EQ(Copy.Objects(1), &Second);
    // Assigning a list to itself must not clear it before its items are read.
    Copy.Assign(&Copy);
    EXPECT_EQ(ItemsOf(Copy), QStringList({"one", "two"}));

    Copy.Move(0, 1);
    EXPECT_EQ(ItemsOf(Copy), QStringList({"two", "one"}));
    EXPECT_EQ(Copy.Objects(1), &First);
    EXPECT_EQ(Copy.IndexOfObject(&First), 1);
    EXPECT_FALSE(Copy.Equals(&Source));
    // The target 2 lies outside 0 to 1 and has to be refused before the item is taken out, as the
    // count below confirms.
    EXPECT_THROW(Copy.Move(0, 2), EListError);
    EXPECT_EQ(Copy.Count(), 2);

    Copy.AddStrings(&Source);
    EXPECT_EQ(ItemsOf(Copy), QStringList({"two", "one", "one", "two"}));

    TPersistent Other;
    // A TPersistent that is not a string list cannot be converted to one.
    EXPECT_THROW(Copy.Assign(&Other), EConvertError);
}

TEST(Strings, SavesAndLoadsUtf8Files)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath("list.txt");
    TStringList List;
    Fill(List, {"Счётчик №1", "", "end"});
    List.SaveToFile(FileName);

    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    // The file starts directly with the text, without a byte order mark, and its last line ends
    // with a break too.
    EXPECT_EQ(File.readAll(), QString("Счётчик №1\n\nend\n").toUtf8());

    TStringList Loaded;
    Loaded.LoadFromFile(FileName);
    EXPECT_TRUE(Loaded.Equals(&List));

    // A leading byte order mark must be dropped, or it would become part of the first item.
    TStringStream WithMark(QString(QChar(0xFEFF)) + "a\r\nb");
    Loaded.LoadFromStream(&WithMark);
    EXPECT_EQ(ItemsOf(Loaded), QStringList({"a", "b"}));
}

TEST(Strings, LoadRefusesWhatItCannotReadAndKeepsTheList)
{
    TStringList List;
    Fill(List, {"kept"});
    TMemoryStream Latin1;
    // The byte E9 opens a three-byte UTF-8 sequence that never follows, so the text cannot be
    // decoded.
    Latin1.WriteBuffer("caf\xe9", 4);
    Latin1.SetPosition(0);
    EXPECT_THROW(List.LoadFromStream(&Latin1), EReadError);
    EXPECT_THROW(List.LoadFromFile("/nonexistent/dir/list.txt"), EFOpenError);
    EXPECT_EQ(ItemsOf(List), QStringList({"kept"}));
}
