#pragma once
// TFTest: the test window, read from test_window.form. It is created at start with the other
// windows; its work modes, grids and run control come later.
#include "platform/forms/form.h"

class TDBCheckBoxEh;
class TLabel;

namespace bench {

class TFTest : public TForm {
    LT_DECLARE_CLASS(TFTest)
public:
    explicit TFTest(TComponent* AOwner);

    // What the main window sets from the installation's status: the two "Ввод фиктивного" boxes
    // and the mode label.
    TDBCheckBoxEh* DBFictive = nullptr;
    TDBCheckBoxEh* DBFictiveA = nullptr;
    TLabel* Lmode = nullptr;
};

} // namespace bench

extern bench::TFTest* FTest;
