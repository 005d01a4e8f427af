#include "platform/forms/detail/close_button_only.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

bool AsksForCloseButtonOnly(const QWidget& Window)
{
    const Qt::WindowType type = Window.windowType();
    return Window.isWindow() && (type == Qt::Window || type == Qt::Dialog) &&
           !(Window.windowFlags() & (Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                                     Qt::WindowMaximizeButtonHint));
}

xcb_atom_t Atom(xcb_connection_t* Connection, const char* Name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, uint16_t(std::strlen(Name)), Name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

void NameToolbarThenDialog(xcb_connection_t* Connection, xcb_window_t Window)
{
    const xcb_atom_t types[] = {Atom(Connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                Atom(Connection, "_NET_WM_WINDOW_TYPE_DIALOG")};
    xcb_change_property(Connection, XCB_PROP_MODE_REPLACE, Window,
                        Atom(Connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 2, types);
    xcb_flush(Connection);
}

} // namespace

void AskForCloseButtonOnly(QWidget& Window)
{
    // The off-screen platform answers for X11 too, though its windows are none of the server's.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !AsksForCloseButtonOnly(Window))
        return;
    NameToolbarThenDialog(qApp->nativeInterface<QNativeInterface::QX11Application>()->connection(),
                          xcb_window_t(Window.winId()));
}
