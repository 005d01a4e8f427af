#pragma once
// Actions: commands that menu items, buttons and shortcuts share. An action keeps the state its
// clients show (caption, enabled, checked, visible, hint, shortcut); a client follows it through
// an action link. Executing or updating an action asks, in turn, its action list, the action's
// own OnExecute/OnUpdate, and then the controls of the active form (the focused one first), so
// that a standard action such as TEditCopy works on whatever edit has the focus.
//
// A control takes part in that last step by answering CM_ACTIONEXECUTE / CM_ACTIONUPDATE (lParam
// is the action) with a non-zero result; a control that does not answer is offered the action
// through the action's HandlesTarget / ExecuteTarget / UpdateTarget.
#include "platform/forms/form.h"
#include "platform/forms/shortcuts.h"
#include "platform/rtl/component.h"
#include "platform/rtl/events.h"

#include <QList>
#include <functional>

class TBasicAction;
class TCustomAction;
class TCustomActionList;
class TCustomEdit;
class TCustomImageList;

// What a client holds to follow an action. The client learns of changes through the link's
// setters (TActionLink) and may ask the link to execute or update the action.
class TBasicActionLink : public TObject {
    LT_DECLARE_CLASS(TBasicActionLink)
public:
    TBasicActionLink() = default;
    TBasicActionLink(const TBasicActionLink&) = delete;
    TBasicActionLink& operator=(const TBasicActionLink&) = delete;
    ~TBasicActionLink() override;

    TBasicAction* GetAction() const { return FAction; }
    void SetAction(TBasicAction* Value);
    // Executes the action on behalf of AComponent (the action's ActionComponent meanwhile).
    virtual bool Execute(TComponent* AComponent = nullptr);
    virtual bool Update();

private:
    friend class TBasicAction;
    TBasicAction* FAction = nullptr;
};

// A link that the action's properties reach. A property counts as linked when the action is a
// custom action; clients narrow that to "and the client still shows the action's value", so a
// value that code set on the client itself is kept.
class TActionLink : public TBasicActionLink {
    LT_DECLARE_CLASS(TActionLink)
public:
    virtual bool IsCaptionLinked();
    virtual bool IsCheckedLinked();
    virtual bool IsEnabledLinked();
    virtual bool IsGroupIndexLinked();
    virtual bool IsHelpContextLinked();
    virtual bool IsHintLinked();
    virtual bool IsImageIndexLinked();
    // Whether the client's click runs the action's OnExecute; a link that does not know the
    // client's handler assumes so.
    virtual bool IsOnExecuteLinked() { return true; }
    virtual bool IsShortCutLinked();
    virtual bool IsVisibleLinked();

    // Called before the action stores a new value; write it to the client when linked.
    virtual void SetCaption(const QString& Value) { (void)Value; }
    virtual void SetChecked(bool Value) { (void)Value; }
    virtual void SetEnabled(bool Value) { (void)Value; }
    virtual void SetGroupIndex(int Value) { (void)Value; }
    virtual void SetHelpContext(int Value) { (void)Value; }
    virtual void SetHint(const QString& Value) { (void)Value; }
    virtual void SetImageIndex(int Value) { (void)Value; }
    virtual void SetShortCut(TShortCut Value) { (void)Value; }
    virtual void SetVisible(bool Value) { (void)Value; }

protected:
    bool IsCustomAction() const;
    // The action when it is a custom one; every property counts as unlinked without one.
    TCustomAction* CustomAction() const;
};

class TBasicAction : public TComponent {
    LT_DECLARE_CLASS(TBasicAction)
public:
    explicit TBasicAction(TComponent* AOwner);
    ~TBasicAction() override;

    // Whether the action can act on Target, and acting on it (the standard actions override).
    virtual bool HandlesTarget(TObject* Target);
    virtual void ExecuteTarget(TObject* Target) { (void)Target; }
    virtual void UpdateTarget(TObject* Target) { (void)Target; }
    // True when someone handled it.
    virtual bool Execute();
    virtual bool Update();

    // The component whose link executes the action right now (a menu item, a button), if any.
    TComponent* GetActionComponent() const { return FActionComponent; }
    void SetActionComponent(TComponent* Value) { FActionComponent = Value; }

