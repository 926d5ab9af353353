"""take-plasma.py PROGRAM DIR: the Plasma screenshots, plasma-main-window-keypad.png
and plasma-plane-window.png, from the real program under a private headless KWin
(tests/desktop/plasma.py) on the platform it picks itself (XWayland), with the
Russian layout switched through KWin and keys through KWin's fake input; each
window is captured with the frame KWin draws, through KWin's ScreenShot2."""

import os
import struct
import sys
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))

import desktop as d  # noqa: E402
import plasma  # noqa: E402

RU = 1


def write_png(path, rows):
    """An 8-bit RGB PNG of rows of (r, g, b)."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def capture(s, window, path):
    """The window's frame once two captures 0.2 s apart agree (drawing is over)."""
    previous = None
    for _ in range(50):
        time.sleep(0.2)
        rows, place = s.capture_frame(window)
        if rows is not None and rows == previous:
            break
        previous = rows
    write_png(path, rows)
    print(f"take-plasma: {path} ({place[2]}x{place[3]} at {place[0]},{place[1]})")


def take(s, out):
    width, height = s.screen
    # The pointer away from every window, so no control is drawn hovered.
    s.fake_input.move(width - 1, height - 1)
    main = s.window(d.MAIN, timeout=5)
    if main is None:
        raise RuntimeError("the main window is no X client: " + str(s.kwin_windows()))
    s.wait_active(main)
    s.x.lock_group(RU)
    s.x.alt("r")  # Alt+К: the keypad
    if not s.wait_width(565):
        raise RuntimeError("Alt+К did not show the keypad")
    capture(s, main, os.path.join(out, "plasma-main-window-keypad.png"))

    # 3 into Re (the field with the focus at the start), Tab, 4 into Im; Alt+П.
    s.x.type_text("3")
    s.x.key("Tab")
    s.x.type_text("4")
    if not s.wait_text("Im", lambda t: t == "4")[0]:
        raise RuntimeError("typing 3, Tab, 4 did not give 3 + 4i")
    s.x.alt("g")
    plane = s.window(d.PLANE, timeout=5)
    if plane is None:
        raise RuntimeError("Alt+П did not show the plane window")
    s.wait_active(plane)
    capture(s, plane, os.path.join(out, "plasma-plane-window.png"))


def main():
    program, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with plasma.PlasmaSession(program, platform=None) as s:
        take(s, out)


if __name__ == "__main__":
    main()
