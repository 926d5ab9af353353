#include "ui/AccessibilityGuard.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QTimer>

namespace Ui {

namespace {

const QString BridgeConnection = QStringLiteral("a11y");
const QString AccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");

// Stands in front of the bridge's object: answers GetAll with an error, which a
// client handles by asking for each property on its own, and passes the rest on.
class TGetAllFilter : public QDBusVirtualObject {
public:
    explicit TGetAllFilter(QDBusVirtualObject* bridge) : bridge_(bridge) {}

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
            message.member() == QLatin1String("GetAll")) {
            connection.send(
                message.createErrorReply(QDBusError::NotSupported, QStringLiteral("GetAll is not supported; use Get")));
            return true;
        }
        return bridge_ ? bridge_->handleMessage(message, connection) : false;
    }

    QString introspect(const QString& path) const override { return bridge_ ? bridge_->introspect(path) : QString(); }

private:
    QPointer<QDBusVirtualObject> bridge_;
};

void WrapBridge() {
    QDBusConnection connection(BridgeConnection);
    if (!connection.isConnected()) return;
    auto* bridge = qobject_cast<QDBusVirtualObject*>(connection.objectRegisteredAt(AccessiblePath));
    if (bridge == nullptr || dynamic_cast<TGetAllFilter*>(bridge) != nullptr) return;
    auto* filter = new TGetAllFilter(bridge);
    filter->setParent(bridge);
    connection.unregisterObject(AccessiblePath, QDBusConnection::UnregisterTree);
    connection.registerVirtualObject(AccessiblePath, filter, QDBusConnection::SubPath);
}

class TActivationObserver : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        // The bridge registers its object right after it turns accessibility on.
        if (active) QTimer::singleShot(0, [] { WrapBridge(); });
    }
};

}  // namespace

void GuardAccessibilityBridge() {
    static TActivationObserver observer;
    QAccessible::installActivationObserver(&observer);
    QTimer::singleShot(0, [] { WrapBridge(); });
}

}  // namespace Ui
