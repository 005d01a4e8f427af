// The report component and its data sources read from a data module's form resource, as both
// programs hold them, and what the data sources do with their dataset and handlers.
#include "report_fixture.h"

#include "memtable/memory_dataset.h"
#include "platform/forms/data_module.h"
#include "platform/rtl/type_registry.h"
#include "sheetreport/sheetreport_registration.h"

// The module that ModuleResource is loaded into. The resource refers to the handlers by name, so
// renaming one means changing its LT_METHOD line and the resource text as well.
class TReportModule : public TDataModule {
    LT_DECLARE_CLASS(TReportModule)
public:
    using TDataModule::TDataModule;

    void NoDataSetGetDataInfo(Tg2DataSource*, TStrings* FieldList, QString& DataSetName,
                              int& RecordCount)
    {
        // The mixed case matters: a test expects NUMPROTOKOL and DATE back, which shows that the
        // source upper-cases the names it is given.
        FieldList->SetText(QStringLiteral("NumProtokol\nDate\n"));
        DataSetName = QStringLiteral("TNumber");
        RecordCount = 1;
    }
    void NoDataSetGetFieldValue(Tg2DataSource*, int, const QString& FieldName, int, Variant& Value)
    {
        // Returns the field's name as its value, so a test can see which name reached the handler.
        Value = Variant(FieldName);
    }
    void ReportProgress(TxlReportG2*, int Position, int Max) { Steps.append({Position, Max}); }

    QList<std::pair<int, int>> Steps;
};

// clang-format off
LT_BEGIN_CLASS(TReportModule, TDataModule)
    LT_METHOD(NoDataSetGetDataInfo)
    LT_METHOD(NoDataSetGetFieldValue)
    LT_METHOD(ReportProgress)
LT_END_CLASS
// clang-format on

namespace {

// The first source sets nothing but its two handlers, which leaves its other properties at their
// defaults for the test to check. The second one binds RxMD and gives its properties values that
// can be told from those defaults, such as Enabled = False and Tag = 4. The tests run MakeReport
// on the fixture's Report, not on this component, so no report is built from the template named
// here.
const char* const ModuleResource = R"(object DM: TReportModule
  object RxMD: TRxMemoryData
  end
  object xlReport: TxlReportG2
    DataSources = <
      item
        OnGetDataInfo = NoDataSetGetDataInfo
        OnGetFieldValue = NoDataSetGetFieldValue
      end
      item
        DataSet = RxMD
        Alias = 'RxMD'
        Range = 'RangeTable'
        MacroBefore = 'Before'
        MacroAfter = 'After'
        Options = [rgoRowsFit, rgoAutoOpen]
        Enabled = False
        Tag = 4
      end>
    ActiveSheet = 'Protocol'
    XLSTemplate = 'GReport.xls'
    TempPath = '/nonexistent/protocols/'
    MacroBefore = 'Start'
    MacroAfter = 'Stop'
    Options = [roOptimizeLaunch, roAutoSave, roAutoOpen, roHideExcel]
    DataExportMode = demVariant
    ExtReportOptions.Strings = (
      'TOTAL')
    OnProgress = ReportProgress
  end
end
)";

// Loads a new module for each test, so one test may free the dataset or add sources without
// touching the next. Loaded is the component read from the resource; Report, which the building
// tests use, comes from ReportFixture.
class DataSources : public ReportFixture {
protected:
    DataSources()
    {
        // Registration has to come before the load, because the resource holds class names as text
        // and the registry turns them into classes.
        RegisterSheetReportClasses();
        RegisterClasses({TRxMemoryData::StaticClass(), TReportModule::StaticClass()});
        Module = new TReportModule(nullptr);
        Module->LoadFromResource(QString::fromUtf8(ModuleResource), QStringLiteral("dm.form"));
        // The casts are unchecked, so these names must stay those of a TxlReportG2 and of a
        // dataset in ModuleResource.
        Loaded = static_cast<TxlReportG2*>(Module->FindComponent(QStringLiteral("xlReport")));
        DataSet = static_cast<TDataSet*>(Module->FindComponent(QStringLiteral("RxMD")));
    }
    ~DataSources() override { Module->Free(); }

    TReportModule* Module = nullptr;
    TxlReportG2* Loaded = nullptr;
    TDataSet* DataSet = nullptr;
};

} // namespace

