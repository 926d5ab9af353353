"""Whether Plasma finds the program's desktop entry and icon, so its task bar shows
the program's name and icon, with the program installed as the package installs it:
the build's Runtime component goes into a private prefix whose share/ heads
XDG_DATA_DIRS for KWin and the program, and the program runs from there.

KWin 5.27 takes a window's desktop file name from the Wayland app id, or on X11
from _KDE_NET_WM_DESKTOP_FILE or _GTK_APPLICATION_ID, never from WM_CLASS, and Qt
6.4 sets neither on X11. It hands the task manager (libtaskmanager) the desktop
file name, or the resource class where that is empty, with the resource name;
libtaskmanager's first deliberate match is an entry's StartupWMClass against those
(case-insensitive), then the entry's name against the app id. So:

- natively (QT_QPA_PLATFORM=wayland, no DISPLAY): KWin's desktopFileName is the
  entry's id, the entry lies in the prefix, and KWin's window icon is the entry's
  Icon= from the prefix's hicolor theme (KWin reads it from the entry: Qt sends no
  icon on Wayland);
- through XWayland (the program's own choice): the resource class is the entry's
  StartupWMClass, and libtaskmanager's rules, applied to the entries in
  XDG_DATA_DIRS, pick the package's entry, whose Icon= lies in the prefix's theme;
- on both, the icon KWin draws in the title bar is the program's (the SVG rendered
  at that size, compared pixel by pixel).

Then the installed entry is renamed and loses StartupWMClass, and the same checks
must fail where they depend on it."""

import os
import re
import shutil
import signal
import subprocess
import sys

import desktop as d
import identity
import plasma

# The window properties KWin's scripting gives, a JSON object a line after MARK.
# A window's icon reads as QIcon's debug text, which names a themed icon.
IDENTITY_SCRIPT = """
function rect(r) { return [r.x, r.y, r.width, r.height]; }
var list = workspace.clientList();
for (var i = 0; i < list.length; i++) {
    var w = list[i];
    print("MARK" + JSON.stringify({caption: w.caption, pid: w.pid, x11: Boolean(w.windowId),
                                  resourceClass: w.resourceClass, resourceName: w.resourceName,
                                  desktopFileName: w.desktopFileName, icon: String(w.icon),
                                  frame: rect(w.frameGeometry), buffer: rect(w.bufferGeometry)}));
}
print("MARKend");
"""

# Mean difference per channel (0 to 255) between the title bar's icon and the
# program's icon drawn at that size, below which they are the same picture (measured:
# the program's icon 5 to 6, the other application icons on the machine 61 to 85).
ICON_LIKENESS = 25
CORNER = 5


class InstalledSession(plasma.PlasmaSession):
    """KWin with the program installed by `cmake --install` into the session's own
    prefix, which XDG_DATA_DIRS names first for KWin and the program."""

    def __init__(self, build, cmake, platform):
        super().__init__(None, platform=platform)
        self.build, self.cmake = build, cmake

    def _start_x(self):
        self.prefix = os.path.join(self.dir, "prefix")
        r = subprocess.run([self.cmake, "--install", self.build, "--prefix", self.prefix, "--component", "Runtime"],
                           capture_output=True, text=True, timeout=60)
        if r.returncode != 0:
            raise RuntimeError(f"cmake --install failed: {r.stdout}{r.stderr}")
        self.program = os.path.join(self.prefix, "bin", "complex-calculator")
        self.data_dirs = [os.path.join(self.prefix, "share"), "/usr/share"]
        self.env["XDG_DATA_DIRS"] = ":".join(self.data_dirs)
        super()._start_x()

    def restart(self, platform):
        """Ends the program and starts it again on another platform."""
        if self.calc.poll() is None:
            os.killpg(self.calc.pid, signal.SIGTERM)
            self.calc.wait(timeout=5)
        self.platform = platform
        self._start_program()

    def identities(self):
        """KWin's properties of the program's windows, through a KWin script."""
        return self.kwin_windows(IDENTITY_SCRIPT)

    def main_identity(self, x11):
        def probe():
            found = [w for w in self.identities() if w["caption"].startswith(d.MAIN_START) and w["x11"] == x11]
            return found[0] if found else None

        return d.wait_for(probe, 5)


