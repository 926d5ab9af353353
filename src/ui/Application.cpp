#include "ui/Application.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>

#include "ui/QtView.h"

namespace Ui {

namespace {

class TCalculatorStyle : public QProxyStyle {
public:
    TCalculatorStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return 400;
        // Message boxes show their text and OK, no icon on the button.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    // A check box or radio button reacts to the mouse anywhere in the rectangle it
    // is given, not only on its mark and caption; assistive tools read the same
    // rectangle as its extent.
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
        if (element == SE_CheckBoxClickRect || element == SE_RadioButtonClickRect) return option->rect;
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

// The id of the desktop entry, the icons and the AppStream metainfo.
const QString AppId = QStringLiteral("io.github.complexcalc.complexcalculator");

// Assistive tools name the application by its Russian title, not by the Latin
// name the X server's WM_CLASS needs.
class TAccessibleApplication : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return ApplicationTitle;
        return QAccessibleApplication::text(t);
    }
};

QAccessibleInterface* AccessibleApplication(const QString& /*className*/, QObject* object) {
    if (object != nullptr && object == QCoreApplication::instance()) return new TAccessibleApplication;
    return nullptr;
}

// The theme's icon of the installed program; the copy built into it where none
// is installed (a build tree, another prefix).
QIcon WindowIcon() {
    QIcon builtIn;
    for (const char* size : {"64x64", "128x128"})
        builtIn.addFile(QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(size), AppId));
    return QIcon::fromTheme(AppId, builtIn);
}

}  // namespace

void SetUpApplication(QApplication& app) {
    // On X11 the application name is the class of WM_CLASS, a Latin-1 STRING that
    // the desktop entry's StartupWMClass names; the instance is the program's file
    // name, the same. Set before the first window exists, which is when Qt reads it.
    QApplication::setApplicationName(QStringLiteral("complex-calculator"));
    QAccessible::installFactory(AccessibleApplication);
    // No display name: Qt would append it to every window title on X11, and each
    // window's title is its caption alone.
    // Lets a Wayland compositor match the window to its desktop entry.
    QGuiApplication::setDesktopFileName(AppId);
    // Every window, message boxes too, carries it (_NET_WM_ICON on X11).
    QApplication::setWindowIcon(WindowIcon());
    QApplication::setStyle(new TCalculatorStyle);

    // A regular 13-pixel font whose captions fit their controls' given sizes.
    QFont font(QStringLiteral("Liberation Sans"));
    if (!QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
        font = QFont(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    QApplication::setFont(font);

    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(0, 255, 255));
    tips.setColor(QPalette::Inactive, QPalette::ToolTipBase, QColor(0, 255, 255));
    QToolTip::setPalette(tips);
    (void)app;
}

}  // namespace Ui
