// The grid's sort markers and filter row applied to ADO datasets over a real database file: the
// SQL text rewritten and run, the local Sort and Filter, each compared with a hand-written query.
#include "grid/tests/grid_fixture.h"

#include "grid/columns/column_filter.h"
#include "grid/data_service/ado_dataset_features.h"
#include "grid/data_service/dataset_features.h"
#include "grid/data_service/grid_data_service.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_dataset.h"
#include "platform/db/ado_query.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "tools/dbtool/database_file.h"

#include <QTemporaryDir>

namespace {

// Gives each test a demo database whose TResult table holds exactly 24 known rows, and helpers
// that open datasets, put grids over them and set filter texts or sort markers. Tests compare what
// the grid's dataset returns with the result of a separate query written by hand.
class DatasetFeaturesTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        ASSERT_TRUE(Dir.isValid());
        Connection = ConnectToDemoDatabase(Dir.path());
        // Rows already in the table would upset the record counts the tests expect.
        Exec(QStringLiteral("DELETE FROM TResult"));
        const char* kms[] = {"1", "0.5L", "O'Brien", "0.8C"};
        // The three columns repeat with different periods (5, 4 and 11), so their values mix. For
        // i = 3 the row has point number 4, PKM 0.8C and measure 21 % 11 = 10, divided by ten:
        // 1.0. The quote in O'Brien is doubled for the SQL literal.
        for (int i = 0; i < 24; ++i)
            Exec(QStringLiteral("INSERT INTO TResult (PSecIndex, PPointNumber, PKM, PMeasure) "
                                "VALUES (1, %1, '%2', %3)")
                     .arg(1 + i % 5)
                     .arg(QString::fromLatin1(kms[i % 4]).replace(u'\'', QStringLiteral("''")))
                     .arg((i * 7 % 11) / 10.0));
    }
    void TearDown() override
    {
        // The service outlives the test, and a handler left on it could refer to the finished
        // test's local variables.
        DBGridEhDataService()->FOnApplySorting = nullptr;
        GridTest::TearDown();
    }
    void Exec(const QString& Sql)
    {
        auto* query = new TADOQuery(&Owner);
        query->SetConnection(Connection);
        query->GetSQL()->SetText(Sql);
        query->ExecSQL();
    }
    TADOQuery* OpenQuery(const QString& Sql)
    {
        auto* query = new TADOQuery(&Owner);
        query->SetConnection(Connection);
        query->GetSQL()->SetText(Sql);
        query->Open();
        return query;
    }
    TADODataSet* OpenDataSet(const QString& Sql)
    {
        auto* dataSet = new TADODataSet(&Owner);
        dataSet->SetConnection(Connection);
        dataSet->SetCommandText(Sql);
        dataSet->Open();
        return dataSet;
    }
    // The values of the first field in dataset order.
    static QStringList Column(TDataSet* DataSet)
    {
        QStringList values;
        // Starts from the first record wherever the cursor was, and leaves the dataset at its end.
        for (DataSet->First(); !DataSet->GetEof(); DataSet->Next())
            values << DataSet->GetFields()->Fields(0)->GetAsString();
        return values;
    }
    // Opens a query of its own, so the grid's dataset and its statement are not touched.
    QStringList Expected(const QString& Sql) { return Column(OpenQuery(Sql)); }
    TDBGridEh* GridOver(TDataSet* DataSet)
    {
        TDBGridEh* grid = MakeGrid(MakeSource(DataSet));
        grid->HandleNeeded();
        return grid;
    }
    // A grid that marks several columns by title clicks and sorts through the dataset's Sort.
    TDBGridEh* LocallySortingGridOver(TDataSet* DataSet)
    {
        TDBGridEh* grid = GridOver(DataSet);
        grid->SetSortLocal(true);
        // Adds the two marking options to those the grid already has; multi-marking lets several
        // columns carry a marker at once.
        grid->SetOptionsEh(grid->GetOptionsEh() |
                           TDBGridEhOptions{dghAutoSortMarking, dghMultiSortMarking});
        return grid;
    }
    static void Filter(TDBGridEh* Grid, const char* FieldName, const QString& Text)
    {
        Grid->ColumnByFieldName(QString::fromLatin1(FieldName))->GetSTFilter()->SetFilterText(Text);
    }
    static void Mark(TDBGridEh* Grid, const char* FieldName, TSortMarkerEh Marker)
    {
        Grid->ColumnByFieldName(QString::fromLatin1(FieldName))->GetTitle()->SetSortMarker(Marker);
    }

    // QTemporaryDir deletes the directory when the fixture is destroyed.
    QTemporaryDir Dir;
    TADOConnection* Connection = nullptr;
};

