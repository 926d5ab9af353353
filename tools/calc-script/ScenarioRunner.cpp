/*
 * Turns script text into scenarios, runs each line against a Driver and writes failures and
 * totals. ParseScript keeps each line's number and any splitting error, so problems surface when
 * the line's turn comes. Scenario::Execute sends a line to Action, which works the calculator, or
 * to Expect, which compares its state; both report trouble by throwing Failure. ScenarioRun
 * catches that, stops the scenario and counts it once in Finish. Messages queue up in the driver,
 * and an expect line must take each one before the next action. RunHeadless drives this in a plain
 * loop, while an event loop may call RunNextLine again inside a running line.
 */
#include "ScenarioRunner.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <system_error>

#include "HeadlessDriver.h"
#include "calc/NumberText.h"

namespace CalcScript {

using Calc::ControlId;
using Calc::ControlKind;

namespace {

// Writes the same four escapes that Tokenize reads, so a text shown in a failure can be copied
// back into a script. A backspace, for example, appears as \b instead of vanishing on the
// terminal.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\b': out += "\\b"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            default: out += c;
        }
    }
    return out + "\"";
}

// Scenario and the helpers here reach this function by the name Fail. Inside ScenarioRun the same
// name means its member, which records a failure and throws nothing.
[[noreturn]] void Fail(const std::string& message) { throw Failure{message}; }

// Both values go in as given, so callers quote the ones that are text.
[[noreturn]] void Mismatch(const std::string& what, const std::string& expected, const std::string& actual) {
    Fail(what + ": expected " + expected + ", actual " + actual);
}

using ComplexMath::Extended;

// Exact values in the %La form of the x87 type ("0xa.aaaaaaaaaaaaaabp-5",
// "-0x8p-3"): the first hexadecimal digit holds the top four bits of the
// significand. Written and read from the value's fields, so neither the locale
// that the windows set nor the processor's long double has a say.
std::string Hex(Extended x) {
    // NaN goes first because it compares false with everything, and its sign is not shown.
    if (ComplexMath::IsNaN(x)) return "nan";
    if (ComplexMath::IsInf(x)) return x < 0 ? "-inf" : "inf";
    std::string out = ComplexMath::SignBit(x) ? "-0x" : "0x";
    // Zero needs its own exit: its significand has 64 leading zeros, and a shift by 64 is
    // undefined. The sign is already written, so minus zero gives "-0x0p+0".
    if (x == 0) return out + "0p+0";
    const std::uint64_t significand = ComplexMath::BitsOf(x).significand;
    // Moves the highest set bit to bit 63, so the first digit is 8 to f even for a denormal value.
    const std::uint64_t m = significand << std::countl_zero(significand);
    static constexpr char kDigits[] = "0123456789abcdef";
    out += kDigits[m >> 60];
    // The top digit is out; the loop ends once only zero bits remain, which drops trailing zeros
    // and, for a value such as 1, the point too.
    std::uint64_t rest = m << 4;
    if (rest != 0) out += '.';
    while (rest != 0) {
        out += kDigits[rest >> 60];
        rest <<= 4;
    }
    // The first digit's top bit is worth 8, or 2 to the power 3, so the exponent is three below
    // that of the value. For 1 the digit is 8 and the exponent 0 - 3, giving "0x8p-3"; for 10 it
    // is "0xap+0".
    const int exponent = ComplexMath::ILogB(x) - 3;
    out += exponent < 0 ? "p-" : "p+";
    out += std::to_string(exponent < 0 ? -exponent : exponent);
    return out;
}

