/*
 * Builds the demo form from its compiled-in resource and lets a click switch a lamp.
 * RegisterDemoClasses comes first, as in the program's main, because the resource names classes
 * that must be registered by then.
 */
#include "tools/forms_demo/demo_form.h"

#include "platform/forms/forms_registration.h"
#include "platform/forms/standard_controls.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "tools/forms_demo/level_gauge.h"
#include "tools/forms_demo/status_lamp.h"

// The resource of a static library is registered by name, outside any namespace.
static void InitDemoFormResource()
{
    Q_INIT_RESOURCE(demo_form);
}

LT_BEGIN_CLASS(TFDemo, TForm)
    LT_METHOD(LampClick)
LT_END_CLASS

TFDemo::TFDemo(TComponent* AOwner) : TForm(AOwner)
{
    // Must precede the read, which finds the ":/forms_demo" path only once the resource is
    // registered.
    InitDemoFormResource();
    ReadFormResourceFile(QStringLiteral(":/forms_demo/demo_form.form"), this);
}

void TFDemo::LampClick(TObject* Sender)
{
    if (auto* lamp = ObjectAs<TStatusLamp>(Sender))
        lamp->SetLit(!lamp->GetLit());
}

void RegisterDemoClasses()
{
    RegisterFormsClasses();
    RegisterStandardControls();
    RegisterClasses(
        {TFDemo::StaticClass(), TLevelGauge::StaticClass(), TStatusLamp::StaticClass()});
}
