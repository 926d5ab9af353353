// The whole calculator, headless, driven by a sequence of user events decoded from
// the fuzzer's bytes: typing, caret moves and selections, pastes and edits reported
// as the text they leave, clicks (through Click where the control can be clicked,
// through the handler by name even where it is disabled), the spin boxes, the
// precision dialog and plane resizes. After every event it checks that
//  - the stack never grew deeper than a fixed bound inside any view callback;
//  - every message shown is one of the program's texts or a default report of a
//    fault (a conversion fault naming the text of a field that does not read);
//  - no register, operand, the exact value or the plane's number holds an
//    infinity or a NaN;
//  - what a view mirrors through the change notifications is what the model
//    holds (texts, carets, captions, hints, enabled and checked states, width,
//    focus, visibility of the dialog and the plane window, the plane's picture);
//  - the texts are well-formed (UTF-8 of the typed and pasted alphabet, caret
//    and selection inside) and no longer than the event allows (see Bound);
//  - a paste into a spin box, which has no change reaction, leaves exactly the old
//    text with its selection replaced by as much of the paste as fits in 2
//    characters, and an edit leaves exactly its text where that fits.
// A run ends when the main window closes. Set CALC_FUZZ_SCENARIO=1 to print each
// input as a scenario for calc-script. Every event is timed as well: one slower
// than kEventLimit stops the run (see there).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "Utf8.h"
#include "calc/Calculator.h"
#include "calc/HeadlessView.h"
#include "calc/NumberText.h"
#include "calc/TextBox.h"

using ComplexMath::Extended;

