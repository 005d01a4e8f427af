// The office's libraries are built without frame pointers: only the slow unwinder follows a
// stack through them, which the leak suppressions of UNO's type cache need.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
