#pragma once
// TFTest: the test window, read from test_window.form. It is created at start with the other
// windows; its work modes, grids and run control come later.
#include "platform/forms/form.h"

#include <cstdint>

class TAction;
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

    // Loading the chosen test program into the working table (test_window_load.cpp).
    void LoadTestPoints();
    // Appends one sensitivity (Mode 1) or creep (Mode 2) row at position Number.
    void AppendExtraPoint(int Mode, int PercentU, int Number, double PercentI, int Duration);
    // False while the working table may not hold the chosen program (its last load failed):
    // AGo stays off until a load succeeds.
    bool Prepared() const { return FPrepared; }
    uint16_t PointCounter = 0;
    TAction* AGo = nullptr;

private:
    void SetPrepared(bool Value);
    bool CopyProgramPoints(int TestIndex);
    void AppendExtraTests();
    void AppendWarmUpPoint(int Frequency);

    bool FPrepared = false;
};

} // namespace bench

extern bench::TFTest* FTest;
