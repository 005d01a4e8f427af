#pragma once
// TFormMenuBar: the menu bar that shows a form's TMainMenu (its Menu) across the top of the
// form's window, in the window's non-client area, so the client area starts below it. The bar is
// a real Qt menu bar rebuilt from the items whenever the menu changes; its drop-down menus are
// filled from the items each time they open. Choosing an entry clicks its item.
#include "platform/winapi/types.h"

#include <QPointer>
#include <memory>

class QMenuBar;
class TMainMenu;
class TWinControl;

class TFormMenuBar {
public:
    explicit TFormMenuBar(TWinControl* Form);
    TFormMenuBar(const TFormMenuBar&) = delete;
    TFormMenuBar& operator=(const TFormMenuBar&) = delete;
    ~TFormMenuBar();

    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* Value);
    // The form's window was created: the bar is put on it.
    void WindowCreated();
    // The height the bar takes from the top of the window (0 without a menu or a window).
    int Height() const;
    // Lays the bar across the window's top edge.
    void Place();
    // Alt with the accelerator of an entry: drops its menu down, or clicks an entry without one.
    bool OpenByAccelerator(WPARAM Key);

private:
    void Rebuild();

    TWinControl* FForm;
    TMainMenu* FMenu = nullptr;
    QPointer<QMenuBar> FBar;
};
