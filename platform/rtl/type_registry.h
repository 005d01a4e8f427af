#pragma once
// The type registry: classes by name with their ancestry and, for components, a factory; their
// published properties (inherited first, in declaration order, found by case-insensitive name)
// and published methods (the handlers a form resource binds to events by name).
//
// A class describes itself in its source file, in place of LT_DEFINE_CLASS:
//
//     LT_BEGIN_CLASS(TMyButton, TComponent)
//         LT_PROPERTY(Caption, GetCaption, SetCaption)
//         LT_PROPERTY_DEFAULT(Width, GetWidth, SetWidth, 75)
//         LT_PROPERTY_READONLY(Font, GetFont)          // a sub-object: only a getter
//         LT_PROPERTY(Text, GetText, SetText) LT_STORED(&Self::IsTextStored)
//         LT_EVENT(OnClick)                            // the std::function member FOnClick
//         LT_METHOD(ButtonClick)                       // a published handler
//     LT_END_CLASS
//
// Getter and setter are member functions or data members of the class (Self); the property's
// kind follows from the getter's type (or the setter's when there is no getter): int and smaller
// integers, qint64, QChar, double, QString, bool, registered enumerations, TSet<E>, T* of a class
// with StaticClass(), std::function (an event) or Variant. Modifiers after a property:
// LT_DEFAULT(value), LT_STORED(false or &Self::IsXStored), LT_TYPE(type info) for an integer type
// with identifiers.
//
// Registration happens before main() by a static object in the class's source file, and on the
// first call of StaticClass(). The linker drops an object file of a static library that nobody
// refers to, and its static object with it; so each folder whose classes are created by name
// offers one function that calls RegisterClasses({TA::StaticClass(), TB::StaticClass(), ...}),
// and the program calls it at start-up.
#include "platform/rtl/component.h"
#include "platform/rtl/type_info.h"

#include <QList>
#include <initializer_list>
#include <utility>

// Registers the class under its name. Registering it again does nothing; another class of the
// same name raises EFilerError "A class named <name> already exists".
void RegisterClass(const TClass* Class);
void RegisterClasses(std::initializer_list<const TClass*> Classes);
// The registered class of that name (case-insensitive), or nullptr.
const TClass* GetClass(const QString& ClassName);
// As GetClass, raising EClassNotFound "Class <name> not found" instead of answering nullptr.
const TClass* FindClass(const QString& ClassName);
// Parent steps from Class up to the ancestor named AncestorName (case-insensitive), -1 when no
// ancestor has that name.
int ClassDistance(const TClass* Class, const QString& AncestorName);

// A new component of the class owned by Owner (the virtual constructor). Raises EComponentError
// "Cannot create an instance of <class>" for a class without a factory.
TComponent* CreateComponent(const TClass* Class, TComponent* Owner);

// Inherited properties first; a property published again by a descendant keeps its place.
QList<const TPropInfo*> GetPropList(const TClass* Class);
// The property of that name (case-insensitive), or nullptr.
const TPropInfo* GetPropInfo(const TClass* Class, const QString& Name);
const TPropInfo* GetPropInfo(TObject* Instance, const QString& Name);

// Values of the ordinal, float, string and variant kinds. A property without getter or setter
// raises EPropertyError "Property is write-only" / "Property is read-only"; one of another kind
// raises EPropertyError "Invalid property type: <type>".
Variant GetPropValue(TObject* Instance, const TPropInfo* Prop);
void SetPropValue(TObject* Instance, const TPropInfo* Prop, const Variant& Value);
// By name; an unknown name raises EPropertyError "Property <name> does not exist".
Variant GetPropValue(TObject* Instance, const QString& Name);
void SetPropValue(TObject* Instance, const QString& Name, const Variant& Value);
// tkClass. An object that is not of the declared class raises EPropertyConvertError
// "Invalid property value".
TObject* GetObjectProp(TObject* Instance, const TPropInfo* Prop);
void SetObjectProp(TObject* Instance, const TPropInfo* Prop, TObject* Value);
// tkMethod. Getting answers the published method bound to the event, unassigned when none is or
// when code set a handler of its own. Setting binds the published method Value.Name of
// Value.Data (unassigned: clears the event); a method that does not exist, or whose signature is
// not the event's, raises EPropertyError and leaves the event as it was.
TMethod GetMethodProp(TObject* Instance, const TPropInfo* Prop);
void SetMethodProp(TObject* Instance, const TPropInfo* Prop, const TMethod& Value);
// Whether the property is written to a component stream at all.
bool IsStoredProp(TObject* Instance, const TPropInfo* Prop);
// Whether the value is the property's default (a writer leaves it out).
bool IsDefaultPropValue(TObject* Instance, const TPropInfo* Prop);

