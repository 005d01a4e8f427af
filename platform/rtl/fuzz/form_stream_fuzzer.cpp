// Feeds arbitrary bytes to the component stream's readers: bytes starting with the binary form's
// signature to the binary reader, any others as UTF-8 to the text parser. What one of them takes
// goes round the other form and back, and must come back the same: text as the same text, binary
// as the same bytes. Built only with clang (-DLT_FUZZ=ON), run by hand:
//   build-fuzz/platform/rtl/form_stream_fuzzer -max_total_time=300 platform/rtl/fuzz/corpus
#include "platform/rtl/exceptions.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/stream.h"

#include <QStringDecoder>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray Bytes(TMemoryStream& Stream)
{
    return QByteArray(Stream.Memory(), qsizetype(Stream.Size()));
}

QByteArray TextOf(const QByteArray& Binary)
{
    TMemoryStream input;
    input.WriteBuffer(Binary.constData(), Binary.size());
    input.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(&input, &text);
    return Bytes(text);
}

QByteArray BinaryOf(const QByteArray& Text)
{
    TMemoryStream binary;
    ObjectTextToBinary(QString::fromUtf8(Text), &binary);
    return Bytes(binary);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool binary = input.startsWith("TPF0");
    if (!binary) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        decoder.decode(input);
        if (decoder.hasError())
            return 0;
    }
    QByteArray first;
    try {
        first = binary ? TextOf(input) : BinaryOf(input);
    } catch (const Exception&) {
        return 0; // refused, as outside input may be
    }
    // From here on every step reads what our own writer wrote: an exception is a fault too.
    const QByteArray second = binary ? BinaryOf(first) : TextOf(first);
    const QByteArray third = binary ? TextOf(second) : BinaryOf(second);
    if (third != first)
        std::abort();
    return 0;
}
