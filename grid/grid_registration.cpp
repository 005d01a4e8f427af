/*
 * Enters the grid's streamable classes in the type registry in three groups: grids with their
 * columns and lookups, printing, and property storage. It has to run before a form resource that
 * names one of these classes is loaded.
 */
#include "grid/grid_registration.h"

#include "grid/columns/column_defaults.h"
#include "grid/columns/grid_column_special_cell.h"
#include "grid/db_grid.h"
#include "grid/lookup/db_lookup_combobox.h"
#include "grid/lookup/db_lookup_grid.h"
#include "grid/lookup/db_lookup_grid_column.h"
#include "grid/lookup/popup_data_grid.h"
#include "grid/print/print_db_grid.h"
#include "grid/storage/prop_storage.h"
#include "grid/storage/reg_prop_storage_manager.h"
#include "platform/rtl/type_registry.h"

void RegisterGridClasses()
{
    // Parts such as columns, titles and default values are listed beside the controls that hold
    // them. A new class that form resources name must be added to one of these lists, or it can't
    // be created by name.
    RegisterClasses({TDBGridEh::StaticClass(), TDBGridColumnEh::StaticClass(),
                     TColumnTitleEh::StaticClass(), TDBGridEhColumnDefValuesEh::StaticClass(),
                     TColumnTitleDefValuesEh::StaticClass(), TDBGridColumnsEh::StaticClass(),
                     TDBLookupGridEh::StaticClass(), TDBLookupGridColumnEh::StaticClass(),
                     TDBLookupGridColumnDefValuesEh::StaticClass(),
                     TGridColumnSpecCellEh::StaticClass(), TPopupDataGridEh::StaticClass(),
                     TDBLookupComboboxEh::StaticClass()});
    RegisterClasses({TPrintDBGridEh::StaticClass(), TPageParams::StaticClass(),
                     TPageColontitle::StaticClass()});
    RegisterClasses({TPropStorageEh::StaticClass(), TPropStorageManagerEh::StaticClass(),
                     TRegPropStorageManEh::StaticClass()});
}
