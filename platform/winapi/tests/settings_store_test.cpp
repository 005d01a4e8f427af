/*
 * Exercises the persistent settings: their text form, the tree held in memory and the registry.ini
 * file behind the registry classes. The plain tests work in memory, while the fixture's tests
 * point the store at a temporary directory, change values through a TRegIniFile or TRegistry, and
 * then look at the file's bytes or read the values back. ReadSettingsText also serves as a judge
 * of a saved file, since it lists the lines it could not take. The directory, the failure hook and
 * the stop flag are set through free or static calls and outlive a single object, so a test that
 * changes one has to put it back.
 */
#include "platform/winapi/detail/file_lock.h"
#include "platform/winapi/detail/settings_text.h"
#include "platform/winapi/registry.h"
#include "platform/winapi/settings_store.h"
#include "platform/winapi/stop_signal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body, so no test runs against a
        // directory that was not created.
        ASSERT_TRUE(FDirectory.isValid());
        SettingsStore::SetDirectoryForTests(FDirectory.path());
    }
    // An empty name ends the override. It is undone here rather than in the tests, so that it also
    // happens after an assertion has left a test early.
    void TearDown() override { SettingsStore::SetDirectoryForTests(QString()); }

    QString FileName() const { return FDirectory.filePath(QStringLiteral("registry.ini")); }
    // A file that cannot be opened gives an empty array, the same as an empty file, so an empty
    // result alone does not prove that the file exists.
    QByteArray FileBytes() const
    {
        QFile file(FileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Replaces the whole file, as opening with WriteOnly truncates it. The bytes are flushed when
    // the local QFile is destroyed, so they are on disk by the time the caller goes on. The method
    // returns void because ASSERT_TRUE leaves it with a bare return.
    void PutFile(const QByteArray& bytes) const
    {
        QFile file(FileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir FDirectory;
};

// Mixed case, a space and a dot are part of the key on purpose: the path has to reach the section
// header exactly as spelled here.
const QString Key = QStringLiteral("SoftWare\\LT5192M v2.0");

} // namespace

TEST_F(SettingsStoreTest, KeepsOneReadableFileInTheChosenDirectory)
{
    EXPECT_EQ(SettingsStore::DefaultFileName(), FileName());
    {
        // The braces matter: with QString() in their place this line would declare a function
        // instead of an object.
        TRegIniFile settings(QString{});
        settings.WriteString(Key + QStringLiteral("\\confUst"), QStringLiteral("PPover"),
                             QStringLiteral("ООО \"Поверка\""));
        settings.WriteInteger(Key + QStringLiteral("\\confStend"), QStringLiteral("ComNo"), 2);
    }
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(Key + QStringLiteral("\\Forms"), true));
        // The cast is needed because 0xFF does not fit a signed char and braces forbid the
        // narrowing. The two bytes must come out as 0AFF, which shows that the leading zero is
        // kept and the digits are upper case.
        const char bytes[] = {0x0A, char(0xFF)};
        registry.WriteBinaryData(QStringLiteral("Line"), bytes, 2);
        registry.WriteInteger(QStringLiteral("Count"), -7);
    }
    // Both registry objects are gone by now, so this is the file as the next start of a program
    // would find it.
    const QString text = QString::fromUtf8(FileBytes());
    // The newline before the bracket proves that the header begins its own line. ComNo has no type
    // suffix although it was written as an integer, because TRegIniFile stores numbers as text;
    // Count, written through TRegistry, carries ":integer".
    EXPECT_TRUE(text.contains(QStringLiteral("\n[SoftWare\\LT5192M v2.0\\confStend]\nComNo=2\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n[SoftWare\\LT5192M v2.0\\confUst]\n"
                                             "PPover=ООО \"Поверка\"\n")));
    // Values keep the order they were written in, unlike keys: Line comes before Count here,
    // though sorting would swap them.
    EXPECT_TRUE(text.contains(QStringLiteral("Line:binary=0AFF\nCount:integer=-7\n")));
    // Keys sorted by path without case, whatever the order they were written in.
    EXPECT_LT(text.indexOf(QStringLiteral("confStend")), text.indexOf(QStringLiteral("confUst")));
    // This is the pair that shows case is ignored: by character code "Forms" would come first, as
    // F is 0x46 and c is 0x63.
    EXPECT_LT(text.indexOf(QStringLiteral("confUst")), text.indexOf(QStringLiteral("Forms")));
}

