#pragma once
// The root of every class that the component model knows by name, and its metaclass.
// A class joins the model with LT_DECLARE_CLASS(Name) inside its body and
// LT_DEFINE_CLASS(Name, Parent) in its source file. A class with published properties or methods,
// and every component that a form resource creates, uses LT_BEGIN_CLASS ... LT_END_CLASS from
// type_registry.h instead of LT_DEFINE_CLASS.
#include <QString>
#include <memory>
#include <vector>

class TClass;
class TComponent;
struct TPropInfo;
struct TMethodInfo;

class TObject {
public:
    virtual ~TObject() = default;

    static const TClass* StaticClass();
    virtual const TClass* ClassType() const { return StaticClass(); }

    QString ClassName() const;
    bool InheritsFrom(const TClass* ancestor) const;
};

using TComponentFactory = TComponent* (*)(TComponent* Owner);

// Describes one class: its name and its parent, and, once the type registry has described it, the
// properties and methods it publishes and how to create it. One static instance per class.
class TClass {
public:
    TClass(const char* name, const TClass* parent);
    ~TClass();
    TClass(const TClass&) = delete;
    TClass& operator=(const TClass&) = delete;

    const QString& ClassName() const { return FName; }
    const TClass* ClassParent() const { return FParent; }
    bool InheritsFrom(const TClass* ancestor) const { return DistanceTo(ancestor) >= 0; }
    // Number of steps up to the ancestor (0 for the class itself), -1 when it is not one.
    int DistanceTo(const TClass* ancestor) const;

    // The properties and methods this class itself publishes, in declaration order.
    const std::vector<std::unique_ptr<TPropInfo>>& DeclaredProperties() const
    {
        return FProperties;
    }
    const std::vector<std::unique_ptr<TMethodInfo>>& DeclaredMethods() const { return FMethods; }
    // Components are created by class name through this; nullptr for abstract classes and
    // classes that are not components.
    TComponentFactory ComponentFactory() const { return FFactory; }

private:
    friend class TClassDescriber;
    QString FName;
    const TClass* FParent;
    std::vector<std::unique_ptr<TPropInfo>> FProperties;
    std::vector<std::unique_ptr<TMethodInfo>> FMethods;
    TComponentFactory FFactory = nullptr;
};

#define LT_DECLARE_CLASS(Name)                                                                     \
public:                                                                                            \
    static const TClass* StaticClass();                                                            \
    const TClass* ClassType() const override                                                       \
    {                                                                                              \
        return StaticClass();                                                                      \
    }                                                                                              \
                                                                                                   \
private:

#define LT_DEFINE_CLASS(Name, Parent)                                                              \
    const TClass* Name::StaticClass()                                                              \
    {                                                                                              \
        static const TClass Class(#Name, Parent::StaticClass());                                   \
        return &Class;                                                                             \
    }

// The object as T when it is one (by the model's class, not C++ RTTI), else nullptr.
template <class T> T* ObjectAs(TObject* object)
{
    return object && object->InheritsFrom(T::StaticClass()) ? static_cast<T*>(object) : nullptr;
}

// Interfaces are abstract C++ classes that a class derives from besides its TObject ancestry (an
// edit is also an IInplaceEditHolderEh). Asking an object for one is a dynamic_cast: a lookup by
// interface id would add nothing that C++ does not already know, so there is no QueryInterface.
template <class I> I* Supports(TObject* object)
{
    return dynamic_cast<I*>(object);
}

template <class I> bool Supports(TObject* object, I*& intf)
{
    intf = dynamic_cast<I*>(object);
    return intf != nullptr;
}
