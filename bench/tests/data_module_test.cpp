/*
 * Constructs the data module in a temporary current directory that holds either the demo database
 * or nothing, and checks what the constructor opened, declared or reported. Each test creates its
 * own module under the fixture's Owner, then drives the datasets directly: it edits rows, runs SQL
 * through ADOCommand1 and reads back calculated columns, phase masks and linked rows. The current
 * directory is shared by the whole process, so the fixture sets it before the module exists and
 * restores it afterwards. Dialogs are scripted, and a script has to be in place before the
 * constructor runs.
 */
#include "bench/data_module.h"

#include "platform/db/sqlite_statement.h"
#include "platform/forms/application.h"
#include "platform/forms/fake/dialog_script.h"
#include "tools/dbtool/database_file.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using bench::TDM;

// The bench program's current directory: the demo database, or nothing at all.
class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FSavedDir = QDir::currentPath();
        // The module is given no path, so the current directory decides which database it finds;
        // this has to happen before any TDM is constructed.
        QDir::setCurrent(FDir.path());
    }
    void TearDown() override
    {
        // Leaves the temporary directory before FDir's destructor removes it, so later tests don't
        // start in a directory that no longer exists.
        QDir::setCurrent(FSavedDir);
        // A failing data module ends the program: the quit message it posted would end the next
        // test's first message loop at once.
        if (Application) {
            // The pending messages are handled first and the flag is cleared second, so nothing
            // handled here can leave the flag set for the next test.
            Application->ProcessMessages();
            Application->ResetTerminated();
        }
    }
    // Called first by the tests that need data. The failure test leaves it out, and that is how it
    // gets a directory without a database.
    void MakeDemoDatabase()
    {
        dbtool::CreateDatabaseFile(FDir.path(), dbtool::DatabaseContent::Demo);
    }
    void Execute(TDM* DM, const QString& Sql)
    {
        DM->ADOCommand1->SetCommandText(Sql);
        DM->ADOCommand1->Execute();
    }

    QTemporaryDir FDir;
    QString FSavedDir;
    // The tests hand its address to new TDM and never delete the module themselves. As the last
    // member it is destroyed first, while the directory of FDir still exists.
    TComponent Owner{nullptr};
};

TEST_F(DataModuleTest, OpensTheTypeTestAndHandDatasetsOfTheDemoDatabase)
{
    MakeDemoDatabase();
    TDialogScript dialogs; // any dialog fails the test
    auto* dm = new TDM(&Owner);
    for (TADODataSet* open : {dm->ADOTipStend1, dm->ADOTest1, dm->ADOHand}) {
        EXPECT_TRUE(open->GetActive()) << open->GetName().toStdString();
        EXPECT_EQ(open->GetRecordset()->GetProperty(QStringLiteral("Update Resync")).AsInteger(),
                  15);
    }
    // The casts give the list one element type, since these datasets are of different classes.
    // They must stay closed after construction, because later code opens them when it needs them.
    for (TDataSet* closed :
         {(TDataSet*)dm->ADOTestBuf, (TDataSet*)dm->ADOMeasure, (TDataSet*)dm->ADOPositionCH,
          (TDataSet*)dm->ADOResult, (TDataSet*)dm->ADOQuery1})
        EXPECT_FALSE(closed->GetActive()) << closed->GetName().toStdString();
    QStringList types;
    for (dm->ADOTipStend1->First(); !dm->ADOTipStend1->GetEof(); dm->ADOTipStend1->Next())
        types << dm->ADOTipStend1->FieldByName(QStringLiteral("PTip"))->GetAsString();
    // Joining the names checks the order of the rows along with their number and content: a type
    // out of place fails as surely as a missing one.
    EXPECT_EQ(types.join(u','), QStringLiteral("ДЕМО-1Ф,ДЕМО-3Ф,ДЕМО-3ФР,ПРЕОБР-1,ПРЕОБР-3"));
    EXPECT_EQ(dm->ADOHand->GetRecordCount(), 1);
    EXPECT_TRUE(dialogs.Calls().isEmpty());
}

