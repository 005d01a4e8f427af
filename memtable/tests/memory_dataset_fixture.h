#pragma once
// In-memory datasets for the tests: an owner that frees them, persistent fields made in one
// call, and helpers that fill and read the records.
#include "memtable/memory_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "testing/application_errors.h"
#include "testing/dataset_fields.h"
#include "testing/error_message_of.h"
#include "testing/qstring_print.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

class MemoryDataTest : public ::testing::Test, public DataSetFields {
protected:
    TRxMemoryData* NewDataSet() { return new TRxMemoryData(&Owner); }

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
};
