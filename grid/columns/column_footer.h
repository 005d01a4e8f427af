#pragma once
// TColumnFooterEh: what a footer cell of a grid column shows (a sum, average or count over the
// dataset, a field of the current record, or a fixed text) and how. Alignment, colour and font
// follow the column and the grid until they are set. A sum, average or count footer owns its
// aggregate in the grid's SumList while its column belongs to a grid. TColumnFootersEh holds a
// column's further footers, one per footer row.
#include "platform/forms/graphics.h"
#include "platform/rtl/alignment.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/set.h"
#include "platform/rtl/type_info.h"

#include <QString>
#include <memory>

class TColumnEh;
class TCustomDBGridEh;
class TDBSum;

enum TFooterValueType { fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText };
LT_REGISTER_ENUM(TFooterValueType, fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText);

// The footer values that follow a default until they are set.
enum TColumnFooterValue { cfvAlignment, cfvColor, cfvFont };
using TColumnFooterValues = TSet<TColumnFooterValue>;

class TColumnFooterEh : public TCollectionItem {
    LT_DECLARE_CLASS(TColumnFooterEh)
public:
    // An item of a TColumnFootersEh (its column's) or of no collection.
    explicit TColumnFooterEh(TCollection* Collection);
    // A column's own footer, outside any collection.
    explicit TColumnFooterEh(TColumnEh* Column);
    ~TColumnFooterEh() override;

    void Assign(TPersistent* Source) override;
    TColumnEh* Column() const { return FColumn; }
    // The aggregate this footer owns in its grid's sum list, nullptr unless a sum, average or
    // count in a grid.
    TDBSum* DBSum() const;

    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment Value);
    TColor GetColor() const;
    void SetColor(TColor Value);
    const QString& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& Value);
    bool GetEndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool Value);
    const QString& GetFieldName() const { return FFieldName; }
    void SetFieldName(const QString& Value);
    // The footer font; while not set explicitly it is refreshed from the default font here.
    TFont* GetFont() const;
    void SetFont(TFont* Value);
    const QString& GetValue() const { return FValue; }
    void SetValue(const QString& Value);
    TFooterValueType GetValueType() const { return FValueType; }
    void SetValueType(TFooterValueType Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

    TAlignment DefaultAlignment() const;
    TColor DefaultColor() const;
    TFont* DefaultFont() const;
    // The field a sum or average aggregates: FieldName, or the column's when empty.
    QString AggregatedFieldName() const;

    // Keeps the aggregate in step with ValueType and the field.
    void LinkSum();
    void ResetToDefaults();

    bool IsAlignmentStored() const;
    bool IsColorStored() const;
    bool IsFontStored() const { return FAssignedValues.Contains(cfvFont); }

private:
    void Init();
    TCustomDBGridEh* Grid() const;
    void ColumnChanged(bool AllColumns);
    void FontChanged(TObject* Sender);
    void InvalidateFooter() const;
    // Sets the aggregate's operation and field from the footer.
    void SetUpSum(TDBSum* Sum);
    void FreeSum();

    TAlignment FAlignment = taLeftJustify;
    TColumnFooterValues FAssignedValues;
    TColor FColor = clWindow;
    TColumnEh* FColumn = nullptr;
    QString FDisplayFormat;
    bool FEndEllipsis = false;
    QString FFieldName;
    std::unique_ptr<TFont> FFont;
    QString FValue;
    TFooterValueType FValueType = fvtNon;
    bool FWordWrap = false;
    // The aggregate is named by its collection ID: copying another list into the sum list
    // replaces its items, and a footer must then neither read nor free the ones that went.
    int FDBSumID = -1;
};

class TColumnFootersEh : public TCollection {
    LT_DECLARE_CLASS(TColumnFootersEh)
public:
    explicit TColumnFootersEh(TColumnEh* Column);

    TColumnEh* Column() const { return FColumn; }
    TColumnFooterEh* Items(int Index) const
    {
        return static_cast<TColumnFooterEh*>(TCollection::Items(Index));
    }
    TColumnFooterEh* Add() { return static_cast<TColumnFooterEh*>(TCollection::Add()); }

protected:
    // A footer added, removed or changed: the column (and its grid) hears of it.
    void Update(TCollectionItem* Item) override;

private:
    TColumnEh* FColumn;
};