TEST_F(DatasetFeaturesTest, TheSQLConditionRunsAndGivesTheRowsOfTheHandWrittenQuery)
{
    TADOQuery* query = OpenQuery(QStringLiteral("SELECT PIndex, PPointNumber, PKM, PMeasure\n"
                                                "FROM TResult WHERE\n"
                                                "/*filter*/ 1=1\n"
                                                "ORDER BY PIndex"));
    TDBGridEh* grid = GridOver(query);
    // Two terms on one column are wrapped in parentheses of their own, so that the OR stays inside
    // when the columns are joined by AND. The single term on PMeasure gets none.
    Filter(grid, "PPointNumber", QStringLiteral("In (1,2) OR >= 5"));
    // Plain texts without an operator become LIKE on a text column. They hold no wildcard, so the
    // hand-written query can use = instead.
    Filter(grid, "PKM", QStringLiteral("O'Brien OR 1"));
    Filter(grid, "PMeasure", QStringLiteral(">0.25"));
    grid->ApplyFilter();
    EXPECT_EQ(query->GetSQL()->Strings(2),
              QStringLiteral("/*FILTER*/ (( PPointNumber IN (1,2) OR PPointNumber >= 5) AND "
                             "( PKM LIKE 'O''Brien' OR PKM LIKE '1') AND  PMeasure > 0.25 )"));
    const QStringList rows = Column(query);
    // Two empty lists would compare equal, so the filter must be shown to let rows through. The
    // row for i = 4 is one of them: point number 5, PKM 1, measure 0.6.
    EXPECT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows, Expected(QStringLiteral(
                        "SELECT PIndex FROM TResult WHERE (PPointNumber IN (1,2) OR "
                        "PPointNumber >= 5) AND (PKM = 'O''Brien' OR PKM = '1') AND PMeasure > "
                        "0.25 ORDER BY PIndex")));

    // Nothing typed: every row again.
    for (int i = 0; i < grid->GetColumns()->Count(); ++i)
        grid->GetColumns()->Items(i)->GetSTFilter()->SetFilterText(QString());
    grid->ApplyFilter();
    // The marker line survives with a neutral condition, ready for the next filter.
    EXPECT_EQ(query->GetSQL()->Strings(2), QStringLiteral("/*FILTER*/ (1=1)"));
    EXPECT_EQ(query->GetRecordCount(), 24);
}

