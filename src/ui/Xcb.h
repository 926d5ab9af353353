// The few requests the window handling makes of the X server itself, on Qt's own
// xcb connection.
#pragma once

#include <xcb/xcb.h>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace Ui::Xcb {

struct TFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFree>;

// Qt's connection to the X server; null off X11.
xcb_connection_t* Connection();
// The root window of the first screen; none without one.
xcb_window_t Root(xcb_connection_t* connection);
xcb_atom_t Atom(xcb_connection_t* connection, const char* name);
// The 32-bit values of a property, empty when it is not set (or the window is gone).
std::vector<uint32_t> Cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type);
// Adds `mask` to the events this client selects on `window`; false where the
// window does not exist (the error is taken here, not left for Qt to report).
bool SelectEvents(xcb_connection_t* connection, xcb_window_t window, uint32_t mask);
// Whether the server has the window mapped (viewable or not); false where it is
// gone.
bool Mapped(xcb_connection_t* connection, xcb_window_t window);
// Asks the server (the window manager) to put the native window of `window` at
// `place` and, given `size`, at that size, both in the window's device-independent
// pixels, whatever Qt believes its geometry to be. Nothing off X11.
void Configure(const QWidget* window, QPoint place, std::optional<QSize> size = std::nullopt);

}  // namespace Ui::Xcb
