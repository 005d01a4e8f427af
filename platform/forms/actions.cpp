/*
 * Carries property changes from actions to their linked clients, and routes execute and update
 * requests to a handler or control that accepts the action. Links and actions point at each other,
 * as do actions and lists, so registering and removing write both sides together. A property
 * setter tells the links first and stores the value afterwards, because control links compare
 * their client with the old value. Shortcuts and idle updates enter through the slot an action
 * list holds on its owning form, reach the actions, and may end in a walk over the active form's
 * controls, where the edit actions enable themselves from the edit they are offered.
 */
#include "platform/forms/actions.h"

#include "platform/forms/application.h"
#include "platform/forms/edits.h"
#include "platform/forms/image_list.h"
#include "platform/forms/screen.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/clipboard.h"

LT_DEFINE_CLASS(TBasicActionLink, TObject)
LT_DEFINE_CLASS(TActionLink, TBasicActionLink)
LT_DEFINE_CLASS(TControlActionLink, TActionLink)

// ---- links

TBasicActionLink::~TBasicActionLink()
{
    // Takes the link out of the action's client list, which would otherwise keep a pointer to a
    // destroyed link.
    SetAction(nullptr);
}

// FAction is not assigned here: UnRegisterChanges clears it and RegisterChanges sets it, so the
// link's pointer and the action's client list change together. The old action must be left first,
// since registering simply overwrites FAction.
void TBasicActionLink::SetAction(TBasicAction* Value)
{
    if (Value == FAction)
        return;
    if (FAction)
        FAction->UnRegisterChanges(this);
    if (Value)
        Value->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent)
{
    if (!FAction)
        return false;
    // The handler may point this link at another action or at none, so a local copy keeps hold of
    // the action whose component has to be reset.
    TBasicAction* action = FAction;
    action->SetActionComponent(AComponent);
    // The destructor runs after Execute has produced its result, and also when a handler throws,
    // so the component does not stay set after the call.
    struct Reset {
        TBasicAction* Action;
        ~Reset() { Action->SetActionComponent(nullptr); }
    } reset{action};
    return action->Execute();
}

bool TBasicActionLink::Update()
{
    return FAction && FAction->Update();
}

bool TActionLink::IsCustomAction() const
{
    return CustomAction() != nullptr;
}
TCustomAction* TActionLink::CustomAction() const
{
    return ObjectAs<TCustomAction>(GetAction());
}
bool TActionLink::IsCaptionLinked()
{
    return IsCustomAction();
}
bool TActionLink::IsCheckedLinked()
{
    return IsCustomAction();
}
bool TActionLink::IsEnabledLinked()
{
    return IsCustomAction();
}
bool TActionLink::IsGroupIndexLinked()
{
    return IsCustomAction();
}
bool TActionLink::IsHelpContextLinked()
{
    return IsCustomAction();
}
bool TActionLink::IsHintLinked()
{
    return IsCustomAction();
}
bool TActionLink::IsImageIndexLinked()
{
    return IsCustomAction();
}
bool TActionLink::IsShortCutLinked()
{
    return IsCustomAction();
}
bool TActionLink::IsVisibleLinked()
{
    return IsCustomAction();
}

bool TControlActionLink::IsCaptionLinked()
{
    // The base check comes first because CustomAction() is null for other kinds of action. The
    // action still holds its old value when a setter asks: with "Open" on both, changing the
    // action to "Load" reaches the client, while a client showing "Go" keeps its text.
    return TActionLink::IsCaptionLinked() && FClient->GetCaption() == CustomAction()->GetCaption();
}

// Linkage is worked out on each call, not remembered. If code disabled the client while the action
// was enabled, disabling the action writes nothing, but both are then false, so the client counts
// as linked again and follows the next enabling.
bool TControlActionLink::IsEnabledLinked()
{
    return TActionLink::IsEnabledLinked() && FClient->GetEnabled() == CustomAction()->GetEnabled();
}

bool TControlActionLink::IsHintLinked()
{
    return TActionLink::IsHintLinked() && FClient->GetHint() == CustomAction()->GetHint();
}

bool TControlActionLink::IsVisibleLinked()
{
    return TActionLink::IsVisibleLinked() && FClient->GetVisible() == CustomAction()->GetVisible();
}

void TControlActionLink::SetCaption(const QString& Value)
{
    if (IsCaptionLinked())
        FClient->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value)
{
    if (IsEnabledLinked())
        FClient->SetEnabled(Value);
}

void TControlActionLink::SetHint(const QString& Value)
{
    if (IsHintLinked())
        FClient->SetHint(Value);
}

