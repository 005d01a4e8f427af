/*
 * Walks the stored component entries recursively and writes each value into the live object its
 * dotted name leads to. Every entry holds a prefix, a class name, a component name, a list of
 * properties and a list of child entries, and they must be consumed in that order.
 * ReadPathProperty is the recovery point: it remembers where a value starts, so a failed value can
 * be passed over whole. FSegmentName and FCanHandleExceptions carry the current name and the
 * recovery mode into the DefineProperty callbacks. FOwner and FParent follow the level being read.
 */
#include "grid/storage/prop_reader.h"

#include "grid/storage/component_paths.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/type_registry.h"

#include <QScopeGuard>

LT_DEFINE_CLASS(TPropReaderEh, TReader)

namespace {

void FreeStandIn(TComponent* Component)
{
    Component->Free();
}

QString NameForErrors(TPersistent* Instance)
{
    auto* component = ObjectAs<TComponent>(Instance);
    return component && !component->GetName().isEmpty() ? component->GetName()
                                                        : Instance->ClassName();
}

// The index of a stored item segment ("__Item3"), -1 when it has no digits.
int StoredItemIndex(const QString& Segment)
{
    // Six is the length of "__Item", so "__Item3" gives 3. A missing number, or one too large for
    // an int, fails in toInt and gives -1.
    qsizetype end = 6;
    while (end < Segment.size() && Segment[end].isDigit())
        ++end;
    bool ok = false;
    const int index = Segment.mid(6, end - 6).toInt(&ok);
    return ok ? index : -1;
}

} // namespace

TPropReaderEh::TPropReaderEh(TStream* Stream, int BufSize) : TReader(Stream)
{
    (void)BufSize;
}

TPropReaderEh::~TPropReaderEh() = default;

void TPropReaderEh::ReadRootComponent(TComponent* Root)
{
    ReadSignature();
    SetRoot(Root);
    FOwner = Root;
    FParent = Root;
    ReadComponentProps(Root);
}

void TPropReaderEh::ReadComponentProps(TComponent* Component)
{
    // Component entries and collections count their nesting in the same FDepth.
    const TStreamNesting level(FDepth);
    uint8_t flags = 0;
    int childPos = 0;
    // The flags and the child position are not used; they are read to bring the stream to the
    // class name.
    ReadPrefix(flags, childPos);
    ReadStr(); // the class name: the component found by name is taken as it is
    const QString name = ReadStr();
    std::unique_ptr<TComponent, void (*)(TComponent*)> standIn(nullptr, FreeStandIn);
    TComponent* target = Component;
    if (Component)
        FOwner = Component;
    else
        target = TargetOf(name, standIn);
    {
        // Closes the updates that item paths opened in ReadPathSegments, also when a property
        // throws. It runs before the interceptors are applied, so they meet collections that are
        // no longer updating.
        const auto endUpdates = qScopeGuard([this] {
            for (TCollection* collection : FUpdatingCollections)
                collection->EndUpdate();
            FUpdatingCollections.clear();
        });
        while (!EndOfList())
            ReadPathProperty(target);
        ReadListEnd();
    }
    // The child entries below use the same interceptor list, so this component's collected values
    // go out first.
    FInterceptors.ApplyToTargets();
    ReadComponentEntries(target);
}

// The child the entry names, or a stand-in without owner for one that no longer exists.
TComponent* TPropReaderEh::TargetOf(const QString& Name,
                                    std::unique_ptr<TComponent, void (*)(TComponent*)>& StandIn)
{
    if (TComponent* child = FindChildByName(FParent, FRoot, Name, true))
        return child;
    // The entry still needs a target: its properties and child entries have to be consumed for the
    // next sibling to be read from its start.
    StandIn.reset(new TComponent(nullptr));
    return StandIn.get();
}

void TPropReaderEh::ReadComponentEntries(TComponent* Target)
{
    // Each child entry searches below FParent, so the old level must come back, even after an
    // exception, before the next sibling is read.
    const auto restore = qScopeGuard([this, owner = FOwner, parent = FParent] {
        FOwner = owner;
        FParent = parent;
    });
    FOwner = Target->GetChildOwner();
    FParent = Target->GetChildParent();
    while (!EndOfList())
        ReadComponentProps(nullptr);
    ReadListEnd();
}

