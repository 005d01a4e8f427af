// The main window's reactions outside the link: the installation's status, the three work modes
// with the capture of the chosen type, the type, test and warm-up controls, the reconnection of
// the database and the start of the archive program.
#include "bench/main_window.h"

#include "bench/data_module.h"
#include "bench/edit_value.h"
#include "bench/records/settings.h"
#include "bench/result_cells.h"
#include "bench/run_window.h"
#include "editors/db_check_box.h"
#include "editors/db_number_edit.h"
#include "grid/lookup/db_lookup_combobox.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/menus.h"
#include "platform/forms/std_labels.h"
#include "platform/winapi/process.h"
#include "platform/winapi/registry.h"

#include <QDir>
#include <QFileInfo>
#include <array>

namespace bench {

namespace {

// The warm-up current beyond the type's largest current.
// The connection's datasets noted before it closes.
constexpr int MaxNotedDataSets = 101;
const QString ArchiveProgram = QStringLiteral("BaseLT5192M");

TField* TypeField(const char* Name)
{
    return DM->ADOTipStend1->FieldByName(QString::fromLatin1(Name));
}

// The common start of the three work modes: a place ticked, the warm-up row stored, the type
// captured.
bool PrepareWorkMode(TFMain& Main)
{
    bool anyPlace = false;
    for (int place = 0; place < 3; ++place)
        anyPlace = anyPlace || Main.CBUseCh->GetChecked(place);
    if (!anyPlace) {
        ShowMessage(QStringLiteral("Нет выбранных каналов!"));
        return false;
    }
    // The test window is prepared anew: a run going on in it ends first, with the installation.
    Session->StopRunGoingOn();
    Main.StoreWarmUpValues();
    return Main.CaptureMeterType();
}

} // namespace

void TFMain::ShowInstallationMode(const TInstallationMode& Mode)
{
    Lmode->SetCaption(InstallationModeText(Mode));
    // Once the installation has answered, the work modes stay available.
    for (TAction* mode : {AHand, AAutoMistake, AAutoRegul})
        mode->SetEnabled(true);
    MCheck->SetEnabled(true);
}

bool TFMain::CaptureMeterType()
{
    if (DBTipF->GetText().isEmpty()) {
        ShowMessage(QStringLiteral("Необходимо выбрать тип счетчика!"));
        return false;
    }
    TRunState& run = Session->Run;
    run.TipName = TypeField("PTip")->GetAsString();
    run.TipIndex = TypeField("PIndex")->GetAsInteger();
    run.TipIdent = TypeField("PIdentificator")->GetAsString();
    run.TipMaker = TypeField("PMaker")->GetAsString();
    run.ClassT = TypeField("PClassT")->GetAsFloat();
    run.Unom = TypeField("PUnom")->GetAsFloat();
    run.Inom = TypeField("PInom")->GetAsFloat();
    run.ReductRate = TypeField("PReductRate")->GetAsFloat();
    run.IdentReductRate = TypeField("PIdentReductRate")->GetAsInteger();
    run.CenaDel = TypeField("PCenaDel")->GetAsFloat();
    run.Imax = TypeField("PImax")->GetAsFloat();
    run.Diapason = TypeField("PDiapason")->GetAsInteger();
    run.Instrument = TypeField("PInstrument")->GetAsInteger();
    CapturePlaces();
    // The working table's voltages and currents (shown and printed in the protocols) follow the
    // captured type.
    DM->SetNominalValues(run.Unom, run.Inom);
    return true;
}

void TFMain::CapturePlaces()
{
    TRunState& run = Session->Run;
    run.Use1 = CBUseCh->GetChecked(0) ? 1 : 0;
    run.Use2 = CBUseCh->GetChecked(1) ? 1 : 0;
    run.Use3 = CBUseCh->GetChecked(2) ? 1 : 0;
}

void TFMain::ZeroEmptyWarmUpValues()
{
    // Without a hand row there is nothing to keep: writing a 0 would make a row of warm-up values
    // alone, and the test window makes the full default row when it shows.
    if (DM->ADOHand->IsEmpty())
        return;
    for (TDBNumberEditEh* edit : {DBperUProg, DBPerIProg, DBTimeSProg})
        if (edit->GetValue().IsNull())
            edit->SetValue(Variant(0));
}

void TFMain::StoreWarmUpValues()
{
    ZeroEmptyWarmUpValues();
    DM->PostHandWhenEdited();
}

void TFMain::AHandExecute(TObject*)
{
    if (!PrepareWorkMode(*this))
        return;
    Session->Run.WorkMode = HandMode;
    FTest->SetupHand();
    FTest->ClearCurrentGrid();
    FTest->Show();
}

void TFMain::AAutoRegulExecute(TObject*)
{
    if (!PrepareWorkMode(*this))
        return;
    Session->Run.WorkMode = Regulation;
    FTest->ClearCurrentGrid();
    FTest->SetupRegulation();
    FTest->Show();
}

void TFMain::AAutoMistakeExecute(TObject*)
{
    if (!PrepareWorkMode(*this))
        return;
    Session->Run.WorkMode = AutomaticVerification;
    FTest->ClearCurrentGrid();
    FTest->SetupVerification();
    FTest->SetWindowState(wsMaximized);
    FTest->Show();
}

void TFMain::DBTipFKeyPress(TObject*, QChar& Key)
{
    // The type is chosen from the list only; the keyboard cannot clear it.
    if (Key.unicode() == VK_BACK)
        Key = QChar();
}

void TFMain::DBTipFKeyDown(TObject*, WORD& Key, TShiftState)
{
    if (Key == VK_DELETE)
        Key = 0;
}

void TFMain::DBTipFCloseUp(TObject*, bool)
{
    WriteStendType(*FIni, TypeField("PIndex")->GetAsInteger());
    // Only a meter has a warm-up.
    const bool meter = TypeField("PInstrument")->GetAsInteger() == 1;
    CBProgon->SetEnabled(meter);
    if (!meter)
        CBProgon->SetChecked(false);
    EnableWarmUpEdits();
}

void TFMain::DBLTestCloseUp(TObject*, bool)
{
    WriteStendTest(*FIni, DM->ADOTest1->FieldByName(QStringLiteral("PIndex"))->GetAsInteger());
}

void TFMain::CBProgonMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    DM->PostHandWhenEdited();
    EnableWarmUpEdits();
}

