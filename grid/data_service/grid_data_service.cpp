/*
 * Holds the program-wide service pointer and routes a grid's sort or filter request. Both requests
 * meet in Apply, which needs a handler or else features for the grid's dataset.
 */
#include "grid/data_service/grid_data_service.h"

#include "grid/data_service/dataset_features.h"
#include "grid/db_grid.h"
#include "platform/db/data_source.h"

namespace {
TDBGridEhDataService* GDataService = nullptr;
} // namespace

void TDBGridEhDataService::ApplySorting(TCustomDBGridEh* Grid)
{
    Apply(Grid, FOnApplySorting, &TDatasetFeaturesEh::SortDataSet);
}

void TDBGridEhDataService::ApplyFilter(TCustomDBGridEh* Grid)
{
    Apply(Grid, FOnApplyFilter, &TDatasetFeaturesEh::FilterDataSet);
}

void TDBGridEhDataService::Apply(TCustomDBGridEh* Grid, const TGridHandler& Handler,
                                 TFeaturesOperation Operation)
{
    // A handler replaces the built-in work entirely and runs before the data source is looked at.
    if (Handler)
        return Handler(Grid);
    TDataSource* source = Grid->GetDataSource();
    TDataSet* dataSet = source ? source->GetDataSet() : nullptr;
    if (TDatasetFeaturesEh* features = FeaturesForDataSet(dataSet))
        (features->*Operation)(Grid, dataSet, true);
}

TDBGridEhDataService* DBGridEhDataService()
{
    return GDataService;
}

void SetDBGridEhDataService(TDBGridEhDataService* service)
{
    // Only the pointer is stored; the previous service is not deleted.
    GDataService = service;
}
