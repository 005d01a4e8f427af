/*
 * Implements the tree of toolbar and menu entries. Insert and Delete keep a parent's FItems and
 * the child's FParent in agreement. A property setter stores its value and calls NotifyChanged,
 * which has the parent's Notify call the listeners registered there; inline groups pass notices
 * about their children on to the parent that shows them. Options travel the other way:
 * UpdateResolvedOptions works out an item's effective set from its parent's and goes on to the
 * children that inherit. The destructor takes the item out of the tree, the links and the thread's
 * shared state.
 */
#include "toolbars/tb_item.h"

#include "platform/forms/application.h"
#include "platform/forms/hint_window.h"
#include "platform/rtl/type_registry.h"
#include "toolbars/detail/tb_thread_state.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_consts.h"
#include "toolbars/tb_item_containers.h"
#include "toolbars/tb_skin.h"

namespace {

// Without tboToolbarStyle an item has no toolbar size to ask for.
TTBItemOptions NormalizedOptions(TTBItemOptions Options)
{
    if (!Options.Contains(tboToolbarStyle))
        Options.Exclude(tboToolbarSize);
    return Options;
}

// The options whose change can change an item's size.
const TTBItemOptions RelayoutOptions{tboDefault, tboDropdownArrow, tboImageAboveCaption,
                                     tboToolbarStyle, tboToolbarSize};

} // namespace

LT_BEGIN_CLASS(TTBCustomItem, TComponent)
LT_END_CLASS

LT_BEGIN_CLASS(TTBImageChangeLink, TChangeLink)
LT_END_CLASS

// A form may own thousands of entries: each asks for free notification of what it refers to (its
// action, images, skin, linked items, control) and hears nothing else of its owner.
TTBCustomItem::TTBCustomItem(TComponent* AOwner) : TComponent(AOwner)
{
    HearOnlyOfReferencedComponents();
    ++tb_detail::ThreadItemState().LiveItems;
}

TTBCustomItem::~TTBCustomItem()
{
    Destroying();
    tb_detail::TThreadItemState& state = tb_detail::ThreadItemState();
    // The thread's state outlives the item and must not keep a pending click that points to it.
    if (state.PendingClick == this)
        state.PendingClick = nullptr;
    // Each child's destructor removes the child from this list through its FParent, and that is
    // what ends the loop. An iterator over FItems would be invalidated by those removals.
    while (!FItems.isEmpty())
        FItems.last()->Free();
    if (FParent)
        FParent->Remove(this);
    // Clearing the link also takes this item out of the target's FLinkSources, so the target's
    // later notices do not follow a dead pointer.
    SetLinkSubitems(nullptr);
    // The other end of the links: items that borrow this one's children hold a plain pointer to
    // it, which is reset here.
    for (TTBCustomItem* source : std::exchange(FLinkSources, {}))
        source->FLinkSubitems = nullptr;
    FActionLink.reset();
    FImagesLink.reset();
    FSubMenuImagesLink.reset();
    FListeners.clear();
    tb_detail::ItemDestroyed(state);
}

TTBCustomItem* TTBCustomItem::Items(int Index) const
{
    CheckIndex(Index, Count() - 1);
    return FItems[Index];
}

// Last is inclusive. Readers pass Count() - 1, while Insert passes Count() so that an item can be
// appended. In an empty item, Items(0) is checked against -1 and throws.
void TTBCustomItem::CheckIndex(int Index, int Last) const
{
    if (Index < 0 || Index > Last)
        throw ETBItemError(SItemIndexOutOfRange.ToString());
}

void TTBCustomItem::Insert(int Index, TTBCustomItem* Item)
{
    // An item has at most one parent and must be removed from the old one first. Both checks come
    // before the first change, so a refused insertion leaves the tree as it was.
    if (Item->FParent)
        throw ETBItemError(SItemAlreadyInserted.ToString());
    CheckIndex(Index, Count());
    // List and parent are set before any notice, so listeners find the item in place and
    // UpdateResolvedOptions can read the new parent's options.
    FItems.insert(Index, Item);
    Item->FParent = this;
    Notify(this, ckBeginUpdate, nullptr, 0);
    try {
        Notify(this, ckInserted, Item, Index);
        // The new parent may bring other inherited options; a relayout that follows from them
        // falls inside the same update bracket.
        Item->UpdateResolvedOptions();
    } catch (...) {
        // The bracket is closed on failure too, or listeners that saw ckBeginUpdate would stay in
        // the update. The item itself remains inserted.
        Notify(this, ckEndUpdate, nullptr, 0);
        throw;
    }
    Notify(this, ckEndUpdate, nullptr, 0);
}

