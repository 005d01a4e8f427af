#pragma once
// TFTip: the archive's child window of the meter and converter types (the window "Типы"), read from
// its resource.
#include "archive/child_window.h"

namespace archive {

class TFTip : public TArchiveChildForm {
    LT_DECLARE_CLASS(TFTip)
public:
    explicit TFTip(TComponent* AOwner);
    TDBGridEh* DBTip = nullptr;
};

extern TFTip* FTip;

} // namespace archive
