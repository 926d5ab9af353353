// screenshots DIR: the three windows drawn offscreen into PNG files, for the README.
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTimer>

#include "ui/Application.h"
#include "ui/QtView.h"

using Calc::ControlId;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Ui::SetUpApplication(app);
    Ui::TQtView view;
    view.Start();
    const QString dir = QString::fromLocal8Bit(argv[1]);
    Calc::TCalculator& calc = view.Calculator();
    view.MainWindow()->grab().save(dir + "/main-window.png");
    view.Forward([&] { calc.Click(ControlId::N1); });
    QApplication::processEvents();
    view.MainWindow()->grab().save(dir + "/main-window-keypad.png");
    view.Forward([&] {
        calc.ReplaceText(ControlId::Edit2, "3");
        calc.ReplaceText(ControlId::Edit3, "4");
        calc.Click(ControlId::Close1);
    });
    QApplication::processEvents();
    view.PlaneWindow()->grab().save(dir + "/plane-window.png");
    // The dialog is modal: grab it once its event loop runs, then close it.
    QTimer::singleShot(0, [&] {
        view.SetupDialog()->grab().save(dir + "/precision-dialog.png");
        view.Forward([&] { calc.Click(ControlId::SetupButton1); });
    });
    view.Forward([&] { calc.Click(ControlId::N2); });
    return 0;
}