void TTBCustomItem::Delete(int Index)
{
    CheckIndex(Index, Count() - 1);
    TTBCustomItem* item = FItems[Index];
    // Sent while the child is still at Index and still has its parent, so listeners can look it
    // up; Insert, by contrast, tells them afterwards. The child is only detached, not freed.
    Notify(this, ckRemoving, item, Index);
    item->FParent = nullptr;
    FItems.removeAt(Index);
}

void TTBCustomItem::Remove(TTBCustomItem* Item)
{
    if (const int index = IndexOf(Item); index >= 0)
        Delete(index);
}

int TTBCustomItem::IndexOf(const TTBCustomItem* Item) const
{
    return int(FItems.indexOf(const_cast<TTBCustomItem*>(Item)));
}

// NewIndex is the position in the finished list: with A, B, C, D, Move(0, 2) first leaves B, C, D
// and then gives B, C, A, D.
void TTBCustomItem::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    // Both indexes are checked before Delete, because an Insert that failed on a bad index would
    // leave the item without a parent.
    CheckIndex(NewIndex, Count() - 1);
    CheckIndex(CurIndex, Count() - 1);
    // Insert sends a bracket of its own inside this one, so listeners have to count begins and
    // ends rather than keep a flag.
    Notify(this, ckBeginUpdate, nullptr, 0);
    try {
        TTBCustomItem* item = FItems[CurIndex];
        Delete(CurIndex);
        Insert(NewIndex, item);
    } catch (...) {
        Notify(this, ckEndUpdate, nullptr, 0);
        throw;
    }
    Notify(this, ckEndUpdate, nullptr, 0);
}

// ---- listeners and notices

void TTBCustomItem::RegisterListener(const TTBItemChangedProc& Proc)
{
    // A procedure registered again is kept once with a count: it is called once per notice, and
    // needs as many UnregisterListener calls as it had registrations.
    for (TListener& listener : FListeners)
        if (listener.Proc == Proc) {
            ++listener.Count;
            return;
        }
    FListeners.push_back({Proc, 1});
}

void TTBCustomItem::UnregisterListener(const TTBItemChangedProc& Proc)
{
    for (auto it = FListeners.begin(); it != FListeners.end(); ++it)
        if (it->Proc == Proc) {
            if (--it->Count == 0)
                FListeners.erase(it);
            // The loop has to end here, since erase has invalidated the iterator.
            return;
        }
}

// Origin is the item whose children the notice is about; listeners get true as their second
// argument when that is not the item they registered with. Only a notice that starts here is
// passed on, so it climbs a single level and cannot circle through links.
void TTBCustomItem::Notify(TTBCustomItem* Origin, TTBChangeKind Kind, TTBCustomItem* Child,
                           int Index)
{
    // The children of an inline group are shown by the views of the group's parent.
    if (Origin == this) {
        if ((FItemStyle & ikInlineGroup) && FParent)
            FParent->Notify(this, Kind, Child, Index);
        // An inline group linked to this item shows the same children inside its own parent, so
        // that parent is told as well, with the group as Origin.
        for (TTBCustomItem* source : FLinkSources)
            if (source != FParent && (source->FItemStyle & ikInlineGroup) && source->FParent)
                source->FParent->Notify(source, Kind, Child, Index);
    }
    // A listener may leave while it is told: move on only when the record at the current
    // position is still the one just called.
    size_t i = 0;
    while (i < FListeners.size()) {
        // A copy, because the call may erase the record or make the vector grow, and a reference
        // into it would then dangle.
        const TTBItemChangedProc called = FListeners[i].Proc;
        called(Origin, Origin != this, Child, Index, Kind);
        // With listeners A, B, C, if A unregisters itself while called, B slides to position 0; i
        // stays 0 and B is told next instead of being skipped.
        if (i < FListeners.size() && FListeners[i].Proc == called)
            ++i;
    }
}

