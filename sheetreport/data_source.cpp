/*
 * Takes one data source through a build of the report. Build connects the named range, fires the
 * events and macros, has the template parsed, and then transfers records or fills named cells,
 * depending on whether Range is blank. ConnectRange sets the handles for the name, its sheet and
 * its area, and the later stages work through them until ReleaseRange drops them; a source without
 * a range runs with all three empty. A failure inside the stages still goes through EndBuild
 * before it reaches the caller.
 */
#include "sheetreport/data_source.h"

#include "platform/db/dataset.h"
#include "platform/rtl/type_registry.h"
#include "platform/spreadsheet/workbook.h"
#include "sheetreport/data_sources.h"
#include "sheetreport/g2_pivot_table.h"
#include "sheetreport/sheet_utils.h"

LT_BEGIN_CLASS(Tg2DataSource, TCollectionItem)
    LT_PROPERTY(DataSet, GetDataSet, SetDataSet)
    LT_PROPERTY(Alias, GetAlias, SetAlias)
    LT_PROPERTY(Range, GetRange, SetRange)
    LT_PROPERTY(MacroBefore, GetMacroBefore, SetMacroBefore)
    LT_PROPERTY(MacroAfter, GetMacroAfter, SetMacroAfter)
    LT_PROPERTY_DEFAULT(Options, GetOptions, SetOptions, Tg2RangeOptionsSet{rgoAutoOpen})
    LT_PROPERTY_DEFAULT(Enabled, GetEnabled, SetEnabled, true)
    LT_PROPERTY_DEFAULT(Tag, GetTag, SetTag, 0)
    LT_EVENT(OnBeforeDataTransfer)
    LT_EVENT(OnAfterDataTransfer)
    LT_EVENT(OnMacro)
    LT_EVENT(OnGetDataInfo)
    LT_EVENT(OnGetFieldValue)
LT_END_CLASS

Tg2DataSource::Tg2DataSource(TCollection* Collection)
    : TCollectionItem(Collection), FFieldList(std::make_unique<TStringList>()),
      FFields(std::make_unique<Tg2Fields>()), FExtRangeOptions(std::make_unique<TStringList>()),
      FPivotTables(std::make_unique<Tg2PivotTables>(this))
{
    FDefaultName = QStringLiteral("NoDataSet%1").arg(Index());
}

Tg2DataSource::~Tg2DataSource() = default;

// Members are copied directly, not through SetDataSet, so an empty alias stays empty even when a
// dataset comes along. The dataset is shared, not owned. The default name, the parsed fields and
// the range handles stay those of this item.
void Tg2DataSource::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<Tg2DataSource>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    FDataSet = source->FDataSet;
    FAlias = source->FAlias;
    FRange = source->FRange;
    FMacroBefore = source->FMacroBefore;
    FMacroAfter = source->FMacroAfter;
    FOptions = source->FOptions;
    FEnabled = source->FEnabled;
    FTag = source->FTag;
    FOnBeforeDataTransfer = source->FOnBeforeDataTransfer;
    FOnAfterDataTransfer = source->FOnAfterDataTransfer;
    FOnMacro = source->FOnMacro;
    FOnGetDataInfo = source->FOnGetDataInfo;
    FOnGetFieldValue = source->FOnGetFieldValue;
}

QString Tg2DataSource::DisplayName() const
{
    return FDataSet ? FDataSet->GetName() : FDefaultName;
}

QString Tg2DataSource::GetNamePath()
{
    return Collection() ? Collection()->GetNamePath() + u'.' + DisplayName()
                        : TCollectionItem::GetNamePath();
}

void Tg2DataSource::SetDataSet(TDataSet* Value)
{
    FDataSet = Value;
    // An alias that is already set stays: assigning dataset Orders and then Items leaves the alias
    // at Orders, and assigning nullptr does not clear it.
    if (FDataSet && FAlias.isEmpty())
        FAlias = FDataSet->GetName();
}

TxlReportG2* Tg2DataSource::Report() const
{
    // The cast is unchecked, so a source may be placed in a Tg2DataSources collection or in none.
    auto* sources = static_cast<Tg2DataSources*>(Collection());
    return sources ? sources->Report() : nullptr;
}

bool Tg2DataSource::IsMultisheetMaster() const
{
    TxlReportG2* report = Report();
    return report && report->IsMultisheet() && report->GetDataSources()->MasterSource() == this;
}

void Tg2DataSource::Step()
{
    // Relies on Build having found a report before the first step.
    Report()->DoProgress(1, 0);
}

