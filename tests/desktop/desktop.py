"""Shared harness of the desktop tests.

A session starts a private X server (Xvfb), the openbox window manager with the
configuration beside this file, the keyboard layouts us and ru, a session D-Bus
with the accessibility bus, and then the calculator on the xcb platform. The
tests drive it with X input events only (XTest, by keycode) and read it back
from outside: window properties and geometry through Xlib, the widgets through
AT-SPI.
"""

import ctypes
import ctypes.util
import math
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

import controls

HERE = os.path.dirname(os.path.abspath(__file__))
OPENBOX_CONFIG = os.path.join(HERE, "openbox-rc.xml")

MAIN_TITLE = "Калькулятор комплексных чисел z = Re + i*Im, i  = sqrt(-1)"
DIALOG_TITLE = "Установки"
PLANE_TITLE = "Плоскость Z = Re+i*Im"
BOX_TITLE = "Калькулятор комплексных чисел"

# Window kinds are told apart by the start of their titles, which stays the same
# whether or not the toolkit appends something to it.
MAIN, DIALOG, PLANE, BOX = "main window", "dialog", "plane window", "message box"
MAIN_START = MAIN_TITLE[:31]  # "Калькулятор комплексных чисел z"


def wait_for(probe, timeout=5.0, interval=0.02):
    """Polls probe until it returns a true value; returns that value or None."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(interval)


# What a check that something does NOT happen waits first: longer than the 100 ms
# in which Qt animates the click of an access letter before it runs it.
SETTLE = 0.5


def settle():
    time.sleep(SETTLE)


def number(text):
    """Reads a field text in the calculator's form (decimal comma, E exponent)."""
    try:
        return float(text.replace(",", ".").replace("E", "e"))
    except (ValueError, AttributeError):
        return None


def close_to(text, expected, rel=1e-12):
    value = number(text)
    if value is None:
        return False
    return math.isclose(value, expected, rel_tol=rel, abs_tol=1e-300)


class Report:
    """Prints every check as it is made and gives the exit status at the end."""

    def __init__(self, title):
        self.failures = []
        self.passed = 0
        print(f"== {title}", flush=True)

    def check(self, ok, what, detail=""):
        if ok:
            self.passed += 1
            print(f"ok    {what}", flush=True)
        else:
            self.failures.append(what)
            print(f"FAIL  {what}" + (f": {detail}" if detail else ""), flush=True)
        return ok

    def equal(self, actual, expected, what):
        return self.check(actual == expected, what, f"expected {expected!r}, got {actual!r}")

    def note(self, text):
        print(f"      {text}", flush=True)

    def finish(self):
        print(f"{self.passed} passed, {len(self.failures)} failed", flush=True)
        for what in self.failures:
            print(f"  failed: {what}")
        sys.exit(1 if self.failures else 0)


# ---------------------------------------------------------------------------
# Xlib and XTest through ctypes: one connection of the test's own.

class _XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p), ("resourceid", ctypes.c_ulong),
                ("serial", ctypes.c_ulong), ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_ERROR_HANDLER_TYPE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_XErrorEvent))
IS_VIEWABLE = 2
XKB_USE_CORE_KBD = 0x0100