namespace {

using namespace Calc;

// The calculator nests change reactions and message boxes, but never by the length
// of a text; a quarter of a MiB is far above the depth of any legitimate chain.
constexpr std::ptrdiff_t kStackBound = 256 * 1024;
// The longest text NumberToText writes: "-1,23456789012345678E-4932" at 18 digits.
constexpr int kLongestNumberText = 26;
constexpr int kMaxEvents = 4000;
// The longest one event (a key with its change reactions and messages, a paste,
// a burst of typing) may take. A key is to answer within 1 ms in an optimised
// build; here the sanitizers and the checking view's work inside the callbacks add
// to that, yet the corpus's slowest event took 0.3 ms. 100 ms is a hundred times
// the goal: a correct build never reaches it, while a routine's slow path at an
// extreme argument (MPC's own functions take 20 ms to seconds there) does.
// libFuzzer's -timeout counts whole seconds for an input of up to 4000 events, too
// coarse to see one slow key. CALC_FUZZ_EVENT_LIMIT_MS overrides the limit.
std::chrono::nanoseconds kEventLimit = std::chrono::milliseconds(100);

// The typed and pasted alphabet: digits (more of them, so numbers form), the
// characters of the number text form, signs, the full stop, a blank, letters,
// Cyrillic (with the Cyrillic Е that looks like E), a 3- and a 4-byte character,
// and the control characters a keyboard types.
const std::string_view kAlphabet[] = {
    "0",  "1",  "2",  "3",  "4",    "5", "6", "7", "8", "9", "0", "1", "5", "9", ",", ",",
    "E",  "E",  "e",  "-",  "-",    "+", ".", " ", "a", "x", "Z", "ж", "Е", "ё", "€", "\xF0\x9F\x98\x80",
    "\b", "\b", "\r", "\t", "\x1B",
};

const char* const kPlainMessages[] = {
    "Слишком большой результат",
    "Деление на ноль",
    "Неопределенность 0^0",
    "Логарифм равен минус бесконечности",
    "Результат 1*(Pi/2 + i*бесконечность)",
    "Результат -1*(Pi/2 + i*бесконечность)",
    "Результат 1*(бесконечность - i*Pi/2)",
    "Результат -1*(бесконечность - i*Pi/2)",
};

const char* const kArithmeticReports[] = {
    "Invalid floating point operation.",
    "Floating point division by zero.",
    "Floating point overflow.",
};

constexpr ControlId kFields[] = {ControlId::Edit1, ControlId::Edit2, ControlId::Edit3, ControlId::Edit4};
constexpr ControlId kMainTyped[] = {ControlId::Edit1, ControlId::Edit2, ControlId::Edit3, ControlId::Edit4,
                                    ControlId::SpinEdit1};
// Boxes whose texts are checked: the four fields, the selector, the dialog's spin edit.
constexpr int kBoxes = 6;

bool IsField(ControlId id) { return id <= ControlId::Edit4; }
bool InDialog(ControlId id) { return id == ControlId::SetupSpinEdit1 || id == ControlId::SetupButton1; }

// The keypad keys that append to the target field (+1 character, E- +2).
bool AppendsToTarget(ControlId id) {
    for (int n : {13, 36, 38, 39, 40, 41, 42, 43, 44, 45, 46, 49, 50})
        if (id == ButtonId(n)) return true;
    return false;
}

struct Controls {
    std::vector<ControlId> clickable;   // push buttons, check boxes, radio buttons, menu items
    std::vector<ControlId> focusable;   // of the main window
    std::vector<std::string> handlers;  // "<name>Click" of every clickable control
};

const Controls& AllControls() {
    static const Controls controls = [] {
        Controls c;
        for (int i = 0; i < ControlCount; ++i) {
            const auto id = static_cast<ControlId>(i);
            const ControlKind kind = Info(id).kind;
            if (kind == ControlKind::Button || kind == ControlKind::CheckBox || kind == ControlKind::RadioButton ||
                kind == ControlKind::MenuItem) {
                c.clickable.push_back(id);
                c.handlers.push_back(std::string(Info(id).name) + "Click");
            }
            if (!InDialog(id) &&
                (kind == ControlKind::Button || kind == ControlKind::CheckBox || kind == ControlKind::RadioButton ||
                 kind == ControlKind::Field || kind == ControlKind::SpinBox))
                c.focusable.push_back(id);
        }
        return c;
    }();
    return controls;
}

// ------------------------------------------------------------ statistics

struct Statistics {
    unsigned long long inputs = 0;
    unsigned long long events = 0;
    std::ptrdiff_t deepestStack = 0;
    std::size_t mostMessagesInOneEvent = 0;
    std::chrono::nanoseconds slowestEvent{0};
    char slowestEventLine[160] = "";  // its first line in the scenario; no allocation an input leaves behind
};
Statistics stats;

void PrintStatistics() {
    std::fprintf(stderr,
                 "calculator_fuzzer: %llu events in %llu inputs; deepest stack in a view callback %td bytes; "
                 "most messages in one event %zu; slowest event %.3f ms: %s\n",
                 stats.events, stats.inputs, stats.deepestStack, stats.mostMessagesInOneEvent,
                 std::chrono::duration<double, std::milli>(stats.slowestEvent).count(), stats.slowestEventLine);
}

// ------------------------------------------------------------ the run's log, as a scenario

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\b') {
            out += "\\b";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// One line of the input's scenario. A documented plain message is kept by pointer,
// so a long repair chain costs no allocation per message.
struct TLine {
    std::string text;
    const char* message = nullptr;
};

// The current input's events and messages; owned by LLVMFuzzerTestOneInput, so that
// everything an input allocates is freed by its end (libFuzzer reruns an input to
// look for leaks when it is not).
std::vector<TLine>* scenario = nullptr;

void Log(std::string line) { scenario->push_back({std::move(line), nullptr}); }

void PrintScenario(std::FILE* out, const char* title) {
    std::fprintf(out, "scenario %s\n", Quoted(title).c_str());
    for (const TLine& line : *scenario) {
        if (line.message != nullptr) {
            std::fprintf(out, "expect message %s\n", Quoted(line.message).c_str());
        } else {
            std::fprintf(out, "%s\n", line.text.c_str());
        }
    }
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "calculator_fuzzer: %s\nThe events so far, as a scenario:\n", what.c_str());
    PrintScenario(stderr, "fuzzer finding");
    std::abort();
}

