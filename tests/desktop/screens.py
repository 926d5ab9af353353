"""On a given screen (and Qt scale factor), every window lies entirely inside the
available area, moved from its given place only as far as needed to lie inside.
Usage: screens.py PROGRAM WIDTHxHEIGHT [SCALE]"""

import sys

import desktop as d

SCREEN = tuple(int(v) for v in sys.argv[2].split("x"))
SCALE = float(sys.argv[3]) if len(sys.argv) > 3 else None
RATIO = SCALE or 1.0
# With a scale factor the frame's border of one device pixel is half a logical
# pixel, which Qt rounds; a place may then be one device pixel off.
SLACK = 0 if RATIO == 1.0 else 1


def expected_place(desired, outer, area):
    """The given place in device pixels, moved only as far as needed to lie inside."""
    ax, ay, aw, ah = area
    place = []
    for want, size, low, length in ((desired[0], outer[2], ax, aw), (desired[1], outer[3], ay, ah)):
        want = round(want * RATIO)
        place.append(max(low, min(want, low + length - size)))
    return tuple(place)


def near(a, b):
    return all(abs(p - q) <= SLACK for p, q in zip(a, b))


def check_window(s, report, window, desired, what):
    area = s.x.workarea() or (0, 0) + SCREEN
    last = [None]

    def probe():
        last[0] = s.x.outer(window)
        return last[0] is not None and d.inside(last[0], area) and near(last[0][:2], expected_place(desired, last[0], area))

    d.wait_for(probe, 2.0)
    outer = last[0]
    if not report.check(outer is not None, f"{what}: the window manager reports its frame"):
        return
    report.note(f"{what}: outer frame {outer} (x, y, w, h, device pixels), available area {area}")
    report.check(d.inside(outer, area), f"{what} lies inside the available area", f"frame {outer}, area {area}")
    want = expected_place(desired, outer, area)
    report.check(near(outer[:2], want), f"{what} is moved only as far as needed",
                 f"frame at {outer[:2]}, expected {want}" + (f" (within {SLACK})" if SLACK else ""))


def body(s, report):
    main = s.window(d.MAIN)
    check_window(s, report, main, (18, 60), "main window")

    s.menu("Клавиатура")
    if report.check(s.wait_width(round(565 * RATIO)), "\"Клавиатура\" widens the client area",
                    f"client width {s.client_width()}"):
        check_window(s, report, main, (18, 60), "main window with the keypad")

    s.menu("Точность округления")
    dialog = s.window(d.DIALOG, timeout=5)
    if report.check(dialog is not None, "\"Точность округления\" opens the dialog"):
        s.wait_active(dialog)
        check_window(s, report, dialog, (200, 99), "dialog")
        s.close_dialog()

    s.menu("Плоскость")
    plane = s.window(d.PLANE, timeout=5)
    if report.check(plane is not None, "\"Плоскость\" opens the plane window"):
        s.wait_active(plane)
        check_window(s, report, plane, (575, 270), "plane window")


if __name__ == "__main__":
    label = f"{SCREEN[0]}x{SCREEN[1]}" + (f", scale {SCALE:g}" if SCALE else "")
    d.main(f"windows on a {label} screen", body, screen=SCREEN, scale=SCALE and f"{SCALE:g}")
