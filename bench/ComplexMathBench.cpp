// Every ComplexMath routine beside its nearest std::complex<long double> or
// <cmath> counterpart. Each pair shares one loop shape, so the loop overhead is
// the same on both sides and the ratio compares the routines alone. In the
// default x86-64 build long double is the extended type; with the software type
// the checked side runs on it and the standard side stays on the hardware.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "Operands.h"
#include "complex/ComplexMath.h"

using ComplexMath::Extended;

namespace {

using Bench::Next;
using Bench::Second;
using Bench::StdComplex;
using Bench::StdReal;
using ComplexMath::TComplex;

using InPlace = void (*)(TComplex&);
using TwoOperand = void (*)(TComplex&, const TComplex&);
using ComplexToReal = Extended (*)(TComplex);
using StdUnary = StdComplex (*)(const StdComplex&);
using StdBinary = StdComplex (*)(const StdComplex&, const StdComplex&);
using StdToReal = StdReal (*)(const StdComplex&);

// One pass over the pool before timing: warms the caches and proves that no
// operand faults, since a fault would time the exception path instead.
template <typename Body>
bool SweepWithoutFault(benchmark::State& state, Body body) {
    // Only ArithmeticFault is caught, so another exception type would leave through the benchmark
    // function. The sweep stops at the first operand that faults, and the operands after it are
    // not tried.
    try {
        for (std::size_t i = 0; i < Bench::kPoolSize; ++i) body(i);
        return true;
    } catch (const ComplexMath::ArithmeticFault& fault) {
        // SkipWithError records the fault's text as the run's error but does not leave the
        // function. The false returned below is what makes the caller return before its timed
        // loop.
        state.SkipWithError(fault.what());
        return false;
    }
}

// ---------------------------------------------------------------- loop shapes

// The in-place routines overwrite their argument, so each iteration works on a
// fresh copy of a pool value.
template <InPlace Routine>
void CheckedInPlace(benchmark::State& state) {
    // The pool is fetched before the range-for over state, where the clock starts, so whatever the
    // accessor costs is not in the result.
    const auto& pool = Bench::CheckedPool();
    // The sweep body repeats the timed body exactly, so it meets the same operands on the same
    // path. A change to one has to be made in the other, or the sweep no longer vouches for the
    // timed loop.
    if (!SweepWithoutFault(state, [&](std::size_t i) {
            TComplex z = pool[i];
            Routine(z);
            // Without DoNotOptimize the compiler could see that z is never read and drop the call.
            benchmark::DoNotOptimize(z);
        }))
        return;
    std::size_t i = 0;
    for (auto _ : state) {
        // The copy is inside the timed part, because a second pass over an already transformed
        // value would measure another operand and could drift out of range. BM_Baseline_Copy shows
        // what this copy and the index step cost.
        TComplex z = pool[i];
        Routine(z);
        benchmark::DoNotOptimize(z);
        i = Next(i);
    }
}

// For routines that leave their result in the first argument. Only that one is copied; the second
// is passed as a const reference straight into the pool, so the pool stays unchanged from one
// iteration to the next.
template <TwoOperand Routine>
void CheckedTwoOperand(benchmark::State& state) {
    const auto& pool = Bench::CheckedPool();
    if (!SweepWithoutFault(state, [&](std::size_t i) {
            TComplex z = pool[i];
            // Second(i) picks the partner operand from the same pool. The standard loops use the
            // same index function, so both sides of a pair combine the same positions.
            Routine(z, pool[Second(i)]);
            benchmark::DoNotOptimize(z);
        }))
        return;
    std::size_t i = 0;
    for (auto _ : state) {
        TComplex z = pool[i];
        Routine(z, pool[Second(i)]);
        benchmark::DoNotOptimize(z);
        i = Next(i);
    }
}

// These routines take their argument by value and return a real, so the pool entry is passed
// directly and no explicit working copy is needed.
template <ComplexToReal Routine>
void CheckedToReal(benchmark::State& state) {
    const auto& pool = Bench::CheckedPool();
    if (!SweepWithoutFault(state, [&](std::size_t i) {
            Extended r = Routine(pool[i]);
            benchmark::DoNotOptimize(r);
        }))
        return;
    std::size_t i = 0;
    for (auto _ : state) {
        Extended r = Routine(pool[i]);
        benchmark::DoNotOptimize(r);
        i = Next(i);
    }
}

// The standard side of the in-place and the real-valued pairs has no try block: std::complex
// functions report trouble through infinities and NaNs, not exceptions. The first pass is
// therefore only the warm-up, kept so that both sides enter the timed loop in the same state.
template <StdUnary Op>
void StdUnaryLoop(benchmark::State& state) {
    const auto& pool = Bench::StdPool();
    for (std::size_t i = 0; i < Bench::kPoolSize; ++i) {
        StdComplex r = Op(pool[i]);
        benchmark::DoNotOptimize(r);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // The operand is read through a const reference and the result is a new value, so the
        // input needs no copy here, unlike in CheckedInPlace.
        StdComplex r = Op(pool[i]);
        benchmark::DoNotOptimize(r);
        i = Next(i);
    }
}

// The counterpart of CheckedTwoOperand, with the operands in the same order: pool[i] on the left
// and pool[Second(i)] on the right. The order matters for subtraction, division and the power.
template <StdBinary Op>
void StdBinaryLoop(benchmark::State& state) {
    const auto& pool = Bench::StdPool();
    for (std::size_t i = 0; i < Bench::kPoolSize; ++i) {
        StdComplex r = Op(pool[i], pool[Second(i)]);
        benchmark::DoNotOptimize(r);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        StdComplex r = Op(pool[i], pool[Second(i)]);
        benchmark::DoNotOptimize(r);
        i = Next(i);
    }
}

// Differs from StdUnaryLoop only in the type of the result, which is a single real for the modulus
// and the argument.
template <StdToReal Op>
void StdToRealLoop(benchmark::State& state) {
    const auto& pool = Bench::StdPool();
    for (std::size_t i = 0; i < Bench::kPoolSize; ++i) {
        StdReal r = Op(pool[i]);
        benchmark::DoNotOptimize(r);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        StdReal r = Op(pool[i]);
        benchmark::DoNotOptimize(r);
        i = Next(i);
    }
}

// Real functions take the real part of a pool value (and the imaginary part as
// the second operand), in the type they work in: the extended type for the
// checked side, long double for the standard one (the same type, and the same
// values, in the default build). The same loop serves both sides.
template <typename T>
struct RealParts {
    T Re;
    T Im;
};

// Built once for each T, on the first call, and kept until the program ends, so the returned
// reference stays valid. Where Extended and long double are the same type, both sides share this
// one instance and read the very same memory.
template <typename T>
const std::vector<RealParts<T>>& RealPool() {
    static const std::vector<RealParts<T>> pool = [] {
        std::vector<RealParts<T>> parts;
        parts.reserve(Bench::kPoolSize);
        // Both element types are converted from the checked pool, not from StdPool, so the two
        // sides start from the same numbers.
        for (const TComplex& z : Bench::CheckedPool()) parts.push_back({static_cast<T>(z.Re), static_cast<T>(z.Im)});
        return parts;
    }();
    return pool;
}

// F is a template argument, not a run-time pointer, so each function gets its own loop and the
// call has a fixed target. On the standard side the sweep cannot fail and only warms the caches.
template <typename T, T (*F)(T)>
void RealUnaryLoop(benchmark::State& state) {
    // The first call for a type converts the whole pool. Doing it here keeps that work ahead of
    // the timed loop.
    const auto& pool = RealPool<T>();
    if (!SweepWithoutFault(state, [&](std::size_t i) {
            T r = F(pool[i].Re);
            benchmark::DoNotOptimize(r);
        }))
        return;
    std::size_t i = 0;
    for (auto _ : state) {
        T r = F(pool[i].Re);
        benchmark::DoNotOptimize(r);
        i = Next(i);
    }
}

// F receives the real part first and the imaginary part second. A function that expects them the
// other way round needs a wrapper such as StdAtan2.
template <typename T, T (*F)(T, T)>
void RealBinaryLoop(benchmark::State& state) {
    const auto& pool = RealPool<T>();
    if (!SweepWithoutFault(state, [&](std::size_t i) {
            T r = F(pool[i].Re, pool[i].Im);
            benchmark::DoNotOptimize(r);
        }))
        return;
    std::size_t i = 0;
    for (auto _ : state) {
        T r = F(pool[i].Re, pool[i].Im);
        benchmark::DoNotOptimize(r);
        i = Next(i);
    }
}

// The loop alone: a copy of a pool value kept alive. Shows how much of the
// fastest pairs is loop rather than arithmetic.
void BM_Baseline_Copy(benchmark::State& state) {
    // There is no sweep here, since copying a value does no arithmetic that could fault.
    const auto& pool = Bench::CheckedPool();
    std::size_t i = 0;
    for (auto _ : state) {
        TComplex z = pool[i];
        benchmark::DoNotOptimize(z);
        i = Next(i);
    }
}

// ---------------------------------------------------------------- standard counterparts

StdComplex StdAdd(const StdComplex& z, const StdComplex& w) { return z + w; }
// The wrappers are needed because operators and std functions are overloaded templates; a plain
// function with the exact StdBinary or StdUnary signature can be named as a template argument
// without a cast.
StdComplex StdSub(const StdComplex& z, const StdComplex& w) { return z - w; }
StdComplex StdMul(const StdComplex& z, const StdComplex& w) { return z * w; }
StdComplex StdDiv(const StdComplex& z, const StdComplex& w) { return z / w; }
StdComplex StdPow(const StdComplex& z, const StdComplex& w) { return std::pow(z, w); }

// The numerator must be 1.0L: the operator deduces one type from both operands, and a double
// beside a long double complex would not compile.
StdComplex StdInv(const StdComplex& z) { return 1.0L / z; }
// The standard library has no complex square, so the nearest counterpart is the general product:
// 3+4i times itself gives (9-16) + (12+12)i = -7+24i.
StdComplex StdSqr(const StdComplex& z) { return z * z; }
StdComplex StdNeg(const StdComplex& z) { return -z; }
StdComplex StdConj(const StdComplex& z) { return std::conj(z); }
// Also a general product, with i as the left factor: 3+4i becomes -4+3i.
StdComplex StdMulI(const StdComplex& z) { return StdComplex(0, 1) * z; }
// Dividing by i equals multiplying by -i, so no division is timed here: 3+4i becomes 4-3i.
StdComplex StdDivI(const StdComplex& z) { return StdComplex(0, -1) * z; }
StdComplex StdExp(const StdComplex& z) { return std::exp(z); }
StdComplex StdLog(const StdComplex& z) { return std::log(z); }
StdComplex StdSqrt(const StdComplex& z) { return std::sqrt(z); }
StdComplex StdSin(const StdComplex& z) { return std::sin(z); }
StdComplex StdCos(const StdComplex& z) { return std::cos(z); }
StdComplex StdTan(const StdComplex& z) { return std::tan(z); }
StdComplex StdSinh(const StdComplex& z) { return std::sinh(z); }
StdComplex StdCosh(const StdComplex& z) { return std::cosh(z); }
StdComplex StdTanh(const StdComplex& z) { return std::tanh(z); }
StdComplex StdAsin(const StdComplex& z) { return std::asin(z); }
StdComplex StdAcos(const StdComplex& z) { return std::acos(z); }
StdComplex StdAtan(const StdComplex& z) { return std::atan(z); }
StdComplex StdAsinh(const StdComplex& z) { return std::asinh(z); }
StdComplex StdAcosh(const StdComplex& z) { return std::acosh(z); }
StdComplex StdAtanh(const StdComplex& z) { return std::atanh(z); }

StdReal StdAbs(const StdComplex& z) { return std::abs(z); }
StdReal StdArg(const StdComplex& z) { return std::arg(z); }

// Real functions are overloaded for several floating types too; the StdReal signature selects the
// long double version.
StdReal StdHypot(StdReal a, StdReal b) { return std::hypot(a, b); }
// ArcTan2 takes the real part first, std::atan2 the imaginary part first.
StdReal StdAtan2(StdReal x, StdReal y) { return std::atan2(y, x); }
StdReal StdSinhReal(StdReal x) { return std::sinh(x); }
StdReal StdCoshReal(StdReal x) { return std::cosh(x); }
StdReal StdExpReal(StdReal x) { return std::exp(x); }
// SafeLn reads ln|x|; both sides get |x| so that std::log sees a valid operand.
Extended CheckedLnOfMagnitude(Extended x) { return ComplexMath::SafeLn(ComplexMath::FAbs(x)); }
// The magnitude is taken inside the timed call on both sides, so its cost is shared by the pair. A
// zero would give minus infinity here, not an exception.
StdReal StdLogOfMagnitude(StdReal x) { return std::log(std::fabs(x)); }

// ---------------------------------------------------------------- registration

// Registered in pairs, named after the checked routine, so that the pairs both
// run and sort side by side: BM_CAdd_Checked, BM_CAdd_Std, ...
[[maybe_unused]] const bool kRegistered = [] {
    using benchmark::RegisterBenchmark;
    // The lambda runs while the program's static objects are initialized, so the names are known
    // before main starts the benchmarks. Registration only stores the functions; the loops read
    // their pools when they are run.
    RegisterBenchmark("BM_Baseline_Copy", BM_Baseline_Copy);

    // The template picks the loop shape and its argument the routine. A new pair needs the shape
    // that matches the routine's signature, and a wrapper above for its standard side.
    RegisterBenchmark("BM_CAdd_Checked", CheckedTwoOperand<ComplexMath::CAdd>);
    RegisterBenchmark("BM_CAdd_Std", StdBinaryLoop<StdAdd>);
    RegisterBenchmark("BM_CSub_Checked", CheckedTwoOperand<ComplexMath::CSub>);
    RegisterBenchmark("BM_CSub_Std", StdBinaryLoop<StdSub>);
    RegisterBenchmark("BM_CMul_Checked", CheckedTwoOperand<ComplexMath::CMul>);
    RegisterBenchmark("BM_CMul_Std", StdBinaryLoop<StdMul>);
    RegisterBenchmark("BM_CDiv_Checked", CheckedTwoOperand<ComplexMath::CDiv>);
    RegisterBenchmark("BM_CDiv_Std", StdBinaryLoop<StdDiv>);

    RegisterBenchmark("BM_CInv_Checked", CheckedInPlace<ComplexMath::CInv>);
    RegisterBenchmark("BM_CInv_Std", StdUnaryLoop<StdInv>);
    RegisterBenchmark("BM_CSqr_Checked", CheckedInPlace<ComplexMath::CSqr>);
    RegisterBenchmark("BM_CSqr_Std", StdUnaryLoop<StdSqr>);
    RegisterBenchmark("BM_CNeg_Checked", CheckedInPlace<ComplexMath::CNeg>);
    RegisterBenchmark("BM_CNeg_Std", StdUnaryLoop<StdNeg>);
    RegisterBenchmark("BM_CConj_Checked", CheckedInPlace<ComplexMath::CConj>);
    RegisterBenchmark("BM_CConj_Std", StdUnaryLoop<StdConj>);
    RegisterBenchmark("BM_CMulI_Checked", CheckedInPlace<ComplexMath::CMulI>);
    RegisterBenchmark("BM_CMulI_Std", StdUnaryLoop<StdMulI>);
    RegisterBenchmark("BM_CDivI_Checked", CheckedInPlace<ComplexMath::CDivI>);
    RegisterBenchmark("BM_CDivI_Std", StdUnaryLoop<StdDivI>);

    RegisterBenchmark("BM_CAbs_Checked", CheckedToReal<ComplexMath::CAbs>);
    RegisterBenchmark("BM_CAbs_Std", StdToRealLoop<StdAbs>);
    RegisterBenchmark("BM_CArg_Checked", CheckedToReal<ComplexMath::CArg>);
    RegisterBenchmark("BM_CArg_Std", StdToRealLoop<StdArg>);

    RegisterBenchmark("BM_CExp_Checked", CheckedInPlace<ComplexMath::CExp>);
    RegisterBenchmark("BM_CExp_Std", StdUnaryLoop<StdExp>);
    RegisterBenchmark("BM_CLn_Checked", CheckedInPlace<ComplexMath::CLn>);
    RegisterBenchmark("BM_CLn_Std", StdUnaryLoop<StdLog>);
    RegisterBenchmark("BM_CSqrt_Checked", CheckedInPlace<ComplexMath::CSqrt>);
    RegisterBenchmark("BM_CSqrt_Std", StdUnaryLoop<StdSqrt>);
    // The power belongs to the two-operand shape: the first operand is the base and is
    // overwritten, the second is the exponent, matching std::pow(z, w).
    RegisterBenchmark("BM_CPower_Checked", CheckedTwoOperand<ComplexMath::CPower>);
    RegisterBenchmark("BM_CPower_Std", StdBinaryLoop<StdPow>);

    RegisterBenchmark("BM_CSin_Checked", CheckedInPlace<ComplexMath::CSin>);
    RegisterBenchmark("BM_CSin_Std", StdUnaryLoop<StdSin>);
    RegisterBenchmark("BM_CCos_Checked", CheckedInPlace<ComplexMath::CCos>);
    RegisterBenchmark("BM_CCos_Std", StdUnaryLoop<StdCos>);
    RegisterBenchmark("BM_CTan_Checked", CheckedInPlace<ComplexMath::CTan>);
    RegisterBenchmark("BM_CTan_Std", StdUnaryLoop<StdTan>);
    RegisterBenchmark("BM_CSinh_Checked", CheckedInPlace<ComplexMath::CSinh>);
    RegisterBenchmark("BM_CSinh_Std", StdUnaryLoop<StdSinh>);
    RegisterBenchmark("BM_CCosh_Checked", CheckedInPlace<ComplexMath::CCosh>);
    RegisterBenchmark("BM_CCosh_Std", StdUnaryLoop<StdCosh>);
    RegisterBenchmark("BM_CTanh_Checked", CheckedInPlace<ComplexMath::CTanh>);
    RegisterBenchmark("BM_CTanh_Std", StdUnaryLoop<StdTanh>);

    RegisterBenchmark("BM_CArcSin_Checked", CheckedInPlace<ComplexMath::CArcSin>);
    RegisterBenchmark("BM_CArcSin_Std", StdUnaryLoop<StdAsin>);
    RegisterBenchmark("BM_CArcCos_Checked", CheckedInPlace<ComplexMath::CArcCos>);
    RegisterBenchmark("BM_CArcCos_Std", StdUnaryLoop<StdAcos>);
    RegisterBenchmark("BM_CArcTan_Checked", CheckedInPlace<ComplexMath::CArcTan>);
    RegisterBenchmark("BM_CArcTan_Std", StdUnaryLoop<StdAtan>);
    RegisterBenchmark("BM_CArcSinh_Checked", CheckedInPlace<ComplexMath::CArcSinh>);
    RegisterBenchmark("BM_CArcSinh_Std", StdUnaryLoop<StdAsinh>);
    RegisterBenchmark("BM_CArcCosh_Checked", CheckedInPlace<ComplexMath::CArcCosh>);
    RegisterBenchmark("BM_CArcCosh_Std", StdUnaryLoop<StdAcosh>);
    RegisterBenchmark("BM_CArcTanh_Checked", CheckedInPlace<ComplexMath::CArcTanh>);
    RegisterBenchmark("BM_CArcTanh_Std", StdUnaryLoop<StdAtanh>);

    // The type is spelled out for the real loops because it also selects the pool: Extended for
    // the checked side, StdReal for the standard one.
    RegisterBenchmark("BM_Hypot_Checked", RealBinaryLoop<Extended, ComplexMath::Hypot>);
    RegisterBenchmark("BM_Hypot_Std", RealBinaryLoop<StdReal, StdHypot>);
    // Both sides get (Re, Im), and StdAtan2 swaps them for the library. For the point 3+4i that
    // means std::atan2(4, 3), about 0.927.
    RegisterBenchmark("BM_ArcTan2_Checked", RealBinaryLoop<Extended, ComplexMath::ArcTan2>);
    RegisterBenchmark("BM_ArcTan2_Std", RealBinaryLoop<StdReal, StdAtan2>);
    RegisterBenchmark("BM_Sinh_Checked", RealUnaryLoop<Extended, ComplexMath::Sinh>);
    RegisterBenchmark("BM_Sinh_Std", RealUnaryLoop<StdReal, StdSinhReal>);
    RegisterBenchmark("BM_Cosh_Checked", RealUnaryLoop<Extended, ComplexMath::Cosh>);
    RegisterBenchmark("BM_Cosh_Std", RealUnaryLoop<StdReal, StdCoshReal>);
    RegisterBenchmark("BM_SafeExp_Checked", RealUnaryLoop<Extended, ComplexMath::SafeExp>);
    RegisterBenchmark("BM_SafeExp_Std", RealUnaryLoop<StdReal, StdExpReal>);
    // Both sides go through a wrapper that takes the magnitude first, as about half of the real
    // parts could otherwise be outside the logarithm's domain.
    RegisterBenchmark("BM_SafeLn_Checked", RealUnaryLoop<Extended, CheckedLnOfMagnitude>);
    RegisterBenchmark("BM_SafeLn_Std", RealUnaryLoop<StdReal, StdLogOfMagnitude>);
    // The value itself is never read; it only gives the constant an initializer, whose evaluation
    // does the registering.
    return true;
}();

}  // namespace