TEST_F(DatasetFeaturesTest, DatesGoIntoTheStatementAsJetLiteralsAndIntoFiltersAsDates)
{
    const QString sql = QStringLiteral("SELECT PIndex, PDate FROM TMeasure WHERE\n/*FILTER*/ 1=1\n"
                                       "ORDER BY PIndex");
    TADOQuery* all = OpenQuery(QStringLiteral("SELECT PDate FROM TMeasure ORDER BY PDate"));
    // The bound is taken from the second row in date order, so there must be one.
    ASSERT_GE(all->GetRecordCount(), 2);
    all->Next();
    const TDateTime middle = all->GetFields()->Fields(0)->GetAsDateTime();
    // The typed text carries only the date, without a time of day.
    const QString typed = QStringLiteral(">= ") + DateToStr(middle);
    // The whole part of a TDateTime is its day, so the hand-written query also compares from
    // midnight. Giving it as a number keeps the expected rows independent of how date literals are
    // written.
    const QStringList expected =
        Expected(QStringLiteral("SELECT PIndex FROM TMeasure WHERE PDate >= %1 ORDER BY PIndex")
                     .arg(double(int(middle))));

    TADOQuery* query = OpenQuery(sql);
    TDBGridEh* grid = GridOver(query);
    Filter(grid, "PDate", typed);
    grid->ApplyFilter();
    EXPECT_EQ(Column(query), expected);

    // The local filter compares dates, not their texts.
    TADODataSet* dataSet = OpenDataSet(QStringLiteral("SELECT PIndex, PDate FROM TMeasure"));
    // A dataset applies its Filter only while Filtered is set.
    dataSet->SetFiltered(true);
    TDBGridEh* local = GridOver(dataSet);
    // Local sends the condition to the dataset's Filter instead of its SQL text.
    local->GetSTFilter()->SetLocal(true);
    Filter(local, "PDate", typed);
    local->ApplyFilter();
    // Date literals in a local filter stand between # signs; a quoted text would have none.
    EXPECT_TRUE(dataSet->GetFilter().contains(u'#')) << dataSet->GetFilter().toStdString();
    EXPECT_EQ(Column(dataSet), expected);
}

TEST_F(DatasetFeaturesTest, ALocalFilterGoesThroughTheDatasetsFilter)
{
    TADODataSet* dataSet =
        OpenDataSet(QStringLiteral("SELECT PIndex, PPointNumber, PKM FROM TResult"));
    dataSet->SetFiltered(true);
    TDBGridEh* grid = GridOver(dataSet);
    grid->GetSTFilter()->SetLocal(true);
    // Kept to show afterwards that the statement was not rewritten.
    const QString text = dataSet->GetCommandText();
    // The row for i = 3 passes both columns (point number 4, PKM 0.8C); the row for i = 2 has PKM
    // O'Brien but fails on point number 3.
    Filter(grid, "PPointNumber", QStringLiteral("!In (2,3)"));
    Filter(grid, "PKM", QStringLiteral("O'Brien OR 0.8C"));
    grid->ApplyFilter();
    EXPECT_EQ(dataSet->GetCommandText(), text);
    EXPECT_EQ(Column(dataSet),
              Expected(QStringLiteral("SELECT PIndex FROM TResult WHERE PPointNumber NOT IN (2,3) "
                                      "AND PKM IN ('O''Brien', '0.8C') ORDER BY PIndex")));
}

TEST_F(DatasetFeaturesTest, AFailingReopenPutsTheOldStatementBackWithItsRows)
{
    TADOQuery* query = OpenQuery(
        QStringLiteral("SELECT PIndex, PPointNumber FROM TResult WHERE\n/*FILTER*/ (1=1)\n"));
    TDBGridEh* grid = GridOver(query);
    const QString text = query->GetSQL()->Text();
    // The condition names a column the table does not have.
    query->FieldByName(QStringLiteral("PPointNumber"))->SetOrigin(QStringLiteral("NoSuchColumn"));
    // ApplySQLFilter asks for origins, so the marker line compares NoSuchColumn with 1 and the
    // database refuses the statement when it is opened.
    Filter(grid, "PPointNumber", QStringLiteral("=1"));
    // The error arrives here only after RewriteDataSetText has restored the text and reopened the
    // dataset, which the next three checks rely on.
    EXPECT_THROW(grid->ApplyFilter(), Exception);
    EXPECT_EQ(query->GetSQL()->Text(), text);
    EXPECT_TRUE(query->GetActive());
    EXPECT_EQ(query->GetRecordCount(), 24);
}

