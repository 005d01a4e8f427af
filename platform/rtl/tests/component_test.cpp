/*
 * Exercises component ownership, naming, state flags and free notifications. A logging component
 * appends to a shared list what it hears and its own destruction, so tests can compare whole
 * sequences of events. The fixture empties the list before each test, and tests often empty it
 * again after their setup to see just the step in question. Components with an owner are left for
 * it to free; those made with new and without one need an explicit Free.
 */
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/type_registry.h"

#include <gtest/gtest.h>

namespace {

QStringList Log;

// Logs what it hears, and its own destruction, into Log.
class TLoggingComponent : public TComponent {
    LT_DECLARE_CLASS(TLoggingComponent)
public:
    explicit TLoggingComponent(TComponent* AOwner, const QString& Name = QString())
        : TComponent(AOwner)
    {
        // The base constructor has already entered the component into its owner, so the others
        // hear of the insertion while its name is still empty.
        SetName(Name);
    }
    ~TLoggingComponent() override
    {
        // A "!" marks a destructor entered without csDestroying set. The expected logs hold none,
        // so Free and a dying owner must set the flag before the most derived destructor runs.
        Log.append(QStringLiteral("~%1%2").arg(GetName(), GetComponentState().Contains(csDestroying)
                                                              ? QString()
                                                              : QStringLiteral("!")));
    }

    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        // Reads as hearer, sign, subject: "B:-A" means that B was told of A's removal.
        Log.append(QStringLiteral("%1:%2%3").arg(
            GetName(), Operation == opInsert ? QStringLiteral("+") : QStringLiteral("-"),
            AComponent->GetName()));
        if (PassOn)
            TComponent::Notification(AComponent, Operation);
    }

    // Set to false, it keeps the news from the base class, which then cannot tidy up its own
    // records in Notification.
    bool PassOn = true;
};

LT_BEGIN_CLASS(TLoggingComponent, TComponent)
LT_END_CLASS

// An interface a component may offer besides its ancestry.
class IPopupOwner {
public:
    virtual ~IPopupOwner() = default;
    virtual QString PopupText() = 0;
};

class TPopupOwnerComponent : public TComponent, public IPopupOwner {
    LT_DECLARE_CLASS(TPopupOwnerComponent)
public:
    using TComponent::TComponent;
    QString PopupText() override { return QStringLiteral("owner"); }
};

LT_BEGIN_CLASS(TPopupOwnerComponent, TComponent)
LT_END_CLASS

class ComponentTest : public testing::Test {
protected:
    void SetUp() override { Log.clear(); }
};

TEST_F(ComponentTest, OwnerFreesItsComponentsLastFirstTellingTheOthers)
{
    auto* owner = new TLoggingComponent(nullptr, QStringLiteral("Owner"));
    new TLoggingComponent(owner, QStringLiteral("A"));
    new TLoggingComponent(owner, QStringLiteral("B"));
    new TLoggingComponent(owner, QStringLiteral("C"));
    // Drops the lines logged while the three were being inserted, so the comparison starts with
    // the destruction.
    Log.clear();

    // C goes first: C, B and A are told "-C" in that order, then C's destructor runs. For B only B
    // and A are left to tell, and for A only A itself.
    owner->Free();

    // The owner's own destructor runs first, with its components still there. Each removal then
    // reaches, through the owner, every component it still owns.
    EXPECT_EQ(Log, QStringList({"~Owner", "C:-C", "B:-C", "A:-C", "~C", "B:-B", "A:-B", "~B",
                                "A:-A", "~A"}));
}

