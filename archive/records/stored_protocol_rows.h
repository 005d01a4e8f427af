#pragma once
// The rows of the archive's protocols in the report's row dataset ("RxMD"): the sensitivity row
// (Mode "ч"), the creep row ("с") and one row per test point ("п"), ordered by the stored point
// number and numbered 1 to n over the run's rows in that order, as the bench prints the run.
// The single protocol shows one place with its verdicts and results; the group protocol shows a
// run's points once with each place's verdicts and results in the columns of that place.
#include <QString>
#include <array>

class TADOQuery;
class TDataSet;
class TRxMemoryData;

namespace archive {

// What a row takes from the run's meter type.
struct TProtocolTypeScale {
    double Unom = 0;
    double Inom = 0;
    bool Polyphase = false; // PPhase not 0: the sensitivity and creep tests ran on every phase
};

TProtocolTypeScale ReadTypeScale(TDataSet* Tip);

// The verdict of a sensitivity or creep test by its stored code: 1 "есть" (the meter started),
// 2 "нет", the words of the bench's protocol; empty for a test not run.
QString StartVerdictText(int Code);

// Empties Rows and fills them from the place's current row of Place (its sensitivity and creep
// tests) and every row of Results (its points), numbered among the rows of the run RunIndex,
// which Query reads.
void FillSingleProtocolRows(TRxMemoryData* Rows, TDataSet* Place, TDataSet* Results,
                            const TProtocolTypeScale& Scale, TADOQuery* Query,
                            const QString& RunIndex);

// Empties Rows and fills them for the run RunIndex through Query, which ends holding the run's
// results per place; MeterNumbers gets the meter number of each place (empty for a place the
// run had not). False, with Rows left empty, when the run holds no result.
bool FillGroupProtocolRows(TRxMemoryData* Rows, TADOQuery* Query, const QString& RunIndex,
                           const TProtocolTypeScale& Scale, std::array<QString, 3>& MeterNumbers);

} // namespace archive
