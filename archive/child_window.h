#pragma once
// TArchiveChildForm: what the archive's MDI child windows share with the main window: the grid
// that takes the focus becomes the current grid of the table commands, and leaving a grid or an
// edit clears it; the maximized child in front decides the two protocol commands, and its active
// grid becomes current. Activating a child by its caption or the window list moves no focus, so the
// child then makes its active grid current itself.
#include "archive/main_window.h"
#include "platform/forms/form.h"

class TDataSource;

namespace archive {

class TArchiveChildForm : public TForm {
    LT_DECLARE_CLASS(TArchiveChildForm)
public:
    // Reads the window from its resource; Commands are what a maximized child makes of the data
    // commands.
    TArchiveChildForm(TComponent* AOwner, const QString& Resource, TDataCommands Commands);
    // For a window with handlers of its own: it reads its resource itself (ReadWindowResource)
    // once its class is constructed, so that the resource finds those handlers.
    TArchiveChildForm(TComponent* AOwner, TDataCommands Commands);

    // Published handlers of the grids and edits.
    void GridEnter(TObject* Sender);
    void ControlExit(TObject* Sender);
    // A click on the toolbar strip beside its buttons lets go of the rows selected in the window.
    void TBToolWindow1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                              int Y);

    void Dispatch(TMessage& Message) override;

    // Set once every window of the program exists: the activations and placements of the
    // creation leave the commands as the main window designed them.
    static void SetWindowsCreated(bool Value);

protected:
    void Activate() override;
    // The window's record commands that have a data source take Source.
    void SetRecordCommandsSource(TDataSource* Source);
    void ReadWindowResource(const QString& Resource);

private:
    // The active control when it is a grid, else nullptr.
    TDBGridEh* ActiveGrid() const;
    // The maximized child in front decides the data commands, however it came there (its stored
    // state, the window list, a click, the frame resized); a child behind it decides nothing.
    void DecideDataCommands();

    TDataCommands FCommands;
};

} // namespace archive
