// Application-wide settings: the font, the hints (cyan, 400 ms) and the style.
#pragma once

#include <QApplication>

namespace Ui {

// Call once, after the QApplication exists and before any window is created.
void SetUpApplication(QApplication& app);

}  // namespace Ui
