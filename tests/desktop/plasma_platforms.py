"""The program under KWin with both an X and a Wayland display at hand.

default: QT_QPA_PLATFORM unset, DISPLAY and WAYLAND_DISPLAY set. The program comes
up on XWayland: its windows are X clients that KWin frames, at their places, with
their titles.

asked: QT_QPA_PLATFORM=wayland with both displays set. The user's choice holds:
the windows are Wayland clients of KWin, none is an X client.

wayland: QT_QPA_PLATFORM=wayland and no DISPLAY. KWin places the main window (in
the middle of the screen) and draws its frame; the title is the program's; every
access letter works under the us and the ru layout, switched through KWin, with
keys through KWin's fake input and the results read through AT-SPI, and a push
button's letter leaves the focus in the field."""

import os
import sys

import access_letters
import desktop as d
import frames

US, RU = access_letters.US, access_letters.RU


def body_default(s, report):
    report.check(s.window(d.MAIN, timeout=5) is not None, "the main window is an X client on XWayland",
                 f"KWin sees {s.kwin_windows()}")
    main = s.window(d.MAIN)
    if main is None:
        return
    extents = s.x.frame_extents(main)
    report.check(extents is not None and extents[2] > 0, "KWin frames the main window with a title bar",
                 f"frame extents {extents}")
    report.equal(s.title(main), d.MAIN_TITLE, "main window title")
    frames.body(s, report)


def body_asked(s, report):
    main = d.wait_for(lambda: main_window(s), 3)
    if not report.check(main is not None, "KWin manages the main window", f"KWin sees {s.kwin_windows()}"):
        return
    report.check(not main["x11"], "the main window is a Wayland client, as QT_QPA_PLATFORM asks", f"KWin: {main}")
    report.equal(s.windows(), {}, "no window of the program is an X client")
    report.equal(s.a11y.name(s.main_frame()), d.MAIN_TITLE, "main window title (the program's, through AT-SPI)")


def enter(s, re, im):
    """Both parts typed by keys alone with the us layout, the focus back in Re."""
    s.x.lock_group(US)
    for _ in range(70):  # after a failure elsewhere: Tab round to the Re field
        if s.same(s.focused(), s.field("Re")):
            break
        s.x.key("Tab")
        d.wait_for(lambda: s.same(s.focused(), s.field("Re")), 0.2)
    for which, text, move in (("Re", re, "Tab"), ("Im", im, None)):
        s.x.key("a", "Control_L")
        s.x.type_text(text)
        ok, last = s.wait_text(which, lambda t, want=text: t == want)
        if not ok:
            raise RuntimeError(f"typing {text!r} into {which} gave {last!r}")
        if move:
            s.x.key(move)
            if not s.wait_focus(lambda o: s.same(o, s.field("Im")))[0]:
                raise RuntimeError("Tab did not take the focus from Re to Im")
    s.x.key("Tab", "Shift_L")
    if not s.wait_focus(lambda o: s.same(o, s.field("Re")))[0]:
        raise RuntimeError("Shift+Tab did not take the focus back to Re")


def window_titled(s, caption):
    found = [w for w in s.kwin_windows() if w["caption"] == caption]
    return found[0] if found else None


def main_window(s):
    found = [w for w in s.kwin_windows() if w["caption"].startswith(d.MAIN_START)]
    return found[0] if found else None


