#pragma once
// TComponent: a named object with an owner. The owner frees the components it owns (the last one
// first), and every component under an owner hears of insertions and removals through
// Notification. A component that refers to one outside its owner asks to be told when it dies
// with FreeNotification. A kind of component that a form may own by the thousand (menu and
// toolbar entries) hears of no insertion or removal (HearOnlyOfReferencedComponents): each of its
// references asks for free notification, whoever owns the other side, so that adding and freeing
// a component costs the same whatever its owner holds.
//
// Free() is the way to destroy a component: it marks it (and everything it owns) csDestroying
// before any destructor runs, so code in a descendant's destructor sees the flag. Destructors of
// descendants run before TComponent's; a descendant whose owned components refer to its own
// members calls DestroyComponents() in its destructor.
#include "platform/rtl/persistent.h"
#include "platform/rtl/set.h"

#include <QList>
#include <QString>
#include <functional>

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
    csLoading,
    csReading,
    csWriting,
    csDesigning,
    csDestroying,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline
};
using TComponentState = TSet<TComponentStateItem>;

class TComponent;
class TReader;
using TGetChildProc = std::function<void(TComponent* Child)>;

class TComponent : public TPersistent {
    LT_DECLARE_CLASS(TComponent)
public:
    // Inserts the new component into AOwner (when given), which then owns it.
    explicit TComponent(TComponent* AOwner);
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    ~TComponent() override;

    // Marks the component and what it owns as being destroyed, then deletes it.
    void Free();

    const QString& GetName() const { return FName; }
    // An identifier (ASCII letters, digits, '_', not starting with a digit) or empty, unique
    // among the owner's components whatever its case. Raises EComponentError
    // "'<name>' is not a valid component name" or "A component named <name> already exists".
    virtual void SetName(const QString& NewName);
    int GetTag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    TComponent* GetOwner() override { return FOwner; }
    int GetComponentCount() const { return int(FComponents.size()); }
    // Raises EListError "List index out of bounds (<index>)" outside 0 .. count - 1.
    TComponent* GetComponent(int Index) const;
    // The position among the owner's components, -1 without an owner.
    int GetComponentIndex() const;
    // The owned component with this name, case-insensitive; nullptr for none or an empty name.
    TComponent* FindComponent(const QString& AName) const;
    // Takes AComponent over (from its former owner, if any) and tells everyone opInsert.
    void InsertComponent(TComponent* AComponent);
    // Tells everyone opRemove and releases AComponent without freeing it; nothing happens when
    // this component does not own it.
    void RemoveComponent(TComponent* AComponent);
    // Frees the owned components, the last one first.
    void DestroyComponents();

    // Told of a component inserted into or removed from the owner, or of the death of one that
    // asked for free notification. The default passes it to the owned components and forgets a
    // removed component's free notification.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // AComponent (and this component in turn) will be told when the other dies. Components of
    // the same owner hear of each other through the owner and need no entry, unless one of them
    // hears only of the components it refers to.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    TComponentState GetComponentState() const { return FComponentState; }
    // For the filer and the designer: csReading, csWriting, csFixups, csAncestor, csInline,
    // csDesigning, csUpdating.
    void IncludeState(TComponentStateItem Item) { FComponentState.Include(Item); }
    void ExcludeState(TComponentStateItem Item) { FComponentState.Exclude(Item); }
    // Before and after the properties are read from a stream: sets csLoading / clears it.
    virtual void Loading();
    virtual void Loaded();
    // Sets csDestroying here and in every owned component.
    void Destroying();
    // Runs once Free() has been called and before anything is torn down, while the component is
    // still whole: a form fires OnDestroy here.
    virtual void BeforeDestruction() {}

    // The components that a writer streams as children of this one. By default, when Root is
    // this component, the components it owns.
    virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
    virtual TComponent* GetParentComponent() { return nullptr; }
    // Called by a reader for a component nested in another one in a stream; a control makes
    // Value its parent.
    virtual void SetParentComponent(TComponent* Value) { (void)Value; }
    virtual bool HasParent() { return false; }
    // Reads the component's properties and nested components; a descendant may wrap it.
    virtual void ReadState(TReader* Reader);
    // The owner and the parent given to the components nested in this one in a stream; no owner
    // means the stream's root.
    virtual TComponent* GetChildOwner() { return nullptr; }
    virtual TComponent* GetChildParent() { return this; }
    // The name.
    QString GetNamePath() override;

protected:
    // Called by the constructor of a kind of component that asks for free notification of every
    // component it refers to: from then on it hears of no insertion into its owner nor removal
    // from it, and so passes none on to the components it owns.
    void HearOnlyOfReferencedComponents();
    // Raises "A component named ... already exists" when AComponent, owned here or being
    // inserted here, may not be named NewName instead of CurName.
    virtual void ValidateRename(TComponent* AComponent, const QString& CurName,
                                const QString& NewName);

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void RemoveNotification(TComponent* AComponent);
    void NotifyFreeNotifies();

    TComponent* FOwner = nullptr;
    QString FName;
    int FTag = 0;
    QList<TComponent*> FComponents;
    // The owned components that hear of insertions and removals, in the order they came.
    QList<TComponent*> FHearers;
    bool FHearsOfOthers = true;
    QList<TComponent*> FFreeNotifies;
    TComponentState FComponentState;
};

// Whether Ident is a component name: ASCII letters, digits and '_', not starting with a digit.
bool IsValidIdent(const QString& Ident);
