#pragma once
// TFArchiv: the archive's child window of the archive of runs with their places and results, read
// from its resource. A mean error outside its point's limits is drawn light red; the delete
// command removes the rows selected in the focused grid with what belongs to them.
#include "archive/child_window.h"
#include "grid/columns/column.h"

namespace archive {

class TFArchiv : public TArchiveChildForm {
    LT_DECLARE_CLASS(TFArchiv)
public:
    explicit TFArchiv(TComponent* AOwner);

    // Published handlers, bound by the resource. The grids' focus handlers are the children's
    // own (GridEnter, ControlExit) under the names this window's grids give them.
    void DBTestEnter(TObject* Sender) { GridEnter(Sender); }
    void DBTestExit(TObject* Sender) { ControlExit(Sender); }
    void DBResultDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumnEh* Column,
                                TGridDrawState State);
    void DataSetDelete1Execute(TObject* Sender);

    TDBGridEh* DBTest = nullptr;
    TDBGridEh* DBPosition = nullptr;
    TDBGridEh* DBResult = nullptr;
};

extern TFArchiv* FArchiv;

} // namespace archive
