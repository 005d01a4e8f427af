#pragma once
// The one object through which every grid asks its dataset to be sorted or filtered: by the
// application's handler when one is installed, else by the features registered for the dataset's
// class. Without a data source, a dataset or features nothing happens.
#include <functional>

class TCustomDBGridEh;
class TDataSet;
class TDatasetFeaturesEh;

class TDBGridEhDataService {
public:
    using TGridHandler = std::function<void(TCustomDBGridEh* Grid)>;

    virtual ~TDBGridEhDataService() = default;
    virtual void ApplySorting(TCustomDBGridEh* Grid);
    virtual void ApplyFilter(TCustomDBGridEh* Grid);

    TGridHandler FOnApplySorting;
    TGridHandler FOnApplyFilter;

private:
    using TFeaturesOperation = void (TDatasetFeaturesEh::*)(TCustomDBGridEh*, TDataSet*, bool);
    static void Apply(TCustomDBGridEh* Grid, const TGridHandler& Handler,
                      TFeaturesOperation Operation);
};

// The program-wide data service; exists between the grid unit's start and end.
TDBGridEhDataService* DBGridEhDataService();
void SetDBGridEhDataService(TDBGridEhDataService* service);
