/*
 * Checks the data module TDM: how it opens its datasets, what it does when the database cannot be
 * opened, and the rules it applies when types, tests and points are posted, deleted or refreshed.
 * TDM is given no path and finds the file in the current directory, so the fixture makes a
 * temporary directory current before any module is built. Records go in through the module's
 * datasets, while what reached the file is mostly read back by python's sqlite3 in a process of
 * its own, apart from the datasets' view. Refusals are seen through TDialogScript, whose answers
 * have to be queued before the call that shows the message.
 */
#include "archive/data_module.h"

#include "grid/print/print_db_grid.h"
#include "grid/print/rich_edit_strings.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/fake/dialog_script.h"
#include "testing/python_runner.h"
#include "testing/qstring_print.h"
#include "tools/dbtool/database_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using archive::TDM;

// One assignment to a field. The value is a Variant, so a case can also set a field to Null, which
// the rules treat as not filled in.
struct FieldValue {
    const char* Name;
    Variant Value;
};

// The archive program's current directory: a database of the test's own, or nothing at all.
// Posts the record expecting the rules to refuse it: one message with the refusal's text, the post
// aborted, the record still waiting in its state.
void ExpectPostRefused(TDataSet* DataSet, TDialogScript& Dialogs, const QString& Refusal,
                       TDataSetState State)
{
    // The answer is queued before Post, which shows the message and only then throws EAbort. The
    // last call is the one compared, because one script serves all cases of a test. The record is
    // left in dsInsert or dsEdit, so the caller has to Cancel it before the next case.
    Dialogs.Answer(mrOk);
    EXPECT_THROW(DataSet->Post(), EAbort);
    ASSERT_FALSE(Dialogs.Calls().isEmpty());
    EXPECT_EQ(Dialogs.Calls().last().Text, Refusal);
    EXPECT_EQ(DataSet->GetState(), State);
}

// Gives each test a directory, a database and helpers that fill it. A module made by Open belongs
// to the fixture and is deleted in TearDown; tests that build a TDM on the stack leave FDM null,
// and deleting null does nothing.
class ArchiveDataModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // The old directory is remembered because the current directory belongs to the whole
        // process and the next test must not inherit a removed one.
        FSavedDir = QDir::currentPath();
        QDir::setCurrent(FDir.path());
    }
    void TearDown() override
    {
        // The module goes first, so it has let go of the database file before the directory is
        // left and, with the fixture, removed.
        delete FDM;
        QDir::setCurrent(FSavedDir);
        // A failing data module ends the program: the quit message it posted would end the next
        // test's first message loop at once.
        if (Application) {
            // Handling the messages uses up the posted quit; after that the terminated flag can be
            // reset.
            Application->ProcessMessages();
            Application->ResetTerminated();
        }
    }
    // The file has to exist before the module is built, since TDM opens its datasets in the
    // constructor. It is meant for one call per test: a second would replace FDM without deleting
    // the first module.
    TDM* Open(dbtool::DatabaseContent Content)
    {
        dbtool::CreateDatabaseFile(FDir.path(), Content);
        FDM = new TDM(nullptr);
        return FDM;
    }
    // The database file as python's sqlite3 reads it: one line per row, values joined by '|'.
    QString Rows(const QString& Sql) const
    {
        // Values are printed by python's str, so reals show a decimal point (100.0), integers do
        // not (100) and NULL reads None. The trimming drops the last line break, so two rows
        // compare as "a\nb".
        return RunPython(QStringLiteral("import sqlite3,sys\n"
                                        "c=sqlite3.connect(sys.argv[1])\n"
                                        "for r in c.execute(sys.argv[2]):\n"
                                        "  print('|'.join(str(v) for v in r))\n"),
                         {FDir.filePath(QString::fromLatin1(dbtool::DatabaseFileName)), Sql})
            .trimmed();
    }
    // Runs one statement over a connection of its own and commits it. The module's datasets do not
    // show the change until they are read again.
    void Execute(const QString& Sql) const
    {
        const QString out =
            RunPython(QStringLiteral("import sqlite3,sys\n"
                                     "c=sqlite3.connect(sys.argv[1])\n"
                                     "c.execute(sys.argv[2])\nc.commit()\n"),
                      {FDir.filePath(QString::fromLatin1(dbtool::DatabaseFileName)), Sql});
        ASSERT_FALSE(out.startsWith(QStringLiteral("python failed"))) << out.toStdString();
    }
    static void SetFields(TDataSet* DataSet, std::initializer_list<FieldValue> Values)
    {
        for (const FieldValue& value : Values)
            DataSet->FieldByName(QString::fromLatin1(value.Name))->SetValue(value.Value);
    }
    // Leaves the new record unposted in dsInsert, so that a test can still change its fields
    // before it posts or cancels.
    static void Append(TDataSet* DataSet, std::initializer_list<FieldValue> Values)
    {
        DataSet->Append();
        SetFields(DataSet, Values);
    }
    // A meter type with every field its rules require.
    static void AppendMeter(TDM* DM, const QString& Tip, const QString& Identificator)
    {
        // These values pass all the rules, with the nominal current of 5 below the maximum of 50,
        // so a case breaks just the rule it changes a field for. PInstrument is not set here; the
        // module fills it in.
        Append(DM->ADOTip, {{"PTip", Tip},
                            {"PIdentificator", Identificator},
                            {"PMaker", QStringLiteral("Завод")},
                            {"PClassT", 1.0},
                            {"PUnom", 220.0},
                            {"PInom", 5.0},
                            {"PReductRate", 1000.0},
                            {"PIdentReductRate", 1},
                            {"PPhase", 1},
                            {"PEnergy", 1},
                            {"PCenaDel", 0.1},
                            {"PImax", 50.0}});
    }
    // A stored test program, current in ADOTest; its sensitivity point Sensitivity (0: off).
    static void StoreTest(TDM* DM, int Sensitivity)
    {
        // With Sensitivity 0 both special points are switched off, and their numbers are then not
        // checked. StoreTest(dm, 9) switches sensitivity on and so takes number 9 from the test's
        // points.
        Append(DM->ADOTest, {{"PNameTable", QStringLiteral("Тест")},
                             {"PSensitivityCB", Sensitivity != 0},
                             {"PSensitivityN", Sensitivity},
                             {"PSamochodCB", false}});
        DM->ADOTest->Post();
    }
    // A new point with every value a lab verifies against.
    static void AppendPoint(TDM* DM, int Number1)
    {
        // A factor of 1 with marker 0 is a pair the rules leave as it is, and all values lie
        // within their bounds. PNumPoint is left out because the module numbers the points itself.
        Append(DM->ADOTestPoint, {{"PNumPoint1", Number1},
                                  {"PPersentU", 100},
                                  {"PPersentI", 100.0},
                                  {"PKM", 1.0},
                                  {"PLC", 0},
                                  {"PFrequency", 50},
                                  {"PMeasureMax", 1.0},
                                  {"PMeasureMin", -1.0}});
    }
    static void StorePoint(TDM* DM, int Number1)
    {
        // The point goes to the test that is current in ADOTest, so a StoreTest call has to come
        // first.
        AppendPoint(DM, Number1);
        DM->ADOTestPoint->Post();
    }

    // Removed with its contents when the fixture is destroyed, which happens after TearDown.
    QTemporaryDir FDir;
    QString FSavedDir;
    TDM* FDM = nullptr;
};