    void RegisterChanges(TBasicActionLink* Link);
    void UnRegisterChanges(TBasicActionLink* Link);

    TNotifyEvent FOnExecute;
    TNotifyEvent FOnUpdate;

protected:
    // The links of the clients that follow the action.
    QList<TBasicActionLink*> FClients;

private:
    TComponent* FActionComponent = nullptr;
};

// An action that belongs to an action list.
class TContainedAction : public TBasicAction {
    LT_DECLARE_CLASS(TContainedAction)
public:
    explicit TContainedAction(TComponent* AOwner);
    ~TContainedAction() override;

    TCustomActionList* GetActionList() const { return FActionList; }
    void SetActionList(TCustomActionList* Value);
    QString GetCategory() const { return FCategory; }
    void SetCategory(const QString& Value) { FCategory = Value; }
    // The position in the action list, -1 without one.
    int GetIndex() const;

    bool Execute() override;
    bool Update() override;

    bool HasParent() override { return FActionList != nullptr; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* Value) override;

private:
    friend class TCustomActionList;
    TCustomActionList* FActionList = nullptr;
    QString FCategory;
};

class TCustomAction : public TContainedAction {
    LT_DECLARE_CLASS(TCustomAction)
public:
    explicit TCustomAction(TComponent* AOwner);

    QString GetCaption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool GetChecked() const { return FChecked; }
    // Checking an action of a group (GroupIndex > 0) unchecks the others of its list.
    void SetChecked(bool Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    QString GetHint() const { return FHint; }
    void SetHint(const QString& Value);
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    int GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    bool GetAutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    // When nobody handles an update, an enabled action stays enabled only with an OnExecute.
    bool GetDisableIfNoHandler() const { return FDisableIfNoHandler; }
    void SetDisableIfNoHandler(bool Value) { FDisableIfNoHandler = Value; }

    // Updates first; a disabled action does nothing and answers false.
    bool Execute() override;
    bool Update() override;

private:
    template <class V, class S> void Tell(S Setter, const V& Value);
    void UncheckGroup();

    QString FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    QString FHint;
    TShortCut FShortCut = scNone;
    int FHelpContext = 0;
    int FImageIndex = -1;
    int FGroupIndex = 0;
    bool FAutoCheck = false;
    bool FDisableIfNoHandler = true;
};

class TAction : public TCustomAction {
    LT_DECLARE_CLASS(TAction)
public:
    using TCustomAction::TCustomAction;
};

// Takes an action's values into a client that shows all of them (a menu item, a toolbar item):
// every value, or, while a form loads (CheckDefaults), only those the client still holds at their
// defaults, so what the form gave the client itself is kept.
template <class TClient>
void TakeActionValues(TClient& Client, const TCustomAction& Action, bool CheckDefaults)
{
    if (!CheckDefaults || Client.GetCaption().isEmpty())
        Client.SetCaption(Action.GetCaption());
    if (!CheckDefaults || !Client.GetChecked())
        Client.SetChecked(Action.GetChecked());
    if (!CheckDefaults || Client.GetEnabled())
        Client.SetEnabled(Action.GetEnabled());
    if (!CheckDefaults || Client.GetHelpContext() == 0)
        Client.SetHelpContext(Action.GetHelpContext());
    if (!CheckDefaults || Client.GetHint().isEmpty())
        Client.SetHint(Action.GetHint());
    if (!CheckDefaults || Client.GetImageIndex() == -1)
        Client.SetImageIndex(Action.GetImageIndex());
    if (!CheckDefaults || Client.GetShortCut() == scNone)
        Client.SetShortCut(Action.GetShortCut());
    if (!CheckDefaults || Client.GetVisible())
        Client.SetVisible(Action.GetVisible());
}

using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

// Keeps a component among the shortcut and idle-update clients of the form that owns it, for as
// long as the component lives (nothing when the owner is not a form).
class TFormActionClientSlot {
public:
    TFormActionClientSlot(TComponent* Component, TCustomForm::TActionClient Client);
    TFormActionClientSlot(const TFormActionClientSlot&) = delete;
    TFormActionClientSlot& operator=(const TFormActionClientSlot&) = delete;
    ~TFormActionClientSlot();

private:
    TComponent* FComponent;
    int FId = 0;
};

// Holds the actions of a form. It joins its form's shortcut handling and idle updates.
class TCustomActionList : public TComponent {
    LT_DECLARE_CLASS(TCustomActionList)
public:
    explicit TCustomActionList(TComponent* AOwner);
    ~TCustomActionList() override;