class Tally:
    """A report that only records: the checks run against the altered entry, which
    must fail."""

    def __init__(self):
        self.failures = []

    def check(self, ok, what, detail=""):
        if not ok:
            self.failures.append(what)
            print(f"      (altered) fails: {what}" + (f": {detail}" if detail else ""), flush=True)
        return ok

    def equal(self, actual, expected, what):
        return self.check(actual == expected, what, f"expected {expected!r}, got {actual!r}")

    def note(self, text):
        print(f"      (altered) {text}", flush=True)


# Desktop entries as Plasma reads them ----------------------------------------------

def read_entry(path):
    """The keys of a desktop entry's [Desktop Entry] group."""
    keys, group = {}, None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                keys.setdefault(key.strip(), value.strip())
    return keys


def entries(data_dirs):
    """{desktop id: (path, keys)} of the applications in the data directories, the
    first directory winning, as the XDG menu lookup has it."""
    found = {}
    for base in data_dirs:
        top = os.path.join(base, "applications")
        for root, _, files in os.walk(top):
            for name in sorted(files):
                if name.endswith(".desktop"):
                    rel = os.path.relpath(os.path.join(root, name), top)
                    found.setdefault(rel.replace("/", "-")[: -len(".desktop")], (os.path.join(root, name), None))
    return {key: (path, read_entry(path)) for key, (path, _) in found.items()}


def task_manager_entry(app_id, resource_name, data_dirs):
    """The entry libtaskmanager's rules give a window: StartupWMClass against the
    resource name, then against the app id, then the entry's id against the app id
    (all case-insensitive). None where none matches; its last resort, the process's
    command line against Exec=, is not one the package's identity relies on."""
    known = entries(data_dirs)

    def pick(accept):
        return next(((key, path, keys) for key, (path, keys) in sorted(known.items()) if accept(key, keys)), None)

    for value in (resource_name, app_id):
        if value:
            hit = pick(lambda key, keys, v=value: keys.get("StartupWMClass", "").lower() == v.lower())
            if hit:
                return hit
    return pick(lambda key, keys: key.lower() == app_id.lower()) if app_id else None


def theme_icons(prefix, name):
    """The files of a themed icon in the prefix's hicolor theme: {size dir: path}."""
    found = {}
    top = os.path.join(prefix, "share", "icons", "hicolor")
    for size in sorted(os.listdir(top)) if os.path.isdir(top) else []:
        for ext in ("png", "svg"):
            path = os.path.join(top, size, "apps", f"{name}.{ext}")
            if os.path.isfile(path):
                found[size] = path
    return found


def icon_name(kwin_icon):
    """The theme name in QIcon's debug text (QIcon("name",availableSizes...)), or None."""
    found = re.search(r'QIcon\("([^"]*)"', kwin_icon or "")
    return found.group(1) if found else None


# The icon in the title bar -------------------------------------------------------

def render(svg, size):
    """The SVG drawn at size x size: rows of (r, g, b, a)."""
    import gi
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf
    pixbuf = GdkPixbuf.Pixbuf.new_from_file_at_size(svg, size, size)
    if not pixbuf.get_has_alpha():
        pixbuf = pixbuf.add_alpha(False, 0, 0, 0)
    data, stride, n = pixbuf.get_pixels(), pixbuf.get_rowstride(), pixbuf.get_n_channels()
    return [[tuple(data[y * stride + x * n: y * stride + x * n + 4]) for x in range(pixbuf.get_width())]
            for y in range(pixbuf.get_height())]


