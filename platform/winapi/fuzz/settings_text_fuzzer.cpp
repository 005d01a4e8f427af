// Feeds arbitrary bytes to the settings file's reader as a hand-edited file. What it reads must
// be written so that it reads back without a problem, and that file written again is the same:
// a value that changed on the way would be saved changed. Built only with clang (-DLT_FUZZ=ON),
// run by hand:
//   build-fuzz/platform/winapi/settings_text_fuzzer -max_total_time=300 \
//       platform/winapi/fuzz/corpus/settings_text
#include "platform/winapi/detail/settings_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SettingsText read =
        ReadSettingsText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QByteArray written = WriteSettingsText(read.Tree);
    const SettingsText again = ReadSettingsText(written);
    if (!again.Problems.isEmpty() || WriteSettingsText(again.Tree) != written)
        std::abort();
    return 0;
}
