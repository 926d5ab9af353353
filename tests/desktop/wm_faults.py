"""The window manager dies, is replaced, or the screen shrinks while the program
runs: every window the program shows is mapped, takes its place and stays inside
the available area.
Usage: wm_faults.py PROGRAM SCENARIO, where SCENARIO is one of
  sigkill    openbox is stopped, a message box is asked for (its map request
             waits in openbox), then openbox is killed: the box is shown all the
             same and Enter dismisses it; with no window manager left, the dialog
             and the plane window open with their client areas at their places
  sigterm    the same with openbox ended by SIGTERM (it may still map the box as
             it goes)
  successor  the same with SIGKILL and a new openbox started at once
  shrink     the screen shrinks from 1024x768 to 640x480 with the windows shown:
             each comes back inside, moved no more than needed"""

import ctypes
import os
import signal
import subprocess
import sys
import time
import traceback

import desktop as d

SCENARIO = sys.argv[2] if len(sys.argv) > 2 else "sigkill"
DIALOG_PLACE = (200, 99)
PLANE_PLACE = (575, 270)
PLANE_OUTER = (211, 249)
# A box the program shows must be viewable within this time of the window
# manager going (measured: a few tens of milliseconds).
SHOWN_WITHIN = 3.0


class WmSession(d.Session):
    """The harness's openbox session with the window manager under the test's hand."""

    def manager(self):
        for process in self.processes:
            if process.args and process.args[0] == "openbox" and process.poll() is None:
                return process
        return None

    def signal_manager(self, number):
        process = self.manager()
        if process is not None:
            os.kill(process.pid, number)
        return process

    def end_manager(self, number):
        """Sends the signal (SIGCONT after it, for a stopped manager) and waits for
        openbox to end."""
        process = self.signal_manager(number)
        if process is None:
            return False
        if number != signal.SIGKILL:
            os.kill(process.pid, signal.SIGCONT)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            return False
        return True

    def start_successor(self):
        self._spawn(["openbox", "--config-file", d.OPENBOX_CONFIG], self.env, "openbox-2.log")

    def manager_runs(self):
        """_NET_SUPPORTING_WM_CHECK on the root names a live window that names itself."""
        check = self.x.cardinals(self.x.root, "_NET_SUPPORTING_WM_CHECK")
        if not check:
            return False
        own = self.x.cardinals(check[0], "_NET_SUPPORTING_WM_CHECK")
        return bool(own) and own[0] == check[0]

    # Windows, found without the window manager's client list ---------------

    def _children(self, window):
        x = self.x.xlib
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        before = self.x.errors
        status = x.XQueryTree(self.x.dpy, window, ctypes.byref(root), ctypes.byref(parent),
                              ctypes.byref(children), ctypes.byref(count))
        self.x.sync()
        if status == 0 or self.x.errors != before:
            return []
        found = [children[i] for i in range(count.value)]
        if children:
            x.XFree(children)
        return found

    def top_levels(self):
        """The program's top-level client windows by kind, framed or not: the
        children of the root and of its children (a frame) that carry its pid."""
        found = {}
        for child in self._children(self.x.root):
            for w in [child] + self._children(child):
                pid = self.x.cardinals(w, "_NET_WM_PID")
                if not pid or pid[0] != self.calc.pid:
                    continue
                title = self.x.text(w, "_NET_WM_NAME") or ""
                if title.startswith(d.MAIN_START):
                    kind = d.MAIN
                elif title.startswith(d.DIALOG_TITLE):
                    kind = d.DIALOG
                elif title.startswith("Плоскость"):
                    kind = d.PLANE
                elif title == d.BOX_TITLE:
                    kind = d.BOX
                else:
                    continue
                found.setdefault(kind, []).append(w)
        return found

    def windows(self):
        # The harness's own lookup reads the window manager's client list, which
        # a killed manager leaves behind and one that ends cleanly removes.
        return self.top_levels()

    def shown(self, kind, timeout=0.0):
        def probe():
            for w in self.top_levels().get(kind, []):
                if self.x.viewable(w):
                    return w
            return None

        return d.wait_for(probe, timeout) if timeout else probe()

    def unshown(self, kind, timeout=3.0):
        return d.wait_for(lambda: self.shown(kind) is None, timeout)


def ask_for_box(s):
    """Types 100000 into the Re field and presses Alt+E: exp(100000) is beyond the
    range of the numbers, and the program says so in a message box."""
    s.x.type_text("100000")
    ok, last = s.wait_text("Re", lambda t: t == "100000")
    if not ok:
        raise RuntimeError(f"typing 100000 into Re gave {last!r}")
    s.x.alt("e")


