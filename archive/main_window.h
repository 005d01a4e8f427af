#pragma once
// TFExpert: the archive program's main window, an MDI frame read from main_window.form. It holds
// the commands of the program (the data commands, the table commands, the protocol data, about
// and help), the popup menu of every grid, the protocol-data dialog and the current grid: the
// grid that the table commands act on, set and cleared by the child windows as the focus moves.
//
// The submenus and their items are laid out for the menu toolbar, which takes them as they are;
// every command is an action, reachable through its shortcut and the grids' popup menu.
#include "platform/forms/form.h"
#include "shared/protocol_settings.h"

#include <QChar>
#include <QStringList>
#include <memory>
#include <optional>

class TAction;
class TActionList;
class TCheckBox;
class TDBGridEh;
class TEdit;
class TLabel;
class TListBox;
class TRegIniFile;
class TSaveDialog;
class TSpeedForm;
class TTBCustomItem;
class TTBItem;
class TTBPopupMenu;

namespace shared {
struct TProtocolDataEdits;
}

namespace archive {

class TDM;

// The enabled states of the protocol commands that the maximized child decides.
struct TDataCommands {
    bool GroupReport = true;
    bool Report = true;
};

class TFExpert : public TForm {
    LT_DECLARE_CLASS(TFExpert)
public:
    explicit TFExpert(TComponent* AOwner);
    ~TFExpert() override;

    // Published handlers, bound by the resource.
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    // Closing the program with a change not yet stored asks whether to store it: Yes stores it
    // (a refusal keeps the program open), No drops it, Cancel keeps the program open. A stop by
    // the system asks nothing and drops it.
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void ASelectExecute(TObject* Sender);
    // "Выбор данных из архива" is on while the query window is the active child, whatever its size.
    void ASelectUpdate(TObject* Sender);
    void ARefrechExecute(TObject* Sender);
    void ASelectAllExecute(TObject* Sender);
    void ASaveASExecute(TObject* Sender);
    void APrintExecute(TObject* Sender);
    void APrintViewExecute(TObject* Sender);
    void AExportExecute(TObject* Sender);
    void ADataProtExecute(TObject* Sender);
    void AAboutExecute(TObject* Sender);
    void AHelpExecute(TObject* Sender);
    void TBPopupMenu1Popup(TObject* Sender);
    void SFDataProtShow(TObject* Sender);
    void SFDataProtClose(TObject* Sender, TCloseAction& Action);
    // The protocol number takes digits only: typed (and backspace), and pasted.
    void ENumProtKeyPress(TObject* Sender, QChar& Key);
    void ENumProtChange(TObject* Sender);
    // "Протокол в MSExcel" and "Групповой протокол в MSExcel": the protocols of the archive's
    // current run, with the protocol data read anew from the settings, the number raised after a
    // built one when auto-increment is ticked.
    void AReportXlExecute(TObject* Sender);
    void AGReportXLExecute(TObject* Sender);

    // The protocol-data dialog's edits.
    shared::TProtocolData EditedProtocolData() const;
    // Reads the eight protocol-data values from the settings into the dialog's edits.
    void ReadProtocolData();

    // The grid the table commands act on ("Таблица" is enabled exactly while there is one).
    TDBGridEh* CurrentGrid() const { return FCurrentGrid; }
    void SetCurrentGrid(TDBGridEh* Grid);
    void SetDataCommands(const TDataCommands& Commands);

    // The grid whose points "Копировать" and "Вставить" of the popup copy and paste, with the
    // test editor's two actions; set once that window exists.
    void SetPointCommands(TDBGridEh* PointGrid, TAction* Copy, TAction* Paste);

    // Writes the current grid to FileName in the format of the save dialog's filter FilterIndex
    // (1 text, 2 CSV, 3 HTML, 4 rich text, 5 spreadsheet), adding the format's extension when
    // the name does not end in it. Without selected rows it says so and writes nothing.
    void SaveCurrentGrid(QString FileName, int FilterIndex);
    // Prints the current grid, or shows it in the print preview, with the title of its data.
    void PrintCurrentGrid(bool Preview);
    // Copies the table behind the current grid into the target FileName of the kind of
    // SaveDialog1's filter FilterIndex (1 a database file, 2 and 3 dBASE III and IV, 4 to 7
    // Paradox 3.x to 7.x, 8 a workbook), asking the database's or workbook's new table name.
    // A failure is shown in a message and leaves the target as it was.
    void ExportCurrentTable(QString FileName, int FilterIndex);

    TActionList* ActionList1 = nullptr;
    TAction* ASelect = nullptr;
    TAction* AGReportXL = nullptr;
    TAction* AReportXl = nullptr;
    TAction* ARefrech = nullptr;
    TAction* ASelectAll = nullptr;
    TAction* AExport = nullptr;
    TAction* ASaveAS = nullptr;
    TAction* APrint = nullptr;
    TAction* APrintView = nullptr;
    TAction* ADataProt = nullptr;
    TAction* AAbout = nullptr;
    TAction* AHelp = nullptr;
    TTBCustomItem* TBActionsData = nullptr;
    TTBCustomItem* TBActionsTable = nullptr;
    TTBPopupMenu* TBPopupMenu1 = nullptr;
    TTBItem* TBIPopupCopy = nullptr;
    TTBItem* TBIPopupPaste = nullptr;
    TSaveDialog* SDTable = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TSpeedForm* SFTable = nullptr;
    TLabel* LTables = nullptr;
    TListBox* LBTables = nullptr;
    TEdit* ETableName = nullptr;
    TSpeedForm* SFDataProt = nullptr;
    TSpeedForm* SFAbout = nullptr;
    TCheckBox* CBAuto = nullptr;
    TEdit* ENumProt = nullptr;
    TEdit* EPPover = nullptr;
    TEdit* EMakerPov = nullptr;
    TEdit* ENumUst = nullptr;
    TEdit* ENumSv = nullptr;
    TEdit* Eot = nullptr;
    TEdit* EDo = nullptr;

private:
    void FindComponents();
    shared::TProtocolDataEdits ProtocolDataEdits() const;
    // Asks about the changes not yet stored; false: the program stays open.
    bool SettleUnstoredChanges();
    // Builds a protocol by Make with the protocol data read anew, under the hourglass, and
    // raises the number when it was built.
    void BuildProtocol(bool (TDM::*Make)());
    // After a built protocol with auto-increment ticked: the number plus one, into the edit and
    // the settings; a number that is no decimal integer stays, with a message.
    void RaiseProtocolNumber();
    std::optional<QString> AskExportTableName(const QString& Label, const QStringList& Tables,
                                              bool Sheet);
    void ExportToDatabase(const QString& Statement, const QString& FileName);
    void ExportToTableFile(const QString& Statement, const QString& FileName, int Target);
    void ExportToWorkbook(const QString& Statement, const QString& FileName);

    TDBGridEh* FCurrentGrid = nullptr;
    TDBGridEh* FPointGrid = nullptr;
    TAction* FPaste = nullptr;
    std::unique_ptr<TRegIniFile> FSettings;
};

// The main window, made at start-up.
extern TFExpert* FExpert;

} // namespace archive
