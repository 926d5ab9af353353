#!/usr/bin/python3
"""gnome-wayland-titles.py PROGRAM [DIR]: screenshots of the program as a native
Wayland client (QT_QPA_PLATFORM=wayland, no DISPLAY) under headless gnome-shell
43, whose org.gnome.Shell.Screenshot serves a caller that owns the name
org.gnome.Screenshot; Qt draws the title bars itself there (its bradient
decoration). Writes DIR/gnome-wayland-main.png (DIR defaults to the current
folder), the whole screen, for a look at the main window's title and buttons."""

import os
import sys
import time

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))

import desktop as d  # noqa: E402
import gnome_platform as gp  # noqa: E402
from gi.repository import Gio, GLib  # noqa: E402


class ShellSession(gp.NativeWaylandSession):
    """gnome-shell in place of mutter: Wayland alone, the layouts from the locale."""

    def _start_x(self):
        d.Session._start_buses(self)
        self._start_locale_service()  # gnome-shell also needs a system bus
        env = dict(self.env)
        env["GSETTINGS_BACKEND"] = "memory"
        self._spawn(["gnome-shell", "--headless", "--wayland", "--virtual-monitor", "1024x768"], env, "shell.log")
        if not d.wait_for(lambda: os.path.exists(os.path.join(self.dir, "wayland-0")), 30, 0.1):
            raise RuntimeError("gnome-shell did not start: " + self.log("shell.log")[-3000:])
        self.env["WAYLAND_DISPLAY"] = "wayland-0"
        if not d.wait_for(lambda: has_owner("org.gnome.Shell.Screenshot"), 30, 0.2):
            raise RuntimeError("gnome-shell offers no screenshots: " + self.log("shell.log")[-3000:])

    def _start_window_manager(self):
        pass

    def _set_keyboard(self):
        pass

    def windows(self):
        return {}


def bus():
    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


def has_owner(name):
    return bus().call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                           GLib.Variant("(s)", (name,)), None, 0, 1000, None).unpack()[0]


def shot(path):
    bus().call_sync("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
                    "Screenshot", GLib.Variant("(bbs)", (False, False, path)), None, 0, 10000, None)
    print(f"gnome-wayland-titles.py: {path}", flush=True)


def main():
    out = os.path.realpath(sys.argv[2] if len(sys.argv) > 2 else ".")
    with ShellSession(sys.argv[1]) as s:
        Gio.bus_own_name_on_connection(bus(), "org.gnome.Screenshot", Gio.BusNameOwnerFlags.NONE, None, None)
        time.sleep(2)
        s.keys(gp.KEY_LEFTALT)  # the first key of a remote session, which is dropped
        s.keys(gp.KEY_ESC)  # out of the overview the shell starts in
        time.sleep(1)
        shot(os.path.join(out, "gnome-wayland-main.png"))


if __name__ == "__main__":
    main()
