/*
 * Sends a grid's request for sorting or filtering to the place that can do it. A handler set on
 * the service takes the whole request; otherwise the features object found for the grid's dataset
 * does the work, and with none found nothing happens.
 */
#include "grid/grid_data_service.h"

#include "grid/dataset_features.h"
#include "grid/db_grid.h"
#include "platform/db/data_source.h"

namespace {
TDBGridEhDataService* GDataService = nullptr;

// Null when the grid has no data source or the source has no dataset.
TDataSet* GridDataSet(TCustomDBGridEh* Grid)
{
    TDataSource* source = Grid->GetDataSource();
    return source ? source->GetDataSet() : nullptr;
}
} // namespace

void TDBGridEhDataService::ApplySorting(TCustomDBGridEh* Grid)
{
    if (FOnApplySorting) {
        FOnApplySorting(Grid);
        return;
    }
    TDataSet* dataSet = GridDataSet(Grid);
    if (TDatasetFeaturesEh* features = FeaturesForDataSet(dataSet))
        features->SortDataSet(Grid, dataSet, true);
}

void TDBGridEhDataService::ApplyFilter(TCustomDBGridEh* Grid)
{
    if (FOnApplyFilter) {
        FOnApplyFilter(Grid);
        return;
    }
    TDataSet* dataSet = GridDataSet(Grid);
    if (TDatasetFeaturesEh* features = FeaturesForDataSet(dataSet))
        features->FilterDataSet(Grid, dataSet, true);
}

TDBGridEhDataService* DBGridEhDataService()
{
    return GDataService;
}

// Only the pointer is replaced: the former service isn't deleted here.
void SetDBGridEhDataService(TDBGridEhDataService* service)
{
    GDataService = service;
}