void TTBCustomItem::NotifyChanged(bool Relayout)
{
    // Listeners of the parent are told, as the parent's views show this item. Without a parent
    // there is nobody to tell. The item is passed as Child, and the index is just 0, not its
    // position.
    if (FParent)
        FParent->Notify(FParent, Relayout ? ckRelayout : ckRepaint, this, 0);
}

// ---- options

void TTBCustomItem::UpdateResolvedOptions()
{
    TTBItemOptions inherited;
    // tboDefault marks a single entry, so it is not handed down to the children.
    if (FInheritOptions && FParent)
        inherited = FParent->FEffectiveOptions - TTBItemOptions{tboDefault};
    // The mask takes away inherited options only, since the item's own are added after it. If the
    // parent gives tboImageAboveCaption and tboToolbarStyle, and the item masks tboToolbarStyle
    // and sets tboDropdownArrow, the result is tboImageAboveCaption and tboDropdownArrow.
    const TTBItemOptions resolved = NormalizedOptions((inherited - FMaskOptions) | FOptions);
    // Children inherit from the effective set alone, so when it stays the same nothing below can
    // change and the descent stops.
    if (resolved == FEffectiveOptions)
        return;
    const TTBItemOptions old = std::exchange(FEffectiveOptions, resolved);
    // The two differences together are the options gained or lost; a relayout is asked for only if
    // one of them affects size.
    if (!(((old - resolved) | (resolved - old)) & RelayoutOptions).IsEmpty())
        NotifyChanged(true);
    for (TTBCustomItem* child : FItems)
        if (child->FInheritOptions)
            child->UpdateResolvedOptions();
}

void TTBCustomItem::SetOptions(TTBItemOptions Value)
{
    // Normalized before the comparison: setting tboToolbarSize alone on an item without options
    // counts as the empty set and changes nothing.
    Value = NormalizedOptions(Value);
    if (Value == FOptions)
        return;
    FOptions = Value;
    UpdateResolvedOptions();
}

void TTBCustomItem::SetMaskOptions(TTBItemOptions Value)
{
    if (Value == FMaskOptions)
        return;
    FMaskOptions = Value;
    UpdateResolvedOptions();
}

void TTBCustomItem::SetInheritOptions(bool Value)
{
    if (Value == FInheritOptions)
        return;
    FInheritOptions = Value;
    UpdateResolvedOptions();
}

// ---- property setters

void TTBCustomItem::SetCaption(const QString& Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    NotifyChanged(true);
}

void TTBCustomItem::SetDisplayMode(TTBItemDisplayMode Value)
{
    if (Value == FDisplayMode)
        return;
    FDisplayMode = Value;
    NotifyChanged(true);
}

void TTBCustomItem::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    NotifyChanged(true);
}

void TTBCustomItem::SetDropdownCombo(bool Value)
{
    if (Value == GetDropdownCombo())
        return;
    FItemStyle = Value ? FItemStyle | ikSplitButton : FItemStyle & ~ikSplitButton;
    NotifyChanged(true);
}

void TTBCustomItem::SetChecked(bool Value)
{
    if (Value == FChecked)
        return;
    FChecked = Value;
    NotifyChanged(false);
    // The siblings follow after this item is already checked, so a listener may briefly see two
    // checked in a group. Each sibling gets SetChecked(false), which does not come back here, so
    // the calls do not recurse further.
    if (Value)
        UncheckRadioSiblings();
}

void TTBCustomItem::SetGroupIndex(int Value)
{
    if (Value == FGroupIndex)
        return;
    FGroupIndex = Value;
    // A checked item that joins a group wins over the member that was checked there.
    if (FChecked)
        UncheckRadioSiblings();
}

void TTBCustomItem::UncheckRadioSiblings()
{
    // Group 0 means no radio group: such items are checked independently of each other.
    if (FGroupIndex == 0 || !FParent)
        return;
    for (TTBCustomItem* sibling : FParent->FItems)
        if (sibling != this && sibling->FGroupIndex == FGroupIndex)
            sibling->SetChecked(false);
}

void TTBCustomItem::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    EnabledStateChanged();
}

void TTBCustomItem::EnabledStateChanged()
{
    NotifyChanged(false);
}