// A property that cannot be read is skipped whole (its value included), so that the next one
// is read from its start.
void TPropReaderEh::ReadPathProperty(TPersistent* Instance)
{
    const QString name = ReadStr();
    // This is the position after the name and before the value, to which a failed read returns.
    const int64_t valueStart = FStream->Position();
    FCanHandleExceptions = true;
    try {
        ReadPathSegments(Instance, name);
    } catch (const Exception& error) {
        const QString message = QStringLiteral("Error reading %1.%2: %3")
                                    .arg(NameForErrors(Instance), name, error.Message());
        // With recovery off, Error is not called at all and the exception ends the reading.
        if (!FCanHandleExceptions || !Error(message))
            throw EReadError(message);
        // The failed read may have stopped anywhere inside the value. Going back to its start lets
        // SkipValue pass exactly one value.
        FStream->SetPosition(valueStart);
        SkipValue();
    }
}

// For "Columns.__Item2.Width" the walk goes from the instance to its Columns collection, then to
// the item at index 2, and ReadLastSegment reads Width there. The value follows the whole name in
// the stream, so nothing is read from it on the way.
void TPropReaderEh::ReadPathSegments(TPersistent* Instance, const QString& Name)
{
    const QStringList segments = Name.split(u'.');
    TPersistent* object = Instance;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& segment = segments[i];
        FSegmentName = segment;
        auto* collection = ObjectAs<TCollection>(object);
        if (collection && segment.startsWith(QLatin1String("__Item"))) {
            const int index = StoredItemIndex(segment);
            if (index < 0)
                continue;
            // Several paths may lead into one collection. The list keeps it to one BeginUpdate,
            // matching the one EndUpdate in ReadComponentProps.
            if (!FUpdatingCollections.contains(collection)) {
                collection->BeginUpdate();
                FUpdatingCollections.append(collection);
            }
            if (index < collection->Count())
                object = collection->Items(index);
            continue;
        }
        if (i + 1 == segments.size()) {
            ReadLastSegment(Instance, object, Name, segment);
            return;
        }
        const TPropInfo* prop = GetPropInfo(object, segment);
        if (!prop)
            PropertyError(segment);
        // Only a readable class property that currently holds a persistent object can be stepped
        // through.
        TPersistent* next = prop->PropType->Kind == tkClass && prop->GetObject
                                ? ObjectAs<TPersistent>(GetObjectProp(object, prop))
                                : nullptr;
        if (!next) {
            SkipValue();
            throw EReadError(QStringLiteral("Invalid property path"));
        }
        object = next;
    }
    // The name ended at an item: no property to take the value.
    throw EReadError(QStringLiteral("Invalid property path"));
}

// The takers are tried in a fixed order: the interceptor, the event handler, the declared
// property, then the class's own streamed data. The first that takes the name ends the search.
void TPropReaderEh::ReadLastSegment(TPersistent* Instance, TPersistent* Object, const QString& Name,
                                    const QString& Segment)
{
    if (TStoragePropertyInterceptor* interceptor = FInterceptors.For(Object)) {
        const TPropInfo* prop = GetPropInfo(interceptor, Segment);
        // An interceptor takes only the names it can write. A form's Left goes to its interceptor,
        // while a name the interceptor lacks goes on to the form itself.
        if (prop && prop->IsWritable()) {
            ReadPathValue(interceptor, prop);
            return;
        }
    }
    if (Object == Instance && OnReadComponentProp) {
        bool processed = false;
        OnReadComponentProp(this, Name, processed);
        if (processed)
            return;
    }
    if (const TPropInfo* prop = GetPropInfo(Object, Segment)) {
        ReadPathValue(Object, prop);
        return;
    }
    // A class's own streamed data: its errors are its own and are not skipped.
    FCanHandleExceptions = false;
    // The object calls back into DefineProperty or DefineBinaryProperty for each name it knows,
    // and the one that matches FSegmentName reads the value and clears the name.
    Object->DefineProperties(this);
    FCanHandleExceptions = true;
    // A name still set here was claimed by no callback. Recovery is on again by now, so an unknown
    // name can be skipped like other errors.
    if (!FSegmentName.isEmpty())
        PropertyError(Segment);
}