// The published method of that name (case-insensitive) of the class or an ancestor, or nullptr.
const TMethodInfo* FindMethod(const TClass* Class, const QString& Name);

namespace type_registry_detail {
[[noreturn]] void MethodNotFound(const QString& Method);
[[noreturn]] void MethodMismatch(const QString& Method, const QString& Event);

// The callable that an event holds when a published method is bound to it: the binding is kept
// so that it can be read back.
template <class Sig> struct TMethodHandler;
template <class R, class... A> struct TMethodHandler<R(A...)> {
    TMethod Method;
    R (*Call)(TObject* Data, A... Args);

    R operator()(A... Args) const { return Call(Method.Data, std::forward<A>(Args)...); }
};

template <class F> struct EventTraits;
template <class R, class... A> struct EventTraits<std::function<R(A...)>> {
    using Handler = TMethodHandler<R(A...)>;
    using Call = R (*)(TObject*, A...);
};

template <class M> struct MethodTraits;
template <class C, class R, class... A> struct MethodTraits<R (C::*)(A...)> {
    using Event = std::function<R(A...)>;
    template <auto Fn> static R Call(TObject* Data, A... Args)
    {
        return (static_cast<C*>(Data)->*Fn)(std::forward<A>(Args)...);
    }
};
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...) noexcept> : MethodTraits<R (C::*)(A...)> {
};

template <class M> struct SetterTraits;
template <class C, class R, class A> struct SetterTraits<R (C::*)(A)> {
    using Value = std::decay_t<A>;
};
template <class C, class R, class A>
struct SetterTraits<R (C::*)(A) noexcept> : SetterTraits<R (C::*)(A)> {
};

template <class T, class G, class S> auto PropertyValueType()
{
    if constexpr (!std::is_null_pointer_v<G>)
        return std::type_identity<std::decay_t<std::invoke_result_t<G, T&>>>{};
    else if constexpr (std::is_member_object_pointer_v<S>)
        return std::type_identity<std::decay_t<std::invoke_result_t<S, T&>>>{};
    else
        return std::type_identity<typename SetterTraits<S>::Value>{};
}

template <class T, class S, class V> void Assign(T& Instance, S Setter, V&& Value)
{
    if constexpr (std::is_member_object_pointer_v<S>)
        Instance.*Setter = std::forward<V>(Value);
    else
        (Instance.*Setter)(std::forward<V>(Value));
}

// The std::function that runs the published method Value.Name of Value.Data.
template <class F> F BindMethod(const TMethod& Value, const QString& Event)
{
    if (!Value.IsAssigned())
        return F();
    const TMethodInfo* method = FindMethod(Value.Data->ClassType(), Value.Name);
    if (!method)
        MethodNotFound(Value.Name);
    if (method->Type != TypeInfoOf<F>())
        MethodMismatch(method->Name, Event);
    using Traits = EventTraits<F>;
    return typename Traits::Handler{TMethod{Value.Data, method->Name},
                                    reinterpret_cast<typename Traits::Call>(method->Call)};
}

template <class F> TMethod BoundMethod(const F& Handler)
{
    const auto* handler = Handler.template target<typename EventTraits<F>::Handler>();
    return handler ? handler->Method : TMethod();
}
} // namespace type_registry_detail

// Fills a TClass with what the class publishes; TClassBuilder adds the typed part.
class TClassDescriber {
protected:
    explicit TClassDescriber(TClass& Class) : FClass(Class) {}

    TPropInfo& AddProperty(const char* Name, const TTypeInfo* Type);
    TPropInfo& LastProperty();
    void AddMethod(const char* Name, const TTypeInfo* Type, void (*Call)());
    void SetFactory(TComponentFactory Factory) { FClass.FFactory = Factory; }
    void SetStored(bool Value);
    // Replaces the last property's type by one of the same kind (an integer with identifiers).
    void SetType(const TTypeInfo* Type);

public:
    // Registers the described class by name.
    void Finish();

private:
    TClass& FClass;
};

