/*
 * Writes a chosen set of properties as a component stream, driven by paths. WriteProperties emits
 * the root's header and properties, then walks the child paths while FComponentChain keeps the
 * components whose entries are still open. The property part is resolved by recursion:
 * WritePropertyPath picks item or name, WriteNamedProperty finds the property, WriteObjectValue
 * descends into sub-objects and collections. FPropPath carries the prefix of nested names and is
 * put back by scope guards. The output is right only when the paths come grouped, as entries are
 * opened and closed in that order.
 */
#include "grid/storage/prop_writer.h"

#include "grid/storage/component_paths.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/number_format.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/type_registry.h"

#include <QScopeGuard>

#include <algorithm>

LT_DEFINE_CLASS(TPropWriterEh, TWriter)

namespace {

const QString PropertiesMarker = QStringLiteral("<P>");
const QString ForAllItemsSegment = QStringLiteral("<ForAllItems>");

// The segment before the first "." and the text after it ("" without one).
std::pair<QString, QString> SplitFirstSegment(const QString& Path)
{
    const QString segment = FirstPathSegment(Path);
    return {segment, Path.mid(segment.size() + 1)};
}

void RaiseComponentNameEmpty()
{
    throw Exception(QStringLiteral("Component name is empty."));
}

QString ItemPrefix(int Index)
{
    return QStringLiteral("__Item%1.").arg(Index);
}

} // namespace

QString InvalidePropertyNameText(const QString& Name)
{
    return QStringLiteral("Invalide property name: ") + Name;
}

TPropWriterEh::TPropWriterEh(TStream* Stream, int BufSize) : TWriter(Stream)
{
    (void)BufSize;
}

TPropWriterEh::~TPropWriterEh() = default;

void TPropWriterEh::WriteProperties(TComponent* Root, TStrings* Paths)
{
    // Runs on an exception too, so that a later call does not start with components of this one
    // still in the chain.
    const auto freeInterceptors = qScopeGuard([this] {
        FInterceptors.Clear();
        FComponentChain.clear();
    });
    QStringList paths;
    for (int i = 0; i < Paths->Count(); ++i)
        paths << Paths->Strings(i);
    SetRoot(Root);
    WriteSignature();
    WriteComponentHeader(Root);
    WriteRootPaths(paths);
    if (OnCustomProps)
        OnCustomProps(this);
    // The format wants a component's properties, a list end, its children and another list end.
    // This one closes the root's properties, so custom entries must be written before it.
    WriteListEnd();
    for (const QString& path : paths)
        if (FirstPathSegment(path) != PropertiesMarker)
            WriteChildPath(path);
    // With child components open, this closes the properties of the deepest one; the loop then
    // closes the child list of each component in the chain and the last call that of the root.
    // With A.B open that makes four list ends: B's properties, B's children, A's children, the
    // root's children.
    WriteListEnd();
    while (!FComponentChain.isEmpty()) {
        WriteListEnd();
        FComponentChain.removeLast();
    }
    WriteListEnd();
    FlushBuffer();
}

void TPropWriterEh::WriteRootPaths(const QStringList& Paths)
{
    for (const QString& path : Paths) {
        // Child paths are tested here as well, so a path without a dot raises before the first
        // child component is written.
        if (!path.contains(u'.'))
            RaiseComponentNameEmpty();
        const auto [first, rest] = SplitFirstSegment(path);
        if (first == PropertiesMarker)
            WritePropertyPath(FRoot, rest, path);
    }
}

void TPropWriterEh::WriteChildPath(const QString& Path)
{
    QString rest = Path;
    TComponent* component = FRoot;
    for (int level = 1;; ++level) {
        const auto [segment, after] = SplitFirstSegment(rest);
        if (segment == PropertiesMarker)
            break;
        if (segment.isEmpty())
            RaiseComponentNameEmpty();
        component = FindChildByName(component, FRoot, segment, true);
        // A component gone since the paths were checked: its properties cannot be written.
        if (!component)
            throw Exception(InvalidePropertyNameText(PropertiesMarker));
        EnterComponent(component, level);
        rest = after;
    }
    // The chain's last entry receives the value, whatever the path's own depth. A path of PBase
    // that came after one of PBase.DBTip would be written into DBTip, which is why a component's
    // own paths must come first.
    WritePropertyPath(FComponentChain.last(), SplitFirstSegment(rest).second, Path);
}

void TPropWriterEh::EnterComponent(TComponent* Component, int Level)
{
    const int open = int(FComponentChain.size());
    if (open >= Level) {
        if (FComponentChain.at(Level - 1)->GetName() == Component->GetName())
            return;
        // First the property list of the deepest component ends, then the child list of each one
        // leaving the chain. With A, B, C open, entering D at level 2 writes three list ends (C's
        // properties, C's children, B's children), and the chain becomes A, D.
        WriteListEnd();
        while (FComponentChain.size() >= Level) {
            WriteListEnd();
            FComponentChain.removeLast();
        }
    } else if (open > 0) {
        // Going one level down: the parent's properties end here and its child list begins.
        WriteListEnd();
    }
    WriteComponentHeader(Component);
    FComponentChain.append(Component);
}

