// TWriter: components and their published properties, read through the type registry.
#include "platform/rtl/collection.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/type_registry.h"

#include <QScopeGuard>

// Streams a component tree: the signature, then for each component its class name, name,
// properties and children. Control recurses in two ways, from a component to its children and from
// a property into a sub-object or the items of a collection, and the second way comes back through
// WriteProperties. FPropPath is shared by these calls as the dotted prefix of the sub-object being
// written, so whoever changes it has to put it back. The root is set before anything is written,
// because the children are asked for against it.
void TWriter::WriteRootComponent(TComponent* Root)
{
    SetRoot(Root);
    WriteSignature();
    WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent* Component)
{
    Component->IncludeState(csWriting);
    // The guard clears the flag on every way out, so it does not stay set when a write below
    // throws.
    const auto done = qScopeGuard([Component] { Component->ExcludeState(csWriting); });
    WriteStr(Component->ClassName());
    WriteStr(Component->GetName());
    WriteProperties(Component);
    // Ends the property list; the second ending, after the children, closes theirs. Both are
    // written even when a list is empty.
    WriteListEnd();
    Component->GetChildren([this](TComponent* Child) { WriteComponent(Child); }, FRoot);
    WriteListEnd();
}

void TWriter::WriteProperties(TPersistent* Instance)
{
    for (const TPropInfo* prop : GetPropList(Instance->ClassType())) {
        const bool isObject = prop->PropType->Kind == tkClass;
        // An object property needs no setter, since the object it holds can be filled in place.
        if (prop->IsReadable() && (prop->IsWritable() || isObject) && IsStoredProp(Instance, prop))
            WritePropValue(Instance, prop);
    }
    Instance->DefineProperties(this);
}

void TWriter::WritePropValue(TPersistent* Instance, const TPropInfo* Prop)
{
    const TTypeInfo* type = Prop->PropType;
    if (type->Kind == tkClass) {
        WriteObjectProp(Instance, Prop);
        return;
    }
    if (type->Kind == tkMethod) {
        const TMethod method = GetMethodProp(Instance, Prop);
        if (method.IsAssigned()) {
            WritePropName(Prop->Name);
            WriteIdent(method.Name);
        }
        return;
    }
    // Object and method properties have returned by now, so only plain values are left out for
    // being the default.
    if (IsDefaultPropValue(Instance, Prop))
        return;
    WritePropName(Prop->Name);
    WriteScalarValue(type, GetPropValue(Instance, Prop));
}

void TWriter::WriteScalarValue(const TTypeInfo* Type, const Variant& Value)
{
    QString ident;
    switch (Type->Kind) {
    case tkInteger:
        if (Type->IntToIdent && Type->IntToIdent(Value.AsInteger(), ident))
            WriteIdent(ident);
        else
            WriteInteger(Value.AsInteger());
        break;
    case tkInt64:
        WriteInteger(Value.AsInt64());
        break;
    case tkChar:
        WriteChar(QChar(char16_t(Value.AsInteger())));
        break;
    case tkEnumeration:
        WriteIdent(GetEnumName(Type, Value.AsInteger()));
        break;
    case tkSet: {
        const TTypeInfo* element = Type->CompType;
        QStringList members;
        // Bit n stands for ordinal n: the value 5 gives the names of ordinals 0 and 2. The 64-bit
        // shift keeps ordinals above 31 usable.
        for (int ordinal : element->EnumValues)
            if (Value.AsInt64() & (qint64(1) << ordinal))
                members << GetEnumName(element, ordinal);
        WriteSet(members);
        break;
    }
    case tkFloat:
        WriteFloat(Value.AsDouble());
        break;
    case tkVariant:
        WriteVariant(Value);
        break;
    default:
        WriteString(Value.AsString());
        break;
    }
}

// A component is written as a reference; a collection whole; any other object as the properties
// of a sub-object ("Font.Name").
void TWriter::WriteObjectProp(TPersistent* Instance, const TPropInfo* Prop)
{
    TObject* object = GetObjectProp(Instance, Prop);
    if (auto* component = ObjectAs<TComponent>(object)) {
        // An empty name means no reference can be written, and the property is then left out
        // whole.
        const QString name = ReferenceName(component);
        if (!name.isEmpty()) {
            WritePropName(Prop->Name);
            WriteIdent(name);
        }
    } else if (auto* collection = ObjectAs<TCollection>(object)) {
        WritePropName(Prop->Name);
        WriteCollection(collection);
    } else if (auto* persistent = ObjectAs<TPersistent>(object)) {
        const auto restore = qScopeGuard([this, outerPath = FPropPath] { FPropPath = outerPath; });
        FPropPath += Prop->Name + u'.';
        WriteProperties(persistent);
    }
}

void TWriter::WriteCollection(TCollection* Value)
{
    const auto restore = qScopeGuard([this, outerPath = FPropPath] { FPropPath = outerPath; });
    // The names inside an item are relative to that item, so the outer prefix must not reach them.
    FPropPath.clear();
    WriteValue(vaCollection);
    for (int i = 0; i < Value->Count(); ++i) {
        WriteListBegin();
        WriteProperties(Value->Items(i));
        WriteListEnd();
    }
    WriteListEnd();
}

// The name the reader finds the component by: its own name under the root, "Form.Name" for a
// component of another root.
QString TWriter::ReferenceName(TComponent* Component) const
{
    if (Component == FLookupRoot)
        return Component->GetName();
    TComponent* owner = Component->GetOwner();
    if (owner == FLookupRoot)
        return Component->GetName();
    // Both names are needed for the dotted form; a component without an owner ends in the empty
    // string below.
    if (owner && !owner->GetName().isEmpty() && !Component->GetName().isEmpty())
        return owner->GetName() + u'.' + Component->GetName();
    return QString();
}
