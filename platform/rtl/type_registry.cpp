/*
 * Keeps the table of classes by name and reads and writes published properties through the
 * accessors in their descriptors. A TClassDescriber fills a TClass first: properties and methods
 * are appended, modifiers alter the property added last, and Finish enters the class in the table.
 * Name lookups then climb from a class to its parents, so a descendant's entry hides an
 * ancestor's. Access to values, objects and methods follows one pattern: check the kind, check
 * that an accessor exists, then call it.
 */
#include "platform/rtl/type_registry.h"

#include <QHash>

namespace {
// Keyed by the lower-case class name. Made on first use: registration runs from static objects
// of other files, in no particular order.
QHash<QString, const TClass*>& Classes()
{
    static QHash<QString, const TClass*> classes;
    return classes;
}

bool IsOrdinalKind(TTypeKind kind)
{
    return kind == tkInteger || kind == tkChar || kind == tkEnumeration || kind == tkSet ||
           kind == tkInt64;
}

[[noreturn]] void InvalidPropertyType(const TPropInfo* prop)
{
    // TypeName() rather than Name, because the descriptor of a class type has no Name of its own.
    throw EPropertyError(
        QStringLiteral("Invalid property type: %1").arg(prop->PropType->TypeName()));
}

void CheckKind(const TPropInfo* prop, bool valid)
{
    if (!valid)
        InvalidPropertyType(prop);
}

void CheckReadable(const TPropInfo* prop)
{
    if (!prop->IsReadable())
        throw EPropertyError(QStringLiteral("Property is write-only"));
}

void CheckWritable(const TPropInfo* prop)
{
    if (!prop->IsWritable())
        throw EPropertyError(QStringLiteral("Property is read-only"));
}

bool IsValueKind(TTypeKind kind)
{
    return kind != tkClass && kind != tkMethod;
}

const TPropInfo* ExistingProp(TObject* instance, const QString& name)
{
    const TPropInfo* prop = GetPropInfo(instance, name);
    if (!prop)
        throw EPropertyError(QStringLiteral("Property %1 does not exist").arg(name));
    return prop;
}
} // namespace

void RegisterClass(const TClass* Class)
{
    const QString key = Class->ClassName().toLower();
    // An unknown key yields nullptr, so one lookup tells a free name from a taken one. Identity is
    // the descriptor's address, which lets start-up code pass classes that are already registered.
    const TClass* known = Classes().value(key);
    if (known == Class)
        return;
    if (known)
        throw EFilerError(
            QStringLiteral("A class named %1 already exists").arg(Class->ClassName()));
    Classes().insert(key, Class);
}

void RegisterClasses(std::initializer_list<const TClass*> Classes)
{
    // The parameter hides the Classes() table here. If one class raises, those before it stay
    // registered.
    for (const TClass* c : Classes)
        RegisterClass(c);
}

const TClass* GetClass(const QString& ClassName)
{
    return Classes().value(ClassName.toLower());
}

const TClass* FindClass(const QString& ClassName)
{
    const TClass* result = GetClass(ClassName);
    if (!result)
        throw EClassNotFound(QStringLiteral("Class %1 not found").arg(ClassName));
    return result;
}

int ClassDistance(const TClass* Class, const QString& AncestorName)
{
    // The class itself is at distance 0 and its parent at 1; a null Class gives -1.
    int distance = 0;
    for (const TClass* c = Class; c; c = c->ClassParent(), ++distance)
        if (c->ClassName().compare(AncestorName, Qt::CaseInsensitive) == 0)
            return distance;
    return -1;
}

TComponent* CreateComponent(const TClass* Class, TComponent* Owner)
{
    // TClassBuilder sets a factory only for a non-abstract TComponent descendant that can be
    // constructed from an owner pointer.
    const TComponentFactory factory = Class->ComponentFactory();
    if (!factory)
        throw EComponentError(
            QStringLiteral("Cannot create an instance of %1").arg(Class->ClassName()));
    return factory(Owner);
}