// Values as the platform reads them (a variant's signed byte stays signed: -5 comes back as -5),
// events and references in the stored way.
void TPropReaderEh::ReadPathValue(TPersistent* Instance, const TPropInfo* Prop)
{
    if (!Prop->IsWritable())
        throw EReadError(QStringLiteral("Property is read-only"));
    switch (Prop->PropType->Kind) {
    case tkClass:
        ReadObjectProp(Instance, Prop);
        break;
    case tkMethod:
        ReadMethodValue(Instance, Prop);
        break;
    default:
        ReadPropValue(Instance, Prop);
        break;
    }
}

// A reference that finds nothing leaves the property as it is; one of another class than the
// property's is refused by the property's setter ("Invalid property value").
void TPropReaderEh::ReadReferenceProp(TPersistent* Instance, const TPropInfo* Prop)
{
    const QString reference = ReadIdent();
    TComponent* component = FindComponentByPath(FRoot, reference);
    // "DM.Table1" is first sought below the root. If that fails, "DM" is sought among the global
    // components and "Table1" below it. A name without a dot is never sought globally.
    if (!component && reference.contains(u'.'))
        if (TComponent* global = FindGlobalComponent(FirstPathSegment(reference)))
            component = FindComponentByPath(global, reference.mid(reference.indexOf(u'.') + 1));
    if (component)
        SetObjectProp(Instance, Prop, component);
}

void TPropReaderEh::ReadMethodValue(TPersistent* Instance, const TPropInfo* Prop)
{
    // A stored nil clears the handler, and ReadValue consumes the marker.
    if (NextValue() == vaNil) {
        ReadValue();
        SetMethodProp(Instance, Prop, TMethod());
        return;
    }
    const QString name = ReadIdent();
    // Handlers are bound to the root by name. A name its class does not have leaves the current
    // handler in place.
    if (FindMethod(FRoot->ClassType(), name))
        SetMethodProp(Instance, Prop, TMethod{FRoot, name});
}

void TPropReaderEh::ReadCollection(TCollection* Collection)
{
    const TStreamNesting level(FDepth);
    Collection->BeginUpdate();
    const auto endUpdate = qScopeGuard([Collection] { Collection->EndUpdate(); });
    // An empty stored list leaves the existing items alone; they are cleared only when at least
    // one item follows.
    if (!EndOfList())
        Collection->Clear();
    while (!EndOfList()) {
        const TValueType next = NextValue();
        // An item may be preceded by an integer. It is consumed and dropped, as items are added in
        // stream order.
        if (next == vaInt8 || next == vaInt16 || next == vaInt32)
            ReadInteger();
        TCollectionItem* item = Collection->Add();
        ReadListBegin();
        while (!EndOfList())
            ReadPathProperty(item);
        ReadListEnd();
    }
    ReadListEnd();
}

void TPropReaderEh::DefineProperty(const QString& Name, const TReaderProc& ReadData,
                                   const TWriterProc& WriteData, bool HasData)
{
    (void)WriteData;
    (void)HasData;
    if (!ReadData || Name.compare(FSegmentName, Qt::CaseInsensitive) != 0)
        return;
    ReadData(this);
    // Cleared only after ReadData, because nested properties read inside it set FSegmentName to
    // their own segments.
    FSegmentName.clear();
}

void TPropReaderEh::DefineBinaryProperty(const QString& Name, const TStreamProc& ReadData,
                                         const TStreamProc& WriteData, bool HasData)
{
    (void)WriteData;
    (void)HasData;
    if (!ReadData || Name.compare(FSegmentName, Qt::CaseInsensitive) != 0)
        return;
    // Unlike DefineProperty, a failure from here on may be skipped: the data is one binary value
    // that SkipValue can pass.
    FCanHandleExceptions = true;
    const QByteArray data = ReadBinary();
    // The callback gets a copy of the data, so reading too little of it does not shift the main
    // stream. Writing leaves the copy's position at its end, hence the return to 0.
    TMemoryStream stream;
    stream.WriteBuffer(data.constData(), data.size());
    stream.SetPosition(0);
    ReadData(&stream);
    FSegmentName.clear();
}

bool TPropReaderEh::Error(const QString& Message)
{
    // The inherited method is called first in either mode, so its error event is raised even when
    // the answer is already settled.
    const bool handled = TReader::Error(Message);
    return !ReportStorageErrors || handled;
}
