"""The desktop session under GNOME's compositor: mutter 43 as a headless Wayland
display server with XWayland, in the session's private D-Bus (DESKTOP_WM=mutter).

The program runs on XWayland (xcb), so the checks read it as under openbox: the
window properties mutter sets on XWayland, AT-SPI, and keys through XTest, which
XWayland takes as its own keyboard's. XTest clicks reach the program's windows
but never mutter's frames, which only the compositor's own pointer drives: a
click there goes through mutter's remote desktop interface."""

import os
import select
import shutil
import subprocess
import sys
import time

import desktop as d

SKIP = 77  # CTest's SKIP_RETURN_CODE for the desktop tests of this file

REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"
SESSION_IFACE = "org.gnome.Mutter.RemoteDesktop.Session"
# Linux input button codes of BTN_LEFT, BTN_MIDDLE and BTN_RIGHT by X button number.
BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}


def skip(reason):
    print(f"SKIP  {reason}", flush=True)
    sys.exit(SKIP)


class RemoteInput:
    """The compositor's own pointer and keyboard through org.gnome.Mutter.RemoteDesktop:
    a session with virtual devices; the pointer moves by relative motion (no screen
    cast is needed for that), which mutter does not accelerate and clamps to the
    screen."""

    def __init__(self):
        from gi.repository import Gio, GLib
        self.GLib = GLib
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.path = self._call("/org/gnome/Mutter/RemoteDesktop", REMOTE_DESKTOP, "CreateSession", None, "(o)")[0]
        self._call(self.path, SESSION_IFACE, "Start")
        # The first event of a fresh session may be dropped: spend it on a move.
        self._move(0, 0)
        time.sleep(0.05)

    def _call(self, path, iface, method, args=None, reply=None):
        result = self.bus.call_sync(REMOTE_DESKTOP, path, iface, method, args,
                                    self.GLib.VariantType(reply) if reply else None, 0, 5000, None)
        return result.unpack() if result is not None else None

    def _move(self, dx, dy):
        self._call(self.path, SESSION_IFACE, "NotifyPointerMotionRelative", self.GLib.Variant("(dd)", (dx, dy)))

    def click(self, x, y, button=1):
        # Into the top left corner, where the clamp puts it whatever the place was,
        # then to the place.
        self._move(-100000, -100000)
        self._move(float(x), float(y))
        time.sleep(0.05)
        for pressed in (True, False):
            self._call(self.path, SESSION_IFACE, "NotifyPointerButton",
                       self.GLib.Variant("(ib)", (BUTTONS[button], pressed)))
            time.sleep(0.05)

    def key(self, code, pressed):
        """A key by its evdev code, pressed or released, in mutter's keymap."""
        self._call(self.path, SESSION_IFACE, "NotifyKeyboardKeycode", self.GLib.Variant("(ub)", (code, pressed)))

    def close(self):
        try:
            self._call(self.path, SESSION_IFACE, "Stop")
        except Exception:
            pass


BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>system</type><listen>unix:dir={dir}</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/></policy>
</busconfig>
"""


class GnomeSession(d.Session):
    """Headless mutter with XWayland instead of Xvfb and openbox."""

    # The compositor's own keyboard layouts, where a check types on it (XWayland's
    # keyboard is set apart by setxkbmap): given to mutter through a stand-in
    # locale service on a private system bus. None: mutter's default, us.
    compositor_layouts = None

    def __init__(self, program, screen=(1024, 768), scale=None):
        super().__init__(program, screen, scale)
        self.pointer = None
        self.wayland_display = None

    def _start_x(self):
        if shutil.which("mutter") is None:
            skip("mutter is not installed")
        if shutil.which("Xwayland") is None:
            skip("XWayland is not installed")
        # mutter asks the session bus for its services, so the buses come first.
        d.Session._start_buses(self)
        if self.compositor_layouts:
            self._start_locale_service()
        env = dict(self.env)
        # The settings of this session alone, not the machine's.
        env["GSETTINGS_BACKEND"] = "memory"
        # mutter hands its displays to a command it starts: that one writes them
        # down and waits, so they come from the compositor itself.
        record = os.path.join(self.dir, "displays")
        script = ('printf "%s\\n%s\\n%s\\n" "$DISPLAY" "$WAYLAND_DISPLAY" "$XAUTHORITY" > "$0.part" && '
                  'mv "$0.part" "$0" && exec sleep 1000000')
        width, height = self.screen
        self.compositor = self._spawn(["mutter", "--wayland", "--headless", "--virtual-monitor", f"{width}x{height}",
                                       "--", "/bin/sh", "-c", script, record], env, "mutter.log")
        if not d.wait_for(lambda: os.path.exists(record) or self.compositor.poll() is not None, 20, 0.05) or \
                self.compositor.poll() is not None:
            log = self.log("mutter.log")
            if "headless" in log.lower() or "backend" in log.lower():
                skip("mutter cannot start headless here: " + log[-600:])
            raise RuntimeError("mutter did not start: " + log[-2000:])
        with open(record) as f:
            display, wayland, xauthority = (f.read().split("\n") + ["", "", ""])[:3]
        if not display:
            raise RuntimeError("mutter started no XWayland: " + self.log("mutter.log")[-2000:])
        self.display, self.wayland_display = display, wayland
        self.env.update({"DISPLAY": display, "WAYLAND_DISPLAY": wayland, "XAUTHORITY": xauthority})
        os.environ.update({"DISPLAY": display, "XAUTHORITY": xauthority})
        self.x = d.wait_for(lambda: self._connect(display), 10, 0.1)
        if self.x is None:
            raise RuntimeError("cannot open XWayland's display " + display)

    def _start_locale_service(self):
        config = os.path.join(self.dir, "system-bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG.format(dir=self.dir))
        bus = subprocess.Popen(["dbus-daemon", "--config-file", config, "--nofork", "--print-address=1"],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               stdin=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(bus)
        ready, _, _ = select.select([bus.stdout], [], [], 10)
        address = bus.stdout.readline().decode().strip() if ready else ""
        if not address:
            raise RuntimeError("the private system bus did not start")
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = address
        service = os.path.join(d.HERE, "gnome_locale1.py")
        self._spawn([sys.executable, service, self.compositor_layouts], self.env, "locale1.log")
        if not d.wait_for(lambda: "ready" in self.log("locale1.log"), 10, 0.05):
            raise RuntimeError("the locale service did not start: " + self.log("locale1.log"))

    @staticmethod
    def _connect(display):
        try:
            return d.XDisplay(display)
        except RuntimeError:
            return None

    def _start_window_manager(self):
        if not d.wait_for(lambda: self.x.cardinals(self.x.root, "_NET_SUPPORTING_WM_CHECK"), 10):
            raise RuntimeError("mutter does not manage XWayland: " + self.log("mutter.log")[-2000:])

    def _start_buses(self):
        pass  # started before the compositor

    def pointer_click(self, x, y, button=1):
        if self.pointer is None:
            self.pointer = RemoteInput()
        self.pointer.click(x, y, button)

    def stop(self):
        if self.pointer is not None:
            self.pointer.close()
            self.pointer = None
        super().stop()
