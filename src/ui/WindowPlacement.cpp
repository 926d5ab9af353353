#include "ui/WindowPlacement.h"

#include "ui/FrameExtents.h"
#include "ui/WindowManagerWatch.h"
#include "ui/Xcb.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace Ui {

namespace {

// The frame's extents as the window manager reports them; none before the window
// is framed, and none without a window manager.
QMargins ReportedMargins(QWidget* window) {
    const QWindow* handle = window->windowHandle();
    if (handle == nullptr || !window->isVisible()) return {};
    if (const std::optional<QMargins> reported = ReportedFrameExtents(window)) return *reported;
    return handle->frameMargins();
}

// A window not yet framed gets the frame the window manager says it will give it,
// or most likely the frame another of ours has.
QMargins ExpectedMargins(QWidget* window) {
    const QMargins own = ReportedMargins(window);
    if (!own.isNull()) return own;
    const QMargins requested = RequestedFrameExtents(window);
    if (!requested.isNull()) return requested;
    for (QWidget* other : QApplication::topLevelWidgets()) {
        const QMargins margins = ReportedMargins(other);
        if (!margins.isNull()) return margins;
    }
    return {};
}

QRect AvailableArea(const QWidget* window, QPoint at) {
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (screen == nullptr) screen = window->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// Moved only as far as needed to lie inside the area; a frame larger than the area
// keeps its top-left corner, and so its title bar, inside it.
QRect Inside(QRect frame, const QRect& area) {
    if (!area.isValid()) return frame;
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    frame.moveTopLeft(QPoint(x, y));
    return frame;
}

// The client geometry that puts the outer frame at `frame` (kept on the screen),
// given the frame's extents.
QRect ClientFor(const QWidget* window, QPoint frame, const std::optional<QSize>& outerSize, const QMargins& margins) {
    QSize client = window->size();
    if (outerSize) client = outerSize->shrunkBy(margins).expandedTo(QSize(1, 1));
    const QRect outer = Inside(QRect(frame, client.grownBy(margins)), AvailableArea(window, frame));
    return QRect(outer.topLeft() + QPoint(margins.left(), margins.top()), client);
}

// Waits for the window manager to frame the window, then puts the frame in place
// once. It stays with the window: hidden, the window's frame place is kept, and
// shown again the frame is put back there, as a manager may have moved the
// window as it let it go (mutter puts the client where the frame was).
class TFramePlacer : public QObject {
public:
    TFramePlacer(QWidget* window, QPoint frame, std::optional<QSize> outerSize)
        : QObject(window), window_(window), frame_(frame), outerSize_(outerSize) {
        setObjectName(QStringLiteral("FramePlacer"));
        window->installEventFilter(this);
        if (QWindow* handle = window->windowHandle()) handle->installEventFilter(this);
        // The extents may be set after the last of those events.
        WatchFrameExtents(window, this, [this] { Place(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == window_ && placed_ && (type == QEvent::Move || type == QEvent::Resize)) Follow();
        if (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Show) Place();
        if (type == QEvent::Hide && watched == window_ && placed_) {
            outerSize_.reset();
            placed_ = false;
            shownAgain_ = true;
        }
        return false;
    }

private:
    void Place() {
        if (placed_) return;
        // Shown again, until the window is exposed Qt may still hold the place it
        // had before it was hidden, not the one the manager gives it.
        const QWindow* handle = window_->windowHandle();
        if (shownAgain_ && (handle == nullptr || !handle->isExposed())) return;
        const QMargins margins = ReportedMargins(window_);
        // With no window manager nothing frames the window: the client area is
        // the frame.
        if (margins.isNull() && (!window_->isVisible() || WindowManagerRuns())) return;
        const QRect client = ClientFor(window_, frame_, outerSize_, margins);
        if (client != window_->geometry()) {
            window_->setGeometry(client);
        } else if (shownAgain_) {
            // Qt's idea of the place can be the one from before the window was
            // hidden, so it would not ask for it.
            Xcb::Configure(window_, client.topLeft());
        }
        placed_ = true;
        shownAgain_ = false;
    }

    // Where the frame stands while the window is shown (moved by the user, or
    // kept on its screen): the place it goes back to when shown again. By the
    // time it is hidden the manager may have taken the extents away.
    void Follow() {
        if (!window_->isVisible()) return;
        const QMargins margins = ReportedMargins(window_);
        if (margins.isNull() && WindowManagerRuns()) return;
        frame_ = window_->geometry().topLeft() - QPoint(margins.left(), margins.top());
    }

    QWidget* window_;
    QPoint frame_;
    std::optional<QSize> outerSize_;
    bool placed_ = false;
    bool shownAgain_ = false;
};

}  // namespace

void PlaceFrame(QWidget* window, QPoint frame, std::optional<QSize> outerSize) {
    delete window->findChild<TFramePlacer*>(QStringLiteral("FramePlacer"), Qt::FindDirectChildrenOnly);
    // A window sized by its layout takes that size only as the layout is activated.
    if (window->layout() != nullptr) window->layout()->activate();
    window->winId();  // the native window is asked about and watched
    window->setGeometry(ClientFor(window, frame, outerSize, ExpectedMargins(window)));
    new TFramePlacer(window, frame, outerSize);
}

void KeepOnScreen(QWidget* window) {
    if (!window->isVisible()) return;
    const QMargins margins = ReportedMargins(window);
    const QRect client = window->geometry();
    const QRect frame = client.marginsAdded(margins);
    const QRect kept = Inside(frame, AvailableArea(window, frame.topLeft()));
    if (kept != frame) window->setGeometry(client.translated(kept.topLeft() - frame.topLeft()));
}

}  // namespace Ui
