/*
 * Finds out from a window's Qt flags and the running window manager's name whether the window type
 * must change, and if so rewrites that property over Qt's own xcb connection. In other cases the
 * window stays as Qt set it up. The lookups wait for the X server's replies, which xcb allocates
 * and the helpers free.
 */
#include "platform/forms/detail/close_button_only.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// The type is compared exactly, so tool windows and popups do not qualify, nor does a window
// without a frame.
bool AsksForCloseButtonOnly(const QWidget& Window)
{
    const Qt::WindowType type = Window.windowType();
    return Window.isWindow() && (type == Qt::Window || type == Qt::Dialog) &&
           !(Window.windowFlags() & (Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                                     Qt::WindowMaximizeButtonHint));
}

xcb_atom_t Atom(xcb_connection_t* Connection, const char* Name)
{
    // The zero lets the server create a name it does not know yet.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, uint16_t(std::strlen(Name)), Name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The first value of Window's property Name, of Type; empty when it has none.
QByteArray Property(xcb_connection_t* Connection, xcb_window_t Window, const char* Name,
                    xcb_atom_t Type)
{
    // The length is in 32-bit units, so at most 1024 bytes are read. A property of another type
    // counts as missing.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        Connection, xcb_get_property(Connection, 0, Window, Atom(Connection, Name), Type, 0, 256),
        nullptr);
    QByteArray value;
    if (reply && reply->type == Type)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

// Other window managers honour the Motif hints and may leave a toolbar without its title bar.
bool RunsUnderOpenbox(xcb_connection_t* Connection)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    // The root window names a small window of the manager, and that one carries the manager's
    // name.
    const QByteArray check =
        Property(Connection, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    if (check.size() < int(sizeof(xcb_window_t)))
        return false;
    xcb_window_t manager = XCB_WINDOW_NONE;
    std::memcpy(&manager, check.constData(), sizeof manager);
    return Property(Connection, manager, "_NET_WM_NAME", Atom(Connection, "UTF8_STRING")) ==
           "Openbox";
}

void NameToolbarThenDialog(xcb_connection_t* Connection, xcb_window_t Window)
{
    // The list is in order of preference: a manager takes the first type it knows.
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
    xcb_connection_t* connection =
        qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    if (RunsUnderOpenbox(connection))
        NameToolbarThenDialog(connection, xcb_window_t(Window.winId()));
}
