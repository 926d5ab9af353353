"""The platform the program starts on under GNOME's compositor (headless mutter).

default: with DISPLAY and WAYLAND_DISPLAY both set, Qt's Wayland platform
installed and QT_QPA_PLATFORM unset, the program comes up through XWayland: its
windows are X clients that mutter frames, at their given places.

wayland: with QT_QPA_PLATFORM=wayland and no DISPLAY, the program starts as a
native Wayland client, and its windows (main window, dialog, plane window) carry
their captions as titles, read through AT-SPI; they are opened by the keys of the
compositor's own keyboard, as no X input reaches a Wayland client; under the ru
layout the Latin twins of function keys' letters press them and leave the focus.
Usage: gnome_platform.py PROGRAM default|wayland"""

import cmath
import os
import sys
import time

import desktop as d
import gnome

MODE = sys.argv[2] if len(sys.argv) > 2 else "default"
PLUGINS = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms"


class DefaultPlatformSession(gnome.GnomeSession):
    """The program started as a user's desktop starts it: no platform named."""

    def _start_program(self):
        env = dict(self.env)
        env.pop("QT_QPA_PLATFORM", None)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.calc = self._spawn([self.program], env, "calc.log")
        # Found among the X clients, or not at all.
        if not self.window(d.MAIN, timeout=15):
            raise RuntimeError("no main window among XWayland's clients: " + self.log("calc.log"))
        self.a11y = d.Accessibility(self.calc.pid)
        if not d.wait_for(lambda: self.a11y.frame(d.MAIN_START), 15, 0.05):
            raise RuntimeError("the calculator did not appear on the accessibility bus")
        self._main_objects = None
        self._found = {}
        d.wait_for(lambda: self.x.frame_extents(self.window(d.MAIN)) is not None, 5)


# evdev key codes on the compositor's keyboard.
KEY_LEFTALT, KEY_ESC, KEY_7, KEY_N, KEY_G, KEY_S, KEY_L, KEY_Q = 56, 1, 8, 49, 34, 31, 38, 16


class NativeWaylandSession(gnome.GnomeSession):
    """The program on mutter's Wayland socket alone; keys through mutter's remote
    desktop keyboard, with a Russian user's layouts: ru first, then us."""

    compositor_layouts = "ru,us"

    def _start_program(self):
        env = dict(self.env)
        for key in ("DISPLAY", "XAUTHORITY"):
            env.pop(key, None)
        env["QT_QPA_PLATFORM"] = "wayland"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.calc = self._spawn([self.program], env, "calc.log")
        self.a11y = d.Accessibility(self.calc.pid)
        if not d.wait_for(lambda: self.a11y.frame(d.MAIN_START), 20, 0.05):
            raise RuntimeError("the calculator did not appear on the accessibility bus: " + self.log("calc.log"))
        self._main_objects = None
        self._found = {}

    def keys(self, *codes):
        """Presses the keys in order and releases them in reverse, on mutter's keyboard."""
        if self.pointer is None:
            self.pointer = gnome.RemoteInput()
        for code in codes:
            self.pointer.key(code, True)
        for code in reversed(codes):
            self.pointer.key(code, False)
        time.sleep(0.05)


def outer_place(s, window):
    rect = d.wait_for(lambda: s.x.outer(window), 5)
    return rect[:2] if rect else None


