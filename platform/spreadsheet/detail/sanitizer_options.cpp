// Under AddressSanitizer: the office's libraries are built without frame pointers, and only the
// slow unwinder follows a stack through them. Every program that talks to the office gets it, so
// that the leak suppression of UNO's type cache (tools/sanitizers/lsan.supp) finds its frame.
// The object is linked whenever the office is: calc_session.cpp refers to it.
#include "platform/spreadsheet/detail/sanitizer_options.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
#endif

namespace calc {
void LinkSanitizerOptions() {}
} // namespace calc
