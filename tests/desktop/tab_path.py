"""The tab path with the keypad shown: Tab from the Re field round to it again and
Shift+Tab back visit every control in the window's tab order, entering each radio
group at its selected button, the keypad's target selector included, and every
focused control lies inside the client area. Arrow keys in the selector move the
selection and put the focus on the field of the selected button."""

import desktop as d
from controls import CONTROLS


def check_walk(s, report, backwards):
    names = d.check_tab_cycle(s, report, keypad_shown=True, backwards=backwards)
    direction = "Shift+Tab" if backwards else "Tab"
    for key in ("RadioButton3", "RadioButton1"):
        report.check(key in names, f"{direction} reaches {key} \"{CONTROLS[key].name}\", the selected button")


def tab_to(s, key, limit=60):
    """Presses Tab until the control of that key has the focus."""
    target = s.find(CONTROLS[key])
    for _ in range(limit):
        if s.same(s.focused(), target):
            return True
        previous = s.focused()
        s.x.key("Tab")
        s.wait_focus(lambda o: not s.same(o, previous), 2.0)
    return s.same(s.focused(), target)


# From the selected button, an arrow key, the button it selects and the field
# that then has the focus. Only moves on which the next-in-order and the
# geometric readings of the arrows agree.
ARROWS = [
    ("RadioButton3", "Right", "RadioButton4", "Edit3"),
    ("RadioButton4", "Left", "RadioButton3", "Edit2"),
    ("RadioButton5", "Right", "RadioButton6", "Edit4"),
    ("RadioButton6", "Left", "RadioButton5", "Edit1"),
]


def body(s, report):
    s.menu("Клавиатура")
    if not report.check(s.wait_width(565), "\"Клавиатура\" shows the keypad", f"width {s.client_width()}"):
        return
    s.click_control(s.field("Re"))
    report.check(s.wait_focus(lambda o: s.same(o, s.field("Re")))[0], "the Re field has the focus")
    check_walk(s, report, backwards=False)
    check_walk(s, report, backwards=True)

    radios = [s.find(CONTROLS[k]) for k in ("RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6")]
    for start, arrow, selected, field in ARROWS:
        if start == "RadioButton5":
            # Selected by a click, which puts the focus on the abs field.
            s.click_control(s.find(CONTROLS[start]))
            s.wait_focus(lambda o: s.same(o, s.find(CONTROLS["Edit1"])))
        reached = tab_to(s, start)
        if not report.check(reached, f"Tab reaches the selected {start} \"{CONTROLS[start].name}\"",
                            f"focus on {s.identify(s.focused())}"):
            continue
        s.x.key(arrow)
        target = s.find(CONTROLS[selected])
        ok = d.wait_for(lambda: s.a11y.has(target, "CHECKED"), 2.0)
        checked = [CONTROLS[k].name for k, o in zip(("RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6"),
                                                    radios) if s.a11y.has(o, "CHECKED")]
        report.check(bool(ok) and len(checked) == 1,
                     f"{arrow} on {start} selects {selected} \"{CONTROLS[selected].name}\" alone",
                     f"selected: {checked}")
        ok, now = s.wait_focus(lambda o: s.same(o, s.find(CONTROLS[field])), 2.0)
        report.check(ok, f"{arrow} on {start} puts the focus on {field} \"{CONTROLS[field].name}\"",
                     f"focus on {s.identify(now)}")


if __name__ == "__main__":
    d.main("tab path with the keypad shown", body)
