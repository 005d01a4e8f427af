#pragma once
// The binary component stream: TWriter writes a component tree (class names, names, the values of
// published and defined properties, children) and TReader builds it again, creating components
// through the type registry. Text form resources are converted to this stream first, so both
// forms load through one reader.
//
// Encoding (all multi-byte numbers little-endian):
//   stream     = "TPF0" component
//   component  = [prefix] Str(class name) Str(name) {property} vaNull {component} vaNull
//   prefix     = one byte 0xF0 | flags (ffInherited, ffChildPos, ffInline), then an integer value
//                when ffChildPos is set
//   property   = Str(name, dotted into sub-objects: "Font.Name") value
//   Str        = one length byte and at most 255 bytes of UTF-8
//   value      = a TValueType tag and its data:
//     vaInt8 1 signed byte, vaInt16 2 bytes, vaInt32 4 bytes, vaInt64 8 bytes (integers are
//     written in the smallest of these that holds them); vaExtended an 8-byte IEEE double (not
//     an 80-bit extended); vaSingle a 4-byte float; vaCurrency an 8-byte count of
//     ten-thousandths; vaDate an 8-byte double; vaString a length byte and UTF-8 bytes;
//     vaLString and vaUTF8String a 4-byte length and UTF-8 bytes; vaWString a 4-byte count and
//     UTF-16 code units; vaIdent a Str; vaBinary a 4-byte count and the bytes; vaSet member
//     names as Str up to an empty one; vaList values up to vaNull; vaCollection items, each an
//     optional integer (its order) then vaList, properties and vaNull, up to a final vaNull;
//     vaNull, vaNil, vaFalse and vaTrue carry nothing.
#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCollection;
class TComponent;
class TPersistent;
class TReader;
class TStream;
class TWriter;
struct TPropInfo;
struct TTypeInfo;

enum TValueType : uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
};

// Flags of a component's prefix.
enum TFilerFlag : uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

// Where the values of a stream came from, for error messages: a text form resource gives its
// file name and, for stream positions, the line each property or component began on.
class TStreamSource {
public:
    TStreamSource() = default;
    explicit TStreamSource(QString FileName) : FFileName(std::move(FileName)) {}

    const QString& FileName() const { return FFileName; }
    // Records that the stream bytes from Position on came from Line (positions ascending).
    void AddLine(int64_t Position, int Line);
    // "file(line): " for the position, or "" when nothing is known.
    QString Place(int64_t Position) const;

private:
    QString FFileName;
    std::vector<std::pair<int64_t, int>> FLines;
};

// One level of nesting (a component, a list, a collection) of a stream being read or converted,
// held while it lives. Input nested deeper than MaxDepth is refused rather than let to overflow
// the stack: streams also come from files a user can edit, and forms nest a few levels.
class TStreamNesting {
public:
    static constexpr int MaxDepth = 256;
    static QString TooDeepMessage();

    // Raises EReadError with TooDeepMessage when Depth is at the limit.
    explicit TStreamNesting(int& Depth);
    // Calls RaiseTooDeep, which must throw, instead.
    template <class Raise> TStreamNesting(int& Depth, Raise RaiseTooDeep) : FDepth(Depth)
    {
        if (FDepth >= MaxDepth)
            RaiseTooDeep();
        ++FDepth;
    }
    ~TStreamNesting() { --FDepth; }
    TStreamNesting(const TStreamNesting&) = delete;
    TStreamNesting& operator=(const TStreamNesting&) = delete;

private:
    int& FDepth;
};

class TFiler : public TObject {
public:
    explicit TFiler(TStream* Stream) : FStream(Stream) {}
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;

    // A class's DefineProperties calls these for data that is not a published property. The
    // reader calls ReadData when Name is the property being read; the writer writes the value
    // through WriteData when HasData.
    virtual void DefineProperty(const QString& Name, const TReaderProc& ReadData,
                                const TWriterProc& WriteData, bool HasData) = 0;
    virtual void DefineBinaryProperty(const QString& Name, const TStreamProc& ReadData,
                                      const TStreamProc& WriteData, bool HasData) = 0;
    virtual void FlushBuffer() {}

