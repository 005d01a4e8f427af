/*
 * Checks the settings classes TRegistry and TRegIniFile against a store kept in a temporary
 * directory. TRegistry works on one open key and keeps typed values, while TRegIniFile addresses
 * values by section and entry and writes them as text. Many tests write through one object and
 * read through another, which shows that the data goes through the shared store and not through
 * the object. Failures come in two forms, a false or default result and an ERegistryException, and
 * the tests pin down which call uses which.
 */
#include "platform/rtl/string_list.h"
#include "platform/winapi/registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each test an empty store of its own. The framework builds a new fixture for each test, so
// values left by one test cannot reach the next.
class RegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Must hold before the store is pointed at the directory; otherwise the test stops here.
        ASSERT_TRUE(FDirectory.isValid());
        SettingsStore::SetDirectoryForTests(FDirectory.path());
    }
    // Runs before FDirectory is destroyed, so the store no longer points at the directory when it
    // is removed.
    void TearDown() override { SettingsStore::SetDirectoryForTests(QString()); }

    QTemporaryDir FDirectory;
};

// The full path from the root. Tests that open only its first two parts reach the same key with
// the section "confStend".
const QString Stend = QStringLiteral("SoftWare\\LT5192M v2.0\\confStend");

// Copies the strings into a Qt list, so that a failed comparison prints names and order.
QStringList ListOf(TStrings& strings)
{
    QStringList out;
    for (int i = 0; i < strings.Count(); ++i)
        out.append(strings.Strings(i));
    return out;
}

// Runs the call and returns the message of the registry error it throws. A call that does not
// throw gives "no error", which matches none of the expected messages. Exceptions of other types
// pass through and fail the test.
template <class F> QString ErrorOf(F call)
{
    try {
        call();
    } catch (const ERegistryException& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST_F(RegistryTest, IniReadersGiveTheDefaultForMissingAndUnreadableNumbers)
{
    // Opened without a path of its own, so the section passed to each call is the whole path from
    // the root.
    TRegIniFile settings(QString{});
    EXPECT_EQ(settings.ReadInteger(Stend, QStringLiteral("ComNo"), 1), 1) << "no key at all";
    EXPECT_EQ(settings.ReadString(Stend, QStringLiteral("PPover"), QStringLiteral("x")),
              QStringLiteral("x"));
    EXPECT_TRUE(settings.ReadBool(Stend, QStringLiteral("ch1"), true));

    // Text that is not a whole number, or does not fit an int like 99999999999, gives the default
    // for both reads. Otherwise ReadBool is true for a number other than 0, so "-3" and "5" count
    // as true.
    const struct {
        const char* stored;
        int asInteger; // the default is 77
        bool asBool;   // the default is true
    } cases[] = {
        {"2", 2, true},    {"-3", -3, true}, {"0", 0, false},   {"5", 5, true},
        {"abc", 77, true}, {"", 77, true},   {"1.5", 77, true}, {"99999999999", 77, true},
    };
    for (const auto& c : cases) {
        // Overwrites the same entry in each round, and both reads then parse this one text.
        settings.WriteString(Stend, QStringLiteral("ComNo"), QString::fromUtf8(c.stored));
        EXPECT_EQ(settings.ReadInteger(Stend, QStringLiteral("ComNo"), 77), c.asInteger)
            << c.stored;
        EXPECT_EQ(settings.ReadBool(Stend, QStringLiteral("ComNo"), true), c.asBool) << c.stored;
    }
}

TEST_F(RegistryTest, IniWritersKeepEveryValueAsText)
{
    TRegIniFile settings(QStringLiteral("SoftWare\\LT5192M v2.0"));
    settings.WriteInteger(QStringLiteral("confStend"), QStringLiteral("tipf"), -12);
    settings.WriteBool(QStringLiteral("confStend"), QStringLiteral("ch1"), true);
    settings.WriteBool(QStringLiteral("confStend"), QStringLiteral("ch2"), false);
    // The leading backslash makes the section start at the root and not below the path given to
    // the constructor.
    settings.WriteString(QStringLiteral("\\Other"), QStringLiteral("Text"), QStringLiteral("Мир"));

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Stend, false));
    // Even a number written with WriteInteger is stored as a string. A true boolean becomes "1"
    // and a false one "0".
    EXPECT_EQ(registry.GetDataType(QStringLiteral("tipf")), rdString);
    EXPECT_EQ(registry.ReadString(QStringLiteral("tipf")), QStringLiteral("-12"));
    EXPECT_EQ(registry.ReadString(QStringLiteral("ch1")), QStringLiteral("1"));
    EXPECT_EQ(registry.ReadString(QStringLiteral("ch2")), QStringLiteral("0"));
    EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\Other")));
    EXPECT_EQ(settings.ReadString(QStringLiteral("\\other"), QStringLiteral("TEXT"), {}),
              QStringLiteral("Мир"));
}

