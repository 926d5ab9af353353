// Калькулятор комплексных чисел: starts the three windows and runs until the main
// window closes.
#include <QApplication>

#include "ui/AccessibilityGuard.h"
#include "ui/Application.h"
#include "ui/QtView.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Ui::SetUpApplication(app);
    Ui::GuardAccessibilityBridge();
    Ui::TQtView view;
    view.onEnded = [] { QApplication::quit(); };
    view.Start();
    return QApplication::exec();
}
