#pragma once
// TPropReaderEh: reads a stream written by TPropWriterEh back into the live components of its
// root, finding each stored component by name. A stored property that cannot be read (gone,
// renamed, of another type, a bad value) is skipped and the reading goes on; a component that no
// longer exists is read into a stand-in and dropped. Interceptors collect what is read for their
// target and apply it once all of the target's properties are read.
#include "grid/storage/storage_property_interceptor.h"
#include "platform/rtl/filer.h"

#include <QList>
#include <functional>
#include <memory>

class TPropReaderEh : public TReader {
    LT_DECLARE_CLASS(TPropReaderEh)
public:
    // The platform's reader reads straight from the stream; BufSize is kept for its callers.
    TPropReaderEh(TStream* Stream, int BufSize);
    ~TPropReaderEh() override;

    // A wrong signature raises EReadError before anything is changed.
    void ReadRootComponent(TComponent* Root);
    // The entry of Component (nullptr: the child the entry names) and its children.
    void ReadComponentProps(TComponent* Component);
    void ReadPathProperty(TPersistent* Instance);
    void ReadPathValue(TPersistent* Instance, const TPropInfo* Prop);
    // Each item's stored properties by their paths.
    void ReadCollection(TCollection* Collection) override;

    void DefineProperty(const QString& Name, const TReaderProc& ReadData,
                        const TWriterProc& WriteData, bool HasData) override;
    void DefineBinaryProperty(const QString& Name, const TStreamProc& ReadData,
                              const TStreamProc& WriteData, bool HasData) override;
    // Runs the platform's error event; true (go on with the next property) unless
    // ReportStorageErrors asks for errors.
    bool Error(const QString& Message) override;

    // Asked first for each of a component's own stored properties (no "." in the name); a
    // handler that sets Processed has read the value itself.
    std::function<void(TPropReaderEh* Reader, const QString& PropName, bool& Processed)>
        OnReadComponentProp;

private:
    TComponent* TargetOf(const QString& Name,
                         std::unique_ptr<TComponent, void (*)(TComponent*)>& StandIn);
    void ReadComponentEntries(TComponent* Target);
    void ReadPathSegments(TPersistent* Instance, const QString& Name);
    void ReadLastSegment(TPersistent* Instance, TPersistent* Object, const QString& Name,
                         const QString& Segment);
    // At once, from the root or another root (FindGlobalComponent).
    void ReadReferenceProp(TPersistent* Instance, const TPropInfo* Prop) override;
    void ReadMethodValue(TPersistent* Instance, const TPropInfo* Prop);

    QList<TCollection*> FUpdatingCollections;
    TStoragePropertyInterceptorList FInterceptors;
    QString FSegmentName;
    bool FCanHandleExceptions = true;
    int FDepth = 0;
};