TEST_F(DatasetFeaturesTest, SortMarkersRewriteTheOrderByLineLeavingOutColumnsWithoutAQueryField)
{
    auto* query = new TADOQuery(&Owner);
    query->SetConnection(Connection);
    query->GetSQL()->SetText(QStringLiteral("SELECT PPointNumber, PMeasure FROM TResult"));
    // The fields are created by hand because a calculated field cannot come from the query. The
    // two data fields take the numbers 1 and 2 that appear in the ORDER BY line.
    AddField<TIntegerField>(query, QStringLiteral("PPointNumber"));
    AddField<TFloatField>(query, QStringLiteral("PMeasure"));
    AddField<TFloatField>(query, QStringLiteral("Twice"))->SetFieldKind(fkCalculated);
    query->Open();
    TDBGridEh* grid = GridOver(query);
    grid->SetOptionsEh(grid->GetOptionsEh() |
                       TDBGridEhOptions{dghAutoSortMarking, dghMultiSortMarking});
    // Twice is marked before the others, so it would lead the sort if calculated fields were not
    // skipped.
    Mark(grid, "Twice", smDownEh);
    Mark(grid, "PPointNumber", smUpEh);
    Mark(grid, "PMeasure", smDownEh);
    grid->ApplySorting();
    // No ORDER BY line yet: one is appended.
    EXPECT_EQ(query->GetSQL()->Strings(1), QStringLiteral("ORDER BY 1 DESC, 2"));
    // The rewrite closes the dataset, so this shows that it was opened again.
    EXPECT_TRUE(query->GetActive());
    // Rows equal in both keys may come in any order: compare by their keys.
    auto keys = [](TDataSet* DataSet) {
        QStringList values;
        for (DataSet->First(); !DataSet->GetEof(); DataSet->Next())
            values << DataSet->FieldByName(QStringLiteral("PPointNumber"))->GetAsString() + u'/' +
                          DataSet->FieldByName(QStringLiteral("PMeasure"))->GetAsString();
        return values;
    };
    EXPECT_EQ(keys(query), keys(OpenQuery(QStringLiteral(
                               "SELECT PPointNumber, PMeasure FROM TResult ORDER BY PPointNumber "
                               "DESC, PMeasure"))));

    // Markers taken off: the ORDER BY line is emptied.
    Mark(grid, "PPointNumber", smNoneEh);
    Mark(grid, "PMeasure", smNoneEh);
    Mark(grid, "Twice", smNoneEh);
    // With no marked column the ORDER BY text is empty, but the line itself stays in the list, so
    // index 1 is still valid below.
    grid->ApplySorting();
    EXPECT_EQ(query->GetSQL()->Strings(1), QString());
    EXPECT_EQ(query->GetRecordCount(), 24);
}

TEST_F(DatasetFeaturesTest, ALocalSortGoesThroughTheDatasetsSortAndAnUnknownFieldKeepsTheData)
{
    TADODataSet* dataSet =
        OpenDataSet(QStringLiteral("SELECT PIndex, PPointNumber, PMeasure FROM TResult"));
    TDBGridEh* grid = LocallySortingGridOver(dataSet);
    const QString text = dataSet->GetCommandText();
    // smDownEh means ascending and smUpEh descending, as the Sort text below shows.
    Mark(grid, "PPointNumber", smDownEh);
    Mark(grid, "PMeasure", smUpEh);
    grid->ApplySorting();
    EXPECT_EQ(dataSet->GetSort(), QStringLiteral("PPointNumber, PMeasure DESC"));
    EXPECT_EQ(dataSet->GetCommandText(), text);
    // PIndex as the last key settles the order of the hand-written query where both sort keys are
    // equal.
    EXPECT_EQ(Column(dataSet),
              Expected(QStringLiteral("SELECT PIndex FROM TResult ORDER BY PPointNumber, "
                                      "PMeasure DESC, PIndex")));

    // A column whose field the dataset does not know: the dataset's message, the order as before.
    TColumnEh* missing = grid->GetColumns()->Add();
    // The column is bound by name to a field that the statement does not select.
    missing->SetFieldName(QStringLiteral("Missing"));
    missing->GetTitle()->SetSortMarker(smDownEh);
    // Taken before the failing call, since both the Sort text and the row order must come through
    // it unchanged.
    const QString sort = dataSet->GetSort();
    const QStringList before = Column(dataSet);
    EXPECT_THROW(grid->ApplySorting(), Exception);
    EXPECT_EQ(dataSet->GetSort(), sort);
    EXPECT_EQ(Column(dataSet), before);
}