void TPropWriterEh::WriteComponentHeader(TComponent* Component)
{
    WriteStr(Component->ClassName());
    WriteStr(Component->GetName());
}

void TPropWriterEh::WritePropertyPath(TPersistent* Instance, const QString& Path,
                                      const QString& FullPath)
{
    if (Path.isEmpty())
        throw Exception(QStringLiteral("Property name is empty."));
    const auto [segment, rest] = SplitFirstSegment(Path);
    if (segment != ForAllItemsSegment && !segment.startsWith(QLatin1String("<Item"))) {
        WriteNamedProperty(Instance, segment, rest, FullPath);
        return;
    }
    auto* collection = ObjectAs<TCollection>(Instance);
    if (!collection)
        throw Exception(QStringLiteral("Component type is not Collection."));
    WriteItemPath(collection, segment, rest, FullPath);
}

void TPropWriterEh::WriteNamedProperty(TPersistent* Instance, const QString& Name,
                                       const QString& Rest, const QString& FullPath)
{
    // An interceptor's readable property hides the one of the same name on the instance; otherwise
    // the instance is asked, then the properties it defines itself.
    if (TStoragePropertyInterceptor* interceptor = FInterceptors.For(Instance)) {
        const TPropInfo* prop = GetPropInfo(interceptor, Name);
        if (prop && prop->IsReadable()) {
            WritePathValue(interceptor, prop, Rest, FullPath);
            return;
        }
    }
    if (const TPropInfo* prop = GetPropInfo(Instance, Name)) {
        if (prop->IsReadable())
            WritePathValue(Instance, prop, Rest, FullPath);
        return;
    }
    if (!WriteDefinedProperty(Instance, Name))
        throw Exception(InvalidePropertyNameText(Name));
}

bool TPropWriterEh::WriteDefinedProperty(TPersistent* Instance, const QString& Name)
{
    // The two lists serve the whole writer and hold the entries of the last object asked, so they
    // are filled anew before the search.
    CollectDefinedProperties(Instance);
    const auto sameName = [&Name](const auto& Entry) {
        return Entry.first.compare(Name, Qt::CaseInsensitive) == 0;
    };
    const auto defined = std::find_if(FDefinedProps.begin(), FDefinedProps.end(), sameName);
    if (defined != FDefinedProps.end()) {
        WritePropName(Name);
        defined->second(this);
        return true;
    }
    const auto binary = std::find_if(FBinaryProps.begin(), FBinaryProps.end(), sameName);
    if (binary == FBinaryProps.end())
        return false;
    WritePropName(Name);
    WriteBinary(binary->second);
    return true;
}

void TPropWriterEh::WriteItemPath(TCollection* Collection, const QString& Segment,
                                  const QString& Rest, const QString& FullPath)
{
    if (Segment != ForAllItemsSegment) {
        // Cuts out the number between "<Item" and ">": "<Item12>" has 8 characters, so 2 are taken
        // from position 5, giving 12.
        const int index = StrToInt(Segment.mid(5, Segment.size() - 6));
        TCollectionItem* item = Collection->Items(index);
        WriteItemProperties(item, index, Rest.isEmpty() ? GetPropertyNames(item) : QStringList(),
                            Rest, FullPath);
        return;
    }
    if (!Rest.isEmpty() || Collection->Count() == 0) {
        for (int i = 0; i < Collection->Count(); ++i)
            WriteItemProperties(Collection->Items(i), i, {}, Rest, FullPath);
        return;
    }
    // The names are taken from item 0 and used for every item, so the items are expected to have
    // the same properties.
    const QStringList names = GetPropertyNames(Collection->Items(0));
    for (int i = 0; i < Collection->Count(); ++i)
        WriteItemProperties(Collection->Items(i), i, names, Rest, FullPath);
}

// The item's property path Rest, or each of Names when Rest is empty, under "__Item<Index>.".
void TPropWriterEh::WriteItemProperties(TCollectionItem* Item, int Index, const QStringList& Names,
                                        const QString& Rest, const QString& FullPath)
{
    const auto restore = qScopeGuard([this, outer = FPropPath] { FPropPath = outer; });
    // For "Columns.<Item0>.Width" the prefix is "Columns." on entry and "Columns.__Item0." from
    // here, so the value is named "Columns.__Item0.Width".
    FPropPath += ItemPrefix(Index);
    if (!Rest.isEmpty()) {
        WritePropertyPath(Item, Rest, FullPath);
        return;
    }
    for (const QString& name : Names)
        WritePropertyPath(Item, name, FullPath);
}

