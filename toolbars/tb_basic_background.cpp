/*
 * Registers the abstract background painter with the type registry, without any properties.
 */
#include "toolbars/tb_basic_background.h"

#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TTBBasicBackground, TComponent)
LT_END_CLASS
