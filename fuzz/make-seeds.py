#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the three fuzzers into fuzz/corpus/.

The calculator's seeds are written in the scenario commands the fuzzer decodes
(see Event in calculator_fuzzer.cpp); this file must follow its byte layout.
Findings are added to the corpus as they are, next to these files."""

import math
import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(fuzzer, name, data):
    os.makedirs(os.path.join(ROOT, fuzzer), exist_ok=True)
    with open(os.path.join(ROOT, fuzzer, name), "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- number text

TEXTS = {
    "zero": "0", "one": "1", "negative": "-2,5", "plus": "+7", "blanks": "  12,5  ",
    "lone-comma": ",", "comma-first": ",5", "exponent": "1E10", "small-e": "1e-10",
    "exponent-plus": "2,5E+300", "largest": "1,18973149535723176502E4932",
    "largest-rounded": "1,2E4932", "beyond": "1,2E4933", "smallest-normal": "3,3621031431120935063E-4932",
    "just-above-normal": "3,36210314311209351E-4932", "subnormal": "1E-4940", "tiny": "1E-5000",
    "long-exponent": "1E0000000000000000000000005", "full-stop": "1.5", "two-commas": "1,2,3",
    "letters": "abc", "cyrillic": "1Е5", "sixty-three": "1" * 63 + "x", "digits-only": "9" * 70,
    "trailing-e": "12E", "trailing-e-minus": "12E-", "minus": "-", "empty": "",
    "eighteen": "0,123456789012345678", "half-up": "9,99999999999999995", "max-18": "1,18973149535723177E4932",
}


def number_text():
    for name, text in TEXTS.items():
        write("numbertext_fuzzer", name, text.encode("utf-8"))


# ---------------------------------------------------------------- complex arithmetic

def ext(sign, exponent_field, mantissa):
    return struct.pack("<QH", mantissa, (sign << 15) | exponent_field)


def from_float(x):
    if x == 0:
        return ext(1 if math.copysign(1, x) < 0 else 0, 0, 0)
    m, e = math.frexp(abs(x))
    return ext(1 if x < 0 else 0, e - 1 + 16383, int(m * 2 ** 64))


MAX = ext(0, 0x7FFE, 0xFFFFFFFFFFFFFFFF)
MIN = ext(0, 1, 1 << 63)
DENORM = ext(0, 0, 1)
PI = ext(0, 0x4000, 0xC90FDAA22168C232)
HALF_PI = ext(0, 0x3FFF, 0xC90FDAA22168C232)
TWO63 = ext(0, 16383 + 63, 1 << 63)
ONE_ULP = ext(0, 16383, (1 << 63) | 1)

COMPLEX = {
    "zeros": [from_float(0.0)] * 4,
    "ones": [from_float(1.0), from_float(0.0), from_float(0.0), from_float(1.0)],
    "minus-one": [from_float(-1.0), from_float(-0.0), from_float(1.0), from_float(-1.0)],
    "largest": [MAX, MAX, MAX, from_float(-1.0)],
    "smallest": [MIN, DENORM, DENORM, MIN],
    "pi": [PI, HALF_PI, HALF_PI, PI],
    "trig-limit": [TWO63, from_float(1.0), from_float(2.0 ** 62), from_float(0.5)],
    "exp-edges": [from_float(11356.0), from_float(-11355.0), from_float(-11356.0), from_float(11355.5)],
    "near-one": [ONE_ULP, from_float(1e-300), from_float(1.0 - 2 ** -53), from_float(0.0)],
    "big-and-small": [from_float(1e300), from_float(1e-300), ext(0, 0x7FF0, 1 << 63), ext(1, 0x000F, 1 << 63)],
    "half-range": [ext(0, 16383 + 8191, 1 << 63), ext(0, 16383 + 8192, 1 << 63), ext(1, 16383 - 8191, 1 << 63), from_float(3.0)],
}


def complex_math():
    for name, values in COMPLEX.items():
        write("complexmath_fuzzer", name, b"".join(values))


# ---------------------------------------------------------------- software extended type

# Two values and the byte that picks the operation (its low three bits) and a scale.
EXTENDED = {
    "add-ties": [ONE_ULP, ext(0, 16383 - 64, 1 << 63), 0],
    "sub-cancel": [ONE_ULP, from_float(1.0), 1],
    "mul-to-subnormal": [MIN, ext(0, 16383 - 3, 0xC000000000000001), 2],
    "mul-overflow": [MAX, from_float(2.0), 2],
    "div-by-zero": [from_float(1.0), from_float(0.0), 3],
    "zero-over-zero": [from_float(0.0), from_float(-0.0), 3],
    "sqrt-subnormal": [DENORM, from_float(0.0), 4],
    "scale-down": [ext(0, 16383, 0xFFFFFFFFFFFFFFFF), from_float(0.0), 5 | (0 << 3)],
    "trunc-next": [ext(1, 16383 + 62, 0xFFFFFFFFFFFFFFFF), MAX, 6],
    "compare-zeros": [from_float(0.0), from_float(-0.0), 7],
    "infinity": [ext(0, 0x7FFF, 1 << 63), ext(1, 0x7FFF, 1 << 63), 0],
}


def extended():
    for name, (a, b, choice) in EXTENDED.items():
        write("extended_fuzzer", name, a + b + bytes([choice]))


# ---------------------------------------------------------------- calculator

ALPHABET = ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "5", "9",
            ",", ",", "E", "E", "e", "-", "-", "+", ".", " ",
            "a", "x", "Z", "ж", "Е", "ё", "€", "\U0001F600",
            "\b", "\b", "\r", "\t", "\x1b"]
TYPED = ["Edit1", "Edit2", "Edit3", "Edit4", "SpinEdit1"]
CLICKABLE = ["Button%d" % n for n in range(1, 51)] + ["CheckBox1", "CheckBox2"] + \
    ["RadioButton%d" % n for n in range(1, 7)] + ["Close1", "N1", "N2", "N3", "Setup.Button1", "Plane.N1"]


def char(c):
    return bytes([ALPHABET.index(c)])


class Script:
    def __init__(self):
        self.data = bytearray()
        self.dialog = False

    def type(self, target, text):
        for c in text:
            self.data += bytes([0])
            if not self.dialog:
                self.data += bytes([TYPED.index(target)])
            self.data += char(c)
        return self

    def target(self, control):
        # While the dialog is open its spin edit is the only target, and no byte names it.
        if not self.dialog:
            self.data += bytes([TYPED.index(control)])

    def caret(self, field, n):
        self.data += bytes([12])
        self.target(field)
        self.data += bytes([n + 2])
        return self

    def select(self, field, a, b):
        self.data += bytes([14])
        self.target(field)
        self.data += bytes([a + 2, b + 2])
        return self

    # A paste goes in at the caret over the selection; unless at_caret, the whole
    # text is selected first, so that the paste replaces it.
    def paste(self, target, text, at_caret=False):
        if not at_caret:
            self.select(target, 0, 45)
        self.data += bytes([16])
        self.target(target)
        self.data += bytes([len(text)]) + b"".join(char(c) for c in text)
        return self

    def long_paste(self, target, pattern, repeats, at_caret=False):
        if not at_caret:
            self.select(target, 0, 45)
        self.data += bytes([19])
        self.target(target)
        self.data += bytes([len(pattern) - 1]) + b"".join(char(c) for c in pattern) + bytes([repeats - 1])
        return self

    # An edit reported as its text: characters a..b-1 replaced by text.
    def edit(self, target, a, b, text):
        self.data += bytes([18])
        self.target(target)
        self.data += bytes([a + 2, b + 2, len(text)]) + b"".join(char(c) for c in text)
        return self

    def click(self, control):
        self.data += bytes([20])
        if not self.dialog:
            self.data += bytes([CLICKABLE.index(control)])
        if control == "N2":
            self.dialog = True
        if control == "Setup.Button1":
            self.dialog = False
        return self

    def run(self, control):
        self.data += bytes([25, CLICKABLE.index(control)])
        if control == "N2":
            self.dialog = True
        if control == "Setup.Button1":
            self.dialog = False
        return self

    def set(self, value):
        self.data += bytes([27, value + 100])
        return self

    def leave(self):
        self.data += bytes([28])
        return self

    def resize(self, w, h):
        self.data += bytes([29, w & 255, w >> 8, h & 255, h >> 8])
        return self


def calculator():
    s = {}
    s["sum-and-equals"] = Script().type("Edit2", "2").click("Button20").type("Edit2", "3").click("Button21").click("Button21")
    s["exact-third"] = Script().type("Edit2", "1").click("Button24").type("Edit2", "3").click("Button21") \
        .click("Button23").type("Edit2", "3").click("Button21")
    s["typing"] = Script().type("Edit2", "1E5,").type("Edit3", "12E-").type("Edit2", "\b\b\b-").type("Edit3", ".a ж\r")
    s["caret-and-select"] = Script().type("Edit2", "12345").caret("Edit2", 2).type("Edit2", ",").select("Edit2", 1, 4) \
        .type("Edit2", "9").select("Edit2", 5, 0).type("Edit2", "\b")
    s["abs-chain"] = Script().paste("Edit1", "1-2E").paste("Edit4", "1E5,5").paste("Edit2", "")
    # Long pastes, cut at the limit: over the whole text and at the caret.
    s["long-paste"] = Script().long_paste("Edit2", "1a", 200).long_paste("Edit1", "9,", 100) \
        .type("Edit3", "123456").select("Edit3", 1, 5).long_paste("Edit3", "7", 60, at_caret=True) \
        .caret("Edit4", 1).long_paste("Edit4", "x", 255, at_caret=True) \
        .long_paste("SpinEdit1", "ж€", 3, at_caret=True).click("N2").long_paste("Setup.SpinEdit1", "9", 9) \
        .caret("Setup.SpinEdit1", 1).paste("Setup.SpinEdit1", "3", at_caret=True).click("Setup.Button1")
    s["edits"] = Script().type("Edit2", "12").edit("Edit2", 1, 1, "3" * 45).edit("Edit2", 0, 3, "") \
        .type("Edit3", "1E5").edit("Edit3", 3, 3, ",").edit("SpinEdit1", 0, 1, "ж1").edit("SpinEdit1", 0, 1, "Е") \
        .click("N2").edit("Setup.SpinEdit1", 2, 2, "1").edit("Setup.SpinEdit1", 0, 2, "7").click("Setup.Button1")
    s["precision"] = Script().type("Edit2", "1").click("Button24").type("Edit2", "3").click("Button21") \
        .click("N2").type("Setup.SpinEdit1", "\b\b7").leave().click("Setup.Button1").click("Button1")
    s["dialog-spin"] = Script().click("N2").paste("Setup.SpinEdit1", "-5").leave().set(99).type("Setup.SpinEdit1", "\b\b\b") \
        .run("Setup.Button1").click("Button1")
    s["memory"] = Script().type("Edit2", "5").click("Button35").set(2).click("Button32").click("Button32") \
        .click("Button33").type("SpinEdit1", "\b0").leave().click("Button32").paste("SpinEdit1", "").click("Button33") \
        .click("Button34")
    s["arc-tan-poles"] = Script().type("Edit3", "1").click("CheckBox1").click("Button10").type("Edit2", "1") \
        .click("CheckBox2").click("Button10").type("Edit2", "-").click("Button10")
    s["functions"] = Script().type("Edit2", "2").type("Edit3", "1").click("Button8").click("Button9").click("CheckBox2") \
        .click("Button8").click("Button9").click("Button10").click("Button14").click("Button15").click("Button16") \
        .click("Button17").click("Button18").click("Button19").click("Button27").click("Button28").click("Button29") \
        .click("Button30").click("Button31").click("Button2").click("Button4")
    s["plane"] = Script().type("Edit2", "3").type("Edit3", "4").click("Close1").resize(300, 200).resize(0, 0) \
        .resize(301, 1).click("Close1").click("Plane.N1").resize(7, 1023).click("Close1")
    s["keypad"] = Script().click("N1").click("Button13").click("Button36").click("Button46").click("Button38") \
        .click("RadioButton4").click("Button39").click("Button49").click("Button50").click("Button48").click("Button47") \
        .click("RadioButton5").click("Button40").click("RadioButton6").click("Button41").click("Button37")
    s["disabled-handlers"] = Script().run("Button14").run("Button18").run("Button33").run("Button13").run("Button50") \
        .run("RadioButton4").run("Plane.N1").run("Setup.Button1")
    s["polar"] = Script().type("Edit1", "2").type("Edit4", "90").click("RadioButton2").click("Button11") \
        .click("Button12").click("RadioButton1").click("Button6").click("Button7").click("Button5")
    s["too-large"] = Script().paste("Edit2", "1E4932").click("Button17").paste("Edit2", "11400").click("Button15") \
        .paste("Edit2", "1,1E4932").click("Button20").paste("Edit2", "1,1E4932").click("Button21")
    s["zero-divisions"] = Script().type("Edit2", "5").click("Button24").click("Button21").click("Button26") \
        .click("Button21").click("Button3").click("Button26").click("Button21").run("Button14").run("Button18")
    big = "1,1E4932"
    s["memory-overflow"] = Script().paste("Edit2", big).click("Button32").click("Button32").set(2) \
        .paste("Edit2", big).click("Button35").paste("Edit3", big).click("Button32").click("Button33")
    s["operand-overflow"] = Script().paste("Edit2", big).click("Button20").paste("Edit2", big).click("Button21") \
        .paste("Edit3", big).click("Button23").paste("Edit2", big).click("Button21").click("Button24") \
        .paste("Edit2", "1E-4940").click("Button21")
    s["power"] = Script().type("Edit2", "2").click("Button26").type("Edit2", "3").click("Button21") \
        .click("Button26").paste("Edit2", big).click("Button21")
    s["plane-huge"] = Script().paste("Edit2", big).paste("Edit3", big).click("Close1").resize(1023, 1023) \
        .paste("Edit2", "1E-4940").paste("Edit3", "0").click("Close1").resize(2, 3)
    s["degrees"] = Script().paste("Edit4", "1E4932").click("RadioButton2").click("RadioButton1") \
        .paste("Edit1", big).click("Button11").paste("Edit4", "1E300").click("Button11").click("Button12")
    s["tiny"] = Script().paste("Edit2", "1E-4940").paste("Edit3", "-1E-4950").click("Button18").click("Button14") \
        .click("Button16").click("Button28").click("Button27").click("Button35")
    s["round-precision"] = Script().type("Edit2", "1").click("Button24").type("Edit2", "7").click("Button21") \
        .click("N2").paste("Setup.SpinEdit1", "99").click("Setup.Button1").click("Button1") \
        .click("N2").paste("Setup.SpinEdit1", "").click("Setup.Button1").click("Button1")
    # Texts beyond the 63 characters that are read, through the typing limit and the keypad.
    beyond = Script().click("N1").click("RadioButton5").type("Edit1", "1" * 40)
    for _ in range(26):
        beyond.click("Button13")
    beyond.click("Button49").click("Button46").click("RadioButton3").type("Edit2", "12" * 20)
    for _ in range(30):
        beyond.click("Button36")
    beyond.click("Button49").click("Button46").click("Button50")
    s["beyond-63-characters"] = beyond
    s["exit"] = Script().type("Edit2", "1").click("N3").type("Edit2", "2")
    for name, script in s.items():
        write("calculator_fuzzer", name, bytes(script.data))


if __name__ == "__main__":
    number_text()
    complex_math()
    extended()
    calculator()
    sys.exit(0)
