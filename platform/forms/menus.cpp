/*
 * Holds the trees of menu items, ties items to actions and shows the trees as Qt menus. A change
 * to an item climbs to the root item, whose menu then calls its FOnChange. Keyboard shortcuts are
 * searched in the tree, not registered with Qt, and end in the item's Click, as do choices made in
 * a Qt menu. FillQtMenu copies one level of visible items; each sub-menu is filled when it is
 * about to open, after its item has been clicked.
 */
#include "platform/forms/menus.h"

#include "platform/forms/screen.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/message_queue.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// The item follows its action's values while it still shows them.
class TMenuActionLink : public TActionLink {
public:
    explicit TMenuActionLink(TMenuItem* AClient) : FClient(AClient) {}

    bool IsCaptionLinked() override
    {
        // The link for one value holds as long as item and action agree on it. A caption set on
        // the item alone stops caption updates, while the other values keep following.
        return TActionLink::IsCaptionLinked() && FClient->GetCaption() == Action()->GetCaption();
    }
    bool IsCheckedLinked() override
    {
        return TActionLink::IsCheckedLinked() && FClient->GetChecked() == Action()->GetChecked();
    }
    bool IsEnabledLinked() override
    {
        return TActionLink::IsEnabledLinked() && FClient->GetEnabled() == Action()->GetEnabled();
    }
    bool IsHelpContextLinked() override
    {
        return TActionLink::IsHelpContextLinked() &&
               FClient->GetHelpContext() == Action()->GetHelpContext();
    }
    bool IsHintLinked() override
    {
        return TActionLink::IsHintLinked() && FClient->GetHint() == Action()->GetHint();
    }
    bool IsImageIndexLinked() override
    {
        return TActionLink::IsImageIndexLinked() &&
               FClient->GetImageIndex() == Action()->GetImageIndex();
    }
    bool IsShortCutLinked() override
    {
        return TActionLink::IsShortCutLinked() && FClient->GetShortCut() == Action()->GetShortCut();
    }
    bool IsVisibleLinked() override
    {
        return TActionLink::IsVisibleLinked() && FClient->GetVisible() == Action()->GetVisible();
    }

    void SetCaption(const QString& Value) override
    {
        // The test compares the item with what the action holds now, so the action has to call
        // this before it stores the new value. If both say "Open" and "Close" arrives, the item
        // changes; had the action already stored "Close", the two would differ and the item would
        // keep "Open".
        if (IsCaptionLinked())
            FClient->SetCaption(Value);
    }
    void SetChecked(bool Value) override
    {
        if (IsCheckedLinked())
            FClient->SetChecked(Value);
    }
    void SetEnabled(bool Value) override
    {
        if (IsEnabledLinked())
            FClient->SetEnabled(Value);
    }
    void SetHelpContext(int Value) override
    {
        if (IsHelpContextLinked())
            FClient->SetHelpContext(Value);
    }
    void SetHint(const QString& Value) override
    {
        if (IsHintLinked())
            FClient->SetHint(Value);
    }
    void SetImageIndex(int Value) override
    {
        if (IsImageIndexLinked())
            FClient->SetImageIndex(Value);
    }
    void SetShortCut(TShortCut Value) override
    {
        if (IsShortCutLinked())
            FClient->SetShortCut(Value);
    }
    void SetVisible(bool Value) override
    {
        if (IsVisibleLinked())
            FClient->SetVisible(Value);
    }

private:
    TCustomAction* Action() const { return static_cast<TCustomAction*>(GetAction()); }
    TMenuItem* FClient;
};

QString StripAccelerators(const QString& Caption)
{
    QString text;
    for (int i = 0; i < Caption.size(); ++i) {
        // An ampersand is dropped and the character after it is kept unread, so "E&xit" gives
        // "Exit" and "A && B" gives "A & B". One at the very end has nothing to mark and stays.
        if (Caption[i] == QLatin1Char('&') && i + 1 < Caption.size())
            ++i;
        text += Caption[i];
    }
    return text;
}

// Runs our code from a Qt signal: nothing may unwind into Qt.
template <class F> void Guarded(F&& Code)
{
    try {
        Code();
    } catch (...) {
        HandleDispatchException();
    }
}

} // namespace

// ---- TMenuItem