// The -1 for any other character is what makes ReadHex refuse a text. Capitals are read too,
// although Hex writes small letters.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes at most 16 significant digits, so the significand is read exactly.
bool ReadHex(const std::string& text, Extended& value) {
    // Searching backwards from position 0 can match only there, so this asks whether the text
    // starts with a minus.
    const bool negative = text.rfind('-', 0) == 0;
    std::size_t i = negative ? 1 : 0;
    if (text.compare(i, 2, "0x") != 0) return false;
    i += 2;
    std::uint64_t significand = 0;
    int used = 0, fraction = 0, digits = 0;
    bool point = false;
    for (; i < text.size() && text[i] != 'p'; ++i) {
        // A second point falls through to HexDigit, which refuses it.
        if (text[i] == '.' && !point) {
            point = true;
            continue;
        }
        const int d = HexDigit(text[i]);
        if (d < 0) return false;
        ++digits;
        if (point) ++fraction;
        // Leading zeros do not use up the 16 digits, but those after the point have already been
        // counted in fraction. "0x0.08p+0" therefore gives significand 8 and fraction 2, which is
        // 8 times 2 to the power -8.
        if (significand == 0 && d == 0) continue;
        // Sixteen digits of four bits fill the 64-bit significand; one more would push the top
        // digit out, so the text is refused.
        if (++used > 16) return false;
        significand = significand << 4 | static_cast<std::uint64_t>(d);
    }
    // Without a 'p' the loop stops at the end of the text, and with a final 'p' one short of it;
    // both lack an exponent and are refused here, before the pointer below is read.
    if (digits == 0 || i + 1 >= text.size()) return false;
    int exponent = 0;
    const char* first = text.data() + i + 1;
    // from_chars accepts a minus sign but no plus, which Hex writes for exponents of zero and
    // above.
    if (*first == '+') ++first;
    const char* last = text.data() + text.size();
    const auto [stop, error] = std::from_chars(first, last, exponent);
    // An exponent too large for int sets error; text left over after the number shows as stop
    // short of last.
    if (error != std::errc() || stop != last) return false;
    // Each digit after the point was shifted in as a whole one, so it costs four powers of two.
    // "0xa.8p-5" reads as 168 with fraction 1, and 168 times 2 to the power -9 is 0.328125.
    value = ComplexMath::ScaleB(Extended(significand), exponent - 4 * fraction);
    if (negative) value = -value;
    return true;
}

// Compares the stored fields, since == would take zeros of opposite sign as equal and a NaN as
// different from itself.
bool SameBits(Extended a, Extended b) { return ComplexMath::BitsOf(a) == ComplexMath::BitsOf(b); }

// A part given as NumberToText at 18 digits, or as its exact value in %La form.
bool PartMatches(const std::string& expected, Extended actual, std::string& shown) {
    // The expected text picks the notation, and the actual value is shown in the same one, so the
    // two sides of a failure can be compared by eye.
    const bool hex = expected.rfind("0x", 0) == 0 || expected.rfind("-0x", 0) == 0;
    if (hex) {
        shown = Hex(actual);
        Extended value = 0;
        // A misspelt value fails with its own message, so it is not mistaken for a wrong result of
        // the calculator.
        if (!ReadHex(expected, value)) Fail("not a hexadecimal value: " + Quote(expected));
        return SameBits(value, actual);
    }
    shown = Quote(Calc::NumberToText(actual, 18));
    return Calc::NumberToText(actual, 18) == expected;
}

int ParseInt(const Token& token) {
    // The empty text must be caught here: strtol would stop at its terminator and the test below
    // would accept it as 0.
    if (token.quoted || token.text.empty()) Fail("a number is expected, not " + Quote(token.text));
    char* end = nullptr;
    const long value = std::strtol(token.text.c_str(), &end, 10);
    // Trailing characters, as in "12x", leave end before the terminator. On overflow strtol
    // returns the limit of long, which is outside this range, so errno need not be read.
    if (*end != '\0' || value < -1000000 || value > 1000000) Fail("not a number: " + token.text);
    return static_cast<int>(value);
}

// The count includes the command word, hence the one less in the message: Need(t, 3) complains
// that the command takes 2 arguments. The token list must not be empty.
void Need(const std::vector<Token>& t, std::size_t count) {
    if (t.size() != count) Fail("'" + t[0].text + "' takes " + std::to_string(count - 1) + " arguments");
}

// A word added here needs a branch in Action as well, because the chain there has no final else
// and would let the line pass without doing anything.
bool IsAction(const std::string& command) {
    return command == "type" || command == "caret" || command == "select" || command == "paste" || command == "click" ||
           command == "run" || command == "set" || command == "leave" || command == "resize" || command == "close" ||
           command == "press";
}

// RequireUsable relies on this list to tell the dialog's controls from the others, so a control
// added to the dialog belongs here too.
bool InDialog(ControlId id) { return id == ControlId::SetupSpinEdit1 || id == ControlId::SetupButton1; }

// A quoted name is refused even if it exists, since quotes mark text in the script language.
ControlId Control(const Token& token) {
    const auto id = Calc::ControlByName(token.text);
    if (!id || token.quoted) Fail("unknown control " + Quote(token.text));
    return *id;
}

ControlId TextControl(const Token& token) {
    const ControlId id = Control(token);
    const ControlKind kind = Calc::Info(id).kind;
    if (kind != ControlKind::Field && kind != ControlKind::SpinBox) Fail(token.text + " has no text");
    return id;
}

