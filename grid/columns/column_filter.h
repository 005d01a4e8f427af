#pragma once
// The settings of a grid's filter row: TSTDBGridEhFilter, the grid-wide switch (the grid's
// STFilter), and TSTColumnFilterEh, each column's filter (the column's STFilter) with the text
// the user typed into its cell and that text parsed.
#include "grid/data_service/filter_text.h"
#include "platform/db/db_types.h"
#include "platform/rtl/persistent.h"

class TColumnEh;
class TCustomDBGridEh;

// The kind of filter values a field of the type takes; vkNone for types a filter cannot compare.
TFilterValueKind FilterValueKindOf(TFieldType DataType);
// Expression printed back as a user would type it: "> '5' AND < '10'", "In (1,2,3)", "<>Null".
// Values in quotes are shown as they are (display only).
QString FilterExpressionText(const TSTFilterExpressionEh& Expression);

class TSTColumnFilterEh : public TPersistent {
    LT_DECLARE_CLASS(TSTColumnFilterEh)
public:
    explicit TSTColumnFilterEh(TColumnEh* Column);

    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override;

    const QString& GetDataField() const { return FDataField; }
    void SetDataField(const QString& Value) { FDataField = Value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);

    const TSTFilterExpressionEh& Expression() const { return FExpression; }
    TSTFilterExpressionEh GetExpression() const { return FExpression; }
    // The text typed into the filter cell: kept as typed, then parsed with the value kind of the
    // column's field. A malformed text raises the parser's message; the text is kept and the
    // column filters nothing.
    void SetFilterText(const QString& Text);
    const QString& FilterText() const { return FFilterText; }
    // The parsed expression written back as text.
    virtual QString GetExpressionText() const;
    // The column's FieldName.
    virtual QString GetFieldName() const;
    Variant GetFirstOperand() const { return FExpression.FirstOperand; }
    Variant GetSecondOperand() const { return FExpression.SecondOperand; }

private:
    TColumnEh* FColumn;
    QString FDataField;
    bool FVisible = true;
    TSTFilterExpressionEh FExpression;
    QString FFilterText;
};

class TSTDBGridEhFilter;

// Holds a grid filter's updates for its lifetime.
class TSTFilterUpdateHold {
public:
    explicit TSTFilterUpdateHold(TSTDBGridEhFilter* Filter);
    ~TSTFilterUpdateHold();
    TSTFilterUpdateHold(const TSTFilterUpdateHold&) = delete;
    TSTFilterUpdateHold& operator=(const TSTFilterUpdateHold&) = delete;

private:
    TSTDBGridEhFilter* FFilter;
};

class TSTDBGridEhFilter : public TPersistent {
    LT_DECLARE_CLASS(TSTDBGridEhFilter)
public:
    explicit TSTDBGridEhFilter(TCustomDBGridEh* Grid);

    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override;

    // Filter through the dataset's Filter rather than by rewriting its SQL text.
    bool GetLocal() const { return FLocal; }
    void SetLocal(bool Value) { FLocal = Value; }
    // The grid shows its filter row.
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);

    // While updates are held the grid neither moves nor hides its filter editor.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }
    int UpdateCount() const { return FUpdateCount; }

private:
    TCustomDBGridEh* FGrid;
    bool FLocal = false;
    int FUpdateCount = 0;
    bool FVisible = false;
};