def drawn_box(rows, background, threshold=60):
    """The bounding box (x0, y0, x1, y1) of the pixels that differ from the background."""
    points = [(x, y) for y, row in enumerate(rows) for x, p in enumerate(row)
              if sum(abs(a - b) for a, b in zip(p[:3], background)) > threshold]
    if not points:
        return None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def icon_difference(rows, svg):
    """How far the icon in the title bar's left square is from the SVG drawn there:
    the least mean difference per channel over the sizes the drawn area allows, with
    the picture's drawn area laid on the title bar's; None where nothing is drawn."""
    counts = {}
    for row in rows:
        for p in row:
            counts[p] = counts.get(p, 0) + 1
    background = max(counts, key=counts.get)
    # Breeze rounds the frame's top corner, where the desktop shows through.
    rows = [[background if x + y < CORNER else p for x, p in enumerate(row)] for y, row in enumerate(rows)]
    box = drawn_box(rows, background)
    if box is None:
        return None, "nothing drawn"
    x0, y0, x1, y1 = box
    best = None
    for size in range(max(x1 - x0, y1 - y0), max(x1 - x0, y1 - y0) + 6):
        icon = composite(render(svg, size), background)
        ibox = drawn_box(icon, background)
        if ibox is None:
            continue
        ix0, iy0, ix1, iy1 = ibox
        width, height = max(x1 - x0, ix1 - ix0), max(y1 - y0, iy1 - iy0)
        total = 0
        for dy in range(height):
            for dx in range(width):
                shot = pixel(rows, x0 + dx, y0 + dy, background)
                drawn = pixel(icon, ix0 + dx, iy0 + dy, background)
                total += sum(abs(a - b) for a, b in zip(shot, drawn))
        score = total / (3 * width * height)
        if best is None or score < best[0]:
            best = (score, size)
    if best is None:
        return None, "the icon draws nothing"
    return best[0], f"drawn area {box}, best at {best[1]} px: {best[0]:.1f}"


def composite(rgba_rows, background):
    return [[tuple(round((c * p[3] + b * (255 - p[3])) / 255) for c, b in zip(p[:3], background)) for p in row]
            for row in rgba_rows]


def pixel(rows, x, y, background):
    return rows[y][x] if 0 <= y < len(rows) and 0 <= x < len(rows[y]) else background


def check_title_icon(s, r, kind, frame, title_height, svg):
    fx, fy = frame[0], frame[1]
    if not r.check(title_height > 8, f"{kind}: KWin draws a title bar", f"title bar {title_height} px"):
        return
    _, _, rows = s.screenshot(fx, fy, title_height, title_height)
    score, detail = icon_difference(rows, svg)
    r.check(score is not None and score < ICON_LIKENESS,
            f"{kind}: the icon in KWin's title bar is the program's (the installed SVG at that size)", detail)
    return detail


# The checks --------------------------------------------------------------------------

def check_icon_entry(s, r, kind, keys):
    icon = keys.get("Icon", "")
    files = theme_icons(s.prefix, icon)
    r.check("scalable" in files and any(k != "scalable" for k in files),
            f"{kind}: the entry's Icon={icon} lies in the prefix's hicolor theme (scalable and fixed sizes)",
            f"found {sorted(files)}")
    return files


def body_xwayland(s, r, entry_id):
    w = s.main_identity(x11=True)
    if not r.check(w is not None, "XWayland: KWin manages the main window as an X client",
                   f"KWin sees {s.identities()}"):
        return
    r.note(f"XWayland: KWin resourceClass={w['resourceClass']!r} resourceName={w['resourceName']!r} "
           f"desktopFileName={w['desktopFileName']!r}")
    installed = entries(s.data_dirs).get(entry_id)
    wm_class = installed[1].get("StartupWMClass") if installed else None
    r.equal(w["resourceClass"], wm_class, "XWayland: KWin's resourceClass is the installed entry's StartupWMClass")
    # KWin 5.27 names no desktop file for an X client without _KDE_NET_WM_DESKTOP_FILE.
    if w["desktopFileName"]:
        r.equal(w["desktopFileName"], entry_id, "XWayland: KWin's desktopFileName names the entry")
    app_id = w["desktopFileName"] or w["resourceClass"]
    hit = task_manager_entry(app_id, w["resourceName"], s.data_dirs)
    r.check(hit is not None and hit[0] == entry_id and hit[1].startswith(s.prefix + "/"),
            f"XWayland: libtaskmanager's rules for app id {app_id!r}, resource name {w['resourceName']!r} pick "
            "the installed entry", f"they pick {hit[:2] if hit else None}")
    if hit:
        r.note(f"XWayland: task bar name {hit[2].get('Name[ru]')!r} / {hit[2].get('Name')!r}")
        files = check_icon_entry(s, r, "XWayland", hit[2])
    else:
        files = theme_icons(s.prefix, identity.desktop_entry()[1]["Icon"])
    extents = s.x.frame_extents(s.window(d.MAIN))
    if files.get("scalable") and r.check(extents is not None, "XWayland: KWin reports the frame extents"):
        note = check_title_icon(s, r, "XWayland", w["frame"], extents[2], files["scalable"])
        r.note(f"XWayland: title bar icon {note}")


