#pragma once
// TDBGridEhSumList: the grid's own footer aggregate producer, published as the grid's SumList.
// It starts inactive and works while the grid is designed, but then only records itself as
// hooked or unhooked: a designed form's dataset keeps its handlers untouched.
#include "grid/sums/db_sum_list_producer.h"

class TCustomDBGridEh;

class TDBGridEhSumList : public TDBSumListProducer {
    LT_DECLARE_CLASS(TDBGridEhSumList)
public:
    explicit TDBGridEhSumList(TCustomDBGridEh* Grid);

protected:
    void HookDataSetEvents() override;
    void UnhookDataSetEvents() override;

private:
    bool GridDesigned() const;
};
