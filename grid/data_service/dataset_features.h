#pragma once
// What a grid's sort markers and filter row do to a kind of dataset: a features object per
// dataset class, registered once and found for a dataset by its nearest registered ancestor
// class. The SQL features rewrite the dataset's SQL text (or CommandText) and reopen it.
#include "grid/data_service/filter_text.h"

#include <QString>
#include <memory>

class TClass;
class TCustomDBGridEh;
class TDataSet;

class TDatasetFeaturesEh {
public:
    virtual ~TDatasetFeaturesEh() = default;
    // Grid is the grid whose markers or filters are applied (nothing without one), Reopen whether
    // the dataset is opened again after its text was rewritten.
    virtual void SortDataSet(TCustomDBGridEh* Grid, TDataSet* DataSet, bool Reopen);
    virtual void FilterDataSet(TCustomDBGridEh* Grid, TDataSet* DataSet, bool Reopen);

    // The dataset class the object is registered for.
    const TClass* DataSetClass = nullptr;
};

class TSQLDatasetFeaturesEh : public TDatasetFeaturesEh {
public:
    // Sorts through ORDER BY; a grid that sorts locally raises "TSQLDatasetFeaturesEh can not
    // sort data in dataset "<name>" in local mode".
    void SortDataSet(TCustomDBGridEh* Grid, TDataSet* DataSet, bool Reopen) override;
    // A grid with a local STFilter sets the dataset's Filter (Filtered stays as it is); otherwise
    // the condition goes into the SQL text's filter marker line.
    void FilterDataSet(TCustomDBGridEh* Grid, TDataSet* DataSet, bool Reopen) override;

    // ORDER BY names the fields rather than their numbers.
    bool SortByFieldName = false;
    QString TextPropertyName = QStringLiteral("SQL");
    TDateLiteralFunction DateLiteralFunction = nullptr;
};

class TCommandTextDatasetFeaturesEh : public TSQLDatasetFeaturesEh {
public:
    TCommandTextDatasetFeaturesEh() { TextPropertyName = QStringLiteral("CommandText"); }
};

// Registers Features for DataSetClass; an earlier registration for a class of the same name is
// freed.
void AddDatasetFeatures(std::unique_ptr<TDatasetFeaturesEh> Features, const TClass* DataSetClass);
template <class TFeatures> void AddDatasetFeatures(const TClass* DataSetClass)
{
    AddDatasetFeatures(std::make_unique<TFeatures>(), DataSetClass);
}
// The features of the nearest registered ancestor (the class itself first); nullptr when none.
TDatasetFeaturesEh* FeaturesForClass(const TClass* DataSetClass);
TDatasetFeaturesEh* FeaturesForDataSet(TDataSet* DataSet);
// Frees every registration (the grid unit's end).
void ClearDatasetFeatures();
