// TReader: components and their properties, created and set through the type registry.
#include "platform/rtl/collection.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/type_registry.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

// Raised once the message names its place, so that enclosing properties (a collection holding the
// item being read) pass it on unchanged.
class EPlacedReadError : public EReadError {
public:
    using EReadError::EReadError;
};

// A class that streams children in nested entries (controls inside a panel) takes the entry's
// component as its parent; components without the hook ignore it.
} // namespace

// A component reference waiting for the whole tree to be read, since the component it names may
// come later in the stream.
struct TReader::TFixup {
    TPersistent* Instance;
    const TPropInfo* Prop;
    QString Reference;
    QString Place; // "file(line): Root.Component.Property"
};

TReader::TReader(TStream* Stream, std::shared_ptr<const TStreamSource> Source)
    : TFiler(Stream), FSource(std::move(Source))
{
}

// Defined here because destroying the list of fixups needs the complete TFixup, which only this
// source file has.
TReader::~TReader() = default;

void TReader::RaiseAt(const QString& Message, int64_t Position)
{
    // Without a source map the message goes out with no place in front.
    const QString place = FSource ? FSource->Place(Position) : QString();
    throw EPlacedReadError(place + Message);
}

// For messages: a child Button1 of root Form1 gives "Form1.Button1", the root gives its name
// alone, and null gives an empty string.
QString TReader::ComponentPath(TComponent* Component) const
{
    if (!Component || Component == FRoot || !FRoot)
        return Component ? Component->GetName() : QString();
    return FRoot->GetName() + u'.' + Component->GetName();
}

// Depends on FPropPos and FCurrent, so it is right only while the property in question is being
// read.
QString TReader::PropertyPlace(const QString& PropPath) const
{
    const QString place = FSource ? FSource->Place(FPropPos) : QString();
    const QString component = ComponentPath(FCurrent);
    return component.isEmpty() ? place + PropPath : place + component + u'.' + PropPath;
}

// Reads a whole tree in fixed order: header, properties and children, references, then Loaded. A
// null Root is created from the stream's class name; a given one is filled and stays the caller's
// on failure.
TComponent* TReader::ReadRootComponent(TComponent* Root)
{
    ReadSignature();
    const int64_t position = FStream->Position();
    uint8_t flags = 0;
    int childPos = 0;
    ReadPrefix(flags, childPos);
    const QString className = ReadStr();
    const QString name = ReadStr();
    // Remembered now because Root is overwritten below, and only a root created here may be freed
    // on failure.
    const bool created = Root == nullptr;
    try {
        if (created)
            Root = ::CreateComponent(FindClass(className), nullptr);
        // A root that already has a name keeps it; the stream's name is used only for an unnamed
        // one.
        if (Root->GetName().isEmpty())
            Root->SetName(name);
    } catch (const Exception& error) {
        // Root is still null when finding or creating the class was what failed.
        if (created && Root)
            Root->Free();
        RaiseAt(name + QStringLiteral(": ") + error.Message(), position);
    }
    SetRoot(Root);
    FOwner = Root;
    FParent = Root;
    // A failed read can leave entries in both lists, with pointers into a tree that may be gone.
    FFixups.clear();
    FLoaded.clear();
    try {
        Root->Loading();
        Root->IncludeState(csReading);
        FLoaded.push_back(Root);
        Root->ReadState(this);
        // Runs after the last component exists and before CallLoaded, so Loaded already sees the
        // references set.
        ResolveFixups();
    } catch (...) {
        // A caller's root outlives the failure and must not stay marked as loading. This has to
        // come before Free, which destroys the components in the list.
        for (TComponent* component : FLoaded) {
            component->ExcludeState(csReading);
            component->ExcludeState(csLoading);
        }
        if (created)
            Root->Free();
        throw;
    }
    CallLoaded();
    return Root;
}

