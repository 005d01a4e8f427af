#pragma once
// The grid's sorting and filtering of the ADO-style datasets: TADOQuery through its SQL lines,
// TADODataSet through its CommandText. A grid with SortLocal sorts through the dataset's Sort
// ("A, B DESC"); dates in rewritten statements are Jet literals (#MM/DD/YYYY#).
#include "grid/data_service/dataset_features.h"

class TADOSQLDatasetFeaturesEh : public TSQLDatasetFeaturesEh {
public:
    TADOSQLDatasetFeaturesEh();
    void SortDataSet(TCustomDBGridEh* Grid, TDataSet* DataSet, bool Reopen) override;
};

class TADOCommandTextDatasetFeaturesEh : public TCommandTextDatasetFeaturesEh {
public:
    TADOCommandTextDatasetFeaturesEh();
    void SortDataSet(TCustomDBGridEh* Grid, TDataSet* DataSet, bool Reopen) override;
};

// The Jet literal of a date value.
void ADODateToSQLLiteral(TDataSet* DataSet, const Variant& Value, QString& Text);
// The Sort text of the grid's sort-marked columns: "A, B DESC".
QString ADOSortText(TCustomDBGridEh* Grid);
// TADOQuery and TADODataSet get their features.
void RegisterADODatasetFeatures();
