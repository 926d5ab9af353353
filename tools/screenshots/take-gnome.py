#!/usr/bin/python3
"""take-gnome.py [DIR]: the README's GNOME screenshots (DIR defaults to docs/), taken
from the real program under GNOME's compositor: build/release/src/ui/complex-calculator
(or $BINARY) started as a desktop starts it (no platform named, so through
XWayland) in the desktop tests' headless mutter session (tests/desktop/gnome.py),
driven by real keys (XTest on XWayland's keyboard, us and ru layouts), each
window captured with mutter's frame (ImageMagick's import of the frame window,
less its invisible border; the rounded corners made transparent). Build first:
cmake --preset release && cmake --build --preset release"""

import os
import subprocess
import sys
import time

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))
os.environ["DESKTOP_WM"] = "mutter"

import close_box  # noqa: E402
import desktop as d  # noqa: E402
import gnome_platform  # noqa: E402

US, RU = 0, 1


def capture(s, window, path):
    """The outer frame of the window into path, once two captures 0.2 s apart agree."""
    frame = close_box.frame_window(s.x, window)
    previous = None
    for _ in range(50):
        time.sleep(0.2)
        current = subprocess.run(["import", "-window", str(frame), "ppm:-"], env=s.env, capture_output=True).stdout
        if current == previous:
            break
        previous = current
    fx, fy, _, _ = s.x.geometry(frame)
    ox, oy, ow, oh = s.x.outer(window)
    crop = f"{ow}x{oh}+{ox - fx}+{oy - fy}"
    subprocess.run(["import", "-window", str(frame), "-crop", crop, "+repage", "-strip", path + ".tmp.png"],
                   env=s.env, check=True)
    # The corners outside mutter's rounded title bar read black: they are see-through.
    subprocess.run(["convert", path + ".tmp.png", "-alpha", "set", "-fill", "none", "-draw", "color 0,0 floodfill",
                    "-draw", f"color {ow - 1},0 floodfill", "-strip", "png:" + path], check=True)
    os.remove(path + ".tmp.png")
    size = subprocess.run(["identify", "-format", "%wx%h", path], capture_output=True, text=True).stdout
    print(f"take-gnome.py: {path} ({size}, frame {frame:#x} of window {window:#x})", flush=True)


def body(s, out):
    x = s.x
    main = s.window(d.MAIN)
    s.wait_active(main)
    # Alt+К (the key R) under ru: the keypad.
    x.lock_group(RU)
    x.alt("r")
    if not s.wait_width(565):
        raise RuntimeError("Alt+К did not open the keypad")
    x.lock_group(US)
    capture(s, main, os.path.join(out, "gnome-main-window-keypad.png"))
    # 3 into Re (the field with the focus at the start), Tab, 4 into Im; Alt+П
    # (the key G): the plane window.
    s.focus_field("Re")
    x.type_text("3")
    x.key("Tab")
    x.type_text("4")
    x.lock_group(RU)
    x.alt("g")
    plane = s.window(d.PLANE, timeout=5)
    if plane is None:
        raise RuntimeError("Alt+П did not show the plane window")
    s.wait_active(plane)
    capture(s, plane, os.path.join(out, "gnome-plane-window.png"))


def main():
    out = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "docs"))
    binary = os.environ.get("BINARY", os.path.join(ROOT, "build", "release", "src", "ui", "complex-calculator"))
    if not os.access(binary, os.X_OK):
        sys.exit(f"take-gnome.py: {binary} is missing; build the release preset first")
    os.makedirs(out, exist_ok=True)
    with gnome_platform.DefaultPlatformSession(binary) as s:
        body(s, out)


if __name__ == "__main__":
    main()