// A component whose reading fails is not freed here: it belongs to the root, which
// ReadRootComponent frees with everything in it when it created the root.
TComponent* TReader::ReadComponent(TComponent* Component)
{
    const int64_t position = FStream->Position();
    uint8_t flags = 0;
    int childPos = 0;
    ReadPrefix(flags, childPos);
    const QString className = ReadStr();
    const QString name = ReadStr();
    try {
        // With a component passed in, the class and name are read only to move past them.
        if (!Component)
            Component = CreateChild(flags, className, name);
    } catch (const Exception& error) {
        const QString path = FRoot ? FRoot->GetName() + u'.' + name : name;
        RaiseAt(path + QStringLiteral(": ") + error.Message(), position);
    }
    // An inherited entry can name a component that is already listed; a second entry would call
    // its Loaded twice.
    if (std::find(FLoaded.begin(), FLoaded.end(), Component) == FLoaded.end())
        FLoaded.push_back(Component);
    Component->Loading();
    Component->IncludeState(csReading);
    Component->ReadState(this);
    return Component;
}

TComponent* TReader::CreateChild(uint8_t Flags, const QString& ClassName, const QString& Name)
{
    // An inherited entry changes a component that the root already has, so nothing is created and
    // the class name is not used.
    if (Flags & ffInherited) {
        TComponent* existing = FRoot ? FRoot->FindComponent(Name) : nullptr;
        if (!existing)
            throw EReadError(QStringLiteral("Ancestor for '%1' not found").arg(Name));
        return existing;
    }
    TComponent* component = ::CreateComponent(FindClass(ClassName), FOwner);
    try {
        component->SetParentComponent(FParent);
        component->SetName(Name);
    } catch (...) {
        // The component is not in FLoaded yet, so freeing it here leaves no dangling pointer
        // there.
        component->Free();
        throw;
    }
    return component;
}

// The properties up to the list end, then the nested components with this one as their parent.
void TReader::ReadData(TComponent* Instance)
{
    const TStreamNesting level(FNesting);
    // Each nested component comes back through here and changes all three fields. The guard
    // restores them on an exception as well, so the next sibling gets the right parent and owner.
    const auto restore =
        qScopeGuard([this, outerCurrent = FCurrent, outerParent = FParent, outerOwner = FOwner] {
            FCurrent = outerCurrent;
            FParent = outerParent;
            FOwner = outerOwner;
        });
    FCurrent = Instance;
    while (!EndOfList())
        ReadProperty(Instance);
    ReadListEnd();
    // The component's own properties are complete at this point, although its children are still
    // to come.
    Instance->ExcludeState(csReading);
    FParent = Instance->GetChildParent();
    TComponent* childOwner = Instance->GetChildOwner();
    // Falling back to the root makes it the owner of nested components too, which lets
    // FindReference find them by name from the root.
    FOwner = childOwner ? childOwner : FRoot;
    while (!EndOfList())
        ReadComponent(nullptr);
    ReadListEnd();
}

// Reads one name and value. An error gets its place added and goes to OnError; if handled, reading
// continues with the next property, otherwise it ends the whole read.
void TReader::ReadProperty(TPersistent* Instance)
{
    const int64_t propPos = FStream->Position();
    FPropPos = propPos;
    const QString name = ReadStr();
    const QString outerPath = FPropPath;
    // FPropPath is the prefix left by an enclosing collection, such as "Columns[2].", or empty for
    // a component's own properties.
    const QString path = FPropPath + name;
    const int64_t valueStart = FStream->Position();
    try {
        TPersistent* target = Instance;
        const QStringList segments = name.split(u'.');
        // Walks through all segments but the last: for "Font.Color" the target becomes the Font
        // object and Color is set on it.
        for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
            const TPropInfo* prop = GetPropInfo(target, segments[i]);
            if (!prop)
                PropertyError(segments[i]);
            TPersistent* object = prop->PropType->Kind == tkClass && prop->GetObject
                                      ? ObjectAs<TPersistent>(GetObjectProp(target, prop))
                                      : nullptr;
            if (!object) {
                SkipValue();
                throw EReadError(QStringLiteral("Invalid property path"));
            }
            target = object;
        }
        // DefineProperty compares against this name, so it must be set before DefineProperties is
        // called below.
        FPropName = segments.last();
        if (const TPropInfo* prop = GetPropInfo(target, FPropName)) {
            FPropPath = path;
            ReadPropValue(target, prop);
        } else {
            target->DefineProperties(this);
            // Still set means that no DefineProperty call claimed the value.
            if (!FPropName.isEmpty())
                PropertyError(FPropName);
        }
    } catch (const EPlacedReadError&) {
        // The inner property has already named its place and asked OnError, so neither is repeated
        // here.
        FPropPath = outerPath;
        throw;
    } catch (const Exception& error) {
        FPropPath = outerPath;
        FPropPos = propPos; // items of a collection value moved it
        const QString message = PropertyPlace(path) + QStringLiteral(": ") + error.Message();
        if (!Error(message))
            throw EPlacedReadError(message);
        // The failure may have left the stream anywhere inside the value. Going back to its first
        // byte and skipping it whole lands exactly on the next name.
        FStream->SetPosition(valueStart);
        SkipValue();
    }
    FPropPath = outerPath;
    FPropName.clear();
}

