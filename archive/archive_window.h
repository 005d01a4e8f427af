#pragma once
// TFArchiv: the archive's child window of the archive of runs with their places and results, read
// from its resource.
#include "archive/child_window.h"

namespace archive {

class TFArchiv : public TArchiveChildForm {
    LT_DECLARE_CLASS(TFArchiv)
public:
    explicit TFArchiv(TComponent* AOwner);
    TDBGridEh* DBTest = nullptr;
    TDBGridEh* DBPosition = nullptr;
    TDBGridEh* DBResult = nullptr;
};

extern TFArchiv* FArchiv;

} // namespace archive