void TControlActionLink::SetVisible(bool Value)
{
    if (IsVisibleLinked())
        FClient->SetVisible(Value);
}

// ---- actions

LT_BEGIN_CLASS(TBasicAction, TComponent)
    LT_EVENT(OnExecute)
    LT_EVENT(OnUpdate)
LT_END_CLASS

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction()
{
    // Clears the pointers directly, because UnRegisterChanges would remove entries from the list
    // being walked. The links outlive the action and answer false to Execute and Update from then
    // on.
    for (TBasicActionLink* link : FClients)
        link->FAction = nullptr;
}

bool TBasicAction::HandlesTarget(TObject* Target)
{
    (void)Target;
    return false;
}

// Having a handler is what counts as handled, whatever the handler does. In a contained action
// this keeps the request from reaching the controls.
bool TBasicAction::Execute()
{
    if (!FOnExecute)
        return false;
    FOnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (!FOnUpdate)
        return false;
    FOnUpdate(this);
    return true;
}

// Expects a link that is not registered anywhere, which SetAction ensures. A second registration
// would add a duplicate entry, and UnRegisterChanges removes just one.
void TBasicAction::RegisterChanges(TBasicActionLink* Link)
{
    Link->FAction = this;
    FClients.append(Link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Link)
{
    FClients.removeOne(Link);
    Link->FAction = nullptr;
}

LT_BEGIN_CLASS(TContainedAction, TBasicAction)
    LT_PROPERTY(Category, GetCategory, SetCategory)
LT_END_CLASS

TContainedAction::TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}

TContainedAction::~TContainedAction()
{
    // The list's OnChange runs during this call, when the parts of derived classes are already
    // gone; the action has left the list by then.
    SetActionList(nullptr);
}

// The list's RemoveAction and AddAction write FActionList. Moving between two lists fires OnChange
// on the old list first, then on the new one.
void TContainedAction::SetActionList(TCustomActionList* Value)
{
    if (Value == FActionList)
        return;
    if (FActionList)
        FActionList->RemoveAction(this);
    if (Value)
        Value->AddAction(this);
}

int TContainedAction::GetIndex() const
{
    return FActionList ? int(FActionList->FActions.indexOf(const_cast<TContainedAction*>(this)))
                       : -1;
}

bool TContainedAction::Execute()
{
    // The first one to handle the action ends the search. A copy action with its own OnExecute
    // therefore never reaches the focused edit, unless that handler is removed.
    return (FActionList && FActionList->ExecuteAction(this)) || TBasicAction::Execute() ||
           DispatchActionToControls(this, true);
}

bool TContainedAction::Update()
{
    return (FActionList && FActionList->UpdateAction(this)) || TBasicAction::Update() ||
           DispatchActionToControls(this, false);
}

TComponent* TContainedAction::GetParentComponent()
{
    return FActionList;
}

void TContainedAction::SetParentComponent(TComponent* Value)
{
    // A parent that is not an action list leaves the current membership as it is.
    if (auto* list = ObjectAs<TCustomActionList>(Value))
        SetActionList(list);
}

LT_BEGIN_CLASS(TCustomAction, TContainedAction)
LT_END_CLASS

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

// Each client's link sees the new value before the action keeps it, so a link can tell whether
// its client still showed the old one.
template <class V, class S> void TCustomAction::Tell(S Setter, const V& Value)
{
    // Walks a copy, since a setter can run client code that registers or unregisters links. Links
    // that are not a TActionLink have no such setters and are passed over.
    for (TBasicActionLink* link : QList<TBasicActionLink*>(FClients))
        if (auto* actionLink = ObjectAs<TActionLink>(link))
            (actionLink->*Setter)(Value);
}

// The other property setters follow this pattern: an equal value is ignored, and while the links
// are told, the getter still answers the old value.
void TCustomAction::SetCaption(const QString& Value)
{
    if (Value == FCaption)
        return;
    Tell(&TActionLink::SetCaption, Value);
    FCaption = Value;
}

void TCustomAction::SetChecked(bool Value)
{
    if (Value == FChecked)
        return;
    Tell(&TActionLink::SetChecked, Value);
    FChecked = Value;
    // Runs after FChecked is stored. The others are unchecked through SetChecked(false), which
    // does not come back here, so the recursion ends after one level; unchecking an action leaves
    // its group with none checked.
    if (Value)
        UncheckGroup();
}

