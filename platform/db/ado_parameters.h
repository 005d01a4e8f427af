#pragma once
// The parameters of a statement: ":Name" markers in its text (and bare "?" markers, which get
// the names "Param1", "Param2"...). A name that appears twice is one parameter.
#include "platform/db/db_types.h"
#include "platform/rtl/collection.h"

#include <QString>

class TParameter : public TCollectionItem {
    LT_DECLARE_CLASS(TParameter)
public:
    explicit TParameter(TCollection* Collection);

    const QString& GetName() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    TFieldType GetDataType() const { return FDataType; }
    void SetDataType(TFieldType Value) { FDataType = Value; }
    // Unassigned and Null bind NULL.
    const Variant& GetValue() const { return FValue; }
    void SetValue(const Variant& Value) { FValue = Value; }
    QString DisplayName() const override { return FName; }
    void Assign(TPersistent* Source) override;

private:
    QString FName;
    TFieldType FDataType = ftUnknown;
    Variant FValue;
};

class TParameters : public TCollection {
    LT_DECLARE_CLASS(TParameters)
public:
    explicit TParameters(TPersistent* Owner);

    TParameter* Items(int Index) const
    {
        return static_cast<TParameter*>(TCollection::Items(Index));
    }
    TParameter* AddParameter() { return static_cast<TParameter*>(Add()); }
    // Case-insensitive; nullptr when absent.
    TParameter* FindParam(const QString& Name) const;
    // Raises "Parameter '<Name>' not found" when absent.
    TParameter* ParamByName(const QString& Name) const;

    // Makes the parameters of Sql (when DoCreate; existing ones keep their values) and answers
    // the text with every marker replaced by "?N", N the 1-based position of its parameter.
    // Markers inside quoted literals and [names] are text, and "::" is a colon.
    QString ParseSQL(const QString& Sql, bool DoCreate);
};