def check_box_after_loss(s, report, how):
    """Openbox is stopped, the box is asked for, and openbox goes by `how`."""
    s.enter("0")
    s.focus_field("Re")
    s.signal_manager(signal.SIGSTOP)
    ask_for_box(s)
    d.settle()
    waiting = s.top_levels().get(d.BOX, [])
    report.check(waiting and s.shown(d.BOX) is None,
                 "with openbox stopped the box waits, made but not mapped",
                 f"box windows {waiting}, shown {s.shown(d.BOX)}")
    start = time.monotonic()
    if how == "successor":
        s.end_manager(signal.SIGKILL)
        s.start_successor()
    else:
        report.check(s.end_manager(how), f"openbox ends on {signal.Signals(how).name}")
    box = s.shown(d.BOX, timeout=SHOWN_WITHIN + 2)
    took = time.monotonic() - start
    if not report.check(box is not None and took <= SHOWN_WITHIN, "the box is shown after openbox went",
                        f"shown: {box is not None}, after {took:.2f} s"):
        return False
    report.note(f"the box was viewable {took * 1000:.0f} ms after openbox went; client {s.x.geometry(box)}")
    objects = s.box_objects()
    # Where and as large as the program made it (centred on the screen), which
    # the requests lost with openbox did not say to the server.
    placed = s.a11y.extents(objects[0]) if objects else None
    report.check(d.wait_for(lambda: s.x.geometry(box) == placed, 2),
                 "the box stands where the program placed it, at its size",
                 f"on the screen {s.x.geometry(box)}, placed at {placed}")
    report.check(d.inside(s.x.geometry(box), (0, 0) + s.screen), "the box lies on the screen",
                 f"{s.x.geometry(box)}")
    texts = [s.a11y.name(o) for o in objects]
    report.check(any("Слишком большой результат" in t for t in texts), "the box says \"Слишком большой результат\"",
                 f"its objects are named {texts}")
    if how == "successor":
        report.check(d.wait_for(s.manager_runs, 10), "the new openbox runs")
        report.check(d.wait_for(lambda: s.x.frame_extents(box) is not None, 5), "the new openbox frames the box")
        main = s.window(d.MAIN)
        d.wait_for(lambda: (s.x.outer(main) or (0, 0))[:2] == (18, 60), 3)
        report.equal((s.x.outer(main) or (None, None))[:2], (18, 60),
                     "the new openbox frames the main window at its place again")
        s.wait_active(box)
    else:
        report.check(not s.manager_runs(), "no window manager runs")
    s.x.key("Return")
    report.check(s.unshown(d.BOX), "Enter dismisses the box")
    # The program answers: the keypad widens the client area.
    s.menu("Клавиатура")
    report.check(s.wait_width(565), "after the box the program answers: \"Клавиатура\" widens the client area",
                 f"client width {s.client_width()}")
    return True


def check_places_unframed(s, report):
    """With no window manager the client area stands at the place: there is no frame.
    The access letters are those of the Russian layout: Т opens the dialog, П the
    plane window."""
    s.x.lock_group(1)
    s.x.alt("n")
    dialog = s.shown(d.DIALOG, timeout=5)
    if report.check(dialog is not None, "Alt+Т opens the dialog with no window manager"):
        d.wait_for(lambda: s.x.geometry(dialog)[:2] == DIALOG_PLACE, 2)
        report.equal(s.x.geometry(dialog)[:2], DIALOG_PLACE, "the dialog's client area stands at 200, 99")
        report.check(s.x.frame_extents(dialog) is None, "the dialog carries no frame extents",
                     f"{s.x.frame_extents(dialog)}")
        s.x.key("Escape")
        report.check(s.unshown(d.DIALOG), "Esc closes the dialog with no window manager")
    s.x.alt("g")
    plane = s.shown(d.PLANE, timeout=5)
    if report.check(plane is not None, "Alt+П opens the plane window with no window manager"):
        want = PLANE_PLACE + PLANE_OUTER
        d.wait_for(lambda: s.x.geometry(plane) == want, 2)
        report.equal(s.x.geometry(plane), want,
                     "the plane window's client area stands at 575, 270 with the outer size 211 x 249")


# The screen's size through RandR: a mode of the new size on the one output,
# then the screen itself.

class _ModeInfo(ctypes.Structure):
    _fields_ = [("id", ctypes.c_ulong), ("width", ctypes.c_uint), ("height", ctypes.c_uint),
                ("dotClock", ctypes.c_ulong), ("hSyncStart", ctypes.c_uint), ("hSyncEnd", ctypes.c_uint),
                ("hTotal", ctypes.c_uint), ("hSkew", ctypes.c_uint), ("vSyncStart", ctypes.c_uint),
                ("vSyncEnd", ctypes.c_uint), ("vTotal", ctypes.c_uint), ("name", ctypes.c_char_p),
                ("nameLength", ctypes.c_uint), ("modeFlags", ctypes.c_ulong)]


