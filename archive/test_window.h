#pragma once
// TFTest: the archive's child window of the test programs with their points, read from its
// resource.
#include "archive/child_window.h"

class TAction;

namespace archive {

class TFTest : public TArchiveChildForm {
    LT_DECLARE_CLASS(TFTest)
public:
    explicit TFTest(TComponent* AOwner);
    TDBGridEh* DBTest = nullptr;
    TDBGridEh* DBTestPoint = nullptr;
    TAction* Acopy = nullptr;
    TAction* APaste = nullptr;
};

extern TFTest* FTest;

} // namespace archive
