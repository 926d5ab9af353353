// The calculator headless: one typed digit through the keystroke filter and the
// change reactions, one "=" with a pending multiplication, one full "АС", a paste
// of a million characters, and every key of the main window (BM_Key/..., BM_Type/...),
// each from the same state, to find the slowest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "calc/Calculator.h"
#include "calc/HeadlessView.h"

namespace {

using Calc::ControlId;

// A calculator whose message boxes and paints go nowhere.
struct Headless {
    Calc::THeadlessView view;
    Calc::TCalculator calculator{view};
    Headless() { view.Attach(calculator); }
};

void BM_TypeDigit(benchmark::State& state) {
    Headless h;
    h.calculator.Type(ControlId::Edit2, "1");
    for (auto _ : state) {
        // Alternates between "1" and "12", so every key changes the text and runs
        // the filter, the insertion and the Re field's reaction.
        h.calculator.Type(ControlId::Edit2, "2");
        h.calculator.Type(ControlId::Edit2, "\b");
    }
    state.SetItemsProcessed(2 * state.iterations());
    if (!h.view.messages.empty()) state.SkipWithError("a message box was shown");
}
BENCHMARK(BM_TypeDigit);

void BM_EqualsWithPendingMultiplication(benchmark::State& state) {
    Headless h;
    h.calculator.Type(ControlId::Edit2, "1,000001");
    h.calculator.Click(ControlId::Button23);
    h.calculator.Type(ControlId::Edit2, "1,0000001");
    h.calculator.Type(ControlId::Edit3, "0,5");
    for (auto _ : state) {
        h.calculator.Click(ControlId::Button21);
        // Back to the typed second operand, so each "=" multiplies the same numbers.
        h.calculator.Form1.FExactShown = false;
        h.calculator.Form1.FOperandA = {1.000001L, 0};
    }
    if (!h.view.messages.empty()) state.SkipWithError("a message box was shown");
}
BENCHMARK(BM_EqualsWithPendingMultiplication);

void BM_ClearAll(benchmark::State& state) {
    Headless h;
    for (auto _ : state) {
        state.PauseTiming();
        // Every field, both boxes and an operation set, so "АС" has all to undo.
        h.calculator.ReplaceText(ControlId::Edit2, "12,5");
        h.calculator.ReplaceText(ControlId::Edit3, "-3");
        h.calculator.ReplaceText(ControlId::Edit1, "7");
        h.calculator.ReplaceText(ControlId::Edit4, "1,5");
        h.calculator.Form1.SetChecked(ControlId::CheckBox1, true);
        h.calculator.Form1.SetChecked(ControlId::CheckBox2, true);
        h.calculator.Form1.SelectOperation(3);
        state.ResumeTiming();
        h.calculator.Click(ControlId::Button3);
    }
    if (!h.view.messages.empty()) state.SkipWithError("a message box was shown");
}
BENCHMARK(BM_ClearAll);

// A million characters pasted behind the "0" of the Re field: 39 go in, and the
// rest is never looked at. Digits read; letters are taken back one at a time with
// a message each, which the headless view only records.
void BM_PasteMillionCharacters(benchmark::State& state, char character, std::size_t messages) {
    Headless h;
    const std::string text(1000000, character);
    const std::string expected = character == '1' ? "0" + std::string(39, '1') : "0";
    for (auto _ : state) {
        state.PauseTiming();
        h.calculator.ReplaceText(ControlId::Edit2, "0");  // the caret behind the 0
        h.view.messages.clear();
        state.ResumeTiming();
        h.calculator.Paste(ControlId::Edit2, text);
    }
    if (h.calculator.Form1.Text(ControlId::Edit2) != expected) state.SkipWithError("the paste was not cut at 40");
    if (h.view.messages.size() != messages) state.SkipWithError("not one message per character taken back");
}
BENCHMARK_CAPTURE(BM_PasteMillionCharacters, readable, '1', 0);
BENCHMARK_CAPTURE(BM_PasteMillionCharacters, unreadable, 'x', 39);

// ---------------------------------------------------------------- every key

// The state each key starts from, as a user has it after a few results: Re and
// Im typed with all their digits (so a key reads both texts), a modulus and an
// argument in the polar fields, the keypad shown with Re its target, radians, a
// first operand stored, and memory register 1, the selected one, holding a number.
// The texts differ from what any key leaves, so restoring them runs the same
// change reactions every time; the restoring is outside the timed part.
constexpr const char* kRe = "1,23456789012345";
constexpr const char* kIm = "-0,678901234567891";
constexpr const char* kModulus = "1,40890816067654";
constexpr const char* kArgument = "-0,502358990017384";
constexpr int kKeypadWidth = 410 + 155;  // the width at start plus what N1 adds

// Each repetition times this many presses: enough that the clock's own cost is
// shared out, few enough that the untimed restoring (several µs) keeps a run short.
constexpr int kKeyIterations = 2000;

enum class KeyAction { Click, Type, Nothing, NotTimed };

struct KeyCase {
    KeyAction action = KeyAction::Click;
    ControlId control = ControlId::MainWindow;
    int mode = 0;                          // the arc/hyp boxes: 0 neither, 1 hyp, 2 arc, 3 both
    int pending = 0;                       // the operation "=" completes: 1 +, 2 -, 3 x, 4 /, 5 z^w
    const char* typed = "";                // the typed character, for KeyAction::Type
    const char* why = "";                  // for KeyAction::NotTimed
    const char* note = "";                 // shown after the caption
    void (*prepare)(Headless&) = nullptr;  // where a key needs another starting point
};

void Restore(Headless& h, const KeyCase& c) {
    Calc::TForm1& f = h.calculator.Form1;
    f.FExactShown = false;
    f.SetClientWidth(kKeypadWidth);
    f.SelectRadio(ControlId::RadioButton1);
    f.SelectRadio(ControlId::RadioButton3);
    f.SetChecked(ControlId::CheckBox1, c.mode >= 2);
    f.SetChecked(ControlId::CheckBox2, c.mode % 2 == 1);
    h.calculator.ReplaceText(ControlId::Edit1, kModulus);
    h.calculator.ReplaceText(ControlId::Edit4, kArgument);
    h.calculator.ReplaceText(ControlId::Edit2, kRe);
    h.calculator.ReplaceText(ControlId::Edit3, kIm);
    f.FExactShown = false;
    f.FOperandA = {0.875L, -0.4375L};
    f.FOperandB = {0, 0};
    f.FPendingOp.fill(false);
    if (c.pending != 0) f.SelectOperation(c.pending);
    f.FRegisters.fill({0, 0});
    f.FRegisters[1] = {0.5L, -0.25L};
    f.SetSelectorValue(1);
    // A key may have disabled these (a zero result); the texts above are not zero.
    f.SetEnabled(ControlId::Button14, true);
    f.SetEnabled(ControlId::Button18, true);
    f.SetEnabled(ControlId::Button33, true);
    h.calculator.MoveFocusTo(ControlId::Edit2);
    h.view.messages.clear();
    if (c.prepare != nullptr) c.prepare(h);
}

std::string WithoutAccessMark(std::string caption) {
    const std::size_t mark = caption.find('&');
    if (mark != std::string::npos) caption.erase(mark, 1);
    return caption;
}

void BM_Key(benchmark::State& state, const KeyCase& c) {
    if (c.action == KeyAction::NotTimed) {
        state.SkipWithError(c.why);
        return;
    }
    Headless h;
    Restore(h, c);
    if (c.action == KeyAction::Click) {
        const std::string refusal = h.calculator.ClickRefusal(c.control);
        if (!refusal.empty()) {
            state.SkipWithError(("cannot be clicked: " + refusal).c_str());
            return;
        }
        std::string label = WithoutAccessMark(h.calculator.Form1.State(c.control).caption);
        if (*c.note != '\0') label += std::string(" ") + c.note;
        state.SetLabel(label);
    } else if (c.action == KeyAction::Type) {
        state.SetLabel(std::string("typed ") + (c.typed[0] == '\b' ? "Backspace" : c.typed));
    } else {
        state.SetLabel("nothing (clock only)");
    }
    std::string shown;
    // Each press's time is kept as well: their median, unlike the mean that the
    // benchmark reports, does not move when the thread is preempted during a
    // few presses of a busy machine.
    std::vector<double> presses;
    presses.reserve(kKeyIterations);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Restore(h, c);
        const Clock::time_point start = Clock::now();
        if (c.action == KeyAction::Click) {
            h.calculator.Click(c.control);
        } else if (c.action == KeyAction::Type) {
            h.calculator.Type(c.control, c.typed);
        }
        const Clock::time_point stop = Clock::now();
        const double seconds = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(seconds);
        presses.push_back(seconds);
        if (shown.empty() && !h.view.messages.empty()) shown = h.view.messages.front().text;
    }
    if (!presses.empty()) {
        const auto middle = presses.begin() + static_cast<std::ptrdiff_t>(presses.size() / 2);
        std::nth_element(presses.begin(), middle, presses.end());
        state.counters["median_ns"] = *middle * 1e9;
    }
    // A message box means the key took another path than the one meant here.
    if (!shown.empty()) state.SkipWithError(("a message box was shown: " + shown).c_str());
}

