// "Экспорт" of every grid into every kind of target, each file read back by a reader not ours, and
// the refusals that leave the target folder as it was.
#include "archive/tests/archive_program_fixture.h"
#include "components/speed_form.h"
#include "grid/db_grid.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/dialog_script.h"
#include "platform/forms/edits.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/std_labels.h"
#include "platform/rtl/strings.h"
#include "archive/query_builder.h"
#include "testing/python_runner.h"
#include "testing/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace archive::test_support {
namespace {

// The rows of Statement on the demo database against the rows a reader finds in the exported
// table, each side brought to one form by the target's rules: "same" or the first difference.
const char* const CompareExportScript = R"(
import sys, sqlite3, csv, datetime
kind, path, source, statement, table = sys.argv[1:6]
src = sqlite3.connect(source).execute(statement).fetchall()
def day(v):
    return datetime.date(1899, 12, 30) + datetime.timedelta(days=int(v))
def moment(v):
    whole = datetime.datetime(1899, 12, 30) + datetime.timedelta(milliseconds=round(v * 86400000))
    return whole.strftime('%Y/%m/%d %H:%M:%S').replace(' 00:00:00', '')
if kind == 'sqlite':
    got = [tuple(r) for r in sqlite3.connect(path).execute('select * from "%s"' % table)]
    want = [tuple(r) for r in src]
elif kind == 'dbf':
    import dbfread
    t = dbfread.DBF(path)
    got = [tuple(r.values()) for r in t]
    def conv(f, v):
        if f.type == 'C': return '' if v is None else str(v)
        if v is None: return None
        if f.type == 'L': return v != 0
        if f.type == 'D': return day(v)
        if f.decimal_count == 0: return int(v)
        return round(v, 6)
    want = [tuple(conv(f, v) for f, v in zip(t.fields, r)) for r in src]
else:
    rows = list(csv.reader(open(path, encoding='utf-8')))
    types = [h.split(',')[1] for h in rows[0]]
    def conv(t, v):
        if t == 'A': return '' if v is None else str(v)
        if t == 'I' and v is None: return -2147483648.0
        if v is None: return ''
        if t == 'L': return 'TRUE' if v != 0 else 'FALSE'
        if t == '@': return moment(v)
        return float(v)
    def read(t, v):
        return float(v) if t in 'SIN' and v != '' else v
    got = [tuple(read(t, v) for t, v in zip(types, r)) for r in rows[1:]]
    want = [tuple(conv(t, v) for t, v in zip(types, r)) for r in src]
if got == want:
    print('same %d' % len(got))
else:
    diff = [(g, w) for g, w in zip(got, want) if g != w][:1]
    print('differ: %d rows read, %d expected; %r' % (len(got), len(want), diff))
)";

class TableExportTest : public ArchiveProgramTest {
protected:
    void SetUp() override
    {
        ArchiveProgramTest::SetUp();
        CreateShownWindows();
        ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("out")));
        FExpert->SFTable->FOnShow = [this](TObject* Host) {
            FShownTables.append(QString());
            TStrings* items = FExpert->LBTables->GetItems();
            for (int i = 0; i < items->Count(); ++i)
                FShownTables.back() += items->Strings(i) + u';';
            FShownLabel = FExpert->LTables->GetCaption();
            FExpert->ETableName->SetText(FTableName);
            static_cast<TCustomForm*>(Host)->SetModalResult(FTableAnswer);
        };
    }
    void TearDown() override
    {
        FExpert->SFTable->FOnShow = nullptr;
        ArchiveProgramTest::TearDown();
    }

    QString Out(const QString& Name) const { return FDir.filePath(QStringLiteral("out/") + Name); }
    QStringList OutFiles() const
    {
        return QDir(FDir.filePath(QStringLiteral("out")))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Exports the current table as the dialogs would, answering the table dialog with Name.
    void Export(const QString& File, int Filter, const QString& Name = QString(),
                TModalResult Answer = mrOk)
    {
        FTableName = Name;
        FTableAnswer = Answer;
        FExpert->ExportCurrentTable(File, Filter);
    }
    QString Compare(const QString& Kind, const QString& Path, const QString& Statement,
                    const QString& Table = QString())
    {
        return RunPython(QString::fromUtf8(CompareExportScript),
                         {Kind, Path, FDir.filePath(QStringLiteral("LT5192MDB.mdb")), Statement,
                          Table})
            .trimmed();
    }
    // The query window with a query of every kind of column, as the query builder leaves it.
    void RunQuery()
    {
        FSQLShape->SelectPart = QStringLiteral(
            " Select TMeasure.PDate, TTip.PTip, TTest.PNameTable, TTest.PSensitivityCB, "
            "TPositionCH.PNumber, TResult.PPointNumber, TResult.PMeasure ");
        FSQLShape->FromWherePart = QStringLiteral(
            " From TMeasure, TTip, TTest, TPositionCH, TResult where TMeasure.PPointerTip = "
            "TTip.PIndex and TMeasure.PPointerTest = TTest.PIndex and TPositionCH.PSecIndex = "
            "TMeasure.PIndex and TResult.PSecIndex = TPositionCH.PIndex");
        DM->ADOSQL->Close();
        DM->ADOSQL->SetCommandText(FSQLShape->SelectPart + FSQLShape->FromWherePart);
        DM->ADOSQL->Open();
    }
    struct TGridCase {
        const char* Name;
        TDBGridEh* Grid;
    };
    std::vector<TGridCase> Grids() const
    {
        return {{"types", FTip->DBTip},          {"tests", FTest->DBTest},
                {"points", FTest->DBTestPoint},  {"runs", FArchiv->DBTest},
                {"places", FArchiv->DBPosition}, {"results", FArchiv->DBResult},
                {"query", FSQL->DBSQL}};
    }

    QString FTableName;
    TModalResult FTableAnswer = mrOk;
    QStringList FShownTables;
    QString FShownLabel;
};

