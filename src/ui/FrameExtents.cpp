/*
 * Asks the X server over xcb how wide a frame the window manager puts around a window. One path
 * requests an estimate and polls for it, another reads the property as it stands now, and a third
 * reports later changes through a native event filter. They share _NET_FRAME_EXTENTS as their
 * source, and the two that return margins check for a window manager and for its list of supported
 * features before they believe the property.
 */
#include "ui/FrameExtents.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ui/WindowManagerWatch.h"
#include "ui/Xcb.h"

namespace Ui {

namespace {

using Xcb::Atom;
using Xcb::Cardinals;
using Xcb::Connection;

// Whether the window manager lists `feature` in _NET_SUPPORTED.
bool Supported(xcb_connection_t* connection, xcb_atom_t feature) {
    const xcb_window_t root = Xcb::Root(connection);
    // An atom of none would match nothing useful in the list, so it ends the search before a round
    // trip to the server.
    if (root == XCB_WINDOW_NONE || feature == XCB_ATOM_NONE) return false;
    const std::vector<uint32_t> features =
        Cardinals(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(features.begin(), features.end(), feature) != features.end();
}

// _NET_FRAME_EXTENTS values (left, right, top, bottom, in the server's pixels) as
// margins in the window's own pixels; null unless there are four.
QMargins Margins(const QWidget* window, const std::vector<uint32_t>& values) {
    if (values.size() != 4) return {};
    const qreal ratio = window->devicePixelRatioF();
    const auto logical = [ratio](uint32_t v) { return static_cast<int>(std::lround(v / ratio)); };
    // The property is ordered left, right, top, bottom while QMargins takes left, top, right,
    // bottom, hence the indexes 0, 2, 1, 3. At a ratio of 2 the values 4, 4, 50, 4 become 2 at the
    // left, 25 on top, 2 at the right and 2 below.
    return QMargins(logical(values[0]), logical(values[2]), logical(values[1]), logical(values[3]));
}

class TExtentsWatcher : public QObject, public QAbstractNativeEventFilter {
public:
    TExtentsWatcher(QWidget* window, QObject* owner, std::function<void()> changed)
        : QObject(owner), window_(static_cast<xcb_window_t>(window->winId())), changed_(std::move(changed)) {
        if (xcb_connection_t* connection = Connection()) extents_ = Atom(connection, "_NET_FRAME_EXTENTS");
        // Without the atom there is nothing to compare with, so the filter is not installed and
        // the watcher stays idle.
        if (extents_ != XCB_ATOM_NONE) QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TExtentsWatcher() override {
        // The application can be gone before the owner, and then there is no filter list left to
        // leave.
        if (QCoreApplication* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks an event sent by another client, so it is masked off before the
        // type is compared.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (notify->window == window_ && notify->atom == extents_) {
            // Acted on once Qt is done with the event, not from inside its dispatch.
            const auto call = [this] { changed_(); };
            // The watcher is the context object, so a call still queued when it is destroyed is
            // dropped and never reaches a dead changed_.
            QMetaObject::invokeMethod(this, call, Qt::QueuedConnection);
        }
        // False lets Qt process the same event as well.
        return false;
    }

private:
    xcb_window_t window_;
    xcb_atom_t extents_ = XCB_ATOM_NONE;
    std::function<void()> changed_;
};

}  // namespace

std::optional<QMargins> ReportedFrameExtents(QWidget* window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) return std::nullopt;
    // A manager that is gone leaves its list and its extents behind.
    if (SupportingWindowManager() == XCB_WINDOW_NONE) {
        if (WindowManagerRuns()) return std::nullopt;
        return QMargins();
    }
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (!Supported(connection, extents)) return std::nullopt;
    return Margins(window,
                   Cardinals(connection, static_cast<xcb_window_t>(window->winId()), extents, XCB_ATOM_CARDINAL));
}

void WatchFrameExtents(QWidget* window, QObject* owner, std::function<void()> changed) {
    // The parent passed on to QObject owns the watcher, which is why the pointer is not kept.
    new TExtentsWatcher(window, owner, std::move(changed));
}

QMargins RequestedFrameExtents(QWidget* window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) return {};
    const xcb_window_t root = Xcb::Root(connection);
    if (root == XCB_WINDOW_NONE || SupportingWindowManager() == XCB_WINDOW_NONE) return {};
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) return {};
    if (!Supported(connection, request)) return {};

    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // The message goes to the root window with the substructure masks, where a window manager
    // listens; the window it is about travels in the message itself.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    QElapsedTimer waited;
    waited.start();
    // Any count other than four values means no answer yet. The loop blocks the calling thread, so
    // its length is bounded.
    while (waited.elapsed() < 200) {
        const std::vector<uint32_t> values = Cardinals(connection, id, extents, XCB_ATOM_CARDINAL);
        if (values.size() == 4) return Margins(window, values);
        QThread::usleep(1000);
    }
    return {};
}

}  // namespace Ui