// Used when the front message is of the wrong kind, so the failure names what was shown instead. A
// message of kind Other brings its own word for that.
std::string Describe(const ShownMessage& m) {
    switch (m.kind) {
        case ShownMessage::Kind::Plain: return "message " + Quote(m.text);
        case ShownMessage::Kind::Fault: return "fault report " + Quote(m.text);
        case ShownMessage::Kind::Other: break;
    }
    return m.other + " " + Quote(m.text);
}

}  // namespace

// ------------------------------------------------------------ parsing

ParsedScript ParseScript(const std::string& fileName, const std::string& content) {
    ParsedScript script;
    script.fileName = fileName;
    std::istringstream in(content);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        ScriptLine line;
        line.number = number;
        if (!Tokenize(text, line.tokens, line.error)) {
            // Tokens split off before the error are dropped, so a header with an unclosed name
            // starts no scenario. The line goes to the scenario before it, or to the stray lines,
            // and its error is reported from there.
            line.tokens.clear();
        } else if (line.tokens.empty()) {
            // Blank and comment lines are counted but not stored, which is why Execute may read
            // the first token without a test.
            continue;
        } else if (line.tokens[0].text == "scenario" && !line.tokens[0].quoted) {
            // A new header also ends the scenario before it, so a failure found at that scenario's
            // end points to this line.
            if (!script.scenarios.empty()) script.scenarios.back().endLine = number;
            ScenarioScript scenario;
            scenario.name = line.tokens.size() > 1 ? line.tokens[1].text : "";
            scenario.line = number;
            // The scenario is kept despite a bad header, so that its run can report the header and
            // count as failed.
            scenario.badHeader = line.tokens.size() != 2 || !line.tokens[1].quoted;
            script.scenarios.push_back(scenario);
            continue;
        }
        if (script.scenarios.empty()) {
            script.stray.push_back(line);
        } else {
            script.scenarios.back().lines.push_back(line);
        }
    }
    if (!script.scenarios.empty()) script.scenarios.back().endLine = number + 1;
    return script;
}

// ------------------------------------------------------------ one line

void Scenario::RequireNoMessage() {
    // Looks at the oldest message without removing it; only an expect line takes messages off the
    // queue.
    std::deque<ShownMessage>& messages = driver_.Messages();
    if (messages.empty()) return;
    const ShownMessage& m = messages.front();
    const std::string kind = m.kind == ShownMessage::Kind::Fault   ? "fault report"
                             : m.kind == ShownMessage::Kind::Plain ? "message"
                                                                   : m.other;
    Fail("a " + kind + " was not expected: " + Quote(m.text));
}

// While the dialog is open only its own controls can be used, and only then.
void Scenario::RequireUsable(ControlId id) {
    // Asked anew for each line, as the line before may have opened or closed the dialog.
    const bool open = driver_.SetupOpen();
    if (open && !InDialog(id)) Fail("the precision dialog is open");
    if (!open && InDialog(id)) Fail("the precision dialog is not open");
}

// Expect lines may run while messages wait and after the main window has closed; actions may not.
void Scenario::Execute(const std::vector<Token>& t) {
    if (IsAction(t[0].text)) {
        RequireNoMessage();
        if (closed_) Fail("no action may follow the closing of the main window");
        Action(t);
        // Read after the action, so the line that closes the window still runs and the next action
        // is refused.
        closed_ = driver_.Model().Form1.Closed();
    } else if (t[0].text == "expect") {
        Expect(t);
    } else {
        Fail("unknown command " + Quote(t[0].text));
    }
}