TEST_F(ComponentTest, InsertionIsAnnouncedToTheOwnerAndItsComponents)
{
    TComponent owner(nullptr);
    new TLoggingComponent(&owner, QStringLiteral("A"));
    Log.clear();
    auto* b = new TLoggingComponent(&owner);

    // Nothing follows the plus because the new component has no name.
    EXPECT_TRUE(Log.contains(QStringLiteral("A:+")));
    EXPECT_EQ(owner.GetComponentCount(), 2);
    EXPECT_EQ(owner.GetComponent(1), b);
    EXPECT_EQ(b->GetComponentIndex(), 1);
    // The owner has no owner itself, so it has no index.
    EXPECT_EQ(owner.GetComponentIndex(), -1);
}

TEST_F(ComponentTest, ComponentFreedByItselfLeavesItsOwner)
{
    TComponent owner(nullptr);
    auto* a = new TLoggingComponent(&owner, QStringLiteral("A"));
    auto* b = new TLoggingComponent(&owner, QStringLiteral("B"));
    Log.clear();

    // The reverse of being freed by the owner: "~A" precedes the removal. A does not hear of it,
    // since by then only its base part is left and virtual calls no longer reach its override.
    a->Free();

    // It leaves its owner once its own destructor has run.
    EXPECT_EQ(Log, QStringList({"~A", "B:-A"}));
    EXPECT_EQ(owner.GetComponentCount(), 1);
    EXPECT_EQ(owner.GetComponent(0), b);
}

TEST_F(ComponentTest, InsertAndRemoveMoveAComponentBetweenOwners)
{
    TComponent first(nullptr);
    TComponent second(nullptr);
    auto* a = new TLoggingComponent(&first, QStringLiteral("A"));

    // Inserting takes the component out of its former owner, so no RemoveComponent is needed
    // first.
    second.InsertComponent(a);
    EXPECT_EQ(a->GetOwner(), &second);
    EXPECT_EQ(first.GetComponentCount(), 0);
    EXPECT_EQ(second.GetComponentCount(), 1);

    first.RemoveComponent(a); // not first's: nothing happens
    EXPECT_EQ(a->GetOwner(), &second);

    second.RemoveComponent(a);
    EXPECT_EQ(a->GetOwner(), nullptr);
    EXPECT_EQ(second.GetComponentCount(), 0);
    // Nobody owns it after the removal, so the test has to free it.
    a->Free();
}

TEST_F(ComponentTest, FreeNotificationTellsEitherSideOfTheOthersDeath)
{
    // The link has to be undone from both ends, so each side gets its turn to die first.
    for (bool watchedDiesFirst : {true, false}) {
        SCOPED_TRACE(watchedDiesFirst);
        Log.clear();
        auto* watcher = new TLoggingComponent(nullptr, QStringLiteral("W"));
        auto* watched = new TLoggingComponent(nullptr, QStringLiteral("X"));
        watched->FreeNotification(watcher);
        // Both sides carry the flag, as each must know of the other to take itself off the other's
        // list.
        EXPECT_TRUE(watcher->GetComponentState().Contains(csFreeNotification));
        EXPECT_TRUE(watched->GetComponentState().Contains(csFreeNotification));

        TLoggingComponent* first = watchedDiesFirst ? watched : watcher;
        TLoggingComponent* second = watchedDiesFirst ? watcher : watched;
        first->Free();
        // The survivor's line is "W:-X" when the watched one dies first and "X:-W" when the
        // watcher does.
        EXPECT_TRUE(Log.contains(second->GetName() + QStringLiteral(":-") +
                                 (watchedDiesFirst ? QStringLiteral("X") : QStringLiteral("W"))));
        // The only link is gone, so the flag goes too, and freeing the second must not reach for
        // the first.
        EXPECT_FALSE(second->GetComponentState().Contains(csFreeNotification));
        second->Free();
    }
}

