#pragma once
// TFTest: the test window, read from test_window.form. It is created at start with the other
// windows; its work modes, grids and run control come later.
#include "platform/forms/form.h"

namespace bench {

class TFTest : public TForm {
    LT_DECLARE_CLASS(TFTest)
public:
    explicit TFTest(TComponent* AOwner);
};

} // namespace bench

extern bench::TFTest* FTest;