TEST_F(ArchiveDataModuleTest, OpensEveryDatasetOfTheDemoDatabaseWithItsRecordsetProperties)
{
    TDialogScript dialogs; // any dialog fails the test
    TDM* dm = Open(dbtool::DatabaseContent::Demo);
    // These datasets have to be open as soon as the module is built, each with the ADO setting
    // that reads a row again after it was updated.
    for (TCustomADODataSet* dataSet : std::initializer_list<TCustomADODataSet*>{
             dm->ADOTip, dm->ADOTest, dm->ADOTestPoint, dm->ADOMeasure, dm->ADOPosition,
             dm->ADOResult, dm->ADOPositionDis, dm->ADOTipDis}) {
        ASSERT_TRUE(dataSet->GetActive()) << dataSet->GetName().toStdString();
        EXPECT_EQ(dataSet->GetRecordset()->UpdateResync(), adResyncAll)
            << dataSet->GetName().toStdString();
    }
    EXPECT_TRUE(dm->RxMD->GetActive());
    EXPECT_TRUE(dm->RxCopy->GetActive());
    // The query dataset is the one that stays closed: it has nothing to show until it is given a
    // statement.
    EXPECT_FALSE(dm->ADOSQL->GetActive());
    // The runs are joined with their type and test. ADO therefore has to be told which table an
    // edit or delete applies to, and needs a command that reads one joined row again by the key in
    // place of the question mark.
    EXPECT_EQ(dm->ADOMeasure->GetRecordset()->UniqueTable(), QStringLiteral("TMeasure"));
    EXPECT_TRUE(dm->ADOMeasure->GetRecordset()->ResyncCommand().endsWith(
        QStringLiteral("(TMeasure.PIndex=?)")));
    // The master's key leads both sort orders, so the rows of one test or place stay together and
    // follow their point numbers within it.
    EXPECT_EQ(dm->ADOTestPoint->GetSort(), QStringLiteral("PSecIndex,PNumPoint1"));
    EXPECT_EQ(dm->ADOResult->GetSort(), QStringLiteral("PSecIndex,PPointNumber"));
    // The runs carry their type and test; the lists hold the types with runs and the numbers.
    EXPECT_EQ(dm->ADOMeasure->GetRecordCount(), 3);
    EXPECT_EQ(dm->ADOMeasure->FieldByName(QStringLiteral("PTip"))->GetAsString(),
              QStringLiteral("ДЕМО-1Ф"));
    EXPECT_EQ(dm->ADOMeasure->FieldByName(QStringLiteral("PInstrument"))->GetAsInteger(), 1);
    // Three runs give two entries: a type stands in the list once, however many runs it has.
    EXPECT_EQ(dm->ADOTipDis->GetRecordCount(), 2);
    EXPECT_GT(dm->ADOPositionDis->GetRecordCount(), 0);
    // The details follow their masters.
    const int test = dm->ADOTest->FieldByName(QStringLiteral("PIndex"))->GetAsInteger();
    // Each point shown has to carry the key of the current test.
    for (dm->ADOTestPoint->First(); !dm->ADOTestPoint->GetEof(); dm->ADOTestPoint->Next())
        EXPECT_EQ(dm->ADOTestPoint->FieldByName(QStringLiteral("PSecIndex"))->GetAsInteger(), test);
    // The grid printing as every window prints with it.
    TPrintDBGridEh* print = dm->PrintDBGridEh1;
    EXPECT_EQ(print->GetOptions(),
              (TPrintDBGridEhOptions{pghFitGridToPageWidth, pghColored, pghRowAutoStretch}));
    EXPECT_EQ(print->GetPage()->GetLeftMargin(), 0.2); // 2 mm
    EXPECT_EQ(print->GetPage()->GetTopMargin(), 0.2);
    // The text of a strings object ends with a line break, which trimmed() takes off before the
    // comparison.
    EXPECT_EQ(print->GetPageHeader()->GetCenterText()->Text().trimmed(),
              QStringLiteral("Страница. &[Page]"));
    EXPECT_EQ(print->GetPageHeader()->GetLineType(), pcltDoubleLine);
    EXPECT_EQ(print->GetPrintFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(print->GetBeforeGridText()->Text().trimmed(), QStringLiteral("ЛТ5192М"));
    EXPECT_EQ(print->GetAfterGridText()->Text().trimmed(), QStringLiteral("%[Today]"));
    EXPECT_TRUE(dialogs.Calls().isEmpty());
}

TEST_F(ArchiveDataModuleTest, AnOpeningFailureSaysWhyAndEndsTheProgramWithTheDatasetsClosed)
{
    // The Jet header starts with a zero byte, so its length is given: 4 bytes, 15 letters and
    // spaces and a closing zero make 20. Without it the array would end before its first
    // character. The 2000 zeros after it give the file some body.
    const struct {
        const char* Case;
        QByteArray Content; // empty: no file at all
        const char* Reason;
    } cases[] = {
        {"no database file", QByteArray(), "нет такого файла"},
        {"a text file", QByteArray("just some text, not a database\n"),
         "не является базой данных SQLite"},
        {"a Jet file", QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(2000, '\0'), "Jet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // The name is relative and works because SetUp made FDir current. Removing the file keeps
        // one case's content from reaching the next.
        QFile::remove(QString::fromLatin1(dbtool::DatabaseFileName));
        if (!c.Content.isEmpty()) {
            QFile file(QString::fromLatin1(dbtool::DatabaseFileName));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.Content);
        }
        TDialogScript dialogs;
        dialogs.Answer(mrOk);
        // Open is not used, as it would create a valid file. The constructor reports the failure
        // by a dialog and returns, so the module can still be examined afterwards; it is destroyed
        // before the script that watches the dialogs.
        TDM dm(nullptr);
        ASSERT_EQ(dialogs.Calls().size(), 1);
        // The fixed beginning and the reason are checked apart, so the words between them may
        // differ from case to case.
        EXPECT_TRUE(
            dialogs.Calls()[0].Text.startsWith(QStringLiteral("You have lost data due to ")))
            << dialogs.Calls()[0].Text.toStdString();
        EXPECT_TRUE(
            dialogs.Calls()[0].Text.contains(QString::fromUtf8(c.Reason), Qt::CaseInsensitive))
            << dialogs.Calls()[0].Text.toStdString();
        EXPECT_EQ(dialogs.Calls()[0].Icon, TDialogIcon::Error);
        ASSERT_TRUE(Application);
        EXPECT_TRUE(Application->Terminated());
        EXPECT_FALSE(dm.ADOTip->GetActive());
        EXPECT_FALSE(dm.ADOTipDis->GetActive());
        // Each case posts a quit and sets the terminated flag. Both are taken back here, or the
        // next case would find Terminated() true before its own module had done anything.
        Application->ProcessMessages();
        Application->ResetTerminated();
    }
}

// A file made before the point indexes existed gets them when the program opens it; one that
// cannot be written opens as before, without them.
TEST_F(ArchiveDataModuleTest, AnOlderFileGetsThePointIndexesAndAReadOnlyOneOpensWithoutThem)
{
    const QString path = FDir.filePath(QString::fromLatin1(dbtool::DatabaseFileName));
    // Indexes holds the names in the order the query below sorts them. The read-only case keeps
    // one name because the other two are dropped and cannot be made again.
    const struct {
        const char* Case;
        bool ReadOnly;
        const char* Indexes;
    } cases[] = {
        {"writable", false,
         "TTestPoint_PSecIndex\nTTestPoint_PSecIndex_PNumPoint\nTTestPoint_PSecIndex_PNumPoint1"},
        {"read-only", true, "TTestPoint_PSecIndex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        QFile::remove(path);
        dbtool::CreateDatabaseFile(FDir.path(), dbtool::DatabaseContent::Demo);
        // Dropping the two indexes turns the new demo file into one that lacks them. This has to
        // come before the header is changed, after which SQLite would refuse the drop as well.
        Execute(QStringLiteral("drop index TTestPoint_PSecIndex_PNumPoint1"));
        Execute(QStringLiteral("drop index TTestPoint_PSecIndex_PNumPoint"));
        if (c.ReadOnly) {
            // SQLite refuses every write to a file whose header asks for a newer writer, as it
            // does for a write-protected one (which a test run by root cannot make).
            QFile file(path);
            // ReadWrite keeps the contents; WriteOnly alone would empty the file on opening.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // The byte at offset 18 of an SQLite file is the write version of its format. SQLite
            // writes files with 1 or 2 there, so 3 leaves the file readable but not writable.
            file.seek(18);
            file.write("\3", 1);
        }
        TDialogScript dialogs;
        {
            // The module lives in a block of its own, so the file is closed before python reads it
            // and before the next case removes it.
            TDM dm(nullptr);
            // Not being able to add the indexes is no reason for a message: the program opens and
            // the points are there.
            EXPECT_TRUE(dialogs.Calls().isEmpty());
            ASSERT_TRUE(dm.ADOTestPoint->GetActive());
            EXPECT_FALSE(dm.ADOTestPoint->IsEmpty());
        }
        EXPECT_EQ(Rows(QStringLiteral("select name from sqlite_master where type='index' and "
                                      "tbl_name='TTestPoint' order by name")),
                  QString::fromLatin1(c.Indexes));
    }
}

TEST_F(ArchiveDataModuleTest, TypeRulesRequireTheFieldsOfTheInstrumentAndRefuseDuplicates)
{
    TDM* dm = Open(dbtool::DatabaseContent::Empty);
    TDialogScript dialogs;
    const QString missing = QStringLiteral("Необходимо заполнить все поля данных!!!");
    const QString duplicate =
        QStringLiteral("Запись с таким типом и идентификатором счетчика уже существует!!!");
    // This first type stays in the table as the one the duplicate cases run into.
    AppendMeter(dm, QStringLiteral("СЧ-1"), QStringLiteral("И1"));
    // A new type starts as instrument 1, a meter, without the caller setting it.
    EXPECT_EQ(dm->ADOTip->FieldByName(QStringLiteral("PInstrument"))->GetAsInteger(), 1);
    dm->ADOTip->Post();

    // Each case starts from a complete meter and changes only what it lists. Instrument 2 does
    // without PReductRate, PIdentReductRate and PCenaDel but needs a PDiapason other than 0;
    // instrument 3 passes even without maker and class. The nominal current may equal the maximum,
    // as 60 and 60 do, but not exceed it. A duplicate is the pair of type and identifier, so СЧ-1
    // with И2 is stored.
    const struct {
        const char* Case;
        QString Tip;
        std::vector<FieldValue> Changes;
        QString Refusal; // empty: stored
    } cases[] = {
        {"a meter without its class", QStringLiteral("СЧ-2"), {{"PClassT", 0.0}}, missing},
        {"a meter without its maker", QStringLiteral("СЧ-2"), {{"PMaker", QString()}}, missing},
        {"a meter without its constant",
         QStringLiteral("СЧ-2"),
         {{"PCenaDel", Variant::Null()}},
         missing},
        {"a converter without the meter's fields",
         QStringLiteral("ПР-1"),
         {{"PInstrument", 2},
          {"PReductRate", Variant::Null()},
          {"PIdentReductRate", Variant::Null()},
          {"PCenaDel", Variant::Null()},
          {"PDiapason", 1}},
         QString()},
        {"a converter without its range",
         QStringLiteral("ПР-2"),
         {{"PInstrument", 2}, {"PDiapason", 0}},
         missing},
        {"another instrument needs nothing",
         QStringLiteral("ДР-1"),
         {{"PInstrument", 3}, {"PMaker", QString()}, {"PClassT", 0.0}},
         QString()},
        // "55,5e1" meant 55.5 but read as 555 A: a nominal current above the maximum one.
        {"a nominal current above the maximum",
         QStringLiteral("СЧ-3"),
         {{"PInom", 555.0}, {"PImax", 60.0}},
         QStringLiteral("Номинальный ток (555 А) больше максимального (60 А): проверьте поля "
                        "«Номинальный ток, А» и «Максимальный ток, А».")},
        {"a converter's nominal current above the maximum",
         QStringLiteral("ПР-3"),
         {{"PInstrument", 2}, {"PDiapason", 1}, {"PInom", 6.0}, {"PImax", 5.0}},
         QStringLiteral("Номинальный ток (6 А) больше максимального (5 А): проверьте поля "
                        "«Номинальный ток, А» и «Максимальный ток, А».")},
        {"a nominal current equal to the maximum",
         QStringLiteral("СЧ-4"),
         {{"PInom", 60.0}, {"PImax", 60.0}},
         QString()},
        {"the same type and identifier", QStringLiteral("СЧ-1"), {}, duplicate},
        {"the same type, another identifier",
         QStringLiteral("СЧ-1"),
         {{"PIdentificator", QStringLiteral("И2")}},
         QString()},
        {"a type holding a double quote", QStringLiteral("СЧ \"Альфа\""), {}, QString()},
        {"a type holding a single quote", QStringLiteral("СЧ 'Бета'"), {}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        AppendMeter(dm, c.Tip, QStringLiteral("И1"));
        // The changes are written over the values AppendMeter has just set, in the order listed.
        for (const FieldValue& change : c.Changes)
            SetFields(dm->ADOTip, {change});
        if (c.Refusal.isEmpty()) {
            dm->ADOTip->Post();
            // Quotes in the type are doubled for the SQL literal, so СЧ 'Бета' finds its own row.
            // The identifier is read from the stored record because a case may have changed it
            // from И1.
            EXPECT_EQ(Rows(QStringLiteral("select count(*) from TTip where PTip='%1' and "
                                          "PIdentificator='%2'")
                               .arg(QString(c.Tip).replace(u'\'', QStringLiteral("''")),
                                    dm->ADOTip->FieldByName(QStringLiteral("PIdentificator"))
                                        ->GetAsString())),
                      QStringLiteral("1"));
            continue;
        }
        ExpectPostRefused(dm->ADOTip, dialogs, c.Refusal, dsInsert);
        // The record waits with the user's values.
        EXPECT_EQ(dm->ADOTip->FieldByName(QStringLiteral("PTip"))->GetAsString(), c.Tip);
        // A refused record is given up here, which is why СЧ-2 can be used by three cases without
        // becoming a duplicate.
        dm->ADOTip->Cancel();
    }
    // No answer is left over, so each refusal showed its one message.
    EXPECT_EQ(dialogs.Remaining(), 0);

    // Storing an existing type unchanged finds only itself.
    ASSERT_TRUE(dm->ADOTip->Locate(QStringLiteral("PTip"), QStringLiteral("СЧ-1"), {}));
    dm->ADOTip->Edit();
    dm->ADOTip->Post();
    // The double quotes have to reach the file unchanged, neither doubled nor cut off.
    EXPECT_EQ(Rows(QStringLiteral("select PTip from TTip where PTip like '%\"%'")),
              QStringLiteral("СЧ \"Альфа\""));
}

TEST_F(ArchiveDataModuleTest, TestRulesRefuseMissingNamesAndRepeatedPointNumbers)
{
    TDM* dm = Open(dbtool::DatabaseContent::Empty);
    StoreTest(dm, 0);
    StorePoint(dm, 3);
    TDialogScript dialogs;
    // The cases edit the same test one after another: a stored case is the starting point of the
    // next, a refused one is cancelled and leaves nothing. Numbers count only while their switch
    // is on, so creep switched off with point 0 is stored, while creep switched on with point 0 is
    // refused.
    const struct {
        const char* Case;
        std::vector<FieldValue> Values;
        const char* Refusal; // empty: stored
    } cases[] = {
        {"no name", {{"PNameTable", QString()}}, "Необходимо ввести имя теста!"},
        {"sensitivity on point 0",
         {{"PSensitivityCB", true}, {"PSensitivityN", 0}},
         "Номер точки не может быть равным 0!"},
        {"creep on point 0",
         {{"PSamochodCB", true}, {"PSamochodN", 0}},
         "Номер точки не может быть равным 0!"},
        {"creep off on point 0", {{"PSamochodCB", false}, {"PSamochodN", 0}}, ""},
        {"sensitivity and creep on one point",
         {{"PSensitivityCB", true}, {"PSensitivityN", 5}, {"PSamochodCB", true}, {"PSamochodN", 5}},
         "Повтор номера точки"},
        {"sensitivity on a point of the test",
         {{"PSensitivityCB", true}, {"PSensitivityN", 3}},
         "Повтор номера точки"},
        {"creep on a point of the test",
         {{"PSamochodCB", true}, {"PSamochodN", 3}},
         "Повтор номера точки"},
        {"sensitivity and creep on their own points",
         {{"PSensitivityCB", true}, {"PSensitivityN", 4}, {"PSamochodCB", true}, {"PSamochodN", 5}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        dm->ADOTest->Edit();
        for (const FieldValue& value : c.Values)
            SetFields(dm->ADOTest, {value});
        // An empty text starts with the closing zero, and that marks a case that has to be stored.
        if (*c.Refusal == 0) {
            dm->ADOTest->Post();
            continue;
        }
        ExpectPostRefused(dm->ADOTest, dialogs, QString::fromUtf8(c.Refusal), dsEdit);
        dm->ADOTest->Cancel();
    }
    // Only the last case puts numbers other than 0 into both fields and is accepted, so the file
    // has to end with 4 and 5.
    EXPECT_EQ(Rows(QStringLiteral("select PSensitivityN, PSamochodN from TTest")),
              QStringLiteral("4|5"));
}

TEST_F(ArchiveDataModuleTest, PointRulesBoundTheValuesAndRefuseRepeatedNumbers)
{
    TDM* dm = Open(dbtool::DatabaseContent::Empty);
    // Sensitivity is on at point 9 and point 1 is stored, so both numbers are taken before the
    // cases begin.
    StoreTest(dm, 9);
    StorePoint(dm, 1);
    TDialogScript dialogs;
    // Some values are corrected without a message, others are refused. Corrected are a voltage of
    // 150 to 120, a current of 2000 to 1500, and a factor of 0 to 1. The marker follows the
    // factor: 0.5 with marker 0 is stored with 1, while 1 or -1 with marker 2 is stored with 0.
    // Equal limits are accepted; a lower limit above the upper one is not.
    const struct {
        const char* Case;
        std::vector<FieldValue> Values;
        const char* Refusal; // empty: stored
        const char* Stored;  // PPersentU|PPersentI|PKM|PLC of the stored point
    } cases[] = {
        {"voltage above 120 %", {{"PNumPoint1", 2}, {"PPersentU", 150}}, "", "120|100.0|1.0|0"},
        {"current above 1500 %",
         {{"PNumPoint1", 3}, {"PPersentI", 2000.0}},
         "",
         "100|1500.0|1.0|0"},
        {"a factor without L/C",
         {{"PNumPoint1", 4}, {"PKM", 0.5}, {"PLC", 0}},
         "",
         "100|100.0|0.5|1"},
        {"unity with a marker",
         {{"PNumPoint1", 5}, {"PKM", -1.0}, {"PLC", 2}},
         "",
         "100|100.0|-1.0|0"},
        {"no factor", {{"PNumPoint1", 6}, {"PKM", 0.0}, {"PLC", 2}}, "", "100|100.0|1.0|0"},
        {"no number", {{"PNumPoint1", Variant::Null()}}, "Введите номер точки !", ""},
        {"number 0", {{"PNumPoint1", 0}}, "Номер точки не может быть равным 0!", ""},
        {"a number of the test", {{"PNumPoint1", 1}}, "Повтор номера точки", ""},
        {"the sensitivity point", {{"PNumPoint1", 9}}, "Повтор номера точки", ""},
        {"no current",
         {{"PNumPoint1", 7}, {"PPersentI", Variant::Null()}},
         "Введите значение \"%I\" точки !",
         ""},
        {"current 0",
         {{"PNumPoint1", 7}, {"PPersentI", 0.0}},
         "Введите значение \"%I\" точки !",
         ""},
        {"no frequency",
         {{"PNumPoint1", 7}, {"PFrequency", Variant::Null()}},
         "Введите значение \"Частота, Гц\" точки !",
         ""},
        {"no upper limit",
         {{"PNumPoint1", 7}, {"PMeasureMax", Variant::Null()}},
         "Введите значение \"% max\" точки !",
         ""},
        {"no lower limit",
         {{"PNumPoint1", 7}, {"PMeasureMin", Variant::Null()}},
         "Введите значение \"% min\" точки !",
         ""},
        {"the lower limit above the upper",
         {{"PNumPoint1", 7}, {"PMeasureMin", 2.0}, {"PMeasureMax", 1.0}},
         "Значение \"% min\" не может быть больше \"% max\"!",
         ""},
        {"equal limits",
         {{"PNumPoint1", 8}, {"PMeasureMin", 0.5}, {"PMeasureMax", 0.5}},
         "",
         "100|100.0|1.0|0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Number 0 would be refused by itself, so every case brings its own. The stored cases use
        // different numbers, while 7 can be repeated because each of its cases is refused and
        // cancelled.
        AppendPoint(dm, 0);
        for (const FieldValue& value : c.Values)
            SetFields(dm->ADOTestPoint, {value});
        if (*c.Refusal == 0) {
            dm->ADOTestPoint->Post();
            // The number is read after the post, so the row looked up in the file is the one just
            // stored.
            const int number =
                dm->ADOTestPoint->FieldByName(QStringLiteral("PNumPoint1"))->GetAsInteger();
            EXPECT_EQ(Rows(QStringLiteral("select PPersentU, PPersentI, PKM, PLC from TTestPoint "
                                          "where PNumPoint1=%1")
                               .arg(number)),
                      QString::fromLatin1(c.Stored));
            continue;
        }
        ExpectPostRefused(dm->ADOTestPoint, dialogs, QString::fromUtf8(c.Refusal), dsInsert);
        dm->ADOTestPoint->Cancel();
    }
    // With the sensitivity test off, its number is a point like any other.
    dm->ADOTest->Edit();
    // Only the switch is turned off; the 9 stays in PSensitivityN, and still point 9 can be stored
    // next.
    SetFields(dm->ADOTest, {{"PSensitivityCB", false}});
    dm->ADOTest->Post();
    StorePoint(dm, 9);
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from TTestPoint where PNumPoint1=9")),
              QStringLiteral("1"));
}

// The repeat rules look at the points of the test being edited only, and a point keeps its own
// number when it is edited. Point numbers differ from the tests' keys, so a number compared with a
// key shows.
TEST_F(ArchiveDataModuleTest, RepeatedNumberRulesLookAtTheTestsOwnPoints)
{
    TDM* dm = Open(dbtool::DatabaseContent::Empty);
    // The tests get the keys 1 and 2, with points 11 and 12 under the first and 21 and 22 under
    // the second. The second one stays current, so for all the cases 11 and 12 are the numbers of
    // another test.
    StoreTest(dm, 0);
    for (int number : {11, 12})
        StorePoint(dm, number);
    StoreTest(dm, 0);
    for (int number : {21, 22})
        StorePoint(dm, number);
    TDialogScript dialogs;
    // A case works on either the points or the test itself. An edited point is 22: changing its
    // voltage must not count its own number as a repeat, while moving it to 21 must.
    const struct {
        const char* Case;
        TDataSet* DataSet;
        bool Edit; // else a new point
        std::vector<FieldValue> Values;
        bool Refused;
    } cases[] = {
        {"a new point on a number of the other test",
         dm->ADOTestPoint,
         false,
         {{"PNumPoint1", 11}},
         false},
        {"a new point on a number of its test",
         dm->ADOTestPoint,
         false,
         {{"PNumPoint1", 21}},
         true},
        {"a point edited, its number kept", dm->ADOTestPoint, true, {{"PPersentU", 50}}, false},
        {"a point moved onto another of its test",
         dm->ADOTestPoint,
         true,
         {{"PNumPoint1", 21}},
         true},
        {"sensitivity on a number of the other test",
         dm->ADOTest,
         true,
         {{"PSensitivityCB", true}, {"PSensitivityN", 12}},
         false},
        {"creep on a number of its test",
         dm->ADOTest,
         true,
         {{"PSamochodCB", true}, {"PSamochodN", 21}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Point 22 is the one edited.
        ASSERT_TRUE(dm->ADOTestPoint->Locate(QStringLiteral("PNumPoint1"), 22, {}));
        // An edit of ADOTest opens the second test, which is current throughout. The 0 given to a
        // new point is replaced by the number of the case.
        if (c.Edit)
            c.DataSet->Edit();
        else
            AppendPoint(dm, 0);
        for (const FieldValue& value : c.Values)
            SetFields(c.DataSet, {value});
        if (!c.Refused) {
            c.DataSet->Post();
            continue;
        }
        // The state to expect depends on how the record was begun, since a refused record stays as
        // it was.
        ExpectPostRefused(c.DataSet, dialogs, QStringLiteral("Повтор номера точки"),
                          c.Edit ? dsEdit : dsInsert);
        c.DataSet->Cancel();
    }
    // The second test gains a third point with number 11, which the first test has as well. Point
    // 22 keeps its number after the refused move and its voltage of 50 from the edit before it.
    EXPECT_EQ(Rows(QStringLiteral("select PSecIndex, PNumPoint1, PNumPoint, PPersentU from "
                                  "TTestPoint order by PIndex")),
              QStringLiteral("1|11|1|100\n1|12|2|100\n2|21|1|100\n2|22|2|50\n2|11|3|100"));
    // Number 12 is accepted because only the first test has such a point, and the refused creep
    // case after it does not undo it.
    EXPECT_EQ(Rows(QStringLiteral("select PSensitivityN from TTest where PIndex=2")),
              QStringLiteral("12"));
}

TEST_F(ArchiveDataModuleTest, ANewPointIsNumberedWithinItsTest)
{
    TDM* dm = Open(dbtool::DatabaseContent::Empty);
    StoreTest(dm, 0);
    // The first test gets four points, so that counting over the whole table would show: the
    // second test's points would become 5 and 6 instead of 1 and 2.
    for (int number : {1, 2, 3, 4})
        StorePoint(dm, number);
    StoreTest(dm, 0);
    StorePoint(dm, 7);
    StorePoint(dm, 8);
    // PNumPoint1 is the number the user gives, PNumPoint the place within the test, which starts
    // at 1 for each test: points 7 and 8 get 1 and 2.
    EXPECT_EQ(Rows(QStringLiteral("select PSecIndex, PNumPoint1, PNumPoint from TTestPoint "
                                  "order by PIndex")),
              QStringLiteral("1|1|1\n1|2|2\n1|3|3\n1|4|4\n2|7|1\n2|8|2"));
}

TEST_F(ArchiveDataModuleTest, DeletingAPointRenumbersTheRestOfItsTest)
{
    TDM* dm = Open(dbtool::DatabaseContent::Empty);
    StoreTest(dm, 0);
    StorePoint(dm, 1);
    StoreTest(dm, 0);
    for (int number : {10, 20, 30})
        StorePoint(dm, number);
    // Point 20 is the middle one of three. When it goes, point 10 keeps place 1 and point 30 moves
    // from 3 to 2, while the other test's point stays as it was.
    ASSERT_TRUE(dm->ADOTestPoint->Locate(QStringLiteral("PNumPoint1"), 20, {}));
    dm->ADOTestPoint->Delete();
    EXPECT_EQ(Rows(QStringLiteral("select PSecIndex, PNumPoint1, PNumPoint from TTestPoint "
                                  "order by PIndex")),
              QStringLiteral("1|1|1\n2|10|1\n2|30|2"));
    // The point rules are attached again.
    TDialogScript dialogs;
    // The new point has number 0, which the rules refuse with one message; a post that went
    // through would show that deleting had left them switched off.
    dialogs.Answer(mrOk);
    AppendPoint(dm, 0);
    EXPECT_THROW(dm->ADOTestPoint->Post(), EAbort);
    dm->ADOTestPoint->Cancel();
    // Each switching off of the controls has to be matched by switching them on again, or the
    // grids would stop following the points.
    EXPECT_FALSE(dm->ADOTestPoint->ControlsDisabled());
}

TEST_F(ArchiveDataModuleTest, RefreshShowsWhatAnotherConnectionStoredAndKeepsStatesAndOrders)
{
    TDM* dm = Open(dbtool::DatabaseContent::Demo);
    // Closing one list and sorting the types in descending order gives the refresh two settings it
    // has to leave as it finds them.
    dm->ADOTipDis->Close();
    dm->ADOTip->SetSort(QStringLiteral("PTip DESC"));
    // The new run points to type 3 and test 2, both in the demo data, so the join with them can
    // show it.
    Execute(QStringLiteral("insert into TMeasure (PDate, PPointerTip, PPointerTest) "
                           "values (40000, 3, 2)"));
    // The row is already in the file, but the open dataset still shows what it read before.
    EXPECT_EQ(dm->ADOMeasure->GetRecordCount(), 3);
    dm->RefreshData();
    EXPECT_EQ(dm->ADOMeasure->GetRecordCount(), 4);
    EXPECT_FALSE(dm->ADOTipDis->GetActive());
    EXPECT_TRUE(dm->ADOPositionDis->GetActive());
    // The recordset's own settings have to hold after the refresh as they do after the first
    // opening, since later edits of the joined runs depend on them.
    EXPECT_EQ(dm->ADOMeasure->GetRecordset()->UniqueTable(), QStringLiteral("TMeasure"));
    EXPECT_EQ(dm->ADOTest->GetRecordset()->UpdateResync(), adResyncAll);
    QStringList types;
    for (dm->ADOTip->First(); !dm->ADOTip->GetEof(); dm->ADOTip->Next())
        types << dm->ADOTip->FieldByName(QStringLiteral("PTip"))->GetAsString();
    // This is the descending order set before the refresh, with П before Д and the longer ДЕМО-3ФР
    // before ДЕМО-3Ф.
    EXPECT_EQ(types.join(u','), QStringLiteral("ПРЕОБР-3,ПРЕОБР-1,ДЕМО-3ФР,ДЕМО-3Ф,ДЕМО-1Ф"));
    EXPECT_TRUE(dm->RxCopy->GetActive());
}

} // namespace