void TCustomAction::UncheckGroup()
{
    // A group index of 0 or less means no group, and without a list there are no neighbours to
    // uncheck.
    if (FGroupIndex <= 0 || !GetActionList())
        return;
    for (int i = 0; i < GetActionList()->ActionCount(); ++i) {
        auto* other = ObjectAs<TCustomAction>(GetActionList()->Actions(i));
        if (other && other != this && other->FGroupIndex == FGroupIndex)
            other->SetChecked(false);
    }
}

void TCustomAction::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    Tell(&TActionLink::SetEnabled, Value);
    FEnabled = Value;
}

void TCustomAction::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    Tell(&TActionLink::SetVisible, Value);
    FVisible = Value;
}

void TCustomAction::SetHint(const QString& Value)
{
    if (Value == FHint)
        return;
    Tell(&TActionLink::SetHint, Value);
    FHint = Value;
}

void TCustomAction::SetShortCut(TShortCut Value)
{
    if (Value == FShortCut)
        return;
    Tell(&TActionLink::SetShortCut, Value);
    FShortCut = Value;
}

void TCustomAction::SetHelpContext(int Value)
{
    if (Value == FHelpContext)
        return;
    Tell(&TActionLink::SetHelpContext, Value);
    FHelpContext = Value;
}

void TCustomAction::SetImageIndex(int Value)
{
    if (Value == FImageIndex)
        return;
    Tell(&TActionLink::SetImageIndex, Value);
    FImageIndex = Value;
}

void TCustomAction::SetGroupIndex(int Value)
{
    if (Value == FGroupIndex)
        return;
    Tell(&TActionLink::SetGroupIndex, Value);
    FGroupIndex = Value;
    // The newcomer wins: if a checked action moves from group 0 to group 2, the action checked in
    // group 2 is unchecked. The new index must be stored first, because UncheckGroup compares
    // against it.
    if (FChecked)
        UncheckGroup();
}

bool TCustomAction::Execute()
{
    // Brings FEnabled up to date before it is tested, so a shortcut pressed between idle updates
    // does not act on an outdated state.
    Update();
    if (!FEnabled)
        return false;
    // Toggles before any handler runs, so OnExecute sees the new state. The toggle stays even if
    // nobody handles the action.
    if (FAutoCheck)
        SetChecked(!FChecked);
    return TContainedAction::Execute();
}

bool TCustomAction::Update()
{
    bool handled = TContainedAction::Update();
    // This step can only disable, since it is skipped when FEnabled is false. TEditCopy without an
    // OnExecute goes disabled when no edit has the focus, and its UpdateTarget enables it again
    // once an edit with a selection does. The list's OnExecute does not count here, so an action
    // served only by it needs a handled update or DisableIfNoHandler off.
    if (!handled && FDisableIfNoHandler && FEnabled)
        SetEnabled(bool(FOnExecute));
    return handled;
}

LT_BEGIN_CLASS(TAction, TCustomAction)
    LT_PROPERTY_DEFAULT(AutoCheck, GetAutoCheck, SetAutoCheck, false)
    LT_PROPERTY(Caption, GetCaption, SetCaption)
    LT_PROPERTY_DEFAULT(Checked, GetChecked, SetChecked, false)
    LT_PROPERTY_DEFAULT(Enabled, GetEnabled, SetEnabled, true)
    LT_PROPERTY_DEFAULT(GroupIndex, GetGroupIndex, SetGroupIndex, 0)
    LT_PROPERTY_DEFAULT(HelpContext, GetHelpContext, SetHelpContext, 0)
    LT_PROPERTY(Hint, GetHint, SetHint)
    LT_PROPERTY_DEFAULT(ImageIndex, GetImageIndex, SetImageIndex, -1)
    LT_PROPERTY_DEFAULT(ShortCut, GetShortCut, SetShortCut, 0)
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, true)
LT_END_CLASS

// ---- action lists

LT_BEGIN_CLASS(TCustomActionList, TComponent)
LT_END_CLASS

TFormActionClientSlot::TFormActionClientSlot(TComponent* Component,
                                             TCustomForm::TActionClient Client)
    : FComponent(Component)
{
    // The owner is already known, because the TComponent base is constructed before the slot
    // member. FId stays 0 when the owner is not a form, which the destructor reads as nothing to
    // remove.
    if (auto* form = ObjectAs<TCustomForm>(Component->GetOwner()))
        FId = form->AddActionClient(std::move(Client));
}

TFormActionClientSlot::~TFormActionClientSlot()
{
    // An owner that frees its components has let go of them first (no owner any more), or is
    // being destroyed with its list of clients.
    auto* form = ObjectAs<TCustomForm>(FComponent->GetOwner());
    if (form && FId && !form->GetComponentState().Contains(csDestroying))
        form->RemoveActionClient(FId);
}