// The property's declared type picks the reader, not the tag in the stream, so a value of the
// wrong kind raises instead of being stored.
void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* Prop)
{
    if (Prop->PropType->Kind == tkClass) {
        ReadObjectProp(Instance, Prop);
        return;
    }
    if (Prop->PropType->Kind == tkMethod) {
        ReadMethodProp(Instance, Prop);
        return;
    }
    if (!Prop->SetValue)
        throw EReadError(QStringLiteral("Property is read-only"));
    const TTypeInfo* type = Prop->PropType;
    Variant value;
    switch (type->Kind) {
    case tkInteger:
        // An integer may be written as a symbolic name, which only a type with an IdentToInt
        // converter accepts.
        if (NextValue() == vaIdent) {
            int number = 0;
            if (!type->IdentToInt || !type->IdentToInt(ReadIdent(), number))
                InvalidValue();
            value = Variant(number);
        } else
            value = Variant(ReadInteger());
        break;
    case tkInt64:
        value = Variant(qint64(ReadInt64()));
        break;
    case tkChar:
        value = Variant(int(ReadChar().unicode()));
        break;
    case tkEnumeration: {
        // Boolean values work here as well, because ReadIdent returns their tags as "False" and
        // "True".
        const int ordinal = GetEnumValue(type, ReadIdent());
        if (ordinal < 0)
            InvalidValue();
        value = Variant(ordinal);
        break;
    }
    case tkSet: {
        qint64 mask = 0;
        for (const QString& member : ReadSet()) {
            const int ordinal = GetEnumValue(type->CompType, member);
            if (ordinal < 0)
                InvalidValue();
            // Each member sets the bit of its ordinal: members 0 and 3 give 1 | 8 = 9.
            mask |= qint64(1) << ordinal;
        }
        value = Variant(mask);
        break;
    }
    case tkFloat:
        value = Variant(ReadFloat());
        break;
    case tkString:
        value = Variant(ReadString());
        break;
    case tkVariant:
        value = ReadVariant();
        break;
    default:
        SkipValue();
        throw EReadError(QStringLiteral("Invalid property type: %1").arg(type->TypeName()));
    }
    SetPropValue(Instance, Prop, value);
}

// nil, a collection read into the property's own collection, or a reference to a component.
void TReader::ReadObjectProp(TPersistent* Instance, const TPropInfo* Prop)
{
    switch (NextValue()) {
    case vaNil:
        ReadValue();
        SetObjectProp(Instance, Prop, nullptr);
        return;
    case vaCollection: {
        // The tag is taken here because ReadCollection starts at the first item.
        ReadValue();
        auto* collection =
            ObjectAs<TCollection>(Prop->GetObject ? GetObjectProp(Instance, Prop) : nullptr);
        // A collection is filled in place and never created, so the property must already return
        // one.
        if (!collection)
            InvalidValue();
        ReadCollection(collection);
        return;
    }
    case vaIdent:
        ReadReferenceProp(Instance, Prop);
        return;
    default:
        SkipValue();
        InvalidValue();
    }
}

