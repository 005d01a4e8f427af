/*
 * Resolves lists of field names against a dataset. FindFieldsEh does the search and only reports a
 * missing name; FieldsToListEh turns that into an error, and FieldsToArrayEh builds on it.
 */
#include "editors/field_lists.h"

#include "editors/key_values.h"
#include "platform/db/dataset.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"

QString FindFieldsEh(TDataSet* DataSet, const QString& FieldNames, QList<TField*>& List)
{
    int pos = 0;
    while (pos < FieldNames.size()) {
        QString name = ExtractFieldName(FieldNames, pos);
        // ExtractFieldName has already moved pos on, so the empty name in "A;;B" is skipped
        // without stalling the loop.
        if (name.isEmpty())
            continue;
        TField* field = DataSet->FindField(name);
        if (!field)
            return name;
        List.append(field);
    }
    return QString();
}

void FieldsToListEh(QList<TField*>* List, TDataSet* DataSet, TComponent* Component,
                    const QString& FieldNames)
{
    QList<TField*> found;
    QString missing = FindFieldsEh(DataSet, FieldNames, found);
    // Fields found before the missing name are added even though the error follows: for "A;X;B"
    // without X, List gains A.
    if (List)
        List->append(found);
    if (!missing.isEmpty())
        DatabaseErrorFmt(SFieldNotFound, {missing}, Component);
}

void FieldsToArrayEh(TDataSet* DataSet, TComponent* Component, const QString& FieldNames,
                     TFieldsArrEh& Fields)
{
    QList<TField*> list;
    FieldsToListEh(&list, DataSet, Component, FieldNames);
    // Assigned only once the names are resolved; when one raises, Fields keeps its content.
    Fields.assign(list.begin(), list.end());
}

void SetFieldsValueEh(TDataSet* DataSet, const QString& FieldNames, const Variant& Value)
{
    if (!VariantsEqualEh(Value, Variant::Null()))
        return DataSet->SetFieldValues(FieldNames, Value);
    for (TField* field : DataSet->GetFieldList(FieldNames))
        field->Clear();
}