def check_default(s, report):
    report.check(os.path.exists(os.path.join(PLUGINS, "libqwayland-generic.so")),
                 "Qt's Wayland platform is installed, so the program could have taken it")
    report.check(bool(s.env.get("WAYLAND_DISPLAY")) and bool(s.env.get("DISPLAY")),
                 "the program's environment names both displays", f"{s.wayland_display}, {s.display}")
    main = s.window(d.MAIN)
    report.check(main is not None, "the main window is an X client of XWayland")
    report.equal(s.title(main), d.MAIN_TITLE, "main window title")
    report.check(s.x.frame_extents(main) is not None, "mutter frames the main window")
    report.equal(outer_place(s, main), (18, 60), "main window outer frame place")
    s.menu("Точность округления")
    dialog = s.window(d.DIALOG, timeout=5)
    if report.check(dialog is not None, "the dialog is an X client too"):
        report.equal(outer_place(s, dialog), (200, 99), "dialog outer frame place")
        s.close_dialog()
    s.menu("Плоскость")
    plane = s.window(d.PLANE, timeout=5)
    if report.check(plane is not None, "the plane window is an X client too"):
        report.equal(outer_place(s, plane), (575, 270), "plane window outer frame place")


def frame_named(s, title, timeout=5):
    return d.wait_for(lambda: s.a11y.frame(title), timeout, 0.05)


def check_wayland(s, report):
    main = s.main_frame()
    report.check(main is not None, "the program runs as a Wayland client with no X display")
    report.check(not s.windows(), "none of its windows is an X client", f"{s.windows()}")
    report.equal(s.a11y.name(main), d.MAIN_TITLE, "main window title")
    s.keys(KEY_LEFTALT)  # the first key of a remote session, which mutter drops
    s.keys(KEY_7)
    ok, text = s.wait_text("Re", lambda t: t == "7")
    report.check(ok, "the key 7 on mutter's keyboard reaches the Re field, which has the focus", f"{text!r}")
    # Under ru the keys S, L and Q type ы, д and й, no access letters: their Latin
    # twins press sin, ln and sqrt, and the focus stays in the Re field.
    z = complex(7)
    for code, letter, caption, function in ((KEY_S, "ы", "sin", cmath.sin), (KEY_L, "д", "ln", cmath.log),
                                            (KEY_Q, "й", "sqrt", cmath.sqrt)):
        z = function(z)
        before = s.focused()
        s.keys(KEY_LEFTALT, code)
        last = [None, None]

        def probe(want=z):
            last[:] = [s.field_text("Re"), s.field_text("Im")]
            return d.close_to(last[0], want.real) and d.close_to(last[1], want.imag)

        report.check(bool(d.wait_for(probe, 3)), f"Alt+{letter} presses \"{caption}\"",
                     f"fields {last}, expected about {z.real:.15g}, {z.imag:.15g}")
        report.check(before is not None and s.same(s.focused(), before), f"Alt+{letter} leaves the focus where it was")
    # The menu's access letters under ru: Т (the key N) and П (the key G).
    s.keys(KEY_LEFTALT, KEY_N)
    dialog = frame_named(s, d.DIALOG_TITLE)
    if report.check(dialog is not None, "Alt+т (key N) opens the dialog", f"frames {names(s)}"):
        report.equal(s.a11y.name(dialog), d.DIALOG_TITLE, "dialog title")
        # Esc goes to the window mutter has given the keyboard, once it has.
        report.check(d.wait_for(lambda: s.a11y.has(dialog, "ACTIVE"), 5), "the dialog takes the keyboard")
        s.keys(KEY_ESC)
        report.check(d.wait_for(lambda: not s.a11y.has(dialog, "SHOWING"), 5), "Esc closes the dialog",
                     f"the dialog's frame is still showing")
    s.keys(KEY_LEFTALT, KEY_G)
    plane = frame_named(s, "Плоскость")
    if report.check(plane is not None, "Alt+п (key G) shows the plane window", f"frames {names(s)}"):
        report.equal(s.a11y.name(plane), d.PLANE_TITLE, "plane window title")
    report.note(f"AT-SPI frames: {names(s)}")


def names(s):
    return [s.a11y.name(f) for f in s.a11y.frames()]


def body(s, report):
    if MODE == "default":
        check_default(s, report)
    else:
        check_wayland(s, report)


if __name__ == "__main__":
    session = DefaultPlatformSession if MODE == "default" else NativeWaylandSession
    d.session_class = lambda: session
    d.main(f"the program's platform under mutter ({MODE})", body)
