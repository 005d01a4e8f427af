/*
 * Builds the main window from its form resource, carries the protocol data between the settings
 * and the dialog's edits, and settles pending edits when the program closes. FormCreate binds the
 * component pointers before it fills the edits, and the other handlers rely on that binding. Child
 * windows hand in the current grid, the command states and the point grid through the Set methods;
 * the popup menu reads that state when it opens. The grids and actions are borrowed pointers,
 * while the settings store is owned.
 */
#include "archive/main_window.h"

#include "archive/data_module.h"
#include "archive/query_builder_dialog.h"
#include "archive/query_window.h"
#include "components/speed_form.h"
#include "grid/db_grid.h"
#include "platform/db/dataset.h"
#include "platform/forms/actions.h"
#include "platform/forms/application.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/edits.h"
#include "platform/forms/help.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/std_labels.h"
#include "platform/rtl/form_component.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/registry.h"
#include "shared/forms/protocol_data_edits.h"
#include "shared/protocol_number.h"
#include "shared/protocol_settings.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_popup_menu.h"

#include <QDir>

namespace archive {

TFExpert* FExpert = nullptr;

LT_BEGIN_CLASS(TFExpert, TForm)
    LT_METHOD(FormCreate)
    LT_METHOD(FormDestroy)
    LT_METHOD(FormCloseQuery)
    LT_METHOD(ASelectExecute)
    LT_METHOD(ASelectUpdate)
    LT_METHOD(ARefrechExecute)
    LT_METHOD(ASelectAllExecute)
    LT_METHOD(ASaveASExecute)
    LT_METHOD(APrintExecute)
    LT_METHOD(APrintViewExecute)
    LT_METHOD(AExportExecute)
    LT_METHOD(ADataProtExecute)
    LT_METHOD(AAboutExecute)
    LT_METHOD(AHelpExecute)
    LT_METHOD(TBPopupMenu1Popup)
    LT_METHOD(SFDataProtShow)
    LT_METHOD(SFDataProtClose)
    LT_METHOD(ENumProtKeyPress)
    LT_METHOD(ENumProtChange)
    LT_METHOD(AReportXlExecute)
    LT_METHOD(AGReportXLExecute)
LT_END_CLASS

namespace {

// Goes to the component binder; the constructor reads the form by its full resource path instead,
// so a renamed form has to be changed in both places.
const QString MainWindowResource = QStringLiteral("main_window.form");
const QString SaveQuestionText = QStringLiteral("Сохранить изменения ?");
const QString SaveQuestionCaption = QStringLiteral("Сохранение данных");

// Details before their masters.
void CancelEdits(const std::vector<TDataSet*>& DataSets)
{
    // Walking backwards relies on the lists naming masters ahead of their details.
    // SettleUnstoredChanges keeps that order when it collects the changed datasets.
    for (auto dataSet = DataSets.rbegin(); dataSet != DataSets.rend(); ++dataSet)
        (*dataSet)->Cancel();
}

} // namespace

TFExpert::TFExpert(TComponent* AOwner) : TForm(AOwner)
{
    ReadFormResourceFile(QStringLiteral(":/archive/main_window.form"), this);
}

// Defined here because the header only declares TRegIniFile, and destroying the unique_ptr to it
// needs the complete type.
TFExpert::~TFExpert() = default;

void TFExpert::FindComponents()
{
    const TFormComponentBinder form(this, MainWindowResource);
    LT_BIND_FORM_COMPONENTS(
        form, ActionList1, ASelect, AGReportXL, AReportXl, ARefrech, ASelectAll, AExport, ASaveAS,
        APrint, APrintView, ADataProt, AAbout, AHelp, TBActionsData, TBActionsTable, TBPopupMenu1,
        TBIPopupCopy, TBIPopupPaste, SDTable, SaveDialog1, SFTable, LTables, LBTables, ETableName,
        SFDataProt, SFAbout, CBAuto, ENumProt, EPPover, EMakerPov, ENumUst, ENumSv, Eot, EDo);
}

void TFExpert::FormCreate(TObject* /*Sender*/)
{
    FindComponents();
    // The path is fixed from the current directory at start-up, so a later change of directory
    // does not affect it.
    Application->SetHelpFile(QDir::currentPath() + QStringLiteral("\\help\\ЛТ5192М.HLP"));
    // A settings file that cannot be read leaves the dialog with the defaults (the store says why,
    // once).
    FSettings = std::make_unique<TRegIniFile>(QString());
    ReadProtocolData();
}

void TFExpert::FormDestroy(TObject* /*Sender*/)
{
    // From here FSettings is null, a state that ReadProtocolData and SFDataProtClose both handle.
    FSettings.reset();
}

void TFExpert::FormCloseQuery(TObject* /*Sender*/, bool& CanClose)
{
    // Without the data module there are no edits to settle, and CanClose keeps the value the
    // caller gave it.
    if (!DM)
        return;
    if (!Application->StopRequested()) {
        CanClose = SettleUnstoredChanges();
        return;
    }
    CancelEdits(DM->EditedDataSets());
}

bool TFExpert::SettleUnstoredChanges()
{
    // Filled in the order of EditedDataSets, so masters are posted before details and cancelled
    // after them.
    std::vector<TDataSet*> changed;
    for (TDataSet* dataSet : DM->EditedDataSets()) {
        // What the focused control holds goes into the record first.
        dataSet->UpdateRecord();
        if (dataSet->GetModified())
            changed.push_back(dataSet);
    }
    if (changed.empty())
        return true;
    switch (MessageBox(Handle(), SaveQuestionText, SaveQuestionCaption,
                       MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // If a Post throws, the loop ends there: the datasets before it are already posted, and
        // CanClose is not assigned by FormCloseQuery.
        for (TDataSet* dataSet : changed)
            dataSet->Post();
        return true;
    case IDNO:
        CancelEdits(changed);
        return true;
    // Cancel, or any answer other than Yes and No, leaves the edits pending.
    default:
        return false;
    }
}

void TFExpert::ReadProtocolData()
{
    ProtocolDataEdits().Show(FSettings ? shared::ReadProtocolData(*FSettings)
                                       : shared::TProtocolData());
}

void TFExpert::SFDataProtShow(TObject* /*Sender*/)
{
    // Text in the edits that never reached the settings is replaced at each showing.
    ReadProtocolData();
}

void TFExpert::SFDataProtClose(TObject* /*Sender*/, TCloseAction& /*Action*/)
{
    // Action is not looked at, so the edits are written however the dialog was closed. The store
    // is made again if it is missing.
    if (!FSettings)
        FSettings = std::make_unique<TRegIniFile>(QString());
    shared::WriteProtocolData(*FSettings, EditedProtocolData());
}

shared::TProtocolDataEdits TFExpert::ProtocolDataEdits() const
{
    // The edits are matched by position. Seven of the eight are TEdit, so two swapped names would
    // still compile and put values in the wrong fields.
    return {CBAuto, ENumProt, EPPover, EMakerPov, ENumUst, ENumSv, Eot, EDo};
}

shared::TProtocolData TFExpert::EditedProtocolData() const
{
    return ProtocolDataEdits().Edited();
}

void TFExpert::ENumProtKeyPress(TObject* /*Sender*/, QChar& Key)
{
    shared::FilterProtocolNumberKey(Key);
}

void TFExpert::ENumProtChange(TObject* /*Sender*/)
{
    ProtocolDataEdits().KeepNumberDigits();
}

void TFExpert::ADataProtExecute(TObject* /*Sender*/)
{
    SFDataProt->ShowModal();
}

void TFExpert::AAboutExecute(TObject* /*Sender*/)
{
    SFAbout->ShowModal();
}

void TFExpert::AHelpExecute(TObject* /*Sender*/)
{
    Application->HelpCommand(HELP_FINDER, 0);
}

void TFExpert::ASelectExecute(TObject* /*Sender*/)
{
    FSQLShape->ShowModal();
}

void TFExpert::ASelectUpdate(TObject* /*Sender*/)
{
    // The test of FSQL comes first: with no query window and no active child, both pointers would
    // be null and compare equal, which would enable the command.
    ASelect->SetEnabled(FSQL && ActiveMDIChild() == FSQL);
}

void TFExpert::ARefrechExecute(TObject* /*Sender*/)
{
    DM->RefreshData();
}

void TFExpert::SetCurrentGrid(TDBGridEh* Grid)
{
    // The grid is not owned, so a window that destroys its grid must first pass null here.
    FCurrentGrid = Grid;
    TBActionsTable->SetEnabled(Grid != nullptr);
}

void TFExpert::SetDataCommands(const TDataCommands& Commands)
{
    AGReportXL->SetEnabled(Commands.GroupReport);
    AReportXl->SetEnabled(Commands.Report);
}

void TFExpert::SetPointCommands(TDBGridEh* PointGrid, TAction* Copy, TAction* Paste)
{
    FPointGrid = PointGrid;
    // Kept because the popup sets this action's enabled state itself; Copy is needed just for its
    // menu item.
    FPaste = Paste;
    TBIPopupCopy->SetAction(Copy);
    TBIPopupPaste->SetAction(Paste);
}

// The popup acts on the grid it opens over, which need not be the one that had the focus (a
// grid of another window, clicked with the right button).
void TFExpert::TBPopupMenu1Popup(TObject* /*Sender*/)
{
    // A popup opened over something other than a grid leaves the current grid as it was.
    if (auto* grid = dynamic_cast<TDBGridEh*>(TBPopupMenu1->GetPopupComponent()))
        SetCurrentGrid(grid);
    // Focus decides here, not the grid under the popup, and until SetPointCommands has run both
    // items stay hidden.
    const bool points = FPointGrid && FPointGrid->Focused();
    TBIPopupCopy->SetVisible(points);
    TBIPopupPaste->SetVisible(points);
    if (points && FPaste)
        FPaste->SetEnabled(DM->RxCopy->GetRecordCount() > 0);
}

} // namespace archive
