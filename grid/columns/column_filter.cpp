/*
 * Turns the text typed into a column's filter cell into a parsed expression, and prints such an
 * expression back as text. The column's field type picks the kind of value, which is put into the
 * expression before the parser runs on it. A failed parse leaves an empty expression but keeps the
 * typed text. The grid-wide filter object holds the row's visibility, the local switch and a count
 * of update holds, and tells the grid when the visibility changes.
 */
#include "grid/columns/column_filter.h"

#include "grid/columns/column.h"
#include "grid/db_grid.h"
#include "platform/db/field.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/number_format.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TSTColumnFilterEh, TPersistent)
    LT_PROPERTY_DEFAULT(DataField, GetDataField, SetDataField, QString())
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, true)
LT_END_CLASS

LT_BEGIN_CLASS(TSTDBGridEhFilter, TPersistent)
    LT_PROPERTY_DEFAULT(Local, GetLocal, SetLocal, false)
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, false)
LT_END_CLASS

TFilterValueKind FilterValueKindOf(TFieldType DataType)
{
    // Types that fall to the default give vkNone, for which FilterExpressionText returns an empty
    // text.
    switch (DataType) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
        return vkString;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
        return vkNumber;
    case ftDate:
    case ftTime:
    case ftDateTime:
        return vkDateTime;
    case ftBoolean:
        return vkBoolean;
    default:
        return vkNone;
    }
}

namespace {

// Only doubles and dates are printed bare. Any other variant type is quoted, so a double 5 gives 5
// and a string 5 gives '5'.
QString FilterOperandText(const Variant& Value)
{
    if (Value.VarType() == varDouble)
        return FloatToStr(Value.AsDouble());
    if (Value.VarType() == varDate)
        return DateToStr(Value.AsDateTime());
    return u'\'' + Value.AsString() + u'\'';
}

QString FilterConditionText(TFilterOperator Operator, const Variant& Operand)
{
    // The null tests come first because they take no operand; Operand is not looked at for them.
    if (Operator == opIsNull)
        return QStringLiteral("=Null");
    if (Operator == opIsNotNull)
        return QStringLiteral("<>Null");
    QString text = OperatorDisplayTexts[Operator];
    if (Operator != opIn && Operator != opNotIn)
        return text + u' ' + FilterOperandText(Operand);
    QStringList items;
    // A list operand is an array with inclusive bounds, so bounds 0 to 2 give three items. A
    // single value is printed as a list of one, still in brackets.
    if (Operand.IsArray()) {
        for (int i = Operand.LowBound(); i <= Operand.HighBound(); ++i)
            items << FilterOperandText(Operand.Element(i));
    } else {
        items << FilterOperandText(Operand);
    }
    return text + QStringLiteral(" (") + items.join(u',') + u')';
}

} // namespace

QString FilterExpressionText(const TSTFilterExpressionEh& Expression)
{
    if (Expression.ValueKind == vkNone || Expression.FirstOperator == opNone)
        return {};
    QString text = FilterConditionText(Expression.FirstOperator, Expression.FirstOperand);
    // The second condition needs both a link and an operator, otherwise only the first is printed.
    // With doubles 5 and 10 the full form reads > 5 AND < 10.
    if (Expression.Link != opNone && Expression.SecondOperator != opNone)
        text += u' ' + OperatorDisplayTexts[Expression.Link] + u' ' +
                FilterConditionText(Expression.SecondOperator, Expression.SecondOperand);
    return text;
}

// ---- TSTColumnFilterEh

TSTColumnFilterEh::TSTColumnFilterEh(TColumnEh* Column) : FColumn(Column)
{
    ClearFilterExpression(FExpression);
}

void TSTColumnFilterEh::Assign(TPersistent* Source)
{
    // Copies the settings only. The typed text and the parsed expression stay as they are in this
    // object.
    if (auto* source = dynamic_cast<TSTColumnFilterEh*>(Source)) {
        SetDataField(source->GetDataField());
        SetVisible(source->GetVisible());
        return;
    }
    TPersistent::Assign(Source);
}

TPersistent* TSTColumnFilterEh::GetOwner()
{
    return FColumn;
}

void TSTColumnFilterEh::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    FColumn->Changed(false);
}

void TSTColumnFilterEh::SetFilterText(const QString& Text)
{
    // Stored before parsing, so the user's text survives when the parser throws.
    FFilterText = Text;
    // Must come before the parse, which receives the kind inside FExpression. A column without a
    // field leaves the kind as it was.
    if (TField* field = FColumn->GetField())
        FExpression.ValueKind = FilterValueKindOf(field->GetDataType());
    try {
        ParseFilterExpression(Text, FColumn->GetTitle()->GetCaption(), FExpression);
    } catch (...) {
        // Half a condition would filter on what the user did not mean: nothing until mended.
        ClearFilterExpression(FExpression);
        throw;
    }
}

QString TSTColumnFilterEh::GetExpressionText() const
{
    return FilterExpressionText(FExpression);
}

QString TSTColumnFilterEh::GetFieldName() const
{
    return FColumn->GetFieldName();
}

// ---- TSTDBGridEhFilter

TSTFilterUpdateHold::TSTFilterUpdateHold(TSTDBGridEhFilter* Filter) : FFilter(Filter)
{
    // The matching EndUpdate is in the destructor, so the hold also ends when an exception leaves
    // the scope. Holds may nest, since the filter counts them; the filter must outlive the hold.
    FFilter->BeginUpdate();
}

TSTFilterUpdateHold::~TSTFilterUpdateHold()
{
    FFilter->EndUpdate();
}

TSTDBGridEhFilter::TSTDBGridEhFilter(TCustomDBGridEh* Grid) : FGrid(Grid) {}

void TSTDBGridEhFilter::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TSTDBGridEhFilter*>(Source)) {
        SetVisible(source->GetVisible());
        SetLocal(source->GetLocal());
        return;
    }
    TPersistent::Assign(Source);
}

TPersistent* TSTDBGridEhFilter::GetOwner()
{
    return FGrid;
}

void TSTDBGridEhFilter::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    // Reached only on a real change, so the grid is not told again when the same value is set.
    FGrid->FilterRowVisibilityChanged();
}
