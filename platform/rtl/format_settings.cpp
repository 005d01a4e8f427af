/*
 * The one shared instance, built with the defaults of TFormatSettings.
 */
#include "platform/rtl/format_settings.h"

TFormatSettings FormatSettings;
