#pragma once
// Horizontal alignment of a text, shared by fields and controls.
#include "platform/rtl/type_info.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
LT_REGISTER_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter);