TEST_F(RegistryTest, SectionsAndEntriesIgnoreCase)
{
    TRegIniFile settings(QStringLiteral("SoftWare\\LT5192M v2.0"));
    settings.WriteString(QStringLiteral("confUst"), QStringLiteral("enumProt"),
                         QStringLiteral("7"));
    // Differs from the first write only in case, so it must replace the value and not add a second
    // entry.
    settings.WriteString(QStringLiteral("CONFUST"), QStringLiteral("ENUMPROT"),
                         QStringLiteral("8"));

    TRegIniFile other(QStringLiteral("software\\lt5192m V2.0"));
    EXPECT_EQ(other.ReadString(QStringLiteral("ConfUst"), QStringLiteral("EnumProt"), {}),
              QStringLiteral("8"));
    TStringList names;
    other.ReadSection(QStringLiteral("confust"), &names);
    // One entry is left, and it keeps the spelling of the first write although the second write
    // set its value.
    EXPECT_EQ(ListOf(names), QStringList(QStringLiteral("enumProt")));
    other.ReadSections(&names);
    EXPECT_EQ(ListOf(names), QStringList(QStringLiteral("confUst")));
}

TEST_F(RegistryTest, AValueOfAnotherTypeFailsTheReadWithTheRegistryError)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Stend, true));
    // Stored as a real integer, unlike the text that TRegIniFile writes, so the text-based readers
    // below must refuse it.
    registry.WriteInteger(QStringLiteral("ComNo"), 2);
    registry.WriteString(QStringLiteral("Name"), QStringLiteral("text"));
    registry.WriteBinaryData(QStringLiteral("Blob"), "ab", 2);

    TRegIniFile settings(QString{});
    // A default covers a missing value or unreadable text, but not a value of another type: that
    // throws, so the default 1 is not returned.
    EXPECT_EQ(ErrorOf([&] { settings.ReadInteger(Stend, QStringLiteral("ComNo"), 1); }),
              QStringLiteral("Значение «ComNo» в настройках другого типа"));
    EXPECT_EQ(ErrorOf([&] { settings.ReadString(Stend, QStringLiteral("Blob"), {}); }),
              QStringLiteral("Значение «Blob» в настройках другого типа"));
    EXPECT_EQ(ErrorOf([&] { registry.ReadString(QStringLiteral("ComNo")); }),
              QStringLiteral("Значение «ComNo» в настройках другого типа"));
    EXPECT_EQ(ErrorOf([&] { registry.ReadInteger(QStringLiteral("Name")); }),
              QStringLiteral("Значение «Name» в настройках другого типа"));
    EXPECT_EQ(ErrorOf([&] { registry.ReadFloat(QStringLiteral("Blob")); }),
              QStringLiteral("Значение «Blob» в настройках другого типа"));
    // A missing value throws for ReadInteger, while ReadString below answers with an empty string.
    EXPECT_EQ(ErrorOf([&] { registry.ReadInteger(QStringLiteral("Missing")); }),
              QStringLiteral("В настройках нет значения «Missing»"));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Missing")), QString());
    // The failed reads have neither closed the key nor changed the value.
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("comno")), 2);
    EXPECT_TRUE(registry.ReadBool(QStringLiteral("ComNo")));
}

