/*
 * Answers questions about an object's class by climbing the parent links between metaclass
 * instances.
 */
#include "platform/rtl/object.h"

#include "platform/rtl/type_info.h"

const TClass* TObject::StaticClass()
{
    static const TClass Class("TObject", nullptr);
    return &Class;
}

QString TObject::ClassName() const
{
    return ClassType()->ClassName();
}

bool TObject::InheritsFrom(const TClass* ancestor) const
{
    return ClassType()->InheritsFrom(ancestor);
}

int TClass::DistanceTo(const TClass* ancestor) const
{
    int distance = 0;
    for (const TClass* c = this; c; c = c->ClassParent(), ++distance)
        if (c == ancestor)
            return distance;
    // A null ancestor also ends here, because the loop stops before comparing null, so
    // InheritsFrom(nullptr) is false.
    return -1;
}

TClass::TClass(const char* name, const TClass* parent)
    : FName(QString::fromLatin1(name)), FParent(parent)
{
}

TClass::~TClass() = default;
