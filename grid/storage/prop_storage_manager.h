#pragma once
// TPropStorageManagerEh: turns a storage's listed properties into a component stream and back;
// where the stream is kept is a descendant's business (TRegPropStorageManEh: the settings store).
#include "platform/rtl/component.h"

#include <QByteArray>
#include <QString>

class TPropStorageEh;
class TStream;

class TPropStorageManagerEh : public TComponent {
    LT_DECLARE_CLASS(TPropStorageManagerEh)
public:
    explicit TPropStorageManagerEh(TComponent* AOwner) : TComponent(AOwner) {}

    // Keep the stream in its text form (true) or as its bytes.
    bool GetWriteAsText() const { return FWriteAsText; }
    void SetWriteAsText(bool Value) { FWriteAsText = Value; }

    virtual void LoadFromStore(TPropStorageEh* Storage) { (void)Storage; }
    // Reads a stream in text or binary form into the storage's owner. A stream in neither form
    // raises "Invalid stream format.".
    virtual void ApplyStream(TStream* Stream, TPropStorageEh* Storage);
    // Writes the storage's listed properties of its owner, whole, in memory; then hands them to
    // StoreText or StoreBinary.
    virtual void SaveToStore(TPropStorageEh* Storage);
    virtual void StoreBinary(TPropStorageEh* Storage, TStream* Stream)
    {
        (void)Storage;
        (void)Stream;
    }
    virtual void StoreText(TPropStorageEh* Storage, const QString& Text)
    {
        (void)Storage;
        (void)Text;
    }

private:
    bool FWriteAsText = true;
};

// The bytes from the stream's position to its end.
QByteArray RemainingStreamBytes(TStream* Stream);
// Whether the bytes begin as the text form of a component stream does ("object ...").
bool IsTextFormStream(const QByteArray& Bytes);
