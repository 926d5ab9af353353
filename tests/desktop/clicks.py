"""Check boxes and radio buttons take clicks over their whole given width: a click
a few pixels from the right edge toggles or selects the control, and each one's
AT-SPI extent is its rectangle in the client area as laid out."""

import controls
import desktop as d
from controls import CONTROLS

GROUPS = {
    "RadioButton1": ["RadioButton1", "RadioButton2"],
    "RadioButton2": ["RadioButton1", "RadioButton2"],
    "RadioButton3": ["RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6"],
    "RadioButton4": ["RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6"],
    "RadioButton5": ["RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6"],
    "RadioButton6": ["RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6"],
}

# Control, pixels from its left edge, whether it is then ticked (check boxes), and
# the field that then has the focus (the keypad's target selector).
MAIN_CLICKS = [
    ("CheckBox1", 45, True, None),
    ("CheckBox1", 46, False, None),
    ("CheckBox2", 45, True, None),
    ("CheckBox2", 46, False, None),
    ("RadioButton2", 69, True, None),
    ("RadioButton1", 70, True, None),
    ("RadioButton2", 70, True, None),
    ("RadioButton1", 69, True, None),
]
KEYPAD_CLICKS = [
    ("RadioButton4", 45, True, "Edit3"),
    ("RadioButton5", 46, True, "Edit1"),
    ("RadioButton6", 45, True, "Edit4"),
    ("RadioButton3", 46, True, "Edit2"),
]


def check_extent(s, report, key):
    control = CONTROLS[key]
    got = s.relative(s.find(control))
    report.equal(got, controls.client_rect(control), f"{key} \"{control.name}\" extent in the client area")


def click_into(s, key, dx):
    left, top, _, height = controls.client_rect(CONTROLS[key])
    cx, cy, _, _ = s.client_area()
    s.x.click(round((cx + left + dx) * s.ratio), round((cy + top + height // 2) * s.ratio))


def checked(s, key):
    return s.a11y.has(s.find(CONTROLS[key]), "CHECKED")


def prepare(s, report, key, ticked):
    """Puts the control in the state opposite to the one the click is to give, by a
    click on its indicator at the left edge, so that every case can fail."""
    if key in GROUPS:
        if not checked(s, key):
            return True
        other = next(k for k in GROUPS[key] if k != key)
        click_into(s, other, 6)
        ok = d.wait_for(lambda: checked(s, other) and not checked(s, key), 1.5)
        what = f"a click on the indicator of {other} \"{CONTROLS[other].name}\" selects it"
    else:
        if checked(s, key) != ticked:
            return True
        click_into(s, key, 6)
        ok = d.wait_for(lambda: checked(s, key) != ticked, 1.5)
        what = f"a click on the indicator of {key} \"{CONTROLS[key].name}\" toggles it"
    return report.check(bool(ok), what)


def check_click(s, report, key, dx, ticked, field):
    control = CONTROLS[key]
    width = control.width
    obj = s.find(control)
    if not prepare(s, report, key, ticked):
        return
    click_into(s, key, dx)
    what = f"a click {dx} px into {key} \"{control.name}\" ({width - dx} px from its right edge)"
    if key in GROUPS:
        members = GROUPS[key]

        def selected():
            return [k for k in members if s.a11y.has(s.find(CONTROLS[k]), "CHECKED")]

        ok = d.wait_for(lambda: selected() == [key], 1.5)
        report.check(bool(ok), f"{what} selects it alone", f"selected: {selected()}")
    else:
        ok = d.wait_for(lambda: s.a11y.has(obj, "CHECKED") == ticked, 1.5)
        report.check(bool(ok), f"{what} {'ticks' if ticked else 'unticks'} it",
                     f"checked: {s.a11y.has(obj, 'CHECKED')}")
    if field:
        ok, now = s.wait_focus(lambda o: s.same(o, s.find(CONTROLS[field])), 1.5)
        report.check(ok, f"{what} puts the focus on {field} \"{CONTROLS[field].name}\"",
                     f"focus on {s.identify(now)}")


def body(s, report):
    for key in ("CheckBox1", "CheckBox2", "RadioButton1", "RadioButton2"):
        check_extent(s, report, key)
    for case in MAIN_CLICKS:
        check_click(s, report, *case)

    s.menu("Клавиатура")
    if not report.check(s.wait_width(565), "\"Клавиатура\" shows the keypad", f"width {s.client_width()}"):
        return
    for key in ("RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6"):
        check_extent(s, report, key)
    for case in KEYPAD_CLICKS:
        check_click(s, report, *case)


if __name__ == "__main__":
    d.main("clicks near the right edge of check boxes and radio buttons", body)
