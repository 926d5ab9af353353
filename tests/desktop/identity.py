"""How the desktop tells the program's windows apart and finds its desktop entry:
on every window (main window, precision dialog, plane window, message box) WM_CLASS
is a STRING of two ASCII names, instance and class, the class being the desktop
entry's StartupWMClass; _NET_WM_ICON holds the program's icon; the desktop-file
properties, where the toolkit sets them, name the entry. Assistive tools name the
application by its Russian title."""

import ctypes
import glob
import os

import desktop as d

RU = 1
DATA = os.path.join(d.HERE, "..", "..", "data")


def desktop_entry():
    """The id (file name less ".desktop") and the keys of the one desktop entry in data/."""
    paths = glob.glob(os.path.join(DATA, "*.desktop"))
    if len(paths) != 1:
        raise RuntimeError(f"expected one desktop entry in data/, found {paths}")
    keys = {}
    with open(paths[0], encoding="utf-8") as f:
        for line in f:
            key, sep, value = line.rstrip("\n").partition("=")
            if sep and key not in keys:
                keys[key] = value
    return os.path.basename(paths[0])[: -len(".desktop")], keys


def typed_property(x, window, name):
    """(type name, format, raw value) of a window property, or None where it is unset."""
    actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
    items, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    x.xlib.XGetAtomName.restype = ctypes.c_void_p
    x.xlib.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    status = x.xlib.XGetWindowProperty(x.dpy, window, x.atom(name), 0, 1 << 20, 0, 0,
                                       ctypes.byref(actual_type), ctypes.byref(actual_format),
                                       ctypes.byref(items), ctypes.byref(after), ctypes.byref(data))
    x.sync()
    if status != 0 or not data.value or actual_type.value == 0:
        return None
    try:
        if actual_format.value == 8:
            value = ctypes.string_at(data.value, items.value)
        elif actual_format.value == 32:
            value = list((ctypes.c_ulong * items.value).from_address(data.value))
        else:
            value = None
    finally:
        x.xlib.XFree(data)
    type_name_pointer = x.xlib.XGetAtomName(x.dpy, actual_type.value)
    type_name = ctypes.string_at(type_name_pointer).decode() if type_name_pointer else ""
    if type_name_pointer:
        x.xlib.XFree(ctypes.c_void_p(type_name_pointer))
    return type_name, actual_format.value, value


def icon_images(cardinals):
    """The images of a _NET_WM_ICON value as (width, height, pixels), or None if malformed."""
    images, i = [], 0
    while i < len(cardinals):
        if i + 2 > len(cardinals):
            return None
        width, height = cardinals[i], cardinals[i + 1]
        end = i + 2 + width * height
        if width == 0 or height == 0 or end > len(cardinals):
            return None
        images.append((width, height, cardinals[i + 2:end]))
        i = end
    return images


def check_window(s, report, kind, window, entry_id, entry):
    x = s.x
    wm_class = typed_property(x, window, "WM_CLASS")
    if report.check(wm_class is not None, f"{kind}: WM_CLASS is set"):
        type_name, fmt, raw = wm_class
        report.equal((type_name, fmt), ("STRING", 8), f"{kind}: WM_CLASS is an 8-bit STRING")
        raw = raw if isinstance(raw, bytes) else b""
        report.note(f"{kind}: WM_CLASS {raw!r}")
        report.check(all(b < 0x80 for b in raw), f"{kind}: WM_CLASS is ASCII", f"bytes {raw!r}")
        parts = raw.split(b"\0")
        if report.check(len(parts) == 3 and parts[2] == b"" and parts[0] and parts[1],
                        f"{kind}: WM_CLASS is two NUL-terminated names", f"bytes {raw!r}"):
            instance, wm_class_name = parts[0].decode("latin-1"), parts[1].decode("latin-1")
            report.equal(wm_class_name, entry.get("StartupWMClass"),
                         f"{kind}: the class of WM_CLASS is the desktop entry's StartupWMClass")
            report.equal(instance, entry.get("Exec", "").split(" ")[0],
                         f"{kind}: the instance of WM_CLASS is the program's name")

    icon = x.cardinals(window, "_NET_WM_ICON")
    images = icon_images(icon) if icon else None
    if report.check(bool(images), f"{kind}: _NET_WM_ICON holds well-formed images",
                    f"{len(icon) if icon else 0} cardinals"):
        sizes = [(w, h) for w, h, _ in images]
        report.note(f"{kind}: _NET_WM_ICON sizes {sizes}")
        report.check(all(w == h and 16 <= w <= 512 for w, h in sizes), f"{kind}: the icon images are square, "
                     "16 to 512 pixels", f"sizes {sizes}")
        report.check(any(w >= 48 for w, _ in sizes), f"{kind}: one icon image is at least 48 pixels",
                     f"sizes {sizes}")
        # ARGB: a drawn icon has opaque pixels and more than one colour.
        largest = max(images, key=lambda image: image[0])[2]
        opaque = [p & 0xFFFFFF for p in largest if (p >> 24) & 0xFF == 0xFF]
        report.check(len(opaque) > len(largest) // 10 and len(set(opaque)) > 1,
                     f"{kind}: the icon is drawn", f"{len(opaque)} of {len(largest)} pixels opaque")

    # Qt 6.4 sets neither; a later Qt sets both to the desktop file name.
    for name in ("_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"):
        value = x.text(window, name)
        if value is None:
            report.note(f"{kind}: {name} is not set")
        else:
            report.equal(value, entry_id, f"{kind}: {name} names the desktop entry")


def body(s, report):
    x = s.x
    entry_id, entry = desktop_entry()
    report.note(f"desktop entry {entry_id}: StartupWMClass={entry.get('StartupWMClass')}")

    app = s.a11y.app()
    report.equal(app.get_name() if app else None, d.BOX_TITLE, "the accessible application's name")

    check_window(s, report, "main window", s.window(d.MAIN), entry_id, entry)

    # "/" then "=" with the number 0 stops at the guard with a message box.
    s.click_control(s.control("push button", "/"))
    s.click_control(s.control("push button", "="))
    box = s.window(d.BOX, timeout=5)
    if report.check(box is not None, "a message box appears for a division by zero"):
        check_window(s, report, "message box", box, entry_id, entry)
        s.wait_active(box)
        x.key("Return")
        report.check(s.gone(d.BOX), "Enter closes the message box")

    # Alt and the key N under the ru group: "&Точность округления".
    s.enter("0")
    x.lock_group(RU)
    x.alt("n")
    dialog = s.window(d.DIALOG, timeout=5)
    if report.check(dialog is not None, "Alt+т (key N) opens the dialog"):
        check_window(s, report, "dialog", dialog, entry_id, entry)
        report.check(s.close_dialog(), "\"Ok\" closes the dialog")

    # Alt and the key G under the ru group: "&Плоскость".
    s.enter("0")
    x.lock_group(RU)
    x.alt("g")
    plane = s.window(d.PLANE, timeout=5)
    if report.check(plane is not None, "Alt+п (key G) opens the plane window"):
        check_window(s, report, "plane window", plane, entry_id, entry)


if __name__ == "__main__":
    d.main("window identity", body)