TEST_F(ComponentTest, FreeNotificationIsCleanedEvenWhenTheListenerKeepsTheNewsToItself)
{
    auto* watcher = new TLoggingComponent(nullptr, QStringLiteral("W"));
    // The watcher's base class never sees the removal, so the dying component has to undo the link
    // itself.
    watcher->PassOn = false;
    auto* watched = new TLoggingComponent(nullptr, QStringLiteral("X"));
    watched->FreeNotification(watcher);

    watched->Free();
    EXPECT_FALSE(watcher->GetComponentState().Contains(csFreeNotification));
    Log.clear();
    watcher->Free();
    // The watcher's own end logs its destructor alone, with no further word about X.
    EXPECT_EQ(Log, QStringList({"~W"}));
}

TEST_F(ComponentTest, RemovedFreeNotificationIsNoLongerSent)
{
    auto* watcher = new TLoggingComponent(nullptr, QStringLiteral("W"));
    auto* watched = new TLoggingComponent(nullptr, QStringLiteral("X"));
    watched->FreeNotification(watcher);
    watched->RemoveFreeNotification(watcher);
    Log.clear();

    watched->Free();
    EXPECT_EQ(Log, QStringList({"~X"}));
    watcher->Free();
}

TEST_F(ComponentTest, NamesMustBeIdentifiers)
{
    // An empty name is allowed, while a leading digit, a space, a dot, a tab or a letter outside
    // ASCII is not.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"Button1", true},    {"_private", true}, {"", true},        {"1Button", false},
        {"Two words", false}, {"A.B", false},     {"Кнопка", false}, {"Tab\t", false},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        TComponent component(nullptr);
        // Starting from a valid name lets the refused cases show that the old name stays.
        component.SetName(QStringLiteral("Before"));
        if (c.valid) {
            component.SetName(name);
            EXPECT_EQ(component.GetName(), name);
        } else {
            try {
                component.SetName(name);
                // Reached only if SetName accepted the name, which fails the test.
                ADD_FAILURE() << "no error";
            } catch (const EComponentError& e) {
                EXPECT_EQ(e.Message(),
                          QStringLiteral("'%1' is not a valid component name").arg(name));
            }
            EXPECT_EQ(component.GetName(), QStringLiteral("Before"));
        }
    }
}

TEST_F(ComponentTest, NamesAreUniqueAmongTheOwnersComponentsWhateverTheirCase)
{
    TComponent owner(nullptr);
    TComponent* a = new TComponent(&owner);
    TComponent* b = new TComponent(&owner);
    a->SetName(QStringLiteral("Button1"));

    try {
        b->SetName(QStringLiteral("BUTTON1"));
        ADD_FAILURE() << "no error";
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("A component named BUTTON1 already exists"));
    }
    // The refused name is not kept, so the component stays unnamed.
    EXPECT_EQ(b->GetName(), QString());

    // The search for duplicates must pass over the component itself, or "BUTTON1" would clash with
    // its own "Button1".
    a->SetName(QStringLiteral("BUTTON1")); // renaming itself by case only
    EXPECT_EQ(a->GetName(), QStringLiteral("BUTTON1"));

    TComponent other(nullptr); // another owner's namespace
    (new TComponent(&other))->SetName(QStringLiteral("Button1"));
}

TEST_F(ComponentTest, InsertingADuplicateNameIsRefusedAndChangesNothing)
{
    TComponent owner(nullptr);
    (new TComponent(&owner))->SetName(QStringLiteral("Edit"));
    TComponent former(nullptr);
    TComponent* stray = new TComponent(&former);
    // Differs from "Edit" by case alone, which is enough to clash once both have the same owner.
    stray->SetName(QStringLiteral("edit"));

    // The name must be checked before the component leaves its former owner; otherwise the refusal
    // would leave it with none.
    EXPECT_THROW(owner.InsertComponent(stray), EComponentError);
    EXPECT_EQ(stray->GetOwner(), &former);
    EXPECT_EQ(owner.GetComponentCount(), 1);
}

