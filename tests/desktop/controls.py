"""The main window's controls that can take the focus, as the window is laid out:
AT-SPI role and name, container, place and size (within the container), tab
place among their siblings and state at start. The tests derive from this one
table the tab path, the rectangles and the click points."""

from collections import namedtuple

Control = namedtuple("Control", "key role name parent left top width height tab start")

# Containers on the client area: place and tab place.
CONTAINERS = {
    "GroupBox2": (8, 64, 39),
    "GroupBox1": (224, 64, 38),
    "Panel1": (416, 72, 54),
}

_T = [
    # key            role            accessible name                  parent       left top  w    h   tab start
    ("Edit2",        "text",         "Введите действительную часть",  None,        8,   32, 177, 24, 0,  ""),
    ("Button5",      "push button",  "<>",                            None,        192, 32, 25,  25, 40, ""),
    ("Edit3",        "text",         "Введите мнимую часть",          None,        224, 32, 177, 24, 1,  ""),
    ("Edit1",        "text",         "Введите модуль",                None,        8,  152, 177, 24, 19, ""),
    ("Edit4",        "text",         "Введите аргумент",              None,        224, 152, 177, 24, 20, ""),
    ("Button11",     "push button",  "Re, Im",                        "GroupBox2", 8,   24, 73,  25, 0,  ""),
    ("Button12",     "push button",  "abs, arg",                      "GroupBox2", 96,  24, 73,  25, 1,  ""),
    ("Button6",      "push button",  "Вверх",                         "GroupBox1", 8,   24, 73,  25, 0,  ""),
    ("Button7",      "push button",  "Вниз",                          "GroupBox1", 96,  24, 73,  25, 1,  ""),
    ("RadioButton1", "radio button", "Радиан",                        None,        224, 184, 73, 17, 36, "selected"),
    ("RadioButton2", "radio button", "Градус",                        None,        312, 184, 73, 17, 37, ""),
    ("CheckBox1",    "check box",    "arc",                           None,        8,  184, 49,  17, 30, ""),
    ("CheckBox2",    "check box",    "hyp",                           None,        64, 184, 49,  17, 31, ""),
    ("SpinEdit1",    "spin button",  "Выберите регистр памяти",       None,        144, 216, 65, 26, 35, ""),
    ("Button25",     "push button",  "СЕ",                            None,        232, 216, 81, 25, 17, ""),
    ("Button3",      "push button",  "АС",                            None,        320, 216, 81, 25, 2,  ""),
    ("Button33",     "push button",  "MR",                            None,        8,  248, 49,  25, 27, "disabled"),
    ("Button35",     "push button",  "z-->M",                         None,        64, 248, 49,  25, 29, ""),
    ("Button32",     "push button",  "M+",                            None,        120, 248, 49, 25, 26, ""),
    ("Button34",     "push button",  "MC",                            None,        176, 248, 49, 25, 28, ""),
    ("Button27",     "push button",  "abs",                           None,        232, 248, 49, 25, 21, ""),
    ("Button28",     "push button",  "arg",                           None,        288, 248, 49, 25, 22, ""),
    ("Button1",      "push button",  "Round",                         None,        344, 248, 57, 25, 32, ""),
    ("Button8",      "push button",  "sin",                           None,        8,  280, 49,  25, 3,  ""),
    ("Button9",      "push button",  "cos",                           None,        64, 280, 49,  25, 4,  ""),
    ("Button10",     "push button",  "tan",                           None,        120, 280, 49, 25, 5,  ""),
    ("Button14",     "push button",  "ln",                            None,        176, 280, 49, 25, 6,  "disabled"),
    ("Button15",     "push button",  "exp",                           None,        232, 280, 49, 25, 7,  ""),
    ("Button26",     "push button",  "z^w",                           None,        288, 280, 49, 25, 18, ""),
    ("Button2",      "push button",  "Int",                           None,        344, 280, 57, 25, 33, ""),
    ("Button17",     "push button",  "z^2",                           None,        8,  312, 49,  25, 9,  ""),
    ("Button18",     "push button",  "1/z",                           None,        64, 312, 49,  25, 10, "disabled"),
    ("Button19",     "push button",  "-z",                            None,        120, 312, 49, 25, 11, ""),
    ("Button29",     "push button",  "z*",                            None,        176, 312, 49, 25, 23, ""),
    ("Button30",     "push button",  "Re",                            None,        232, 312, 49, 25, 24, ""),
    ("Button31",     "push button",  "Im",                            None,        288, 312, 49, 25, 25, ""),
    ("Button4",      "push button",  "Frac",                          None,        344, 312, 57, 25, 34, ""),
    ("Button16",     "push button",  "sqrt",                          None,        8,  344, 49,  25, 8,  ""),
    ("Button20",     "push button",  "+",                             None,        64, 344, 49,  25, 12, ""),
    ("Button22",     "push button",  "-",                             None,        120, 344, 49, 25, 14, ""),
    ("Button23",     "push button",  "x",                             None,        176, 344, 49, 25, 15, ""),
    ("Button24",     "push button",  "/",                             None,        232, 344, 49, 25, 16, ""),
    ("Button21",     "push button",  "=",                             None,        288, 344, 113, 25, 13, ""),
    ("Button37",     "push button",  "Убрать клавиатуру",             None,        416, 32, 137, 33, 43, ""),
    ("RadioButton3", "radio button", "Re",                            "Panel1",    16,  8,  49,  17, 0,  "selected"),
    ("RadioButton4", "radio button", "Im",                            "Panel1",    80,  8,  49,  17, 1,  ""),
    ("RadioButton5", "radio button", "abs",                           "Panel1",    16,  40, 49,  17, 2,  ""),
    ("RadioButton6", "radio button", "arg",                           "Panel1",    80,  40, 49,  17, 3,  ""),
    ("Button48",     "push button",  "Стереть",                       None,        416, 144, 137, 33, 55, ""),
    ("Button49",     "push button",  "E",                             None,        416, 184, 57, 25, 56, ""),
    ("Button50",     "push button",  "E-",                            None,        496, 184, 57, 25, 57, ""),
    ("Button13",     "push button",  "1",                             None,        416, 216, 41, 33, 41, ""),
    ("Button36",     "push button",  "2",                             None,        464, 216, 41, 33, 42, ""),
    ("Button38",     "push button",  "3",                             None,        512, 216, 41, 33, 44, ""),
    ("Button39",     "push button",  "4",                             None,        416, 256, 41, 33, 45, ""),
    ("Button40",     "push button",  "5",                             None,        464, 256, 41, 33, 46, ""),
    ("Button41",     "push button",  "6",                             None,        512, 256, 41, 33, 47, ""),
    ("Button42",     "push button",  "7",                             None,        416, 296, 41, 33, 48, ""),
    ("Button43",     "push button",  "8",                             None,        464, 296, 41, 33, 49, ""),
    ("Button44",     "push button",  "9",                             None,        512, 296, 41, 33, 50, ""),
    ("Button45",     "push button",  "0",                             None,        416, 336, 41, 33, 51, ""),
    ("Button46",     "push button",  ",",                             None,        464, 336, 41, 33, 52, ""),
    ("Button47",     "push button",  "-",                             None,        512, 336, 41, 33, 53, ""),
]