LT_BEGIN_CLASS(TMenuItem, TComponent)
    LT_PROPERTY(Action, GetAction, SetAction)
    LT_PROPERTY_DEFAULT(AutoCheck, GetAutoCheck, SetAutoCheck, false)
    LT_PROPERTY(Caption, GetCaption, SetCaption)
    LT_PROPERTY_DEFAULT(Checked, GetChecked, SetChecked, false)
    LT_PROPERTY_DEFAULT(Default, GetDefault, SetDefault, false)
    LT_PROPERTY_DEFAULT(Enabled, GetEnabled, SetEnabled, true)
    LT_PROPERTY_DEFAULT(GroupIndex, GetGroupIndex, SetGroupIndex, 0)
    LT_PROPERTY_DEFAULT(HelpContext, GetHelpContext, SetHelpContext, 0)
    LT_PROPERTY(Hint, GetHint, SetHint)
    LT_PROPERTY_DEFAULT(ImageIndex, GetImageIndex, SetImageIndex, -1)
    LT_PROPERTY_DEFAULT(RadioItem, GetRadioItem, SetRadioItem, false)
    LT_PROPERTY_DEFAULT(ShortCut, GetShortCut, SetShortCut, 0)
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, true)
    LT_EVENT(OnClick)
LT_END_CLASS

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    // Children go first, while this item still hangs in its tree; then the parent drops its
    // pointer to this one.
    Clear();
    if (FParent)
        FParent->Remove(this);
}

void TMenuItem::Changed()
{
    // Only a root item has its menu set, so a change in a tree that belongs to no menu is reported
    // to nobody.
    if (TMenu* menu = GetParentMenu(); menu && menu->FOnChange)
        menu->FOnChange(menu);
}

void TMenuItem::SetCaption(const QString& Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    Changed();
}

void TMenuItem::SetChecked(bool Value)
{
    if (Value == FChecked)
        return;
    FChecked = Value;
    // Runs after FChecked is set. The siblings are switched off through SetChecked(false), which
    // does not come back here, and each one that changes reports its own change.
    if (Value && FRadioItem)
        TurnSiblingsOff();
    Changed();
}

void TMenuItem::SetRadioItem(bool Value)
{
    if (Value == FRadioItem)
        return;
    FRadioItem = Value;
    // A checked item that becomes a radio item claims its group at once, so two items of one group
    // do not stay checked.
    if (FChecked && FRadioItem)
        TurnSiblingsOff();
    Changed();
}

void TMenuItem::SetGroupIndex(int Value)
{
    if (Value == FGroupIndex)
        return;
    FGroupIndex = Value;
    // The group number is not shown in a menu, so no change is reported for it; siblings switched
    // off here report their own.
    if (FChecked && FRadioItem)
        TurnSiblingsOff();
}

void TMenuItem::TurnSiblingsOff()
{
    if (!FParent)
        return;
    // Only radio items with the same group index count. Items that keep the default index 0 form
    // one group together.
    for (TMenuItem* sibling : FParent->FItems)
        if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex)
            sibling->SetChecked(false);
}

void TMenuItem::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Changed();
}

void TMenuItem::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    Changed();
}

void TMenuItem::SetShortCut(TShortCut Value)
{
    if (Value == FShortCut)
        return;
    FShortCut = Value;
    Changed();
}

void TMenuItem::SetDefault(bool Value)
{
    if (Value == FDefault)
        return;
    FDefault = Value;
    Changed();
}

void TMenuItem::SetImageIndex(int Value)
{
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    Changed();
}

TBasicAction* TMenuItem::GetAction() const
{
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

void TMenuItem::SetAction(TBasicAction* Value)
{
    if (Value == GetAction())
        return;
    // The old action's notification is withdrawn while the link still names that action.
    if (TBasicAction* old = GetAction())
        old->RemoveFreeNotification(this);
    if (!Value) {
        // The item keeps the values it took from the action; only the link goes.
        FActionLink.reset();
        return;
    }
    if (!FActionLink)
        FActionLink = std::make_unique<TMenuActionLink>(this);
    FActionLink->SetAction(Value);
    // Asks to be told when the action is destroyed; Notification then drops the link, which would
    // otherwise point to a dead object.
    Value->FreeNotification(this);
    ActionChange(Value, GetComponentState().Contains(csLoading));
}

void TMenuItem::ActionChange(TObject* Sender, bool CheckDefaults)
{
    auto* action = ObjectAs<TCustomAction>(Sender);
    if (!action)
        return;
    TakeActionValues(*this, *action, CheckDefaults);
}

void TMenuItem::Loaded()
{
    TComponent::Loaded();
    // Values are taken once more after loading, since the action's own properties may not have
    // been complete when it was assigned.
    if (TBasicAction* action = GetAction())
        ActionChange(action, true);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == GetAction())
        FActionLink.reset();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const
{
    return int(FItems.indexOf(const_cast<TMenuItem*>(Item)));
}

void TMenuItem::Add(TMenuItem* Item)
{
    Insert(Count(), Item);
}

void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    // An item has one parent at most and must be removed from it before it is inserted elsewhere.
    // Both checks come before the list is touched, so a throw leaves the tree as it was.
    if (Item->FParent)
        throw EMenuError(QStringLiteral("Menu inserted twice"));
    if (Index < 0 || Index > Count())
        throw EMenuError(QStringLiteral("Menu index out of range"));
    FItems.insert(Index, Item);
    Item->FParent = this;
    Changed();
}