void TReader::ReadReferenceProp(TPersistent* Instance, const TPropInfo* Prop)
{
    const TClass* declared = Prop->PropType->ClassType();
    // ResolveFixups relies on this check: it uses the declared class and sets the property without
    // testing either again.
    if (!Prop->SetObject || !declared || !declared->InheritsFrom(TComponent::StaticClass())) {
        SkipValue();
        InvalidValue();
    }
    // The place is worked out now, because by the time a fixup fails the current component, path
    // and position have moved on.
    FFixups.push_back({Instance, Prop, ReadIdent(), PropertyPlace(FPropPath)});
}

void TReader::ReadMethodProp(TPersistent* Instance, const TPropInfo* Prop)
{
    if (NextValue() == vaNil) {
        ReadValue();
        SetMethodProp(Instance, Prop, TMethod());
        return;
    }
    // The handler is recorded by name against the root, whichever component or item holds the
    // property.
    SetMethodProp(Instance, Prop, TMethod{FRoot, ReadIdent()});
}

void TReader::ReadCollection(TCollection* Collection)
{
    const TStreamNesting level(FNesting);
    Collection->BeginUpdate();
    const QString outerPath = FPropPath;
    // Ends the update and restores the path even when an item raises, so BeginUpdate always gets
    // its counterpart.
    const auto restore = qScopeGuard([this, Collection, outerPath] {
        FPropPath = outerPath;
        Collection->EndUpdate();
    });
    // Streamed items replace the existing ones, but an empty list leaves the collection as it was.
    if (!EndOfList())
        Collection->Clear();
    for (int index = 0; !EndOfList(); ++index) {
        const TValueType next = NextValue();
        // A number before an item is read and dropped; items are added in stream order and counted
        // by index.
        if (next == vaInt8 || next == vaInt16 || next == vaInt32)
            ReadInteger();
        TCollectionItem* item = Collection->Add();
        ReadListBegin();
        while (!EndOfList()) {
            // The third item of Columns puts "Columns[2]." before its property names, and nested
            // collections extend that prefix further.
            FPropPath = QStringLiteral("%1[%2].").arg(outerPath).arg(index);
            ReadProperty(item);
        }
        ReadListEnd();
    }
    ReadListEnd();
}

// The first segment is tried as the root's own name, then as a component of the root, then
// globally; each later segment is looked up inside the component found before it.
TComponent* TReader::FindReference(const QString& Path) const
{
    const QStringList segments = Path.split(u'.');
    // Without a root the undivided path goes to the global lookup.
    if (!FRoot)
        return FindGlobalComponent(Path);
    TComponent* component = nullptr;
    const QString& first = segments.first();
    if (first.compare(FRoot->GetName(), Qt::CaseInsensitive) == 0)
        component = FRoot;
    else if (!(component = FRoot->FindComponent(first)))
        component = FindGlobalComponent(first);
    // A segment that is not found ends the loop with null, which the caller reports.
    for (qsizetype i = 1; component && i < segments.size(); ++i)
        component = component->FindComponent(segments[i]);
    return component;
}

// The first reference that cannot be resolved ends the read; these errors are not offered to
// OnError.
void TReader::ResolveFixups()
{
    for (const TFixup& fixup : FFixups) {
        TComponent* component = FindReference(fixup.Reference);
        const TClass* declared = fixup.Prop->PropType->ClassType();
        if (!component)
            throw EPlacedReadError(
                QStringLiteral("%1: Component %2 not found").arg(fixup.Place, fixup.Reference));
        // The property expects its declared class, so a component of another class is refused
        // before it is assigned.
        if (!component->InheritsFrom(declared))
            throw EPlacedReadError(
                QStringLiteral("%1: Invalid property value: %2 is a %3, not a %4")
                    .arg(fixup.Place, fixup.Reference, component->ClassName(),
                         declared->ClassName()));
        SetObjectProp(fixup.Instance, fixup.Prop, component);
    }
    FFixups.clear();
}

void TReader::CallLoaded()
{
    // Works on a local list, so a Loaded that uses this reader again cannot change the list being
    // walked. The root comes first, and each component precedes those nested in it.
    const std::vector<TComponent*> loaded = std::move(FLoaded);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    FLoaded.clear();
    for (TComponent* component : loaded)
        component->Loaded();
}
