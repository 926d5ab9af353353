"""Input through KWin's own means: the org_kde_kwin_fake_input Wayland protocol,
spoken on the compositor's socket directly (the wire format is a few words a
message, so no binding library is needed). KWin offers the interface only to a
client whose executable a desktop file lists with the interface in
X-KDE-Wayland-Interfaces; the session writes that file for this Python.

Every request is followed by a round trip, so when a call returns KWin has
handled the event and passed it on to the window under it."""

import os
import socket
import struct

INTERFACE = "org_kde_kwin_fake_input"
BTN_LEFT = 0x110

# Requests of org_kde_kwin_fake_input, by opcode.
_AUTHENTICATE, _POINTER_MOTION, _BUTTON = 0, 1, 2
_POINTER_MOTION_ABSOLUTE, _KEYBOARD_KEY = 9, 10
_DISPLAY, _REGISTRY = 1, 2


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def _fixed(value):
    return struct.pack("<i", round(value * 256))


def _uint(value):
    return struct.pack("<I", value)


class FakeInputError(RuntimeError):
    pass


class FakeInput:
    """One connection to the compositor with the fake input interface bound."""

    def __init__(self, socket_path, application="calculator desktop tests", reason="real input in a private session"):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(5)
        self.sock.connect(socket_path)
        self.buffer = b""
        self.next_id = 3
        self.globals = {}
        self._send(_DISPLAY, 1, _uint(_REGISTRY))  # wl_display.get_registry
        self.roundtrip()
        found = [(name, version) for name, (interface, version) in self.globals.items() if interface == INTERFACE]
        if not found:
            raise FakeInputError(f"the compositor does not offer {INTERFACE} to this client")
        name, version = found[0]
        self.version = min(version, 4)
        self.device = self._new_id()
        # wl_registry.bind with an untyped new id: interface, version, id.
        self._send(_REGISTRY, 0, _uint(name) + _string(INTERFACE) + _uint(self.version) + _uint(self.device))
        self._send(self.device, _AUTHENTICATE, _string(application) + _string(reason))
        self.roundtrip()

    def close(self):
        self.sock.close()

    def _new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def _send(self, obj, opcode, payload=b""):
        self.sock.sendall(struct.pack("<II", obj, ((8 + len(payload)) << 16) | opcode) + payload)

    def _read_message(self):
        while len(self.buffer) < 8 or len(self.buffer) < (struct.unpack_from("<I", self.buffer, 4)[0] >> 16):
            chunk = self.sock.recv(65536)
            if not chunk:
                raise FakeInputError("the compositor closed the connection")
            self.buffer += chunk
        obj, word = struct.unpack_from("<II", self.buffer)
        size = word >> 16
        body, self.buffer = self.buffer[8:size], self.buffer[size:]
        return obj, word & 0xFFFF, body

    def roundtrip(self):
        """wl_display.sync, reading events until its callback is done."""
        callback = self._new_id()
        self._send(_DISPLAY, 0, _uint(callback))
        while True:
            obj, opcode, body = self._read_message()
            if obj == callback:
                return
            if obj == _DISPLAY and opcode == 0:  # wl_display.error
                object_id, code, length = struct.unpack_from("<III", body)
                message = body[12:12 + length - 1].decode("utf-8", "replace")
                raise FakeInputError(f"protocol error {code} on object {object_id}: {message}")
            if obj == _REGISTRY and opcode == 0:  # wl_registry.global
                name, length = struct.unpack_from("<II", body)
                interface = body[8:8 + length - 1].decode()
                (version,) = struct.unpack_from("<I", body, 8 + length + (-length % 4))
                self.globals[name] = (interface, version)

    # Requests -------------------------------------------------------------------

    def move(self, x, y):
        """The pointer to a place in the compositor's logical coordinates."""
        self._send(self.device, _POINTER_MOTION_ABSOLUTE, _fixed(x) + _fixed(y))
        self.roundtrip()

    def button(self, code, pressed):
        self._send(self.device, _BUTTON, _uint(code) + _uint(1 if pressed else 0))
        self.roundtrip()

    def click(self, x, y, code=BTN_LEFT):
        self.move(x, y)
        self.button(code, True)
        self.button(code, False)

    def key(self, code, pressed):
        """A key by its evdev code (the X keycode less 8)."""
        self._send(self.device, _KEYBOARD_KEY, _uint(code) + _uint(1 if pressed else 0))
        self.roundtrip()


def socket_path(env):
    return os.path.join(env["XDG_RUNTIME_DIR"], env["WAYLAND_DISPLAY"])