// The callbacks capture this pointer, so they must not outlive the list; the slot's destructor
// withdraws them. IsShortCut is virtual, so a derived list's override is the one called.
TCustomActionList::TCustomActionList(TComponent* AOwner)
    : TComponent(AOwner),
      FFormClient(this, {[this](TMessage& Message) { return IsShortCut(Message); },
                         [this] { UpdateActions(); }})
{
}

TCustomActionList::~TCustomActionList()
{
    // Each call removes the action from FActions, which ends the loop; a range loop would be
    // walking a list that shrinks. The actions are detached, not deleted, and OnChange fires for
    // each.
    while (!FActions.isEmpty())
        FActions.last()->SetActionList(nullptr);
}

// The free notification lets Notification clear FImages when the image list is destroyed first.
void TCustomActionList::SetImages(TCustomImageList* Value)
{
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action)
{
    // Starts as false, so a list handler that does not set it lets the action go on to its own
    // handler.
    bool handled = false;
    if (FOnExecute)
        FOnExecute(Action, handled);
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action)
{
    bool handled = false;
    if (FOnUpdate)
        FOnUpdate(Action, handled);
    return handled;
}

bool TCustomActionList::IsShortCut(TMessage& Message)
{
    TShortCut shortCut = ShortCutFromMessage(Message);
    // Actions without a shortcut hold scNone, so without this check an unrelated key would execute
    // the first of them.
    if (shortCut == scNone)
        return false;
    for (TContainedAction* action : QList<TContainedAction*>(FActions)) {
        auto* custom = ObjectAs<TCustomAction>(action);
        // The first match decides the answer. If it is disabled, the result is false and later
        // actions with the same shortcut are not tried.
        if (custom && custom->GetShortCut() == shortCut)
            return custom->Execute();
    }
    return false;
}

void TCustomActionList::UpdateActions()
{
    // Walks a copy, since update handlers may add actions to the list or take them out.
    for (TContainedAction* action : QList<TContainedAction*>(FActions))
        action->Update();
}

void TCustomActionList::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    for (TContainedAction* action : FActions)
        if (action->GetOwner() == Root)
            Proc(action);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FImages)
        FImages = nullptr;
    // SetActionList detaches an action from whichever list it is in, so the membership check keeps
    // this list from pulling an action out of another one.
    if (auto* action = ObjectAs<TContainedAction>(AComponent); action && FActions.contains(action))
        action->SetActionList(nullptr);
}

// Called from SetActionList, which has already taken the action out of its former list. Both
// directions are set before OnChange, so the handler sees the finished state.
void TCustomActionList::AddAction(TContainedAction* Action)
{
    FActions.append(Action);
    Action->FActionList = this;
    if (FOnChange)
        FOnChange(this);
}

void TCustomActionList::RemoveAction(TContainedAction* Action)
{
    FActions.removeOne(Action);
    Action->FActionList = nullptr;
    if (FOnChange)
        FOnChange(this);
}

LT_BEGIN_CLASS(TActionList, TCustomActionList)
    LT_PROPERTY(Images, GetImages, SetImages)
    LT_EVENT(OnChange)
    LT_EVENT(OnExecute)
    LT_EVENT(OnUpdate)
LT_END_CLASS

// ---- offering actions to controls

bool ComponentExecuteAction(TComponent* Target, TBasicAction* Action)
{
    // The ExecuteTarget and UpdateTarget of the edit actions use the target without a null check
    // and rely on this question having been answered with yes.
    if (!Action->HandlesTarget(Target))
        return false;
    Action->ExecuteTarget(Target);
    return true;
}

bool ComponentUpdateAction(TComponent* Target, TBasicAction* Action)
{
    if (!Action->HandlesTarget(Target))
        return false;
    Action->UpdateTarget(Target);
    return true;
}

namespace {

bool OfferAction(TControl* Control, TBasicAction* Action, bool Execute)
{
    // A form can be without an active control, which simply counts as not handled.
    if (!Control)
        return false;
    // The message goes first so that a control can take the action over before the default
    // behaviour. The pointer is passed as a TBasicAction, so a receiver must cast it back to that
    // type.
    if (Control->Perform(Execute ? CM_ACTIONEXECUTE : CM_ACTIONUPDATE, 0, LPARAM(Action)))
        return true;
    return Execute ? ComponentExecuteAction(Control, Action)
                   : ComponentUpdateAction(Control, Action);
}

// Goes depth first, asking a parent before its children. A hidden child is skipped with everything
// inside it: an edit on a hidden panel is not asked, even if its own visible flag is set.
bool OfferToChildren(TWinControl* Parent, TBasicAction* Action, bool Execute)
{
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        TControl* child = Parent->Controls(i);
        if (!child->GetVisible())
            continue;
        if (OfferAction(child, Action, Execute))
            return true;
        auto* windowed = ObjectAs<TWinControl>(child);
        if (windowed && OfferToChildren(windowed, Action, Execute))
            return true;
    }
    return false;
}

} // namespace

