/*
 * Turns a physical key into the Latin letter it carries in one of the user's layouts. A call
 * fetches the X server's current keymap, walks the key's layouts in order and filters their key
 * symbols down to a lower-case letter. Nothing is cached between calls, and a failing step ends in
 * an empty result.
 */
#include "ui/KeyboardLayouts.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>
#include <QGuiApplication>
#include <memory>

namespace Ui {

namespace {

struct TContextDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct TKeymapDeleter {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};

// The server's keymap as it is now: the user may have changed the layouts since
// the start, and an access letter is rare enough to ask each time.
std::unique_ptr<xkb_keymap, TKeymapDeleter> ServerKeymap() {
    // Null off X11 or before the application object exists, so the caller gets no keymap.
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) return nullptr;
    xcb_connection_t* connection = x11->connection();
    const std::unique_ptr<xkb_context, TContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) return nullptr;
    // The device id is -1 on failure.
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0) return nullptr;
    // The keymap holds its own reference to the context, so the local one may be released on
    // return.
    return std::unique_ptr<xkb_keymap, TKeymapDeleter>(
        xkb_x11_keymap_new_from_device(context.get(), connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

// Keysyms of Latin letters equal their ASCII codes: Q (0x51) becomes q (0x71), while a Cyrillic
// symbol falls outside both ranges.
std::optional<QChar> LatinLetter(xkb_keysym_t symbol) {
    if (symbol >= XKB_KEY_a && symbol <= XKB_KEY_z) return QChar(static_cast<char16_t>(symbol));
    if (symbol >= XKB_KEY_A && symbol <= XKB_KEY_Z) return QChar(static_cast<char16_t>(symbol - XKB_KEY_A + XKB_KEY_a));
    return std::nullopt;
}

}  // namespace

std::optional<QChar> LatinLetterOfKey(quint32 nativeScanCode) {
    if (nativeScanCode == 0) return std::nullopt;
    const auto keymap = ServerKeymap();
    if (!keymap) return std::nullopt;
    const xkb_keycode_t key = nativeScanCode;
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap.get(), key);
    for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
        const xkb_keysym_t* symbols = nullptr;
        // Level 0 is the key without Shift.
        const int count = xkb_keymap_key_get_syms_by_level(keymap.get(), key, layout, 0, &symbols);
        for (int i = 0; i < count; ++i) {
            if (const auto letter = LatinLetter(symbols[i])) return letter;
        }
    }
    return std::nullopt;
}

}  // namespace Ui
