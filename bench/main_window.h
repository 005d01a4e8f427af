#pragma once
// TFMain: the bench program's main window, read from main_window.form. It chooses the meter
// type, the test program, the places and the port, keeps the warm-up settings, shows the
// installation's mode and opens the test window in one of the work modes. It is the session's
// main view (its error line, the message boxes, the installation's mode); the session owns the
// port, the link and the run. The handlers of the status, the work modes, the type and warm-up
// controls and the database are in main_window_modes.cpp.
#include "bench/session/bench_session.h"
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

class TFMain : public TForm, public TMainView {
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

    // The work modes, the type capture and the archive program.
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

    // TMainView.
    void ShowErrorLine(const QString& Text) override;
    void ShowMessage(const QString& Text) override;
    bool AskYesNo(const QString& Text, const QString& Caption) override;
    void ShowInstallationMode(const TInstallationMode& Mode) override;
    int WarmUpSeconds() override;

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

    // The folder the program started in, where the archive program is looked for.
    QString StartDir;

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
};

// The program's windows, created in this order after the data module.
extern TFMain* FMain;

} // namespace bench