TEST_F(RegistryTest, BinaryDataAndFloatsRoundTrip)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Data"), true));
    // Holds each byte value once, including zero, so a store that stops at a zero byte or
    // re-encodes text would be caught.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    registry.WriteBinaryData(QStringLiteral("All"), bytes.constData(), int(bytes.size()));
    // A null pointer is accepted with length 0. The value then exists with no data and is listed
    // among the names.
    registry.WriteBinaryData(QStringLiteral("None"), nullptr, 0);
    registry.WriteFloat(QStringLiteral("Pi"), 3.141592653589793);

    TStringList names;
    registry.GetValueNames(&names);
    EXPECT_EQ(ListOf(names),
              QStringList({QStringLiteral("All"), QStringLiteral("None"), QStringLiteral("Pi")}));
    EXPECT_TRUE(registry.ValueExists(QStringLiteral("pi")));
    EXPECT_EQ(registry.GetDataType(QStringLiteral("All")), rdBinary);
    EXPECT_EQ(registry.GetDataSize(QStringLiteral("All")), 256);
    // A float is stored as the 8 bytes of a double, so it comes back without rounding.
    EXPECT_EQ(registry.GetDataSize(QStringLiteral("Pi")), 8);
    // Tells a missing value (-1) from an empty one.
    EXPECT_EQ(registry.GetDataSize(QStringLiteral("Missing")), -1);
    // Larger than the value on purpose: the read must return the 256 bytes stored, not the 300
    // offered.
    QByteArray read(300, '\0');
    EXPECT_EQ(registry.ReadBinaryData(QStringLiteral("all"), read.data(), int(read.size())), 256);
    EXPECT_EQ(read.left(256), bytes);
    EXPECT_EQ(registry.ReadBinaryData(QStringLiteral("None"), read.data(), 0), 0);
    EXPECT_EQ(registry.ReadBinaryData(QStringLiteral("Missing"), read.data(), 10), 0);
    // One byte too small. The read throws instead of handing over a cut-off value.
    EXPECT_EQ(ErrorOf([&] { registry.ReadBinaryData(QStringLiteral("All"), read.data(), 255); }),
              QStringLiteral("Значение «All» в настройках другого типа"));
    EXPECT_DOUBLE_EQ(registry.ReadFloat(QStringLiteral("Pi")), 3.141592653589793);
}

TEST_F(RegistryTest, KeysOpenRelativeToTheOpenKeyOrFromTheRoot)
{
    TRegistry registry;
    // With false a missing key is not created; with true the next call creates both levels at
    // once.
    EXPECT_FALSE(registry.OpenKey(QStringLiteral("A\\B"), false));
    EXPECT_TRUE(registry.OpenKey(QStringLiteral("A\\B"), true));
    EXPECT_EQ(registry.CurrentPath(), QStringLiteral("A\\B"));
    // Without a leading backslash the name is taken relative to the open key A\B.
    EXPECT_TRUE(registry.OpenKey(QStringLiteral("C"), true));
    EXPECT_EQ(registry.CurrentPath(), QStringLiteral("A\\B\\C"));
    EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\a\\b")));
    // Looks for A below A\B\C, where there is none. The line before finds its key because it
    // starts at the root.
    EXPECT_FALSE(registry.KeyExists(QStringLiteral("A")));
    EXPECT_TRUE(registry.OpenKey(QStringLiteral("\\A"), false));
    EXPECT_EQ(registry.CurrentPath(), QStringLiteral("A"));
    // Creates Z below A but does not open it, so GetKeyNames still lists the children of A.
    EXPECT_TRUE(registry.CreateKey(QStringLiteral("Z")));
    TStringList names;
    registry.GetKeyNames(&names);
    EXPECT_EQ(ListOf(names), QStringList({QStringLiteral("B"), QStringLiteral("Z")}));

    registry.CloseKey();
    EXPECT_EQ(registry.CurrentPath(), QString());
    // With no key open, relative names start at the root again.
    EXPECT_TRUE(registry.KeyExists(QStringLiteral("A\\Z")));
    EXPECT_FALSE(registry.ValueExists(QStringLiteral("X")));
    // Values need an open key: asking for one just gives false, but writing one throws.
    EXPECT_EQ(ErrorOf([&] { registry.WriteString(QStringLiteral("X"), {}); }),
              QStringLiteral("Значение «X» в настройках нельзя изменить"));
}

TEST_F(RegistryTest, DeleteKeyTakesEverythingBelowAndDeleteValueOneValue)
{
    TRegIniFile settings(QStringLiteral("Root"));
    settings.WriteString(QStringLiteral("One"), QStringLiteral("a"), QStringLiteral("1"));
    settings.WriteString(QStringLiteral("One"), QStringLiteral("b"), QStringLiteral("2"));
    settings.WriteString(QStringLiteral("One\\Deep"), QStringLiteral("c"), QStringLiteral("3"));
    settings.WriteString(QStringLiteral("Two"), QStringLiteral("d"), QStringLiteral("4"));

    // With a section and an entry this removes a single value, so "b" in the same section must
    // survive.
    settings.DeleteKey(QStringLiteral("ONE"), QStringLiteral("A"));
    EXPECT_EQ(settings.ReadString(QStringLiteral("One"), QStringLiteral("a"), QStringLiteral("-")),
              QStringLiteral("-"));
    EXPECT_EQ(settings.ReadString(QStringLiteral("One"), QStringLiteral("b"), {}),
              QStringLiteral("2"));

    // Removes the section together with the keys below it, here One\Deep as well.
    settings.EraseSection(QStringLiteral("one"));
    TStringList names;
    settings.ReadSections(&names);
    EXPECT_EQ(ListOf(names), QStringList(QStringLiteral("Two")));
    EXPECT_FALSE(settings.KeyExists(QStringLiteral("One\\Deep")));
    // The list still holds "Two" from the call before, so a count of 0 also shows that ReadSection
    // clears it.
    settings.ReadSection(QStringLiteral("One"), &names);
    EXPECT_EQ(names.Count(), 0) << "a missing section lists no entries";

    TRegistry registry;
    EXPECT_FALSE(registry.DeleteKey(QStringLiteral("Root\\One")));
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Root\\Two"), false));
    EXPECT_TRUE(registry.DeleteValue(QStringLiteral("D")));
    // The value is already gone, which is reported as false and not thrown.
    EXPECT_FALSE(registry.DeleteValue(QStringLiteral("D")));
    EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\Root\\Two"))) << "an empty key stays";
    // Works although this object still has Root\Two, a key inside the deleted one, open.
    EXPECT_TRUE(registry.DeleteKey(QStringLiteral("\\Root")));
    EXPECT_FALSE(registry.KeyExists(QStringLiteral("\\Root")));
}

