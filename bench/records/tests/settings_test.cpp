/*
 * Exercises the settings functions against a store in a temporary directory, a new one for each
 * test. The fixture redirects the store first and only then creates the registry object that the
 * tests use. Most checks write a struct and read it back; some go through a plain TRegistry to see
 * how a value is stored or to plant one of the wrong type.
 */
#include "bench/records/settings.h"
#include "shared/protocol_settings.h"

#include "platform/winapi/registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace bench;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // directory of its own.
        ASSERT_TRUE(FDirectory.isValid());
        SettingsStore::SetDirectoryForTests(FDirectory.path());
        FIni = std::make_unique<TRegIniFile>(QString());
    }
    // Runs before the members are destroyed. FIni is declared after FDirectory and so goes first,
    // before the directory is removed.
    void TearDown() override { SettingsStore::SetDirectoryForTests(QString()); }

    QTemporaryDir FDirectory;
    // Made once the store is the test's own.
    std::unique_ptr<TRegIniFile> FIni;
    // Valid only after SetUp has created the object.
    TRegIniFile& Ini() { return *FIni; }
};

TEST_F(SettingsTest, ANewUserGetsTheDefaults)
{
    EXPECT_EQ(ReadStendSettings(Ini()), TStendSettings{});
    // Checked as a number too, because the comparison above would follow a changed initialiser
    // unnoticed.
    EXPECT_EQ(ReadStendSettings(Ini()).ComNo, 1);
    EXPECT_EQ(ReadMeasureSettings(Ini()), TMeasureSettings{});
    EXPECT_EQ(ReadGrafSettings(Ini()), TGrafSettings{});
    const shared::TProtocolData data = shared::ReadProtocolData(Ini());
    EXPECT_FALSE(data.AutoInc);
    EXPECT_EQ(data.NumProt, QStringLiteral("0"));
    EXPECT_EQ(data.PPover, QString());
    EXPECT_EQ(data.Do, QStringLiteral("0"));
}

TEST_F(SettingsTest, ValuesAreStoredAsTextsUnderTheirSections)
{
    TStendSettings stend;
    stend.ComNo = 2;
    stend.Ch = {true, false, true};
    // Stores the port and the places only; the type and the test follow through their own writers,
    // so stend takes on 7 and 3 below before it is compared.
    WriteStendPortAndPlaces(Ini(), stend);
    WriteStendType(Ini(), 7);
    WriteStendTest(Ini(), 3);
    // In member order: Regim 2, TimePower 1, OutTelem 2, TimePreobr 1, Kalib 1.
    TMeasureSettings measure{2, 1, 2, 1, 1};
    WriteMeasureSettings(Ini(), measure);
    TGrafSettings graf{{false, true, false}, 2, true};
    WriteGrafSettings(Ini(), graf);

    stend.Tipf = 7;
    stend.Test = 3;
    EXPECT_EQ(ReadStendSettings(Ini()), stend);
    EXPECT_EQ(ReadMeasureSettings(Ini()), measure);
    EXPECT_EQ(ReadGrafSettings(Ini()), graf);
    TRegistry registry;
    // Opened without creating it, so this fails if the writers used another section.
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\SoftWare\\LT5192M v2.0\\confStend"), false));
    EXPECT_EQ(registry.GetDataType(QStringLiteral("ComNo")), rdString);
    EXPECT_EQ(registry.ReadString(QStringLiteral("ch1")), QStringLiteral("1"));
    EXPECT_EQ(registry.ReadString(QStringLiteral("ch2")), QStringLiteral("0"));
}

TEST_F(SettingsTest, AValueThatCannotBeReadYieldsItsDefault)
{
    const QString stend = StendSection();
    // The default 1 is expected, not the 2 at the end of the text.
    Ini().WriteString(stend, QStringLiteral("ComNo"), QStringLiteral("Com 2"));
    // A leading number is not enough: the result is 0, not 12.
    Ini().WriteString(stend, QStringLiteral("tipf"), QStringLiteral("12abc"));
    Ini().WriteString(stend, QStringLiteral("ch1"), QStringLiteral("да"));
    // A number other than 0 and 1 still reads as true, while the word stored for ch1 reads as
    // false.
    Ini().WriteString(stend, QStringLiteral("ch2"), QStringLiteral("5"));
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\SoftWare\\LT5192M v2.0\\confStend"), false));
    registry.WriteInteger(QStringLiteral("test"), 4); // a value of another type
    // Here the key may be created, since nothing has written to this section yet.
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\SoftWare\\LT5192M v2.0\\confUst"), true));
    registry.WriteInteger(QStringLiteral("enumProt"), 12);
    const TStendSettings settings = ReadStendSettings(Ini());
    EXPECT_EQ(settings.ComNo, 1);
    EXPECT_EQ(settings.Tipf, 0);
    EXPECT_EQ(settings.Test, 0);
    EXPECT_EQ(settings.Ch, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(shared::ReadProtocolData(Ini()).NumProt, QStringLiteral("0"));
}

// The two programs each hold their own registry object over the one store.
TEST_F(SettingsTest, TheProtocolDataIsSharedAndTheLastWriterWins)
{
    // A second object over the same store, standing for the other program.
    TRegIniFile archiveIni{QString()};
    shared::TProtocolData bench;
    bench.AutoInc = true;
    bench.NumProt = QStringLiteral("12");
    bench.PPover = QStringLiteral("ЦСМ");
    bench.MakerPov = QStringLiteral("Иванов И.И.");
    bench.Ot = QStringLiteral("01.03.2003");
    shared::WriteProtocolData(Ini(), bench);
    EXPECT_EQ(shared::ReadProtocolData(archiveIni), bench);
    shared::WriteProtocolNumber(archiveIni, QStringLiteral("13"));
    // The first object sees the number written through the second, so the read is not served from
    // an older copy; the other fields keep their values.
    EXPECT_EQ(shared::ReadProtocolData(Ini()).NumProt, QStringLiteral("13"));
    EXPECT_EQ(shared::ReadProtocolData(Ini()).MakerPov, QStringLiteral("Иванов И.И."));
}

} // namespace
