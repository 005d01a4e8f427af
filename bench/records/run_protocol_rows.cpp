/*
 * Builds the result rows of a protocol from the working table of test points and the statistics
 * gathered per place. FillProtocolRows walks the table and hands each row except the warm-up to
 * AppendRow, which copies the point's settings, looks up its statistics by point number and writes
 * the result texts. The row's mode decides whether those texts are a mean and deviation, a verdict
 * or nothing. The Place argument decides which places are written and into which columns.
 */
#include "bench/records/run_protocol_rows.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "shared/protocol_row_texts.h"

#include <cmath>
#include <optional>

namespace bench {

namespace {

// PMode of the warm-up row, which the protocol leaves out.
constexpr int WarmUpMode = 5;

// The letter tells the kinds of points apart in the protocol; a mode other than 0 to 2 leaves it
// empty.
QString ModeLetter(int Mode)
{
    switch (Mode) {
    case 0:
        return QString::fromUtf8("п");
    case 1:
        return QString::fromUtf8("ч");
    case 2:
        return QString::fromUtf8("с");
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
        // A place that is off or has no value yet yields two empty texts, which are still written.
        // Only nullopt, at the end, leaves the columns untouched.
        if (!InUse || Stats.Mean[i] == NoValue)
            return std::pair<QString, QString>{};
        return std::pair{shared::ResultText(Stats.Mean[i]), shared::ResultText(Stats.SKO[i])};
    }
    if (Mode == 1 || Mode == 2) {
        // A place not in use gets empty texts and no verdict, since its count would otherwise read
        // as a start not found.
        if (!InUse)
            return std::pair<QString, QString>{};
        // Only "Есть" is a found start, for sensitivity and creep alike: "= = =" is shown as
        // "Нет" and stored as such.
        const QString verdict = shared::StartVerdictText(Stats.Count[i] == VerdictFound);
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
    // Names at the same index belong together: k = 3 copies PPhaseIA to I1. Each flag is stored as
    // the number 1 or 0.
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
    // Stats is indexed directly by the point number, so a list of four entries serves points 0 to
    // 3. Any other point gets cleared statistics instead of a read outside the list.
    const TPointStats stats = point >= 0 && point < Stats.size() ? Stats[point] : TPointStats{};
    for (int q = 1; q <= 3; ++q) {
        if (Place != 0 && q != Place)
            continue;
        const auto result = PlaceResult(mode, Use[q - 1], stats, q);
        if (!result)
            continue;
        // A single protocol has its results in the first pair of columns whatever the place: Place
        // 3 writes MeasureAverage1, while Place 0 sends the same result to MeasureAverage3.
        const int column = Place != 0 ? 1 : q;
        Rows->FieldByName(QStringLiteral("MeasureAverage%1").arg(column))
            ->SetAsString(result->first);
        Rows->FieldByName(QStringLiteral("MeasureSKO%1").arg(column))->SetAsString(result->second);
    }
    // The row begun by Append is stored here, after all its fields are set.
    Rows->Post();
}

} // namespace

QString LoadMarkedFactor(TField* PKM, int PLC)
{
    // A PLC other than 1 or 2 gives no letter.
    const QString letter = PLC == 1 ? QStringLiteral("L") : PLC == 2 ? QStringLiteral("C") : "";
    // An unmarked load keeps the trailing blank that the protocols have always printed.
    if (std::fabs(PKM->GetAsFloat()) != 1)
        return PKM->GetAsString() + u' ' + letter;
    return PKM->GetAsString();
}

void FillProtocolRows(TDataSet* TestBuf, TDataSet* Rows, const std::array<bool, 3>& Use,
                      const QList<TPointStats>& Stats, int Place)
{
    // Reopening drops the rows of the previous protocol, so repeated calls do not add up.
    Rows->Close();
    Rows->Open();
    shared::PassTextsAsTyped(Rows);
    // Keeps the controls bound to the table from following the loop through every record. Each way
    // out of the loop has to enable them again.
    TestBuf->DisableControls();
    try {
        for (TestBuf->First(); !TestBuf->GetEof(); TestBuf->Next())
            if (TestBuf->FieldByName(QStringLiteral("PMode"))->GetAsInteger() != WarmUpMode)
                AppendRow(TestBuf, Rows, Use, Stats, Place);
    } catch (...) {
        // The error goes on to the caller, but only after the controls are enabled; rows already
        // posted stay in Rows.
        TestBuf->EnableControls();
        throw;
    }
    TestBuf->EnableControls();
}

} // namespace bench
