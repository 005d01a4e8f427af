#pragma once
// TDataModule: a non-visual container of components (connections, datasets, data sources) read
// from a text form resource like a form. OnCreate runs once its components are read, OnDestroy
// once before it goes.
#include "platform/rtl/component.h"
#include "platform/rtl/events.h"

class TDataModule : public TComponent {
    LT_DECLARE_CLASS(TDataModule)
public:
    explicit TDataModule(TComponent* AOwner);
    ~TDataModule() override;

    // Reads the module's components and properties from a text form resource, then OnCreate.
    void LoadFromResource(const QString& Text, const QString& FileName);
    // OnCreate, once.
    virtual void AfterConstruction();
    // OnDestroy, once. A descendant whose handler uses its own members calls it in its own
    // destructor.
    void BeforeDestruction() override;

    TNotifyEvent FOnCreate;
    TNotifyEvent FOnDestroy;

private:
    bool FCreated = false;
    bool FDestroyed = false;
};