void HideKeypad(Headless& h) { h.calculator.Form1.SetClientWidth(410); }
// The argument's text stays; RadioButton1 then reads it as degrees.
void SelectDegrees(Headless& h) { h.calculator.Form1.SelectRadio(ControlId::RadioButton2); }
void TargetIm(Headless& h) { h.calculator.Form1.SelectRadio(ControlId::RadioButton4); }

std::vector<std::pair<std::string, KeyCase>> KeyCases() {
    using Calc::ControlKind;
    std::vector<std::pair<std::string, KeyCase>> cases;
    cases.push_back({"BM_Key/none", {.action = KeyAction::Nothing}});
    for (int i = 0; i < Calc::ControlCount; ++i) {
        const auto id = static_cast<ControlId>(i);
        const Calc::ControlInfo& info = Calc::Info(id);
        const ControlKind kind = info.kind;
        // Fields and spin boxes are typed into (below); the dialog's and the plane
        // window's controls are not the main window's.
        if (kind == ControlKind::Field || kind == ControlKind::SpinBox || kind == ControlKind::Window) continue;
        if (id == ControlId::SetupButton1 || id == ControlId::PlaneN1) continue;
        const std::string name = std::string("BM_Key/") + info.name;
        KeyCase c{.control = id};
        if (id == ControlId::Button8 || id == ControlId::Button9 || id == ControlId::Button10) {
            static constexpr const char* kModes[] = {"", "/hyp", "/arc", "/arc+hyp"};
            for (int mode = 0; mode < 4; ++mode) {
                c.mode = mode;
                cases.push_back({name + kModes[mode], c});
            }
            continue;
        }
        if (id == ControlId::Button21) {
            static constexpr const char* kPending[] = {"/nothing", "/add", "/sub", "/mul", "/div", "/power"};
            static constexpr const char* kNotes[] = {"nothing pending", "after +", "after -",
                                                     "after x",         "after /", "after z^w"};
            for (int op = 0; op <= 5; ++op) {
                c.pending = op;
                c.note = kNotes[op];
                cases.push_back({name + kPending[op], c});
            }
            continue;
        }
        switch (id) {
            case ControlId::Close1:
                c.action = KeyAction::NotTimed;
                c.why = "not timed: opens the plane window";
                break;
            case ControlId::N2:
                c.action = KeyAction::NotTimed;
                c.why = "not timed: opens the precision dialog";
                break;
            case ControlId::N3:
                c.action = KeyAction::NotTimed;
                c.why = "not timed: closes the main window";
                break;
            case ControlId::N1: c.prepare = HideKeypad; break;
            case ControlId::RadioButton1: c.prepare = SelectDegrees; break;
            case ControlId::RadioButton3: c.prepare = TargetIm; break;
            default: break;
        }
        cases.push_back({name, c});
    }
    // The typed keys that do more than insert: a digit runs the field's change
    // reaction, the minus negates the whole value, the selector's filter prints
    // its value.
    struct Typed {
        ControlId field;
        const char* what;
        const char* character;
    };
    static constexpr Typed kTyped[] = {
        {ControlId::Edit2, "digit", "5"}, {ControlId::Edit2, "backspace", "\b"}, {ControlId::Edit2, "minus", "-"},
        {ControlId::Edit2, "E", "E"},     {ControlId::Edit3, "digit", "5"},      {ControlId::Edit1, "digit", "5"},
        {ControlId::Edit4, "digit", "5"}, {ControlId::Edit4, "minus", "-"},      {ControlId::SpinEdit1, "digit", "3"},
    };
    for (const Typed& t : kTyped) {
        cases.push_back({std::string("BM_Type/") + Calc::Info(t.field).name + "/" + t.what,
                         {.action = KeyAction::Type, .control = t.field, .typed = t.character}});
    }
    return cases;
}

[[maybe_unused]] const bool kKeysRegistered = [] {
    for (const auto& [name, c] : KeyCases()) {
        benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name.c_str(), BM_Key, c);
        if (c.action != KeyAction::NotTimed) b->UseManualTime()->Iterations(kKeyIterations);
    }
    return true;
}();

}  // namespace
