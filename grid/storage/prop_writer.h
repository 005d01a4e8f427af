#pragma once
// TPropWriterEh: writes the properties that a list of property paths names, of a root component
// and of the components below it, as a component stream the platform's reader and TPropReaderEh
// understand.
//
// A path is a chain of component names ending in "<P>", then a chain of property names:
// "<P>.Height" is a property of the root, "PBase.DBTip.<P>.Columns.<Item0>.Width" the width of
// column 0 of the grid DBTip inside PBase. Inside a collection "<ItemN>" goes on in item N and
// "<ForAllItems>" in every item; a path that ends at an object (or an item) writes all of its
// properties. The paths must come grouped as TPropertyNamesEh keeps them: a component's "<P>"
// paths before the paths through its children, the paths through one child together.
#include "grid/storage/storage_property_interceptor.h"
#include "platform/rtl/filer.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class TCollectionItem;
class TStrings;

class TPropWriterEh : public TWriter {
    LT_DECLARE_CLASS(TPropWriterEh)
public:
    // The platform's writer writes straight into the stream; BufSize is kept for its callers.
    TPropWriterEh(TStream* Stream, int BufSize);
    ~TPropWriterEh() override;

    // Raises "Component name is empty." for a path without a component part, "Property name is
    // empty.", "Component type is not Collection." for an item segment on another object and
    // "Invalide property name: <name>" for a name that is no property, leaving the stream
    // incomplete.
    void WriteProperties(TComponent* Root, TStrings* Paths);
    void WritePropertyPath(TPersistent* Instance, const QString& Path, const QString& FullPath);
    void WriteAllProperties(TPersistent* Instance);
    // Every stored name of the object: published properties (a sub-object's as "Font.Color", a
    // collection's also as itself; events and component references left out), then the
    // properties its DefineProperties adds.
    QStringList GetPropertyNames(TPersistent* Instance);
    void WriteCollectionValue(TCollection* Collection);
    // Records the properties the object defines itself, without writing them.
    void CollectDefinedProperties(TPersistent* Instance);

    void DefineProperty(const QString& Name, const TReaderProc& ReadData,
                        const TWriterProc& WriteData, bool HasData) override;
    void DefineBinaryProperty(const QString& Name, const TStreamProc& ReadData,
                              const TStreamProc& WriteData, bool HasData) override;

    // Called once, after the root's own listed properties: custom entries of the root.
    std::function<void(TPropWriterEh* Writer)> OnCustomProps;

private:
    void WriteRootPaths(const QStringList& Paths);
    void WriteChildPath(const QString& Path);
    // Opens the entry of Component at Level of the chain, closing what no longer encloses it.
    void EnterComponent(TComponent* Component, int Level);
    void WriteComponentHeader(TComponent* Component);
    void WriteNamedProperty(TPersistent* Instance, const QString& Name, const QString& Rest,
                            const QString& FullPath);
    bool WriteDefinedProperty(TPersistent* Instance, const QString& Name);
    void WriteItemPath(TCollection* Collection, const QString& Segment, const QString& Rest,
                       const QString& FullPath);
    void WriteItemProperties(TCollectionItem* Item, int Index, const QStringList& Names,
                             const QString& Rest, const QString& FullPath);
    void WritePathValue(TPersistent* Instance, const TPropInfo* Prop, const QString& Rest,
                        const QString& FullPath);
    void WriteObjectValue(TPersistent* Instance, const TPropInfo* Prop, const QString& Rest,
                          const QString& FullPath);

    QList<TComponent*> FComponentChain;
    QList<std::pair<QString, TStreamProc>> FBinaryProps;
    QList<std::pair<QString, TWriterProc>> FDefinedProps;
    TStoragePropertyInterceptorList FInterceptors;
};

// The raised texts, spelled as the system has always spelled them.
QString InvalidePropertyNameText(const QString& Name);