TEST(SettingsText, AwkwardNamesAndValuesSurviveTheLineForm)
{
    // Each pair holds something the line form uses itself: the separators = and :, the brackets of
    // a header, comment signs, outer spaces, the escape sign, line breaks and the byte-order mark.
    // Unescaped, "a=b:c" would be split at the wrong place, and "%41 stays %41" would come back as
    // "A stays A". The nameless entry is the key's default value.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("a=b:c"), QStringLiteral("x=y:z")},
        {QStringLiteral("[Section]"), QStringLiteral("[not a section]")},
        {QStringLiteral(";comment"), QStringLiteral("; not a comment")},
        {QStringLiteral("#hash"), QStringLiteral("#")},
        {QStringLiteral(" spaced "), QStringLiteral("  two at each end  ")},
        {QStringLiteral("100%"), QStringLiteral("%41 stays %41")},
        {QStringLiteral("multi\nline"), QStringLiteral("first\r\nsecond\tthird")},
        {QStringLiteral("Кириллица"), QStringLiteral("1   секунда")},
        {QStringLiteral("\uFEFFmark"), QStringLiteral("\uFEFFmarked")},
        {QStringLiteral("\uFEFF"), QStringLiteral("\uFEFF")},
        {QString(), QStringLiteral("the key's default value")},
        {QStringLiteral("empty"), QString()},
    };
    SettingsTree tree;
    // The path gets the same treatment as the names: outer space, a percent sign, and a last part
    // in brackets, so that the header contains a "]" before the one that closes it.
    const QString path = QStringLiteral(" Spaced key \\100% sure\\[x]");
    for (const auto& [name, data] : cases)
        tree.SetValue(path, SettingsValue{name, rdString, data});

    // The round trip stays in memory, so a failure here lies in the writer or the reader and not
    // in file handling.
    const SettingsText read = ReadSettingsText(WriteSettingsText(tree));

    EXPECT_TRUE(read.Problems.isEmpty()) << read.Problems.join(QLatin1Char('\n')).toStdString();
    // A value such as "[Section]" mistaken for a header would show up as a second key. The check
    // is fatal because first() must not be called on an empty list.
    ASSERT_EQ(read.Tree.Keys().size(), 1);
    EXPECT_EQ(read.Tree.Keys().first().Path, path);
    for (const auto& [name, data] : cases) {
        const SettingsValue* value = read.Tree.FindValue(path, name);
        ASSERT_NE(value, nullptr) << name.toStdString();
        // The lookup ignores case, so finding the value does not yet prove that its name came back
        // with the same spelling.
        EXPECT_EQ(value->Name, name);
        EXPECT_EQ(value->Data, data) << name.toStdString();
    }
}

// "%XX" stands for a character up to U+00FF, "%uXXXX" for any UTF-16 unit; anything else after a
// "%" makes the line unreadable.
TEST(SettingsText, EscapesReadInBothForms)
{
    // The good cases take hex digits in either case. The bad ones are cut short or contain a
    // character that is no hex digit; in "%uFEFFx%u" the valid escape at the front does not rescue
    // the line.
    const struct {
        const char* Data;
        const char16_t* Value; // nullptr: the line cannot be read
    } cases[] = {
        {"%41%e9", u"A\u00E9"}, {"%u0041%u044F", u"A\u044F"},
        {"%uFEFF", u"\uFEFF"},  {"%uFEFFx%u", nullptr},
        {"%u004", nullptr},     {"%u00G1", nullptr},
        {"%4", nullptr},        {"%", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Data);
        // There is no newline after the data, so "%u004" and "%" run into the end of the input,
        // where the reader must not look for the digits it lacks.
        const SettingsText read = ReadSettingsText(QByteArray("[Key]\nname=") + c.Data);
        const SettingsValue* value =
            read.Tree.FindValue(QStringLiteral("Key"), QStringLiteral("name"));
        if (c.Value) {
            ASSERT_NE(value, nullptr);
            // The view takes its length from the terminating zero, so an expected value cannot
            // contain U+0000.
            EXPECT_EQ(value->Data, QStringView(c.Value).toString());
        } else {
            EXPECT_EQ(value, nullptr);
            // One bad line gives one problem, and the header above it is still accepted.
            EXPECT_EQ(read.Problems.size(), 1);
        }
    }
}

