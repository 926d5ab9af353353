// The frame a window manager will give a window, asked for before the window is
// mapped, so that it can be placed by its outer frame at once.
#pragma once

#include <QMargins>

class QWidget;

namespace Ui {

// The window manager's estimate of the frame extents of `window` (not yet shown),
// in the window's own pixels: asked for with _NET_REQUEST_FRAME_EXTENTS where the
// window manager says it answers that request, and waited for at most 200 ms.
// Null off X11, without such a window manager or without an answer.
QMargins RequestedFrameExtents(QWidget* window);

}  // namespace Ui
