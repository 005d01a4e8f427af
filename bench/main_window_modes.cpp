// The main window's reactions outside the link: the installation's status, the three work modes
// with the capture of the chosen type, the type, test and warm-up controls, the reconnection of
// the database and the start of the archive program.
#include "bench/main_window.h"

#include "bench/data_module.h"
#include "bench/edit_value.h"
#include "bench/result_cells.h"
#include "bench/run_window.h"
#include "bench/settings.h"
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

enum TWiring { ThreeWire = 0, FourWire = 1, NewReactiveThreeWire = 2 };

QString InstallationModeText(int Reactive, int Wiring)
{
    if (Wiring == NewReactiveThreeWire)
        return QStringLiteral("Режим: Новый реактивный - 3х. проводный  ");
    return (Reactive ? QStringLiteral("Режим: Реактивный - ")
                     : QStringLiteral("Режим: Активный - ")) +
           (Wiring == FourWire ? QStringLiteral("4х. проводный  ")
                               : QStringLiteral("3х. проводный  "));
}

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
    if (FTest->AStop->GetEnabled())
        FTest->AStop->Execute();
    Main.StoreWarmUpValues();
    return Main.CaptureMeterType();
}

} // namespace

void TFMain::ShowInstallationMode(char Status)
{
    const auto bits = uint8_t(Status);
    StatusReactive = bits & 0x02 ? 0 : 1;
    StatusWiring = bits & 0x01 ? FourWire : ThreeWire;
    if (!(bits & 0x04)) {
        StatusReactive = 1;
        StatusWiring = NewReactiveThreeWire;
    }
    const QString text = InstallationModeText(StatusReactive, StatusWiring);
    Lmode->SetCaption(text);
    const bool fictive =
        StatusWiring == NewReactiveThreeWire || (StatusReactive == 0 && StatusWiring == ThreeWire);
    for (TDBCheckBoxEh* box : {FTest->DBFictive, FTest->DBFictiveA}) {
        box->SetEnabled(fictive);
        if (!fictive)
            box->SetChecked(false);
    }
    FTest->Lmode->SetCaption(text);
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
    Run.TipName = TypeField("PTip")->GetAsString();
    Run.TipIndex = TypeField("PIndex")->GetAsInteger();
    Run.TipIdent = TypeField("PIdentificator")->GetAsString();
    Run.TipMaker = TypeField("PMaker")->GetAsString();
    Run.ClassT = TypeField("PClassT")->GetAsFloat();
    Run.Unom = TypeField("PUnom")->GetAsFloat();
    Run.Inom = TypeField("PInom")->GetAsFloat();
    Run.ReductRate = TypeField("PReductRate")->GetAsFloat();
    Run.IdentReductRate = TypeField("PIdentReductRate")->GetAsInteger();
    Run.CenaDel = TypeField("PCenaDel")->GetAsFloat();
    Run.Imax = TypeField("PImax")->GetAsFloat();
    Run.Diapason = TypeField("PDiapason")->GetAsInteger();
    Run.Instrument = TypeField("PInstrument")->GetAsInteger();
    CapturePlaces();
    // The working table's voltages and currents (shown and printed in the protocols) follow the
    // captured type.
    DM->SetNominalValues(Run.Unom, Run.Inom);
    return true;
}

void TFMain::CapturePlaces()
{
    Run.Use1 = CBUseCh->GetChecked(0) ? 1 : 0;
    Run.Use2 = CBUseCh->GetChecked(1) ? 1 : 0;
    Run.Use3 = CBUseCh->GetChecked(2) ? 1 : 0;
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
    Run.WorkMode = 3;
    FTest->SetupHand();
    FTest->ClearCurrentGrid();
    FTest->Show();
}

void TFMain::AAutoRegulExecute(TObject*)
{
    if (!PrepareWorkMode(*this))
        return;
    Run.WorkMode = 1;
    FTest->ClearCurrentGrid();
    FTest->SetupRegulation();
    FTest->Show();
}

void TFMain::AAutoMistakeExecute(TObject*)
{
    if (!PrepareWorkMode(*this))
        return;
    Run.WorkMode = 2;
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
    if (Run.WorkMode != 0)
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