void TMenuItem::Remove(TMenuItem* Item)
{
    if (!FItems.removeOne(Item))
        throw EMenuError(QStringLiteral("Sub-menu is not in menu"));
    Item->FParent = nullptr;
    Changed();
}

void TMenuItem::Clear()
{
    // The loop ends because the destructor of each item calls Remove on its parent, which shortens
    // FItems.
    while (!FItems.isEmpty())
        FItems.last()->Free();
}

TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* item = this;
    while (item->FParent)
        item = item->FParent;
    return item->FMenu;
}

TMenuItem* TMenuItem::Find(const QString& ACaption) const
{
    // Accelerator marks and case are ignored, so "open" finds "&Open". Only direct children are
    // searched, and the first match wins.
    QString wanted = StripAccelerators(ACaption);
    for (TMenuItem* item : FItems)
        if (StripAccelerators(item->FCaption).compare(wanted, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

void TMenuItem::Click()
{
    if (!FEnabled)
        return;
    // The check mark changes before the handler runs, so OnClick sees the new state.
    if (FAutoCheck)
        SetChecked(!FChecked);
    // An own OnClick handler takes the place of the action, which is executed only when there is
    // none.
    if (FOnClick)
        FOnClick(this);
    else if (FActionLink)
        FActionLink->Execute(this);
}

void TMenuItem::InitiateAction()
{
    if (FActionLink)
        FActionLink->Update();
}

TComponent* TMenuItem::GetParentComponent()
{
    // The root item is internal to its menu, so its children name the menu as their parent.
    // SetParentComponent does the reverse and adds them to the menu's root.
    if (FParent && FParent->FMenu)
        return FParent->FMenu;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value)
{
    // Insert refuses an item that still has a parent, so the old one must let go first.
    if (FParent)
        FParent->Remove(this);
    if (auto* menu = ObjectAs<TMenu>(Value))
        menu->Items()->Add(this);
    else if (auto* item = ObjectAs<TMenuItem>(Value))
        item->Add(this);
}

void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    (void)Root;
    for (TMenuItem* item : FItems)
        Proc(item);
}

// ---- TMenu

LT_BEGIN_CLASS(TMenu, TComponent)
LT_END_CLASS

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this))
{
    // Marks the root of the tree; GetParentMenu climbs to it from any item below.
    FItems->FMenu = this;
}

TMenu::~TMenu()
{
    // Dropped before the items are destroyed, because their removal reports changes that would
    // otherwise reach the handler in the middle of destruction.
    FOnChange = nullptr;
    // The root item is owned by the menu and goes here, while the menu its items refer to still
    // exists.
    DestroyComponents();
}

TMenuItem* TMenu::FindItemByShortCut(TShortCut ShortCut) const
{
    // Depth first, each item before its children, so the first match in menu order wins.
    std::function<TMenuItem*(TMenuItem*)> search = [&](TMenuItem* parent) -> TMenuItem* {
        for (int i = 0; i < parent->Count(); ++i) {
            TMenuItem* item = parent->Items(i);
            if (item->GetShortCut() == ShortCut)
                return item;
            if (TMenuItem* found = search(item))
                return found;
        }
        return nullptr;
    };
    // Items without a shortcut would match scNone, so it is never searched for.
    return ShortCut == scNone ? nullptr : search(FItems);
}

void TMenu::UpdateItems()
{
    std::function<void(TMenuItem*)> update = [&](TMenuItem* parent) {
        // The count is read again on each turn, since an action's update may alter the items.
        for (int i = 0; i < parent->Count(); ++i) {
            parent->Items(i)->InitiateAction();
            update(parent->Items(i));
        }
    };
    update(FItems);
}

bool TMenu::IsShortCut(TMessage& Message)
{
    TShortCut shortCut = ShortCutFromMessage(Message);
    // Most key presses match nothing; leaving here spares them the update of all the items.
    if (!FindItemByShortCut(shortCut))
        return false;
    // Actions may change shortcuts and states: ask again once they have updated the items.
    UpdateItems();
    TMenuItem* item = FindItemByShortCut(shortCut);
    if (!item)
        return false;
    // A disabled item anywhere on the way up blocks the shortcut, as a user could not open that
    // sub-menu either. Visibility is not looked at.
    for (TMenuItem* step = item; step; step = step->Parent())
        if (!step->GetEnabled())
            return false;
    item->Click();
    return true;
}

void TMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    FItems->GetChildren(Proc, Root);
}

