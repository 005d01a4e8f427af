#pragma once
// Datasets for the tests: an owner that frees them, and a people table of ID, NAME, AGE rows.
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "testing/error_message_of.h"
#include "testing/qstring_print.h"
#include "testing/vector_dataset.h"

#include <gtest/gtest.h>

#include <ostream>

class DataSetTest : public ::testing::Test {
protected:
    // ID integer, NAME string(10), AGE integer; rows with ids 1..Count, names "N1"..., ages 10*id.
    TVectorDataSet* MakePeople(int Count)
    {
        auto* dataSet = new TVectorDataSet(&Owner);
        dataSet->GetFieldDefs()->Add(QStringLiteral("ID"), ftInteger);
        dataSet->GetFieldDefs()->Add(QStringLiteral("NAME"), ftString, 10);
        dataSet->GetFieldDefs()->Add(QStringLiteral("AGE"), ftInteger);
        for (int id = 1; id <= Count; ++id)
            dataSet->AddRow({id, QStringLiteral("N%1").arg(id), id * 10});
        return dataSet;
    }

    static int CurrentId(TDataSet* DataSet) { return DataSet->FieldByName("ID")->GetAsInteger(); }

    TComponent Owner{nullptr};
};
