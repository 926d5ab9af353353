// Keeps an assistive tool from crashing the program through Qt 6.4's AT-SPI
// bridge: a Properties.GetAll call on an accessible object (as zbus-based screen
// readers send) makes the bridge read an argument the call does not have.
#pragma once

namespace Ui {

// Call once after the QApplication exists; it acts whenever accessibility turns on.
void GuardAccessibilityBridge();

}  // namespace Ui
