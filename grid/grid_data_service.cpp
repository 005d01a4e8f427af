#include "grid/grid_data_service.h"

namespace {
TDBGridEhDataService* GDataService = nullptr;
}

TDBGridEhDataService* DBGridEhDataService()
{
    return GDataService;
}

void SetDBGridEhDataService(TDBGridEhDataService* service)
{
    GDataService = service;
}
