"""The focus stays on what the user can see. With the keypad hidden, Tab and
Shift+Tab never put the focus on a control outside the client area; a push
button's access letter clicks the button and leaves the focus where it was, so
typed digits still land in the field; the access letter of a hidden keypad key
does not move the focus to it."""

import cmath

import desktop as d
from controls import CONTROLS


def focus_on(s, key):
    return s.same(s.focused(), s.find(CONTROLS[key]))


def type_lands(s, report, which, what):
    """Types a digit and checks that it reaches the field that should have the focus."""
    before = s.field_text(which)
    s.x.type_text("7")
    ok, after = s.wait_text(which, lambda t: t != before and t is not None and t.count("7") > before.count("7"))
    report.check(ok, f"{what}: a digit typed then lands in the {which} field",
                 f"{which} field {before!r} -> {after!r}, focus on {s.identify(s.focused())}")


# Field with the focus, what is typed into it, the access letter, the key's
# caption and what it makes of the number.
LETTERS = [
    ("Re", "Edit2", "2", "s", "sin", cmath.sin),
    ("Im", "Edit3", "3", "e", "exp", cmath.exp),
]


def body(s, report):
    report.check(s.client_width() == 410, "the keypad is hidden at start", f"width {s.client_width()}")
    report.check(s.wait_focus(lambda o: focus_on(s, "Edit2"))[0], "the Re field has the focus at start")
    d.check_tab_cycle(s, report, keypad_shown=False, backwards=False)
    d.check_tab_cycle(s, report, keypad_shown=False, backwards=True)

    for which, key, typed, letter, caption, function in LETTERS:
        s.enter(typed if which == "Re" else "0", typed if which == "Im" else "0")
        want = function(complex(d.number(s.field_text("Re")), d.number(s.field_text("Im"))))
        s.x.alt(letter)
        ok = d.wait_for(lambda: d.close_to(s.field_text("Re"), want.real) and d.close_to(s.field_text("Im"), want.imag),
                        3.0)
        what = f"Alt+{letter} with the focus on the {which} field"
        report.check(bool(ok), f"{what} runs \"{caption}\"",
                     f"fields {s.field_text('Re')!r}, {s.field_text('Im')!r}")
        d.settle()
        now = s.focused()
        report.check(s.same(now, s.find(CONTROLS[key])), f"{what} leaves the focus on the {which} field",
                     f"focus on {s.identify(now)}")
        type_lands(s, report, which, what)

    s.enter("0")
    s.focus_field("Re")
    s.x.alt("3")
    what = "Alt+3 with the keypad hidden"
    d.settle()
    now = s.focused()
    report.check(focus_on(s, "Edit2"), f"{what} leaves the focus on the Re field", f"focus on {s.identify(now)}")
    report.check(now is not None and d.inside(s.a11y.extents(now), s.client_area()),
                 f"{what}: the focused control lies inside the client area", s.a11y.describe(now))
    type_lands(s, report, "Re", what)


if __name__ == "__main__":
    d.main("focus on visible controls with the keypad hidden", body)