// Only the file's first line may start with a byte-order mark; on any other line a U+FEFF is
// text, and names and values that begin with one survive being saved again.
TEST_F(SettingsStoreTest, OnlyTheFileStartCarriesAByteOrderMark)
{
    // A hex escape swallows every hex digit that follows it; this literal works because "[", "n"
    // and "v" are none. Three marks go in: one at the start of the file, which is dropped, one
    // that belongs to the name and one that belongs to the value.
    PutFile("\xEF\xBB\xBF[Key]\n\xEF\xBB\xBFname=\xEF\xBB\xBFvalue\n");
    const QString name = QStringLiteral("\uFEFFname");
    const QString value = QStringLiteral("\uFEFFvalue");
    const SettingsText read = ReadSettingsText(FileBytes());
    EXPECT_TRUE(read.Problems.isEmpty()) << read.Problems.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(read.Tree.Keys().size(), 1);
    // With the mark left on, the first line would not begin with a bracket and the key would be
    // lost.
    EXPECT_EQ(read.Tree.Keys().first().Path, QStringLiteral("Key"));

    TRegIniFile settings(QString{});
    // Writing into the same key makes the program save the hand-made lines as well, so the reads
    // below see marks that have been through a save.
    settings.WriteString(QStringLiteral("Key"), QStringLiteral("\uFEFFown"),
                         QStringLiteral("\uFEFF"));
    // A second change loads and saves the file once more, which takes the value written just
    // before through a full read and write.
    settings.WriteString(QStringLiteral("Key"), QStringLiteral("other"), QStringLiteral("2"));
    EXPECT_EQ(settings.ReadString(QStringLiteral("Key"), name, {}), value);
    // The mark is part of the name, so the name without it is a different value, one that does not
    // exist.
    EXPECT_EQ(settings.ReadString(QStringLiteral("Key"), QStringLiteral("name"), {}), QString());
    EXPECT_EQ(settings.ReadString(QStringLiteral("Key"), QStringLiteral("\uFEFFown"), {}),
              QStringLiteral("\uFEFF"));
    EXPECT_FALSE(FileBytes().contains("\xEF\xBB\xBF")) << "the writer escapes U+FEFF";
}

