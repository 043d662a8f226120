#pragma once
// The window manager's hints that make a top-level window the desktop's
// background on X11: window type _NET_WM_WINDOW_TYPE_DESKTOP, and the
// states below every other window, left out of the taskbar and the pager.
// Set through the XCB connection Qt already has, on a window that is not
// yet mapped: window managers read the type when they take the window on.
#include <QWindow>

namespace qv::app {

// Whether the program runs on X11, where these hints can be set.
bool OnX11();

// False when not on X11.
bool MarkAsDesktopWindow(WId window);
// Back to an ordinary window (type normal, no states of ours).
bool UnmarkDesktopWindow(WId window);

}  // namespace qv::app
