// The pivot tables a data source's PIVOT option asks for: the option's parts.
#include "report_fixture.h"

#include "sheetreport/g2_pivot_table.h"

namespace {

class PivotTables : public ReportFixture {
protected:
    Tg2PivotTable* Parsed(const QString& Token)
    {
        Tg2PivotTable* table = Report->GetDataSources()->Add()->PivotTables()->Add();
        table->ParsePivotOptions(Token);
        return table;
    }
};

TEST_F(PivotTables, KnowTheirSourceAndReport)
{
    Tg2DataSource* source = Report->GetDataSources()->Add();
    Tg2PivotTable* table = source->PivotTables()->Add();
    EXPECT_EQ(table->DataSource(), source);
    EXPECT_EQ(table->Report(), Report);
    EXPECT_EQ(source->PivotTables()->Items(0), table);
}

TEST_F(PivotTables, OptionPartsSetTheirSwitches)
{
    struct Case {
        const char* Token;
        bool RowGrand, ColumnGrand, DataToRows, NotSaveData;
        const char* Name;
        const char* Dst;
    };
    const Case cases[] = {
        {"PIVOT", false, false, false, false, "", ""},
        {"PIVOT\\ROWGRAND", true, false, false, false, "", ""},
        {"PIVOT\\COLUMNGRAND", false, true, false, false, "", ""},
        {"PIVOT\\ROWGRAND\\COLUMNGRAND", true, true, false, false, "", ""},
        {"PIVOT\\DATATOROWS", false, false, true, false, "", ""},
        {"PIVOT\\NOTSAVEDATA", false, false, false, true, "", ""},
        {"PIVOT\\NAME=Summary", false, false, false, false, "SUMMARY", ""},
        {"PIVOT\\ name=a=b \\ rowgrand ", true, false, false, false, "A=B", ""},
        {"PIVOT\\DST=Totals!R3C2", false, false, false, false, "", "TOTALS!R3C2"},
        {"PIVOT\\DST", false, false, false, false, "", ""},
        // The word PIVOT itself is no part, and unknown parts change nothing.
        {"ROWGRAND\\COLUMNGRAND", false, true, false, false, "", ""},
        {"PIVOT\\GRAND\\ROWGRANDS", false, false, false, false, "", ""},
        // NAME= is tested before DST.
        {"PIVOT\\NAME=DST=X", false, false, false, false, "DST=X", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Token);
        Tg2PivotTable* table = Parsed(QString::fromUtf8(c.Token));
        EXPECT_EQ(table->RowGrand(), c.RowGrand);
        EXPECT_EQ(table->ColumnGrand(), c.ColumnGrand);
        EXPECT_EQ(table->DataToRows(), c.DataToRows);
        EXPECT_EQ(table->NotSaveData(), c.NotSaveData);
        EXPECT_FALSE(table->HasAutoFormat());
        EXPECT_EQ(table->Name(), QString::fromUtf8(c.Name));
        EXPECT_EQ(table->Dst(), QString::fromUtf8(c.Dst));
    }
}

TEST_F(PivotTables, ParsingAgainResetsTheSwitchesButKeepsTheName)
{
    Tg2PivotTable* table = Parsed(
        QStringLiteral("PIVOT\\ROWGRAND\\COLUMNGRAND\\DATATOROWS\\NOTSAVEDATA\\NAME=P\\DST=S!A1"));
    EXPECT_EQ(table->OptionText(),
              QStringLiteral("ROWGRAND\\COLUMNGRAND\\DATATOROWS\\NOTSAVEDATA\\NAME=P\\DST=S!A1"));
    table->ParsePivotOptions(QStringLiteral("PIVOT"));
    EXPECT_FALSE(table->RowGrand());
    EXPECT_FALSE(table->ColumnGrand());
    EXPECT_FALSE(table->DataToRows());
    EXPECT_FALSE(table->NotSaveData());
    EXPECT_TRUE(table->Dst().isEmpty());
    EXPECT_EQ(table->Name(), QStringLiteral("P"));
    EXPECT_TRUE(table->OptionText().isEmpty());
}

} // namespace
