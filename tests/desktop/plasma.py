"""The desktop tests under KDE Plasma's compositor (DESKTOP_WM=kwin): a headless
kwin_wayland with XWayland on the session's private D-Bus, the keyboard layouts
us and ru from a private kxkbrc, switched through KWin's own
org.kde.KeyboardLayouts (KWin's XWayland takes the group from the compositor, so
an XTest group lock does not hold). Keys and pointer clicks go through KWin's
fake input protocol, as a keyboard's and a mouse's would; the clicks reach the
frames KWin draws itself, which XTest's never do. The windows are read through
XWayland's properties, AT-SPI, KWin scripts (KWin's own list of windows) and
KWin's screenshot interface (the frames, which XWayland does not hold)."""

import json
import os
import re
import select
import shutil
import subprocess
import sys

import desktop
import plasma_input

# ctest's SKIP_RETURN_CODE: KWin cannot start on this machine.
SKIP = 77

KXKBRC = """[Layout]
LayoutList=us,ru
VariantList=,
DisplayNames=,
Model=pc105
Options=
ResetOldOptions=true
SwitchMode=Global
Use=true
"""

# KWin offers its fake input interface only to the programs a desktop file names
# with the interface; this one names the Python that runs the tests. It takes the
# desktop id of the Python's own entry, if the system has one (python3.11.desktop),
# which it overrides: of two entries for one program KWin reads either.
INPUT_DESKTOP_FILE = """[Desktop Entry]
Type=Application
Name=Desktop test input
Exec={exe}
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
"""


# Prints every window KWin manages, a JSON object a line after MARK, then MARK end.
WINDOWS_SCRIPT = """
function rect(r) { return [r.x, r.y, r.width, r.height]; }
var list = workspace.clientList();
for (var i = 0; i < list.length; i++) {
    var w = list[i];
    print("MARK" + JSON.stringify({caption: w.caption, pid: w.pid, x11: Boolean(w.windowId), frame: rect(w.frameGeometry),
                                  buffer: rect(w.bufferGeometry), noBorder: w.noBorder, active: w.active}));
}
print("MARKend");
"""


def skip(reason):
    print(f"SKIP: {reason}", flush=True)
    raise SystemExit(SKIP)


class PlasmaXDisplay(desktop.XDisplay):
    """The test's X connection to KWin's XWayland. Keys go through KWin as a
    keyboard's would: once an XTest key has been pressed, XWayland's core keyboard
    no longer follows KWin's layout group (measured with XWayland 22.1), so the
    layouts could not be switched. Key codes are XWayland's, the evdev code + 8."""

    def __init__(self, name, session):
        super().__init__(name)
        self.session = session

    def key_event(self, code, press):
        self.session.fake_input.key(code - 8, press)

    def lock_group(self, group):
        if not self.session.set_layout(group):
            return None
        # XWayland hears of the layout only while one of its windows has the focus.
        on_x = self.session.platform != "wayland"
        return desktop.wait_for(lambda: self.session.layout() == group and (not on_x or self.group() == group), 2.0)


