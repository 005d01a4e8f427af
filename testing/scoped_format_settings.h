#pragma once
// Swaps the global format settings for one test and puts them back.
#include "platform/rtl/format_settings.h"

class ScopedFormatSettings {
public:
    explicit ScopedFormatSettings(const TFormatSettings& settings) : FSaved(FormatSettings)
    {
        FormatSettings = settings;
    }
    ~ScopedFormatSettings() { FormatSettings = FSaved; }
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    TFormatSettings FSaved;
};
