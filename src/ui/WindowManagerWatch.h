// Whether a window manager runs on the X display, and when it goes, comes or is
// replaced.
#pragma once

#include <xcb/xcb.h>
#include <functional>

class QObject;

namespace Ui {

// The window through which an extended (EWMH) window manager says it runs: the
// root's _NET_SUPPORTING_WM_CHECK names it, it exists and it names itself. None
// where the manager has gone (killed, it leaves the root's properties behind),
// and off X11. What such a manager set on the root or on windows (the frame
// extents) is trusted only while this names a window.
xcb_window_t SupportingWindowManager();

// Whether any window manager runs: an extended one, or one that holds the WM_S0
// selection. True off X11, where the platform manages the windows.
bool WindowManagerRuns();

// Calls `changed` each time the window manager goes, comes or is replaced, once
// Qt is done with the event that told, for as long as `owner` lives. Never off X11.
void WatchWindowManager(QObject* owner, std::function<void()> changed);

}  // namespace Ui
