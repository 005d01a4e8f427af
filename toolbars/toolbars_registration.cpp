/*
 * Hands the class objects of the skin, shadow, popup menu, tool window, dock and toolbar to the
 * type registry in three batches, and does nothing else.
 */
#include "toolbars/toolbars_registration.h"

#include "platform/rtl/type_registry.h"
#include "toolbars/tb_dock.h"
#include "toolbars/tb_popup_menu.h"
#include "toolbars/tb_shadow.h"
#include "toolbars/tb_skin.h"
#include "toolbars/tb_tool_window.h"
#include "toolbars/tb_toolbar.h"

void RegisterToolbarClasses()
{
    RegisterClasses({TTBSkin::StaticClass(), TShadow::StaticClass(), TTBPopupMenu::StaticClass()});
    RegisterClasses({TTBToolWindow::StaticClass(), TTBDock::StaticClass()});
    RegisterClasses({TTBToolbar::StaticClass()});
}
