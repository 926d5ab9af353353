"""The application GNOME's shell sees behind the program's windows, with the program
installed as its package installs it: the build's Runtime component in a private
prefix whose share/ leads XDG_DATA_DIRS, under headless gnome-shell 43.

The program is started twice, from the installed binary: as a desktop starts it
(no platform named: an X client of XWayland, which the shell matches by WM_CLASS
to the entry's StartupWMClass) and as a native Wayland client (its app id, the
desktop file name). Each time the shell's window tracker must give the main
window the app "<id>.desktop", whose name (Name[ru]) and icon (hicolor, in the
prefix) the top bar shows, not a "window:N" stand-in. The window to app mapping
is read through org.gnome.Shell.Introspect (GetWindows, GetRunningApplications),
which gnome-shell 43 answers for a caller owning a portal's bus name. Last, in a
fresh shell, an entry without StartupWMClass must leave the XWayland window to a
stand-in app while the Wayland one keeps the entry: the check can fail.
Usage: gnome_identity.py PROGRAM [BUILD_DIR [CMAKE]]"""

import configparser
import glob
import json
import os
import shutil
import subprocess
import sys
import time
import traceback

import desktop as d
import gnome

# gnome-shell 43 answers Introspect only to the owners of these names (or in
# unsafe mode, which it has no option for).
PORTAL_NAME = "org.freedesktop.impl.portal.desktop.gnome"
INTROSPECT = "org.gnome.Shell.Introspect"
CLIENT_X11 = 1  # MetaWindowClientType
SHELL_TIMEOUT = 45


def build_dir():
    """The build folder: the second argument, or the first folder above the
    program that holds a CMakeCache.txt."""
    if len(sys.argv) > 2:
        return sys.argv[2]
    folder = os.path.dirname(os.path.realpath(sys.argv[1]))
    while folder != os.path.dirname(folder):
        if os.path.exists(os.path.join(folder, "CMakeCache.txt")):
            return folder
        folder = os.path.dirname(folder)
    raise RuntimeError("no build folder above " + sys.argv[1])


def cmake():
    return sys.argv[3] if len(sys.argv) > 3 else "cmake"


def installed_program(prefix):
    """The installed binary; in a cross build, the wrapper that runs the build's
    through the emulator, as the other desktop tests do."""
    if os.path.basename(os.path.realpath(sys.argv[1])) == "complex-calculator":
        return os.path.join(prefix, "bin", "complex-calculator")
    return sys.argv[1]


def installed_entry(prefix):
    paths = glob.glob(os.path.join(prefix, "share", "applications", "*.desktop"))
    if len(paths) != 1:
        raise RuntimeError(f"expected one installed desktop entry, found {paths}")
    return paths[0]


