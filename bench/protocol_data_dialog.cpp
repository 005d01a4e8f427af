/*
 * Moves the protocol's header data between the dialog's controls and the stored settings. Edits()
 * bundles the control pointers, and that bundle both shows the loaded values and collects the
 * edited ones for the report and for storing. The controls have to be bound before the bundle is
 * used, which LoadFromSettings takes care of, so a load must come before ProtocolData().
 */
#include "bench/protocol_data_dialog.h"

#include "bench/bench_program.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/edits.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/standard_controls.h"
#include "platform/rtl/form_component.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/registry.h"
#include "shared/forms/protocol_data_edits.h"
#include "shared/protocol_number.h"
#include "shared/protocol_settings.h"

namespace bench {

TFdataReport* FdataReport = nullptr;

LT_BEGIN_CLASS(TFdataReport, TForm)
    LT_METHOD(FormCreate)
    LT_METHOD(FormShow)
    LT_METHOD(FormClose)
    LT_METHOD(ENumProtKeyPress)
    LT_METHOD(ENumProtChange)
LT_END_CLASS

namespace {
const QString DialogResourceName = QStringLiteral("protocol_data_dialog.form");
} // namespace

TFdataReport::TFdataReport(TComponent* AOwner) : TForm(AOwner)
{
    InitBenchWindowsResource();
    ReadFormResourceFile(QStringLiteral(":/bench/protocol_data_dialog.form"), this);
}

void TFdataReport::FindControls()
{
    // CBAuto stands for the whole set: once it is bound, later calls return at once.
    // LoadFromSettings calls this on creation and again on each show.
    if (CBAuto)
        return;
    const TFormComponentBinder form(this, DialogResourceName);
    LT_BIND_FORM_COMPONENTS(form, CBAuto, ENumProt, EPPover, EMakerPov, ENumUst, ENumSv, Eot, EDo);
}

void TFdataReport::LoadFromSettings()
{
    FindControls();
    TRegIniFile ini{QString()};
    Edits().Show(shared::ReadProtocolData(ini));
}

shared::TProtocolDataEdits TFdataReport::Edits() const
{
    return {CBAuto, ENumProt, EPPover, EMakerPov, ENumUst, ENumSv, Eot, EDo};
}

shared::TProtocolData TFdataReport::ProtocolData() const
{
    return Edits().Edited();
}

void TFdataReport::FormCreate(TObject*)
{
    LoadFromSettings();
}

void TFdataReport::FormShow(TObject*)
{
    // Rereading picks up settings stored since the last load and replaces whatever the controls
    // held.
    LoadFromSettings();
}

void TFdataReport::FormClose(TObject*, TCloseAction&)
{
    TRegIniFile ini{QString()};
    shared::WriteProtocolData(ini, ProtocolData());
}

void TFdataReport::ENumProtKeyPress(TObject*, QChar& Key)
{
    shared::FilterProtocolNumberKey(Key);
}

void TFdataReport::ENumProtChange(TObject*)
{
    // Pasted text does not pass through ENumProtKeyPress as single digits, so the whole text is
    // filtered again after each change.
    Edits().KeepNumberDigits();
}

void RegisterProtocolDataDialogClasses()
{
    // This has to run before a TFdataReport is constructed, because its constructor reads the
    // resource that names these classes.
    RegisterFormsClasses();
    RegisterStandardControls();
    RegisterClasses({TFdataReport::StaticClass()});
}

} // namespace bench