// Each branch checks its arguments and the dialog's state before it works the driver, so a line
// refused there leaves the calculator as it was. An unknown handler name is the exception, as only
// RunHandler can tell.
void Scenario::Action(const std::vector<Token>& t) {
    const std::string& command = t[0].text;
    if (command == "type") {
        Need(t, 3);
        const ControlId id = TextControl(t[1]);
        RequireUsable(id);
        driver_.Type(id, t[2].text);
    } else if (command == "caret") {
        Need(t, 3);
        const ControlId id = TextControl(t[1]);
        RequireUsable(id);
        driver_.SetCaret(id, ParseInt(t[2]));
    } else if (command == "select") {
        Need(t, 4);
        const ControlId id = TextControl(t[1]);
        RequireUsable(id);
        driver_.Select(id, ParseInt(t[2]), ParseInt(t[3]));
    } else if (command == "paste") {
        // "paste F TEXT" pastes over the whole text, "paste F TEXT at caret" where the
        // caret and selection are.
        const bool atCaret = t.size() == 5 && t[3].text == "at" && t[4].text == "caret" && !t[3].quoted && !t[4].quoted;
        // The full "at caret" tail already fixes the count at five tokens. Anything else, such as
        // a lone "at" or a quoted "caret", must fit the three-token form and fails here.
        if (!atCaret) Need(t, 3);
        const ControlId id = TextControl(t[1]);
        RequireUsable(id);
        driver_.Paste(id, t[2].text, !atCaret);
    } else if (command == "click") {
        Need(t, 2);
        const ControlId id = Control(t[1]);
        RequireUsable(id);
        // The refusal is a reason in words; an empty one lets the click go ahead.
        const std::string refusal = driver_.ClickRefusal(id);
        if (!refusal.empty()) Fail("cannot click " + t[1].text + ": " + refusal);
        // On the Qt windows this call may block in a modal loop, and the script's next lines then
        // run before it returns.
        driver_.Click(id);
    } else if (command == "run") {
        Need(t, 2);
        const std::string& name = t[1].text;
        const bool dialogHandler = name == "Setup.Button1Click";
        const bool open = driver_.SetupOpen();
        // One handler belongs to the open dialog and all others to the closed one, so unequal
        // flags cover both mistakes, and the value of open tells which message fits.
        if (open != dialogHandler) Fail(open ? "the precision dialog is open" : "the precision dialog is not open");
        if (!driver_.RunHandler(name)) Fail("no handler " + Quote(name));
    } else if (command == "set") {
        Need(t, 3);
        const ControlId id = Control(t[1]);
        if (Calc::Info(id).kind != ControlKind::SpinBox) Fail(t[1].text + " is not a spin box");
        RequireUsable(id);
        driver_.SetSpin(id, ParseInt(t[2]));
    } else if (command == "leave") {
        Need(t, 2);
        const ControlId id = Control(t[1]);
        if (Calc::Info(id).kind != ControlKind::SpinBox) Fail(t[1].text + " is not a spin box");
        RequireUsable(id);
        driver_.Leave(id);
    } else if (command == "close") {
        Need(t, 2);
        if (t[1].quoted || t[1].text != "Setup") Fail("only the precision dialog's close box is modelled");
        if (!driver_.SetupOpen()) Fail("the precision dialog is not open");
        driver_.CloseSetupByCloseBox();
    } else if (command == "press") {
        Need(t, 2);
        if (t[1].quoted || t[1].text != "Esc") Fail("only Esc can be pressed");
        if (!driver_.SetupOpen()) Fail("Esc is modelled only in the precision dialog");
        driver_.PressEscapeInSetup();
    } else if (command == "resize") {
        Need(t, 4);
        if (t[1].text != "Plane") Fail("only the plane window can be resized");
        if (driver_.SetupOpen()) Fail("the precision dialog is open");
        driver_.ResizePlane(ParseInt(t[2]), ParseInt(t[3]));
    }
}

void Scenario::ExpectState(ControlId id, const std::string& state) {
    const Calc::ControlInfo& info = Calc::Info(id);
    bool actual = false;
    std::string opposite;
    if (state == "enabled" || state == "disabled") {
        const bool enabled = driver_.Enabled(id);
        // Here actual says whether the expectation holds, and opposite names the state found.
        // Expecting "disabled" of an enabled control compares false with true, so the line fails
        // and shows "enabled".
        actual = (state == "enabled") == enabled;
        opposite = enabled ? "enabled" : "disabled";
    } else if (state == "checked" || state == "unchecked" || state == "selected") {
        if (info.kind != ControlKind::CheckBox && info.kind != ControlKind::RadioButton)
            Fail(info.name + std::string(" cannot be checked"));
        const bool checked = driver_.Checked(id);
        // "checked" and "selected" mean the same for both kinds of control. If the control is
        // checked, "unchecked" gives true != true and fails, while the other two give false !=
        // true and hold.
        actual = (state == "unchecked") != checked;
        opposite = checked ? (info.kind == ControlKind::RadioButton ? "selected" : "checked") : "unchecked";
    } else if (state == "visible" || state == "hidden") {
        const bool visible = driver_.Visible(id);
        actual = (state == "visible") == visible;
        opposite = visible ? "visible" : "hidden";
    } else {
        Fail("unknown state " + Quote(state));
    }
    if (!actual) Mismatch(info.name, state, opposite);
}

