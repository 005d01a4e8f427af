/*
 * Resolves an action's target to a dataset and runs one operation on it. SourceOf turns the target
 * into a data source, HandlesTarget decides whether the action may act on it, and the derived
 * UpdateTarget and ExecuteTarget then reach the dataset through GetDataSet. With FDataSource set,
 * Update and Execute drive that path themselves, after the handlers; otherwise they leave it to
 * TAction. The derived methods use the dataset without a null check, so HandlesTarget must have
 * accepted the target first.
 */
#include "platform/dataset_actions/dataset_actions.h"

#include "platform/db/data_link.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/forms/control.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/messages.h"

LT_BEGIN_CLASS(TDataSetAction, TAction)
    LT_PROPERTY(DataSource, GetDataSource, SetDataSource)
LT_END_CLASS

TDataSetAction::~TDataSetAction()
{
    // Going through the setter also withdraws the free notification, so the source keeps no
    // reference to a destroyed action.
    SetDataSource(nullptr);
}

void TDataSetAction::SetDataSource(TDataSource* Value)
{
    if (Value == FDataSource)
        return;
    // Must come before the assignment, which drops the only pointer to the old source.
    if (FDataSource)
        FDataSource->RemoveFreeNotification(this);
    FDataSource = Value;
    if (FDataSource)
        FDataSource->FreeNotification(this);
}

void TDataSetAction::Notification(TComponent* AComponent, TOperation Operation)
{
    TAction::Notification(AComponent, Operation);
    // The source is being destroyed, so the pointer is just cleared. From here on Update and
    // Execute take the TAction path.
    if (Operation == opRemove && AComponent == FDataSource)
        FDataSource = nullptr;
}

TDataSource* TDataSetAction::SourceOf(TObject* Target)
{
    if (auto* source = ObjectAs<TDataSource>(Target))
        return source;
    auto* control = ObjectAs<TControl>(Target);
    if (!control)
        return nullptr;
    // The message result carries the address of the control's link as an integer; 0 becomes a null
    // link, and so no source.
    auto* link = reinterpret_cast<TDataLink*>(control->Perform(CM_GETDATALINK, 0, 0));
    return link ? link->GetDataSource() : nullptr;
}

TDataSet* TDataSetAction::GetDataSet(TObject* Target)
{
    TDataSource* source = SourceOf(Target);
    return source ? source->GetDataSet() : nullptr;
}

bool TDataSetAction::HandlesTarget(TObject* Target)
{
    TDataSource* source = SourceOf(Target);
    // With FDataSource set to source A, a control linked to source B is refused even if B has a
    // dataset.
    return source && source->GetDataSet() && (!FDataSource || source == FDataSource);
}

// The action list comes first, and a true result from it keeps the action's own handlers from
// running. The qualified TBasicAction calls are not virtual, so they cannot recurse into this
// class's Execute or Update.
bool TDataSetAction::HandledByHandlers(bool Execute)
{
    TCustomActionList* list = GetActionList();
    if (list && (Execute ? list->ExecuteAction(this) : list->UpdateAction(this)))
        return true;
    return Execute ? TBasicAction::Execute() : TBasicAction::Update();
}

bool TDataSetAction::Update()
{
    if (!FDataSource)
        return TAction::Update();
    if (HandledByHandlers(false))
        return true;
    // FDataSource is compared with itself here, so only a missing dataset makes this fail.
    if (HandlesTarget(FDataSource)) {
        UpdateTarget(FDataSource);
        return true;
    }
    // A source without a dataset: nothing to act on.
    if (GetDisableIfNoHandler())
        SetEnabled(bool(FOnExecute));
    return false;
}

bool TDataSetAction::Execute()
{
    if (!FDataSource)
        return TAction::Execute();
    // The enabled state may be stale since the last update. If the dataset has meanwhile reached
    // Eof and no handler takes the update, this disables TDataSetNext and the call ends below.
    Update();
    if (!GetEnabled())
        return false;
    if (HandledByHandlers(true))
        return true;
    // An action can still be enabled without a dataset, for example when OnExecute is assigned, so
    // the target is checked again before use.
    if (!HandlesTarget(FDataSource))
        return false;
    ExecuteTarget(FDataSource);
    return true;
}

// ---- the standard actions ----

namespace {
// True in every open state, editing included.
bool Browsable(TDataSet* DataSet)
{
    return DataSet->GetActive();
}
bool Editing(TDataSet* DataSet)
{
    return DataSet->GetState() == dsEdit || DataSet->GetState() == dsInsert;
}
} // namespace

#define LT_DATASET_ACTION_CLASS(Name)                                                              \
    LT_BEGIN_CLASS(Name, TDataSetAction)                                                           \
    LT_END_CLASS

