// Per-call latency of every routine over the operand regions (BM_Latency/<routine>):
// each call timed on its own, its median, 99.9th percentile and slowest operand
// reported in µs, with the same loop around std::complex<long double>'s
// counterpart as the floor. A call that faults is timed too: the calculator
// answers it with a message. bench/latency.py prints the table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "LatencyOperands.h"
#include "LatencyTiming.h"
#include "complex/ComplexMath.h"

namespace {

using namespace ComplexMath;
using Bench::LatencyOperand;
using StdComplex = std::complex<long double>;

// A pool operand converted to the standard types. BM_Latency builds these before timing starts, so
// the floor is not charged for the conversion.
struct StdOperand {
    StdComplex z, w, power;
};

// The casts are explicit because Extended need not be long double: a build may use a software
// type, while the floor needs the platform's own.
StdComplex ToStd(const TComplex& z) { return {static_cast<long double>(z.Re), static_cast<long double>(z.Im)}; }

// Each returns whether the routine faulted.
using Call = bool (*)(const LatencyOperand&);
using Floor = void (*)(const StdOperand&);

// The routine is a template argument, not a run-time one, so each instantiation is an ordinary
// function that fits the Call pointer in the table. Faults of type ArithmeticFault end here as a
// true result; other exceptions pass through to the caller.
template <void (*F)(TComplex&)>
bool Unary(const LatencyOperand& op) {
    // F overwrites its argument, so it gets a copy. The pool entry must stay intact: the warm-up
    // and the timed pass both use it, and Describe prints it afterwards.
    TComplex z = op.z;
    try {
        F(z);
    } catch (const ArithmeticFault&) {
        return true;
    }
    // Without this use of the result, the compiler could drop a call whose effect it can see is
    // unused.
    benchmark::DoNotOptimize(z);
    return false;
}

// Only z is copied, since F takes its second operand by const reference and leaves its result in
// z.
template <void (*F)(TComplex&, const TComplex&)>
bool Binary(const LatencyOperand& op) {
    TComplex z = op.z;
    try {
        F(z, op.w);
    } catch (const ArithmeticFault&) {
        return true;
    }
    benchmark::DoNotOptimize(z);
    return false;
}

// Not a template, as it serves CPower alone: the exponent comes from op.power, where Binary would
// pass op.w.
bool Power(const LatencyOperand& op) {
    TComplex z = op.z;
    try {
        CPower(z, op.power);
    } catch (const ArithmeticFault&) {
        return true;
    }
    benchmark::DoNotOptimize(z);
    return false;
}

// For routines that take z by value and return a real, so the pool entry needs no protecting copy.
template <Extended (*F)(TComplex)>
bool RealValued(const LatencyOperand& op) {
    Extended r = 0;
    try {
        r = F(op.z);
    } catch (const ArithmeticFault&) {
        return true;
    }
    benchmark::DoNotOptimize(r);
    return false;
}

// The polar routines take the modulus from Re z and the angle from Im z; the
// angle unit conversions take Re z.
template <TComplex (*F)(Extended, Extended)>
bool FromPolar(const LatencyOperand& op) {
    TComplex z{0, 0};
    try {
        z = F(op.z.Re, op.z.Im);
    } catch (const ArithmeticFault&) {
        return true;
    }
    benchmark::DoNotOptimize(z);
    return false;
}

template <Extended (*F)(Extended)>
bool RealOfReal(const LatencyOperand& op) {
    Extended r = 0;
    try {
        r = F(op.z.Re);
    } catch (const ArithmeticFault&) {
        return true;
    }
    benchmark::DoNotOptimize(r);
    return false;
}

// One table row. The operands tag does not choose what is passed, which the call and floor
// functions fix themselves; it only tells Describe what to print. A row with the wrong tag would
// still be timed correctly but would name the wrong operands.
struct Routine {
    const char* name;
    Call call;
    Floor floor;
    enum Operands { Z, ZW, ZPower, Polar, Real } operands;
};

constexpr long double kPi = std::numbers::pi_v<long double>;

// Takes its argument by value so that a floor lambda can hand over a temporary directly.
template <class R>
void Keep(R r) {
    benchmark::DoNotOptimize(r);
}

// The lambdas capture nothing, which lets them convert to the plain Floor pointer. Both polar
// floors take fabs of the real part because std::polar is undefined for a negative modulus, and Re
// z may be negative. The degree floors multiply before dividing: 180 becomes 180 * kPi / 180,
// which is pi up to rounding.
const Routine kRoutines[] = {
    {"CMul", Binary<CMul>, [](const StdOperand& o) { Keep(o.z * o.w); }, Routine::ZW},
    {"CDiv", Binary<CDiv>, [](const StdOperand& o) { Keep(o.z / o.w); }, Routine::ZW},
    {"CInv", Unary<CInv>, [](const StdOperand& o) { Keep(1.0L / o.z); }, Routine::Z},
    {"CSqr", Unary<CSqr>, [](const StdOperand& o) { Keep(o.z * o.z); }, Routine::Z},
    {"CSqrt", Unary<CSqrt>, [](const StdOperand& o) { Keep(std::sqrt(o.z)); }, Routine::Z},
    {"CAbs", RealValued<CAbs>, [](const StdOperand& o) { Keep(std::abs(o.z)); }, Routine::Z},
    {"CArg", RealValued<CArg>, [](const StdOperand& o) { Keep(std::arg(o.z)); }, Routine::Z},
    {"CExp", Unary<CExp>, [](const StdOperand& o) { Keep(std::exp(o.z)); }, Routine::Z},
    {"CLn", Unary<CLn>, [](const StdOperand& o) { Keep(std::log(o.z)); }, Routine::Z},
    {"CPower", Power, [](const StdOperand& o) { Keep(std::pow(o.z, o.power)); }, Routine::ZPower},
    {"CSin", Unary<CSin>, [](const StdOperand& o) { Keep(std::sin(o.z)); }, Routine::Z},
    {"CCos", Unary<CCos>, [](const StdOperand& o) { Keep(std::cos(o.z)); }, Routine::Z},
    {"CTan", Unary<CTan>, [](const StdOperand& o) { Keep(std::tan(o.z)); }, Routine::Z},
    {"CSinh", Unary<CSinh>, [](const StdOperand& o) { Keep(std::sinh(o.z)); }, Routine::Z},
    {"CCosh", Unary<CCosh>, [](const StdOperand& o) { Keep(std::cosh(o.z)); }, Routine::Z},
    {"CTanh", Unary<CTanh>, [](const StdOperand& o) { Keep(std::tanh(o.z)); }, Routine::Z},
    {"CArcSin", Unary<CArcSin>, [](const StdOperand& o) { Keep(std::asin(o.z)); }, Routine::Z},
    {"CArcCos", Unary<CArcCos>, [](const StdOperand& o) { Keep(std::acos(o.z)); }, Routine::Z},
    {"CArcTan", Unary<CArcTan>, [](const StdOperand& o) { Keep(std::atan(o.z)); }, Routine::Z},
    {"CArcSinh", Unary<CArcSinh>, [](const StdOperand& o) { Keep(std::asinh(o.z)); }, Routine::Z},
    {"CArcCosh", Unary<CArcCosh>, [](const StdOperand& o) { Keep(std::acosh(o.z)); }, Routine::Z},
    {"CArcTanh", Unary<CArcTanh>, [](const StdOperand& o) { Keep(std::atanh(o.z)); }, Routine::Z},
    {"CPolar", FromPolar<CPolar>, [](const StdOperand& o) { Keep(std::polar(std::fabs(o.z.real()), o.z.imag())); },
     Routine::Polar},
    {"CPolarDegrees", FromPolar<CPolarDegrees>,
     [](const StdOperand& o) { Keep(std::polar(std::fabs(o.z.real()), o.z.imag() * kPi / 180)); }, Routine::Polar},
    {"CArgDegrees", RealValued<CArgDegrees>, [](const StdOperand& o) { Keep(std::arg(o.z) * 180 / kPi); }, Routine::Z},
    {"DegreesToRadians", RealOfReal<DegreesToRadians>, [](const StdOperand& o) { Keep(o.z.real() * kPi / 180); },
     Routine::Real},
    {"RadiansToDegrees", RealOfReal<RadiansToDegrees>, [](const StdOperand& o) { Keep(o.z.real() * 180 / kPi); },
     Routine::Real},
};

// Calls before the timed pass, so that MPFR's cached constants and the pages
// touched on a first call are not charged to one operand.
constexpr std::size_t kWarmUp = 512;

// Names an operand by its region and hexadecimal values. Polar and Real return early because their
// routines read the parts of z as separate reals; the others print z, and then w from op.w or
// op.power to match what the call received.
std::string Describe(const Routine& r, const LatencyOperand& op) {
    const std::string region = Bench::RegionName(op.region);
    if (r.operands == Routine::Polar) return region + " r=" + Bench::Hex(op.z.Re) + " angle=" + Bench::Hex(op.z.Im);
    if (r.operands == Routine::Real) return region + " x=" + Bench::Hex(op.z.Re);
    std::string text = region + " z=" + Bench::Hex(op.z);
    if (r.operands == Routine::ZW) text += " w=" + Bench::Hex(op.w);
    if (r.operands == Routine::ZPower) text += " w=" + Bench::Hex(op.power);
    return text;
}

void BM_Latency(benchmark::State& state, const Routine& r) {
    const std::vector<LatencyOperand>& pool = Bench::LatencyPool(Bench::LatencyOperandCount());
    std::vector<StdOperand> stdPool;
    stdPool.reserve(pool.size());
    // Filled in pool order, so index i means the same operand in both vectors.
    for (const LatencyOperand& op : pool) stdPool.push_back({ToStd(op.z), ToStd(op.w), ToStd(op.power)});

    // Registered with one iteration, so this body runs once per run and makes its own passes over
    // the pool.
    for (auto _ : state) {
        const double clock = Bench::ClockCostNs();
        // A pool shorter than kWarmUp is simply run through once: 300 operands give 300 warm-up
        // calls.
        for (std::size_t i = 0; i < kWarmUp && i < pool.size(); ++i) (void)r.call(pool[i]);
        // Starts after the warm-up, whose faults are discarded, so only calls made by the timed
        // pass count.
        std::size_t faults = 0;
        const Bench::LatencySummary summary = Bench::Measure(
            pool.size(),
            [&](std::size_t i) {
                bool faulted = false;
                // The flag is set inside the timed call but added to the count outside it, which
                // keeps the bookkeeping out of the measurement.
                const double ns = Bench::TimeCall([&] { faulted = r.call(pool[i]); }, clock);
                faults += faulted ? 1 : 0;
                return ns;
            },
            Bench::BudgetSeconds());
        // Takes its count from the first pass's summary.timed, not from the pool size, and gets a
        // time budget of its own. Only its median is reported.
        const Bench::LatencySummary floor = Bench::Measure(
            summary.timed, [&](std::size_t i) { return Bench::TimeCall([&] { r.floor(stdPool[i]); }, clock); },
            Bench::BudgetSeconds());
        // summary.worst is an index into the pool, so the text is built from the original operand
        // once all timing is over.
        Bench::Report(state, summary, floor.medianUs, clock, Describe(r, pool[summary.worst]));
        state.counters["faults"] = static_cast<double>(faults);
        Bench::ReportRegions(state, summary, [&](std::size_t i) { return Bench::RegionName(pool[i].region); });
    }
}

// Runs during static initialisation, so the benchmarks are registered before main starts.
// kRoutines must stay above it in this file, because objects here are initialised in order of
// definition.
[[maybe_unused]] const bool kRegistered = [] {
    for (const Routine& r : kRoutines) {
        benchmark::RegisterBenchmark((std::string("BM_Latency/") + r.name).c_str(), BM_Latency, r)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
