#pragma once
// TFNumber: the dialog of the meters' serial numbers, read from number_dialog.form. It is created
// at start with the other windows; its edits come later.
#include "platform/forms/form.h"

namespace bench {

class TFNumber : public TForm {
    LT_DECLARE_CLASS(TFNumber)
public:
    explicit TFNumber(TComponent* AOwner);
};

} // namespace bench

extern bench::TFNumber* FNumber;
