// Feeds arbitrary bytes to the RTF reader. A document it takes is written, and what it writes must
// read back as the same text with the same formatting and write again as the same bytes.
// Built only with clang (-DLT_FUZZ=ON), run by hand:
//   build-fuzz/platform/winapi/rich_text_fuzzer -max_total_time=300 \
//       platform/winapi/fuzz/corpus/rich_text
#include "platform/winapi/rich_text_document.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv); // lives as long as the process
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TRichTextDocument read;
    if (!read.LoadRtf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    const QByteArray written = read.SaveRtf();
    TRichTextDocument again;
    if (!again.LoadRtf(written) ||
        again.Document()->toPlainText() != read.Document()->toPlainText() ||
        again.SaveRtf() != written)
        std::abort();
    return 0;
}
