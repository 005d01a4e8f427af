#pragma once
// The standard dataset actions: a menu item or a button that shows one of them moves, edits or
// refreshes a dataset. An action with a DataSource acts on that source's dataset (code may point
// it at another source at any time); without one it acts on the dataset of the data-aware control
// that has the focus, which tells its data link when asked with CM_GETDATALINK. Each action
// enables itself only where its operation makes sense (no Next at the end, no Post while
// browsing).
#include "platform/forms/actions.h"

class TDataSet;
class TDataSource;

class TDataSetAction : public TAction {
    LT_DECLARE_CLASS(TDataSetAction)
public:
    explicit TDataSetAction(TComponent* AOwner) : TAction(AOwner) {}
    ~TDataSetAction() override;

    TDataSource* GetDataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* Value);

    // A data source with a dataset, or a control whose data link has one; with DataSource set,
    // only that source.
    bool HandlesTarget(TObject* Target) override;
    // With DataSource set the action goes to it after the list's and its own handlers.
    bool Execute() override;
    bool Update() override;

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    // The data source Target stands for: itself, or the source of a control's data link.
    static TDataSource* SourceOf(TObject* Target);
    // The dataset of a target that HandlesTarget accepted.
    static TDataSet* GetDataSet(TObject* Target);

private:
    bool HandledByHandlers(bool Execute);

    TDataSource* FDataSource = nullptr;
};

#define LT_DATASET_ACTION(Name)                                                                    \
    class Name : public TDataSetAction {                                                           \
        LT_DECLARE_CLASS(Name)                                                                     \
    public:                                                                                        \
        using TDataSetAction::TDataSetAction;                                                      \
        void ExecuteTarget(TObject* Target) override;                                              \
        void UpdateTarget(TObject* Target) override;                                               \
    };

LT_DATASET_ACTION(TDataSetFirst)
LT_DATASET_ACTION(TDataSetPrior)
LT_DATASET_ACTION(TDataSetNext)
LT_DATASET_ACTION(TDataSetLast)
LT_DATASET_ACTION(TDataSetInsert)
LT_DATASET_ACTION(TDataSetDelete)
LT_DATASET_ACTION(TDataSetEdit)
LT_DATASET_ACTION(TDataSetPost)
LT_DATASET_ACTION(TDataSetCancel)
LT_DATASET_ACTION(TDataSetRefresh)
#undef LT_DATASET_ACTION

// Registers the dataset actions so form resources can create them by name. A program whose forms
// hold them calls it once at start-up.
void RegisterDataSetActions();
