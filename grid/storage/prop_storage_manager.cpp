/*
 * Turns the listed properties of a storage's owner into a component stream and back, going through
 * memory in both directions. Saving lets TPropWriterEh write the binary form first, converts it to
 * text when asked, and hands the result to a virtual store method. Loading accepts either form,
 * brings it to binary and lets TPropReaderEh read it into the owner. The storage's own handlers
 * are called on both ways for custom entries.
 */
#include "grid/storage/prop_storage_manager.h"

#include "grid/storage/prop_reader.h"
#include "grid/storage/prop_storage.h"
#include "grid/storage/prop_writer.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TPropStorageManagerEh, TComponent)
    LT_PROPERTY_DEFAULT(WriteAsText, GetWriteAsText, SetWriteAsText, true)
LT_END_CLASS

namespace {

constexpr int PropStreamBufSize = 1024;

enum class TPropStreamFormat { Unknown, Binary, Text };

TPropStreamFormat PropStreamFormatOf(const QByteArray& Bytes)
{
    if (Bytes.startsWith("TPF0"))
        return TPropStreamFormat::Binary;
    return IsTextFormStream(Bytes) ? TPropStreamFormat::Text : TPropStreamFormat::Unknown;
}

} // namespace

QByteArray RemainingStreamBytes(TStream* Stream)
{
    QByteArray bytes(Stream->Size() - Stream->Position(), Qt::Uninitialized);
    Stream->ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

bool IsTextFormStream(const QByteArray& Bytes)
{
    // Nine characters are enough for "inherited", the longest of the words; leading white space
    // and case do not matter.
    const QByteArray start = Bytes.trimmed().left(9).toLower();
    for (const char* word : {"object", "inherited", "inline"})
        if (start.startsWith(word))
            return true;
    return false;
}

void TPropStorageManagerEh::ApplyStream(TStream* Stream, TPropStorageEh* Storage)
{
    // Taking all bytes first lets the format be settled before the owner is touched, so an unknown
    // stream changes nothing.
    const QByteArray bytes = RemainingStreamBytes(Stream);
    TMemoryStream binary;
    switch (PropStreamFormatOf(bytes)) {
    case TPropStreamFormat::Unknown:
        throw EReadError(QStringLiteral("Invalid stream format."));
    case TPropStreamFormat::Text:
        ObjectTextToBinary(QString::fromUtf8(bytes), &binary);
        break;
    case TPropStreamFormat::Binary:
        binary.WriteBuffer(bytes.constData(), bytes.size());
        break;
    }
    // Both forms leave the position behind the bytes just written; without the rewind the reader
    // would start at the end.
    binary.SetPosition(0);
    TPropReaderEh reader(&binary, PropStreamBufSize);
    reader.OnReadComponentProp = [Storage](TPropReaderEh* Reader, const QString& PropName,
                                           bool& Processed) {
        if (Storage->FOnReadProp)
            Storage->FOnReadProp(Storage, Reader, PropName, Processed);
    };
    reader.ReadRootComponent(Storage->GetOwner());
}

void TPropStorageManagerEh::SaveToStore(TPropStorageEh* Storage)
{
    TMemoryStream stream;
    {
        TPropWriterEh writer(&stream, PropStreamBufSize);
        writer.OnCustomProps = [Storage](TPropWriterEh* Writer) {
            if (Storage->FOnWriteCustomProps)
                Storage->FOnWriteCustomProps(Storage, Writer);
        };
        // An exception here leaves before any store method is called, so what was stored earlier
        // is not replaced by half a stream.
        writer.WriteProperties(Storage->GetOwner(), Storage->GetStoredProps());
    }
    stream.SetPosition(0);
    if (!FWriteAsText) {
        StoreBinary(Storage, &stream);
        return;
    }
    TMemoryStream text;
    ObjectBinaryToText(&stream, &text);
    StoreText(Storage, QString::fromUtf8(text.Memory(), qsizetype(text.Size())));
}
