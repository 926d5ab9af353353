// The calculator headless: one typed digit through the keystroke filter and the
// change reactions, one "=" with a pending multiplication, one full "АС", and a
// paste of a million characters.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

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

}  // namespace