TEST_F(DataSources, FormResourceSetsEveryPublishedProperty)
{
    ASSERT_NE(Loaded, nullptr);
    EXPECT_EQ(Loaded->GetActiveSheet(), QStringLiteral("Protocol"));
    EXPECT_EQ(Loaded->GetXLSTemplate(), QStringLiteral("GReport.xls"));
    EXPECT_EQ(Loaded->GetTempPath(), QStringLiteral("/nonexistent/protocols/"));
    EXPECT_EQ(Loaded->GetMacroBefore(), QStringLiteral("Start"));
    EXPECT_EQ(Loaded->GetMacroAfter(), QStringLiteral("Stop"));
    EXPECT_EQ(Loaded->GetOptions(),
              Tg2ReportOptionsSet({roOptimizeLaunch, roAutoSave, roAutoOpen, roHideExcel}));
    EXPECT_EQ(Loaded->GetDataExportMode(), demVariant);
    EXPECT_EQ(Loaded->GetExtReportOptions()->Text(), QStringLiteral("TOTAL\n"));
    ASSERT_TRUE(Loaded->FOnProgress);

    // ASSERT ends the test on a wrong count, since Items(0) and Items(1) below rely on two sources
    // being there.
    ASSERT_EQ(Loaded->GetDataSources()->Count(), 2);
    Tg2DataSource* header = Loaded->GetDataSources()->Items(0);
    EXPECT_TRUE(header->FOnGetDataInfo);
    EXPECT_TRUE(header->FOnGetFieldValue);
    // The resource gives this source no Options, so the value is the default: rgoAutoOpen alone.
    EXPECT_EQ(header->GetOptions(), Tg2RangeOptionsSet{rgoAutoOpen});
    EXPECT_TRUE(header->GetEnabled());
    Tg2DataSource* rows = Loaded->GetDataSources()->Items(1);
    EXPECT_EQ(rows->GetDataSet(), DataSet);
    EXPECT_EQ(rows->GetAlias(), QStringLiteral("RxMD"));
    EXPECT_EQ(rows->GetRange(), QStringLiteral("RangeTable"));
    EXPECT_EQ(rows->GetMacroBefore(), QStringLiteral("Before"));
    EXPECT_EQ(rows->GetMacroAfter(), QStringLiteral("After"));
    EXPECT_EQ(rows->GetOptions(), Tg2RangeOptionsSet({rgoRowsFit, rgoAutoOpen}));
    EXPECT_FALSE(rows->GetEnabled());
    EXPECT_EQ(rows->GetTag(), 4);
    EXPECT_EQ(rows->DisplayName(), QStringLiteral("RxMD"));
    EXPECT_EQ(Loaded->GetDataSources()->GetNamePath(), QStringLiteral("xlReport"));
    // A source with neither dataset nor alias is named by its index, 0 here, after the component's
    // name.
    EXPECT_EQ(header->GetNamePath(), QStringLiteral("xlReport.NoDataSet0"));
    EXPECT_EQ(rows->GetNamePath(), QStringLiteral("xlReport.RxMD"));
}

TEST_F(DataSources, GetDataInfoFillsNameCountAndUpperCasedFields)
{
    Tg2DataSource* header = Loaded->GetDataSources()->Items(0);
    // This call runs the OnGetDataInfo handler, and the name, count and fields read below are what
    // it filled in; the source has no dataset to take them from.
    header->DoGetDataInfo();
    EXPECT_EQ(header->DataSetName(), QStringLiteral("TNumber"));
    EXPECT_EQ(header->RecordCount(), 1);
    EXPECT_EQ(header->FieldList()->Text(), QStringLiteral("NUMPROTOKOL\nDATE\n"));
    Variant value;
    header->DoGetFieldValue(1, QStringLiteral("DATE"), 1, value);
    EXPECT_EQ(value.AsString(), QStringLiteral("DATE"));
}

TEST_F(DataSources, RemovingTheDataSetClearsEverySourceBoundToIt)
{
    // A second source on the same dataset shows that the removal reaches both sources, not just
    // the first one bound.
    Tg2DataSource* extra = Loaded->GetDataSources()->Add();
    extra->SetDataSet(DataSet);
    // The alias follows the dataset only while it is empty.
    EXPECT_EQ(extra->GetAlias(), QStringLiteral("RxMD"));
    // From here on DataSet points to a freed object and must not be used. The sources have to drop
    // their pointers, while the alias stays, being a text of its own.
    DataSet->Free();
    EXPECT_EQ(Loaded->GetDataSources()->Items(1)->GetDataSet(), nullptr);
    EXPECT_EQ(extra->GetDataSet(), nullptr);
    EXPECT_EQ(extra->GetAlias(), QStringLiteral("RxMD"));
}

TEST_F(DataSources, SourceBuildOpensAndClosesItsDataSetByOptions)
{
    // roAutoClose stays set for both builds, so the different outcome of the second one comes from
    // the source's own options.
    Report->SetOptions(Report->GetOptions() | Tg2ReportOptionsSet{roAutoClose});
    Tg2DataSource* source = Report->GetDataSources()->Add();
    source->SetDataSet(DataSet);
    bool openDuringTransfer = false;
    source->FOnBeforeDataTransfer = [&](Tg2DataSource*) {
        openDuringTransfer = DataSet->GetActive();
    };
    source->SetOptions({rgoAutoOpen, rgoAutoClose});
    ASSERT_TRUE(Report->MakeReport(false));
    EXPECT_FALSE(openDuringTransfer); // opened after the transfer's first event
    EXPECT_FALSE(DataSet->GetActive());
    EXPECT_EQ(source->DataSetName(), QStringLiteral("RxMD"));

    // Without rgoAutoClose an opened dataset stays open.
    source->SetOptions({rgoAutoOpen});
    ASSERT_TRUE(Report->MakeReport(false));
    EXPECT_TRUE(DataSet->GetActive());
}

TEST_F(DataSources, MasterSourceIsADataSetSourceWithoutRange)
{
    // No MULTISHEET option read: nothing is the master.
    Tg2DataSources* sources = Loaded->GetDataSources();
    // The only extended option in the resource is TOTAL, so loading it does not make the report a
    // multisheet one.
    EXPECT_EQ(sources->MasterSource(), nullptr);
    EXPECT_FALSE(Loaded->IsMultisheet());
}

TEST_F(DataSources, NamedValueSourcesTakeConsecutiveRows)
{
    QList<int> rows;
    for (bool enabled : {true, false, true}) {
        Tg2DataSource* source = Report->GetDataSources()->Add();
        source->SetEnabled(enabled);
        // The handler reads the counter at the moment of its source's event. The counter stands at
        // 4, 5 and 6 for the three sources, but the disabled one raises no event, so 5 is not
        // appended.
        source->FOnBeforeDataTransfer = [&](Tg2DataSource*) {
            rows.append(Report->NamedRowCounter());
        };
    }
    ASSERT_TRUE(Report->MakeReport(false));
    // The disabled source still takes row 5.
    EXPECT_EQ(rows, QList<int>({4, 6}));
}
