// The Latin letter of a physical key, by its xkb key code (evdev's code plus 8),
// whatever layout is active: what Alt and that key means under a non-Latin layout.
#include <gtest/gtest.h>

#include "ui/KeyboardLayouts.h"

namespace {

TEST(LatinLetterOfKey, TheUsLetterOfEachLetterKey) {
    // evdev codes of the keys, in the order of the us letters a..z.
    const int evdev[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    for (int i = 0; i < 26; ++i) {
        const auto letter = Ui::LatinLetterOfKey(static_cast<quint32>(evdev[i] + 8));
        ASSERT_TRUE(letter.has_value()) << "evdev key " << evdev[i];
        EXPECT_EQ(*letter, QChar(static_cast<char16_t>(u'a' + i))) << "evdev key " << evdev[i];
    }
}

TEST(LatinLetterOfKey, KeysWithoutALatinLetter) {
    // No key code, Escape, the digit 1, the comma, space, Enter, a code beyond the keymap.
    for (const quint32 code : {0u, 9u, 10u, 59u, 65u, 36u, 100000u})
        EXPECT_FALSE(Ui::LatinLetterOfKey(code).has_value()) << "key code " << code;
}

}  // namespace
