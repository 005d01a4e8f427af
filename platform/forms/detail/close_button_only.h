#pragma once
// A top-level window that asks for neither a minimize nor a maximize button (a dialog, a message
// box) as the window manager is told of it. Openbox draws both buttons on a normal or a dialog
// window whatever its Motif hints, size hints or owner ask, and leaves them out only on a toolbar
// window: under Openbox such a window is named a toolbar first and a dialog after it (for a window
// manager that knew no toolbars); others, which honour the Motif hints, get its own type. Openbox
// then lets nobody minimize or maximize it. It does not focus a toolbar by itself when it is
// mapped: the forms and modal dialogs ask for their activation as they show.
class QWidget;

// Called before Window is mapped (its native window is made if it has none yet).
void AskForCloseButtonOnly(QWidget& Window);
