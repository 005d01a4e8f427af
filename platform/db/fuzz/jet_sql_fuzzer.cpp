// Feeds arbitrary text to the translator of the programs' SQL into SQLite's. A statement it takes
// comes out in SQLite's dialect, which the translator leaves as it is: translated again, it must
// not change. Built only with clang (-DLT_FUZZ=ON), run by hand:
//   build-fuzz/platform/db/jet_sql_fuzzer -max_total_time=300 platform/db/fuzz/corpus
#include "platform/db/jet_sql.h"
#include "platform/rtl/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString statement =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString translated;
    try {
        translated = TranslateJetSql(statement);
    } catch (const EDatabaseError&) {
        return 0; // refused, as a statement may be
    }
    if (TranslateJetSql(translated) != translated)
        std::abort();
    return 0;
}
