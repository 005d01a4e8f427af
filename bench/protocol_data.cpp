/*
 * Turns a finished run into a protocol. FillProtocolData first rebuilds the result rows from the
 * working table and the point statistics, then has the report built. While it builds, the report
 * calls the two TDM handlers: one gathers the header into FHeader and lists its fields, the other
 * answers each field by its position. FProtocolRun hands the run to the first handler and is set
 * only around the build. After a successful build with the automatic numbering checked, the
 * protocol number is raised in the dialog and in the settings.
 */
#include "bench/protocol_data.h"

#include "bench/data_module.h"
#include "bench/main_window.h"
#include "bench/number_dialog.h"
#include "bench/protocol_data_dialog.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/edits.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/winapi/registry.h"
#include "shared/protocol_rows.h"
#include "shared/protocol_texts.h"
#include "sheetreport/data_source.h"

#include <cmath>

namespace bench {

namespace {

// The index of a name here is the case of ProtocolHeaderValue that answers it: "Tip" is 4,
// "NumCh1" is 14, "NumCh" is 17. A name that is added or moved needs the same change in that
// switch, or the fields after it print each other's values.
const char* const HeaderFields[] = {"NumProtokol", "NumUst", "EntTest", "MakerTest",  "Tip",
                                    "Ident",       "Unom",   "Inom",    "ReductRate", "Diapason",
                                    "Maker",       "ClassT", "CenaDel", "Imax",       "NumCh1",
                                    "NumCh2",      "NumCh3", "NumCh"};

// PMode of the warm-up row, which the protocol leaves out.
constexpr int WarmUpMode = 5;

QString Text(const char* Utf8)
{
    return QString::fromUtf8(Utf8);
}

Variant DiapasonText(int Code)
{
    // An empty text becomes an unassigned value, which xlReportNoDataSet0GetFieldValue does not
    // pass on.
    const QString text = shared::DiapasonText(Code);
    return text.isEmpty() ? Variant() : Variant(text);
}

QString TitleText(const TProtocolHeader& H)
{
    const char* title = H.Group ? "ГРУППОВОЙ  ПРОТОКОЛ  ПОВЕРКИ  № " : "ПРОТОКОЛ  ПОВЕРКИ  № ";
    return Text(title) + shared::EnteredText(H.Data.NumProt) + QStringLiteral("  ОТ  ") + H.Today;
}

Variant PlaceNumber(const TProtocolHeader& H, int Place)
{
    // A ChosenPlace of 0 ends here, so "NumCh" has no value when no place button is checked.
    if (Place < 1 || Place > 3)
        return {};
    return shared::MeterNumberText(H.MeterNumbers[Place - 1]);
}

QString ModeLetter(int Mode)
{
    // A mode without a letter gives an empty text; its row is still written.
    switch (Mode) {
    case 0:
        return Text("п");
    case 1:
        return Text("ч");
    case 2:
        return Text("с");
    default:
        return {};
    }
}

// A row without limits (sensitivity, creep) keeps them empty rather than print 0.
void CopyLimit(TField* Source, TField* Target)
{
    if (!Source->IsNull())
        Target->SetAsFloat(Source->GetAsFloat());
}

// The mean and deviation texts of one place at one point; nothing for a kind without results.
std::optional<std::pair<QString, QString>> PlaceResult(int Mode, bool InUse,
                                                       const TPointStats& Stats, int Place)
{
    const int i = Place - 1;
    if (Mode == 0) {
        // A pair of empty texts is not the same as nullopt: AppendRow writes the empty texts into
        // the result columns, while nullopt makes it leave the columns alone. The exact comparison
        // works because the mark is assigned from the same constant and not computed.
        if (!InUse || Stats.Mean[i] == NoValue)
            return std::pair<QString, QString>{};
        return std::pair{shared::ResultText(Stats.Mean[i]), shared::ResultText(Stats.SKO[i])};
    }
    if (Mode == 1 || Mode == 2) {
        if (!InUse)
            return std::pair<QString, QString>{};
        // Only "Есть" is a found start, for sensitivity and creep alike: "= = =" is shown as
        // "Нет" and stored as such.
        const QString verdict = shared::StartVerdictText(Stats.Count[i] == VerdictFound);
        // Such a point has no mean or deviation, so the verdict fills both columns of the place.
        return std::pair{verdict, verdict};
    }
    return std::nullopt;
}

void AppendRow(TDataSet* TestBuf, TDataSet* Rows, const std::array<bool, 3>& Use,
               const QList<TPointStats>& Stats, int Place)
{
    auto in = [TestBuf](const char* Name) {
        return TestBuf->FieldByName(QString::fromLatin1(Name));
    };
    auto out = [Rows](const char* Name) { return Rows->FieldByName(QString::fromLatin1(Name)); };
    Rows->Append();
    const int point = in("PNumPoint1")->GetAsInteger();
    out("NumPoint")->SetAsInteger(point);
    out("PersentU")->SetAsFloat(in("PPersentU")->GetAsFloat());
    out("PersentI")->SetAsFloat(in("PPersentI")->GetAsFloat());
    out("U")->SetAsFloat(in("PU")->GetAsFloat());
    out("I")->SetAsFloat(in("PI")->GetAsFloat());
    static const char* const phases[] = {"U1", "U2", "U3", "I1", "I2", "I3"};
    static const char* const phaseColumns[] = {"PPhaseUA", "PPhaseUB", "PPhaseUC",
                                               "PPhaseIA", "PPhaseIB", "PPhaseIC"};
    // The two arrays are read in step, so their order must match: PPhaseUA goes to U1 and
    // PPhaseIC, the last, to I3.
    for (int k = 0; k < 6; ++k)
        out(phases[k])->SetAsInteger(in(phaseColumns[k])->GetAsBoolean() ? 1 : 0);
    out("KM")->SetAsString(LoadMarkedFactor(in("PKM"), in("PLC")->GetAsInteger()));
    out("Angle")->SetAsFloat(in("PAngle")->GetAsFloat());
    out("TimeS")->SetAsString(in("PTimeS")->GetAsString());
    CopyLimit(in("PMeasureMax"), out("MeasureMax"));
    CopyLimit(in("PMeasureMin"), out("MeasureMin"));
    out("CountMeasure")->SetAsInteger(in("PCountMeasure")->GetAsInteger());
    const int mode = in("PMode")->GetAsInteger();
    out("Mode")->SetAsString(ModeLetter(mode));
    // A point number outside the list gets cleared statistics. For a place in use, mode 0 then
    // prints empty texts, because the mean is NoValue, and modes 1 and 2 print the verdict for a
    // start not found, because the count is 0 and not VerdictFound.
    const TPointStats stats = point >= 0 && point < Stats.size() ? Stats[point] : TPointStats{};
    for (int q = 1; q <= 3; ++q) {
        if (Place != 0 && q != Place)
            continue;
        const auto result = PlaceResult(mode, Use[q - 1], stats, q);
        if (!result)
            continue;
        // With Place 2 only q = 2 gets this far, and its result goes to MeasureAverage1 and
        // MeasureSKO1. With Place 0 the same q writes to MeasureAverage2 and MeasureSKO2.
        const int column = Place != 0 ? 1 : q;
        Rows->FieldByName(QStringLiteral("MeasureAverage%1").arg(column))
            ->SetAsString(result->first);
        Rows->FieldByName(QStringLiteral("MeasureSKO%1").arg(column))->SetAsString(result->second);
    }
    Rows->Post();
}

} // namespace

QString LoadMarkedFactor(TField* PKM, int PLC)
{
    const QString letter = PLC == 1 ? QStringLiteral("L") : PLC == 2 ? QStringLiteral("C") : "";
    // An unmarked load keeps the trailing blank that the protocols have always printed.
    if (std::fabs(PKM->GetAsFloat()) != 1)
        return PKM->GetAsString() + u' ' + letter;
    // For 1 and -1 the load letter is dropped even when PLC is 1 or 2.
    return PKM->GetAsString();
}

QStringList ProtocolHeaderFields()
{
    QStringList names;
    for (const char* name : HeaderFields)
        names << QString::fromLatin1(name);
    return names;
}

Variant ProtocolHeaderValue(const TProtocolHeader& H, int Position)
{
    switch (Position) {
    case 0:
        return Variant(TitleText(H));
    case 1:
        // The installation's name keeps its Latin M, as the protocols have always printed it.
        return Variant(shared::InstallationText(QStringLiteral("ЛТ5192M"), H.Data));
    case 2:
        return Variant(H.Data.PPover);
    case 3:
        return Variant(Text("Поверку произвел: ") + H.Data.MakerPov);
    case 4:
        return Variant(H.TipName);
    case 5:
        return Variant(H.TipIdent);
    case 6:
        return shared::TypeNumber(H.Unom);
    case 7:
        return shared::TypeNumber(H.Inom);
    case 8:
        return shared::ReductRateText(H.ReductRate, H.IdentReductRate);
    case 9:
        return DiapasonText(H.Diapason);
    case 10:
        return Variant(H.TipMaker);
    case 11:
        return shared::TypeNumber(H.ClassT);
    case 12:
        return shared::TypeNumber(H.CenaDel);
    case 13:
        return shared::TypeNumber(H.Imax);
    case 14:
    case 15:
    case 16:
        // Positions 14, 15 and 16 become places 1, 2 and 3.
        return PlaceNumber(H, Position - 13);
    case 17:
        return PlaceNumber(H, H.ChosenPlace);
    default:
        return {};
    }
}

void FillProtocolRows(TDataSet* TestBuf, TDataSet* Rows, const std::array<bool, 3>& Use,
                      const QList<TPointStats>& Stats, int Place)
{
    Rows->Close();
    Rows->Open();
    shared::PassTextsAsTyped(Rows);
    // The loop moves the table's current record, and controls bound to the table would otherwise
    // follow every step. The loop ends past the last row, and the earlier position is not
    // restored.
    TestBuf->DisableControls();
    try {
        for (TestBuf->First(); !TestBuf->GetEof(); TestBuf->Next())
            if (TestBuf->FieldByName(QStringLiteral("PMode"))->GetAsInteger() != WarmUpMode)
                AppendRow(TestBuf, Rows, Use, Stats, Place);
    } catch (...) {
        // A failure while a row is written must also undo DisableControls, or the bound controls
        // would stay frozen after the error has been passed on.
        TestBuf->EnableControls();
        throw;
    }
    TestBuf->EnableControls();
}

// ---- TDM's protocol: the header handlers of xlReport and the rows ----

namespace {

// Copies everything into a header of its own, so later edits in the dialogs do not change it. Each
// source may be absent: without the data dialog, the run or the number dialog, the fields it would
// fill keep their defaults, such as empty names, zero ratings and place 0.
TProtocolHeader CurrentProtocolHeader(bool Group, const TRunState* Run)
{
    TProtocolHeader h;
    h.Group = Group;
    if (FdataReport)
        h.Data = FdataReport->ProtocolData();
    h.Today = DateToStr(Date());
    if (Run) {
        h.TipName = Run->TipName;
        h.TipIdent = Run->TipIdent;
        h.TipMaker = Run->TipMaker;
        h.Unom = Run->Unom;
        h.Inom = Run->Inom;
        h.ReductRate = Run->ReductRate;
        h.IdentReductRate = Run->IdentReductRate;
        h.Diapason = Run->Diapason;
        h.ClassT = Run->ClassT;
        h.CenaDel = Run->CenaDel;
        h.Imax = Run->Imax;
    }
    if (FNumber) {
        h.MeterNumbers = {FNumber->Number(1), FNumber->Number(2), FNumber->Number(3)};
        h.ChosenPlace = FNumber->CheckedPlace();
    }
    return h;
}

} // namespace

void TDM::xlReportNoDataSet0GetDataInfo(Tg2DataSource* /*DataSource*/, TStrings* FieldList,
                                        QString& DataSetName, int& RecordCount)
{
    // The field value handler reads only FHeader, so this assignment has to come before the first
    // value is asked for. A report Tag of 1 selects the group title.
    FHeader = CurrentProtocolHeader(xlReport->GetTag() == 1, FProtocolRun);
    for (const QString& name : ProtocolHeaderFields())
        FieldList->Add(name);
    DataSetName = QStringLiteral("TNumber");
    RecordCount = 1;
}

void TDM::xlReportNoDataSet0GetFieldValue(Tg2DataSource* /*DataSource*/, int /*RecNo*/,
                                          const QString& /*FieldName*/, int FieldIndex,
                                          Variant& Value)
{
    const Variant value = ProtocolHeaderValue(FHeader, FieldIndex);
    // For a field without a value, Value stays as the report passed it in.
    if (!value.IsEmpty())
        Value = value;
}

void TDM::FillProtocolData(const TRunState& Run, int Place)
{
    const std::array<bool, 3> use{Run.Use1 != 0, Run.Use2 != 0, Run.Use3 != 0};
    // The rows are complete before the build starts. A Place of 1 to 3 gives a single protocol, 0
    // one with all three places.
    FillProtocolRows(ADOTestBuf, RMResult, use, Run.PointStats, Place);
    // The report asks for the header while it builds: the run is at hand only meanwhile.
    FProtocolRun = &Run;
    const bool made = xlReport->MakeReport(false);
    // Run belongs to the caller. With the pointer cleared, a later header request skips the type's
    // fields instead of reading a run that may be gone.
    FProtocolRun = nullptr;
    // A failed report has shown its own dialog; the number stays for the protocol to come.
    if (!made || !FdataReport || !FdataReport->CBAuto->GetChecked())
        return;
    const QString number = FdataReport->ENumProt->GetText();
    const std::optional<QString> raised = RaisedProtocolNumber(number);
    // Without a raised number, the edit and the settings both keep the old one and the user is
    // told so.
    if (!raised) {
        ShowMessage(NumberNotRaisedText(number));
        return;
    }
    // The edit and the settings are changed together. The dialog rereads the settings each time it
    // shows, so a number raised only in the edit would be replaced by the old one.
    FdataReport->ENumProt->SetText(*raised);
    TRegIniFile ini{QString()};
    shared::WriteProtocolNumber(ini, *raised);
}

} // namespace bench