class ShellSession(gnome.GnomeSession):
    """Headless gnome-shell (Wayland with XWayland) over the installed package;
    the program is started by the checks, once per platform."""

    compositor_layouts = "us"  # gnome-shell wants a system bus with localed on it
    without_wm_class = False  # the installed entry less its StartupWMClass line

    def __init__(self, program):
        super().__init__(program)
        self.prefix = None
        self.bus = None

    def _install(self):
        self.prefix = os.path.join(self.dir, "data-prefix")
        result = subprocess.run([cmake(), "--install", build_dir(), "--prefix", self.prefix, "--component",
                                 "Runtime"], capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError("cmake --install failed: " + result.stdout + result.stderr)
        if self.without_wm_class:
            path = installed_entry(self.prefix)
            with open(path, encoding="utf-8") as f:
                lines = [line for line in f if not line.startswith("StartupWMClass=")]
            with open(path, "w", encoding="utf-8") as f:
                f.writelines(lines)
        self.env["XDG_DATA_DIRS"] = os.path.join(self.prefix, "share") + ":/usr/share"
        self.env["PATH"] = os.path.join(self.prefix, "bin") + ":" + self.env.get("PATH", "/usr/bin:/bin")

    def _start_x(self):
        if shutil.which("gnome-shell") is None:
            gnome.skip("gnome-shell is not installed")
        if shutil.which("Xwayland") is None:
            gnome.skip("XWayland is not installed")
        self._install()
        d.Session._start_buses(self)
        self._start_locale_service()
        env = dict(self.env)
        env["GSETTINGS_BACKEND"] = "memory"
        width, height = self.screen
        self.compositor = self._spawn(["gnome-shell", "--headless", "--wayland", "--virtual-monitor",
                                       f"{width}x{height}"], env, "shell.log")
        from gi.repository import Gio
        self.bus = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None,
            None)
        ready = d.wait_for(lambda: self.compositor.poll() is not None or self._has_owner(INTROSPECT),
                           SHELL_TIMEOUT, 0.1)
        if not ready or self.compositor.poll() is not None:
            log = self.log("shell.log")
            if self.compositor.poll() is not None and ("headless" in log.lower() or "backend" in log.lower()):
                gnome.skip("gnome-shell cannot start headless here: " + log[-600:])
            raise RuntimeError("gnome-shell did not start: " + log[-3000:])
        self.wayland_display = "wayland-0"
        self.env["WAYLAND_DISPLAY"] = self.wayland_display
        xwayland = d.wait_for(self._xwayland, 20, 0.1)
        if not xwayland:
            raise RuntimeError("gnome-shell started no XWayland: " + self.log("shell.log")[-3000:])
        self.display, xauthority = xwayland
        self.env.update({"DISPLAY": self.display, "XAUTHORITY": xauthority})
        Gio.bus_own_name_on_connection(self.bus, PORTAL_NAME, Gio.BusNameOwnerFlags.NONE, None, None)

    def _xwayland(self):
        """(display, authority file) from the command line of the shell's XWayland."""
        for stat in glob.glob("/proc/[0-9]*/stat"):
            try:
                with open(stat) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if int(fields[1]) != self.compositor.pid:
                    continue
                with open(stat[: -len("stat")] + "cmdline", "rb") as f:
                    args = f.read().decode().split("\0")
            except (OSError, IndexError, ValueError):
                continue
            if os.path.basename(args[0]) != "Xwayland":
                continue
            display = next((a for a in args[1:] if a.startswith(":")), None)
            auth = args[args.index("-auth") + 1] if "-auth" in args else ""
            if display and os.path.exists("/tmp/.X11-unix/X" + display[1:]):
                return display, auth
        return None

    def _start_window_manager(self):
        pass

    def _set_keyboard(self):
        pass

    def _start_buses(self):
        pass  # started before the shell

    def _start_program(self):
        pass

    def _call(self, name, path, iface, method, args=None, reply=None, timeout=5000):
        from gi.repository import GLib
        result = self.bus.call_sync(name, path, iface, method, args, GLib.VariantType(reply) if reply else None,
                                    0, timeout, None)
        return result.unpack()

    def _has_owner(self, name):
        from gi.repository import GLib
        return self._call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                          GLib.Variant("(s)", (name,)), "(b)")[0]

    def shell_windows(self):
        """{window id: {key: value}} of GetWindows, or None while it is refused."""
        from gi.repository import GLib
        try:
            return self._call(INTROSPECT, "/org/gnome/Shell/Introspect", INTROSPECT, "GetWindows", None,
                              "(a{ta{sv}})")[0]
        except GLib.Error as error:
            if "AccessDenied" in str(error) or "not allowed" in str(error):
                return None
            raise

    def running_apps(self):
        return self._call(INTROSPECT, "/org/gnome/Shell/Introspect", INTROSPECT, "GetRunningApplications", None,
                          "(a{sa{sv}})")[0]

    def run_program(self, platform):
        """Starts the installed program, as a desktop does ("default") or on
        Wayland alone ("wayland"); returns the process."""
        env = dict(self.env)
        env.pop("QT_QPA_PLATFORM", None)
        if platform == "wayland":
            env["QT_QPA_PLATFORM"] = "wayland"
            for key in ("DISPLAY", "XAUTHORITY"):
                env.pop(key, None)
        self.calc = self._spawn([installed_program(self.prefix)], env, f"calc-{platform}.log")
        return self.calc

    def end_program(self):
        self.calc.terminate()
        try:
            self.calc.wait(5)
        except subprocess.TimeoutExpired:
            self.calc.kill()
            self.calc.wait()

    def main_window(self, timeout=20):
        """(id, properties) of the main window in the shell's list, once it is shown
        there: a Wayland window is listed before its first frame."""

        def probe():
            windows = self.shell_windows() or {}
            for window_id, props in windows.items():
                if props.get("title", "").startswith(d.MAIN_START) and not props.get("is-hidden") and \
                        props.get("width", 0) > 0:
                    return window_id, props
            return None

        return d.wait_for(probe, timeout, 0.1)


