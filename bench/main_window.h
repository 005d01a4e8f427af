#pragma once
// TFMain: the bench program's main window, read from main_window.form. It chooses the meter
// type, the test program and the places, keeps the warm-up settings, owns the serial port and
// the link to the installation (the engine and the reply dispatcher, whose own timers watch the
// replies), shows the installation's mode and opens the test window in one of the work modes.
// It holds the run's state (TRunState), which it hands the test window, and the last-sent
// cache. The handlers of the status, the work modes, the type and warm-up controls and the
// database are in main_window_modes.cpp.
#include "bench/link/command_queue.h"
#include "bench/link/last_sent.h"
#include "bench/link/link_host.h"
#include "bench/link/source_setup.h"
#include "bench/run_state.h"
#include "platform/forms/form.h"

#include <memory>

class TPanel;
class TGroupBox;
class TImage;
class TLabel;
class TCheckListBox;
class TNotebook;
class TMainMenu;
class TMenuItem;
class TActionList;
class TAction;
class TTimer;
class TRegIniFile;
class TSpeedForm;
class TabcToolbarButton;
class TDBCheckBoxEh;
class TDBNumberEditEh;
class TDBEditEh;
class TDBComboBoxEh;
class TDBLookupComboboxEh;
class TDataSet;

namespace bench {

class TMyComm;
class TCommLinkPort;
class TLinkEngine;
class TReplyDispatcher;

class TFMain : public TForm, public TLinkHost {
    LT_DECLARE_CLASS(TFMain)
public:
    // Reads the window from its resource; FormCreate runs from it.
    explicit TFMain(TComponent* AOwner);
    ~TFMain() override;

    // Published handlers of the window's life, the ports and the about box.
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void Mcom1Click(TObject* Sender);
    void MCom2Click(TObject* Sender);
    void MSetupClick(TObject* Sender);
    void N4Click(TObject* Sender);
    void N5Click(TObject* Sender);

    // Opens the port of the ticked menu item; true only when this call opened it.
    bool OpenSelectedPort();
    // All windows exist: the link gets the port and asks the installation for its status.
    void StartLink();
    // Writes a text at once, byte by byte.
    void SendText(const QByteArray& Text);

    // The installation's status, the work modes, the type capture and the archive program.
    void ShowInstallationMode(char Status) override;
    bool CaptureMeterType();
    // The places ticked become the run's places.
    void CapturePlaces();
    void ZeroEmptyWarmUpValues();
    // Empty warm-up edits become 0 and the hand row is posted, so that a value typed into a
    // warm-up edit reaches the row before anything reads or reopens it.
    void StoreWarmUpValues();
    void AHandExecute(TObject* Sender);
    void AAutoRegulExecute(TObject* Sender);
    void AAutoMistakeExecute(TObject* Sender);
    void ARefrExecute(TObject* Sender);
    void ABaseExecute(TObject* Sender);
    void DBTipFCloseUp(TObject* Sender, bool Accept);
    void DBTipFKeyPress(TObject* Sender, QChar& Key);
    void DBTipFKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void DBLTestCloseUp(TObject* Sender, bool Accept);
    void CBProgonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void DBTimeMProgExit(TObject* Sender);
    void DBPerIProgChange(TObject* Sender);
    void RunProgram(const QString& CommandLine);

    // TLinkHost: the main window's error line and message boxes; what belongs to the test
    // window is answered here until the test window takes it over.
    void ShowErrorLine(const QString& Text) override;
    void ShowMessage(const QString& Text) override;
    bool AskYesNo(const QString& Text, const QString& Caption) override;
    bool StopEnabled() override;
    void ExecuteStop() override;
    void EnableGo() override;
    void UpdateNavigation() override;
    void StartCountdown(int Seconds) override;
    bool RunGoingOn() override;
    int WorkMode() override { return Run.WorkMode; }
    int PointKind() override { return FPointKind; }
    int WarmUpSeconds() override;
    int LastTimeS() override { return Last.LastTimeS; }
    bool PlaceInUse(int Place) override;
    void MarkPlaceError(int Place, const QString& Text) override;
    void ParseResult(TResultParser Parser, const QByteArray& Text) override;

    // The result parsers (main_window_results.cpp), one per confirmed measurement mode: the decoded
    // text of one result frame.
    void ParseResultLine(const QString& Text);
    void ParseErrorLine(const QString& Text);
    void ParseSensitivityLine(const QString& Text);
    void ParseCreepLine(const QString& Text);
    void ParseEnergyLine(const QString& Text);

