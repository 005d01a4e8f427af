/*
 * Turns the option words of a template column into flags and hands them back in the forms that
 * pivot tables and macros take. SetOptions stores the text, and ParseColumnOptions passes it word
 * by word to ParseColumnWord, which sets sorting, grouping, functions and pivot orientation. The
 * functions share one bit mask, which the const methods read as a flag array, as macro text, as
 * captions or as a single consolidation function. Options therefore have to be parsed before those
 * methods are asked.
 */
#include "sheetreport/g2_field.h"

#include "sheetreport/data_source.h"
#include "sheetreport/sheet_utils.h"

LT_DEFINE_CLASS(Tg2Field, TObject)

namespace {

// The functions in the order of a pivot field's subtotal flags 2 to 12 (flag 1 is automatic).
constexpr std::array<int, g2FunctionCount> PivotSubtotalOrder{
    g2fnSum,       g2fnCount, g2fnAvg,    g2fnMax, g2fnMin, g2fnProduct,
    g2fnCountNums, g2fnStDev, g2fnStDevP, g2fnVar, g2fnVarP};

// The pivot orientation words; a column word containing one of them, tested in this order, sets
// the orientation of the same number.
const std::array<QLatin1String, 5> OrientationWords{QLatin1String("HIDDEN"), QLatin1String("PAGE"),
                                                    QLatin1String("ROW"), QLatin1String("COLUMN"),
                                                    QLatin1String("DATA")};

// An empty set gives SUM, so the result can index g2SubtotalFunctions without a further check.
int LowestFunction(Tg2Functions Functions)
{
    for (int function = 0; function < g2FunctionCount; ++function)
        if (Functions & FunctionBit(function))
            return function;
    return g2fnSum;
}

} // namespace

Tg2Field::Tg2Field(Tg2DataSource* Source, TField* Field, const QString& FieldName,
                   const QString& Text, quint8 Kind, int Row, int Column)
    : Source(Source), Field(Field), Kind(Kind), Column(Column), Row(Row), FieldName(FieldName),
      Text(Text), ExtOptions(std::make_unique<TStringList>())
{
}

Tg2Field::~Tg2Field() = default;

void Tg2Field::SetOptions(const QString& Text)
{
    Options = Text;
    ParseColumnOptions();
}

void Tg2Field::ParseColumnOptions()
{
    // Nothing is reset first: words add to what the members already hold. For Sort the last word
    // counts, so "GROUP;DESC" groups in descending order while "DESC;GROUP" ends up ascending.
    for (const QString& word : OptionWords(Options))
        ParseColumnWord(word);
}

void Tg2Field::ParseColumnWord(const QString& Word)
{
    if (Word == QLatin1String("COLLAPSE")) {
        Collapse = true;
    } else if (Word == QLatin1String("SORT") || Word == QLatin1String("ASC")) {
        Sort = g2srtAscending;
    } else if (Word == QLatin1String("DESC")) {
        Sort = g2srtDescending;
    } else if (Word == QLatin1String("GROUP")) {
        Group = true;
        Sort = g2srtAscending;
    } else if (int function = FunctionOfWord(Word); function >= 0) {
        Functions |= FunctionBit(function);
    } else if (Word.contains(QLatin1String("SUMIF"))) {
        // SUMIF and the orientation words are found as substrings because they may carry "\"
        // parts, so they are tested after the exact words above.
        SetSumIfOption(Word);
    } else if (!ParseOrientationWord(Word)) {
        // Returns before HasOptions is set, so an extended word alone does not mark the column as
        // one with options.
        AddExtendedOption(Word);
        return;
    }
    HasOptions = true;
}

bool Tg2Field::ParseOrientationWord(const QString& Word)
{
    // The index of the matching entry is the orientation itself, so OrientationWords must keep the
    // order of the g2po constants. "ROW\2" matches entry 2, g2poRow, and SetPivotPosition then
    // reads the 2 after the backslash.
    for (quint8 orientation = 0; orientation < OrientationWords.size(); ++orientation) {
        if (Word.contains(OrientationWords[orientation])) {
            PivotOrientation = orientation;
            SetPivotPosition(Word);
            return true;
        }
    }
    return false;
}

void Tg2Field::AddExtendedOption(const QString& Token)
{
    TxlReportG2* report = Source ? Source->Report() : nullptr;
    if (!report || !report->GetOptions().Contains(roExtendOptions))
        return;
    // The token is looked up as a substring of the report's whole option text, ignoring case, and
    // a token already in ExtOptions is not added twice.
    if (report->GetExtColumnOptions()->Text().contains(Token, Qt::CaseInsensitive) &&
        ExtOptions->IndexOf(Token) < 0)
        ExtOptions->Add(Token);
}

void Tg2Field::SetSumIfOption(const QString&)
{
    // The word's condition parts are not used: it only marks the column as one with options.
}

void Tg2Field::SetPivotPosition(const QString& Token)
{
    const QStringList parts = Token.split(u'\\');
    if (parts.size() < 2)
        return;
    bool valid = false;
    const int position = parts[1].trimmed().toInt(&valid);
    PivotPosition = valid ? position : 0;
}

int Tg2Field::PivotSubtotalIndex(int Function)
{
    // Entry 0 belongs to flag 2 because flag 1 is the automatic subtotal: g2fnMax is entry 3 and
    // so gives flag 5.
    for (int i = 0; i < g2FunctionCount; ++i)
        if (PivotSubtotalOrder[i] == Function)
            return i + 2;
    return 0;
}

Variant Tg2Field::SubtotalsArray() const
{
    Variant flags = VarArrayCreate(1, 12);
    flags.SetElement(1, false);
    // The mask is in function-number order and the array in pivot order, so each bit goes through
    // PivotSubtotalIndex rather than to its own number.
    for (int function = 0; function < g2FunctionCount; ++function)
        flags.SetElement(PivotSubtotalIndex(function), bool(Functions & FunctionBit(function)));
    return flags;
}

QString Tg2Field::SubtotalsText() const
{
    const Variant flags = SubtotalsArray();
    QStringList values;
    // Starts at 2 because the automatic flag is already written in the prefix below. With only AVG
    // set the text begins "Array(false, false, false, true, false".
    for (int i = 2; i <= 12; ++i)
        values << (flags.Element(i).AsBoolean() ? QStringLiteral(" true")
                                                : QStringLiteral(" false"));
    return QStringLiteral("Array(false,") + values.join(u',') + u')';
}

QString Tg2Field::FunctionCaptions() const
{
    QStringList captions;
    for (int function = 0; function < g2FunctionCount; ++function)
        if (Functions & FunctionBit(function))
            captions << QLatin1String(g2SubtotalFunctions[function].Caption);
    return captions.join(u';');
}

int Tg2Field::ConsolidationFunction() const
{
    return g2SubtotalFunctions[LowestFunction(Functions)].ConsolidationFunction;
}

QString Tg2Field::ConsolidationFunctionName() const
{
    return QLatin1String(g2SubtotalFunctions[LowestFunction(Functions)].ConstantName);
}
