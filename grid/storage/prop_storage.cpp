/*
 * Ties the loading and saving of stored properties to the life of the owning form. Loaded puts
 * this component's handlers in front of the form's OnShow, OnCloseQuery and OnDestroy and keeps
 * the earlier ones to call in turn. Showing loads; an agreed close saves; destruction saves only
 * if no save has succeeded since the last load, which FSaved records. The storage manager does the
 * actual transfer, and without one only the before and after events run.
 */
#include "grid/storage/prop_storage.h"

#include "grid/storage/prop_storage_manager.h"
#include "platform/forms/application.h"
#include "platform/rtl/type_registry.h"

#include <utility>

LT_BEGIN_CLASS(TPropStorageEh, TComponent)
    LT_PROPERTY_DEFAULT(Active, GetActive, SetActive, true)
    LT_PROPERTY(Section, GetSection, SetSection)
    LT_PROPERTY(StorageManager, GetStorageManager, SetStorageManager)
    LT_PROPERTY(StoredProps, GetStoredProps, SetStoredProps)
    LT_EVENT(AfterLoadProps)
    LT_EVENT(AfterSaveProps)
    LT_EVENT(BeforeLoadProps)
    LT_EVENT(BeforeSaveProps)
    LT_EVENT(OnWriteCustomProps)
    LT_EVENT(OnReadProp)
LT_END_CLASS

TPropStorageEh::TPropStorageEh(TComponent* AOwner)
    : TComponent(AOwner), FStoredProps(std::make_unique<TPropertyNamesEh>())
{
    FStoredProps->SetRoot(AOwner);
}

// The form's events hold lambdas that point to this component, so they must be put back when it is
// freed before a living form.
TPropStorageEh::~TPropStorageEh()
{
    // A form being freed is past its own destructor by now: its handlers are gone with it.
    if (FHookedForm && !FHookedForm->GetComponentState().Contains(csDestroying))
        UnhookForm(FHookedForm);
}

void TPropStorageEh::SetStorageManager(TPropStorageManagerEh* Value)
{
    if (Value == FStorageManager)
        return;
    if (FStorageManager)
        FStorageManager->RemoveFreeNotification(this);
    FStorageManager = Value;
    // The notification lets Notification clear the pointer when the manager is freed first.
    if (Value)
        Value->FreeNotification(this);
}

void TPropStorageEh::SetStoredProps(TPropertyNamesEh* Value)
{
    FStoredProps->Assign(Value);
}

void TPropStorageEh::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FStorageManager)
        FStorageManager = nullptr;
}

// Paths read from the form's resource were taken unchecked; those that no longer name a
// property (a component renamed or removed) are dropped now, so that no save fails on them.
void TPropStorageEh::Loaded()
{
    TComponent::Loaded();
    // At design time the form is not hooked, so its events neither load nor save.
    if (IsDesigning())
        return;
    FStoredProps->SetRoot(GetOwner());
    if (auto* form = ObjectAs<TCustomForm>(GetOwner()))
        HookForm(form);
}

// Stored values are found again only under the same name, so a change to these rules cuts users
// off from what they saved. On a form of class TForm1, a control Grid1 gives "TForm1Grid1" without
// a dot, while a non-control Data1 that owns this component gives "TForm1.Data1".
QString TPropStorageEh::SectionName() const
{
    if (!FSection.isEmpty())
        return FSection;
    TComponent* owner = const_cast<TPropStorageEh*>(this)->GetOwner();
    if (ObjectAs<TCustomForm>(owner))
        return owner->ClassName();
    if (auto* control = ObjectAs<TControl>(owner)) {
        if (TCustomForm* form = GetParentForm(control))
            return form->ClassName() + control->GetName();
        const QString parent = control->GetParent() ? control->GetParent()->GetName() : QString();
        return parent + control->GetName();
    }
    if (owner && ObjectAs<TForm>(owner->GetOwner()))
        return owner->GetOwner()->ClassName() + u'.' + owner->GetName();
    return owner ? owner->GetName() : GetName();
}

void TPropStorageEh::HookForm(TCustomForm* Form)
{
    FHookedForm = Form;
    // The exchange installs the new handler and returns the old one, which FormShow calls later.
    FSavedOnShow = std::exchange(Form->FOnShow, [this](TObject* Sender) { FormShow(Sender); });
    FSavedOnCloseQuery =
        std::exchange(Form->FOnCloseQuery, [this](TObject* Sender, bool& CanClose) {
            FormCloseQuery(Sender, CanClose);
        });
    FSavedOnDestroy =
        std::exchange(Form->FOnDestroy, [this](TObject* Sender) { FormDestroy(Sender); });
}

void TPropStorageEh::UnhookForm(TCustomForm* Form)
{
    Form->FOnShow = FSavedOnShow;
    Form->FOnCloseQuery = FSavedOnCloseQuery;
    Form->FOnDestroy = FSavedOnDestroy;
    FHookedForm = nullptr;
}

void TPropStorageEh::FormShow(TObject* Sender)
{
    if (FActive) {
        // What cannot be loaded is left as designed: a damaged store must not keep a window shut.
        try {
            LoadStoredProps();
        } catch (const std::exception&) {
        }
    }
    // Runs after loading, so the form's own handler sees the restored values and may change them.
    if (FSavedOnShow)
        FSavedOnShow(Sender);
}

void TPropStorageEh::FormCloseQuery(TObject* Sender, bool& CanClose)
{
    // The form's own handler is asked first, as it may refuse the close; a refused close saves
    // nothing.
    if (FSavedOnCloseQuery)
        FSavedOnCloseQuery(Sender, CanClose);
    if (CanClose && FActive && FHookedForm && FHookedForm->HandleAllocated()) {
        try {
            SaveStoredProps();
        } catch (const std::exception&) {
            ShowSaveError();
        }
    }
}

void TPropStorageEh::FormDestroy(TObject* Sender)
{
    // This covers a form destroyed without a close query, and one whose save failed there.
    if (FActive && !FSaved) {
        try {
            SaveStoredProps();
        } catch (const std::exception&) {
            ShowSaveError();
        }
    }
    // The save comes first because the form's own handler may free objects whose properties are
    // stored.
    if (FSavedOnDestroy)
        FSavedOnDestroy(Sender);
}

// Called inside a catch block; the window closes all the same.
void TPropStorageEh::ShowSaveError()
{
    if (Application)
        Application->HandleException(this);
}

void TPropStorageEh::LoadStoredProps()
{
    if (FBeforeLoadProps)
        FBeforeLoadProps(this);
    // A form shown again after a save may change once more, so each load makes a new save due.
    FSaved = false;
    if (FStorageManager)
        FStorageManager->LoadFromStore(this);
    if (FAfterLoadProps)
        FAfterLoadProps(this);
}

void TPropStorageEh::SaveStoredProps()
{
    if (FBeforeSaveProps)
        FBeforeSaveProps(this);
    if (FStorageManager) {
        FStorageManager->SaveToStore(this);
        // Set only once SaveToStore has returned. If it throws, FSaved stays as it was and the
        // after event does not run.
        FSaved = true;
    }
    if (FAfterSaveProps)
        FAfterSaveProps(this);
}