void TPropWriterEh::WritePathValue(TPersistent* Instance, const TPropInfo* Prop,
                                   const QString& Rest, const QString& FullPath)
{
    if (Prop->PropType->Kind == tkClass) {
        WriteObjectValue(Instance, Prop, Rest, FullPath);
        return;
    }
    if (!Rest.isEmpty())
        throw Exception(InvalidePropertyNameText(FirstPathSegment(Rest)));
    // No default value is looked at here, so a listed property is written even when it holds its
    // default.
    WritePropName(Prop->Name);
    if (Prop->PropType->Kind == tkMethod) {
        const TMethod method = GetMethodProp(Instance, Prop);
        if (method.IsAssigned())
            WriteIdent(method.Name);
        else
            WriteValue(vaNil);
        return;
    }
    WriteScalarValue(Prop->PropType, GetPropValue(Instance, Prop));
}

void TPropWriterEh::WriteObjectValue(TPersistent* Instance, const TPropInfo* Prop,
                                     const QString& Rest, const QString& FullPath)
{
    TObject* object = GetObjectProp(Instance, Prop);
    // A nil object ends the path here: "Font.Color" without a font writes Font as nil.
    if (!object) {
        WritePropName(Prop->Name);
        WriteValue(vaNil);
        return;
    }
    if (auto* component = ObjectAs<TComponent>(object)) {
        const QString name = ComponentReferenceName(component, FLookupRoot);
        // A reference is written as a name; with none to give, the property is left out entirely.
        if (!name.isEmpty()) {
            WritePropName(Prop->Name);
            WriteIdent(name);
        }
        return;
    }
    auto* persistent = ObjectAs<TPersistent>(object);
    if (!persistent)
        return;
    {
        // The block ends the longer prefix before the collection is named below; otherwise
        // "Columns" would come out as "Columns.Columns".
        const auto restore = qScopeGuard([this, outer = FPropPath] { FPropPath = outer; });
        FPropPath += Prop->Name + u'.';
        if (!Rest.isEmpty())
            WritePropertyPath(persistent, Rest, FullPath);
        else
            WriteAllProperties(persistent);
    }
    auto* collection = ObjectAs<TCollection>(persistent);
    if (collection && Rest.isEmpty()) {
        WritePropName(Prop->Name);
        const auto restore = qScopeGuard([this, outer = FPropPath] { FPropPath = outer; });
        // Names inside an item are relative to that item, so the outer prefix must go, but only
        // after the property's own name has used it.
        FPropPath.clear();
        WriteCollectionValue(collection);
    }
}

void TPropWriterEh::WriteAllProperties(TPersistent* Instance)
{
    for (const QString& name : GetPropertyNames(Instance))
        WritePropertyPath(Instance, name, name);
}

QStringList TPropWriterEh::GetPropertyNames(TPersistent* Instance)
{
    QStringList names;
    for (const TPropInfo* prop : GetPropList(Instance->ClassType())) {
        const TTypeKind kind = prop->PropType->Kind;
        if (kind == tkMethod)
            continue;
        if (kind != tkClass) {
            names << prop->Name;
            continue;
        }
        TObject* object = prop->GetObject ? GetObjectProp(Instance, prop) : nullptr;
        auto* persistent = ObjectAs<TPersistent>(object);
        if (!persistent || ObjectAs<TComponent>(object))
            continue;
        for (const QString& name : GetPropertyNames(persistent))
            names << prop->Name + u'.' + name;
        if (ObjectAs<TCollection>(object))
            names << prop->Name;
    }
    // Must follow the loop: the recursion above refills the same lists for each sub-object.
    CollectDefinedProperties(Instance);
    for (const auto& [name, proc] : FDefinedProps)
        names << name;
    for (const auto& [name, proc] : FBinaryProps)
        names << name;
    return names;
}

void TPropWriterEh::WriteCollectionValue(TCollection* Collection)
{
    const auto restore = qScopeGuard([this, outer = Ancestor()] { SetAncestor(outer); });
    SetAncestor(nullptr);
    // Two items give vaCollection, two pairs of list begin and end around their properties and one
    // closing list end; an empty collection gives the marker and the closing end.
    WriteValue(vaCollection);
    for (int i = 0; i < Collection->Count(); ++i) {
        WriteListBegin();
        WriteAllProperties(Collection->Items(i));
        WriteListEnd();
    }
    WriteListEnd();
}

void TPropWriterEh::CollectDefinedProperties(TPersistent* Instance)
{
    FDefinedProps.clear();
    FBinaryProps.clear();
    Instance->DefineProperties(this);
}

void TPropWriterEh::DefineProperty(const QString& Name, const TReaderProc& ReadData,
                                   const TWriterProc& WriteData, bool HasData)
{
    (void)ReadData;
    (void)HasData;
    // HasData is ignored, so a listed property is written even if the object reports nothing to
    // store; one without a write procedure stays unknown and its name raises.
    if (WriteData)
        FDefinedProps.append({Name, WriteData});
}

void TPropWriterEh::DefineBinaryProperty(const QString& Name, const TStreamProc& ReadData,
                                         const TStreamProc& WriteData, bool HasData)
{
    (void)ReadData;
    (void)HasData;
    if (WriteData)
        FBinaryProps.append({Name, WriteData});
}