// ------------------------------------------------------------ the numbers

// index: of FRegisters, or -1 for the single number named by what.
void CheckFinite(const char* what, int index, const TComplex& z) {
    if (!std::isfinite(z.Re) || !std::isfinite(z.Im)) {
        char text[160];
        if (index >= 0) {
            std::snprintf(text, sizeof text, "%s[%d] holds %La + i*%La", what, index, z.Re, z.Im);
        } else {
            std::snprintf(text, sizeof text, "%s holds %La + i*%La", what, z.Re, z.Im);
        }
        Fail(text);
    }
}

// No register, operand, exact value or plane number is ever an infinity or a NaN:
// checked after every event and inside every view callback, mid-handler.
void CheckNumbers(const TCalculator& calc) {
    for (std::size_t i = 0; i < calc.Form1.FRegisters.size(); ++i)
        CheckFinite("FRegisters", static_cast<int>(i), calc.Form1.FRegisters[i]);
    CheckFinite("FOperandA", -1, calc.Form1.FOperandA);
    CheckFinite("FOperandB", -1, calc.Form1.FOperandB);
    CheckFinite("the plane's FNumber", -1, calc.Form3.FNumber);
}

// ------------------------------------------------------------ the view

// What a view keeps of the model, updated only by the notifications. A view that
// mirrors this way shows what the model holds only if every change is notified.
struct TMirror {
    struct Box {
        std::string text;
        int caret = 0, selStart = 0, selLength = 0;
    };
    Box boxes[kBoxes];  // Edit1..Edit4, SpinEdit1, the dialog's spin edit
    TControlState states[ControlCount];
    int width = 0;
    ControlId focus1 = ControlId::Edit2;
    ControlId focus2 = ControlId::SetupSpinEdit1;
    bool setupVisible = false;
    bool planeVisible = false;
    bool closed = false;
};

int BoxIndex(ControlId id) { return id == ControlId::SpinEdit1 ? 4 : static_cast<int>(id); }

class TCheckingView : public THeadlessView {
public:
    const char* stackBase = nullptr;
    std::size_t messagesThisEvent = 0;

    void Bind(TCalculator& calc) {
        calc_ = &calc;
        Attach(calc);
        for (int i = 0; i < ControlCount; ++i) MirrorControl(static_cast<ControlId>(i));
        mirror_.focus1 = calc.Form1.Focus();
        mirror_.focus2 = calc.Form2.Focus();
        mirror_.setupVisible = calc.Form2.Visible();
        mirror_.planeVisible = calc.Form3.Visible();
        mirror_.closed = calc.Form1.Closed();
        PaintRecord();
    }

    const TMirror& Mirror() const { return mirror_; }
    bool PictureCurrent() const {
        const TForm3& plane = calc_->Form3;
        return paintedRe_ == plane.FNumber.Re && paintedIm_ == plane.FNumber.Im &&
               paintedWidth_ == plane.ClientWidth() && paintedHeight_ == plane.ClientHeight();
    }

    void ShowMessage(const std::string& text) override {
        Measure();
        CountMessage();
        for (const char* documented : kPlainMessages) {
            if (text == documented) {
                scenario->push_back({std::string(), documented});
                return;
            }
        }
        Log("expect message " + Quoted(text));
        Fail("an undocumented message: " + Quoted(text));
    }

