// Per-press latency of every function key of the headless calculator over the
// operand regions of BM_Latency (BM_KeyLatency/<key>). Each operand is made the
// current value as a result is (ShowResult: the exact value kept, its text in the
// fields), or for the polar key "Re, Im" typed into the modulus and argument
// fields as 18-digit texts; "=" finds the first operand stored and its operation
// pending. Only the click is timed. A press answered with a message box is timed
// too and counted. bench/latency.py prints the table.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "LatencyOperands.h"
#include "LatencyTiming.h"
#include "calc/Calculator.h"
#include "calc/HeadlessView.h"
#include "calc/NumberText.h"

namespace {

using Bench::LatencyOperand;
using Calc::ControlId;
using ComplexMath::TComplex;

struct Headless {
    Calc::THeadlessView view;
    Calc::TCalculator calculator{view};
    Headless() { view.Attach(calculator); }
};

struct KeyCase {
    std::string name;
    ControlId control;
    int mode = 0;          // the arc/hyp boxes: 0 neither, 1 hyp, 2 arc, 3 both
    int pending = 0;       // the operation "=" completes: 1 +, 2 -, 3 x, 4 /, 5 z^w
    bool degrees = false;  // the argument in degrees
    bool polar = false;    // the operand typed into the modulus and argument fields
};

// What every press starts from: the key's mode and angle unit, the operation
// pending for "=", and the operand as the current value.
void Prepare(Headless& h, const KeyCase& c, const LatencyOperand& op) {
    Calc::TForm1& f = h.calculator.Form1;
    // A key that overflows may clear everything, the boxes included.
    if (f.State(ControlId::CheckBox1).checked != (c.mode >= 2)) f.SetChecked(ControlId::CheckBox1, c.mode >= 2);
    if (f.State(ControlId::CheckBox2).checked != (c.mode % 2 == 1)) f.SetChecked(ControlId::CheckBox2, c.mode % 2 == 1);
    f.SelectRadio(c.degrees ? ControlId::RadioButton2 : ControlId::RadioButton1);
    f.FPendingOp.fill(false);
    f.FOperandA = op.z;
    f.FOperandB = {0, 0};
    if (c.pending != 0) f.SelectOperation(c.pending);
    if (c.polar) {
        h.calculator.ReplaceText(ControlId::Edit1, Calc::NumberToText(op.z.Re, 18));
        h.calculator.ReplaceText(ControlId::Edit4, Calc::NumberToText(op.z.Im, 18));
    } else {
        const TComplex current = c.pending == 5 ? op.power : c.pending != 0 ? op.w : op.z;
        f.ShowResult(current, 15, 3);
    }
    // A result of zero, or a key's clearing, may have disabled these.
    f.SetEnabled(ControlId::Button14, true);
    f.SetEnabled(ControlId::Button18, true);
    h.view.messages.clear();
}

std::string Describe(const KeyCase& c, const LatencyOperand& op) {
    std::string text = std::string(Bench::RegionName(op.region));
    if (c.polar) return text + " modulus,argument=" + Bench::Hex(op.z);
    if (c.pending == 0) return text + " z=" + Bench::Hex(op.z);
    return text + " a=" + Bench::Hex(op.z) + " b=" + Bench::Hex(c.pending == 5 ? op.power : op.w);
}

// The floor is what any key pays to show its result: ShowResult of the operand
// (two number texts and the fields' change reactions), timed on this many operands.
constexpr std::size_t kFloorOperands = 10000;

void BM_KeyLatency(benchmark::State& state, const KeyCase& c) {
    const std::vector<LatencyOperand>& pool = Bench::LatencyPool(Bench::LatencyOperandCount());
    Headless h;
    h.calculator.Form1.SetClientWidth(410 + 155);
    for (auto _ : state) {
        const double clock = Bench::ClockCostNs();
        std::size_t answered = 0;
        const Bench::LatencySummary summary = Bench::Measure(
            pool.size(),
            [&](std::size_t i) {
                Prepare(h, c, pool[i]);
                const double ns = Bench::TimeCall([&] { h.calculator.Click(c.control); }, clock);
                answered += h.view.messages.empty() ? 0 : 1;
                return ns;
            },
            Bench::BudgetSeconds());
        const Bench::LatencySummary floor = Bench::Measure(
            std::min(summary.timed, kFloorOperands),
            [&](std::size_t i) {
                h.calculator.Form1.ShowResult({0.5L, 0.25L}, 15, 3);
                return Bench::TimeCall([&] { h.calculator.Form1.ShowResult(pool[i].z, 15, 3); }, clock);
            },
            Bench::BudgetSeconds());
        Bench::Report(state, summary, floor.medianUs, clock, Describe(c, pool[summary.worst]));
        state.counters["messages"] = static_cast<double>(answered);
        Bench::ReportRegions(state, summary, [&](std::size_t i) { return Bench::RegionName(pool[i].region); });
    }
}

std::vector<KeyCase> Keys() {
    std::vector<KeyCase> keys;
    struct Trig {
        ControlId control;
        const char* names[4];  // by mode: neither, hyp, arc, arc and hyp
    };
    const Trig trig[] = {
        {ControlId::Button8, {"sin", "sinh", "arcsin", "arsinh"}},
        {ControlId::Button9, {"cos", "cosh", "arccos", "arcosh"}},
        {ControlId::Button10, {"tan", "tanh", "arctan", "artanh"}},
    };
    for (const Trig& t : trig)
        for (int mode = 0; mode < 4; ++mode)
            keys.push_back({.name = t.names[mode], .control = t.control, .mode = mode});
    const std::pair<const char*, ControlId> plain[] = {
        {"ln", ControlId::Button14},  {"exp", ControlId::Button15}, {"sqrt", ControlId::Button16},
        {"z^2", ControlId::Button17}, {"1/z", ControlId::Button18}, {"-z", ControlId::Button19},
        {"abs", ControlId::Button27}, {"arg", ControlId::Button28}, {"z*", ControlId::Button29},
        {"Re", ControlId::Button30},  {"Im", ControlId::Button31},
    };
    for (const auto& [name, control] : plain) keys.push_back({.name = name, .control = control});
    keys.push_back({.name = "arg(deg)", .control = ControlId::Button28, .degrees = true});
    keys.push_back({.name = "abs,arg", .control = ControlId::Button12});
    keys.push_back({.name = "abs,arg(deg)", .control = ControlId::Button12, .degrees = true});
    keys.push_back({.name = "Re,Im", .control = ControlId::Button11, .polar = true});
    keys.push_back({.name = "Re,Im(deg)", .control = ControlId::Button11, .degrees = true, .polar = true});
    const char* const equals[] = {"=+", "=-", "=x", "=/", "=z^w"};
    for (int op = 1; op <= 5; ++op)
        keys.push_back({.name = equals[op - 1], .control = ControlId::Button21, .pending = op});
    return keys;
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const KeyCase& c : Keys()) {
        benchmark::RegisterBenchmark(("BM_KeyLatency/" + c.name).c_str(), BM_KeyLatency, c)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