    int ActionCount() const { return int(FActions.size()); }
    TContainedAction* Actions(int Index) const { return FActions.at(Index); }
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);

    // OnExecute / OnUpdate of the list; true when they handled the action.
    virtual bool ExecuteAction(TBasicAction* Action);
    virtual bool UpdateAction(TBasicAction* Action);
    // The first action whose shortcut is the key's executes; true when it did.
    virtual bool IsShortCut(TMessage& Message);
    // Every action updates (idle time).
    void UpdateActions();

    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TActionEvent FOnExecute;
    TActionEvent FOnUpdate;
    TNotifyEvent FOnChange;

private:
    friend class TContainedAction;
    void AddAction(TContainedAction* Action);
    void RemoveAction(TContainedAction* Action);

    QList<TContainedAction*> FActions;
    TCustomImageList* FImages = nullptr;
    TFormActionClientSlot FFormClient;
};

class TActionList : public TCustomActionList {
    LT_DECLARE_CLASS(TActionList)
public:
    using TCustomActionList::TCustomActionList;
};

// A link whose client is a control: caption, enabled, hint and visible follow the action, and
// the control's OnClick is the action's while the control took it over from the action.
class TControlActionLink : public TActionLink {
    LT_DECLARE_CLASS(TControlActionLink)
public:
    explicit TControlActionLink(TControl* AClient) : FClient(AClient) {}

    bool IsCaptionLinked() override;
    bool IsEnabledLinked() override;
    bool IsHintLinked() override;
    bool IsOnExecuteLinked() override;
    bool IsVisibleLinked() override;
    void SetCaption(const QString& Value) override;
    void SetEnabled(bool Value) override;
    void SetHint(const QString& Value) override;
    void SetVisible(bool Value) override;

protected:
    TControl* FClient;
};

// What a component does when an action is offered to it: the action acts on it when it handles
// it as a target. Controls that handle actions themselves call these for the default behaviour.
bool ComponentExecuteAction(TComponent* Target, TBasicAction* Action);
bool ComponentUpdateAction(TComponent* Target, TBasicAction* Action);
// Offers the action to the controls of the active form (else the main form): the focused
// control, the form, then every visible control. True when one of them handled it.
bool DispatchActionToControls(TBasicAction* Action, bool Execute);

// The standard edit actions act on the focused edit (or only on Control when it is set).
class TEditAction : public TAction {
    LT_DECLARE_CLASS(TEditAction)
public:
    explicit TEditAction(TComponent* AOwner) : TAction(AOwner) {}
    ~TEditAction() override;

    TCustomEdit* GetControl() const { return FControl; }
    void SetControl(TCustomEdit* Value);
    bool HandlesTarget(TObject* Target) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    static TCustomEdit* Edit(TObject* Target);

private:
    TCustomEdit* FControl = nullptr;
};

class TEditCut : public TEditAction {
    LT_DECLARE_CLASS(TEditCut)
public:
    using TEditAction::TEditAction;
    void ExecuteTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
};

class TEditCopy : public TEditAction {
    LT_DECLARE_CLASS(TEditCopy)
public:
    using TEditAction::TEditAction;
    void ExecuteTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
};

class TEditPaste : public TEditAction {
    LT_DECLARE_CLASS(TEditPaste)
public:
    using TEditAction::TEditAction;
    void ExecuteTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
};

class TEditDelete : public TEditAction {
    LT_DECLARE_CLASS(TEditDelete)
public:
    using TEditAction::TEditAction;
    void ExecuteTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
};

class TEditSelectAll : public TEditAction {
    LT_DECLARE_CLASS(TEditSelectAll)
public:
    using TEditAction::TEditAction;
    void ExecuteTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
};