QList<const TPropInfo*> GetPropList(const TClass* Class)
{
    QList<const TPropInfo*> result;
    if (!Class)
        return result;
    // Recursing before looking at the class's own properties puts the root's first. The null
    // parent ends the recursion.
    result = GetPropList(Class->ClassParent());
    for (const auto& prop : Class->DeclaredProperties()) {
        auto inherited = std::find_if(result.begin(), result.end(), [&](const TPropInfo* p) {
            return p->Name.compare(prop->Name, Qt::CaseInsensitive) == 0;
        });
        // If the ancestor lists Caption, Width and this class publishes Caption again, the order
        // stays Caption, Width, but Caption now points to this class's descriptor.
        if (inherited != result.end())
            *inherited = prop.get();
        else
            result.append(prop.get());
    }
    return result;
}

const TPropInfo* GetPropInfo(const TClass* Class, const QString& Name)
{
    // Starting at the class itself finds the most derived publication first, in agreement with the
    // replacement in GetPropList.
    for (const TClass* c = Class; c; c = c->ClassParent())
        for (const auto& prop : c->DeclaredProperties())
            if (prop->Name.compare(Name, Qt::CaseInsensitive) == 0)
                return prop.get();
    return nullptr;
}

const TPropInfo* GetPropInfo(TObject* Instance, const QString& Name)
{
    // Instance is dereferenced for its class, so it must not be null.
    return GetPropInfo(Instance->ClassType(), Name);
}

Variant GetPropValue(TObject* Instance, const TPropInfo* Prop)
{
    CheckKind(Prop, IsValueKind(Prop->PropType->Kind));
    // The builder sets only the accessors that fit the kind. Once the kind is known to be a value
    // kind, a readable property therefore has GetValue; calling an empty std::function would throw
    // std::bad_function_call.
    CheckReadable(Prop);
    return Prop->GetValue(Instance);
}

void SetPropValue(TObject* Instance, const TPropInfo* Prop, const Variant& Value)
{
    CheckKind(Prop, IsValueKind(Prop->PropType->Kind));
    CheckWritable(Prop);
    // The builder's setter converts the Variant before it assigns, so a value that fails
    // conversion leaves the property unchanged.
    Prop->SetValue(Instance, Value);
}

Variant GetPropValue(TObject* Instance, const QString& Name)
{
    return GetPropValue(Instance, ExistingProp(Instance, Name));
}

void SetPropValue(TObject* Instance, const QString& Name, const Variant& Value)
{
    SetPropValue(Instance, ExistingProp(Instance, Name), Value);
}

TObject* GetObjectProp(TObject* Instance, const TPropInfo* Prop)
{
    CheckKind(Prop, Prop->PropType->Kind == tkClass);
    CheckReadable(Prop);
    return Prop->GetObject(Instance);
}

void SetObjectProp(TObject* Instance, const TPropInfo* Prop, TObject* Value)
{
    CheckKind(Prop, Prop->PropType->Kind == tkClass);
    CheckWritable(Prop);
    // A null Value is passed on as null; an object of the wrong class raises before anything is
    // assigned.
    Prop->SetObject(Instance, Value);
}

TMethod GetMethodProp(TObject* Instance, const TPropInfo* Prop)
{
    CheckKind(Prop, Prop->PropType->Kind == tkMethod);
    CheckReadable(Prop);
    return Prop->GetMethod(Instance);
}

void SetMethodProp(TObject* Instance, const TPropInfo* Prop, const TMethod& Value)
{
    CheckKind(Prop, Prop->PropType->Kind == tkMethod);
    CheckWritable(Prop);
    Prop->SetMethod(Instance, Value);
}

bool IsStoredProp(TObject* Instance, const TPropInfo* Prop)
{
    return !Prop->Stored || Prop->Stored(Instance);
}

