/*
 * Switches the sums' dataset hooking by the owner's design state: in a designed grid just the
 * hooked flag changes, otherwise the base class swaps real event handlers in and out.
 */
#include "grid/sums/db_grid_sum_list.h"

#include "grid/db_grid.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TDBGridEhSumList, TDBSumListProducer)
    LT_PROPERTY_DEFAULT(Active, GetActive, SetActive, false)
    LT_PROPERTY_DEFAULT(ExternalRecalc, GetExternalRecalc, SetExternalRecalc, false)
    LT_PROPERTY_DEFAULT(VirtualRecords, GetVirtualRecords, SetVirtualRecords, false)
    LT_EVENT(OnAfterRecalcAll)
    LT_EVENT(OnRecalcAll)
    LT_EVENT(SumListChanged)
LT_END_CLASS

TDBGridEhSumList::TDBGridEhSumList(TCustomDBGridEh* Grid) : TDBSumListProducer(Grid)
{
    SetWorksAtDesignTime(true);
    SetActive(false);
}

bool TDBGridEhSumList::GridDesigned() const
{
    return Owner()->GetComponentState().Contains(csDesigning);
}

void TDBGridEhSumList::HookDataSetEvents()
{
    // The flag still has to follow the dataset here, because Recalculate returns early while the
    // events count as unhooked.
    if (GridDesigned())
        SetEventsHooked(DataSet() != nullptr);
    else
        TDBSumListProducer::HookDataSetEvents();
}

void TDBGridEhSumList::UnhookDataSetEvents()
{
    if (GridDesigned())
        SetEventsHooked(false);
    else
        TDBSumListProducer::UnhookDataSetEvents();
}