void TFMain::DBTimeMProgExit(TObject*)
{
    StoreWarmUpValues();
}

void TFMain::DBPerIProgChange(TObject*)
{
    // The edit changes also while "Обновить данные" reconnects: with the types closed there is
    // no type to judge the current against.
    if (!DM->ADOTipStend1->GetActive())
        return;
    const double largest = TypeField("PImax")->GetAsFloat();
    if (largest == 0)
        return;
    const double current = EditValue(DBPerIProg) * EditValue(DBInom) / 100;
    DBPerIProg->SetColor(current > largest ? LightRed : clWhite);
}

void TFMain::ARefrExecute(TObject*)
{
    if (Session->Run.WorkMode != NoWorkMode)
        return;
    // A warm-up value still in its edit would be lost with the connection.
    StoreWarmUpValues();
    TDM& dm = *DM;
    const int test = dm.ADOTest1->FieldByName(QStringLiteral("PIndex"))->GetAsInteger();
    const int type = TypeField("PIndex")->GetAsInteger();

    // The archive program may have changed the types and tests: the connection reads them anew.
    std::vector<TCustomADODataSet*> open;
    TADOConnection* connection = dm.ADOConnection1;
    for (int i = 0; i < std::min(connection->GetDataSetCount(), MaxNotedDataSets); ++i)
        if (connection->GetDataSets(i)->GetActive())
            open.push_back(connection->GetDataSets(i));
    connection->Close();
    connection->Open();
    for (TCustomADODataSet* dataSet : open)
        dataSet->Open();
    dm.ResyncOpenDataSets();
    dm.ADOTipStend1->SetSort(QStringLiteral("PTip ASC"));

    // A test or type deleted meanwhile leaves its box empty.
    ShowListRecord(DBLTest, dm.ADOTest1, test);
    ShowListRecord(DBTipF, dm.ADOTipStend1, type);
}

void TFMain::ABaseExecute(TObject*)
{
    const QString path = QDir(StartDir).filePath(ArchiveProgram);
    if (QFileInfo::exists(path))
        RunProgram(path);
    else
        MessageDlg(QStringLiteral("Не найден файл ") + path, mtError, {mbOK});
}

void TFMain::RunProgram(const QString& CommandLine)
{
    // The program runs on its own; whether it started is not checked.
    CreateProcess(CommandLine);
}

} // namespace bench
