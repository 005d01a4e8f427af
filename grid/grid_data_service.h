#pragma once

// The one object through which every grid asks its dataset to be sorted or filtered. It holds no
// work of its own yet: the dataset features that do the sorting and filtering join it later.
class TDBGridEhDataService {
public:
    virtual ~TDBGridEhDataService() = default;
};

// The program-wide data service; exists between the grid unit's start and end.
TDBGridEhDataService* DBGridEhDataService();
void SetDBGridEhDataService(TDBGridEhDataService* service);