class XDisplay:
    """The test's own X connection: input through XTest, windows read through Xlib."""

    def __init__(self, name):
        self.xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        x, t = self.xlib, self.xtst
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                         ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XWindowAttributes)]
        x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                            ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
        x.XkbGetState.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
        x.XSetErrorHandler.argtypes = [_ERROR_HANDLER_TYPE]
        x.XSetErrorHandler.restype = ctypes.c_void_p
        t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                           ctypes.c_ulong]

        self.errors = 0

        def on_error(_display, _event):
            # A window that went away between two requests is not a failure of the test.
            self.errors += 1
            return 0

        self._handler = _ERROR_HANDLER_TYPE(on_error)
        x.XSetErrorHandler(self._handler)
        self.dpy = x.XOpenDisplay(name.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {name}")
        self.root = x.XDefaultRootWindow(self.dpy)
        self._atoms = {}

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.xlib.XInternAtom(self.dpy, name.encode(), 0)
        return self._atoms[name]

    def sync(self):
        self.xlib.XSync(self.dpy, 0)

    def _property(self, window, name):
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        items, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        before = self.errors
        status = self.xlib.XGetWindowProperty(self.dpy, window, self.atom(name), 0, 1 << 20, 0, 0,
                                              ctypes.byref(actual_type), ctypes.byref(actual_format),
                                              ctypes.byref(items), ctypes.byref(after), ctypes.byref(data))
        self.sync()
        if status != 0 or self.errors != before or not data.value:
            return None, None
        try:
            if actual_format.value == 8:
                return 8, ctypes.string_at(data.value, items.value)
            if actual_format.value == 32:
                return 32, list((ctypes.c_ulong * items.value).from_address(data.value))
            if actual_format.value == 16:
                return 16, list((ctypes.c_ushort * items.value).from_address(data.value))
            return None, None
        finally:
            self.xlib.XFree(data)

    def cardinals(self, window, name):
        fmt, value = self._property(window, name)
        return value if fmt == 32 else None

    def text(self, window, name):
        fmt, value = self._property(window, name)
        return value.decode("utf-8", "replace") if fmt == 8 else None

    def attributes(self, window):
        attrs = _XWindowAttributes()
        before = self.errors
        status = self.xlib.XGetWindowAttributes(self.dpy, window, ctypes.byref(attrs))
        self.sync()
        if status == 0 or self.errors != before:
            return None
        return attrs

    def viewable(self, window):
        attrs = self.attributes(window)
        return attrs is not None and attrs.map_state == IS_VIEWABLE

    def geometry(self, window):
        """The client window's place on the screen and its size: (x, y, width, height)."""
        attrs = self.attributes(window)
        if attrs is None:
            return None
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        before = self.errors
        self.xlib.XTranslateCoordinates(self.dpy, window, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                        ctypes.byref(child))
        self.sync()
        if self.errors != before:
            return None
        return (x.value, y.value, attrs.width, attrs.height)

    def frame_extents(self, window):
        value = self.cardinals(window, "_NET_FRAME_EXTENTS")
        return tuple(value) if value and len(value) == 4 else None

    def outer(self, window):
        """The outer frame as the window manager reports it: (x, y, width, height)."""
        geometry, extents = self.geometry(window), self.frame_extents(window)
        if geometry is None or extents is None:
            return None
        left, right, top, bottom = extents
        x, y, w, h = geometry
        return (x - left, y - top, w + left + right, h + top + bottom)

    def client_list(self):
        return self.cardinals(self.root, "_NET_CLIENT_LIST") or []

    def workarea(self):
        value = self.cardinals(self.root, "_NET_WORKAREA")
        return tuple(value[:4]) if value and len(value) >= 4 else None

    def active_window(self):
        value = self.cardinals(self.root, "_NET_ACTIVE_WINDOW")
        return value[0] if value else None

    # Input ------------------------------------------------------------------

    def keycode(self, keysym_name):
        code = self.xlib.XKeysymToKeycode(self.dpy, self.xlib.XStringToKeysym(keysym_name.encode()))
        if code == 0:
            raise RuntimeError(f"no key for {keysym_name}")
        return code

    def key_event(self, code, press):
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1 if press else 0, 0)

    def key(self, keysym_name, *modifiers):
        """One press and release of the key that carries keysym_name in the us
        layout (its physical key, whatever group is active), with modifiers held."""
        codes = [self.keycode(m) for m in modifiers]
        for c in codes:
            self.key_event(c, True)
        code = self.keycode(keysym_name)
        self.key_event(code, True)
        self.key_event(code, False)
        for c in reversed(codes):
            self.key_event(c, False)
        self.sync()

    def alt(self, keysym_name):
        self.key(keysym_name, "Alt_L")

    def type_text(self, text):
        names = {",": "comma", "-": "minus", ".": "period", "+": "plus"}
        for ch in text:
            self.key(names.get(ch, ch))
            time.sleep(0.01)

    def lock_group(self, group):
        self.xlib.XkbLockGroup(self.dpy, XKB_USE_CORE_KBD, group)
        self.sync()
        return wait_for(lambda: self.group() == group, 2.0)

    def group(self):
        state = (ctypes.c_ubyte * 32)()
        self.xlib.XkbGetState(self.dpy, XKB_USE_CORE_KBD, state)
        return state[0]

    def click(self, x, y, button=1):
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, int(x), int(y), 0)
        self.sync()
        time.sleep(0.02)
        self.xtst.XTestFakeButtonEvent(self.dpy, button, 1, 0)
        self.sync()
        time.sleep(0.03)
        self.xtst.XTestFakeButtonEvent(self.dpy, button, 0, 0)
        self.sync()


