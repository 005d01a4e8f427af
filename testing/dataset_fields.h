#pragma once
// Persistent fields and records made in one call, for the tests of datasets and of the controls
// bound to them. The fields belong to Owner and are freed with it.
#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <initializer_list>

class DataSetFields {
protected:
    // A persistent field of class T named Name in DataSet (Size for the sized classes).
    template <class T> T* AddField(TDataSet* DataSet, const QString& Name, int Size = 0)
    {
        auto* field = new T(&Owner);
        field->SetFieldName(Name);
        if (Size > 0)
            field->SetSize(Size);
        field->SetDataSet(DataSet);
        return field;
    }

    // Appends a record with one value per field, in field order (Null leaves a field empty),
    // through the editing path a user takes: Append, the fields' setters, Post.
    static void AppendRecord(TDataSet* DataSet, std::initializer_list<Variant> Values)
    {
        DataSet->Append();
        int index = 0;
        for (const Variant& value : Values)
            DataSet->GetFields()->Fields(index++)->SetValue(value);
        DataSet->Post();
    }

    TComponent Owner{nullptr};
};