def entry_facts(env, entry_id):
    """What a shell reads of the entry under a Russian user's locale with the
    session's XDG_DATA_DIRS: the name, the icon name and the icon files hicolor
    gives for it (GTK's icon theme, which the shell's St copies)."""
    script = r"""
import json, sys
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gio, Gtk
info = Gio.DesktopAppInfo.new(sys.argv[1])
out = {"found": info is not None}
if info:
    icon = info.get_icon()
    out.update(name=info.get_name(), filename=info.get_filename(), startup_wm_class=info.get_startup_wm_class(),
               icon=icon.to_string() if icon else None)
    theme = Gtk.IconTheme()
    theme.set_custom_theme("hicolor")
    out["paths"] = {}
    for size in (16, 32, 48, 64, 128, 256):
        found = theme.lookup_by_gicon(icon, size, 0) if icon else None
        out["paths"][size] = found.get_filename() if found else None
print(json.dumps(out))
"""
    env = dict(env)
    env.update({"LANGUAGE": "ru", "LC_ALL": "ru_RU.UTF-8", "LANG": "ru_RU.UTF-8"})
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    result = subprocess.run([sys.executable, "-c", script, entry_id], env=env, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("reading the desktop entry failed: " + result.stderr)
    return json.loads(result.stdout)


def check_entry(s, report, entry_id):
    path = installed_entry(s.prefix)
    parser = configparser.RawConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    keys = parser["Desktop Entry"]
    facts = entry_facts(s.env, entry_id)
    report.check(facts["found"], f"the shell's XDG_DATA_DIRS give the entry {entry_id}")
    if not facts["found"]:
        return
    report.equal(facts["filename"], path, "the entry found is the one the package installed")
    report.equal(facts["name"], d.BOX_TITLE, "the app's name under a Russian locale (Name[ru])")
    report.equal(facts["icon"], keys.get("Icon"), "the app's icon is the entry's Icon name")
    paths = facts["paths"]
    report.note(f"hicolor lookups: {paths}")
    theme = os.path.join(s.prefix, "share", "icons", "hicolor")
    report.check(all(p and p.startswith(theme + os.sep) for p in paths.values()),
                 "the icon resolves in the prefix's hicolor theme at every size", f"{paths}")
    report.check(any(p and p.endswith(".svg") for p in paths.values()), "a scalable icon is among them", f"{paths}")


def check_run(s, report, platform, entry_id):
    start = time.monotonic()
    calc = s.run_program(platform)
    found = s.main_window()
    kind = "XWayland" if platform == "default" else "native Wayland"
    if not report.check(found is not None, f"{kind}: the shell lists the main window",
                        s.log(f"calc-{platform}.log")[-1000:]):
        return
    window_id, props = found
    report.note(f"{kind}: window {window_id}: " + ", ".join(f"{k}={v!r}" for k, v in sorted(props.items())))
    report.equal(props.get("client-type") == CLIENT_X11, platform == "default",
                 f"{kind}: the window is {'an X11' if platform == 'default' else 'a Wayland'} client")
    report.equal(props.get("app-id"), entry_id, f"{kind}: the shell's app for the main window is the entry")
    report.note(f"{kind}: listed after {time.monotonic() - start:.2f} s")
    report.check(d.wait_for(lambda: entry_id in s.running_apps(), 5, 0.1),
                 f"{kind}: the shell's running applications hold the entry", f"{sorted(s.running_apps())}")
    report.check(calc.poll() is None, f"{kind}: the program still runs")
    s.end_program()


def check_fallback(s, report, entry_id):
    """Without StartupWMClass nothing ties WM_CLASS to the entry; the Wayland app
    id still does, which shows the modified entry is read."""
    for platform, kind in (("default", "XWayland"), ("wayland", "native Wayland")):
        calc = s.run_program(platform)
        found = s.main_window()
        if report.check(found is not None, f"no StartupWMClass, {kind}: the shell lists the main window",
                        s.log(f"calc-{platform}.log")[-1000:]):
            app_id = found[1].get("app-id", "")
            report.note(f"no StartupWMClass, {kind}: app-id={app_id!r}, wm-class={found[1].get('wm-class')!r}")
            if platform == "default":
                report.check(app_id.startswith("window:"), "no StartupWMClass: the XWayland window falls back to "
                             "a stand-in app", f"app-id {app_id!r}")
            else:
                report.equal(app_id, entry_id, "no StartupWMClass: the native Wayland window still has the entry")
        if calc.poll() is None:
            s.end_program()


class FallbackSession(ShellSession):
    without_wm_class = True


def main():
    report = d.Report("the shell's app for the program's windows (gnome-shell)")
    entry_id = None
    try:
        started = time.monotonic()
        with ShellSession(sys.argv[1]) as s:
            report.note(f"gnome-shell up in {time.monotonic() - started:.2f} s; XWayland {s.display}; "
                        f"program {installed_program(s.prefix)}")
            entry_id = os.path.basename(installed_entry(s.prefix))
            report.check(d.wait_for(lambda: s.shell_windows() is not None, 10, 0.1) is not None,
                         "Introspect answers a caller owning " + PORTAL_NAME)
            check_entry(s, report, entry_id)
            for platform in ("default", "wayland"):
                check_run(s, report, platform, entry_id)
        with FallbackSession(sys.argv[1]) as s:
            d.wait_for(lambda: s.shell_windows() is not None, 10, 0.1)
            check_fallback(s, report, entry_id)
        report.note(f"both sessions in {time.monotonic() - started:.2f} s")
    except Exception as error:
        traceback.print_exc()
        report.check(False, "the test ran to its end", f"{type(error).__name__}: {error}")
    report.finish()


if __name__ == "__main__":
    main()
