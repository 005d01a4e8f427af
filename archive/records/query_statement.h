#pragma once
// The statement of the query builder, composed from the ticked fields and the conditions: a value
// in, text out, so that the dialog only reads its controls and the table export can run the two
// halves of the statement that last ran.
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace archive {

// The twenty field boxes, in the order of the select list.
enum class TQueryField {
    Date,
    Tip,
    Identificator,
    Test,
    Position,
    Number,
    Sensitivity,
    Samochod,
    Total,
    PointNumber,
    PersentU,
    PhasesU,
    PersentI,
    PhasesI,
    KM,
    Measure,
    SKOMeasure,
    CountMeasure,
    MeasureMax,
    MeasureMin,
};
inline constexpr int QueryFieldCount = int(TQueryField::MeasureMin) + 1;

// The table a field comes from: the runs, the places, the results.
enum class TQueryTable { Measure, Position, Result };

struct TQueryFieldInfo {
    const char* BoxName;  // the field box of the dialog
    const char* Fragment; // its piece of the select list, with the leading comma
    QStringList Columns;  // the query window's columns it shows
    TQueryTable Table;
};
const TQueryFieldInfo& QueryFieldInfo(TQueryField Field);

enum class TDateChoice { Before, After, Between };
enum class TErrorChoice { Less, Greater, Between };

// The dates as the short date format writes them.
struct TDateCondition {
    TDateChoice Choice = TDateChoice::Before;
    QString First;
    QString Second; // the end of Between
};

// The texts of the error edits as the operator typed them.
struct TErrorCondition {
    TErrorChoice Choice = TErrorChoice::Less;
    QString First;
    QString Second; // the end of Between
};

struct TQueryRequest {
    std::array<bool, QueryFieldCount> Fields{};
    std::optional<TDateCondition> Date;
    std::optional<TErrorCondition> Error;
    // The conditions on the type and the meter number hold the chosen value, empty when the
    // operator chose none.
    std::optional<QString> TipKey;
    std::optional<QString> Number;
    // The verdict code: 0 no data, 1 fit, 2 unfit.
    std::optional<int> Total;

    bool Has(TQueryField Field) const { return Fields[size_t(Field)]; }
};

// The five conditions, and the fields each ticks and locks while it is on, so that the table it
// names is always joined with the others.
enum class TQueryCondition { Date, Error, Tip, Number, Total };
QList<TQueryField> FieldsForcedBy(TQueryCondition Condition);

struct TQueryStatement {
    QString SelectPart;    // " Select ", " DISTINCT " when chosen, the field list
    QString FromWherePart; // " From " and the tables, " Where " and the conditions when any
    QString Text() const { return SelectPart + FromWherePart; }
};

// What the composition came to: a statement, a silent stop (an empty or reversed error range:
// the operator is still typing), or a refusal with the message to show.
struct TQueryComposition {
    enum TOutcome { Ready, Stopped, Refused };
    TOutcome Outcome = Stopped;
    TQueryStatement Statement{};
    QString Message{};
    QString Caption{};
    bool Error = false; // the error icon, else the exclamation
};

TQueryComposition ComposeQuery(const TQueryRequest& Request);

// An error limit as the operator may write it: a plain decimal with a point or a comma and an
// optional leading minus ("0,5", ".5", "-2", "05"); nullopt for anything else ("1-2", "-", ".")
// and for a number beyond a double's range.
std::optional<double> ParseErrorLimit(const QString& Text);

} // namespace archive
