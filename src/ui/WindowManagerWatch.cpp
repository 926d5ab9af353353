/*
 * Finds the X11 window manager by two marks, the window that owns WM_S0 and the supporting window,
 * and calls back when that pair changes. A filter on Qt's native events picks those that may mean
 * a change and queues one fresh reading of both marks. The callback runs only if the new pair
 * differs from the stored one. The two query functions read the server anew on each call and share
 * no state with the watch.
 */
#include "ui/WindowManagerWatch.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <utility>
#include <vector>

#include "ui/Xcb.h"

namespace Ui {

namespace {

xcb_window_t SupportingWindow(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t check) {
    const std::vector<uint32_t> named = Xcb::Cardinals(connection, root, check, XCB_ATOM_WINDOW);
    // The property must hold exactly one window: a missing one reads as an empty list and ends the
    // search here.
    if (named.size() != 1) return XCB_WINDOW_NONE;
    // A window that is gone answers with an error, and one that a later client
    // happened to get the number of does not name itself.
    const std::vector<uint32_t> own = Xcb::Cardinals(connection, named[0], check, XCB_ATOM_WINDOW);
    return own.size() == 1 && own[0] == named[0] ? named[0] : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

xcb_window_t SelectionOwner(xcb_connection_t* connection, xcb_atom_t selection) {
    if (selection == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
    const Xcb::TReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply ? reply->owner : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

// The manager's windows: the owner of WM_S0 and the supporting window.
struct TManager {
    xcb_window_t owner = XCB_WINDOW_NONE;
    xcb_window_t check = XCB_WINDOW_NONE;
    // Both windows are compared, so a change in either one alone counts as a change of manager.
    bool operator==(const TManager&) const = default;
};

// Both windows end with the manager's connection, whichever way it ends, and a
// new manager announces itself with the MANAGER message and its supporting
// window: those events are what is watched.
class TManagerWatch : public QObject, public QAbstractNativeEventFilter {
public:
    TManagerWatch(QObject* owner, std::function<void()> changed) : QObject(owner), changed_(std::move(changed)) {
        connection_ = Xcb::Connection();
        // Off X11 the object stays an idle child of its owner, with no filter installed.
        if (connection_ == nullptr) return;
        root_ = Xcb::Root(connection_);
        selection_ = Xcb::Atom(connection_, "WM_S0");
        check_ = Xcb::Atom(connection_, "_NET_SUPPORTING_WM_CHECK");
        announce_ = Xcb::Atom(connection_, "MANAGER");
        if (root_ == XCB_WINDOW_NONE) return;
        // A starting manager sends MANAGER to clients that selected structure events on the root,
        // and the supporting window shows as a property change. Selecting both before the first
        // reading means a manager that starts in between still causes an event.
        Xcb::SelectEvents(connection_, root_, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        manager_ = Follow();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TManagerWatch() override {
        // The owner may be destroyed after the application object, hence the check.
        if (QCoreApplication* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client, as MANAGER is: 161 & 0x7f gives 33, a
        // client message.
        switch (event->response_type & 0x7f) {
            case XCB_DESTROY_NOTIFY: {
                const xcb_window_t window = static_cast<const xcb_destroy_notify_event_t*>(message)->window;
                if (window == manager_.owner || window == manager_.check) Recheck();
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
                if (notify->window == root_ && notify->atom == check_) Recheck();
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                const auto* client = static_cast<const xcb_client_message_event_t*>(message);
                // Owners of other manager selections, a system tray for one, announce themselves
                // with the same message; the second data word tells which selection was taken.
                if (client->window == root_ && client->type == announce_ && client->data.data32[1] == selection_) {
                    Recheck();
                }
                break;
            }
            default: break;
        }
        return false;
    }

private:
    void Recheck() {
        // A manager's end can destroy both windows: the first event queues a reading, the second
        // returns here.
        if (pending_) return;
        pending_ = true;
        const auto recheck = [this] {
            pending_ = false;
            const TManager now = Follow();
            if (now == manager_) return;
            // Stored before the callback, so that a reading run from within it compares with the
            // new pair.
            manager_ = now;
            changed_();
        };
        // The reading waits for server replies, so it is put off until the event has been handled;
        // with the watch as context, destroying it drops the queued call.
        QMetaObject::invokeMethod(this, recheck, Qt::QueuedConnection);
    }

    // The manager's windows now, each watched for its end; one that ends before it
    // is watched counts as gone.
    TManager Follow() {
        TManager now{SelectionOwner(connection_, selection_), SupportingWindow(connection_, root_, check_)};
        for (xcb_window_t* window : {&now.owner, &now.check}) {
            // A window that cannot be watched would never report its end, so it must not be stored
            // as present.
            if (!Xcb::SelectEvents(connection_, *window, XCB_EVENT_MASK_STRUCTURE_NOTIFY)) *window = XCB_WINDOW_NONE;
        }
        return now;
    }

    std::function<void()> changed_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t check_ = XCB_ATOM_NONE;
    xcb_atom_t announce_ = XCB_ATOM_NONE;
    TManager manager_;
    bool pending_ = false;
};

}  // namespace

xcb_window_t SupportingWindowManager() {
    xcb_connection_t* connection = Xcb::Connection();
    if (connection == nullptr) return XCB_WINDOW_NONE;
    const xcb_window_t root = Xcb::Root(connection);
    const xcb_atom_t check = Xcb::Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (root == XCB_WINDOW_NONE || check == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
    return SupportingWindow(connection, root, check);
}

bool WindowManagerRuns() {
    xcb_connection_t* connection = Xcb::Connection();
    if (connection == nullptr) return true;
    // Either mark is enough; the selection is asked about only when no supporting window is found.
    return SupportingWindowManager() != XCB_WINDOW_NONE ||
           SelectionOwner(connection, Xcb::Atom(connection, "WM_S0")) != XCB_WINDOW_NONE;
}

// The watch belongs to `owner` as its QObject child and is deleted with it.
void WatchWindowManager(QObject* owner, std::function<void()> changed) { new TManagerWatch(owner, std::move(changed)); }

}  // namespace Ui