LT_DATASET_ACTION_CLASS(TDataSetFirst)
LT_DATASET_ACTION_CLASS(TDataSetPrior)
LT_DATASET_ACTION_CLASS(TDataSetNext)
LT_DATASET_ACTION_CLASS(TDataSetLast)
LT_DATASET_ACTION_CLASS(TDataSetInsert)
LT_DATASET_ACTION_CLASS(TDataSetDelete)
LT_DATASET_ACTION_CLASS(TDataSetEdit)
LT_DATASET_ACTION_CLASS(TDataSetPost)
LT_DATASET_ACTION_CLASS(TDataSetCancel)
LT_DATASET_ACTION_CLASS(TDataSetRefresh)
#undef LT_DATASET_ACTION_CLASS

void TDataSetFirst::ExecuteTarget(TObject* Target)
{
    GetDataSet(Target)->First();
}

void TDataSetFirst::UpdateTarget(TObject* Target)
{
    TDataSet* dataSet = GetDataSet(Target);
    // Bof is read only once the dataset is known to be open.
    SetEnabled(Browsable(dataSet) && !dataSet->GetBof());
}

void TDataSetPrior::ExecuteTarget(TObject* Target)
{
    GetDataSet(Target)->Prior();
}

void TDataSetPrior::UpdateTarget(TObject* Target)
{
    TDataSet* dataSet = GetDataSet(Target);
    SetEnabled(Browsable(dataSet) && !dataSet->GetBof());
}

void TDataSetNext::ExecuteTarget(TObject* Target)
{
    GetDataSet(Target)->Next();
}

void TDataSetNext::UpdateTarget(TObject* Target)
{
    TDataSet* dataSet = GetDataSet(Target);
    SetEnabled(Browsable(dataSet) && !dataSet->GetEof());
}

void TDataSetLast::ExecuteTarget(TObject* Target)
{
    GetDataSet(Target)->Last();
}

void TDataSetLast::UpdateTarget(TObject* Target)
{
    TDataSet* dataSet = GetDataSet(Target);
    SetEnabled(Browsable(dataSet) && !dataSet->GetEof());
}

void TDataSetInsert::ExecuteTarget(TObject* Target)
{
    GetDataSet(Target)->Insert();
}

void TDataSetInsert::UpdateTarget(TObject* Target)
{
    TDataSet* dataSet = GetDataSet(Target);
    // Stays enabled on an empty dataset and during an edit, unlike TDataSetDelete and TDataSetEdit
    // respectively.
    SetEnabled(Browsable(dataSet) && dataSet->GetCanModify());
}

void TDataSetDelete::ExecuteTarget(TObject* Target)
{
    GetDataSet(Target)->Delete();
}

void TDataSetDelete::UpdateTarget(TObject* Target)
{
    TDataSet* dataSet = GetDataSet(Target);
    SetEnabled(Browsable(dataSet) && !dataSet->IsEmpty() && dataSet->GetCanModify());
}

void TDataSetEdit::ExecuteTarget(TObject* Target)
{
    GetDataSet(Target)->Edit();
}

void TDataSetEdit::UpdateTarget(TObject* Target)
{
    TDataSet* dataSet = GetDataSet(Target);
    // In dsEdit or dsInsert this turns off just as TDataSetPost and TDataSetCancel turn on.
    SetEnabled(Browsable(dataSet) && dataSet->GetCanModify() && !Editing(dataSet));
}

void TDataSetPost::ExecuteTarget(TObject* Target)
{
    GetDataSet(Target)->Post();
}

void TDataSetPost::UpdateTarget(TObject* Target)
{
    SetEnabled(Editing(GetDataSet(Target)));
}

void TDataSetCancel::ExecuteTarget(TObject* Target)
{
    GetDataSet(Target)->Cancel();
}

void TDataSetCancel::UpdateTarget(TObject* Target)
{
    SetEnabled(Editing(GetDataSet(Target)));
}

void TDataSetRefresh::ExecuteTarget(TObject* Target)
{
    GetDataSet(Target)->Refresh();
}

void TDataSetRefresh::UpdateTarget(TObject* Target)
{
    SetEnabled(Browsable(GetDataSet(Target)));
}

void RegisterDataSetActions()
{
    // A new action needs an entry here as well as its declaration, its LT_DATASET_ACTION_CLASS
    // line and its two target methods.
    RegisterClasses({TDataSetFirst::StaticClass(), TDataSetPrior::StaticClass(),
                     TDataSetNext::StaticClass(), TDataSetLast::StaticClass(),
                     TDataSetInsert::StaticClass(), TDataSetDelete::StaticClass(),
                     TDataSetEdit::StaticClass(), TDataSetPost::StaticClass(),
                     TDataSetCancel::StaticClass(), TDataSetRefresh::StaticClass()});
}
