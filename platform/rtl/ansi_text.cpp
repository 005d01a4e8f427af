#include "platform/rtl/ansi_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr char AnsiCodePage[] = "windows-1251";

} // namespace

QByteArray TextToAnsi(const QString& Text)
{
    // Opening the code page costs more than converting a short text: each thread keeps one.
    thread_local QStringEncoder encoder(AnsiCodePage);
    encoder.resetState();
    QByteArray bytes = encoder.encode(Text);
    // The encoder marks a character it lacks with the substitute character.
    if (!Text.contains(QChar(0x1A)))
        bytes.replace('\x1A', '?');
    return bytes;
}

QString AnsiToText(const QByteArray& Bytes)
{
    QStringDecoder decoder(AnsiCodePage);
    return decoder.decode(Bytes);
}
