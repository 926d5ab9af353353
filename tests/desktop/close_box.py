"""Every window has a close box that closes it: the message box, the precision
dialog (Alt+Т), the plane window (Alt+П) and the main window each list
_NET_WM_ACTION_CLOSE in _NET_WM_ALLOWED_ACTIONS, a close box is drawn at the right
end of the title bar, and a click on it through the desktop's own pointer closes
that window; the main window's ends the program with exit status 0."""

import ctypes
import os
import subprocess

import desktop as d


def frame_window(x, window):
    """The window manager's frame around a client: its ancestor just below the root."""
    lib = x.xlib
    lib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p),
                               ctypes.POINTER(ctypes.c_uint)]
    current = window
    while True:
        root, parent, children, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p(), ctypes.c_uint()
        if not lib.XQueryTree(x.dpy, current, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                              ctypes.byref(count)):
            return None
        if children.value:
            lib.XFree(children)
        if parent.value in (0, root.value):
            return current
        current = parent.value


def close_box_point(s, window):
    """The middle of the close box on the screen, from the outer frame and the top
    extent (the title bar's height). openbox (tests/desktop/openbox-rc.xml, title
    layout NLIMC, Clearlooks): C is the last button, 10 pixels in from the outer
    right edge. mutter (Adwaita): a close button alone on the right, as tall as
    the title bar and square."""
    ox, oy, ow, _ = s.x.outer(window)
    top = s.x.frame_extents(window)[2]
    manager = os.environ.get("DESKTOP_WM", "openbox")
    inset = top // 2 if manager == "mutter" else 10
    return ox + ow - inset, oy + top // 2


def capture(s, window):
    """The frame window's pixels as rows of (r, g, b), and its place on the screen."""
    # A compositor that draws the frames itself (KWin) shows them only in its own picture.
    if hasattr(s, "capture_frame"):
        return s.capture_frame(window)
    frame = frame_window(s.x, window)
    place = s.x.geometry(frame) if frame else None
    if place is None:
        return None, None
    data = subprocess.run(["import", "-window", str(frame), "-depth", "8", "ppm:-"], env=s.env, capture_output=True).stdout
    parts = data.split(b"\n", 3) if data.startswith(b"P6") else []
    if len(parts) < 4:
        return None, place
    width, height = (int(v) for v in parts[1].split())
    pixels = parts[3]
    rows = [[tuple(pixels[(r * width + c) * 3:(r * width + c) * 3 + 3]) for c in range(width)] for r in range(height)]
    return rows, place


def drawn_at(s, window, point, half=7):
    """Pixels of a glyph around point: those far from the title bar's commonest
    colour in a square of 2 * half + 1 pixels (the close box's sign)."""
    rows, place = capture(s, window)
    if not rows:
        return 0
    px, py = point[0] - place[0], point[1] - place[1]
    box = [rows[r][c] for r in range(max(0, py - half), min(len(rows), py + half + 1))
           for c in range(max(0, px - half), min(len(rows[0]), px + half + 1))]
    if not box:
        return 0
    background = max(set(box), key=box.count)
    return sum(1 for p in box if sum(abs(a - b) for a, b in zip(p, background)) > 120)


# Where a click did not close it, the window is closed by its key instead, so that
# the checks after it still run.
FALLBACK_KEY = {d.BOX: "Return", d.DIALOG: "Escape", d.PLANE: "Escape"}


def check_close(s, report, kind, window, closed):
    name = s.title(window)
    actions = s.x.cardinals(window, "_NET_WM_ALLOWED_ACTIONS") or []
    report.check(s.x.atom("_NET_WM_ACTION_CLOSE") in actions, f"the {kind} allows _NET_WM_ACTION_CLOSE",
                 f"{len(actions)} actions listed")
    s.wait_active(window)
    d.settle()  # the compositor's opening animation is over
    point = close_box_point(s, window)
    report.note(f"{kind} \"{name}\": outer frame {s.x.outer(window)}, close box at {point}")
    glyph = drawn_at(s, window, point)
    report.check(glyph >= 8, f"the {kind}'s close box is drawn at {point}", f"{glyph} pixels of a sign there")
    s.pointer_click(*point)
    if not report.check(bool(closed()), f"a click on the {kind}'s close box closes it") and kind in FALLBACK_KEY:
        s.wait_active(window)
        s.x.key(FALLBACK_KEY[kind])
        closed()


def body(s, report):
    x = s.x
    s.click_control(s.control("push button", "/"))
    s.click_control(s.control("push button", "="))
    box = s.window(d.BOX, timeout=5)
    if report.check(box is not None, "a division by zero raises a message box"):
        check_close(s, report, d.BOX, box, lambda: s.gone(d.BOX))
        report.check(s.running(), "the program runs on after the message box closed")

    main = s.window(d.MAIN)
    s.wait_active(main)
    # The menu's access letters under the ru group: Т (the key N) and П (G).
    x.lock_group(1)
    x.alt("n")
    dialog = s.window(d.DIALOG, timeout=5)
    if report.check(dialog is not None, "ru group: Alt+т (key N) opens the precision dialog"):
        check_close(s, report, d.DIALOG, dialog, lambda: s.gone(d.DIALOG))
        report.check(s.running(), "the program runs on after the dialog closed")

    s.wait_active(main)
    x.lock_group(1)
    x.alt("g")
    plane = s.window(d.PLANE, timeout=5)
    if report.check(plane is not None, "ru group: Alt+п (key G) shows the plane window"):
        check_close(s, report, d.PLANE, plane, lambda: s.gone(d.PLANE))
        report.check(s.running(), "the program runs on after the plane window closed")

    check_close(s, report, d.MAIN, main, lambda: d.wait_for(lambda: not s.running(), 5))
    if not s.running():
        report.equal(s.calc.returncode, 0, "the program's exit status after its main window's close box")


if __name__ == "__main__":
    d.main("close boxes", body)