// The Paradox table Path in CSV, by gnumeric's converter. Its read callback answers the address of
// the bytes read cut to an int, negative for about one start in two wherever the stack lies, and
// then fails before reading a byte: a start that cannot open the file is tried again.
bool ConvertParadox(const QString& Path, const QString& Csv)
{
    for (int attempt = 0; attempt < 16 && !QFile::exists(Csv); ++attempt) {
        QProcess convert;
        convert.setStandardErrorFile(QProcess::nullDevice());
        convert.start(QStringLiteral("ssconvert"),
                      {QStringLiteral("--import-type=Gnumeric_paradox:paradox"),
                       QStringLiteral("--export-type=Gnumeric_stf:stf_csv"), Path, Csv});
        convert.waitForFinished(60000);
    }
    return QFile::exists(Csv);
}

// The statement each grid copies, in SQLite's words, for the reader's side of the comparison.
QString SourceStatement(TDBGridEh* Grid)
{
    const auto current = [](TDataSource* Source) {
        return QString::number(
            Source->GetDataSet()->FieldByName(QStringLiteral("PSecIndex"))->GetValue().AsInt64());
    };
    if (Grid == FArchiv->DBResult)
        return "Select PPointNumber,PMeasure,PMeasureMax from TResult where PSecIndex=" +
               current(DM->DSResult);
    if (Grid == FArchiv->DBPosition)
        return "Select PPositionCh,PNumber,PSensitivity,PSamochod,PCountDevice,PTotal from "
               "TPositionCH where PSecIndex=" +
               current(DM->DSPosition);
    if (Grid == FTest->DBTestPoint)
        return "Select PPersentU,PPhaseUA,PPhaseUB,PPhaseUC,PPersentI,PPhaseIA,PPhaseIB,PPhaseIC,"
               "PKM,PCountRotation,PMeasureMax from TTestPoint where PSecIndex=" +
               current(DM->DSTestPoint);
    if (Grid == FSQL->DBSQL)
        return FSQLShape->SelectPart + FSQLShape->FromWherePart;
    if (Grid == FArchiv->DBTest)
        return QStringLiteral("select TMeasure.PDate, TTip.PTip, TTip.PIdentificator, "
                              "TTest.PNameTable from TTip, TTest,TMeasure where "
                              "(TMeasure.PPointerTip = TTip.PIndex) and "
                              "(TMeasure.PPointerTest=TTest.PIndex)");
    if (Grid == FTip->DBTip)
        return QStringLiteral("Select PTip,PIdentificator,PMaker,PClassT,PReductRate,PUnom,PInom,"
                              "PPhase,PEnergy,PImax,PCenaDel from TTip");
    return QStringLiteral(
        "Select PNameTable,PDescription,PSensitivityCB,PSensitivityT,PSensitivityTSec,"
        "PSensitivityU,PSensitivityI,PSamochodCB,PSamochodT,PSamochodTSec,PSamochodU,PSamochodI,"
        "PCountDeviceCB,PCountDeviceT,PCountDeviceTSec,PCountDeviceU,PCountDeviceI from TTest");
}

TEST_F(TableExportTest, EveryGridReadsBackEqualToItsRowsFromEveryTableFile)
{
    RunQuery();
    TDialogScript noMessages;
    int number = 0;
    for (const TGridCase& grid : Grids()) {
        SCOPED_TRACE(grid.Name);
        FExpert->SetCurrentGrid(grid.Grid);
        const QString statement = SourceStatement(grid.Grid);
        const QString table = QStringLiteral("T%1").arg(++number);
        // Every grid has rows in the demo data: an empty table would prove nothing.
        const auto expectSame = [](const QString& Result) {
            EXPECT_TRUE(Result.startsWith(QLatin1String("same ")) &&
                        Result != QLatin1String("same 0"))
                << Result.toStdString();
        };
        Export(Out(QStringLiteral("all")), 1, table);
        expectSame(Compare(QStringLiteral("sqlite"), Out(QStringLiteral("all.mdb")), statement,
                           table));
        Export(Out(table + QStringLiteral(".dbf")), 3);
        expectSame(Compare(QStringLiteral("dbf"), Out(table + QStringLiteral(".dbf")), statement));
        Export(Out(table + QStringLiteral(".db")), 7);
        const QString csv = Out(table + QStringLiteral(".csv"));
        ASSERT_TRUE(ConvertParadox(Out(table + QStringLiteral(".db")), csv));
        expectSame(Compare(QStringLiteral("csv"), csv, statement));
    }
    EXPECT_TRUE(noMessages.Calls().isEmpty()) << "no message on success";
}

} // namespace
} // namespace archive::test_support