// Title clicks with real mouse events: the data service sorts once the marking is final.
TEST_F(DatasetFeaturesTest, CtrlClickedTitlesSortOnceWhenCtrlIsReleased)
{
    Form->Show();
    TADODataSet* dataSet =
        OpenDataSet(QStringLiteral("SELECT PIndex, PPointNumber, PMeasure FROM TResult"));
    TDBGridEh* grid = LocallySortingGridOver(dataSet);
    // Titles must act as buttons for a click on them to set a marker.
    for (int i = 0; i < grid->GetColumns()->Count(); ++i)
        grid->GetColumns()->Items(i)->GetTitle()->SetTitleButton(true);
    grid->SetFocus();
    Pump();
    int sorts = 0;
    // The handler replaces the service's own sorting, so it calls the dataset's features itself
    // and merely adds the count. It captures local variables by reference and must not stay
    // installed after the test.
    DBGridEhDataService()->FOnApplySorting = [&](TCustomDBGridEh* Grid) {
        ++sorts;
        FeaturesForDataSet(dataSet)->SortDataSet(Grid, dataSet, true);
    };
    auto click = [&](int DataCol, Qt::KeyboardModifiers Mods) {
        // Row 0 is the title row, and the first data column is grid column 1. The event aims at
        // the middle of the cell, shifted by the client insets into the host widget's coordinates.
        const TRect box = grid->CellRect(DataCol + 1, 0);
        const QPointF at((box.left + box.right) / 2 + grid->ClientInsets().left,
                         (box.top + box.bottom) / 2 + grid->ClientInsets().top);
        // On a press Qt reports the button as held, on a release as no longer held, so the buttons
        // argument differs between the two events.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, grid->Host()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Mods);
            QCoreApplication::sendEvent(grid->Host(), &event);
            Pump();
        }
    };
    click(1, Qt::ControlModifier);
    click(2, Qt::ControlModifier);
    // While Ctrl is down the clicks only collect markers; the dataset has not been sorted yet.
    EXPECT_EQ(sorts, 0);
    EXPECT_EQ(dataSet->GetSort(), QString());
    // Releasing Ctrl ends the marking and triggers one sort over both columns, in the order they
    // were clicked.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->Host(), &release);
    Pump();
    EXPECT_EQ(sorts, 1);
    EXPECT_EQ(dataSet->GetSort(), QStringLiteral("PPointNumber, PMeasure"));
    EXPECT_EQ(Column(dataSet),
              Expected(QStringLiteral(
                  "SELECT PIndex FROM TResult ORDER BY PPointNumber, PMeasure, PIndex")));

    // Multi-column marking switched off keeps the first marker only.
    grid->SetOptionsEh(grid->GetOptionsEh() - TDBGridEhOptions{dghMultiSortMarking});
    // The column clicked first, PPointNumber, is the one that keeps its marker.
    EXPECT_EQ(grid->GetColumns()->Items(1)->GetTitle()->GetSortMarker(), smDownEh);
    EXPECT_EQ(grid->GetColumns()->Items(2)->GetTitle()->GetSortMarker(), smNoneEh);
    EXPECT_EQ(grid->SortMarkedColumns().Count(), 1);

    // Without automatic marking a click sorts nothing, whatever the markers show.
    grid->SetOptionsEh(grid->GetOptionsEh() - TDBGridEhOptions{dghAutoSortMarking});
    // A marker set from code on another column gives a sort something different to do, so an
    // unwanted one would show in the Sort text.
    grid->GetColumns()->Items(0)->GetTitle()->SetSortMarker(smUpEh);
    click(0, Qt::NoModifier);
    // Removed while the captured variables still exist; TearDown runs only after they are gone.
    DBGridEhDataService()->FOnApplySorting = nullptr;
    EXPECT_EQ(sorts, 1);
    EXPECT_EQ(dataSet->GetSort(), QStringLiteral("PPointNumber, PMeasure"));
}

