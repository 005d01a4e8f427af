/*
 * Passes the static class objects of the data-aware editors, the speed button and the calculator
 * to the type registry in a single call.
 */
#include "editors/editors_registration.h"

#include "editors/calculator.h"
#include "editors/db_check_box.h"
#include "editors/db_combo_box.h"
#include "editors/db_number_edit.h"
#include "editors/edit_button_control.h"
#include "platform/rtl/type_registry.h"

void RegisterEditorsClasses()
{
    RegisterClasses({TDBEditEh::StaticClass(), TDBComboBoxEh::StaticClass(),
                     TDBNumberEditEh::StaticClass(), TDBCheckBoxEh::StaticClass(),
                     TSpeedButtonEh::StaticClass(), TCalculatorEh::StaticClass()});
}
