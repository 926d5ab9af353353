#include "ui/ShownWindows.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ui/WindowManagerWatch.h"
#include "ui/WindowPlacement.h"
#include "ui/Xcb.h"

namespace Ui {

namespace {

// The windows a window manager handles: not pop-up menus and tool tips, which
// stand on their own (override-redirect).
bool UserWindow(const QWidget* window) {
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// The top-level windows Qt has shown, as a user is meant to see them.
std::vector<QWidget*> ShownWindows() {
    std::vector<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && UserWindow(window) && window->internalWinId() != 0 &&
            !window->testAttribute(Qt::WA_DontShowOnScreen)) {
            shown.push_back(window);
        }
    }
    return shown;
}

QWidget* ShownWindow(xcb_window_t id) {
    for (QWidget* window : ShownWindows()) {
        if (static_cast<xcb_window_t>(window->internalWinId()) == id) return window;
    }
    return nullptr;
}

class TWindowKeeper : public QObject, public QAbstractNativeEventFilter {
public:
    explicit TWindowKeeper(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("WindowKeeper"));
        WatchWindowManager(this, [this] { ManagerChanged(); });
        for (QScreen* screen : QGuiApplication::screens()) FollowScreen(screen);
        connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) { FollowScreen(screen); });
        connect(qApp, &QGuiApplication::screenRemoved, this, [this] { ScreensChanged(); });
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            if (window != nullptr) Remember(window);
        });
        if (Xcb::Connection() != nullptr) QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TWindowKeeper() override {
        if (QCoreApplication* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
    }

    // With no window manager nobody else gives the keyboard to a window as it is
    // mapped, or back to one as another goes.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_MAP_NOTIFY) {
            const auto* map = static_cast<const xcb_map_notify_event_t*>(message);
            if (map->event == map->window && !map->override_redirect) {
                const xcb_window_t id = map->window;
                QMetaObject::invokeMethod(
                    this, [this, id] { WindowMapped(id); }, Qt::QueuedConnection);
            }
        } else if (kind == XCB_UNMAP_NOTIFY) {
            const auto* unmap = static_cast<const xcb_unmap_notify_event_t*>(message);
            if (unmap->event == unmap->window) {
                QMetaObject::invokeMethod(
                    this, [this] { WindowUnmapped(); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    void FollowScreen(QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, [this] { ScreensChanged(); });
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { ScreensChanged(); });
    }

    // Several signals come for one change; the windows move once, after them.
    void ScreensChanged() {
        if (screensPending_) return;
        screensPending_ = true;
        QTimer::singleShot(0, this, [this] {
            screensPending_ = false;
            KeepAllOnScreen();
        });
    }

    static void KeepAllOnScreen() {
        for (QWidget* window : ShownWindows()) KeepOnScreen(window);
    }

    void ManagerChanged() {
        Reshow();
        // A manager on its way out still redirects a map request, and drops it,
        // until its connection ends a moment later.
        QTimer::singleShot(250, this, [this] { Reshow(); });
        QTimer::singleShot(1000, this, [this] { Reshow(); });
    }

    // A window whose map request went to a manager that ended before it mapped the
    // window is asked for again: a new manager takes the request, and with none
    // the server maps it at once.
    void Reshow() {
        xcb_connection_t* connection = Xcb::Connection();
        if (connection == nullptr) return;
        const bool manager = WindowManagerRuns();
        for (QWidget* window : ShownWindows()) {
            // A manager keeps an iconified window unmapped; with none it could never
            // be brought back.
            if (manager && window->isMinimized()) continue;
            const auto id = static_cast<xcb_window_t>(window->internalWinId());
            if (Xcb::Mapped(connection, id)) continue;
            // Where Qt placed it and at its size: the requests that did so went the
            // way of the map request.
            Xcb::Configure(window, window->geometry().topLeft(), window->size());
            xcb_map_window(connection, id);
        }
        xcb_flush(connection);
        if (!manager) FocusWindow(Successor());
        KeepAllOnScreen();
    }

    void WindowMapped(xcb_window_t id) {
        QWidget* window = ShownWindow(id);
        if (window == nullptr || WindowManagerRuns()) return;
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == window) FocusWindow(window);
    }

    void WindowUnmapped() {
        if (WindowManagerRuns() || ShownWindow(FocusedWindow()) != nullptr) return;
        FocusWindow(Successor());
    }

    // The window that should have the keyboard: the modal one, else the one that
    // had it last, else any shown.
    QWidget* Successor() const {
        const std::vector<QWidget*> shown = ShownWindows();
        const auto isShown = [&shown](const QWidget* w) {
            return w != nullptr && std::find(shown.begin(), shown.end(), w) != shown.end();
        };
        QWidget* modal = QApplication::activeModalWidget();
        if (isShown(modal)) return modal;
        for (const QPointer<QWindow>& window : history_) {
            if (window.isNull()) continue;
            for (QWidget* candidate : shown) {
                if (candidate->windowHandle() == window.data()) return candidate;
            }
        }
        return shown.empty() ? nullptr : shown.front();
    }

    static xcb_window_t FocusedWindow() {
        xcb_connection_t* connection = Xcb::Connection();
        const Xcb::TReply<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        return focus ? focus->focus : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    }

    // Takes the keyboard for `window` unless another program's window holds it.
    static void FocusWindow(QWidget* window) {
        xcb_connection_t* connection = Xcb::Connection();
        if (window == nullptr || connection == nullptr) return;
        const auto id = static_cast<xcb_window_t>(window->internalWinId());
        const xcb_window_t focused = FocusedWindow();
        if (focused == id) return;
        const bool free = focused == XCB_WINDOW_NONE || focused == XCB_INPUT_FOCUS_POINTER_ROOT ||
                          focused == Xcb::Root(connection) || ShownWindow(focused) != nullptr;
        if (!free) return;
        // A window that is not viewable yet cannot take it; the error is ours.
        std::free(xcb_request_check(
            connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_POINTER_ROOT, id, XCB_CURRENT_TIME)));
    }

    void Remember(QWindow* window) {
        history_.erase(std::remove_if(history_.begin(), history_.end(),
                                      [window](const QPointer<QWindow>& w) { return w.isNull() || w == window; }),
                       history_.end());
        history_.insert(history_.begin(), window);
    }

    bool screensPending_ = false;
    // The windows that had the keyboard, the latest first.
    std::vector<QPointer<QWindow>> history_;
};

}  // namespace

void KeepWindowsShown() {
    if (qApp == nullptr ||
        qApp->findChild<QObject*>(QStringLiteral("WindowKeeper"), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    new TWindowKeeper(qApp);
}

}  // namespace Ui
