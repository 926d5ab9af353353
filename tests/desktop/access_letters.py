"""Access letters, one press each, under both keyboard groups. With the us group,
Alt and each Latin letter of a function key and each digit of the keypad; with
the ru group, Alt and the physical keys of "К", "Т", "П" and "В" open the menu's
items, and the keys whose Cyrillic letter is no access letter still press the
function key of their Latin letter."""

import cmath
import math

import desktop as d

US, RU = 0, 1


def frac(z):
    return complex(z.real - math.trunc(z.real), z.imag - math.trunc(z.imag))


# Physical key (its us letter), key caption, the number typed (Re, Im), and what
# the key makes of it, computed here in double precision.
FUNCTION_KEYS = [
    ("s", "sin", "2,5", "0", cmath.sin),
    ("c", "cos", "2,5", "0", cmath.cos),
    ("t", "tan", "2,5", "0", cmath.tan),
    ("l", "ln", "2,5", "0", cmath.log),
    ("e", "exp", "2,5", "0", cmath.exp),
    ("z", "z^2", "2,5", "3", lambda z: z * z),
    ("n", "Int", "2,5", "3,75", lambda z: complex(math.trunc(z.real), math.trunc(z.imag))),
    ("r", "Re", "2,5", "3", lambda z: complex(z.real, 0)),
    ("i", "Im", "2,5", "3", lambda z: complex(0, z.imag)),
    ("f", "Frac", "2,5", "3,75", frac),
    ("q", "sqrt", "2,5", "0", cmath.sqrt),
]

# The ru group's letter on each of those keys; "т" and "к" are access letters of
# the menu, so those two keys open the menu's items there instead.
RU_LETTER = {"s": "ы", "c": "с", "t": "е", "l": "д", "e": "у", "z": "я", "n": "т", "r": "к", "i": "ш",
             "f": "а", "q": "й"}
MENU_LETTERS = {"т", "к", "п", "в"}


def check_function_key(s, report, group, key, caption, re, im, function, enter=None):
    """Alt and the key under the group runs the function key on re + im i and leaves
    the focus; enter(s, re, im) types the number where the session's own enter cannot."""
    if enter:
        enter(s, re, im)
    else:
        s.enter(re, im)
    z = complex(d.number(re), d.number(im))
    want = function(z)
    if not s.x.lock_group(group):
        report.check(False, "the keyboard group can be selected", f"group {s.x.group()}")
        return
    before = s.focused()
    s.x.alt(key)
    last = [None, None]

    def probe():
        last[:] = [s.field_text("Re"), s.field_text("Im")]
        return d.close_to(last[0], want.real) and d.close_to(last[1], want.imag)

    ok = d.wait_for(probe, 3.0)
    name = "us" if group == US else "ru"
    letter = key if group == US else RU_LETTER[key]
    report.check(bool(ok), f"{name} group: one Alt+{letter} (key {key.upper()}) runs \"{caption}\" on {re} + {im}i",
                 f"fields Re {last[0]!r}, Im {last[1]!r}, expected about {want.real:.15g}, {want.imag:.15g}")
    # A push button's letter clicks it and leaves the focus in the field, so typing goes on there.
    after = s.focused()
    report.check(before is not None and s.same(after, before),
                 f"{name} group: Alt+{letter} leaves the focus where it was",
                 f"before {s.identify(before) if before else None}, after {s.identify(after) if after else None}")


def body(s, report):
    x = s.x
    for key, caption, re, im, function in FUNCTION_KEYS:
        check_function_key(s, report, US, key, caption, re, im, function)

    s.menu("Клавиатура")
    if report.check(s.wait_width(565), "\"Клавиатура\" shows the keypad"):
        s.enter("0")
        typed = ""
        for digit in "1234567890":
            typed += digit
            x.alt(digit)
            ok, last = s.wait_text("Re", lambda t, want=typed: t == want)
            report.check(ok, f"us group: one Alt+{digit} presses the keypad's \"{digit}\"",
                         f"Re field {last!r}, expected {typed!r}")
        s.click_control(s.control("push button", "Убрать клавиатуру"))
        report.check(s.wait_width(410), "\"Убрать клавиатуру\" hides the keypad", f"width {s.client_width()}")

    for key, caption, re, im, function in FUNCTION_KEYS:
        if RU_LETTER[key] not in MENU_LETTERS:
            check_function_key(s, report, RU, key, caption, re, im, function)

    main = s.window(d.MAIN)
    s.enter("0")
    x.lock_group(RU)
    x.alt("r")
    report.check(s.wait_width(565), "ru group: one Alt+к (key R) shows the keypad", f"client width {s.client_width()}")
    if s.client_width() != 410:
        s.click_control(s.control("push button", "Убрать клавиатуру"))
        s.wait_width(410)

    s.enter("0")
    x.lock_group(RU)
    x.alt("n")
    dialog = s.window(d.DIALOG, timeout=3)
    report.check(dialog is not None, "ru group: one Alt+т (key N) opens the dialog")
    if dialog is not None:
        s.close_dialog()

    s.enter("0")
    x.lock_group(RU)
    x.alt("g")
    plane = s.window(d.PLANE, timeout=3)
    report.check(plane is not None, "ru group: one Alt+п (key G) shows the plane window")

    s.enter("0")
    s.wait_active(main)
    x.lock_group(RU)
    x.alt("d")
    report.check(d.wait_for(lambda: not s.running(), 5), "ru group: one Alt+в (key D) ends the program")


if __name__ == "__main__":
    d.main("access letters under the us and ru groups", body)
