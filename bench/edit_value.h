#pragma once
// The number a number edit holds and the key a combo box shows, an empty one reading as 0: what
// the bench's handlers compute with while the operator is still typing.
#include "editors/db_combo_box.h"
#include "editors/db_number_edit.h"

namespace bench {

inline double EditValue(TDBNumberEditEh* Edit)
{
    const Variant value = Edit->GetValue();
    return value.IsNull() ? 0.0 : value.AsDouble();
}

inline int KeyValue(TDBComboBoxEh* Box)
{
    const Variant value = Box->GetValue();
    return value.IsNull() ? 0 : value.AsInteger();
}

} // namespace bench