    TStream* Stream() const { return FStream; }
    TComponent* Root() const { return FRoot; }
    virtual void SetRoot(TComponent* Value);
    // The ancestor that a class's DefineProperties may compare with, to write only what differs
    // (nullptr: everything is written).
    TPersistent* Ancestor() const { return FAncestor; }
    void SetAncestor(TPersistent* Value) { FAncestor = Value; }

protected:
    TStream* FStream;
    TComponent* FRoot = nullptr;
    // The root that component references are written relative to.
    TComponent* FLookupRoot = nullptr;
    TPersistent* FAncestor = nullptr;
};

class TWriter : public TFiler {
public:
    using TFiler::TFiler;

    void DefineProperty(const QString& Name, const TReaderProc& ReadData,
                        const TWriterProc& WriteData, bool HasData) override;
    void DefineBinaryProperty(const QString& Name, const TStreamProc& ReadData,
                              const TStreamProc& WriteData, bool HasData) override;

    void WriteSignature();
    void WriteRootComponent(TComponent* Root);
    void WriteComponent(TComponent* Component);
    void WritePrefix(uint8_t Flags, int ChildPos);
    // The published properties that differ from their defaults, then the defined ones.
    void WriteProperties(TPersistent* Instance);
    void WriteCollection(TCollection* Value);

    void WriteValue(TValueType Value);
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    void WriteInteger(int64_t Value);
    void WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }
    void WriteFloat(double Value);
    void WriteSingle(float Value);
    void WriteCurrency(Currency Value);
    void WriteDate(TDateTime Value);
    // vaString or vaLString for ASCII text, vaUTF8String otherwise.
    void WriteString(const QString& Value);
    void WriteWideString(const QString& Value);
    void WriteUTF8String(const QString& Value);
    void WriteChar(QChar Value) { WriteString(QString(Value)); }
    void WriteIdent(const QString& Ident);
    void WriteSet(const QStringList& Members);
    void WriteBinary(const TStreamProc& WriteData);
    void WriteBinary(const QByteArray& Data);
    void WriteVariant(const Variant& Value);
    // A length byte and the UTF-8 bytes; EWriteError when they are more than 255.
    void WriteStr(const QString& Value);
    // The property name with the path of the sub-object being written ("Font.").
    virtual void WritePropName(const QString& PropName);

protected:
    virtual void WritePropValue(TPersistent* Instance, const TPropInfo* Prop);
    // A value of a property of an ordinal, float, string or variant kind, without its name.
    void WriteScalarValue(const TTypeInfo* Type, const Variant& Value);
    void WriteBuffer(const void* Data, int64_t Count);
    template <class T> void WriteNumber(T Value);

    QString FPropPath;

private:
    void WriteObjectProp(TPersistent* Instance, const TPropInfo* Prop);
    QString ReferenceName(TComponent* Component) const;
};

// Finds a component of another root (a form or data module) by name, for references such as
// "DM.DataSource1". The forms layer installs one; without it such references are not found.
using TFindGlobalComponent = std::function<TComponent*(const QString& Name)>;
void SetFindGlobalComponent(TFindGlobalComponent Finder);
TComponent* FindGlobalComponent(const QString& Name);

class TReader : public TFiler {
public:
    explicit TReader(TStream* Stream, std::shared_ptr<const TStreamSource> Source = nullptr);
    ~TReader() override;

    void DefineProperty(const QString& Name, const TReaderProc& ReadData,
                        const TWriterProc& WriteData, bool HasData) override;
    void DefineBinaryProperty(const QString& Name, const TStreamProc& ReadData,
                              const TStreamProc& WriteData, bool HasData) override;