TEST_F(RegistryTest, AKeyOpenedReadOnlyTakesNoWrites)
{
    // The temporary object is gone at the end of this statement, yet its write stays in the store
    // for the reads below.
    TRegIniFile(QString{}).WriteString(Stend, QStringLiteral("ComNo"), QStringLiteral("1"));
    TRegistry registry;
    // Opening read-only does not create a missing key.
    EXPECT_FALSE(registry.OpenKeyReadOnly(QStringLiteral("Missing")));
    ASSERT_TRUE(registry.OpenKeyReadOnly(Stend));
    EXPECT_EQ(registry.ReadString(QStringLiteral("ComNo")), QStringLiteral("1"));
    EXPECT_EQ(ErrorOf([&] { registry.WriteString(QStringLiteral("ComNo"), {}); }),
              QStringLiteral("Значение «ComNo» в настройках нельзя изменить"));
    // A refused delete returns false, while a refused write throws. The value must be unchanged
    // after both.
    EXPECT_FALSE(registry.DeleteValue(QStringLiteral("ComNo")));
    EXPECT_EQ(registry.ReadString(QStringLiteral("ComNo")), QStringLiteral("1"));
}

TEST_F(RegistryTest, OnlyTheUsersRootHoldsKeys)
{
    TRegIniFile(QString{}).WriteString(Stend, QStringLiteral("ComNo"), QStringLiteral("1"));
    TRegistry registry;
    EXPECT_EQ(registry.RootKey(), HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey(Stend, false));
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(registry.CurrentPath(), QString()) << "changing the root closes the key";
    EXPECT_FALSE(registry.KeyExists(Stend));
    // Even with creation allowed nothing can be opened under this root. OpenKey reports that with
    // false, CreateKey with an exception.
    EXPECT_FALSE(registry.OpenKey(Stend, true));
    EXPECT_EQ(ErrorOf([&] { registry.CreateKey(QStringLiteral("New")); }),
              QStringLiteral("Не удалось создать раздел настроек «New»"));
    EXPECT_FALSE(registry.DeleteKey(Stend));
    registry.SetRootKey(HKEY_CURRENT_USER);
    // The calls under the other root, DeleteKey among them, have not touched the user's key.
    EXPECT_TRUE(registry.KeyExists(Stend));
}

TEST_F(RegistryTest, TwoObjectsSeeEachOthersWritesAtTheirNextRead)
{
    TRegIniFile bench(QStringLiteral("SoftWare\\LT5192M v2.0"));
    TRegIniFile archive(QStringLiteral("SoftWare\\LT5192M v2.0"));
    bench.WriteString(QStringLiteral("confUst"), QStringLiteral("enumProt"), QStringLiteral("5"));
    EXPECT_EQ(archive.ReadString(QStringLiteral("confUst"), QStringLiteral("enumProt"), {}),
              QStringLiteral("5"));
    archive.WriteString(QStringLiteral("confUst"), QStringLiteral("enumProt"), QStringLiteral("6"));
    // Writes a different entry after the other object has changed enumProt. Were bench to save a
    // copy it had read earlier, the old "5" would come back here.
    bench.WriteString(QStringLiteral("confUst"), QStringLiteral("PPover"), QStringLiteral("Org"));
    EXPECT_EQ(bench.ReadString(QStringLiteral("confUst"), QStringLiteral("enumProt"), {}),
              QStringLiteral("6"))
        << "the bench program's write kept the archive program's";
}