TEST_F(ComponentTest, FindComponentIgnoresCase)
{
    TComponent owner(nullptr);
    TComponent* grid = new TComponent(&owner);
    grid->SetName(QStringLiteral("GridMain"));
    new TComponent(&owner); // unnamed

    EXPECT_EQ(owner.FindComponent(QStringLiteral("gridmain")), grid);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("GRIDMAIN")), grid);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Grid")), nullptr);
    // An empty name finds nothing, even though the owner holds an unnamed component.
    EXPECT_EQ(owner.FindComponent(QString()), nullptr);
    // There are two components, so the valid indexes are 0 and 1.
    EXPECT_THROW(owner.GetComponent(2), EListError);
    EXPECT_THROW(owner.GetComponent(-1), EListError);
}

TEST_F(ComponentTest, StateFollowsLoadingAndDestruction)
{
    TComponent owner(nullptr);
    TComponent* child = new TComponent(&owner);

    owner.Loading();
    EXPECT_TRUE(owner.GetComponentState().Contains(csLoading));
    owner.Loaded();
    EXPECT_FALSE(owner.GetComponentState().Contains(csLoading));

    owner.Destroying();
    // Destroying passes the flag on to the owned components but frees nothing: the child is still
    // alive to be asked.
    EXPECT_TRUE(child->GetComponentState().Contains(csDestroying));

    // A descendant's destructor, which runs first, sees the flag when its owner frees it.
    auto* logged = new TLoggingComponent(nullptr, QStringLiteral("Owner"));
    new TLoggingComponent(logged, QStringLiteral("A"));
    Log.clear();
    logged->Free();
    // The whole string must match, so a destructor that missed the flag would log "~A!" and fail
    // here.
    EXPECT_TRUE(Log.contains(QStringLiteral("~A")));
    EXPECT_TRUE(Log.contains(QStringLiteral("~Owner")));
}

TEST_F(ComponentTest, GetChildrenGivesTheOwnedComponentsOnlyToTheRoot)
{
    TComponent owner(nullptr);
    TComponent* a = new TComponent(&owner);
    TComponent* b = new TComponent(&owner);
    TComponent other(nullptr);

    QList<TComponent*> children;
    // The second argument is the root. Owned components are handed out, in order of insertion,
    // when it is the component asked; any other root gets none of them.
    owner.GetChildren([&](TComponent* Child) { children.append(Child); }, &owner);
    EXPECT_EQ(children, QList<TComponent*>({a, b}));
    children.clear();
    owner.GetChildren([&](TComponent* Child) { children.append(Child); }, &other);
    EXPECT_TRUE(children.isEmpty());
}

TEST_F(ComponentTest, ComponentsAreCreatedByClassNameWithTheirOwner)
{
    TComponent owner(nullptr);
    // The class is found whatever the case of its name, and the new component is entered into the
    // given owner.
    TComponent* created = CreateComponent(FindClass(QStringLiteral("tloggingcomponent")), &owner);

    EXPECT_EQ(created->ClassName(), QStringLiteral("TLoggingComponent"));
    EXPECT_EQ(created->GetOwner(), &owner);
    EXPECT_EQ(owner.GetComponent(0), created);
    // CreateComponent sets no name, and the path of an unnamed component is empty.
    EXPECT_EQ(created->GetNamePath(), QString());
}

TEST_F(ComponentTest, InterfacesAreFoundOnlyOnComponentsThatOfferThem)
{
    TPopupOwnerComponent owner(nullptr);
    TLoggingComponent plain(nullptr, QStringLiteral("Plain"));
    IPopupOwner* found = nullptr;
    ASSERT_TRUE(Supports(&owner, found));
    EXPECT_EQ(found->PopupText(), QStringLiteral("owner"));
    // The pointer still holds the interface from the call above, so a failed query has to reset it
    // to null, as the next line checks.
    EXPECT_FALSE(Supports(&plain, found));
    EXPECT_EQ(found, nullptr);
    // A null component is a valid question and gives a null interface.
    EXPECT_EQ(Supports<IPopupOwner>(nullptr), nullptr);
}

} // namespace
