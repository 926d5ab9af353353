// Places top-level windows by their outer frames, as the window manager draws
// them, and keeps them on their screens.
#pragma once

#include <QPoint>
#include <QSize>
#include <optional>

class QWidget;

namespace Ui {

// Makes `window`, when it is next shown, stand with its outer frame's top-left
// corner at `frame` and, when `outerSize` is given, with that outer size (frame
// and menu bar included), moved only as far as needed to lie inside its screen's
// available area. Until the window manager reports the frame's extents the
// frame of another of the program's windows serves as the guess (none: the client
// area stands at `frame`); once they are known, as the window is framed and
// exposed, the frame is put in its place. With no window manager running the
// client area stands at `frame`. Hidden and shown again, the window's frame goes
// back to where it was when it was hidden. The caller shows the window.
void PlaceFrame(QWidget* window, QPoint frame, std::optional<QSize> outerSize = std::nullopt);

// Moves a shown window only as far as needed for its frame to lie inside its
// screen's available area (after it has grown, for instance).
void KeepOnScreen(QWidget* window);

}  // namespace Ui