class PlasmaSession(desktop.Session):
    """KWin (Wayland, with XWayland) in place of Xvfb and the window manager. The
    program runs on the platform given: "xcb" (XWayland), "wayland" (native, with
    DISPLAY unset), "wayland-asked" (QT_QPA_PLATFORM=wayland with both displays
    set) or None (the program's own choice, with both displays set)."""

    def __init__(self, program, platform="xcb", **kwargs):
        super().__init__(program, **kwargs)
        self.platform = platform
        self.fake_input = None
        self._scripts = 0

    def _start_x(self):
        # KWin is a client of the session bus and answers on it, so the buses come first.
        super()._start_buses()
        self._start_kwin()

    def _start_buses(self):
        pass

    def _start_window_manager(self):
        if not desktop.wait_for(lambda: self.x.cardinals(self.x.root, "_NET_SUPPORTING_WM_CHECK"), 10):
            raise RuntimeError("KWin does not manage the X windows: " + self.log("kwin.log"))

    def _set_keyboard(self):
        if not desktop.wait_for(lambda: self.layout() is not None, 10):
            raise RuntimeError("KWin's keyboard layouts are not on the bus: " + self.log("kwin.log"))
        if not self.x.lock_group(0):
            raise RuntimeError(f"cannot select the us layout (KWin {self.layout()}, XWayland {self.x.group()})")

    def _start_kwin(self):
        binary = shutil.which("kwin_wayland")
        if binary is None or shutil.which("Xwayland") is None:
            skip("kwin_wayland or Xwayland is not installed")
        # The installed binary carries a file capability (cap_sys_resource) that a
        # container may not grant, which makes exec fail; a copy carries none.
        kwin = os.path.join(self.dir, "kwin_wayland")
        shutil.copyfile(binary, kwin)
        os.chmod(kwin, 0o755)
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "kxkbrc"), "w") as f:
            f.write(KXKBRC)
        applications = os.path.join(self.env["XDG_DATA_HOME"], "applications")
        os.makedirs(applications, exist_ok=True)
        python = os.path.realpath(sys.executable)
        with open(os.path.join(applications, os.path.basename(python) + ".desktop"), "w") as f:
            f.write(INPUT_DESKTOP_FILE.format(exe=python))

        # KWin picks a free X display itself; a program it starts once XWayland is up
        # writes down the display it was given.
        report = os.path.join(self.dir, "display")
        announce = f"/bin/sh -c 'printf %s \"$DISPLAY\" > {report}.new && mv {report}.new {report}'"
        width, height = self.screen
        self.wayland = "wayland-calc"
        command = [kwin, "--virtual", "--xwayland", "--socket", self.wayland, "--width", str(width), "--height",
                   str(height), "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities", announce]
        # What a KWin script prints goes to KWin's log at the debug level.
        self.kwin = self._spawn(command, dict(self.env, QT_LOGGING_RULES="kwin_scripting.debug=true"), "kwin.log")

        def display():
            if self.kwin.poll() is not None:
                return "ended"
            try:
                with open(report) as f:
                    return f.read().strip() or None
            except OSError:
                return None

        name = desktop.wait_for(display, 20, 0.05)
        if name is None or name == "ended" or not name.startswith(":"):
            skip(f"KWin did not start ({'it ended' if name == 'ended' else 'no XWayland display'}): " +
                 self.log("kwin.log")[-2000:])
        self.display = name
        self.env["DISPLAY"] = name
        self.env["WAYLAND_DISPLAY"] = self.wayland
        os.environ["DISPLAY"] = name
        self.x = PlasmaXDisplay(name, self)
        self.fake_input = plasma_input.FakeInput(plasma_input.socket_path(self.env))

    def _start_program(self):
        if self.platform == "xcb":
            super()._start_program()
            return
        env = dict(self.env)
        env.pop("QT_QPA_PLATFORM", None)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        if self.platform in ("wayland", "wayland-asked"):
            env["QT_QPA_PLATFORM"] = "wayland"
        if self.platform == "wayland":
            env.pop("DISPLAY")
        self.calc = self._spawn([self.program], env, "calc.log")
        self.a11y = desktop.Accessibility(self.calc.pid)
        if not desktop.wait_for(lambda: self.a11y.frame(desktop.MAIN_START), 15, 0.05):
            raise RuntimeError("the calculator did not appear on the accessibility bus: " + self.log("calc.log"))
        self._main_objects = None
        self._found = {}
        if self.platform is None and self.window(desktop.MAIN, timeout=5):
            desktop.wait_for(lambda: self.x.frame_extents(self.window(desktop.MAIN)) is not None, 5)

    def stop(self):
        if self.fake_input is not None:
            self.fake_input.close()
            self.fake_input = None
        super().stop()

    # KWin's D-Bus --------------------------------------------------------------

    def dbus(self, dest, path, method, *args):
        """A gdbus call on the session bus; its printed answer, or None."""
        r = subprocess.run(["gdbus", "call", "--session", "--dest", dest, "--object-path", path, "--method", method,
                            *args], env=self.env, capture_output=True, text=True, timeout=10)
        return r.stdout.strip() if r.returncode == 0 else None

    def layout(self):
        """The index of KWin's active keyboard layout (0 us, 1 ru), or None."""
        answer = self.dbus("org.kde.keyboard", "/Layouts", "org.kde.KeyboardLayouts.getLayout")
        if not answer:
            return None
        found = re.fullmatch(r"\(uint32 (\d+),\)", answer)
        return int(found.group(1)) if found else None

    def set_layout(self, index):
        answer = self.dbus("org.kde.keyboard", "/Layouts", "org.kde.KeyboardLayouts.setLayout", str(index))
        return answer is not None and "true" in answer

    def kwin_windows(self, script=WINDOWS_SCRIPT):
        """KWin's own view of the program's windows, through a KWin script that prints
        one JSON object a window after MARK, then "end": by default a list of
        {caption, x11, frame, buffer, noBorder, active}, rectangles as [x, y, w, h]
        (the frame with KWin's decoration, the buffer the surface the program draws)."""
        self._scripts += 1
        name = f"calc-windows-{self._scripts}"
        mark = f"calc-window {self._scripts} "
        path = os.path.join(self.dir, name + ".js")
        with open(path, "w") as f:
            f.write(script.replace("MARK", mark))
        self.dbus("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.loadScript", path, name)
        self.dbus("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.start")

        def lines():
            found = [line.split(mark, 1)[1] for line in self.log("kwin.log").splitlines() if mark in line]
            return found if found and found[-1] == "end" else None

        found = desktop.wait_for(lines, 5) or []
        self.dbus("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.unloadScript", name)
        windows = [json.loads(line) for line in found if line != "end"]
        return [w for w in windows if w.get("pid") == self.calc.pid]

    def screenshot(self, x, y, width, height):
        """The screen's pixels in a rectangle, as KWin composes them (its frames
        included), through org.kde.KWin.ScreenShot2: (width, height, rows of (r, g, b))."""
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        read_end, write_end = os.pipe()
        fds = Gio.UnixFDList.new()
        index = fds.append(write_end)
        os.close(write_end)
        try:
            reply, _ = bus.call_with_unix_fd_list_sync(
                "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
                GLib.Variant("(iiuua{sv}h)", (x, y, width, height, {}, index)), GLib.VariantType("(a{sv})"),
                Gio.DBusCallFlags.NONE, 10000, fds, None)
            info = reply.unpack()[0]
            # The fd list keeps a copy of the write end open, so the end of the
            # picture is its size, not the end of the pipe.
            size = info["stride"] * info["height"]
            chunks, got = [], 0
            while got < size:
                ready, _, _ = select.select([read_end], [], [], 10)
                chunk = os.read(read_end, 1 << 20) if ready else b""
                if not chunk:
                    break
                chunks.append(chunk)
                got += len(chunk)
        finally:
            os.close(read_end)
        data = b"".join(chunks)
        w, h, stride = info["width"], info["height"], info["stride"]
        # QImage's 32-bit formats (RGB32, ARGB32, premultiplied or not) lie in memory as B, G, R, A.
        if info.get("type") != "raw" or info.get("format") not in (4, 5, 6) or len(data) < stride * h:
            raise RuntimeError(f"KWin's screenshot is not one this reads: {info}, {len(data)} bytes")
        rows = [[(data[r * stride + 4 * c + 2], data[r * stride + 4 * c + 1], data[r * stride + 4 * c])
                 for c in range(w)] for r in range(h)]
        return w, h, rows

    def capture_frame(self, window):
        """An X window's outer frame as KWin draws it: (rows of (r, g, b), its place
        (x, y, width, height)); import on XWayland would see no frame, which KWin
        composes itself."""
        place = self.x.outer(window)
        if place is None:
            return None, None
        _, _, rows = self.screenshot(*place)
        return rows, place

    # Input ------------------------------------------------------------------------

    def pointer_click(self, x, y, button=1):
        codes = {1: plasma_input.BTN_LEFT, 2: plasma_input.BTN_LEFT + 2, 3: plasma_input.BTN_LEFT + 1}
        self.fake_input.click(x, y, codes[button])
