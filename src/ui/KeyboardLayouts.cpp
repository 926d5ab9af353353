#include "ui/KeyboardLayouts.h"

#include <xkbcommon/xkbcommon.h>

namespace Ui {

namespace {

// The us layout compiled once, for the keyboard's key codes (evdev's, plus 8, which
// is what both an X server and a Wayland compositor hand over as the native scan
// code). It needs no display: the same key gives the same Latin letter on X11 and
// on Wayland, whatever layouts the user has.
class TLatinKeymap {
public:
    TLatinKeymap() {
        context_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
        if (context_ == nullptr) return;
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    ~TLatinKeymap() {
        xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }
    TLatinKeymap(const TLatinKeymap&) = delete;
    TLatinKeymap& operator=(const TLatinKeymap&) = delete;

    // The keysym of the key's first level, or none.
    xkb_keysym_t Symbol(xkb_keycode_t key) const {
        if (keymap_ == nullptr || key < xkb_keymap_min_keycode(keymap_) || key > xkb_keymap_max_keycode(keymap_))
            return XKB_KEY_NoSymbol;
        const xkb_keysym_t* symbols = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap_, key, 0, 0, &symbols);
        return count == 1 ? symbols[0] : XKB_KEY_NoSymbol;
    }

private:
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
};

const TLatinKeymap& LatinKeymap() {
    static const TLatinKeymap keymap;
    return keymap;
}

}  // namespace

std::optional<QChar> LatinLetterOfKey(quint32 nativeScanCode) {
    if (nativeScanCode == 0) return std::nullopt;
    const xkb_keysym_t symbol = LatinKeymap().Symbol(nativeScanCode);
    if (symbol >= XKB_KEY_a && symbol <= XKB_KEY_z) return QChar(static_cast<char16_t>(symbol));
    return std::nullopt;
}

}  // namespace Ui
