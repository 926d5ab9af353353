// The floor for the window benchmarks: a minimal Qt 6 Widgets window with the same
// kinds and number of controls as the calculator's main window, and no logic
// beyond one line edit whose change updates two other fields.
#pragma once

#include <QLineEdit>
#include <QMainWindow>

class TFloorWindow : public QMainWindow {
public:
    TFloorWindow();
    QLineEdit* typed = nullptr;
};