# ---------------------------------------------------------------------------
# AT-SPI

class Accessibility:
    """The program's accessible objects, read through libatspi."""

    def __init__(self, pid):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        self.Atspi = Atspi
        Atspi.init()
        self.pid = pid
        self._app = None

    def app(self):
        if self._app is not None:
            return self._app
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            child = desktop.get_child_at_index(i)
            try:
                if child is not None and child.get_process_id() == self.pid:
                    self._app = child
                    return child
            except Exception:
                continue
        return None

    def frame(self, title_start):
        app = self.app()
        if app is None:
            return None
        for i in range(app.get_child_count()):
            child = app.get_child_at_index(i)
            try:
                if child is not None and (child.get_name() or "").startswith(title_start):
                    return child
            except Exception:
                continue
        return None

    def frames(self):
        app = self.app()
        if app is None:
            return []
        return [c for c in (app.get_child_at_index(i) for i in range(app.get_child_count())) if c is not None]

    def flatten(self, root):
        out = []

        def walk(obj):
            out.append(obj)
            for i in range(obj.get_child_count()):
                child = obj.get_child_at_index(i)
                if child is not None:
                    walk(child)

        walk(root)
        return out

    def has(self, obj, state):
        try:
            return obj.get_state_set().contains(getattr(self.Atspi.StateType, state))
        except Exception:
            return False

    def focused(self, objects):
        found = [o for o in objects if self.has(o, "FOCUSED")]
        return found[0] if len(found) == 1 else None

    def role(self, obj):
        return obj.get_role_name()

    def name(self, obj):
        return obj.get_name() or ""

    def extents(self, obj):
        e = obj.get_extents(self.Atspi.CoordType.SCREEN)
        return (e.x, e.y, e.width, e.height)

    def text(self, obj):
        iface = obj.get_text_iface()
        if iface is None:
            return None
        return iface.get_text(0, iface.get_character_count())

    def describe(self, obj):
        if obj is None:
            return "nothing"
        try:
            x, y, w, h = self.extents(obj)
            return f"{self.role(obj)} '{self.name(obj)}' at {x},{y} {w}x{h}"
        except Exception as error:
            return f"an object that went away ({error})"


def path_difference(got, expected):
    """Where two sequences of names part, for a failure message."""
    for i, (g, e) in enumerate(zip(got, expected)):
        if g != e:
            break
    else:
        i = min(len(got), len(expected))
    missing = [e for e in expected if e not in got]
    extra = [g for g in got if g not in expected]
    where = (f"step {i + 1}: expected {expected[i] if i < len(expected) else 'the end'}, "
             f"got {got[i] if i < len(got) else 'the end'}")
    return f"first difference at {where}; missing {missing}; not expected {extra}"


def inside(rect, area):
    x, y, w, h = rect
    ax, ay, aw, ah = area
    return w > 0 and h > 0 and x >= ax and y >= ay and x + w <= ax + aw and y + h <= ay + ah


# ---------------------------------------------------------------------------
# The session