void Scenario::ExpectComplex(const std::string& what, const Calc::TComplex& z, const Token& re, const Token& im) {
    std::string shownRe, shownIm;
    // Both parts are worked out before either is judged, so a failure shows the whole number even
    // if only one part is wrong.
    const bool okRe = PartMatches(re.text, z.Re, shownRe);
    const bool okIm = PartMatches(im.text, z.Im, shownIm);
    if (!okRe || !okIm) Mismatch(what, Quote(re.text) + " " + Quote(im.text), shownRe + " " + shownIm);
}

void Scenario::Expect(const std::vector<Token>& t) {
    if (t.size() < 2) Fail("'expect' needs something to expect");
    const Calc::TForm1& form = driver_.Model().Form1;
    const std::string& what = t[1].text;
    if (what == "message" || what == "fault") {
        Need(t, 3);
        const bool fault = what == "fault";
        const std::string kind = fault ? "fault report" : "message";
        std::deque<ShownMessage>& messages = driver_.Messages();
        if (messages.empty()) Mismatch(kind, Quote(t[2].text), "none shown");
        // Copied because pop_front destroys the element, and the text is still needed for the
        // checks below.
        const ShownMessage m = messages.front();
        // Taken off the queue before it is compared, so messages have to be expected in the order
        // they were shown.
        messages.pop_front();
        const ShownMessage::Kind wanted = fault ? ShownMessage::Kind::Fault : ShownMessage::Kind::Plain;
        if (m.kind != wanted) Mismatch(kind, Quote(t[2].text), Describe(m));
        if (m.text != t[2].text) Mismatch(kind, Quote(t[2].text), Quote(m.text));
    } else if (what == "exact") {
        Need(t, 3);
        if (t[2].text != "on" && t[2].text != "off") Fail("exact is on or off");
        const std::string actual = form.FExactShown ? "on" : "off";
        if (actual != t[2].text) Mismatch("FExactShown", t[2].text, actual);
    } else if (what == "width") {
        Need(t, 3);
        const int width = driver_.ClientWidth();
        if (width != ParseInt(t[2])) Mismatch("width", t[2].text, std::to_string(width));
    } else if (what == "pending") {
        Need(t, 3);
        if (form.PendingOperation() != ParseInt(t[2]))
            Mismatch("pending operation", t[2].text, std::to_string(form.PendingOperation()));
    } else if (what == "register") {
        Need(t, 5);
        const int n = ParseInt(t[2]);
        // The range is checked before the cast below, which would turn a negative number into a
        // huge index.
        if (n < 0 || n > 10) Fail("registers are 0..10");
        ExpectComplex("register " + t[2].text, form.FRegisters[static_cast<std::size_t>(n)], t[3], t[4]);
    } else if (what == "operand") {
        Need(t, 5);
        if (t[2].text != "A" && t[2].text != "B") Fail("operands are A and B");
        ExpectComplex("operand " + t[2].text, t[2].text == "A" ? form.FOperandA : form.FOperandB, t[3], t[4]);
    } else if (what == "closed") {
        Need(t, 2);
        if (!form.Closed()) Mismatch("main window", "closed", "open");
    } else if (what == "focus") {
        Need(t, 3);
        const ControlId id = Control(t[2]);
        const std::string actual = driver_.Focus();
        if (actual != Calc::Info(id).name) Mismatch("focus", t[2].text, actual);
    } else if (what == "Plane" && t.size() >= 3 && t[2].text == "vector") {
        // This branch stands before the general one for controls; other expectations about Plane
        // go on to that one.
        const std::optional<PlaneVector> vector = driver_.LastPlaneVector();
        const std::string actual =
            vector ? std::to_string(vector->x) + " " + std::to_string(vector->y) : std::string("none");
        if (t.size() == 4 && t[3].text == "none") {
            if (vector) Mismatch("plane vector", "none", actual);
        } else {
            Need(t, 5);
            // The test for a missing vector comes first, as the comparisons after it read through
            // the optional.
            if (!vector || vector->x != ParseInt(t[3]) || vector->y != ParseInt(t[4]))
                Mismatch("plane vector", t[3].text + " " + t[4].text, actual);
        }
    } else {
        // Any other word must be a control's name, so a misspelt keyword is reported as an unknown
        // control.
        const ControlId id = Control(t[1]);
        // Quotes decide the meaning: a quoted third token is compared with the control's text, a
        // bare one is a state. So "enabled" in quotes asks for that very text.
        if (t.size() == 3 && t[2].quoted) {
            const ControlKind kind = Calc::Info(id).kind;
            if (kind != ControlKind::Field && kind != ControlKind::SpinBox) Fail(what + " has no text");
            const std::string actual = driver_.Text(id);
            if (actual != t[2].text) Mismatch(what, Quote(t[2].text), Quote(actual));
        } else if (t.size() == 4 && (t[2].text == "caption" || t[2].text == "hint")) {
            const std::string actual = t[2].text == "caption" ? driver_.Caption(id) : driver_.Hint(id);
            if (actual != t[3].text) Mismatch(what + " " + t[2].text, Quote(t[3].text), Quote(actual));
        } else if (t.size() == 3) {
            ExpectState(id, t[2].text);
        } else {
            Fail("cannot read this expectation");
        }
    }
}

