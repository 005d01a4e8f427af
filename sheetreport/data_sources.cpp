/*
 * Holds the data sources of a report and runs its builds, either once or once per record of a
 * master dataset. BuildAll builds the sources in collection order. BuildMultisheet takes the
 * source MasterSource picks, walks its dataset and calls BuildAll for each record, always into the
 * report's current multi-sheet sheet. After each record that sheet is turned into plain values and
 * renamed, and a fresh copy of the template takes its place, so one unfilled copy is left for the
 * end to delete.
 */
#include "sheetreport/data_sources.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/type_registry.h"
#include "platform/spreadsheet/workbook.h"
#include "sheetreport/sheet_utils.h"

namespace {

constexpr int MaxSheetNameLength = 31;

// The suffix counts towards the limit: a base of 31 characters with N = 2 is cut to 27 to make
// room for " (2)". Characters from the list below become underscores, so A/B gives A_B.
QString SheetNameCandidate(int N, const QString& Base)
{
    const QString suffix = N == 1 ? QString() : QStringLiteral(" (%1)").arg(N);
    QString base = Base.left(MaxSheetNameLength - suffix.size());
    for (QChar& c : base) {
        if (QStringLiteral(":\\/?*[]").contains(c))
            c = u'_';
    }
    return base + suffix;
}

// A name's reference points at the sheet (in either quoting).
bool RefersToSheet(const QString& RefersTo, const QString& SheetName)
{
    return RefersTo.contains(u'\'' + SheetName + QStringLiteral("'!")) ||
           RefersTo.contains(SheetName + u'!');
}

} // namespace

QString UniqueSheetName(int N, const QString& Base, const QStringList& UsedNames)
{
    QString candidate = SheetNameCandidate(N, Base);
    // Case is ignored, as sheet names differing just in case clash in a workbook: with North in
    // use, NORTH becomes NORTH (2).
    while (UsedNames.contains(candidate, Qt::CaseInsensitive))
        candidate = SheetNameCandidate(++N, Base);
    return candidate;
}

LT_BEGIN_CLASS(Tg2DataSources, TCollection)
LT_END_CLASS

Tg2DataSources::Tg2DataSources(TxlReportG2* Report)
    : TCollection(Report, Tg2DataSource::StaticClass(), CollectionItemFactory<Tg2DataSource>()),
      FReport(Report)
{
    SetPropName(QStringLiteral("DataSources"));
}

Tg2DataSource* Tg2DataSources::Items(int Index) const
{
    return static_cast<Tg2DataSource*>(TCollection::Items(Index));
}

Tg2DataSource* Tg2DataSources::Add()
{
    return static_cast<Tg2DataSource*>(TCollection::Add());
}

QString Tg2DataSources::GetNamePath()
{
    const QString path = FReport ? FReport->GetNamePath() : QString();
    return path.isEmpty() ? ClassName() : path;
}

// The report's alias is compared as it stands with the upper-cased alias of the source, so it has
// to be in upper case itself.
Tg2DataSource* Tg2DataSources::MasterSource() const
{
    const QString alias = FReport->MultisheetAlias();
    if (alias.isEmpty())
        return nullptr;
    for (int i = 0; i < Count(); ++i) {
        Tg2DataSource* source = Items(i);
        if (source->GetAlias().toUpper() != alias)
            continue;
        // The first source with the alias decides: if it has a range or lacks a dataset there is
        // no master, and later sources are not tried. TMultisheetBuild dereferences the dataset
        // without a check of its own.
        if (!source->GetRange().trimmed().isEmpty() || !source->GetDataSet())
            return nullptr;
        return source;
    }
    return nullptr;
}

namespace {

// One multi-sheet build: the master's dataset walked, a pristine copy of the template sheet in a
// workbook of its own to start each next sheet from, and the names of the sheets filled so far.
class TMultisheetBuild {
public:
    TMultisheetBuild(Tg2DataSources& Sources, Tg2DataSource& Master)
        : FSources(Sources), FReport(*Sources.Report()), FMaster(Master),
          FDataSet(*Master.GetDataSet())
    {
    }

    void Run()
    {
        try {
            // Inside the try, so that a preparation that fails halfway is also cleaned up by
            // Finish.
            Prepare();
            for (FDataSet.First(); !FDataSet.GetEof(); FDataSet.Next())
                BuildRecordSheet();
        } catch (...) {
            Finish();
            throw;
        }
        Finish();
    }

private:
    void Prepare()
    {
        if (!FDataSet.GetActive() && FMaster.GetOptions().Contains(rgoAutoOpen))
            FDataSet.Open();
        // A master without the naming field fails here, whether it has records or not.
        NameField();
        FBookmark = FDataSet.GetBookmark();
        FBookmarkTaken = true;
        ForEachOtherSource([](Tg2DataSource& source) {
            if (source.GetDataSet())
                source.GetDataSet()->DisableControls();
            source.SetOwnsTempRow(false);
        });
        FControlsDisabled = true;
        FPristineBook = FReport.Workbooks()->Add();
        IWorksheetsPtr pristineSheets = FPristineBook->Worksheets();
        pristineSheets->Add();
        // The copy lands after the sheet passed in, which is why it is item 2 below and why
        // BuildRecordSheet finds its next sheet at Index + 1.
        FReport.MultisheetSheet()->Copy(pristineSheets->Item(1));
        FReport.Workbook()->Activate();
        FPristineSheet = pristineSheets->Item(2);
        FTemplateName = FReport.MultisheetSheet()->Name();
    }

