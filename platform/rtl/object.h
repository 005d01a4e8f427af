#pragma once
// The root of every class that the component model knows by name, and its metaclass.
// A class joins the model with LT_DECLARE_CLASS(Name) inside its body and
// LT_DEFINE_CLASS(Name, Parent) in its source file. The type registry builds on TClass.
#include <QString>

class TClass;

class TObject {
public:
    virtual ~TObject() = default;

    static const TClass* StaticClass();
    virtual const TClass* ClassType() const { return StaticClass(); }

    QString ClassName() const;
    bool InheritsFrom(const TClass* ancestor) const;
};

// Describes one class: its name and its parent. One static instance per class.
class TClass {
public:
    TClass(const char* name, const TClass* parent) : FName(QString::fromLatin1(name)), FParent(parent)
    {
    }
    TClass(const TClass&) = delete;
    TClass& operator=(const TClass&) = delete;

    const QString& ClassName() const { return FName; }
    const TClass* ClassParent() const { return FParent; }
    bool InheritsFrom(const TClass* ancestor) const { return DistanceTo(ancestor) >= 0; }
    // Number of steps up to the ancestor (0 for the class itself), -1 when it is not one.
    int DistanceTo(const TClass* ancestor) const;

private:
    QString FName;
    const TClass* FParent;
};

#define LT_DECLARE_CLASS(Name)                                                                     \
public:                                                                                            \
    static const TClass* StaticClass();                                                            \
    const TClass* ClassType() const override { return StaticClass(); }                             \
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