void TTBCustomItem::SetImageIndex(int Value)
{
    if (Value == FImageIndex)
        return;
    // Any negative index shows no image: the size changes when an image comes or goes.
    const bool imageCameOrWent = (FImageIndex < 0) != (Value < 0);
    FImageIndex = Value;
    // Going from -1 to 3 asks for a relayout; going from 3 to 5, or from -1 to -2, only for a
    // repaint.
    NotifyChanged(imageCameOrWent);
}

void TTBCustomItem::SetLinkSubitems(TTBCustomItem* Value)
{
    if (Value == this)
        Value = nullptr;
    if (Value == FLinkSubitems)
        return;
    // The two ends are kept in agreement: an item stands in the target's FLinkSources just as long
    // as its FLinkSubitems points there. Notify relies on this to find the groups to tell.
    if (FLinkSubitems)
        FLinkSubitems->FLinkSources.removeOne(this);
    FLinkSubitems = Value;
    if (Value) {
        Value->FLinkSources.append(this);
        Value->FreeNotification(this);
    }
    NotifyOwnListeners(ckLinkChanged);
}

void TTBCustomItem::SetName(const QString& NewName)
{
    const QString old = GetName();
    TComponent::SetName(NewName);
    // The name is read back after the base call, so a name it refuses by throwing, or one equal to
    // the old, sends no notice.
    if (FParent && GetName() != old)
        FParent->Notify(FParent, ckNameChanged, this, 0);
}

// ---- behaviour

void TTBCustomItem::Click()
{
    // A menu that just closed leaves the screen before the command runs.
    PumpPaintMessages();
    // Toggled before the command runs, so the handler or action already sees the new state.
    if (FAutoCheck)
        SetChecked(!FChecked);
    // An OnClick of the item's own goes before its action. If OnClick is merely the action's
    // OnExecute, the action itself is executed, except at design time, when the last branch calls
    // the handler directly.
    if (FOnClick && FActionLink && !FActionLink->IsOnExecuteLinked())
        FOnClick(this);
    else if (!IsDesigning() && FActionLink)
        FActionLink->Execute(this);
    else if (FOnClick)
        FOnClick(this);
}

void TTBCustomItem::NotifyPopup(TTBCustomItem* Sender, bool FromLink)
{
    if (FOnPopup)
        FOnPopup(Sender, FromLink);
    // Opening a plain submenu counts as a click on its entry. A split button has a separate part
    // for clicking, so opening its menu must not run the command.
    if (!(FItemStyle & ikSplitButton))
        Click();
}

void TTBCustomItem::UpdateFromAction()
{
    if (FActionLink)
        FActionLink->Update();
}

QString TTBCustomItem::ShortCutText() const
{
    // Text after a tab in the caption replaces the real shortcut's text: a caption of Open, tab,
    // Ctrl+O gives Ctrl+O whatever FShortCut holds, and a tab at the very end gives an empty text.
    if (const qsizetype tab = FCaption.indexOf(QLatin1Char('\t')); tab >= 0)
        return FCaption.mid(tab + 1);
    return ShortCutToText(FShortCut);
}

QString TTBCustomItem::HintText() const
{
    // Only the part before a vertical bar is shown: Open|Opens a file gives Open.
    return GetShortHint(FHint);
}

// ---- streaming

void TTBCustomItem::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    (void)Root;
    for (TTBCustomItem* item : FItems)
        Proc(item);
}

void TTBCustomItem::SetChildOrder(TComponent* Child, int Order)
{
    // A component that is not a child item gives index -1 and is ignored.
    if (const int index = IndexOf(ObjectAs<TTBCustomItem>(Child)); index >= 0)
        Move(index, Order);
}

TComponent* TTBCustomItem::GetParentComponent()
{
    // Children of a container's root item name the container as their parent, not the root.
    // SetParentComponent takes the same route back through AddToItemContainer.
    if (FParent && FParent->FOwnerComponent)
        return FParent->FOwnerComponent;
    return FParent;
}

void TTBCustomItem::SetParentComponent(TComponent* Value)
{
    // The old parent is left first, because Insert refuses an item that still has one. A null
    // Value therefore just detaches the item.
    if (FParent)
        FParent->Remove(this);
    if (auto* item = ObjectAs<TTBCustomItem>(Value))
        item->Add(this);
    else if (Value)
        AddToItemContainer(Value, this);
}

void TTBCustomItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Compared as components: the one removed may be half destroyed, no longer an item.
    FLinkSources.removeIf(
        [AComponent](const TTBCustomItem* Source) { return Source == AComponent; });
    // Separate tests, because one component may fill several roles, such as an image list used for
    // both Images and SubMenuImages.
    if (AComponent == GetAction())
        SetAction(nullptr);
    if (AComponent == FImages)
        SetImages(nullptr);
    if (AComponent == FSubMenuImages)
        SetSubMenuImages(nullptr);
    if (AComponent == FSkin)
        FSkin = nullptr;
    if (AComponent == FLinkSubitems)
        SetLinkSubitems(nullptr);
}

// ---- item classes

// What an entry publishes, whether it opens a submenu or not.
#define LT_TB_ITEM_PROPERTIES                                                                      \
    LT_PROPERTY(Action, GetAction, SetAction)                                                      \
    LT_PROPERTY_DEFAULT(AutoCheck, GetAutoCheck, SetAutoCheck, false)                              \
    LT_PROPERTY(Caption, GetCaption, SetCaption)                                                   \
    LT_STORED(&Self::IsCaptionStored)                                                              \
    LT_PROPERTY_DEFAULT(Checked, GetChecked, SetChecked, false)                                    \
    LT_STORED(&Self::IsCheckedStored)                                                              \
    LT_PROPERTY_DEFAULT(DisplayMode, GetDisplayMode, SetDisplayMode, nbdmDefault)                  \
    LT_PROPERTY_DEFAULT(Enabled, GetEnabled, SetEnabled, true)                                     \
    LT_STORED(&Self::IsEnabledStored)                                                              \
    LT_PROPERTY_DEFAULT(GroupIndex, GetGroupIndex, SetGroupIndex, 0)                               \
    LT_PROPERTY_DEFAULT(HelpContext, GetHelpContext, SetHelpContext, 0)                            \
    LT_STORED(&Self::IsHelpContextStored)                                                          \
    LT_PROPERTY(Hint, GetHint, SetHint)                                                            \
    LT_STORED(&Self::IsHintStored)                                                                 \
    LT_PROPERTY_DEFAULT(ImageIndex, GetImageIndex, SetImageIndex, -1)                              \
    LT_STORED(&Self::IsImageIndexStored)                                                           \
    LT_PROPERTY(Images, GetImages, SetImages)                                                      \
    LT_PROPERTY_DEFAULT(InheritOptions, GetInheritOptions, SetInheritOptions, true)                \
    LT_PROPERTY_DEFAULT(MaskOptions, GetMaskOptions, SetMaskOptions, TTBItemOptions{})             \
    LT_PROPERTY_DEFAULT(Options, GetOptions, SetOptions, TTBItemOptions{})                         \
    LT_PROPERTY_DEFAULT(ShortCut, GetShortCut, SetShortCut, 0)                                     \
    LT_STORED(&Self::IsShortCutStored)                                                             \
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, true)                                     \
    LT_STORED(&Self::IsVisibleStored)                                                              \
    LT_EVENT(OnClick)                                                                              \
    LT_STORED(&Self::IsOnClickStored)                                                              \
    LT_EVENT(OnSelect)

LT_BEGIN_CLASS(TTBItem, TTBCustomItem)
    LT_TB_ITEM_PROPERTIES
LT_END_CLASS

LT_BEGIN_CLASS(TTBSubmenuItem, TTBCustomItem)
    LT_TB_ITEM_PROPERTIES
    LT_PROPERTY_DEFAULT(DropdownCombo, GetDropdownCombo, SetDropdownCombo, false)
    LT_PROPERTY(LinkSubitems, GetLinkSubitems, SetLinkSubitems)
    LT_PROPERTY(SubMenuImages, GetSubMenuImages, SetSubMenuImages)
    LT_EVENT(OnPopup)
LT_END_CLASS

TTBSubmenuItem::TTBSubmenuItem(TComponent* AOwner) : TTBCustomItem(AOwner)
{
    // The style comes from the class, not from the children: a submenu item without entries still
    // counts as having a submenu.
    FItemStyle |= ikHasSubmenu;
}

// Publishes none of the entry properties: they are listed for TTBItem and TTBSubmenuItem, not in
// their common base.
LT_BEGIN_CLASS(TTBRootItem, TTBCustomItem)
LT_END_CLASS
