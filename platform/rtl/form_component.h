#pragma once
// Binds a form's members to the components its resource must hold, by name and class: a resource
// that lacks one, or holds it as another class, is an error naming the resource and the component.
//
//     const TFormComponentBinder form(this, QStringLiteral("main_window.form"));
//     LT_BIND_FORM_COMPONENTS(form, PTools, PKinds, BStart);
//
// binds each member to the component of its own name, so a name is written once.
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"

#include <QString>
#include <QStringList>

class TFormComponentBinder {
public:
    TFormComponentBinder(TComponent* Owner, const QString& ResourceName)
        : FOwner(Owner), FResourceName(ResourceName)
    {
    }

    template <class T> void Bind(T*& Member, const QString& Name) const
    {
        Member = dynamic_cast<T*>(FOwner->FindComponent(Name));
        if (!Member)
            throw EComponentError(QStringLiteral("%1: %2 is missing").arg(FResourceName, Name));
    }

    // Names holds the members' names as the macro below spells them: separated by commas.
    template <class... T> void BindByOwnNames(const char* Names, T*&... Members) const
    {
        const QStringList names = SplitNames(Names);
        qsizetype i = 0;
        (Bind(Members, names[i++]), ...);
    }

private:
    static QStringList SplitNames(const char* Names);

    TComponent* FOwner;
    QString FResourceName;
};

#define LT_BIND_FORM_COMPONENTS(Binder, ...) (Binder).BindByOwnNames(#__VA_ARGS__, __VA_ARGS__)