// The registry keeps any UTF-16 units; a hand-edited surrogate without its partner, which UTF-8
// cannot hold, stays escaped through a save of something else, as do those the program writes.
TEST_F(SettingsStoreTest, SurrogatesWithoutTheirPartnerAreSavedAgainAsTheyWereRead)
{
    // The header holds a lone low surrogate with a lower-case digit, the first value has a lone
    // high one in its name and another in its data, "pair" is a proper pair, and "reversed" has
    // the two halves in the wrong order.
    PutFile("[%uDC0d]\n"
            "%uD800=a%uDBFFb\n"
            "pair=%uD83D%uDE00\n"
            "reversed=%uDE00%uD83D\n");
    const QString key = QString(QChar(0xDC0D));
    TRegIniFile settings(QString{});
    // A high surrogate followed by an ordinary letter. The write goes to another key, so the lines
    // put in by hand are saved without having been changed.
    settings.WriteString(QStringLiteral("Other"), QStringLiteral("Written"),
                         QString(QChar(0xD834)) + u'x');
    settings.WriteString(QStringLiteral("Other"), QString(QChar(0xDFFF)), QStringLiteral("y"));

    const QByteArray saved = FileBytes();
    // The digits come out in upper case, so %uDC0d is saved as %uDC0D. A proper pair is joined and
    // written as plain UTF-8: D83D and DE00 make U+1F600, the bytes F0 9F 98 80. The newlines
    // around each text demand the complete line.
    for (const char* line : {"\n[%uDC0D]\n", "\n%uD800=a%uDBFFb\n", "\npair=\xF0\x9F\x98\x80\n",
                             "\nreversed=%uDE00%uD83D\n", "\nWritten=%uD834x\n", "\n%uDFFF=y\n"})
        EXPECT_TRUE(saved.contains(line)) << line << "\n" << saved.toStdString();
    const SettingsText read = ReadSettingsText(saved);
    EXPECT_TRUE(read.Problems.isEmpty()) << read.Problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(settings.ReadString(key, QString(QChar(0xD800)), {}),
              QStringLiteral("a") + QChar(0xDBFF) + u'b');
    EXPECT_EQ(settings.ReadString(key, QStringLiteral("pair"), {}), QStringLiteral("😀"));
    // Low before high does not form a character, so the two units must come back separately and in
    // the same order.
    EXPECT_EQ(settings.ReadString(key, QStringLiteral("reversed"), {}),
              QString(QChar(0xDE00)) + QChar(0xD83D));
    EXPECT_EQ(settings.ReadString(QStringLiteral("Other"), QString(QChar(0xDFFF)), {}),
              QStringLiteral("y"));
    // Escaped halves are valid content. Had they counted as damage, the first write would have set
    // the old file aside under this name.
    EXPECT_FALSE(QFile::exists(FileName() + QStringLiteral(".damaged")));
}