bool DispatchActionToControls(TBasicAction* Action, bool Execute)
{
    // Both globals are checked because an action may be updated when either of them does not
    // exist.
    TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
    if (!form && Application)
        form = Application->MainForm();
    if (!form)
        return false;
    return OfferAction(form->GetActiveControl(), Action, Execute) ||
           OfferAction(form, Action, Execute) || OfferToChildren(form, Action, Execute);
}

// ---- standard edit actions

LT_BEGIN_CLASS(TEditAction, TAction)
    LT_PROPERTY(Control, GetControl, SetControl)
LT_END_CLASS

TEditAction::~TEditAction()
{
    // Withdraws the free notification, so the edit does not later notify a destroyed action.
    SetControl(nullptr);
}

void TEditAction::SetControl(TCustomEdit* Value)
{
    if (FControl)
        FControl->RemoveFreeNotification(this);
    FControl = Value;
    if (FControl)
        FControl->FreeNotification(this);
}

TCustomEdit* TEditAction::Edit(TObject* Target)
{
    return ObjectAs<TCustomEdit>(Target);
}

// Setting Control narrows the choice but does not replace the focus: that edit is still refused
// while it is not focused. Targets that are not edits come back from Edit as null and are refused
// too.
bool TEditAction::HandlesTarget(TObject* Target)
{
    TCustomEdit* edit = Edit(Target);
    return edit && (!FControl || edit == FControl) && edit->Focused();
}

void TEditAction::Notification(TComponent* AComponent, TOperation Operation)
{
    TAction::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FControl)
        FControl = nullptr;
}

LT_BEGIN_CLASS(TEditCut, TEditAction)
LT_END_CLASS

void TEditCut::ExecuteTarget(TObject* Target)
{
    Edit(Target)->CutToClipboard();
}

void TEditCut::UpdateTarget(TObject* Target)
{
    // Execute updates first, so this condition is tested again just before cutting. On a focused
    // read-only edit the action becomes disabled and Execute stops there.
    SetEnabled(Edit(Target)->GetSelLength() > 0 && !Edit(Target)->GetReadOnly());
}

LT_BEGIN_CLASS(TEditCopy, TEditAction)
LT_END_CLASS

void TEditCopy::ExecuteTarget(TObject* Target)
{
    Edit(Target)->CopyToClipboard();
}

void TEditCopy::UpdateTarget(TObject* Target)
{
    // Copying leaves the text alone, so a read-only edit qualifies.
    SetEnabled(Edit(Target)->GetSelLength() > 0);
}

LT_BEGIN_CLASS(TEditPaste, TEditAction)
LT_END_CLASS

void TEditPaste::ExecuteTarget(TObject* Target)
{
    Edit(Target)->PasteFromClipboard();
}

void TEditPaste::UpdateTarget(TObject* Target)
{
    // Needs no selection, only a writable edit and text on the clipboard in either format.
    SetEnabled(!Edit(Target)->GetReadOnly() &&
               (IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT)));
}

LT_BEGIN_CLASS(TEditDelete, TEditAction)
LT_END_CLASS

void TEditDelete::ExecuteTarget(TObject* Target)
{
    Edit(Target)->ClearSelection();
}

void TEditDelete::UpdateTarget(TObject* Target)
{
    SetEnabled(Edit(Target)->GetSelLength() > 0 && !Edit(Target)->GetReadOnly());
}

LT_BEGIN_CLASS(TEditSelectAll, TEditAction)
LT_END_CLASS

void TEditSelectAll::ExecuteTarget(TObject* Target)
{
    Edit(Target)->SelectAll();
}

void TEditSelectAll::UpdateTarget(TObject* Target)
{
    TCustomEdit* edit = Edit(Target);
    int length = int(edit->GetText().size());
    // Disabled when there is nothing left to select: with 5 characters, a selection of 3 enables
    // the action and a selection of 5 disables it, as does an empty text.
    SetEnabled(length > 0 && edit->GetSelLength() < length);
}
