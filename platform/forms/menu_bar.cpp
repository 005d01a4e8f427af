/*
 * Keeps a Qt menu bar in step with a form's main menu. SetMenu hooks the menu's FOnChange, so a
 * change among its items leads to Rebuild, as does the creation of the window. Rebuild makes,
 * refills or drops the bar, then has the form work out its frame again and lays the bar out.
 * Without a menu or a host widget there is no bar.
 */
#include "platform/forms/menu_bar.h"

#include "platform/forms/control_look.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/menus.h"
#include "platform/forms/win_control.h"
#include "platform/winapi/system_colors.h"

#include <QMenuBar>
#include <algorithm>

namespace {

// The classic menu colours and the form's font.
void ApplyMenuLook(QMenuBar* Bar, const TWinControl* Form)
{
    Bar->setFont(FontOf(ControlFont(Form)->GetHandle()));
    QPalette palette = Bar->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        palette.setColor(role, QtColor(clMenu));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, QtColor(clMenuText));
    palette.setColor(QPalette::Highlight, QtColor(clHighlight));
    palette.setColor(QPalette::HighlightedText, QtColor(clHighlightText));
    Bar->setPalette(palette);
    Bar->setAutoFillBackground(true);
}

} // namespace

TFormMenuBar::TFormMenuBar(TWinControl* Form) : FForm(Form) {}

TFormMenuBar::~TFormMenuBar()
{
    // The handler holds this object's address, so it must not stay on a menu that outlives the
    // bar.
    if (FMenu)
        FMenu->FOnChange = nullptr;
    // FBar is a QPointer: if Qt has already deleted the bar with its host, it is null and the
    // delete does nothing.
    delete FBar.data();
}

void TFormMenuBar::SetMenu(TMainMenu* Value)
{
    if (Value == FMenu)
        return;
    if (FMenu)
        FMenu->FOnChange = nullptr;
    FMenu = Value;
    if (FMenu)
        FMenu->FOnChange = [this](TObject*) { Rebuild(); };
    Rebuild();
}

void TFormMenuBar::WindowCreated()
{
    Rebuild();
}

// The system's menu bar height at least, whatever the form's font: the forms' sizes count on it.
int TFormMenuBar::Height() const
{
    // A size hint of 17 with a system height of 19 gives 19; a taller font raises the result.
    return FBar ? std::max(FBar->sizeHint().height(), GetSystemMetrics(SM_CYMENU)) : 0;
}

void TFormMenuBar::Place()
{
    if (FBar)
        FBar->setGeometry(0, 0, FForm->GetWidth(), Height());
}

void TFormMenuBar::Rebuild()
{
    QWidget* host = FForm->Host();
    if (!FMenu || !host) {
        // Later: the menu may be taken away by one of the bar's own entries.
        if (FBar) {
            FBar->hide();
            FBar->deleteLater();
            // Set to null at once, so Height() gives 0 below although the widget lives until the
            // event loop deletes it.
            FBar = nullptr;
        }
    } else {
        if (!FBar) {
            FBar = new QMenuBar(host); // a Qt child of the form's window
            ApplyMenuLook(FBar.data(), FForm);
        }
        FillQtMenu(FBar.data(), FMenu->Items());
        FBar->show();
    }
    FForm->FrameChanged();
    Place();
}

bool TFormMenuBar::OpenByAccelerator(WPARAM Key)
{
    if (!FBar)
        return false;
    for (QAction* action : FBar->actions()) {
        if (!action->isVisible() || !action->isEnabled() || !IsAccel(Key, action->text()))
            continue;
        // The first visible, enabled match wins and ends the search.
        if (action->menu())
            FBar->setActiveAction(action);
        else
            action->trigger();
        return true;
    }
    return false;
}