def body_wayland(s, r, entry_id):
    w = s.main_identity(x11=False)
    if not r.check(w is not None, "Wayland: KWin manages the main window as a Wayland client",
                   f"KWin sees {s.identities()}"):
        return
    r.note(f"Wayland: KWin resourceClass={w['resourceClass']!r} resourceName={w['resourceName']!r} "
           f"desktopFileName={w['desktopFileName']!r} icon {w['icon']}")
    r.equal(w["desktopFileName"], entry_id, "Wayland: KWin's desktopFileName is the entry's id")
    # KWin's lookup: applications/<desktopFileName>.desktop in the data directories.
    installed = entries(s.data_dirs).get(w["desktopFileName"])
    r.check(installed is not None and installed[0].startswith(s.prefix + "/"),
            "Wayland: the desktop file KWin names lies in the prefix", f"found {installed[0] if installed else None}")
    icon = (installed[1] if installed else identity.desktop_entry()[1]).get("Icon")
    r.equal(icon_name(w["icon"]), icon, "Wayland: KWin's window icon is the entry's Icon= from the theme")
    files = check_icon_entry(s, r, "Wayland", installed[1]) if installed else theme_icons(s.prefix, icon)
    svg = files.get("scalable") or os.path.join(identity.DATA, "icons", "scalable", icon + ".svg")
    note = check_title_icon(s, r, "Wayland", w["frame"], w["buffer"][1] - w["frame"][1], svg)
    r.note(f"Wayland: title bar icon {note}")


def alter(s, entry_id):
    """Renames the installed entry and drops its StartupWMClass."""
    path = os.path.join(s.prefix, "share", "applications", entry_id + ".desktop")
    with open(path, encoding="utf-8") as f:
        lines = [line for line in f if not line.startswith("StartupWMClass=")]
    with open(os.path.join(os.path.dirname(path), "io.github.complexcalc.renamed.desktop"), "w", encoding="utf-8") as f:
        f.writelines(lines)
    os.remove(path)


def body(s, report):
    entry_id, source = identity.desktop_entry()
    report.note(f"prefix {s.prefix}, XDG_DATA_DIRS={s.env['XDG_DATA_DIRS']}")
    installed = entries(s.data_dirs).get(entry_id)
    if not report.check(installed is not None and installed[0].startswith(s.prefix + "/"),
                        f"the package installs {entry_id}.desktop into the prefix"):
        return
    report.equal(installed[1], read_entry(os.path.join(identity.DATA, entry_id + ".desktop")),
                 "the installed entry is data/'s")
    body_xwayland(s, report, entry_id)
    s.restart("wayland")
    body_wayland(s, report, entry_id)

    # The same checks with the entry renamed and without StartupWMClass.
    alter(s, entry_id)
    tally = Tally()
    s.restart("wayland")
    body_wayland(s, tally, entry_id)
    s.restart(None)
    body_xwayland(s, tally, entry_id)
    for what in ("Wayland: the desktop file KWin names lies in the prefix",
                 "Wayland: KWin's window icon is the entry's Icon= from the theme",
                 "Wayland: the icon in KWin's title bar is the program's (the installed SVG at that size)",
                 "XWayland: KWin's resourceClass is the installed entry's StartupWMClass"):
        report.check(what in tally.failures, f"with the entry renamed and no StartupWMClass, fails: {what}")
    report.check(any(f.startswith("XWayland: libtaskmanager's rules") for f in tally.failures),
                 "with the entry renamed and no StartupWMClass, fails: libtaskmanager's rules pick the entry")


if __name__ == "__main__":
    os.environ["DESKTOP_WM"] = "kwin"
    build = os.path.abspath(sys.argv[1])
    cmake = sys.argv[2] if len(sys.argv) > 2 else shutil.which("cmake")
    # desktop.main() takes the program from argv[1]; the session installs its own.
    report = d.Report("under KWin, the installed program's desktop entry and icon")
    try:
        with InstalledSession(build, cmake, platform=None) as session:
            body(session, report)
    except Exception as error:
        import traceback
        traceback.print_exc()
        report.check(False, "the test ran to its end", f"{type(error).__name__}: {error}")
    report.finish()