void Tg2DataSource::Build()
{
    TxlReportG2* report = Report();
    if (!FEnabled || !report)
        return;
    FRecordCount = 0;
    // Stands before the try because ConnectRange drops its own handles when it fails; EndBuild and
    // the OnAfterDataTransfer event are then not reached.
    ConnectRange();
    Step();
    try {
        DoBeforeDataTransfer();
        Step();
        report->RunMacro(this, g2StageBefore, FMacroBefore);
        Step();
        if (FDataSet) {
            // Taken after the event and the macro, so an alias they change still counts. Parsing
            // uses it as the prefix of data references: with alias Ord, the cell =ORD_QTY stands
            // for field QTY.
            FDataSetName = FAlias;
            if (!FDataSet->GetActive() && FOptions.Contains(rgoAutoOpen))
                FDataSet->Open();
        }
        Step();
        // Must come before ParseRangeOptions, which works on the options text and the merge flag
        // that ParseFields reads from the template.
        ParseFields();
        ParseRangeOptions();
        Step();
        if (!FRange.trimmed().isEmpty())
            TransferData();
        else
            BuildNamedCells();
        Step();
        DoRangeOptions();
        Step();
        report->RunMacro(this, g2StageAfter, FMacroAfter);
        Step();
    } catch (...) {
        EndBuild();
        throw;
    }
    EndBuild();
}

void Tg2DataSource::EndBuild()
{
    // The master of a multi-sheet build is walked by the build; it closes it after the walk.
    if (FDataSet && FDataSet->GetActive() && FOptions.Contains(rgoAutoClose) &&
        !IsMultisheetMaster())
        FDataSet->Close();
    // The handler called next finds the field list empty and an auto-closed dataset already
    // closed, but the range still connected, since ReleaseRange comes after it.
    FFieldList->Clear();
    DoAfterDataTransfer();
    Step();
    ReleaseRange();
    Step();
}

void Tg2DataSource::ConnectRange()
{
    if (FRange.trimmed().isEmpty())
        return;
    try {
        FIRangeName = Report()->Names()->Item(FRange);
        FIRange = FIRangeName->RefersToRange();
        FIRangeSheet = FIRange->Worksheet();
    } catch (Exception&) {
        ReleaseRange();
        throw Eg2ReportError(sg2RangeNotFound, FRange);
    }
    // A range needs its options row and its service column besides at least one cell of data.
    if (FIRange->RowsCount() < 2 || FIRange->ColumnsCount() < 2) {
        // Released here because Build does not call EndBuild for a failure in ConnectRange.
        ReleaseRange();
        throw Eg2ReportError(sg2RangeFormat, FRange);
    }
}

void Tg2DataSource::RedefineRange(int Top, int Bottom)
{
    const int left = FIRange->Column();
    // A range that starts in column 2 and has 4 columns ends in column 5; rows 5 to 9 then give
    // R5C2:R9C5.
    const int right = left + FIRange->ColumnsCount() - 1;
    const QString reference = QStringLiteral("='%1'!R%2C%3:R%4C%5")
                                  .arg(FIRangeSheet->Name())
                                  .arg(Top)
                                  .arg(left)
                                  .arg(Bottom)
                                  .arg(right);
    FIRangeName->SetRefersToR1C1(reference);
    // The name refers to these cells now: they are taken without asking the name for them.
    FIRange = SheetArea(*FIRangeSheet, Top, left, Bottom, right);
}

ISheetRangePtr Tg2DataSource::NamedRange() const
{
    return Report()->Names()->Item(FRange)->RefersToRange();
}

void Tg2DataSource::RefetchRange()
{
    FIRange = FIRangeName->RefersToRange();
}

void Tg2DataSource::ReleaseRange()
{
    FIRange.reset();
    FIRangeSheet.reset();
    FIRangeName.reset();
}

void Tg2DataSource::DoBeforeDataTransfer()
{
    if (FOnBeforeDataTransfer)
        FOnBeforeDataTransfer(this);
}

void Tg2DataSource::DoAfterDataTransfer()
{
    if (FOnAfterDataTransfer)
        FOnAfterDataTransfer(this);
}

void Tg2DataSource::DoGetDataInfo()
{
    if (FOnGetDataInfo)
        FOnGetDataInfo(this, FFieldList.get(), FDataSetName, FRecordCount);
    // Parsing looks names up in upper case, so a handler may list its fields in any case.
    FFieldList->SetText(FFieldList->Text().toUpper());
}

void Tg2DataSource::DoGetFieldValue(int RecNo, const QString& FieldName, int FieldIndex,
                                    Variant& Value)
{
    if (FOnGetFieldValue)
        FOnGetFieldValue(this, RecNo, FieldName, FieldIndex, Value);
}

void Tg2DataSource::DoRangeOptions()
{
    TxlReportG2* report = Report();
    if (!report->GetOptions().Contains(roExtendOptions))
        return;
    // The list is empty for a source without a range, so the empty FIRange is not handed on.
    for (int i = 0; i < FExtRangeOptions->Count(); ++i)
        report->DoRangeOption(this, FExtRangeOptions->Strings(i), FIRange);
}
