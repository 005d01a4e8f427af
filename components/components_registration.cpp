/*
 * Registers the component classes with the run-time type registry, which makes them available to
 * lookups by class name.
 */
#include "components/components_registration.h"

#include "components/color_string_grid.h"
#include "components/notebooks.h"
#include "components/picture_button.h"
#include "components/speed_form.h"
#include "components/split_bar.h"
#include "components/split_container.h"
#include "components/toolbar_button.h"
#include "platform/rtl/type_registry.h"

void RegisterComponentClasses()
{
    // A class has to be registered before it is looked up by name, so this call belongs ahead of
    // such lookups. A new component needs its StaticClass in this list.
    RegisterClasses({TColorStringGrid::StaticClass(), TabcToolbarButton::StaticClass(),
                     TabcCustomEdgePanel::StaticClass(), TabcSplitBar::StaticClass(),
                     TabcPicBtn::StaticClass(), TSpeedForm::StaticClass(),
                     TTaskBarForm::StaticClass(), TabcLRNoteBook::StaticClass(),
                     TabcFormNoteBook::StaticClass(), TabcAutoTabSet::StaticClass(),
                     TabcSplitPane::StaticClass(), TabcScrollingSplitPane::StaticClass()});
}