    // The order matters. Formulas become values before the names they may use are deleted, and the
    // names are deleted while the sheet still has the template's name, by which they are found.
    // The rename then frees that name for the next copy.
    void BuildRecordSheet()
    {
        FSources.BuildAll();
        const IWorksheetPtr sheet = FReport.MultisheetSheet();
        ReplaceByValues(*sheet);
        sheet->Range(QStringLiteral("A1"))->Select();
        DeleteBuildNames();
        const QString name = UniqueSheetName(1, NameField()->GetDisplayText(), FUsedNames);
        sheet->SetName(name);
        FUsedNames.append(name);
        FPristineSheet->Copy(sheet);
        const IWorksheetPtr next = FReport.Worksheets()->Item(sheet->Index() + 1);
        FReport.SetMultisheetSheet(next);
        next->SetName(FTemplateName);
    }

    // Looked up per record: a dataset may make its field objects anew (on a close and open).
    TField* NameField() { return FDataSet.FieldByName(FReport.MultisheetNameField()); }

    // The names of the hidden sheet's values and of the template's ranges belonged to this
    // record's sheet; the next template copy brings its own.
    void DeleteBuildNames()
    {
        const IWorkbookNamesPtr names = FReport.Names();
        const QString tempSheet = FReport.TempSheet()->Name();
        // Counts down because deleting a name moves the later ones forward.
        for (int i = names->Count(); i >= 1; --i) {
            const IWorkbookNamePtr name = names->Item(i);
            const QString refersTo = name->RefersTo();
            if (RefersToSheet(refersTo, tempSheet) || RefersToSheet(refersTo, FTemplateName))
                name->Delete();
        }
    }

    // The data sets are given back even when the application fails here.
    void Finish()
    {
        try {
            FinishSheets();
        } catch (...) {
            FinishDataSets();
            throw;
        }
        FinishDataSets();
    }

    void FinishSheets()
    {
        FUsedNames.clear();
        FReport.Worksheets()->Item(1)->Activate();
        // After a complete walk this is the unfilled copy: three records leave three filled sheets
        // and a fourth to delete. Without records it is the template sheet itself.
        if (FReport.MultisheetSheet()) {
            const ISpreadsheetApplicationPtr& application = FReport.Application();
            // Deleting a sheet would otherwise ask the user for confirmation. Afterwards the
            // setting follows the report's option, not its earlier state.
            application->SetDisplayAlerts(false);
            FReport.MultisheetSheet()->Delete();
            FReport.SetMultisheetSheet(nullptr);
            application->SetDisplayAlerts(FReport.GetOptions().Contains(roDisplayAlerts));
        }
        if (FPristineBook)
            FPristineBook->Close(false);
    }

    // The master stayed open through the walk; it is closed now when its options ask for that.
    void FinishDataSets()
    {
        // The position is restored before the dataset may be closed, as a bookmark needs it open.
        if (FBookmarkTaken) {
            FDataSet.GotoBookmark(FBookmark);
            FDataSet.FreeBookmark(FBookmark);
        }
        if (FDataSet.GetActive() && FMaster.GetOptions().Contains(rgoAutoClose))
            FDataSet.Close();
        if (!FControlsDisabled)
            return;
        ForEachOtherSource([](Tg2DataSource& source) {
            if (source.GetDataSet())
                source.GetDataSet()->EnableControls();
            source.SetOwnsTempRow(false);
        });
    }

    // A dataset shared by two of these sources is visited twice, both when disabling and when
    // enabling its controls, so the calls stay paired.
    template <class TAction> void ForEachOtherSource(TAction Action)
    {
        for (int i = 0; i < FSources.Count(); ++i) {
            if (FSources.Items(i) != &FMaster)
                Action(*FSources.Items(i));
        }
    }

    Tg2DataSources& FSources;
    TxlReportG2& FReport;
    Tg2DataSource& FMaster;
    TDataSet& FDataSet;
    TBookmark FBookmark;
    // This flag and the next are set after their step is done, so that FinishDataSets does not
    // undo a step that was not reached.
    bool FBookmarkTaken = false;
    bool FControlsDisabled = false;
    IWorkbookPtr FPristineBook;
    IWorksheetPtr FPristineSheet;
    QString FTemplateName;
    QStringList FUsedNames;
};

} // namespace

void Tg2DataSources::BuildMultisheet()
{
    // Without a master nothing is built, and no error is raised.
    if (Tg2DataSource* master = MasterSource())
        TMultisheetBuild(*this, *master).Run();
}

void Tg2DataSources::BuildAll()
{
    for (int i = 0; i < Count(); ++i) {
        Tg2DataSource* source = Items(i);
        source->Build();
        // Advanced after the build, so a source sees its own number while it runs. A disabled
        // source without a range uses up a number too: two sources without a range and one with a
        // range add 2.
        if (source->GetRange().trimmed().isEmpty())
            FReport->SetNamedRowCounter(FReport->NamedRowCounter() + 1);
    }
}