TEST_F(DatasetFeaturesTest, ADatasetWithoutAStatementIsNotSqlBased)
{
    TDBGridEh* grid = GridOver(MakeDataSet());
    // The features object is called directly, because the data service finds none for this
    // dataset's class and would never reach the check.
    TSQLDatasetFeaturesEh features;
    try {
        features.FilterDataSet(grid, grid->GetDataSource()->GetDataSet(), true);
        // Reached only when nothing was thrown. The try block is used instead of EXPECT_THROW so
        // that the message can be compared.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TRxMemoryData is not SQL based dataset"));
    }
    // The data service leaves datasets alone that have no features.
    grid->GetColumns()->Items(1)->GetSTFilter()->SetFilterText(QStringLiteral("=2"));
    // The column now has a real condition, yet the request ends quietly because no features are
    // found.
    EXPECT_NO_THROW(grid->ApplyFilter());
}

// A features object that counts the live ones.
int LiveCountingFeatures = 0;
// Counts up on construction and down on destruction, so the registry's ownership of its objects
// can be observed.
class TCountingFeatures : public TDatasetFeaturesEh {
public:
    TCountingFeatures() { ++LiveCountingFeatures; }
    ~TCountingFeatures() override { --LiveCountingFeatures; }
};

// Needs no grid or database, only the registry. It first checks the ADO registrations, then
// registers features for a common ancestor, replaces them and finally clears the registry.
TEST(DatasetFeaturesRegistry, TheNearestRegisteredAncestorWinsAndAReplacedObjectIsFreed)
{
    EXPECT_NE(dynamic_cast<TADOSQLDatasetFeaturesEh*>(FeaturesForClass(TADOQuery::StaticClass())),
              nullptr);
    EXPECT_NE(dynamic_cast<TADOCommandTextDatasetFeaturesEh*>(
                  FeaturesForClass(TADODataSet::StaticClass())),
              nullptr);
    // Neither TADOTable nor an ancestor of it has features yet, so the lookup finds nothing.
    EXPECT_EQ(FeaturesForClass(TADOTable::StaticClass()), nullptr);
    AddDatasetFeatures<TCountingFeatures>(TCustomADODataSet::StaticClass());
    // DataSetClass names the class the features were registered for, here the ancestor and not
    // TADOTable itself.
    EXPECT_EQ(FeaturesForClass(TADOTable::StaticClass())->DataSetClass,
              TCustomADODataSet::StaticClass());
    // The registration on TADOQuery is nearer than the one on the ancestor and still wins.
    EXPECT_NE(dynamic_cast<TADOSQLDatasetFeaturesEh*>(FeaturesForClass(TADOQuery::StaticClass())),
              nullptr);
    AddDatasetFeatures<TCountingFeatures>(TCustomADODataSet::StaticClass());
    // The second registration for the same class created a new object and freed the first: 1 + 1 -
    // 1 = 1.
    EXPECT_EQ(LiveCountingFeatures, 1);
    ClearDatasetFeatures();
    EXPECT_EQ(LiveCountingFeatures, 0);
    // The registry is shared by the whole program, so the ADO features are put back for tests that
    // run later.
    RegisterADODatasetFeatures();
}

} // namespace