    void ShowFaultReport(const std::string& text) override {
        Measure();
        CountMessage();
        Log("expect fault " + Quoted(text));
        for (const char* documented : kArithmeticReports)
            if (text == documented) return;
        // "'<text>' is not a valid floating point value.": the text read is a field's
        // text as it stands, and it really is not a number.
        constexpr std::string_view tail = "' is not a valid floating point value.";
        if (text.size() < tail.size() + 1 || text.front() != '\'' ||
            std::string_view(text).substr(text.size() - tail.size()) != tail)
            Fail("an undocumented default report: " + Quoted(text));
        const std::string named = text.substr(1, text.size() - 1 - tail.size());
        bool inField = false;
        if (calc_ != nullptr)
            for (const ControlId field : kFields) inField = inField || calc_->Form1.Text(field) == named;
        if (!inField) Fail("a conversion fault names " + Quoted(named) + ", the text of no field");
        bool reads = false;
        try {
            (void)TextToNumber(named);
            reads = true;
        } catch (const ConversionFault&) {
        }
        if (reads) Fail("a conversion fault names " + Quoted(named) + ", which is a number");
    }

    void ShowSetupModal() override {
        Measure();
        // The dialog opens with its spin edit focused (the Qt view focuses it here).
        mirror_.focus2 = ControlId::SetupSpinEdit1;
    }

    void PlaneVisibilityChanged() override {
        Measure();
        if (calc_ != nullptr) mirror_.planeVisible = calc_->Form3.Visible();
    }

    void RaisePlane() override { Measure(); }

    void RepaintPlane() override {
        Measure();
        THeadlessView::RepaintPlane();
        if (calc_ != nullptr) PaintRecord();
    }

    void FocusChanged(ControlId control) override {
        Measure();
        if (InDialog(control)) {
            mirror_.focus2 = control;
        } else {
            mirror_.focus1 = control;
        }
    }

    void MainWindowClosed() override {
        Measure();
        THeadlessView::MainWindowClosed();
        mirror_.closed = true;
    }

    void Changed(ControlId control) override {
        Measure();
        // FormCreate notifies before the calculator exists; Bind takes everything then.
        if (calc_ != nullptr) MirrorControl(control);
    }

private:
    void Measure() {
        const auto* here = static_cast<const char*>(__builtin_frame_address(0));
        const std::ptrdiff_t depth = stackBase - here;
        stats.deepestStack = std::max(stats.deepestStack, depth);
        if (depth > kStackBound) Fail("the stack is " + std::to_string(depth) + " bytes deep in a view callback");
        if (calc_ != nullptr) CheckNumbers(*calc_);
    }

    void CountMessage() {
        ++messagesThisEvent;
        stats.mostMessagesInOneEvent = std::max(stats.mostMessagesInOneEvent, messagesThisEvent);
    }

    void PaintRecord() {
        const TForm3& plane = calc_->Form3;
        paintedRe_ = plane.FNumber.Re;
        paintedIm_ = plane.FNumber.Im;
        paintedWidth_ = plane.ClientWidth();
        paintedHeight_ = plane.ClientHeight();
    }

    void MirrorControl(ControlId id) {
        const TCalculator& calc = *calc_;
        if (id == ControlId::MainWindow) {
            mirror_.width = calc.Form1.ClientWidth();
        } else if (id == ControlId::Setup) {
            mirror_.setupVisible = calc.Form2.Visible();
        } else if (id == ControlId::SetupSpinEdit1) {
            const TTextBox& box = calc.Form2.SpinEdit1();
            mirror_.boxes[5] = {box.Text(), box.Caret(), box.SelectionStart(), box.SelectionLength()};
        } else if (id < ControlId::SetupSpinEdit1) {
            mirror_.states[static_cast<int>(id)] = calc.Form1.State(id);
            if (IsField(id) || id == ControlId::SpinEdit1) {
                const TTextBox& box = calc.Form1.Box(id);
                mirror_.boxes[BoxIndex(id)] = {box.Text(), box.Caret(), box.SelectionStart(), box.SelectionLength()};
            }
        }
    }

    TCalculator* calc_ = nullptr;
    TMirror mirror_;
    Extended paintedRe_ = 0, paintedIm_ = 0;
    int paintedWidth_ = 0, paintedHeight_ = 0;
};

// ------------------------------------------------------------ the checks

