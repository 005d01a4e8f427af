#include "editors/field_lists.h"

#include "editors/key_values.h"
#include "platform/db/dataset.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"

void FieldsToListEh(QList<TField*>* List, TDataSet* DataSet, TComponent* Component,
                    const QString& FieldNames)
{
    int pos = 0;
    while (pos < FieldNames.size()) {
        QString name = ExtractFieldName(FieldNames, pos);
        if (name.isEmpty())
            continue;
        TField* field = DataSet->FindField(name);
        if (!field)
            DatabaseErrorFmt(SFieldNotFound, {name}, Component);
        if (List)
            List->append(field);
    }
}

void FieldsToArrayEh(TDataSet* DataSet, TComponent* Component, const QString& FieldNames,
                     TFieldsArrEh& Fields)
{
    QList<TField*> list;
    FieldsToListEh(&list, DataSet, Component, FieldNames);
    Fields.assign(list.begin(), list.end());
}

void SetFieldsValueEh(TDataSet* DataSet, const QString& FieldNames, const Variant& Value)
{
    if (!VariantsEqualEh(Value, Variant::Null()))
        return DataSet->SetFieldValues(FieldNames, Value);
    for (TField* field : DataSet->GetFieldList(FieldNames))
        field->Clear();
}
