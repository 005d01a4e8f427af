#pragma once
// Looks up a component that a form resource must hold, by name and class: a resource that lacks it
// is an error naming the resource and the component.
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"

#include <QString>

template <class T>
void FindFormComponent(TComponent* Owner, T*& Member, const char* Name, const QString& ResourceName)
{
    Member = dynamic_cast<T*>(Owner->FindComponent(QString::fromLatin1(Name)));
    if (!Member)
        throw EComponentError(
            QStringLiteral("%1: %2 is missing").arg(ResourceName, QString::fromLatin1(Name)));
}
