/*
 * Keeps a tree of named objects in which deleting one deletes its subtree and tells others about
 * it. FOwner and the owner's FComponents mirror each other, and FHearers holds those owned
 * components whose FHearsOfOthers is true. Notification runs down the tree through FHearers, while
 * links outside that path are stored on both sides in FFreeNotifies. On removal from an owner the
 * news goes out first and the lists change afterwards, so listeners still find the component in
 * place.
 */
#include "platform/rtl/component.h"

#include "platform/rtl/filer.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TComponent, TPersistent)
    LT_PROPERTY(Name, GetName, SetName)
    LT_STORED(false)
    LT_PROPERTY_DEFAULT(Tag, GetTag, SetTag, 0)
LT_END_CLASS

bool IsValidIdent(const QString& Ident)
{
    auto isAlpha = [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
    };
    if (Ident.isEmpty() || !isAlpha(Ident.front()))
        return false;
    for (QChar c : Ident)
        if (!isAlpha(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    return true;
}

TComponent::TComponent(TComponent* AOwner)
{
    // The name is still empty, so the insertion cannot clash. Descendant constructors have not run
    // yet: listeners of opInsert get a component of which only the TComponent part exists.
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    Destroying();
    // Linked components are told while the owned ones still exist. The owner comes last, and is
    // skipped when DestroyComponents has already detached this component.
    NotifyFreeNotifies();
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::Free()
{
    BeforeDestruction();
    Destroying();
    delete this;
}

void TComponent::SetName(const QString& NewName)
{
    // This test minds case and the clash test in ValidateRename does not, so Edit can become edit
    // without clashing with itself.
    if (FName == NewName)
        return;
    if (!NewName.isEmpty() && !IsValidIdent(NewName))
        throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(NewName));
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    else
        ValidateRename(nullptr, FName, NewName);
    FName = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const QString& CurName,
                                const QString& NewName)
{
    if (AComponent && CurName.compare(NewName, Qt::CaseInsensitive) != 0 && FindComponent(NewName))
        throw EComponentError(QStringLiteral("A component named %1 already exists").arg(NewName));
}

TComponent* TComponent::GetComponent(int Index) const
{
    if (Index < 0 || Index >= FComponents.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FComponents.at(Index);
}

int TComponent::GetComponentIndex() const
{
    return FOwner ? int(FOwner->FComponents.indexOf(this)) : -1;
}

TComponent* TComponent::FindComponent(const QString& AName) const
{
    if (AName.isEmpty())
        return nullptr;
    for (TComponent* component : FComponents)
        if (component->FName.compare(AName, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (AComponent->FOwner == this)
        return;
    // Checked before anything moves: when the name is taken, the exception leaves the component
    // with its former owner.
    ValidateRename(AComponent, QString(), AComponent->FName);
    // A component has one owner: taking it over releases it from the former one.
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (AComponent->FOwner != this)
        return;
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent)
{
    FComponents.append(AComponent);
    // The flag is still true when the constructor inserts; a descendant that clears it afterwards
    // is taken out of FHearers by HearOnlyOfReferencedComponents.
    if (AComponent->FHearsOfOthers)
        FHearers.append(AComponent);
    AComponent->FOwner = this;
}

// Components go mostly in the reverse order of their coming (an owner frees the last one first, a
// parent its last child first): looked for from the end, each is found at once, and the list
// closes the gap at its end without moving the others.
void TComponent::Remove(TComponent* AComponent)
{
    FComponents.removeAt(FComponents.lastIndexOf(AComponent));
    if (AComponent->FHearsOfOthers)
        FHearers.removeAt(FHearers.lastIndexOf(AComponent));
    AComponent->FOwner = nullptr;
}

void TComponent::HearOnlyOfReferencedComponents()
{
    if (!FHearsOfOthers)
        return;
    FHearsOfOthers = false;
    if (FOwner)
        FOwner->FHearers.removeAt(FOwner->FHearers.lastIndexOf(this));
}

void TComponent::DestroyComponents()
{
    while (!FComponents.isEmpty()) {
        TComponent* component = FComponents.last();
        // Detached before Free, so that its destructor finds no owner to call back and its
        // siblings are told while it is still whole. The list is read afresh each round because
        // Free may take others out of it.
        RemoveComponent(component);
        component->Free();
    }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    // A notified component may free others; the index follows the shrinking list.
    for (qsizetype i = FHearers.size() - 1; i >= 0; --i) {
        FHearers.at(i)->Notification(AComponent, Operation);
        // With five hearers and i at 4, a call that leaves two sets i to 2, and the decrement goes
        // on at 1, the last one left.
        i = std::min(i, FHearers.size());
    }
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!FOwner || AComponent->FOwner != FOwner || !FHearsOfOthers || !AComponent->FHearsOfOthers) {
        if (!FFreeNotifies.contains(AComponent)) {
            FFreeNotifies.append(AComponent);
            // The mutual call ends by itself: the other side stores this component and calls back,
            // and contains() then finds the entry already made.
            AComponent->FreeNotification(this);
        }
    }
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent)
{
    FFreeNotifies.removeOne(AComponent);
    if (FFreeNotifies.isEmpty())
        FComponentState.Exclude(csFreeNotification);
}

void TComponent::NotifyFreeNotifies()
{
    while (!FFreeNotifies.isEmpty()) {
        // Taken off before the call: the other side's RemoveFreeNotification then finds no entry
        // here, which removeOne tolerates.
        TComponent* other = FFreeNotifies.takeLast();
        other->Notification(this, opRemove);
        // Cleaned here too, in case an override of Notification does not pass the removal on.
        other->RemoveNotification(this);
    }
}

void TComponent::Loading()
{
    FComponentState.Include(csLoading);
}

void TComponent::Loaded()
{
    FComponentState.Exclude(csLoading);
}

void TComponent::Destroying()
{
    // Free and the destructor both come through here; a subtree already marked is not walked
    // again.
    if (FComponentState.Contains(csDestroying))
        return;
    FComponentState.Include(csDestroying);
    for (TComponent* component : FComponents)
        component->Destroying();
}

void TComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    if (Root != this)
        return;
    for (TComponent* component : FComponents)
        Proc(component);
}

QString TComponent::GetNamePath()
{
    return FName;
}

void TComponent::ReadState(TReader* Reader)
{
    Reader->ReadData(this);
}
