"""A stand-in for systemd's org.freedesktop.locale1 on the session's private system
bus: mutter takes its keyboard layouts from X11Layout there when no shell gives it
input sources. Usage: gnome_locale1.py LAYOUTS (e.g. "ru,us"); prints "ready" once
it owns the name."""

import sys

from gi.repository import Gio, GLib

INTERFACE = """<node><interface name='org.freedesktop.locale1'>
<property name='Locale' type='as' access='read'/>
<property name='X11Layout' type='s' access='read'/><property name='X11Model' type='s' access='read'/>
<property name='X11Variant' type='s' access='read'/><property name='X11Options' type='s' access='read'/>
</interface></node>"""


def main():
    values = {"Locale": GLib.Variant("as", ["LANG=C.UTF-8"]), "X11Layout": GLib.Variant("s", sys.argv[1]),
              "X11Model": GLib.Variant("s", ""), "X11Variant": GLib.Variant("s", ""),
              "X11Options": GLib.Variant("s", "")}
    interface = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    loop = GLib.MainLoop()

    def on_bus(connection, _name):
        connection.register_object("/org/freedesktop/locale1", interface, None,
                                   lambda _c, _s, _p, _i, name: values.get(name), None)

    Gio.bus_own_name(Gio.BusType.SYSTEM, "org.freedesktop.locale1", Gio.BusNameOwnerFlags.NONE, on_bus,
                     lambda *_: print("ready", flush=True), lambda *_: loop.quit())
    loop.run()


if __name__ == "__main__":
    main()
