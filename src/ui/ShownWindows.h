// Keeps every window the program has shown mapped, within reach of the keyboard
// and inside its screen's available area while the desktop changes under it: the
// window manager going, coming or being replaced, the screen changing its size.
#pragma once

namespace Ui {

// Follows those changes for all the program's top-level windows from now on;
// called once the QApplication exists. A second call adds nothing.
void KeepWindowsShown();

}  // namespace Ui