    // Runs a set-up or measurement sequence on the window's state: the last-sent cache, the
    // confirmed mode, the synchronisation reported and the work mode; its items go to the
    // engine's queue. RowMode is the current TTestBuf row's PMode (unused in hand mode).
    using TSequence = bool (*)(TPointParams, TSequenceContext&);
    bool RunSequence(TSequence Sequence, const TPointParams& P, int RowMode = 0);

    TLinkEngine* Engine() const { return FEngine.get(); }
    TReplyDispatcher* Dispatcher() const { return FDispatcher.get(); }
    TRegIniFile* Ini() const { return FIni.get(); }

    // Components, bound by the resource.
    TPanel* PMenu = nullptr;
    TabcToolbarButton* BHand = nullptr;
    TabcToolbarButton* BAutoRegul = nullptr;
    TabcToolbarButton* BAutoMistake = nullptr;
    TGroupBox* GBCofigPov = nullptr;
    TGroupBox* GBProgon = nullptr;
    TDBCheckBoxEh* CBProgon = nullptr;
    TDBNumberEditEh* DBTimeSProg = nullptr;
    TDBNumberEditEh* DBperUProg = nullptr;
    TDBNumberEditEh* DBPerIProg = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TDBComboBoxEh* DBinstrument = nullptr;
    TDBNumberEditEh* DBUnom = nullptr;
    TDBNumberEditEh* DBInom = nullptr;
    TDBNumberEditEh* DBNumberEditEh1 = nullptr;
    TDBComboBoxEh* DBComboBoxEh3 = nullptr;
    TDBComboBoxEh* DBComboBoxEh2 = nullptr;
    TNotebook* Notebook1 = nullptr;
    TDBEditEh* DBEditEh3 = nullptr;
    TDBComboBoxEh* DBComboBoxEh1 = nullptr;
    TDBComboBoxEh* DBComboBoxEh5 = nullptr;
    TDBLookupComboboxEh* DBTipF = nullptr;
    TDBLookupComboboxEh* DBLTest = nullptr;
    TCheckListBox* CBUseCh = nullptr;
    TPanel* PError = nullptr;
    TLabel* Lmode = nullptr;
    TSpeedForm* SFAbout = nullptr;
    TImage* ImAbout = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* MCheck = nullptr;
    TMenuItem* MSetup = nullptr;
    TMenuItem* Mcom1 = nullptr;
    TMenuItem* MCom2 = nullptr;
    TMenuItem* N5 = nullptr;
    TMenuItem* N4 = nullptr;
    TActionList* ActionList1 = nullptr;
    TAction* AHand = nullptr;
    TAction* AAutoRegul = nullptr;
    TAction* AAutoMistake = nullptr;
    TAction* ABase = nullptr;
    TAction* ARefr = nullptr;
    TAction* AStop = nullptr;
    TAction* AStopButton = nullptr;
    TAction* DSTableStendPost = nullptr;
    TMyComm* Comm1 = nullptr;

    // State of the bench program.
    QString StartDir;
    int StatusReactive = 0;
    int StatusWiring = 0;
    // The run, handed to the test window by reference: it writes the places and the limits back,
    // and the result parsers here read them while it runs.
    TRunState Run;
    TLastSent Last;

    void SetWorkMode(int Value) { Run.WorkMode = Value; }
    void SetPointKind(int Value) { FPointKind = Value; }

private:
    void FindComponents();
    // The toolbar glyphs and the about box's picture: the program's bitmap resources.
    void LoadPictures();
    void EnableWarmUpEdits();
    // The picker shows the list record of Key; without one its text is emptied.
    static void ShowListRecord(TDBLookupComboboxEh* Picker, TDataSet* List, int Key);
    // Ticks the chosen port item, unticks the other and opens the chosen port.
    void ChoosePort(TMenuItem* Chosen, TMenuItem* Other);

    std::unique_ptr<TRegIniFile> FIni;
    std::unique_ptr<TCommLinkPort> FPort;
    std::unique_ptr<TLinkEngine> FEngine;
    std::unique_ptr<TReplyDispatcher> FDispatcher;
    int FPointKind = 0;
};

} // namespace bench

// The program's windows, created in this order after the data module.
extern bench::TFMain* FMain;