bool IsDefaultPropValue(TObject* Instance, const TPropInfo* Prop)
{
    // The value is read through the checked getters below, so a write-only property raises
    // EPropertyError instead of getting an answer.
    const TTypeKind kind = Prop->PropType->Kind;
    if (kind == tkClass)
        return GetObjectProp(Instance, Prop) == nullptr;
    if (kind == tkMethod)
        return !GetMethodProp(Instance, Prop).IsAssigned();
    const Variant value = GetPropValue(Instance, Prop);
    // Comparing as 64-bit integers lets a default written as the int 75 match a qint64 property
    // holding 75.
    if (IsOrdinalKind(kind))
        return Prop->Default && value.AsInt64() == Prop->Default->AsInt64();
    const Variant fallback = kind == tkFloat    ? Variant(0.0)
                             : kind == tkString ? Variant(QString())
                                                : Variant();
    const Variant& expected = Prop->Default ? *Prop->Default : fallback;
    switch (kind) {
    case tkFloat:
        // The comparison is exact: -0.0 counts as 0.0, and NaN never equals its default.
        return value.AsDouble() == expected.AsDouble();
    case tkString:
        return value.AsString() == expected.AsString();
    default:
        // The type must agree as well, so an integer 0 in a variant property is not taken for the
        // Unassigned fallback.
        return value.VarType() == expected.VarType() && value == expected;
    }
}

const TMethodInfo* FindMethod(const TClass* Class, const QString& Name)
{
    // The nearest class wins by name alone. BindMethod compares the signature afterwards, so a
    // descendant's method with another signature raises there even if an ancestor has a fitting
    // one.
    for (const TClass* c = Class; c; c = c->ClassParent())
        for (const auto& method : c->DeclaredMethods())
            if (method->Name.compare(Name, Qt::CaseInsensitive) == 0)
                return method.get();
    return nullptr;
}

namespace type_registry_detail {
// BindMethod dereferences the method right after this call, so it must never return.
void MethodNotFound(const QString& Method)
{
    throw EPropertyError(QStringLiteral("Method %1 not found").arg(Method));
}

void MethodMismatch(const QString& Method, const QString& Event)
{
    throw EPropertyError(
        QStringLiteral("Method %1 does not match the type of event %2").arg(Method, Event));
}
} // namespace type_registry_detail

TPropInfo& TClassDescriber::AddProperty(const char* Name, const TTypeInfo* Type)
{
    auto prop = std::make_unique<TPropInfo>();
    prop->Name = QString::fromLatin1(Name);
    prop->PropType = Type;
    // Holding each descriptor by unique_ptr keeps its address stable while the list grows, and the
    // lookups hand out such raw pointers.
    FClass.FProperties.push_back(std::move(prop));
    return *FClass.FProperties.back();
}

TPropInfo& TClassDescriber::LastProperty()
{
    // At least one property must have been added, so a modifier has to follow the property it
    // applies to.
    return *FClass.FProperties.back();
}

void TClassDescriber::AddMethod(const char* Name, const TTypeInfo* Type, void (*Call)())
{
    auto method = std::make_unique<TMethodInfo>();
    method->Name = QString::fromLatin1(Name);
    method->Type = Type;
    // The thunk's signature is erased here and survives only in Type; BindMethod casts it back
    // after comparing Type with the event's.
    method->Call = Call;
    FClass.FMethods.push_back(std::move(method));
}

void TClassDescriber::SetStored(bool Value)
{
    LastProperty().Stored = [Value](TObject*) { return Value; };
}

void TClassDescriber::SetType(const TTypeInfo* Type)
{
    TPropInfo& prop = LastProperty();
    // The accessors were already built for the original kind and are chosen by kind on each
    // access, so a change of kind would lead to an empty one.
    if (Type->Kind != prop.PropType->Kind)
        InvalidPropertyType(&prop);
    prop.PropType = Type;
}

void TClassDescriber::Finish()
{
    // The table keeps this address, so the TClass must live as long as lookups do; LT_BEGIN_CLASS
    // makes it a static. Finish comes last so that the class is fully described once it can be
    // found by name.
    RegisterClass(&FClass);
}