const TTextBox& BoxOf(const TCalculator& calc, int i) {
    if (i < 4) return calc.Form1.Box(kFields[i]);
    if (i == 4) return calc.Form1.Box(ControlId::SpinEdit1);
    return calc.Form2.SpinEdit1();
}

const char* BoxName(int i) {
    static const char* const names[kBoxes] = {"Edit1", "Edit2", "Edit3", "Edit4", "SpinEdit1", "Setup.SpinEdit1"};
    return names[i];
}

// Calls each(character) for the characters of UTF-8 text; false when it is malformed.
template <class Each>
bool ForEachCharacter(const std::string& text, Each&& each) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t n = Fuzz::CharacterLength(text, i);
        if (n == 0) return false;
        each(std::string_view(text.data() + i, n));
        i += n;
    }
    return true;
}

bool InAlphabet(std::string_view character) {
    for (const std::string_view a : kAlphabet)
        if (character == a) return true;
    return false;
}

void CheckBoxes(const TCalculator& calc, const int (&bound)[kBoxes]) {
    for (int i = 0; i < kBoxes; ++i) {
        const TTextBox& box = BoxOf(calc, i);
        const std::string& text = box.Text();
        int length = 0;
        bool known = true;
        if (!ForEachCharacter(text, [&](std::string_view c) {
                ++length;
                known = known && InAlphabet(c);
            }))
            Fail(std::string(BoxName(i)) + " holds malformed UTF-8");
        if (!known)
            Fail(std::string(BoxName(i)) + " holds " + Quoted(text) + ", with a character never typed or written");
        if (box.Length() != length) Fail(std::string(BoxName(i)) + ": Length() disagrees with the text");
        const int start = box.SelectionStart(), selected = box.SelectionLength(), caret = box.Caret();
        if (start < 0 || selected < 0 || start + selected > length || caret < 0 || caret > length ||
            (caret != start && caret != start + selected))
            Fail(std::string(BoxName(i)) + ": caret " + std::to_string(caret) + ", selection " + std::to_string(start) +
                 "+" + std::to_string(selected) + " in a text of " + std::to_string(length));
        if (length > bound[i])
            Fail(std::string(BoxName(i)) + " holds " + Quoted(text) + ", " + std::to_string(length) +
                 " characters where at most " + std::to_string(bound[i]) + " can stand");
    }
}

bool SameState(const TControlState& a, const TControlState& b) {
    return a.caption == b.caption && a.hint == b.hint && a.enabled == b.enabled && a.checked == b.checked;
}

void CheckMirror(const TCalculator& calc, const TCheckingView& view) {
    const TMirror& m = view.Mirror();
    for (int i = 0; i < kBoxes; ++i) {
        const TTextBox& box = BoxOf(calc, i);
        const TMirror::Box& b = m.boxes[i];
        if (b.text != box.Text())
            Fail(std::string(BoxName(i)) + " holds " + Quoted(box.Text()) + " but the view was last told " +
                 Quoted(b.text));
        if (b.caret != box.Caret() || b.selStart != box.SelectionStart() || b.selLength != box.SelectionLength())
            Fail(std::string(BoxName(i)) + ": the caret or selection changed without a notification");
    }
    for (int i = 0; i < static_cast<int>(ControlId::SetupSpinEdit1); ++i) {
        const auto id = static_cast<ControlId>(i);
        if (!SameState(m.states[i], calc.Form1.State(id)))
            Fail(std::string(Info(id).name) +
                 ": caption, hint, enabled or checked state changed without a notification");
    }
    if (m.width != calc.Form1.ClientWidth()) Fail("the main window's width changed without a notification");
    if (m.focus1 != calc.Form1.Focus() || m.focus2 != calc.Form2.Focus())
        Fail(std::string("the focus is on ") + Info(calc.Focus()).name + " without a notification");
    if (m.setupVisible != calc.Form2.Visible()) Fail("the dialog opened or closed without a notification");
    if (m.planeVisible != calc.Form3.Visible()) Fail("the plane window showed or hid without a notification");
    if (m.closed != calc.Form1.Closed()) Fail("the main window closed without a notification");
    if (calc.Form3.Visible() && !view.PictureCurrent())
        Fail("the plane window shows a number or size that was not painted");
}

