/*
 * Builds the main window, restores the stored choices when it is created and saves them when it
 * closes. FormCreate reads the settings, opens the ticked port, puts the type and test lists on
 * their stored rows and derives the page and the warm-up controls from the type. The port menu
 * items go through ChoosePort to OpenSelectedPort, which leaves the opening to the session.
 * FormClose stops the installation first and gives up the settings store last. The window
 * registers itself with the session and the data module, and its destructor withdraws both links.
 */
#include "bench/main_window.h"

#include "bench/data_module.h"
#include "bench/edit_value.h"
#include "bench/link/link_engine.h"
#include "bench/protocol_data_dialog.h"
#include "bench/records/settings.h"
#include "bench/run_window.h"
#include "components/speed_form.h"
#include "components/toolbar_button.h"
#include "editors/db_check_box.h"
#include "editors/db_combo_box.h"
#include "editors/db_number_edit.h"
#include "grid/lookup/db_lookup_combobox.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/bitmap.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/menus.h"
#include "platform/forms/pages.h"
#include "platform/forms/panels.h"
#include "platform/forms/std_labels.h"
#include "platform/forms/timer_component.h"
#include "platform/rtl/form_component.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/registry.h"

#include <QDir>

namespace bench {

TFMain* FMain = nullptr;

// clang-format off
LT_BEGIN_CLASS(TFMain, TForm)
    LT_METHOD(FormCreate)
    LT_METHOD(FormClose)
    LT_METHOD(Mcom1Click)
    LT_METHOD(MCom2Click)
    LT_METHOD(MSetupClick)
    LT_METHOD(N4Click)
    LT_METHOD(N5Click)
    LT_METHOD(AHandExecute)
    LT_METHOD(AAutoRegulExecute)
    LT_METHOD(AAutoMistakeExecute)
    LT_METHOD(ARefrExecute)
    LT_METHOD(ABaseExecute)
    LT_METHOD(DBTipFCloseUp)
    LT_METHOD(DBTipFKeyPress)
    LT_METHOD(DBTipFKeyDown)
    LT_METHOD(DBLTestCloseUp)
    LT_METHOD(CBProgonMouseUp)
    LT_METHOD(DBTimeMProgExit)
    LT_METHOD(DBPerIProgChange)
LT_END_CLASS
// clang-format on

const QString NoLinkText = QStringLiteral("  Нет связи с установкой  ");
const QString PortUnavailableText = QStringLiteral("COM порт не доступен. Выберите другой порт");

namespace {

int CurrentInstrument()
{
    // A result of 0 means no type is at hand. It matches neither instrument 1 nor 2, so callers
    // need no separate check for a closed or empty list.
    if (!DM || !DM->ADOTipStend1->GetActive() || DM->ADOTipStend1->IsEmpty())
        return 0;
    return DM->ADOTipStend1->FieldByName(QStringLiteral("PInstrument"))->GetAsInteger();
}

} // namespace

TFMain::TFMain(TComponent* AOwner) : TForm(AOwner)
{
    // The order matters: the form's components must exist before FindComponents binds the member
    // pointers, and LoadPictures works through those pointers.
    ReadFormResourceFile(QStringLiteral(":/bench/main_window.form"), this);
    FindComponents();
    LoadPictures();
    Session->SetMainView(this);
}

// A wait of the link may still be under way when the window closed: it must find no view, not
// half of the window.
TFMain::~TFMain()
{
    // The handler set in FormCreate captures this, so it must not outlive the window.
    if (DM)
        DM->OnTypePage = nullptr;
    if (Session)
        Session->SetMainView(nullptr);
}

void TFMain::FindComponents()
{
    const TFormComponentBinder form(this, QStringLiteral("main_window.form"));
    LT_BIND_FORM_COMPONENTS(form, PMenu, BHand, BAutoRegul, BAutoMistake, GBCofigPov, GBProgon,
                            CBProgon, DBTimeSProg, DBperUProg, DBPerIProg, GroupBox1, DBinstrument,
                            DBUnom, DBInom, DBNumberEditEh1, DBComboBoxEh3, DBComboBoxEh2,
                            Notebook1, DBEditEh3, DBComboBoxEh1, DBComboBoxEh5, DBTipF, DBLTest,
                            CBUseCh, PError, Lmode, SFAbout, ImAbout, MainMenu1, MCheck, MSetup,
                            Mcom1, MCom2, N5, N4, ActionList1, AHand, AAutoRegul, AAutoMistake,
                            ABase, ARefr, AStop, AStopButton, DSTableStendPost);
}

void TFMain::LoadPictures()
{
    BHand->GetGlyph()->LoadFromResourceName(QStringLiteral("BHAND"));
    BAutoRegul->GetGlyph()->LoadFromResourceName(QStringLiteral("BAUTOREGUL"));
    BAutoMistake->GetGlyph()->LoadFromResourceName(QStringLiteral("BAUTOMISTAKE"));
    ImAbout->GetPicture()->GetBitmap()->LoadFromResourceName(QStringLiteral("IMABOUT"));
}

void TFMain::FormCreate(TObject* /*Sender*/)
{
    StartDir = QDir::currentPath();
    Session->Engine()->ClearQueue();
    FIni = std::make_unique<TRegIniFile>(QString());
    Session->Run.WorkMode = NoWorkMode;
    const TStendSettings settings = ReadStendSettings(*FIni);
    // With any other stored number the ticks stay as the form set them, and OpenSelectedPort goes
    // by those.
    if (settings.ComNo == 1 || settings.ComNo == 2) {
        Mcom1->SetChecked(settings.ComNo == 1);
        MCom2->SetChecked(settings.ComNo == 2);
    }
    OpenSelectedPort();
    // This also makes the stored type the current row, which CurrentInstrument reads below.
    ShowListRecord(DBTipF, DM->ADOTipStend1, settings.Tipf);
    ShowListRecord(DBLTest, DM->ADOTest1, settings.Test);
    for (int place = 0; place < 3; ++place)
        CBUseCh->SetChecked(place, settings.Ch[place]);
    DM->OnTypePage = [this](int Page) { Notebook1->SetPageIndex(Page); };
    const int instrument = CurrentInstrument();
    // Pages count from 0: instrument 1 shows page 0 and instrument 2 page 1. Any other value
    // leaves the page as it is.
    if (instrument == 1 || instrument == 2)
        Notebook1->SetPageIndex(instrument - 1);
    CBProgon->SetEnabled(instrument == 1);
    // The tick has to go before EnableWarmUpEdits runs, because that method looks at the tick
    // alone and not at the instrument.
    if (instrument != 1)
        CBProgon->SetChecked(false);
    EnableWarmUpEdits();
}

void TFMain::ShowListRecord(TDBLookupComboboxEh* Picker, TDataSet* List, int Key)
{
    // The test for an open list comes first, so Locate is not called on a closed one; both cases
    // end with an empty picker.
    const bool found =
        List->GetActive() && List->Locate(QStringLiteral("PIndex"), Variant(Key), {});
    Picker->SetValue(found ? Variant(Key) : Variant::Null());
}

void TFMain::EnableWarmUpEdits()
{
    const bool on = CBProgon->GetChecked();
    DBTimeSProg->SetEnabled(on);
    DBperUProg->SetEnabled(on);
    DBPerIProg->SetEnabled(on);
}

bool TFMain::OpenSelectedPort()
{
    // With neither item ticked, the port number already set is kept.
    TComNo chosen = Session->Port().GetComNo();
    if (Mcom1->GetChecked())
        chosen = Com1;
    else if (MCom2->GetChecked())
        chosen = Com2;
    const TPortOpening opening = Session->OpenPort(chosen);
    if (opening == TPortOpening::Unavailable)
        ::ShowMessage(PortUnavailableText);
    // An outcome that is neither Opened nor Unavailable gives false without a message.
    return opening == TPortOpening::Opened;
}

void TFMain::ChoosePort(TMenuItem* Chosen, TMenuItem* Other)
{
    // The label stays when the chosen port is the one already open: nothing changes then.
    if (!(Chosen->GetChecked() && Session->Port().Connected()))
        Lmode->SetCaption(NoLinkText);
    // Ticked only after the test above, which needs the old tick to tell a repeated choice from a
    // new one.
    Chosen->SetChecked(true);
    Other->SetChecked(false);
    // The text goes out only when this call opened the port, so choosing the port that is already
    // open sends nothing.
    if (OpenSelectedPort())
        Session->SendText(QByteArrayLiteral(">"));
}

void TFMain::Mcom1Click(TObject* /*Sender*/)
{
    ChoosePort(Mcom1, MCom2);
}

void TFMain::MCom2Click(TObject* /*Sender*/)
{
    ChoosePort(MCom2, Mcom1);
}

void TFMain::MSetupClick(TObject* /*Sender*/) {}

void TFMain::N4Click(TObject* /*Sender*/)
{
    SFAbout->ShowModal();
}

void TFMain::N5Click(TObject* /*Sender*/)
{
    FdataReport->ShowModal();
}

void TFMain::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/)
{
    // The source must not stay on behind a program that is gone: a run or an output going on is
    // stopped, and the installation's answer to the stop awaited before the port closes.
    Session->StopAtClose();
    TStendSettings settings;
    // Without a tick on Mcom1 the stored number is 2, even if MCom2 is not ticked either.
    settings.ComNo = Mcom1->GetChecked() ? 1 : 2;
    for (int place = 0; place < 3; ++place)
        settings.Ch[place] = CBUseCh->GetChecked(place);
    // The type and test are not filled in here: DBTipFCloseUp and DBLTestCloseUp store them as
    // soon as they are chosen.
    WriteStendPortAndPlaces(*FIni, settings);
    StoreWarmUpValues();
    Session->StopWatching();
    // Released last, since the settings above are written through it; from here on Ini() returns
    // null.
    FIni.reset();
}

void TFMain::ShowErrorLine(const QString& Text)
{
    PError->SetCaption(Text);
}

// The leading :: in the body picks the platform's message box; without it the method would call
// itself without end.
void TFMain::ShowMessage(const QString& Text)
{
    ::ShowMessage(Text);
}

bool TFMain::AskYesNo(const QString& Text, const QString& Caption)
{
    // Only an explicit yes counts; any other result is taken as no.
    return MessageBox(nullptr, Text, Caption, MB_YESNO | MB_ICONERROR) == IDYES;
}

int TFMain::WarmUpSeconds()
{
    // The edit may hold a fraction, while the session takes whole seconds: 12.7 becomes 13.
    return int(Round(EditValue(DBTimeSProg)));
}

} // namespace bench
