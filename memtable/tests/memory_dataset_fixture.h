#pragma once
// In-memory datasets for the tests: an owner that frees them, persistent fields made in one
// call, and helpers that fill and read the records.
#include "memtable/memory_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "platform/db/tests/error_message_of.h"
#include "testing/application_errors.h"
#include "testing/qstring_print.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

class MemoryDataTest : public ::testing::Test {
protected:
    TRxMemoryData* NewDataSet() { return new TRxMemoryData(&Owner); }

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

    // An open dataset with NAME string(20) and NUM integer, one record per name with NUM 1, 2...
    TRxMemoryData* MakeNames(std::initializer_list<const char*> Names)
    {
        TRxMemoryData* data = NewDataSet();
        AddField<TStringField>(data, QStringLiteral("NAME"), 20);
        AddField<TIntegerField>(data, QStringLiteral("NUM"));
        data->Open();
        int num = 0;
        for (const char* name : Names)
            AppendRecord(data, {Variant(QString::fromUtf8(name)), Variant(++num)});
        return data;
    }

    // Appends a record with one value per field, in field order (Null leaves a field empty).
    static void AppendRecord(TDataSet* DataSet, std::initializer_list<Variant> Values)
    {
        DataSet->Append();
        int index = 0;
        for (const Variant& value : Values)
            DataSet->GetFields()->Fields(index++)->SetValue(value);
        DataSet->Post();
    }

    // The values of one field in dataset order, as texts ("" for none), read with navigation.
    static QStringList Column(TDataSet* DataSet, const QString& FieldName)
    {
        QStringList values;
        DataSet->DisableControls();
        TBookmark saved = DataSet->GetBookmark();
        for (DataSet->First(); !DataSet->GetEof(); DataSet->Next())
            values.append(DataSet->FieldByName(FieldName)->GetAsString());
        DataSet->GotoBookmark(saved);
        DataSet->EnableControls();
        return values;
    }

    static QString Current(TDataSet* DataSet, const char* FieldName = "NAME")
    {
        return DataSet->FieldByName(QString::fromLatin1(FieldName))->GetAsString();
    }

    TComponent Owner{nullptr};
};