// ------------------------------------------------------------ reporting

ScenarioRun::ScenarioRun(const std::string& fileName, const ScenarioScript& script, std::ostream& out, Totals& totals)
    : fileName_(fileName), script_(script), out_(out), totals_(totals) {
    // Failing here makes MoreLines false from the start: no line runs, and Finish still counts the
    // scenario.
    if (script_.badHeader) Fail(script_.line, "a scenario needs one quoted name");
}

// Writes only and leaves the totals alone, so a scenario with several reported lines still counts
// once.
void ScenarioRun::Report(int line, const std::string& message) {
    out_ << fileName_ << ":" << line << ": " << (script_.name.empty() ? "" : "[" + script_.name + "] ") << message
         << "\n";
}

void ScenarioRun::Fail(int line, const std::string& message) {
    // Only the first failure of a scenario is reported; later lines do not run.
    if (failed_) return;
    Report(line, message);
    failed_ = true;
}

void ScenarioRun::RunNextLine(Scenario& scenario) {
    // The index moves on before the line runs, so a nested call takes the following line. This
    // reference stays with its own line, whose failure is then reported under the right number.
    // Callers must ask MoreLines first.
    const ScriptLine& line = script_.lines[next_++];
    if (!line.error.empty()) {
        Fail(line.number, line.error);
        return;
    }
    try {
        scenario.Execute(line.tokens);
    } catch (const Failure& f) {
        Fail(line.number, f.message);
    }
}

void ScenarioRun::Finish(Scenario& scenario) {
    // The Qt runner can get here twice for one scenario, first inside the dialog's loop and again
    // at the top level; the flag keeps the count and the reports single.
    if (finished_) return;
    finished_ = true;
    // After a failure, messages left in the queue say nothing new, so the end check is skipped.
    if (!failed_) {
        try {
            scenario.Finish();
        } catch (const Failure& f) {
            Fail(script_.endLine, f.message);
        }
    }
    // A line that does not split into tokens is reported even after a failure.
    for (std::size_t i = next_; i < script_.lines.size(); ++i)
        if (!script_.lines[i].error.empty()) Report(script_.lines[i].number, script_.lines[i].error);
    // Counted last, because the end check above can itself fail the scenario.
    if (failed_) {
        ++totals_.failed;
    } else {
        ++totals_.passed;
    }
}

void ReportStrayLines(const ParsedScript& script, std::ostream& out, Totals& totals) {
    for (const ScriptLine& line : script.stray) {
        out << script.fileName << ":" << line.number << ": "
            << (line.error.empty() ? std::string("a command before the first scenario") : line.error) << "\n";
        // Each stray line counts as one failure, so the failed total can exceed the number of
        // scenarios.
        ++totals.failed;
    }
}

void RunHeadless(const std::vector<ParsedScript>& scripts, std::ostream& out, Totals& totals) {
    for (const ParsedScript& script : scripts) {
        ReportStrayLines(script, out, totals);
        for (const ScenarioScript& scenarioScript : script.scenarios) {
            // A new driver for each scenario keeps registers, windows and messages from carrying
            // over. It is declared before the interpreter, which holds a reference to it.
            HeadlessDriver driver;
            Scenario scenario(driver);
            ScenarioRun run(script.fileName, scenarioScript, out, totals);
            while (run.MoreLines()) run.RunNextLine(scenario);
            // Needed even when no line ran, since only this call adds the scenario to the totals.
            run.Finish(scenario);
        }
    }
}

}  // namespace CalcScript