class _Resources(ctypes.Structure):
    _fields_ = [("timestamp", ctypes.c_ulong), ("configTimestamp", ctypes.c_ulong), ("ncrtc", ctypes.c_int),
                ("crtcs", ctypes.POINTER(ctypes.c_ulong)), ("noutput", ctypes.c_int),
                ("outputs", ctypes.POINTER(ctypes.c_ulong)), ("nmode", ctypes.c_int), ("modes", ctypes.c_void_p)]


def resize_screen(s, width, height):
    """Sets the screen to width x height; False where the server refuses."""
    try:
        rr = ctypes.CDLL("libXrandr.so.2")
    except OSError:
        return False
    dpy, root = s.x.dpy, s.x.root
    rr.XRRGetScreenResources.restype = ctypes.POINTER(_Resources)
    rr.XRRGetScreenResources.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    rr.XRRCreateMode.restype = ctypes.c_ulong
    rr.XRRCreateMode.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_ModeInfo)]
    rr.XRRAddOutputMode.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
    rr.XRRSetCrtcConfig.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Resources), ctypes.c_ulong, ctypes.c_ulong,
                                    ctypes.c_int, ctypes.c_int, ctypes.c_ulong, ctypes.c_ushort,
                                    ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    rr.XRRSetScreenSize.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_int]
    rr.XRRFreeScreenResources.argtypes = [ctypes.POINTER(_Resources)]
    resources = rr.XRRGetScreenResources(dpy, root)
    if not resources or resources.contents.ncrtc < 1 or resources.contents.noutput < 1:
        return False
    res = resources.contents
    before = s.x.errors
    name = f"{width}x{height}".encode()
    info = _ModeInfo(0, width, height, width * height * 60, width, width, width, 0, height, height, height, name,
                     len(name), 0)
    mode = rr.XRRCreateMode(dpy, root, ctypes.byref(info))
    rr.XRRAddOutputMode(dpy, res.outputs[0], mode)
    status = rr.XRRSetCrtcConfig(dpy, resources, res.crtcs[0], 0, 0, 0, mode, 1, res.outputs, 1)
    rr.XRRSetScreenSize(dpy, root, width, height, width * 254 // 960, height * 254 // 960)
    s.x.sync()
    rr.XRRFreeScreenResources(resources)
    return status == 0 and s.x.errors == before and s.x.geometry(root)[2:] == (width, height)


def clamped(outer, area):
    """The outer frame moved only as far as needed to lie inside the area."""
    x, y, w, h = outer
    ax, ay, aw, ah = area
    return (max(ax, min(x, ax + aw - w)), max(ay, min(y, ay + ah - h)), w, h)


def check_shrink(s, report):
    main = s.window(d.MAIN)
    s.menu("Клавиатура")
    report.check(s.wait_width(565), "\"Клавиатура\" widens the client area")
    s.menu("Плоскость")
    plane = s.window(d.PLANE, timeout=5)
    report.check(plane is not None, "\"Плоскость\" opens the plane window")
    s.wait_active(plane)
    windows = {"main window": main, "plane window": plane}
    before = {}
    for what, window in windows.items():
        d.wait_for(lambda: s.x.outer(window) is not None, 2)
        before[what] = s.x.outer(window)
        report.note(f"{what}: outer frame {before[what]} on the 1024x768 screen")
    if not resize_screen(s, 640, 480):
        report.check(False, "the X server resizes the screen to 640x480")
        return
    report.check(d.wait_for(lambda: (s.x.workarea() or (0, 0, 0, 0))[2:] == (640, 480), 5),
                 "the work area follows the screen", f"{s.x.workarea()}")
    area = s.x.workarea() or (0, 0, 640, 480)
    for what, window in windows.items():
        want = clamped(before[what], area)
        last = [None]

        def probe():
            last[0] = s.x.outer(window)
            return last[0] == want

        d.wait_for(probe, 3)
        report.note(f"{what}: outer frame {last[0]} on the 640x480 screen, expected {want}")
        report.check(last[0] is not None and d.inside(last[0], area), f"{what} lies inside the available area",
                     f"frame {last[0]}, area {area}")
        report.equal(last[0], want, f"{what} is moved no more than needed (x, y, w, h)")


def body(s, report):
    if SCENARIO == "shrink":
        check_shrink(s, report)
        return
    how = {"sigkill": signal.SIGKILL, "sigterm": signal.SIGTERM, "successor": "successor"}[SCENARIO]
    if check_box_after_loss(s, report, how) and how != "successor":
        check_places_unframed(s, report)


if __name__ == "__main__":
    # Always openbox: the test signals the window manager process itself.
    report = d.Report(f"the window manager's faults: {SCENARIO}")
    try:
        with WmSession(sys.argv[1]) as session:
            body(session, report)
    except Exception as error:
        traceback.print_exc()
        report.check(False, "the test ran to its end", f"{type(error).__name__}: {error}")
    report.finish()
