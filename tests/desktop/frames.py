"""The outer frames (client place less the window manager's _NET_FRAME_EXTENTS):
the main window at 18, 60; the precision dialog at 200, 99; the plane window at
575, 270 with 211 x 249 pixels, frame and menu bar included, on every showing.
The four menu items are there and do what they say."""

import desktop as d

PLANE_OUTER = (575, 270, 211, 249)


def settled_outer(s, window, expected, timeout=2.0):
    """The outer frame once it equals expected, or the last one seen after timeout."""
    last = [None]

    def probe():
        last[0] = s.x.outer(window)
        return last[0] is not None and last[0][:len(expected)] == expected

    d.wait_for(probe, timeout)
    return last[0]


def place(rect):
    return rect[:2] if rect else None


def check_plane(s, report, when):
    plane = s.window(d.PLANE, timeout=5)
    if not report.check(plane is not None, f"the plane window is shown {when}"):
        return None
    s.wait_active(plane)
    report.equal(settled_outer(s, plane, PLANE_OUTER), PLANE_OUTER, f"plane outer frame {when} (x, y, w, h)")
    return plane


def body(s, report):
    x = s.x
    bar = s.control("menu bar", "")
    items = [s.a11y.name(o) for o in s.a11y.flatten(bar) if s.a11y.role(o) == "menu item"]
    report.equal(items, ["Плоскость", "Точность округления", "Клавиатура", "Выход"], "menu items in order")

    main = s.window(d.MAIN)
    report.note(f"main window: client {x.geometry(main)}, frame extents (l, r, t, b) {x.frame_extents(main)}")
    report.equal(place(settled_outer(s, main, (18, 60))), (18, 60), "main window outer frame place")

    s.menu("Точность округления")
    dialog = s.window(d.DIALOG, timeout=5)
    if report.check(dialog is not None, "\"Точность округления\" opens the dialog"):
        s.wait_active(dialog)
        report.note(f"dialog: client {x.geometry(dialog)}, frame extents {x.frame_extents(dialog)}")
        report.equal(place(settled_outer(s, dialog, (200, 99))), (200, 99), "dialog outer frame place")
        report.check(s.close_dialog(), "\"Ok\" closes the dialog")

    s.menu("Плоскость")
    plane = check_plane(s, report, "the first time")
    if plane is not None:
        report.note(f"plane window: client {x.geometry(plane)}, frame extents {x.frame_extents(plane)}")

    # Chosen again while the plane window is open: hidden and shown again.
    s.menu("Плоскость")
    plane = check_plane(s, report, "after \"Плоскость\" again")

    if plane is not None:
        x.key("Escape")
        report.check(s.gone(d.PLANE), "Esc closes the plane window")
    s.wait_active(main)
    s.menu("Плоскость")
    check_plane(s, report, "after Esc and \"Плоскость\"")

    s.menu("Клавиатура")
    report.check(s.wait_width(565), "\"Клавиатура\" widens the client area to 565", f"width {s.client_width()}")
    report.equal(place(settled_outer(s, main, (18, 60))), (18, 60), "widened main window keeps its outer frame place")

    s.menu("Выход")
    report.check(d.wait_for(lambda: not s.running(), 5), "\"Выход\" ends the program")


if __name__ == "__main__":
    d.main("outer frames and the menu", body)