// ------------------------------------------------------------ the events

class TReader {
public:
    TReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    bool Empty() const { return p_ == end_; }
    // Bytes past the end read as zero, so every prefix of an input is an input.
    unsigned Byte() { return p_ == end_ ? 0U : *p_++; }
    template <class T, std::size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Byte() % N];
    }
    template <class T>
    const T& Pick(const std::vector<T>& items) {
        return items[Byte() % items.size()];
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

std::string Text(TReader& in, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += in.Pick(kAlphabet);
    return text;
}

// Upper bounds of the boxes' lengths after an event, from their lengths before it:
// a box only grows by what the event can put there. Typing and a paste (or an
// edit) stop at the limit (40 in a number field, 2 in a spin box); the program
// writes number texts, "0", a digit, or a selector value; a keypad key appends at
// most two characters to its target.
struct Bound {
    int limit[kBoxes];

    explicit Bound(const TCalculator& calc) {
        for (int i = 0; i < kBoxes; ++i) limit[i] = std::max(BoxOf(calc, i).Length(), i < 4 ? kLongestNumberText : 2);
    }
    static int Index(ControlId id) { return id == ControlId::SetupSpinEdit1 ? 5 : BoxIndex(id); }
    static int Limit(ControlId id) {
        return Index(id) < 4 ? TCalculator::FieldTypingLimit : TCalculator::SpinTypingLimit;
    }
    void Typed(ControlId id) {
        const int i = Index(id);
        limit[i] = std::max(limit[i], Limit(id));
    }
    // However long the paste, the box holds no more than the limit, or than it
    // held before when the program had written more.
    void Pasted(ControlId id) { Typed(id); }
    void Appended() {
        for (int i = 0; i < 4; ++i) limit[i] += 2;
    }
};

// Runs one event (a burst of typing: one per character) and says how many ran;
// none when the control drawn cannot be clicked now. While the precision dialog
// is open, only its own controls are used.
unsigned Event(TReader& in, TCalculator& calc, Bound& bound) {
    const Controls& controls = AllControls();
    const bool dialog = calc.SetupOpen();
    const unsigned op = in.Byte() % 32;
    if (op < 12 || op == 31) {
        // One character, or a burst of 2..9 into the same control.
        const ControlId target = dialog ? ControlId::SetupSpinEdit1 : in.Pick(kMainTyped);
        const unsigned count = op == 31 ? 2 + in.Byte() % 8 : 1;
        bound.Typed(target);
        for (unsigned k = 0; k < count; ++k) {
            const std::string_view c = in.Pick(kAlphabet);
            Log("type " + std::string(Info(target).name) + " " + Quoted(c));
            calc.Type(target, std::string(c));
        }
        return count;
    } else if (op < 14) {
        const ControlId field = dialog ? ControlId::SetupSpinEdit1 : in.Pick(kMainTyped);
        const int position = static_cast<int>(in.Byte() % 48) - 2;
        Log("caret " + std::string(Info(field).name) + " " + std::to_string(position));
        calc.SetCaret(field, position);
    } else if (op < 16) {
        const ControlId field = dialog ? ControlId::SetupSpinEdit1 : in.Pick(kMainTyped);
        const int from = static_cast<int>(in.Byte() % 48) - 2;
        const int to = static_cast<int>(in.Byte() % 48) - 2;
        Log("select " + std::string(Info(field).name) + " " + std::to_string(from) + " " + std::to_string(to));
        calc.Select(field, from, to);
    } else if (op == 18) {
        // An edit reported as the text it leaves: characters from..to-1 replaced.
        const ControlId target = dialog ? ControlId::SetupSpinEdit1 : in.Pick(kMainTyped);
        const std::string& old = calc.Box(target).Text();
        const int length = CharacterCount(old);
        int from = std::clamp(static_cast<int>(in.Byte() % 48) - 2, 0, length);
        int to = std::clamp(static_cast<int>(in.Byte() % 48) - 2, 0, length);
        if (from > to) std::swap(from, to);
        const std::string text =
            old.substr(0, ByteOffset(old, from)) + Text(in, in.Byte() % 48) + old.substr(ByteOffset(old, to));
        bound.Pasted(target);
        // The scenario format has no command for it.
        Log("# an edit leaves " + std::string(Info(target).name) + " holding " + Quoted(text));
        calc.EditText(target, text);
        if (!IsField(target) && CharacterCount(text) <= Bound::Limit(target) && calc.Box(target).Text() != text)
            Fail(std::string(Info(target).name) + ": an edit that fits left " + Quoted(calc.Box(target).Text()) +
                 ", not " + Quoted(text));
    } else if (op < 20) {
        const ControlId target = dialog ? ControlId::SetupSpinEdit1 : in.Pick(kMainTyped);
        std::string text;
        if (op == 19) {
            // A long paste: a short pattern repeated up to 1020 characters.
            const std::string pattern = Text(in, 1 + in.Byte() % 4);
            const unsigned repeats = 1 + in.Byte() % 255;
            for (unsigned k = 0; k < repeats; ++k) text += pattern;
        } else {
            text = Text(in, in.Byte() % 24);
        }
        // What a spin box must hold afterwards: its selection replaced by as many
        // characters of the paste as leave it within 2.
        const TTextBox& box = calc.Box(target);
        const std::string& old = box.Text();
        const int room = std::max(0, Bound::Limit(target) - (box.Length() - box.SelectionLength()));
        const std::string expected = old.substr(0, ByteOffset(old, box.SelectionStart())) +
                                     text.substr(0, ByteOffset(text, room)) +
                                     old.substr(ByteOffset(old, box.SelectionStart() + box.SelectionLength()));
        bound.Pasted(target);
        Log("paste " + std::string(Info(target).name) + " " + Quoted(text) + " at caret");
        calc.Paste(target, text);
        if (!IsField(target) && calc.Box(target).Text() != expected)
            Fail(std::string(Info(target).name) + ": a paste left " + Quoted(calc.Box(target).Text()) + ", not " +
                 Quoted(expected));
    } else if (op < 25) {
        const ControlId control = dialog ? ControlId::SetupButton1 : in.Pick(controls.clickable);
        if (op == 24 && !dialog) {
            // Its access letter: it also reaches a key of the hidden keypad, and it
            // ignores a disabled control by itself (the scenario format has no
            // command for it).
            if (AppendsToTarget(control)) bound.Appended();
            Log("# the access letter of " + std::string(Info(control).name));
            calc.PressAccessLetter(control);
            return 1;
        }
        if (!calc.ClickRefusal(control).empty()) return 0;
        if (AppendsToTarget(control)) bound.Appended();
        Log("click " + std::string(Info(control).name));
        calc.Click(control);
    } else if (op < 27) {
        const std::size_t k = in.Byte() % controls.handlers.size();
        const std::string& name = dialog ? std::string("Setup.Button1Click") : controls.handlers[k];
        // The dialog's controls exist for the user only while it is open.
        if (!dialog && InDialog(controls.clickable[k])) return 0;
        if (!dialog && AppendsToTarget(controls.clickable[k])) bound.Appended();
        Log("run " + name);
        if (!calc.RunHandler(name)) Fail("RunHandler does not know " + name);
    } else if (op == 27) {
        const ControlId spin = dialog ? ControlId::SetupSpinEdit1 : ControlId::SpinEdit1;
        const int value = static_cast<int>(in.Byte()) - 100;
        Log("set " + std::string(Info(spin).name) + " " + std::to_string(value));
        calc.SetSpin(spin, value);
    } else if (op == 28) {
        const ControlId spin = dialog ? ControlId::SetupSpinEdit1 : ControlId::SpinEdit1;
        Log("leave " + std::string(Info(spin).name));
        calc.Leave(spin);
    } else if (op == 29) {
        // 0..1023 each, odd sizes and zero included.
        const unsigned w = in.Byte(), wHigh = in.Byte() & 3U, h = in.Byte(), hHigh = in.Byte() & 3U;
        const int width = static_cast<int>(w | wHigh << 8);
        const int height = static_cast<int>(h | hHigh << 8);
        Log("resize Plane " + std::to_string(width) + " " + std::to_string(height));
        calc.ResizePlane(width, height);
    } else {
        // Tab or a mouse click moves the focus (the scenario format has no command for it).
        const ControlId control = dialog ? (in.Byte() % 2 ? ControlId::SetupButton1 : ControlId::SetupSpinEdit1)
                                         : in.Pick(controls.focusable);
        Log("# the focus moves to " + std::string(Info(control).name));
        calc.MoveFocusTo(control);
    }
    return 1;
}

bool printScenario = false;

// Stops the run where one event took longer than kEventLimit, printing the events
// so far (the slow one last). __builtin_trap, not abort: it cannot be caught or
// handled, and libFuzzer keeps the input all the same.
void CheckTime(std::chrono::nanoseconds time, std::size_t firstLine) {
    if (time > stats.slowestEvent) {
        stats.slowestEvent = time;
        std::snprintf(stats.slowestEventLine, sizeof stats.slowestEventLine, "%s",
                      firstLine < scenario->size() ? (*scenario)[firstLine].text.c_str() : "(nothing logged)");
    }
    if (time <= kEventLimit) return;
    std::fprintf(stderr, "calculator_fuzzer: an event took %.3f ms, over the limit of %.0f ms\n",
                 std::chrono::duration<double, std::milli>(time).count(),
                 std::chrono::duration<double, std::milli>(kEventLimit).count());
    PrintScenario(stderr, "slow event");
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit(PrintStatistics);
    printScenario = std::getenv("CALC_FUZZ_SCENARIO") != nullptr;
    if (const char* limit = std::getenv("CALC_FUZZ_EVENT_LIMIT_MS"); limit != nullptr && std::atof(limit) > 0)
        kEventLimit = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double, std::milli>(std::atof(limit)));
    (void)AllControls();  // built once here, so no input leaves an allocation behind
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ++stats.inputs;
    std::vector<TLine> lines;
    scenario = &lines;
    TReader in(data, size);
    TCheckingView view;
    view.stackBase = static_cast<const char*>(__builtin_frame_address(0));
    TCalculator calc(view);
    view.Bind(calc);
    const int start[kBoxes] = {1, 1, 1, 1, 2, 2};
    CheckBoxes(calc, start);
    CheckNumbers(calc);
    CheckMirror(calc, view);

    for (int n = 0; n < kMaxEvents && !in.Empty() && !calc.Form1.Closed(); ++n) {
        Bound bound(calc);
        view.messagesThisEvent = 0;
        unsigned ran = 0;
        const std::size_t firstLine = lines.size();
        const auto began = std::chrono::steady_clock::now();
        try {
            ran = Event(in, calc, bound);
        } catch (const std::exception& e) {
            // Every handler is its own entry point and reports its faults itself.
            Fail(std::string("an exception left the calculator: ") + e.what());
        }
        CheckTime(std::chrono::steady_clock::now() - began, firstLine);
        stats.events += ran;
        CheckBoxes(calc, bound.limit);
        CheckNumbers(calc);
        CheckMirror(calc, view);
    }
    if (calc.Form1.Closed()) Log("expect closed");
    if (printScenario) {
        PrintScenario(stdout, ("input of " + std::to_string(size) + " bytes").c_str());
        std::printf("\n");
    }
    scenario = nullptr;
    return 0;
}
