/*
 * Keeps property paths sorted and free of duplicates and checks them against the live components
 * below a root. AddObject tests a path with CheckPath and then finds its place with ComparePaths;
 * SetRoot tests the whole list again. CheckPath follows component names up to "<P>" and hands the
 * rest to CheckPropertyPart, which walks through sub-objects and collection items. Properties that
 * an object defines itself are found by letting it report to a TDefinePropertyFiler.
 */
#include "grid/storage/property_names.h"

#include "grid/storage/component_paths.h"
#include "grid/storage/storage_property_interceptor.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/component.h"
#include "platform/rtl/number_format.h"
#include "platform/rtl/type_registry.h"

LT_DEFINE_CLASS(TPropertyNamesEh, TStringList)
LT_DEFINE_CLASS(TDefinePropertyFiler, TFiler)

namespace {

bool IsMarkerSegment(const QString& Segment)
{
    return Segment.compare(QLatin1String("<P>"), Qt::CaseInsensitive) == 0;
}

bool IsItemSegment(const QString& Segment)
{
    return Segment.startsWith(QLatin1String("<Item"), Qt::CaseInsensitive) ||
           Segment.compare(QLatin1String("<ForAllItems>"), Qt::CaseInsensitive) == 0;
}

int CompareSegments(const QString& A, const QString& B)
{
    if (IsMarkerSegment(A) != IsMarkerSegment(B))
        return IsMarkerSegment(A) ? -1 : 1;
    const bool aSpecial = A.startsWith(u'<');
    if (aSpecial != B.startsWith(u'<'))
        return aSpecial ? 1 : -1;
    // Two "<P>" segments also get here and compare as equal. Item segments compare as text, so
    // "<Item10>" sorts before "<Item2>".
    return A.compare(B, Qt::CaseInsensitive);
}

QStringList DefinedPropertyNames(TPersistent* Object)
{
    TDefinePropertyFiler filer;
    Object->DefineProperties(&filer);
    return filer.Names();
}

// The published property of the object, or of the interceptor that stands for its class.
const TPropInfo* StoredPropInfo(TPersistent* Object, const QString& Name)
{
    const TClass* interceptor = InterceptorClassFor(Object->ClassType()).Class;
    if (const TPropInfo* prop = interceptor ? GetPropInfo(interceptor, Name) : nullptr)
        return prop;
    return GetPropInfo(Object, Name);
}

// Whether the property part of a path (after "<P>.") names a stored property of Object. Under
// "<ForAllItems>" the first item stands for every item, and an empty collection accepts any
// property its item class publishes.
bool CheckPropertyPart(TPersistent* Object, const QStringList& Segments)
{
    for (qsizetype i = 0; i < Segments.size(); ++i) {
        const QString& segment = Segments[i];
        const bool last = i + 1 == Segments.size();
        auto* collection = ObjectAs<TCollection>(Object);
        if (collection && IsItemSegment(segment)) {
            if (segment.startsWith(QLatin1String("<Item"), Qt::CaseInsensitive)) {
                const int index = StrToInt(segment.mid(5, segment.size() - 6));
                if (index >= 0 && index < collection->Count())
                    Object = collection->Items(index);
            } else if (collection->Count() > 0) {
                Object = collection->Items(0);
            } else {
                return last || GetPropInfo(collection->ItemClass(), Segments[i + 1]);
            }
            if (last)
                return true;
            continue;
        }
        const TPropInfo* prop = StoredPropInfo(Object, segment);
        // A self-defined property offers no type information to descend by, so it counts only as
        // the end of a path.
        if (!prop)
            return DefinedPropertyNames(Object).contains(segment, Qt::CaseInsensitive) && last;
        if (last)
            return true;
        // Going deeper needs the object's own property, because the value is read from Object; one
        // that only the interceptor publishes can end a path but not continue it.
        const TPropInfo* own = GetPropInfo(Object, segment);
        TPersistent* next = own && own->PropType->Kind == tkClass && own->GetObject
                                ? ObjectAs<TPersistent>(GetObjectProp(Object, own))
                                : nullptr;
        if (!next)
            return false;
        Object = next;
    }
    // Reached only when nothing follows "<P>".
    return false;
}

} // namespace

int TPropertyNamesEh::ComparePaths(const QString& A, const QString& B)
{
    const QStringList a = A.split(u'.');
    const QStringList b = B.split(u'.');
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i)
        if (const int order = CompareSegments(a[i], b[i]))
            return order;
    // Equal so far, the shorter path goes first: "<P>.Columns" before "<P>.Columns.<Item0>".
    return int(a.size() - b.size());
}

int TPropertyNamesEh::AddObject(const QString& S, TObject* AObject)
{
    // While the root is loading its components may not exist yet, so paths go in unchecked.
    // Otherwise a path without "<P>" can raise here instead of giving -1.
    if (!IsLoadingRoot() && !CheckPath(S))
        return -1;
    int index = 0;
    for (; index < Count(); ++index) {
        const int order = ComparePaths(Strings(index), S);
        // A duplicate returns the index of the path already there, whose spelling and object stay.
        if (order == 0)
            return index;
        if (order > 0)
            break;
    }
    InsertItem(index, S, AObject);
    return index;
}

bool TPropertyNamesEh::IsLoadingRoot() const
{
    return !FRoot || FRoot->GetComponentState().Contains(csLoading);
}

void TPropertyNamesEh::SetRoot(TComponent* Value)
{
    FRoot = Value;
    if (!FRoot)
        return;
    // Backwards, so that a deletion does not shift the entries still to be tested.
    for (int i = Count() - 1; i >= 0; --i)
        if (!CheckPathQuietly(Strings(i)))
            Delete(i);
}

bool TPropertyNamesEh::CheckPathQuietly(const QString& Path) const
{
    try {
        return CheckPath(Path);
    } catch (const Exception&) {
        return false;
    }
}

bool TPropertyNamesEh::CheckPath(const QString& Path) const
{
    const QStringList segments = Path.split(u'.');
    TComponent* component = FRoot;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        // For "PBase.DBTip.<P>.Height" two components are looked up, and at index 2 the single
        // segment "Height" is passed on.
        if (IsMarkerSegment(segments[i]))
            return CheckPropertyPart(component, segments.mid(i + 1));
        component = FindChildByName(component, FRoot, segments[i], true);
        if (!component)
            return false;
    }
    // Only a path whose every segment names a component comes here; an unknown component has
    // already given false.
    throw Exception(QStringLiteral("Invalide property path: \"%1\"").arg(Path));
}

void TDefinePropertyFiler::DefineProperty(const QString& Name, const TReaderProc& ReadData,
                                          const TWriterProc& WriteData, bool HasData)
{
    (void)ReadData;
    (void)WriteData;
    (void)HasData;
    // The name counts even without data or a write procedure; TPropWriterEh is stricter and wants
    // the write procedure.
    FNames << Name;
}

void TDefinePropertyFiler::DefineBinaryProperty(const QString& Name, const TStreamProc& ReadData,
                                                const TStreamProc& WriteData, bool HasData)
{
    (void)ReadData;
    (void)WriteData;
    (void)HasData;
    FNames << Name;
}
