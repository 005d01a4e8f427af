#pragma once
// TInplaceFilterEditEh: the edit a grid shows in the cell of its filter row. It is an ordinary
// data-aware edit whose text sits one pixel lower, in line with the filter row's cell text.
#include "editors/db_edit.h"

class TInplaceFilterEditEh : public TDBEditEh {
    LT_DECLARE_CLASS(TInplaceFilterEditEh)
public:
    using TDBEditEh::TDBEditEh;

protected:
    void GetTextRect(TRect& Rect) override;
};
