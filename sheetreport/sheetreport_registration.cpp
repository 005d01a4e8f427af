/*
 * Hands the report component, its source collection and the single source to the type registry.
 */
#include "sheetreport/sheetreport_registration.h"

#include "platform/rtl/type_registry.h"
#include "sheetreport/data_sources.h"

void RegisterSheetReportClasses()
{
    RegisterClasses(
        {TxlReportG2::StaticClass(), Tg2DataSources::StaticClass(), Tg2DataSource::StaticClass()});
}