def _clean_environment(base):
    env = {k: v for k, v in base.items()
           if not k.startswith(("QT_", "XDG_", "DBUS_", "AT_SPI", "GTK_", "XMODIFIERS", "DISPLAY", "WAYLAND_"))}
    env.pop("XAUTHORITY", None)
    return env


class Session:
    """One private desktop: X server, window manager, keyboard, buses and the program."""

    def __init__(self, program, screen=(1024, 768), scale=None):
        self.program = program
        self.screen = screen
        self.scale = scale
        # AT-SPI gives places in Qt's logical pixels; X works in device pixels.
        self.ratio = float(scale) if scale else 1.0
        self.processes = []
        self.dir = None
        self.x = None
        self.a11y = None
        self.calc = None

    # Start-up -----------------------------------------------------------------

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def _spawn(self, args, env, log_name, **kwargs):
        log = open(os.path.join(self.dir, log_name), "wb")
        process = subprocess.Popen(args, env=env, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                   start_new_session=True, **kwargs)
        log.close()
        self.processes.append(process)
        return process

    def log(self, name):
        try:
            with open(os.path.join(self.dir, name), "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def start(self):
        self.dir = tempfile.mkdtemp(prefix="calc-desktop-")
        os.chmod(self.dir, 0o700)
        for sub in ("home", "config", "cache", "data"):
            os.mkdir(os.path.join(self.dir, sub))
        self.env = _clean_environment(os.environ)
        # This process reads the program's accessibility bus: nothing of the machine's.
        for key in ("AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY"):
            os.environ.pop(key, None)
        self.env.update({
            "HOME": os.path.join(self.dir, "home"),
            "XDG_RUNTIME_DIR": self.dir,
            "XDG_CONFIG_HOME": os.path.join(self.dir, "config"),
            "XDG_CACHE_HOME": os.path.join(self.dir, "cache"),
            "XDG_DATA_HOME": os.path.join(self.dir, "data"),
            "LC_ALL": "C.UTF-8",
            "LANG": "C.UTF-8",
        })
        self._start_x()
        self._start_window_manager()
        self._set_keyboard()
        self._start_buses()
        self._start_program()

    def _start_x(self):
        # Xvfb picks a free display itself and writes its number to the pipe.
        read_end, write_end = os.pipe()
        width, height = self.screen
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                     "-nolisten", "tcp", "-noreset", "-dpi", "96"], self.env, "xvfb.log", pass_fds=(write_end,))
        os.close(write_end)
        digits = b""
        end = time.monotonic() + 15
        while not digits.endswith(b"\n") and time.monotonic() < end:
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                digits += chunk
        os.close(read_end)
        if not digits.strip().isdigit():
            raise RuntimeError("Xvfb did not start: " + self.log("xvfb.log"))
        self.display = ":" + digits.strip().decode()
        self.env["DISPLAY"] = self.display
        os.environ["DISPLAY"] = self.display
        self.x = XDisplay(self.display)

    def _start_window_manager(self):
        # openbox with the configuration in the tree; DESKTOP_WM=fluxbox runs the same
        # checks under another window manager that reports its frame extents (its
        # defaults, in the session's own HOME).
        manager = os.environ.get("DESKTOP_WM", "openbox")
        if manager == "openbox":
            command = ["openbox", "--config-file", OPENBOX_CONFIG]
        elif manager == "fluxbox":
            command = ["fluxbox"]
        else:
            raise RuntimeError("no window manager named " + manager)
        self._spawn(command, self.env, manager + ".log")
        if not wait_for(lambda: self.x.cardinals(self.x.root, "_NET_SUPPORTING_WM_CHECK"), 10):
            raise RuntimeError(manager + " did not start: " + self.log(manager + ".log"))

    def _set_keyboard(self):
        subprocess.run(["setxkbmap", "-layout", "us,ru", "-option", ""], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.x.lock_group(0) is None:
            raise RuntimeError("cannot select the us keyboard group")

    def _start_buses(self):
        # The address comes on the daemon's standard output.
        log = open(os.path.join(self.dir, "dbus.log"), "wb")
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=self.env,
                               stdout=subprocess.PIPE, stderr=log, stdin=subprocess.DEVNULL,
                               start_new_session=True)
        log.close()
        self.processes.append(bus)
        ready, _, _ = select.select([bus.stdout], [], [], 10)
        address = bus.stdout.readline().decode().strip() if ready else ""
        if not address:
            raise RuntimeError("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], self.env, "atspi.log")

        def bus_address():
            r = subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                                "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"], env=self.env,
                               capture_output=True, text=True)
            return r.returncode == 0 and "unix:" in r.stdout

        if not wait_for(bus_address, 10, 0.05):
            raise RuntimeError("no accessibility bus: " + self.log("atspi.log"))

    def _start_program(self):
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        if self.scale:
            env["QT_SCALE_FACTOR"] = str(self.scale)
        self.calc = self._spawn([self.program], env, "calc.log")
        if not self.window(MAIN, timeout=15):
            raise RuntimeError("the main window did not appear: " + self.log("calc.log"))
        self.a11y = Accessibility(self.calc.pid)
        if not wait_for(lambda: self.a11y.frame(MAIN_START), 15, 0.05):
            raise RuntimeError("the calculator did not appear on the accessibility bus")
        self._main_objects = None
        self._found = {}
        # The window manager has framed the window.
        wait_for(lambda: self.x.frame_extents(self.window(MAIN)) is not None, 5)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except OSError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=3)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except OSError:
                    pass
                process.wait()
            if process.stdout:
                process.stdout.close()
        self.processes = []
        if self.dir and os.environ.get("CALC_DESKTOP_KEEP") is None:
            shutil.rmtree(self.dir, ignore_errors=True)

    # Windows -----------------------------------------------------------------

    def windows(self):
        """The program's managed top-level windows, by kind: {kind: [window ids]}."""
        found = {}
        for w in self.x.client_list():
            pid = self.x.cardinals(w, "_NET_WM_PID")
            if not pid or pid[0] != self.calc.pid:
                continue
            title = self.x.text(w, "_NET_WM_NAME") or ""
            if title.startswith(MAIN_START):
                kind = MAIN
            elif title.startswith(DIALOG_TITLE):
                kind = DIALOG
            elif title.startswith("Плоскость"):
                kind = PLANE
            else:
                kind = BOX
            found.setdefault(kind, []).append(w)
        return found

    def window(self, kind, timeout=0.0, viewable=True):
        """The window of that kind (mapped, unless viewable is False), waiting up to timeout."""

        def probe():
            for w in self.windows().get(kind, []):
                if not viewable or self.x.viewable(w):
                    return w
            return None

        return wait_for(probe, timeout) if timeout else probe()

    def wait_active(self, window, timeout=3.0):
        """Waits until the window manager has given that window the focus."""
        return bool(wait_for(lambda: self.x.active_window() == window, timeout))

    def gone(self, kind, timeout=3.0):
        return wait_for(lambda: self.window(kind) is None, timeout)

    def title(self, window):
        return self.x.text(window, "_NET_WM_NAME")

    def pointer_click(self, x, y, button=1):
        """A click at a screen place through the desktop's own pointer. An X window
        manager takes XTest's; a compositor session overrides this with its own means."""
        self.x.click(x, y, button)

    def running(self):
        return self.calc.poll() is None

    # The main window through AT-SPI -------------------------------------------

    def main_frame(self):
        return self.a11y.frame(MAIN_START)

    def main_objects(self):
        if not self._main_objects:
            self._main_objects = self.a11y.flatten(self.main_frame())
        return self._main_objects

    def control(self, role, name, objects=None):
        """The object of that role and accessible name (captions without '&')."""
        for o in objects if objects is not None else self.main_objects():
            try:
                if self.a11y.role(o) == role and self.a11y.name(o) == name:
                    return o
            except Exception:
                continue
        raise LookupError(f"no {role} '{name}'")

    def field(self, which):
        """A number field by its part: "Re", "Im", "abs" or "arg"."""
        keys = {"Re": "Edit2", "Im": "Edit3", "abs": "Edit1", "arg": "Edit4"}
        return self.find(controls.CONTROLS[keys[which]])

    def field_text(self, which):
        return self.a11y.text(self.field(which))

    def wait_text(self, which, accept, timeout=3.0):
        """Waits for the field's text to satisfy accept; returns (ok, last text)."""
        last = [None]

        def probe():
            last[0] = self.field_text(which)
            return accept(last[0])

        return bool(wait_for(probe, timeout)), last[0]

    def focused(self, objects=None):
        return self.a11y.focused(objects if objects is not None else self.main_objects())

    def wait_focus(self, accept, timeout=3.0, objects=None):
        """Waits for a single focused object that satisfies accept; returns it or the last seen."""
        last = [None]

        def probe():
            last[0] = self.focused(objects)
            return last[0] is not None and accept(last[0])

        ok = wait_for(probe, timeout)
        return bool(ok), last[0]

    def same(self, a, b):
        if a is None or b is None:
            return False
        try:
            return a.path == b.path
        except Exception:
            return a == b

    def find(self, control):
        """The accessible object of a row of controls.CONTROLS: its role and name, and
        of two such the one nearer to the row's place."""
        if control.key not in self._found:
            self._found[control.key] = self._find(control)
        return self._found[control.key]

    def _find(self, control):
        candidates = []
        for o in self.main_objects():
            try:
                if self.a11y.role(o) == control.role and self.a11y.name(o) == control.name:
                    candidates.append(o)
            except Exception:
                continue
        if not candidates:
            raise LookupError(f"no {control.role} '{control.name}' ({control.key})")
        if len(candidates) == 1:
            return candidates[0]
        left, top, _, _ = controls.client_rect(control)
        return min(candidates, key=lambda o: sum(abs(a - b) for a, b in zip(self.relative(o)[:2], (left, top))))

    def relative(self, obj):
        """An object's extents relative to the main window's client area."""
        x, y, w, h = self.a11y.extents(obj)
        cx, cy, _, _ = self.client_area()
        return (x - cx, y - cy, w, h)

    def identify(self, obj):
        """The key in controls.CONTROLS of a focused object, or its description."""
        for control in controls.CONTROLS.values():
            try:
                if self.same(self.find(control), obj):
                    return control.key
            except LookupError:
                continue
        return self.a11y.describe(obj)

    def tab_walk(self, backwards=False, limit=90):
        """Presses Tab (Shift+Tab backwards) from the focused control until the focus
        is back on it; returns the focused object after each press (None where the
        focus did not move within the wait, which ends the walk)."""
        start = self.focused()
        steps, previous = [], start
        for _ in range(limit):
            if backwards:
                self.x.key("Tab", "Shift_L")
            else:
                self.x.key("Tab")
            ok, now = self.wait_focus(lambda o: not self.same(o, previous), 2.0)
            if not ok:
                steps.append(None)
                break
            steps.append(now)
            previous = now
            if self.same(now, start):
                break
        return steps

    def box_objects(self):
        """The objects of an open message box: the top level that is none of the
        three windows and no tool tip."""

        def probe():
            for frame in self.a11y.frames():
                try:
                    name, role = self.a11y.name(frame), self.a11y.role(frame)
                except Exception:
                    continue
                if role == "tool tip" or name.startswith((MAIN_START, DIALOG_TITLE, "Плоскость")):
                    continue
                return frame
            return None

        frame = wait_for(probe, 3)
        return self.a11y.flatten(frame) if frame else []

    def dialog_objects(self):
        frame = wait_for(lambda: self.a11y.frame(DIALOG_TITLE), 3)
        return self.a11y.flatten(frame) if frame else []

    def close_dialog(self):
        """Closes the precision dialog with its "Ok" button."""
        self.click_control(self.control("push button", "Ok", self.dialog_objects()))
        return self.gone(DIALOG)

    def client_area(self):
        """The main window's client area on the screen, below its menu bar, in the
        logical pixels of AT-SPI."""
        x, y, w, h = (round(v / self.ratio) for v in self.x.geometry(self.window(MAIN)))
        bar = self.control("menu bar", "")
        _, by, _, bh = self.a11y.extents(bar)
        top = by + bh
        return (x, top, w, y + h - top)

    def click_control(self, obj, dx=None, dy=None):
        """Clicks an accessible object, dx, dy pixels into it (default: its centre)."""
        x, y, w, h = self.a11y.extents(obj)
        px = x + (w / 2 if dx is None else dx)
        py = y + (h / 2 if dy is None else dy)
        self.x.click(round(px * self.ratio), round(py * self.ratio))

    def menu(self, caption):
        """Clicks the menu bar item with that caption (without '&')."""
        self.click_control(self.control("menu item", caption))

    def client_width(self):
        geometry = self.x.geometry(self.window(MAIN))
        return geometry[2] if geometry else None

    def wait_width(self, width, timeout=3.0):
        return bool(wait_for(lambda: self.client_width() == width, timeout))

    def focus_field(self, which):
        """Clicks into a number field and waits for it to have the focus."""
        self.click_control(self.field(which))
        ok, _ = self.wait_focus(lambda o: self.same(o, self.field(which)))
        if not ok:
            raise RuntimeError(f"the {which} field did not take the focus")

    def enter(self, re, im="0"):
        """Clears every field with "АС", then types the two parts by keyboard, with
        the us group active; the Im field keeps the focus when im is typed."""
        self.x.lock_group(0)
        self.click_control(self.control("push button", "АС"))
        if not self.wait_text("Re", lambda t: t == "0")[0]:
            raise RuntimeError("АС did not clear the Re field")
        for which, text in (("Re", re), ("Im", im)):
            if text == "0":
                continue
            self.focus_field(which)
            self.x.type_text(text)
            ok, last = self.wait_text(which, lambda t: t == text)
            if not ok:
                raise RuntimeError(f"typing {text!r} into {which} gave {last!r}")


