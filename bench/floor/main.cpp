/*
 * Shows the floor window by itself and runs Qt's event loop until it quits.
 */
#include <QApplication>

#include "FloorWindow.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Ui::SetUpApplication(app);
    TFloorWindow window;
    window.show();
    return QApplication::exec();
}
