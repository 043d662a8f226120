/*
 * Sets and clears window-manager hints as X properties, over the connection Qt already holds. Both
 * public calls fetch that connection first; off X11 it is null and they return false without
 * sending anything. True means only that the requests were sent, not that a window manager acted
 * on them.
 */
#include "app/x11_desktop_window.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace qv::app {

namespace {

xcb_connection_t* QtConnection() {
    if (!OnX11()) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Waits for the server's reply, so each call costs a round trip. The 0 asks for the atom to be
// created if it does not exist yet. xcb allocates the reply with malloc, hence the free; a failed
// request gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Replaces the property's whole list. With format 32 the length counts atoms, not bytes.
void SetAtoms(xcb_connection_t* connection, WId window, const char* property, std::initializer_list<const char*> names) {
    std::vector<xcb_atom_t> atoms;
    for (const char* name : names) atoms.push_back(Atom(connection, name));
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window), Atom(connection, property),
                        XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.data());
}

}  // namespace

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool MarkAsDesktopWindow(WId window) {
    xcb_connection_t* connection = QtConnection();
    if (!connection) return false;
    SetAtoms(connection, window, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DESKTOP"});
    SetAtoms(connection, window, "_NET_WM_STATE",
             {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    // xcb only queues requests: unflushed, the last property change could sit in the buffer.
    xcb_flush(connection);
    return true;
}

bool UnmarkDesktopWindow(WId window) {
    xcb_connection_t* connection = QtConnection();
    if (!connection) return false;
    SetAtoms(connection, window, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_NORMAL"});
    // Removes the property as a whole rather than picking single states out of it.
    xcb_delete_property(connection, xcb_window_t(window), Atom(connection, "_NET_WM_STATE"));
    xcb_flush(connection);
    return true;
}

}  // namespace qv::app