TEST_F(DataModuleTest, TheInMemoryDatasetsDeclareTheResultAndProtocolRowFields)
{
    // The datasets under test live in memory, but without a database file the constructor would
    // show its error dialog and end the program.
    MakeDemoDatabase();
    TDialogScript dialogs;
    auto* dm = new TDM(&Owner);
    // Turns the field list into one string of name:type:size items, for example
    // "KM:WideString:10", so that a single comparison covers the order, types and sizes of all
    // fields.
    auto describe = [](TDataSet* DataSet) {
        QStringList fields;
        for (TField* field : *DataSet->GetFields())
            fields << QStringLiteral("%1:%2:%3")
                          .arg(field->GetFieldName(), FieldTypeName(field->GetDataType()))
                          .arg(field->GetSize());
        return fields.join(u' ');
    };
    const QString chanFields = QStringLiteral(
        "ID:AutoInc:0 Index:Integer:0 Result:Float:0 Middle:Float:0 SKO:Float:0 max:Float:0 "
        "min:Float:0");
    const std::pair<TRxMemoryData*, TDataSource*> chans[] = {
        {dm->RXchan1, dm->DSchan1}, {dm->RXchan2, dm->DSChan2}, {dm->RXchan3, dm->DSChan3}};
    for (auto [chan, source] : chans) {
        SCOPED_TRACE(chan->GetName().toStdString());
        EXPECT_EQ(describe(chan), chanFields);
        EXPECT_TRUE(chan->GetFiltered());
        EXPECT_FALSE(chan->GetActive()) << "opened by the test window";
        EXPECT_EQ(source->GetDataSet(), chan);
    }
    EXPECT_EQ(describe(dm->RMResult),
              QStringLiteral(
                  "PIndex:AutoInc:0 NumPoint:Integer:0 PersentU:Float:0 PersentI:Float:0 U:Float:0 "
                  "I:Float:0 KM:WideString:10 Angle:Float:0 TimeS:WideString:10 MeasureMax:Float:0 "
                  "MeasureMin:Float:0 CountMeasure:Integer:0 Mode:WideString:5 "
                  "MeasureSKO1:WideString:20 MeasureSKO2:WideString:20 MeasureSKO3:WideString:20 "
                  "MeasureAverage1:WideString:20 MeasureAverage2:WideString:20 "
                  "MeasureAverage3:WideString:20 U1:Integer:0 U2:Integer:0 U3:Integer:0 "
                  "I1:Integer:0 I2:Integer:0 I3:Integer:0"));
    EXPECT_EQ(dm->DSRMResult->GetDataSet(), dm->RMResult);

    // The test opens the dataset itself, as the module leaves it closed.
    dm->RXchan1->Open();
    dm->RXchan1->Append();
    dm->RXchan1->FieldByName(QStringLiteral("Result"))->SetAsFloat(0.25);
    dm->RXchan1->Post();
    // The test never sets ID: the AutoInc field numbers the first row 1.
    EXPECT_EQ(dm->RXchan1->FieldByName(QStringLiteral("ID"))->GetAsInteger(), 1);
    EXPECT_EQ(dm->RXchan1->GetRecordCount(), 1) << "filtered without a handler: every row shows";
}

