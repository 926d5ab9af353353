// The frame a window manager will give a window, asked for before the window is
// mapped, so that it can be placed by its outer frame at once.
#pragma once

#include <QMargins>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace Ui {

// The window manager's estimate of the frame extents of `window` (not yet shown),
// in the window's own pixels: asked for with _NET_REQUEST_FRAME_EXTENTS where the
// window manager says it answers that request, and waited for at most 200 ms.
// Null off X11, without such a window manager (also where one has gone, leaving
// its list of what it answers behind) or without an answer.
QMargins RequestedFrameExtents(QWidget* window);

// The frame extents the window manager has set on `window` (_NET_FRAME_EXTENTS),
// in the window's own pixels; null while it has set none, and with no window
// manager at all (one that was killed leaves its extents behind, but nothing
// frames the window any more). Nullopt off X11, where the window manager does not
// say it keeps that property, and where a manager runs that says nothing of the
// extended hints (only WM_S0 tells of it), so the caller can fall back on Qt's own
// reckoning from the window tree. The property is what the window manager frames
// by: the tree can be caught half built.
std::optional<QMargins> ReportedFrameExtents(QWidget* window);

// Calls `changed` each time the window manager sets the frame extents of
// `window`, for as long as `owner` lives.
void WatchFrameExtents(QWidget* window, QObject* owner, std::function<void()> changed);

}  // namespace Ui
