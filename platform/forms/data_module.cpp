/*
 * Reads a module's components from form text and fires its create and destroy events, each at most
 * once because a flag is set before the handler runs.
 */
#include "platform/forms/data_module.h"

#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TDataModule, TComponent)
    LT_EVENT(OnCreate)
    LT_EVENT(OnDestroy)
LT_END_CLASS

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) {}

TDataModule::~TDataModule()
{
    // Does nothing when a descendant's destructor has already made this call.
    BeforeDestruction();
}

void TDataModule::LoadFromResource(const QString& Text, const QString& FileName)
{
    ReadFormResource(Text, FileName, this);
    AfterConstruction();
}

void TDataModule::AfterConstruction()
{
    if (FCreated)
        return;
    FCreated = true;
    if (FOnCreate)
        FOnCreate(this);
}

void TDataModule::BeforeDestruction()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    if (FOnDestroy)
        FOnDestroy(this);
}