// ---- TMainMenu

LT_BEGIN_CLASS(TMainMenu, TMenu)
LT_END_CLASS

TMainMenu::TMainMenu(TComponent* AOwner)
    : TMenu(AOwner), FFormClient(this, {[this](TMessage& Message) { return IsShortCut(Message); },
                                        [this] { UpdateItems(); }})
{
}

// ---- TPopupMenu

LT_BEGIN_CLASS(TPopupMenu, TMenu)
    LT_PROPERTY_DEFAULT(Alignment, GetAlignment, SetAlignment, paLeft)
    LT_PROPERTY_DEFAULT(AutoPopup, GetAutoPopup, SetAutoPopup, true)
    LT_PROPERTY_DEFAULT(TrackButton, GetTrackButton, SetTrackButton, tbRightButton)
    LT_EVENT(OnPopup)
LT_END_CLASS

TPopupMenu::TPopupMenu(TComponent* AOwner)
    : TMenu(AOwner),
      FFormClient(this, {[this](TMessage& Message) { return IsShortCut(Message); }, nullptr})
{
}

void TPopupMenu::DoPopup(TObject* Sender)
{
    if (FOnPopup)
        FOnPopup(Sender);
}

void TPopupMenu::Popup(int X, int Y)
{
    // The handler runs first so that it can change the items before they are updated and copied
    // into the Qt menu.
    DoPopup(this);
    UpdateItems();
    QMenu menu;
    FillQtMenu(&menu, Items());
    int width = menu.sizeHint().width();
    // exec takes the left edge. For a menu 120 wide at X = 300, paRight starts it at 180 and
    // paCenter at 240.
    if (FAlignment == paRight)
        X -= width;
    else if (FAlignment == paCenter)
        X -= width / 2;
    menu.exec(QPoint(X, Y));
}

bool TPopupMenu::IsShortCut(TMessage& Message)
{
    // The shortcuts of a popup menu count only while the focused control, or one of the parents
    // around it, has this menu as its popup menu.
    for (TControl* control = Screen->ActiveControl(); control; control = control->GetParent())
        if (control->GetPopupMenu() == this)
            return TMenu::IsShortCut(Message);
    return false;
}

// ---- Qt menus

QString QtMenuText(const TMenuItem* Item)
{
    QString text = Item->GetCaption();
    QString shortCut = ShortCutToText(Item->GetShortCut());
    // Qt shows what follows a tab in the shortcut column, so "Save" becomes "Save\tCtrl+S". A
    // caption with a tab of its own is left alone.
    if (!shortCut.isEmpty() && !text.contains(QLatin1Char('\t')))
        text += QLatin1Char('\t') + shortCut;
    return text;
}

namespace {

// Empties a Qt menu for refilling; its sub-menus go once the menu they hang from has closed.
template <class TQtMenu> void ClearEntries(TQtMenu* Menu)
{
    for (QAction* action : Menu->actions())
        if (QMenu* sub = action->menu())
            sub->deleteLater();
    Menu->clear();
}

// A template, because QMenu and QMenuBar offer the same calls without a common base class that
// declares them.
template <class TQtMenu> void FillEntries(TQtMenu* Menu, TMenuItem* Parent)
{
    ClearEntries(Menu);
    for (int i = 0; i < Parent->Count(); ++i) {
        TMenuItem* item = Parent->Items(i);
        if (!item->GetVisible())
            continue;
        if (item->IsLine()) {
            Menu->addSeparator();
            continue;
        }
        QAction* action;
        if (item->Count() > 0) {
            QMenu* sub = Menu->addMenu(QtMenuText(item));
            // The sub-menu stays empty until it opens. The item's Click comes before the fill, so
            // its handler can still add, remove or change entries.
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, item] {
                Guarded([&] {
                    item->Click();
                    FillQtMenu(sub, item);
                });
            });
            action = sub->menuAction();
        } else {
            action = Menu->addAction(QtMenuText(item));
            // Menu is the context object, so the connection ends when that Qt menu is destroyed.
            QObject::connect(action, &QAction::triggered, Menu,
                             [item] { Guarded([&] { item->Click(); }); });
        }
        action->setEnabled(item->GetEnabled());
        // A plain item is left without a check box. This comes before setChecked because only a
        // checkable action shows a check, and a radio item is checkable even while off.
        action->setCheckable(item->GetChecked() || item->GetRadioItem());
        action->setChecked(item->GetChecked());
        if (item->GetDefault()) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
        }
    }
}

} // namespace

void FillQtMenu(QMenu* Menu, TMenuItem* Parent)
{
    FillEntries(Menu, Parent);
}

void FillQtMenu(QMenuBar* Menu, TMenuItem* Parent)
{
    FillEntries(Menu, Parent);
}
