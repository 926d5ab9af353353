"""The titles the window manager shows (_NET_WM_NAME) of the main window, a message
box, the precision dialog and the plane window: exactly the captions, nothing
appended."""

import desktop as d


def body(s, report):
    x = s.x
    main = s.window(d.MAIN)
    report.equal(s.title(main), d.MAIN_TITLE, "main window title")

    # "/" then "=" with the number 0 stops at the guard with its own message.
    s.click_control(s.control("push button", "/"))
    s.click_control(s.control("push button", "="))
    box = s.window(d.BOX, timeout=5)
    if report.check(box is not None, "a message box appears for a division by zero"):
        report.equal(s.title(box), d.BOX_TITLE, "message box title")
        texts = [s.a11y.name(o) for o in s.box_objects()]
        report.check(any("Деление на ноль" in t for t in texts), "the box says \"Деление на ноль\"",
                     f"its objects are named {texts}")
        s.wait_active(box)
        x.key("Return")
        report.check(s.gone(d.BOX), "Enter closes the message box")

    s.menu("Точность округления")
    dialog = s.window(d.DIALOG, timeout=5)
    if report.check(dialog is not None, "\"Точность округления\" opens the dialog"):
        report.equal(s.title(dialog), d.DIALOG_TITLE, "dialog title")
        report.check(s.close_dialog(), "\"Ok\" closes the dialog")

    s.menu("Плоскость")
    plane = s.window(d.PLANE, timeout=5)
    if report.check(plane is not None, "\"Плоскость\" opens the plane window"):
        report.equal(s.title(plane), d.PLANE_TITLE, "plane window title")


if __name__ == "__main__":
    d.main("window titles", body)