CONTROLS = {row[0]: Control(*row) for row in _T}

# Every keypad control lies at x = 416 or further right of the client area.
KEYPAD_LEFT = 416


def client_rect(control):
    """The control's rectangle relative to the client area."""
    dx, dy = 0, 0
    if control.parent:
        dx, dy, _ = CONTAINERS[control.parent]
    return (control.left + dx, control.top + dy, control.width, control.height)


def in_keypad(control):
    return client_rect(control)[0] >= KEYPAD_LEFT


def tab_path(keypad_shown):
    """The controls that Tab visits from the Re field on, in order, with the window as
    at start: siblings by tab place, a container's controls where it stands; disabled
    controls are skipped, and Tab enters a radio group at its selected button only."""
    stops = []
    for control in CONTROLS.values():
        if "disabled" in control.start:
            continue
        if control.role == "radio button" and "selected" not in control.start:
            continue
        if in_keypad(control) and not keypad_shown:
            continue
        outer = CONTAINERS[control.parent][2] if control.parent else control.tab
        inner = control.tab if control.parent else -1
        stops.append(((outer, inner), control))
    return [control for _, control in sorted(stops, key=lambda item: item[0])]


def tab_cycle(keypad_shown, backwards=False):
    """The keys of the controls that Tab (Shift+Tab backwards) focuses one after the
    other from the Re field on, ending on the Re field again."""
    path = [c.key for c in tab_path(keypad_shown)]
    start, rest = path[0], path[1:]
    return (list(reversed(rest)) if backwards else rest) + [start]