def body_wayland(s, report):
    width, height = s.screen
    report.equal(s.windows(), {}, "no window of the program is an X client")
    main = main_window(s)
    if not report.check(main is not None, "KWin manages the main window", f"KWin sees {s.kwin_windows()}"):
        return
    report.note(f"KWin: {main}")
    report.check(not main["x11"], "the main window is a Wayland client")
    report.equal(s.a11y.name(s.main_frame()), d.MAIN_TITLE, "main window title (the program's, through AT-SPI)")
    # KWin shows a caption with its runs of white space made one.
    report.equal(main["caption"], " ".join(d.MAIN_TITLE.split()), "main window caption in KWin")
    fx, fy, fw, fh = main["frame"]
    bx, by, bw, bh = main["buffer"]
    report.check(not main["noBorder"] and by > fy and fh > bh, "KWin draws the main window's frame (a title bar)",
                 f"frame {main['frame']}, surface {main['buffer']}")
    report.equal((fx, fy), ((width - fw) // 2, (height - fh) // 2), "KWin puts the main window's frame in the middle")
    report.check(s.wait_focus(lambda o: s.same(o, s.field("Re")))[0], "the Re field has the focus at start")

    for key, caption, re, im, function in access_letters.FUNCTION_KEYS:
        access_letters.check_function_key(s, report, US, key, caption, re, im, function, enter)
    for key, caption, re, im, function in access_letters.FUNCTION_KEYS:
        if access_letters.RU_LETTER[key] not in access_letters.MENU_LETTERS:
            access_letters.check_function_key(s, report, RU, key, caption, re, im, function, enter)

    # The menu's letters under ru: К the keypad, then its digits (any layout), Т the
    # dialog, П the plane window, В the end.
    frame_width = lambda: s.a11y.extents(s.main_frame())[2]
    s.x.lock_group(RU)
    s.x.alt("r")
    report.check(d.wait_for(lambda: frame_width() == 565, 3), "ru layout: Alt+к (key R) shows the keypad",
                 f"window width {frame_width()}")
    enter(s, "0", "0")
    typed = ""
    for digit in "1234567890":
        typed += digit
        s.x.alt(digit)
        ok, last = s.wait_text("Re", lambda t, want=typed: t == want)
        report.check(ok, f"us layout: Alt+{digit} presses the keypad's \"{digit}\"", f"Re field {last!r}, expected {typed!r}")
    d.settle()
    report.check(s.same(s.focused(), s.field("Re")), "the keypad's letters leave the focus in the Re field",
                 f"focus on {s.a11y.describe(s.focused())}")

    s.x.lock_group(RU)
    s.x.alt("n")
    dialog = d.wait_for(lambda: window_titled(s, d.DIALOG_TITLE), 3)
    if report.check(dialog is not None, "ru layout: Alt+т (key N) opens the dialog, with its title in KWin"):
        report.check(bool(d.wait_for(lambda: (window_titled(s, d.DIALOG_TITLE) or {}).get("active"), 3)),
                     "KWin gives the dialog the focus", f"KWin sees {s.kwin_windows()}")
        s.x.key("Escape")
        report.check(d.wait_for(lambda: window_titled(s, d.DIALOG_TITLE) is None, 3), "Esc closes the dialog")
    s.x.lock_group(RU)
    s.x.alt("g")
    plane = d.wait_for(lambda: window_titled(s, d.PLANE_TITLE), 3)
    if report.check(plane is not None, "ru layout: Alt+п (key G) shows the plane window, with its title in KWin"):
        report.note(f"KWin: {plane}")
        d.wait_for(lambda: (window_titled(s, d.PLANE_TITLE) or {}).get("active"), 3)
        s.x.key("Escape")
        report.check(d.wait_for(lambda: window_titled(s, d.PLANE_TITLE) is None, 3), "Esc closes the plane window")
    d.wait_for(lambda: (main_window(s) or {}).get("active"), 3)
    s.x.lock_group(RU)
    s.x.alt("d")
    report.check(d.wait_for(lambda: not s.running(), 5), "ru layout: Alt+в (key D) ends the program")
    if not s.running():
        report.equal(s.calc.returncode, 0, "the program's exit status")


if __name__ == "__main__":
    os.environ["DESKTOP_WM"] = "kwin"
    platform = sys.argv[2]
    if platform == "default":
        d.main("under KWin, the program's own choice of platform", body_default, platform=None)
    elif platform == "asked":
        d.main("under KWin, the platform QT_QPA_PLATFORM asks for", body_asked, platform="wayland-asked")
    else:
        d.main("under KWin, natively on Wayland", body_wayland, platform="wayland")