def check_tab_cycle(s, report, keypad_shown, backwards):
    """Walks Tab (Shift+Tab) from the Re field round to it and checks every step:
    the focused control lies inside the client area and the path is the tab order."""
    direction = "Shift+Tab" if backwards else "Tab"
    keypad = "shown" if keypad_shown else "hidden"
    area = s.client_area()
    steps = s.tab_walk(backwards=backwards)
    names = [s.identify(o) if o is not None else "no focus change" for o in steps]
    report.note(f"{direction} path: {' '.join(names)}")
    outside = [s.a11y.describe(o) for o in steps if o is not None and not inside(s.a11y.extents(o), area)]
    report.check(not outside, f"{direction} with the keypad {keypad}: every focused control lies inside the "
                 f"client area {area}", f"{len(outside)} outside, the first {outside[:3]}")
    expected = controls.tab_cycle(keypad_shown, backwards)
    report.check(names == expected, f"{direction} with the keypad {keypad} visits the tab order round to the Re field",
                 path_difference(names, expected))
    return names


def session_class():
    """The session for DESKTOP_WM: an X window manager on Xvfb (openbox, fluxbox) by
    default, or a Wayland compositor with XWayland (mutter, kwin)."""
    manager = os.environ.get("DESKTOP_WM", "openbox")
    if manager == "mutter":
        import gnome
        return gnome.GnomeSession
    if manager == "kwin":
        import plasma
        return plasma.PlasmaSession
    return Session


def main(title, body, **session_args):
    """Runs body(session, report) in a fresh session on the program named by the
    first argument; exits with the report's status. One session a process: the
    accessibility library keeps the first bus it met."""
    report = Report(title)
    try:
        with session_class()(sys.argv[1], **session_args) as session:
            body(session, report)
    except Exception as error:
        traceback.print_exc()
        report.check(False, "the test ran to its end", f"{type(error).__name__}: {error}")
    report.finish()
