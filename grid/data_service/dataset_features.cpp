/*
 * Applies a grid's sorting and filtering through an object chosen by the dataset's class. The
 * objects sit in one registry under their class names, and a lookup picks the entry with the
 * smallest class distance. The SQL features then rewrite the statement or, for a local filter, set
 * the dataset's Filter. The registry owns the objects, so a pointer from a lookup is valid only
 * until its entry is replaced or the registry is cleared.
 */
#include "grid/data_service/dataset_features.h"

#include "grid/columns/column_filter.h"
#include "grid/data_service/sql_text_rewrite.h"
#include "grid/db_grid.h"
#include "platform/db/dataset.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/type_registry.h"

#include <vector>

namespace {

struct TDatasetFeaturesEntry {
    QString ClassName;
    std::unique_ptr<TDatasetFeaturesEh> Features;
};

std::vector<TDatasetFeaturesEntry>& DatasetFeaturesRegistry()
{
    // Being local to the function, the registry is constructed on first use, so a registration
    // made during static initialization elsewhere still finds it ready.
    static std::vector<TDatasetFeaturesEntry> registry;
    return registry;
}

} // namespace

void TDatasetFeaturesEh::SortDataSet(TCustomDBGridEh*, TDataSet*, bool) {}

void TDatasetFeaturesEh::FilterDataSet(TCustomDBGridEh*, TDataSet*, bool) {}

void TSQLDatasetFeaturesEh::SortDataSet(TCustomDBGridEh* Grid, TDataSet* DataSet, bool Reopen)
{
    if (!Grid)
        return;
    if (Grid->GetSortLocal())
        throw Exception(
            QStringLiteral(
                "TSQLDatasetFeaturesEh can not sort data in dataset \"%1\" in local mode")
                .arg(DataSet->GetName()));
    ApplySQLSorting(Grid, DataSet, SortByFieldName, TextPropertyName, Reopen);
}

void TSQLDatasetFeaturesEh::FilterDataSet(TCustomDBGridEh* Grid, TDataSet* DataSet, bool Reopen)
{
    if (!Grid)
        return;
    // The local text is built without a date function, so LocalFilterTerm writes its own #m/d/yyyy
    // h:n:s# form, and with the filter's field names instead of the fields' origins.
    if (Grid->GetSTFilter()->GetLocal())
        DataSet->SetFilter(BuildGridFilterText(Grid, LocalFilterTerm, nullptr, false));
    else
        ApplySQLFilter(Grid, DateLiteralFunction, Reopen, TextPropertyName);
}

void AddDatasetFeatures(std::unique_ptr<TDatasetFeaturesEh> Features, const TClass* DataSetClass)
{
    // Features is used before the class is tested, so it must not be null even when DataSetClass
    // is.
    Features->DataSetClass = DataSetClass;
    // Without a class nothing is stored, and the object is freed when the parameter goes out of
    // scope.
    if (!DataSetClass)
        return;
    auto& registry = DatasetFeaturesRegistry();
    for (TDatasetFeaturesEntry& entry : registry)
        if (entry.ClassName.compare(DataSetClass->ClassName(), Qt::CaseInsensitive) == 0) {
            entry.Features = std::move(Features);
            return;
        }
    registry.push_back({DataSetClass->ClassName(), std::move(Features)});
}

TDatasetFeaturesEh* FeaturesForClass(const TClass* DataSetClass)
{
    TDatasetFeaturesEh* nearest = nullptr;
    int nearestDistance = -1;
    for (const TDatasetFeaturesEntry& entry : DatasetFeaturesRegistry()) {
        const int distance = ClassDistance(DataSetClass, entry.ClassName);
        // A negative distance marks an entry that is not an ancestor. With entries at distances 2
        // and 1 the second replaces the first, so the order of registration does not decide
        // between a class and its ancestor.
        if (distance >= 0 && (nearestDistance < 0 || distance < nearestDistance)) {
            nearest = entry.Features.get();
            nearestDistance = distance;
        }
    }
    return nearest;
}

TDatasetFeaturesEh* FeaturesForDataSet(TDataSet* DataSet)
{
    return DataSet ? FeaturesForClass(DataSet->ClassType()) : nullptr;
}

void ClearDatasetFeatures()
{
    DatasetFeaturesRegistry().clear();
}
