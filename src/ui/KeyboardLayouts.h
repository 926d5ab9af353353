// The letters a physical key carries in the keyboard layouts the user has.
#pragma once

#include <QChar>
#include <optional>

namespace Ui {

// The Latin letter (lower case) that the key with this native scan code (an X11
// key code) types in the first of the user's layouts that has one there, as a
// toolkit finds a Latin shortcut under a non-Latin layout; none off X11 or for a
// key without a Latin letter.
std::optional<QChar> LatinLetterOfKey(quint32 nativeScanCode);

}  // namespace Ui
