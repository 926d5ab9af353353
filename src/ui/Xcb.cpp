/*
 * Small helpers over the xcb connection that Qt already holds. Callers get it from Connection and
 * must check it for null before passing it on; only Configure does both itself. The queries wait
 * for the server's reply and turn a failure into none, empty or false, while Configure sends its
 * request without waiting for a result.
 */
#include "ui/Xcb.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ui::Xcb {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Takes the first screen, number 0, the one the WM_S0 selection stands for.
xcb_window_t Root(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen != nullptr ? screen->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    // The 0 has the server create a name it does not know yet, so an atom can be compared with
    // later events even if no manager has used it so far.
    const TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::vector<uint32_t> Cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type) {
    xcb_generic_error_t* error = nullptr;
    const TReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), &error));
    std::free(error);
    // A missing property answers with format 0 and so gives an empty list.
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: four frame extents take 16 and give 4 values. The request asks for
    // at most 1024 values; the rest of a longer property is not read.
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

namespace {

// The window's attributes; null where it is gone (the error is taken here, not
// left for Qt to report).
TReply<xcb_get_window_attributes_reply_t> Attributes(xcb_connection_t* connection, xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    TReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), &error));
    std::free(error);
    return attributes;
}

}  // namespace

bool SelectEvents(xcb_connection_t* connection, xcb_window_t window, uint32_t mask) {
    if (window == XCB_WINDOW_NONE) return false;
    const auto attributes = Attributes(connection, window);
    if (!attributes) return false;
    // A new mask replaces this connection's old one, which Qt shares, so the bits are added:
    // 0x400000 with 0x20000 gives 0x420000. Sending the new bits alone would cost Qt its events.
    const uint32_t events = attributes->your_event_mask | mask;
    if (events == attributes->your_event_mask) return true;
    // The window may end after its attributes were read; the checked request waits to learn
    // whether the selection took hold.
    xcb_generic_error_t* failed = xcb_request_check(
        connection, xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &events));
    const bool selected = failed == nullptr;
    std::free(failed);
    return selected;
}

bool Mapped(xcb_connection_t* connection, xcb_window_t window) {
    const auto attributes = Attributes(connection, window);
    // A mapped window under an unmapped parent counts as mapped too.
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

void Configure(const QWidget* window, QPoint place, std::optional<QSize> size) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) return;
    const qreal ratio = window->devicePixelRatioF();
    // Scales to device pixels and keeps the sign in the bits: -3 at ratio 1.5 is -4.5, rounds to
    // -5 and is sent as 0xFFFFFFFB.
    const auto native = [ratio](int v) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * ratio))); };
    uint16_t mask = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
    // The values must follow the order of the mask's bits: x, y, width, height.
    std::vector<uint32_t> values{native(place.x()), native(place.y())};
    if (size) {
        mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
        // X refuses a zero width or height, so 0 becomes 1.
        values.push_back(std::max<uint32_t>(1, native(size->width())));
        values.push_back(std::max<uint32_t>(1, native(size->height())));
    }
    // internalWinId does not create a native window, so the widget must already have one.
    xcb_configure_window(connection, static_cast<xcb_window_t>(window->internalWinId()), mask, values.data());
    xcb_flush(connection);
}

}  // namespace Ui::Xcb