    // Reads the signature and one component into Root, or into a new root created by class
    // name when Root is nullptr (and freed again on an error). Components are created owned by
    // the root; references are resolved once the whole stream is read, then every component
    // read gets Loaded, in the order they were created. Returns the root.
    TComponent* ReadRootComponent(TComponent* Root);
    // Reads one component: the given one, or a new one created through the registry, owned by
    // Owner and given Parent as its parent component (an inherited one is found among the
    // root's components).
    TComponent* ReadComponent(TComponent* Component);
    void ReadSignature();
    void ReadPrefix(uint8_t& Flags, int& ChildPos);
    // The properties of Instance up to the list end, then its nested components.
    void ReadData(TComponent* Instance);
    // Reads one property name and its value into Instance.
    void ReadProperty(TPersistent* Instance);
    // The items of a vaCollection value (its tag read) into Collection, which is cleared first.
    virtual void ReadCollection(TCollection* Collection);

    TValueType ReadValue();
    TValueType NextValue();
    bool EndOfList();
    void ReadListBegin() { CheckValue(vaList); }
    void ReadListEnd() { CheckValue(vaNull); }
    int ReadInteger();
    int64_t ReadInt64();
    bool ReadBoolean();
    double ReadFloat();
    float ReadSingle();
    Currency ReadCurrency();
    TDateTime ReadDate();
    QString ReadString();
    QString ReadWideString() { return ReadString(); }
    QChar ReadChar();
    // An identifier; also answers "True", "False", "nil" and "Null" for those tags.
    QString ReadIdent();
    // The member names of a vaSet value.
    QStringList ReadSet();
    QByteArray ReadBinary();
    Variant ReadVariant();
    QString ReadStr();
    // Skips one value of any kind.
    void SkipValue();

    // Raises EReadError "Property <Name> does not exist" after skipping the value.
    [[noreturn]] void PropertyError(const QString& Name);
    // Asked when reading a property failed; true lets reading go on with the next property.
    virtual bool Error(const QString& Message);
    std::function<void(TReader* Reader, const QString& Message, bool& Handled)> OnError;

    TComponent* Owner() const { return FOwner; }
    TComponent* Parent() const { return FParent; }
    void SetParent(TComponent* Value) { FParent = Value; }
    const QString& PropName() const { return FPropName; }

protected:
    virtual void ReadPropValue(TPersistent* Instance, const TPropInfo* Prop);
    // nil, a collection (ReadCollection) or a reference (ReadReferenceProp).
    void ReadObjectProp(TPersistent* Instance, const TPropInfo* Prop);
    // A reference to a component by name; by default resolved once the whole stream is read (the
    // component may come later in it).
    virtual void ReadReferenceProp(TPersistent* Instance, const TPropInfo* Prop);
    void ReadBuffer(void* Data, int64_t Count);
    template <class T> T ReadNumber();
    void CheckValue(TValueType Value);
    [[noreturn]] void InvalidValue();
    // EReadError with the place ("file(line): Root.Component.Property: ") before Message.
    [[noreturn]] void RaiseAt(const QString& Message, int64_t Position);

    TComponent* FOwner = nullptr;
    TComponent* FParent = nullptr;
    QString FPropName;

private:
    struct TFixup;
    void ReadMethodProp(TPersistent* Instance, const TPropInfo* Prop);
    TComponent* CreateChild(uint8_t Flags, const QString& ClassName, const QString& Name);
    void ResolveFixups();
    void CallLoaded();
    TComponent* FindReference(const QString& Path) const;
    QString ComponentPath(TComponent* Component) const;
    // "file(line): Root.Component.PropPath" for the property being read.
    QString PropertyPlace(const QString& PropPath) const;

    std::shared_ptr<const TStreamSource> FSource;
    std::vector<TFixup> FFixups;
    std::vector<TComponent*> FLoaded;
    TComponent* FCurrent = nullptr;
    QString FPropPath;
    int64_t FPropPos = 0;
    int FNesting = 0;
};
