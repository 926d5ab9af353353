#include "ui/Application.h"

#include <QFont>
#include <QFontDatabase>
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

}  // namespace

void SetUpApplication(QApplication& app) {
    QApplication::setApplicationName(ApplicationTitle);
    // No display name: Qt would append it to every window title on X11, and each
    // window's title is its caption alone.
    // Lets a Wayland compositor match the window to its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.complexcalc.ComplexCalculator"));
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