TEST(SettingsTree, KeysAndValuesIgnoreCaseAndKeepTheirFirstSpelling)
{
    SettingsTree tree;
    tree.SetValue(QStringLiteral("SoftWare\\Ключ\\One"),
                  SettingsValue{QStringLiteral("Имя"), rdString, QStringLiteral("1")});
    // The same parent in capitals, with a separator at each end; both differences have to be
    // ignored when the path is looked up.
    tree.SetValue(QStringLiteral("\\SOFTWARE\\КЛЮЧ\\Two\\"),
                  SettingsValue{QStringLiteral("ИМЯ"), rdString, QStringLiteral("2")});
    // Meets the first key and value again, so it replaces the data "1" with "3" and adds nothing.
    tree.SetValue(QStringLiteral("software\\ключ\\one"),
                  SettingsValue{QStringLiteral("имя"), rdString, QStringLiteral("3")});

    // Three writes leave two keys. The parents SoftWare and SoftWare\Ключ are not listed, since
    // they hold no values of their own and are implied by the longer paths.
    ASSERT_EQ(tree.Keys().size(), 2);
    EXPECT_EQ(tree.Keys()[0].Path, QStringLiteral("SoftWare\\Ключ\\One"));
    // The new key takes over the spelling its parent already had, not the capitals it was written
    // with; only "Two" is new.
    EXPECT_EQ(tree.Keys()[1].Path, QStringLiteral("SoftWare\\Ключ\\Two"));
    const SettingsValue* value =
        tree.FindValue(QStringLiteral("SOFTWARE\\ключ\\ONE"), QStringLiteral("иМЯ"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Name, QStringLiteral("Имя"));
    EXPECT_EQ(value->Data, QStringLiteral("3"));
    EXPECT_EQ(tree.SubKeyNames(QStringLiteral("software\\КЛЮЧ")),
              QStringList({QStringLiteral("One"), QStringLiteral("Two")}));
    // The empty path means the root, whose children are the first parts of the paths, each named
    // once.
    EXPECT_EQ(tree.SubKeyNames(QString()), QStringList(QStringLiteral("SoftWare")));
    EXPECT_TRUE(tree.KeyExists(QStringLiteral("software")));
    // Names match as whole parts of a path, so the beginning of a name is not a key.
    EXPECT_FALSE(tree.KeyExists(QStringLiteral("soft")));

    // Deleting the last subkey leaves its parent in place.
    EXPECT_TRUE(tree.DeleteKey(QStringLiteral("SOFTWARE\\ключ\\one")));
    EXPECT_TRUE(tree.DeleteKey(QStringLiteral("SOFTWARE\\ключ\\two")));
    EXPECT_FALSE(tree.DeleteKey(QStringLiteral("SOFTWARE\\ключ\\two")));
    // Until now the parent existed through its children. With both gone it has to stand on its
    // own, as a registry key would.
    EXPECT_TRUE(tree.KeyExists(QStringLiteral("SoftWare\\Ключ")));
    EXPECT_TRUE(tree.SubKeyNames(QStringLiteral("SoftWare\\Ключ")).isEmpty());
    EXPECT_FALSE(tree.DeleteKey(QString())); // the root stays
}

TEST_F(SettingsStoreTest, DamagedLinesReadAsMissingAndTheDamagedFileIsKept)
{
    const QByteArray damaged = "[SoftWare\\LT5192M v2.0\\confStend]\n"
                               "ComNo=2\n"
                               "garbage without equals\n"
                               "tipf:integer=12x\n"
                               "test:float=1.5\n"
                               "ch1=%zz\n"
                               "ch2=\xFF\xFE\n"
                               "ch4=ООО П\xD0\n" // a sequence cut at the line's end
                               "[broken section\n"
                               "ch3=1\n"
                               "[SoftWare\\LT5192M v2.0\\confUst]\r\n"
                               "enumProt=41\r\n"
                               "cut=\xD0";
    PutFile(damaged);

    const SettingsText read = ReadSettingsText(damaged);
    EXPECT_EQ(read.Problems.size(), 9) << read.Problems.join(QLatin1Char('\n')).toStdString();
    // Lines are counted from 1 and problems are listed in the order of the file.
    EXPECT_TRUE(read.Problems.first().startsWith(QStringLiteral("line 3: ")));

    // The object is rooted at Key, so "confStend" below means the full path in the file's first
    // header.
    TRegIniFile settings(Key);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("confStend"), QStringLiteral("ComNo"), 1), 2);
    // A bad line gives the caller's default and not a part of its value: "12x" reads as 0, not as
    // 12.
    for (const char* ident : {"tipf", "test", "ch1", "ch2", "ch4"})
        EXPECT_EQ(settings.ReadInteger(QStringLiteral("confStend"), QLatin1String(ident), 0), 0)
            << ident;
    // A value below an unreadable header is not moved into the key above it.
    EXPECT_FALSE(settings.ReadBool(QStringLiteral("confStend"), QStringLiteral("ch3"), false));
    EXPECT_EQ(settings.ReadString(QStringLiteral("confUst"), QStringLiteral("enumProt"), {}),
              QStringLiteral("41"));
    // The default "-" tells a missing value from an empty one, which a cut line could otherwise be
    // taken for.
    EXPECT_EQ(
        settings.ReadString(QStringLiteral("confUst"), QStringLiteral("cut"), QStringLiteral("-")),
        QStringLiteral("-"));
    EXPECT_EQ(FileBytes(), damaged) << "reading never rewrites the file";

    // The first change has to drop the unreadable lines, so the file is copied aside before it is
    // written anew. The value replaces the bad "tipf" line.
    settings.WriteInteger(QStringLiteral("confStend"), QStringLiteral("tipf"), 3);
    QFile copy(FileName() + QStringLiteral(".damaged"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy is compared as bytes, so the line ends and broken sequences must be preserved too.
    EXPECT_EQ(copy.readAll(), damaged);
    EXPECT_TRUE(ReadSettingsText(FileBytes()).Problems.isEmpty());
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("confStend"), QStringLiteral("tipf"), 0), 3);
    EXPECT_EQ(settings.ReadString(QStringLiteral("confUst"), QStringLiteral("enumProt"), {}),
              QStringLiteral("41"));

    // A second damaged file does not overwrite the first copy.
    PutFile("\x01\x02 binary junk\n");
    settings.WriteInteger(QStringLiteral("confStend"), QStringLiteral("tipf"), 4);
    EXPECT_TRUE(QFile::exists(FileName() + QStringLiteral(".damaged.1")));
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("confStend"), QStringLiteral("tipf"), 0), 4);
}

