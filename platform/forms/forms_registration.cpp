/*
 * Passes the class descriptors of the controls and forms to the type registry in one call. A
 * further class is registered here by adding its StaticClass to the list.
 */
#include "platform/forms/forms_registration.h"

#include "platform/forms/chart.h"
#include "platform/forms/custom_control.h"
#include "platform/forms/form.h"
#include "platform/forms/graphic_control.h"
#include "platform/forms/mdi_buttons.h"
#include "platform/rtl/type_registry.h"

void RegisterFormsClasses()
{
    RegisterClasses({TControl::StaticClass(), TWinControl::StaticClass(),
                     TCustomControl::StaticClass(), TGraphicControl::StaticClass(),
                     TCustomForm::StaticClass(), TForm::StaticClass(), TChart::StaticClass(),
                     TLineSeries::StaticClass(), TMDIChildButtons::StaticClass()});
}
