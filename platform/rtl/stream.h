#pragma once
// Byte streams: the abstract TStream, a stream in memory, a stream over a file, and a memory
// stream holding text. Positions and counts are 64-bit; a count or position that makes no sense
// (negative, past the end for reading) moves no bytes rather than failing.
#include "platform/rtl/object.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
    LT_DECLARE_CLASS(TStream)
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Transfer up to Count bytes and return how many moved (never negative).
    virtual int64_t Read(void* Buffer, int64_t Count) = 0;
    virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
    // Returns the new position.
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

    int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(int64_t Value) { Seek(Value, soBeginning); }
    virtual int64_t Size();
    virtual void SetSize(int64_t NewSize) { (void)NewSize; }

    // Transfer exactly Count bytes or raise EReadError "Stream read error" /
    // EWriteError "Stream write error".
    void ReadBuffer(void* Buffer, int64_t Count);
    void WriteBuffer(const void* Buffer, int64_t Count);
    // WriteBuffer of the whole of Bytes; a stream that can keep them without a copy does.
    virtual void WriteBytes(const QByteArray& Bytes);
    // Copies Count bytes from Source's position; Count 0 copies the whole Source from its start.
    // Returns the number of bytes copied.
    int64_t CopyFrom(TStream* Source, int64_t Count);

protected:
    // Where a seek by Offset from Origin lands for a stream standing at Position (soEnd counts
    // from Size()). Nothing is clamped to the content; a sum beyond 64 bits stops at the limit.
    int64_t SeekTarget(int64_t Offset, TSeekOrigin Origin, int64_t Position);
};

// A stream in memory that grows as it is written. Seeking past the end is allowed; a write there
// fills the gap with zero bytes.
class TMemoryStream : public TStream {
    LT_DECLARE_CLASS(TMemoryStream)
public:
    TMemoryStream() = default;

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return FData.size(); }
    void SetSize(int64_t NewSize) override;
    // An empty stream standing at its start shares Bytes instead of copying them (the copy is
    // made only when either side changes); any other writes them as WriteBuffer does.
    void WriteBytes(const QByteArray& Bytes) override;
    // Puts Count bytes at Position (0 to Size()), moving the bytes from there on behind them in
    // place; the position moves with the bytes it stood on. A Position outside the content
    // inserts nothing.
    void InsertBuffer(int64_t Position, const void* Buffer, int64_t Count);

    char* Memory() { return FData.data(); }
    const char* Memory() const { return FData.constData(); }
    // The content as bytes that share the stream's memory until either side changes.
    QByteArray Bytes() const { return FData; }
    void Clear();
    // Replace the content with the whole of Stream / of the file; the position goes to 0.
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const QString& FileName);
    // Write the whole content, whatever the position.
    void SaveToStream(TStream* Stream);
    void SaveToFile(const QString& FileName);

private:
    // Size becomes NewSize (> Size()) with the new bytes left as they are, to be written over.
    void GrowTo(int64_t NewSize);

    QByteArray FData;
    int64_t FPosition = 0;
};

// A memory stream made from a text and read back as one (UTF-8).
class TStringStream : public TMemoryStream {
    LT_DECLARE_CLASS(TStringStream)
public:
    explicit TStringStream(const QString& Text = QString());
    QString DataString();
};

// Open modes. The share flags are accepted for the callers' sake and ignored: POSIX files are not
// locked by opening them.
enum : uint16_t {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareCompat = 0x0000,
    fmShareExclusive = 0x0010,
    fmShareDenyWrite = 0x0020,
    fmShareDenyRead = 0x0030,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFF00,
};

// A stream over a file. Failing to open raises EFOpenError "Не удалось открыть файл «<name>»:
// <reason>"; failing to create raises EFCreateError "Не удалось создать файл «<name>»: <reason>". A
// seek that the file refuses (before its start) returns -1 and leaves the position where it was.
class TFileStream : public TStream {
    LT_DECLARE_CLASS(TFileStream)
public:
    // fmCreate creates the file (or empties an existing one) and opens it for reading and writing.
    TFileStream(const QString& FileName, uint16_t Mode);

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return FFile.size(); }
    void SetSize(int64_t NewSize) override;

    const QString& FileName() const { return FFileName; }

private:
    QString FFileName;
    QFile FFile;
};
