/*
 * Takes the base edit's text rectangle and moves only its top edge.
 */
#include "grid/data_service/inplace_filter_edit.h"

#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TInplaceFilterEditEh, TDBEditEh)
LT_END_CLASS

void TInplaceFilterEditEh::GetTextRect(TRect& Rect)
{
    TDBEditEh::GetTextRect(Rect);
    Rect.top += 1;
}
