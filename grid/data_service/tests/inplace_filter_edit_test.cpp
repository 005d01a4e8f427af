// The filter row's editor has its text rectangle one pixel lower than an ordinary data-aware edit.
#include "grid/data_service/inplace_filter_edit.h"

#include "testing/forms_fixture.h"

namespace {

using InplaceFilterEditTest = ShownFormTest;

// Both editors get the same size and no border, so their rectangles can be compared field by
// field. EM_GETRECT answers in client coordinates, so the different tops of 10 and 50 play no
// part.
TEST_F(InplaceFilterEditTest, TextRectangleStartsOnePixelLowerThanInADataAwareEdit)
{
    auto* plain = new TDBEditEh(Form.get());
    auto* filter = new TInplaceFilterEditEh(Form.get());
    int top = 10;
    for (TDBEditEh* edit : std::initializer_list<TDBEditEh*>{plain, filter}) {
        edit->SetParent(Form.get());
        edit->SetBorderStyle(bsNone);
        edit->SetBounds(10, top, 120, 21);
        top += 40;
    }
    Pump();

    TRect plainRect, filterRect;
    plain->Perform(EM_GETRECT, 0, LPARAM(&plainRect));
    filter->Perform(EM_GETRECT, 0, LPARAM(&filterRect));
    // Only the top edge moves: the bottom stays, so the filter editor's text rectangle is one
    // pixel shorter.
    EXPECT_EQ(filterRect.top, plainRect.top + 1);
    EXPECT_EQ(filterRect.left, plainRect.left);
    EXPECT_EQ(filterRect.bottom, plainRect.bottom);
}

} // namespace
