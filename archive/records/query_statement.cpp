/*
 * Composes the select statement for the archive from a request, touching neither controls nor
 * database. ComposeQuery ticks the fields that the conditions force, strings their fragments
 * together, writes the conditions and then picks the joins. That order matters: the joins follow
 * from the fields, so forcing them first puts each condition's table into the From part. A request
 * that cannot be composed comes back as a refusal with a message or as a quiet stop. The field
 * table behind this also gives the dialog its box names and grid columns.
 */
#include "archive/records/query_statement.h"

#include "shared/text_conversions.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <variant>

namespace archive {

namespace {

using enum TQueryField;

const QString QueryCaption = QStringLiteral("Выбор данных из архива");

const std::array<TQueryFieldInfo, QueryFieldCount>& FieldTable()
{
    using T = TQueryTable;
    // The rows must stand in the order of TQueryField, whose value is the index. Each fragment
    // begins with a comma, which ComposeQuery relies on. The type and program fields count as
    // Measure because their tables are joined to TMeasure.
    static const std::array<TQueryFieldInfo, QueryFieldCount> fields{{
        {"CBDate", ",TMeasure.PDate ", {"PDate"}, T::Measure},
        {"CBTip", ",TTip.PTip ", {"PTip"}, T::Measure},
        {"CBIdentificator", ",TTip.PIdentificator ", {"PIdentificator"}, T::Measure},
        {"CBTest", ",TTest.PNameTable ", {"PNameTable"}, T::Measure},
        {"CBPosition", ",TPositionCH.PPositionCH ", {"PPositionCh"}, T::Position},
        {"CBNumber", ",TPositionCH.PNumber ", {"PNumber"}, T::Position},
        {"CBSensitivity", ",TPositionCH.PSensitivity ", {"PSensitivity"}, T::Position},
        {"CBSamochod", ",TPositionCH.PSamochod ", {"PSamochod"}, T::Position},
        {"CBTotal", ",TPositionCH.PTotal ", {"PTotal"}, T::Position},
        {"CBPointNumber", ",TResult.PPointNumber ", {"PPointNumber"}, T::Result},
        {"CBPersentU", ",TResult.PPersentU ", {"PPersentU"}, T::Result},
        {"CBPhasesU",
         ",TResult.PPhaseUA,TResult.PPhaseUB, TResult.PPhaseUC ",
         {"PPhaseUA", "PPhaseUB", "PPhaseUC"},
         T::Result},
        {"CBPersentI", ",TResult.PPersentI ", {"PPersentI"}, T::Result},
        {"CBPhasesI",
         ",TResult.PPhaseIA, TResult.PPhaseIB, TResult.PPhaseIC ",
         {"PPhaseIA", "PPhaseIB", "PPhaseIC"},
         T::Result},
        {"CBKM", ",TResult.PKM ", {"PKM"}, T::Result},
        {"CBMeasure", ",TResult.PMeasure ", {"PMeasure"}, T::Result},
        {"CBSKOMeasure", ",TResult.PSKOMeasure ", {"PSKOMeasure"}, T::Result},
        {"CBCountMeasure", ",TResult.PCountMeasure ", {"PCountMeasure"}, T::Result},
        {"CBMeasureMax", ",TResult.PMeasureMax ", {"PMeasureMax"}, T::Result},
        {"CBMeasureMin", ",TResult.PMeasureMin ", {"PMeasureMin"}, T::Result},
    }};
    return fields;
}

const QString J1 =
    QStringLiteral("(TMeasure INNER JOIN TPositionCH ON TMeasure.PIndex = TPositionCH.PSecIndex)");
// Built from J1, so it must stay below it: the constants of one file are initialised in the order
// of their definitions.
const QString J2 = J1 + QStringLiteral("INNER JOIN TResult ON (TPositionCH.PIndex = "
                                       "TResult.PSecIndex)");
// Places with their results but without the runs, for requests that tick no run field.
const QString J3 =
    QStringLiteral("(TPositionCH INNER JOIN TResult ON TPositionCH.PIndex = TResult.PSecIndex)");

// Error selects the icon of the dialog's message: an error sign, or else an exclamation mark.
TQueryComposition Refusal(const QString& Message, const QString& Caption, bool Error)
{
    TQueryComposition refusal;
    refusal.Outcome = TQueryComposition::Refused;
    refusal.Message = Message;
    refusal.Caption = Caption;
    refusal.Error = Error;
    return refusal;
}

// The tables of the ticked fields and whether the rows are made distinct: without a result field
// a run or a place would repeat once per result.
struct TTableList {
    QString Tables;
    bool Distinct = false;
};

// Expects at least one ticked field, which ComposeQuery has made sure of.
TTableList TablesOf(const TQueryRequest& Request)
{
    bool measure = false, position = false, result = false;
    for (int i = 0; i < QueryFieldCount; ++i) {
        if (!Request.Fields[size_t(i)])
            continue;
        switch (FieldTable()[size_t(i)].Table) {
        case TQueryTable::Measure:
            measure = true;
            break;
        case TQueryTable::Position:
            position = true;
            break;
        case TQueryTable::Result:
            result = true;
            break;
        }
    }
    if (!measure) {
        if (position && result)
            return {J3, false};
        // With neither a run nor a place field ticked, only result fields can be left. Their rows
        // are not made distinct, so equal measurements all appear.
        return position ? TTableList{QStringLiteral("TPositionCH"), true}
                        : TTableList{QStringLiteral("TResult "), false};
    }
    // A run whose type or program was deleted is found all the same, its names empty.
    QString tables = result ? J2 : position ? J1 : QStringLiteral("TMeasure ");
    // TTip is joined only to show its names; the type condition itself compares
    // TMeasure.PPointerTip. Runs with results take J2 even if no place field is ticked, since
    // TPositionCH is the link between them.
    if (Request.Has(Tip) || Request.Has(Identificator))
        tables += QStringLiteral(" LEFT JOIN TTip ON (TMeasure.PPointerTip = TTip.PIndex)");
    if (Request.Has(Test))
        tables += QStringLiteral(" LEFT JOIN TTest ON (TMeasure.PPointerTest=TTest.PIndex)");
    return {tables, !result};
}

// The date condition; the end day counts whole, whatever the time of its runs.
QString DateConditionText(const TDateCondition& Date)
{
    const QString first = QStringLiteral("DateValue(\"") + Date.First + QStringLiteral("\")");
    // The bound is the start of the next day, exclusive: a run at 23:59 of the end day is still
    // found, while one at 0:00 of the day after is not.
    const QString endOf = QStringLiteral("(TMeasure.PDate < DateValue(\"%1\") + 1)");
    switch (Date.Choice) {
    case TDateChoice::Before:
        // "Before" therefore includes the chosen day, as "after" does with its >=.
        return endOf.arg(Date.First);
    case TDateChoice::After:
        return QStringLiteral("(TMeasure.PDate >= ") + first + QStringLiteral(")");
    case TDateChoice::Between:
        return QStringLiteral("((TMeasure.PDate >= ") + first + QStringLiteral(") and ") +
               endOf.arg(Date.Second) + QStringLiteral(")");
    }
    return {};
}

// The error condition, or the composition that stops it.
std::variant<QString, TQueryComposition> ErrorConditionText(const TErrorCondition& Error)
{
    const bool between = Error.Choice == TErrorChoice::Between;
    const QStringList texts = between ? QStringList{Error.First.trimmed(), Error.Second.trimmed()}
                                      : QStringList{Error.First.trimmed()};
    const QStringList names = between ? QStringList{QStringLiteral("от"), QStringLiteral("до")}
                              : Error.Choice == TErrorChoice::Less
                                  ? QStringList{QStringLiteral("меньше")}
                                  : QStringList{QStringLiteral("больше")};
    // Qt holds an empty string equal to a null one, so this finds any limit left blank; the query
    // then stops without a message.
    if (texts.contains(QString()))
        return TQueryComposition{};
    QStringList limits;
    double values[2] = {0, 0};
    for (int i = 0; i < texts.size(); ++i) {
        const std::optional<double> value = ParseErrorLimit(texts[i]);
        // One arg call fills both places, so a "%1" or "%2" in the typed text is shown as it is
        // and not replaced.
        if (!value)
            return Refusal(QStringLiteral("Значение погрешности \"%1\" должно быть числом, "
                                          "например 0,5 или -1.2: \"%2\"")
                               .arg(names[i], texts[i]),
                           QueryCaption, true);
        values[i] = *value;
        // The statement gets a text made from the parsed number, not the one that was typed.
        limits << shared::NumberToText(*value);
    }
    switch (Error.Choice) {
    case TErrorChoice::Less:
        return QStringLiteral("(TResult.PMeasure < ") + limits[0] + QStringLiteral(")");
    case TErrorChoice::Greater:
        return QStringLiteral("(TResult.PMeasure > ") + limits[0] + QStringLiteral(")");
    case TErrorChoice::Between:
        break;
    }
    // An interval from 2 to 1 could match nothing and is stopped quietly. Equal limits pass: both
    // ends are included, so 1 to 1 finds exactly 1, whereas "less" and "greater" leave their limit
    // out.
    if (values[0] > values[1])
        return TQueryComposition{};
    return QStringLiteral("((TResult.PMeasure >=") + limits[0] +
           QStringLiteral(") and (TResult.PMeasure <= ") + limits[1] + QStringLiteral("))");
}

// Doubles the quotes inside the text so that they do not end the literal: A"1 becomes "A""1". Text
// is taken by value because replace changes it in place.
QString QuotedText(QString Text)
{
    return QStringLiteral("\"") + Text.replace(u'"', QStringLiteral("\"\"")) + QStringLiteral("\"");
}

} // namespace

const TQueryFieldInfo& QueryFieldInfo(TQueryField Field)
{
    return FieldTable()[size_t(Field)];
}

// Used twice: the dialog ticks and locks these fields, and ComposeQuery adds them to the request.
// Each list must include a field of the table that the condition names, or the statement would
// filter on a table it does not join.
QList<TQueryField> FieldsForcedBy(TQueryCondition Condition)
{
    switch (Condition) {
    case TQueryCondition::Date:
        return {Date};
    case TQueryCondition::Error:
        return {Measure};
    case TQueryCondition::Tip:
        return {Tip, Identificator};
    case TQueryCondition::Number:
        return {Number};
    case TQueryCondition::Total:
        return {Total};
    }
    return {};
}

std::optional<double> ParseErrorLimit(const QString& Text)
{
    static const QRegularExpression plainDecimal(QStringLiteral(R"(^-?(\d+\.?\d*|\.\d+)$)"));
    QString text = Text.trimmed();
    // Done before the match, which knows only the point, so "0,5" is read as 0.5.
    text.replace(u',', u'.');
    if (!plainDecimal.match(text).hasMatch())
        return std::nullopt;
    // Digits beyond a double's range would read as infinity, which no condition can be written
    // with.
    const double value = text.toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

TQueryComposition ComposeQuery(const TQueryRequest& Asked)
{
    // A copy, because forced fields are added to it; from here on the code must use request and
    // not Asked.
    TQueryRequest request = Asked;
    const std::pair<bool, TQueryCondition> conditionsOn[] = {
        {bool(request.Date), TQueryCondition::Date},
        {bool(request.Error), TQueryCondition::Error},
        {bool(request.TipKey), TQueryCondition::Tip},
        {bool(request.Number), TQueryCondition::Number},
        {bool(request.Total), TQueryCondition::Total},
    };
    // Repeats what the dialog does with its boxes, so that a request is joined correctly even if
    // its forced fields were not ticked.
    for (const auto& [on, condition] : conditionsOn)
        for (TQueryField field : on ? FieldsForcedBy(condition) : QList<TQueryField>{})
            request.Fields[size_t(field)] = true;
    // Checked after the forcing, so a condition with no ticked field is enough: its own field is
    // then shown.
    if (std::find(request.Fields.begin(), request.Fields.end(), true) == request.Fields.end())
        return Refusal(QStringLiteral("Ни одно поле данных не выбранно"), QStringLiteral("Запрос"),
                       true);

    QString fields;
    for (int i = 0; i < QueryFieldCount; ++i)
        if (request.Fields[size_t(i)])
            fields += QString::fromUtf8(FieldTable()[size_t(i)].Fragment);
    // Drops the first fragment's comma: ",TMeasure.PDate ,TPositionCH.PNumber " becomes
    // "TMeasure.PDate ,TPositionCH.PNumber ". The check above guarantees that there is a fragment.
    fields.remove(0, 1);

    QStringList conditions;
    if (request.Date)
        conditions << DateConditionText(*request.Date);
    if (request.Error) {
        auto error = ErrorConditionText(*request.Error);
        // A blank or unreadable limit ends the composing here, so its outcome goes to the caller
        // before the type and number are checked.
        if (auto* stop = std::get_if<TQueryComposition>(&error))
            return *stop;
        conditions << std::get<QString>(error);
    }
    if (request.TipKey) {
        if (request.TipKey->isEmpty())
            return Refusal(QStringLiteral("Необходимо выбрать тип счетчика ?"), QueryCaption,
                           false);
        // The key is put in without quotes, so it must be the text of a number.
        conditions << QStringLiteral("(TMeasure.PPointerTip = ") + *request.TipKey +
                          QStringLiteral(")");
    }
    if (request.Number) {
        if (request.Number->isEmpty())
            return Refusal(QStringLiteral("Необходимо выбрать номер счетчика ?"), QueryCaption,
                           false);
        // The meter number is compared as text and so is quoted. SQL ignores the case of names:
        // TPositionCh here is the TPositionCH of the joins.
        conditions << QStringLiteral("(TPositionCh.PNumber = ") + QuotedText(*request.Number) +
                          QStringLiteral(")");
    }
    if (request.Total)
        conditions << QStringLiteral("(TPositionCh.PTotal =%1)").arg(*request.Total);

    const TTableList tables = TablesOf(request);
    TQueryComposition ready;
    ready.Outcome = TQueryComposition::Ready;
    // With only CBNumber ticked and verdict 1 asked for, the halves are " Select  DISTINCT
    // TPositionCH.PNumber ,TPositionCH.PTotal " and " From TPositionCH Where (TPositionCh.PTotal
    // =1)".
    ready.Statement.SelectPart = QStringLiteral(" Select ") +
                                 (tables.Distinct ? QStringLiteral(" DISTINCT ") : QString()) +
                                 fields;
    ready.Statement.FromWherePart = QStringLiteral(" From ") + tables.Tables;
    // Without conditions the Where is left out altogether and the whole archive is selected;
    // otherwise a row must meet all of them.
    if (!conditions.isEmpty())
        ready.Statement.FromWherePart +=
            QStringLiteral(" Where ") + conditions.join(QStringLiteral(" and "));
    return ready;
}

} // namespace archive