// A file the process cannot use is reported once, at its first failure, with the reason and what
// follows; then it is left alone: a file that cannot be read reads as empty and is never written,
// one that cannot be written still gives its values.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadOrWrittenIsReportedOnceAndLeftAlone)
{
    // The %1 in a message is filled in with the file name when it is compared. Readable is false
    // just where a folder stands in the file's place, and LockHeld picks between two ways of
    // blocking the lock.
    const struct {
        const char* Name;
        bool Readable;
        QString Message;
        bool LockHeld = false;
    } cases[] = {
        {"a folder where the file should be", false,
         QStringLiteral("Не удалось прочитать файл настроек «%1»: это папка, а не файл.\n"
                        "Программа работает с настройками по умолчанию и не сохраняет их.")},
        {"a folder where the writers' lock should be", true,
         QStringLiteral("Не удалось заблокировать файл настроек, файл блокировки «%1.lock»: "
                        "это папка, а не файл.\nИзменённые настройки не будут сохранены.")},
        {"the writers' lock kept by another program", true,
         QStringLiteral("Файл настроек «%1» занят другой программой дольше 3 с; чтобы настройки "
                        "сохранялись, закройте ту программу и перезапустите эту.\n"
                        "Изменённые настройки не будут сохранены."),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh directory, so the report made for one file does not silence the
        // next case. It is declared before the lock, so the lock is released before the directory
        // is removed.
        QTemporaryDir directory;
        ASSERT_TRUE(directory.isValid());
        SettingsStore::SetDirectoryForTests(directory.path());
        const QString fileName = SettingsStore::DefaultFileName();
        // The fixture's own FileBytes() would look in the fixture's directory, not in the one for
        // this case. A folder cannot be opened for reading and gives an empty array, which matches
        // the untouched "before".
        const auto fileBytes = [&] {
            QFile file(fileName);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QByteArray before;
        // Optional, because just one case holds the lock; it stays held until the end of the loop
        // body.
        std::optional<FileLock> otherProgram;
        if (c.Readable) {
            // Stores the value while nothing is in the way yet. The write also leaves the lock
            // file behind, which is why the removal below is expected to succeed.
            TRegIniFile(QString()).WriteString(QStringLiteral("confUst"), QStringLiteral("NumSv"),
                                               QStringLiteral("12"));
            before = fileBytes();
            if (c.LockHeld) {
                otherProgram.emplace(fileName + QStringLiteral(".lock"), 0);
                ASSERT_TRUE(otherProgram->IsLocked());
            } else {
                ASSERT_TRUE(QFile::remove(fileName + QStringLiteral(".lock")));
                ASSERT_TRUE(QDir().mkpath(fileName + QStringLiteral(".lock")));
            }
        } else {
            ASSERT_TRUE(QDir().mkpath(fileName));
        }
        QStringList messages;
        // The hook refers to the local list, so the former hook must be back before the list goes
        // out of scope.
        const TSettingsFailureHook previous =
            SettingsStore::SetFailureHook([&](const QString& message) { messages << message; });
        {
            TRegIniFile settings(QString{});
            // The second round runs into the same obstacle again. Four writes are refused in all,
            // yet one message is allowed.
            for (int round = 0; round < 2; ++round) {
                // In the second round this still gives "12" and not the "7" from the first: a
                // change that could not be saved is not shown as if it had been.
                EXPECT_EQ(settings.ReadString(QStringLiteral("confUst"), QStringLiteral("NumSv"),
                                              QStringLiteral("default")),
                          c.Readable ? QStringLiteral("12") : QStringLiteral("default"));
                // A failure is reported through the hook alone; callers are not expected to catch
                // anything.
                EXPECT_NO_THROW(settings.WriteString(QStringLiteral("confUst"),
                                                     QStringLiteral("NumSv"), QStringLiteral("7")));
                EXPECT_NO_THROW(
                    settings.WriteInteger(QStringLiteral("confStend"), QStringLiteral("ComNo"), 2));
            }
        }
        SettingsStore::SetFailureHook(previous);
        // Comparing whole lists checks the text and the count together, so a repeated message
        // fails as well.
        EXPECT_EQ(messages, QStringList{c.Message.arg(fileName)});
        EXPECT_EQ(QFileInfo(fileName).isDir(), !c.Readable);
        EXPECT_EQ(fileBytes(), before);
    }
}

// Once the program is asked to stop, a lock kept by another program drops the change at once and
// without a word (nobody is there to read it), and the file is not given up for it.
TEST_F(SettingsStoreTest, AStopRequestDropsAChangeTheLockKeepsOutSilently)
{
    TRegIniFile settings(QString{});
    settings.WriteString(QStringLiteral("confUst"), QStringLiteral("NumSv"), QStringLiteral("12"));
    // Taken while the lock is free; the dropped change must leave exactly these bytes.
    const QByteArray before = FileBytes();
    QStringList messages;
    const TSettingsFailureHook previous =
        SettingsStore::SetFailureHook([&](const QString& message) { messages << message; });
    {
        const FileLock otherProgram(FileName() + QStringLiteral(".lock"), 0);
        ASSERT_TRUE(otherProgram.IsLocked());
        // The request has to be noted before the write, which then finds the lock taken.
        NoteStopSignal();
        settings.WriteString(QStringLiteral("confUst"), QStringLiteral("NumSv"),
                             QStringLiteral("7"));
        // The flag would otherwise stay set for the write below and for the tests that follow.
        ForgetStopSignal();
    }
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(FileBytes(), before);
    // The same object can save again once the lock is free. In the test above, a lock held without
    // a stop request ends saving for good.
    settings.WriteString(QStringLiteral("confUst"), QStringLiteral("NumSv"), QStringLiteral("8"));
    SettingsStore::SetFailureHook(previous);
    EXPECT_EQ(settings.ReadString(QStringLiteral("confUst"), QStringLiteral("NumSv"), QString()),
              QStringLiteral("8"));
}

// Each process writes its own values through its own registry object, as both programs do; the
// lock and the re-read before every change must keep every one of them.
TEST_F(SettingsStoreTest, TwoProcessesWritingAtOnceLoseNothing)
{
    // The two children use different names, p0_ and p1_, so they never overwrite each other's
    // values on purpose. A value can go missing only if one process saves a tree that lacks what
    // the other has just written.
    constexpr int Writes = 200;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            // The read below ends when every copy of the write end is closed, and that includes
            // the child's own; left open, it would keep the child waiting forever.
            close(start[1]);
            char go;
            // Nothing is ever sent. The result 0 means end of file, and anything else becomes exit
            // status 2, apart from the 1 that marks an exception.
            int status = read(start[0], &go, 1) == 0 ? 0 : 2; // starts when the pipe closes
            try {
                TRegIniFile settings(Key);
                for (int i = 0; i < Writes; ++i)
                    settings.WriteInteger(QStringLiteral("shared"),
                                          QStringLiteral("p%1_%2").arg(child).arg(i), i);
            } catch (...) {
                status = 1;
            }
            // Leaves without returning into the test framework, so the child runs no further tests
            // and does not flush output buffers copied from the parent.
            _exit(status);
        }
    }
    close(start[0]);
    // Closing the parent's write end releases both children together, after both have been forked.
    close(start[1]);
    for (pid_t pid : children) {
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The exit status means something only for a process that ended normally, so that is
        // tested first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    TRegIniFile settings(Key);
    int found = 0;
    // Reads with a capital P where the children wrote a small one, so case is ignored here as
    // well. The default -1 never equals an index, so a missing value is not counted: one lost
    // write out of 400 gives 399.
    for (int child = 0; child < 2; ++child)
        for (int i = 0; i < Writes; ++i)
            found += settings.ReadInteger(QStringLiteral("shared"),
                                          QStringLiteral("P%1_%2").arg(child).arg(i), -1) == i;
    EXPECT_EQ(found, 2 * Writes);
}