template <class T> class TClassBuilder : public TClassDescriber {
public:
    explicit TClassBuilder(TClass& Class) : TClassDescriber(Class)
    {
        if constexpr (std::is_base_of_v<TComponent, T> && !std::is_abstract_v<T> &&
                      std::is_constructible_v<T, TComponent*>)
            SetFactory([](TComponent* Owner) -> TComponent* { return new T(Owner); });
    }

    // Getter or Setter may be nullptr (write-only, read-only).
    template <class G, class S> void Property(const char* Name, G Getter, S Setter)
    {
        using V = typename decltype(type_registry_detail::PropertyValueType<T, G, S>())::type;
        TPropInfo& prop = AddProperty(Name, TypeInfoOf<V>());
        if constexpr (!std::is_null_pointer_v<G>)
            AddGetter<V>(prop, Getter);
        if constexpr (!std::is_null_pointer_v<S>)
            AddSetter<V>(prop, Setter);
    }

    template <class D> void Default(const D& Value)
    {
        LastProperty().Default = type_info_detail::ToVariant<std::decay_t<D>>(Value);
    }
    void Stored(bool Value) { SetStored(Value); }
    void Stored(bool (T::*IsStored)() const)
    {
        LastProperty().Stored = [IsStored](TObject* Instance) {
            return (Self(Instance).*IsStored)();
        };
    }
    void Type(const TTypeInfo* Type) { SetType(Type); }

    template <auto Fn> void Method(const char* Name)
    {
        using Traits = type_registry_detail::MethodTraits<decltype(Fn)>;
        AddMethod(Name, TypeInfoOf<typename Traits::Event>(),
                  reinterpret_cast<void (*)()>(&Traits::template Call<Fn>));
    }

private:
    static T& Self(TObject* Instance) { return static_cast<T&>(*Instance); }

    template <class V, class G> static void AddGetter(TPropInfo& Prop, G Getter)
    {
        if constexpr (std::is_pointer_v<V>) {
            Prop.GetObject = [Getter](TObject* Instance) -> TObject* {
                return std::invoke(Getter, Self(Instance));
            };
        } else if constexpr (type_info_detail::IsFunction<V>::value) {
            Prop.GetMethod = [Getter](TObject* Instance) {
                return type_registry_detail::BoundMethod<V>(std::invoke(Getter, Self(Instance)));
            };
        } else {
            Prop.GetValue = [Getter](TObject* Instance) {
                return type_info_detail::ToVariant<V>(std::invoke(Getter, Self(Instance)));
            };
        }
    }

    template <class V, class S> static void AddSetter(TPropInfo& Prop, S Setter)
    {
        using namespace type_registry_detail;
        if constexpr (std::is_pointer_v<V>) {
            Prop.SetObject = [Setter](TObject* Instance, TObject* Value) {
                using C = std::remove_pointer_t<V>;
                C* object = ObjectAs<C>(Value);
                if (Value && !object)
                    type_info_detail::InvalidValue();
                Assign(Self(Instance), Setter, object);
            };
        } else if constexpr (type_info_detail::IsFunction<V>::value) {
            Prop.SetMethod = [Setter, Event = Prop.Name](TObject* Instance, const TMethod& Value) {
                Assign(Self(Instance), Setter, BindMethod<V>(Value, Event));
            };
        } else {
            Prop.SetValue = [Setter](TObject* Instance, const Variant& Value) {
                Assign(Self(Instance), Setter, type_info_detail::FromVariant<V>(Value));
            };
        }
    }
};

#define LT_BEGIN_CLASS(Name, Parent)                                                               \
    [[maybe_unused]] static const TClass* const LtRegistered##Name = Name::StaticClass();          \
    const TClass* Name::StaticClass()                                                              \
    {                                                                                              \
        static TClass Class(#Name, Parent::StaticClass());                                         \
        static const bool Described = [] {                                                         \
            using Self = Name;                                                                     \
            TClassBuilder<Self> B(Class);

#define LT_END_CLASS                                                                               \
    B.Finish();                                                                                    \
    return true;                                                                                   \
    }                                                                                              \
    ();                                                                                            \
    (void)Described;                                                                               \
    return &Class;                                                                                 \
    }

#define LT_PROPERTY(Name, Getter, Setter) B.Property(#Name, &Self::Getter, &Self::Setter);
#define LT_PROPERTY_READONLY(Name, Getter) B.Property(#Name, &Self::Getter, nullptr);
#define LT_PROPERTY_WRITEONLY(Name, Setter) B.Property(#Name, nullptr, &Self::Setter);
#define LT_PROPERTY_DEFAULT(Name, Getter, Setter, ...)                                             \
    LT_PROPERTY(Name, Getter, Setter)                                                              \
    LT_DEFAULT(__VA_ARGS__)
#define LT_EVENT(Name) B.Property(#Name, &Self::F##Name, &Self::F##Name);
#define LT_DEFAULT(...) B.Default(__VA_ARGS__);
#define LT_STORED(Value) B.Stored(Value);
#define LT_TYPE(TypeInfo) B.Type(TypeInfo);
#define LT_METHOD(Name) B.Method<&Self::Name>(#Name);