TEST_F(DataModuleTest, AFailureToOpenShowsTheLostDataMessageAndEndsTheProgram)
{
    TDialogScript dialogs;
    // The answer is queued before the module is created because the dialog appears inside the
    // constructor.
    dialogs.Answer(mrOk);
    auto* dm = new TDM(&Owner);
    ASSERT_EQ(dialogs.Calls().size(), 1);
    const TDialogCall& call = dialogs.Calls()[0];
    // Only the start of the message is compared as a whole; what follows the opening quote depends
    // on the temporary directory, so the file name is looked for separately.
    EXPECT_TRUE(call.Text.startsWith(
        QStringLiteral("You have lost data due to Не удалось открыть базу данных «")))
        << call.Text.toStdString();
    EXPECT_TRUE(call.Text.contains(QLatin1String("LT5192MDB.mdb")));
    EXPECT_EQ(call.Icon, TDialogIcon::Error);
    EXPECT_EQ(call.Buttons, QList<TModalResult>{mrOk});
    // The constructor still returns a module after the failure, with this dataset closed. The
    // program's end is requested through the Terminated flag, not by an exception.
    EXPECT_FALSE(dm->ADOTipStend1->GetActive());
    ASSERT_TRUE(Application);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(DataModuleTest, CalculatedColumnsUseTheCapturedNominalValues)
{
    MakeDemoDatabase();
    auto* dm = new TDM(&Owner);
    // Empties the table so that the rows read back later are exactly the cases below, in the order
    // of their insertion.
    Execute(dm, QStringLiteral("Delete * from TTestBuf"));
    struct Case {
        int PersentU;
        double PersentI;
        const char* PKM; // SQL text
        const char* PLC;
        const char* PU;
        const char* PI;
        const char* PAngle;
    };
    // Row one: 50 % of 220 gives 110 and 100 % of 5 gives 5. The angle is the arc cosine of PKM,
    // taken as it is or subtracted from 360. For 0.5 that is 60 with PLC 1 and 300 with PLC 2; for
    // -0.5 the sides swap, 240 with PLC 1 and 120 with PLC 2. PLC 0 gives an angle for 1 and -1
    // but leaves it empty for 0.8. A PKM of 1.2 or NULL has no angle either.
    const Case cases[] = {
        {50, 100, "1", "0", "110", "5", "0"},       {100, 10, "-1", "0", "220", "0.5", "180"},
        {100, 100, "0.5", "1", "220", "5", "60"},   {100, 100, "0.5", "2", "220", "5", "300"},
        {100, 100, "-0.5", "2", "220", "5", "120"}, {100, 100, "-0.5", "1", "220", "5", "240"},
        {100, 100, "0.8", "0", "220", "5", ""},     {100, 100, "0", "1", "220", "5", "90"},
        {100, 100, "1.2", "1", "220", "5", ""},     {100, 100, "NULL", "1", "220", "5", ""},
    };
    for (const Case& c : cases)
        Execute(dm, QStringLiteral("INSERT INTO TTestBuf (PPersentU, PPersentI, PKM, PLC) VALUES "
                                   "(%1, %2, %3, %4)")
                        .arg(c.PersentU)
                        .arg(c.PersentI)
                        .arg(QLatin1String(c.PKM), QLatin1String(c.PLC)));
    // Captured before the dataset opens, so the calculated columns have their nominal values from
    // the first row on.
    dm->SetNominalValues(220, 5);
    // The operator picks another type during the run: the grid keeps the captured values.
    dm->ADOTipStend1->Locate(QStringLiteral("PTip"), QStringLiteral("ДЕМО-3ФР"), {});
    dm->ADOTestBuf->Open();
    int row = 0;
    for (dm->ADOTestBuf->First(); !dm->ADOTestBuf->GetEof(); dm->ADOTestBuf->Next(), ++row) {
        const Case& c = cases[row];
        EXPECT_EQ(dm->ADOTestBuf->FieldByName(QStringLiteral("PU"))->GetAsString(),
                  QLatin1String(c.PU))
            << row;
        EXPECT_EQ(dm->ADOTestBuf->FieldByName(QStringLiteral("PI"))->GetAsString(),
                  QLatin1String(c.PI))
            << row;
        EXPECT_EQ(dm->ADOTestBuf->FieldByName(QStringLiteral("PAngle"))->GetAsString(),
                  QLatin1String(c.PAngle))
            << row;
    }
    // Without this count an empty table would pass, as the loop would compare nothing.
    EXPECT_EQ(row, int(std::size(cases)));
    // The working table's fields leave PFictive out.
    EXPECT_EQ(dm->ADOTestBuf->FindField(QStringLiteral("PFictive")), nullptr);
}

TEST_F(DataModuleTest, PhaseMasksClearTheBitsOfThePhasesThatAreOn)
{
    MakeDemoDatabase();
    auto* dm = new TDM(&Owner);
    struct Case {
        bool Phases[6]; // UA UB UC IA IB IC
        uint8_t Mask;
    };
    // Bit 7 is set in every mask, and a phase that is off sets its own bit, from UA in bit 0 to IC
    // in bit 5. With only UB off the mask is 0x80 + 0x02 = 0x82. With only UB and IC on, bits 0,
    // 2, 3 and 4 are set: 0x80 + 0x1D = 0x9D.
    const Case cases[] = {
        {{true, true, true, true, true, true}, 0x80},
        {{false, false, false, false, false, false}, 0xBF},
        {{true, false, true, true, true, true}, 0x82},
        {{false, true, false, false, false, true}, 0x9D},
    };
    static const char* const names[] = {"PPhaseUA", "PPhaseUB", "PPhaseUC",
                                        "PPhaseIA", "PPhaseIB", "PPhaseIC"};
    for (const Case& c : cases) {
        dm->ADOHand->Edit();
        for (int i = 0; i < 6; ++i)
            dm->ADOHand->FieldByName(QLatin1String(names[i]))->SetAsBoolean(c.Phases[i]);
        // The row is posted before the mask is read, so the mask is that of the stored phases.
        dm->ADOHand->Post();
        EXPECT_EQ(dm->HandPhaseMask(), c.Mask);
    }
    // Writes "on" both as True and as -1; the two spellings must give the same mask, here with UB
    // alone off.
    Execute(dm, QStringLiteral("INSERT INTO TTestBuf (PPhaseUA, PPhaseUB, PPhaseUC, PPhaseIA, "
                               "PPhaseIB, PPhaseIC) VALUES (True, 0, True, -1, -1, -1)"));
    dm->ADOTestBuf->Open();
    // This test does not empty the table, so it moves to the row just inserted before asking for
    // the mask of the current point.
    dm->ADOTestBuf->Last();
    EXPECT_EQ(dm->PointPhaseMask(), 0x82);
}

TEST_F(DataModuleTest, StoredRunsFollowEachOtherAsMasterAndDetails)
{
    MakeDemoDatabase();
    auto* dm = new TDM(&Owner);
    dm->ADOMeasure->Open();
    dm->ADOPositionCH->Open();
    dm->ADOResult->Open();
    for (dm->ADOMeasure->First(); !dm->ADOMeasure->GetEof(); dm->ADOMeasure->Next()) {
        const int run = dm->ADOMeasure->FieldByName(QStringLiteral("PIndex"))->GetAsInteger();
        // A run without places would skip the loop below and prove nothing. Results are not
        // required in the same way: a place without any passes.
        EXPECT_FALSE(dm->ADOPositionCH->IsEmpty()) << run;
        for (dm->ADOPositionCH->First(); !dm->ADOPositionCH->GetEof(); dm->ADOPositionCH->Next()) {
            EXPECT_EQ(dm->ADOPositionCH->FieldByName(QStringLiteral("PSecIndex"))->GetAsInteger(),
                      run);
            const int place =
                dm->ADOPositionCH->FieldByName(QStringLiteral("PIndex"))->GetAsInteger();
            for (dm->ADOResult->First(); !dm->ADOResult->GetEof(); dm->ADOResult->Next())
                EXPECT_EQ(dm->ADOResult->FieldByName(QStringLiteral("PSecIndex"))->GetAsInteger(),
                          place);
        }
    }
    // Saving a run appends a place to the current run and a result to that place.
    dm->ADOMeasure->First();
    // No PSecIndex is assigned here or for the result below; the link to the current master row
    // has to supply it.
    dm->ADOPositionCH->Append();
    dm->ADOPositionCH->FieldByName(QStringLiteral("PPositionCh"))->SetAsInteger(3);
    dm->ADOPositionCH->Post();
    dm->ADOResult->Append();
    dm->ADOResult->FieldByName(QStringLiteral("PKM"))->SetAsString(QStringLiteral("-0.866 C"));
    dm->ADOResult->Post();
    // Reads the tables by SQL on the connection's own handle, past the datasets and their links.
    // The largest PIndex picks the result just added, the join proves that it belongs to an
    // existing place, and the second column names the run of that place.
    SqliteStatement check(dm->ADOConnection1->Handle(),
                          QStringLiteral("SELECT TResult.PKM, TPositionCH.PSecIndex FROM TResult, "
                                         "TPositionCH WHERE TResult.PSecIndex = TPositionCH.PIndex "
                                         "AND TResult.PIndex = (SELECT max(PIndex) FROM TResult)"));
    ASSERT_TRUE(check.Step());
    EXPECT_EQ(check.ColumnValue(0).AsString(), QStringLiteral("-0.866 C"));
    EXPECT_EQ(check.ColumnValue(1).AsInteger(),
              dm->ADOMeasure->FieldByName(QStringLiteral("PIndex"))->GetAsInteger());
}

} // namespace
