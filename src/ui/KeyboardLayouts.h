// The Latin letter a physical key carries, for access letters under a non-Latin
// layout.
#pragma once

#include <QChar>
#include <optional>

namespace Ui {

// The Latin letter (lower case) that the key with this native scan code (an xkb key
// code, on X11 and on Wayland alike) types in the us layout, as a toolkit finds a
// Latin shortcut under a non-Latin layout; none for a key without a Latin letter.
std::optional<QChar> LatinLetterOfKey(quint32 nativeScanCode);

}  // namespace Ui
