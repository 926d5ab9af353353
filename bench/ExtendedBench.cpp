// The extended type's own operations: the software type (MPFR at 64 bits behind
// the same 80 bits) against the x87 long double, both in this binary whichever
// type the build gives the core. Each pair shares one loop shape and one pool of
// values, so the difference of a pair is the cost of the operation itself:
//   + - * / and the square root, each rounding once to the format;
//   a comparison (<), which the software type does on the fields;
//   the sine and the exponential as the core computes them in both builds,
//   ComplexMath::Rounded(mpfr_sin, x), beside glibc's sinl and expl.
// The text conversions have their pairs in NumberTextBench.cpp.
//
// The singles beside them show what the software type's time is made of: the loop
// alone, and MPFR's own mpfr_add and mpfr_sin on variables set up beforehand, in
// MPFR's default exponent range and without the final subnormal rounding, which
// is what the software type adds around them.
#include <benchmark/benchmark.h>

#include <mpfr.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "Operands.h"
#include "complex/Extended.h"
#include "complex/ExtendedMpfr.h"

namespace {

using Bench::Next;
using Bench::Second;
using Hardware = long double;
using Software = ComplexMath::Software::Extended;

// Both parts of every pool value in turn: magnitudes in [1/16, 16), random signs,
// all 64 significand bits used, so that no operation takes a shortcut for short
// significands, and no sum, product or quotient leaves the normal range.
std::vector<Hardware> MakeReals() {
    std::vector<Hardware> reals(Bench::kPoolSize);
    const auto& pool = Bench::CheckedPool();
    for (std::size_t i = 0; i < Bench::kPoolSize; ++i)
        reals[i] = static_cast<Hardware>(i % 2 == 0 ? pool[i].Re : pool[i].Im);
    return reals;
}

// The same values, or their magnitudes for the square root, as either type: the
// software type takes the x87 bits unchanged.
template <typename T, bool Magnitudes>
const std::vector<T>& Reals() {
    static const std::vector<T> reals = [] {
        std::vector<T> values;
        values.reserve(Bench::kPoolSize);
        for (const Hardware x : MakeReals()) values.push_back(T(Magnitudes ? std::fabs(x) : x));
        return values;
    }();
    return reals;
}

template <typename T>
const std::vector<T>& Signed() {
    return Reals<T, false>();
}

template <typename T>
const std::vector<T>& Positive() {
    return Reals<T, true>();
}

// ---------------------------------------------------------------- loop shapes

// op(x, y) with y from further on in the pool, so that x and y are unrelated.
template <typename T, typename Op>
void BinaryLoop(benchmark::State& state, const std::vector<T>& values, Op op) {
    std::size_t i = 0;
    for (auto _ : state) {
        auto r = op(values[i], values[Second(i)]);
        benchmark::DoNotOptimize(r);
        i = Next(i);
    }
}

template <typename T, typename Op>
void UnaryLoop(benchmark::State& state, const std::vector<T>& values, Op op) {
    std::size_t i = 0;
    for (auto _ : state) {
        auto r = op(values[i]);
        benchmark::DoNotOptimize(r);
        i = Next(i);
    }
}

// The loop alone: two operands loaded and one kept, with no operation between.
void BM_Extended_Loop(benchmark::State& state) {
    BinaryLoop(state, Signed<Hardware>(), [](Hardware x, Hardware) { return x; });
}

// ---------------------------------------------------------------- MPFR alone

// Every value as a ready MPFR variable of 64 bits (the core's precision).
class MpfrValues {
public:
    MpfrValues() : values_(Bench::kPoolSize) {
        const auto& reals = Signed<Hardware>();
        for (std::size_t i = 0; i < Bench::kPoolSize; ++i) {
            mpfr_init2(values_[i].x, ComplexMath::kExtendedPrecision);
            mpfr_set_ld(values_[i].x, reals[i], MPFR_RNDN);  // exact: 64 bits hold it
        }
    }
    ~MpfrValues() {
        for (auto& v : values_) mpfr_clear(v.x);
    }
    MpfrValues(const MpfrValues&) = delete;
    MpfrValues& operator=(const MpfrValues&) = delete;

    mpfr_srcptr operator[](std::size_t i) const { return values_[i].x; }

private:
    struct Value {
        mpfr_t x;
    };
    std::vector<Value> values_;
};

void BM_Extended_Add_MpfrBare(benchmark::State& state) {
    const MpfrValues values;
    mpfr_t r;
    mpfr_init2(r, ComplexMath::kExtendedPrecision);
    std::size_t i = 0;
    for (auto _ : state) {
        int ternary = mpfr_add(r, values[i], values[Second(i)], MPFR_RNDN);
        benchmark::DoNotOptimize(ternary);
        benchmark::ClobberMemory();  // r is written through a pointer
        i = Next(i);
    }
    mpfr_clear(r);
}

void BM_Extended_Sin_MpfrBare(benchmark::State& state) {
    const MpfrValues values;
    mpfr_t r;
    mpfr_init2(r, ComplexMath::kExtendedPrecision);
    std::size_t i = 0;
    for (auto _ : state) {
        int ternary = mpfr_sin(r, values[i], MPFR_RNDN);
        benchmark::DoNotOptimize(ternary);
        benchmark::ClobberMemory();
        i = Next(i);
    }
    mpfr_clear(r);
}

// ---------------------------------------------------------------- registration

// Named BM_Extended_<operation>_Software / _Hardware, and _Mpfr / _Glibc for the
// functions, so that ratios.py finds the pairs.
[[maybe_unused]] const bool kRegistered = [] {
    using benchmark::RegisterBenchmark;
    using benchmark::State;
    RegisterBenchmark("BM_Extended_Loop", BM_Extended_Loop);

    RegisterBenchmark("BM_Extended_Add_Software", [](State& s) {
        BinaryLoop(s, Signed<Software>(), [](Software x, Software y) { return x + y; });
    });
    RegisterBenchmark("BM_Extended_Add_Hardware", [](State& s) {
        BinaryLoop(s, Signed<Hardware>(), [](Hardware x, Hardware y) { return x + y; });
    });
    RegisterBenchmark("BM_Extended_Sub_Software", [](State& s) {
        BinaryLoop(s, Signed<Software>(), [](Software x, Software y) { return x - y; });
    });
    RegisterBenchmark("BM_Extended_Sub_Hardware", [](State& s) {
        BinaryLoop(s, Signed<Hardware>(), [](Hardware x, Hardware y) { return x - y; });
    });
    RegisterBenchmark("BM_Extended_Mul_Software", [](State& s) {
        BinaryLoop(s, Signed<Software>(), [](Software x, Software y) { return x * y; });
    });
    RegisterBenchmark("BM_Extended_Mul_Hardware", [](State& s) {
        BinaryLoop(s, Signed<Hardware>(), [](Hardware x, Hardware y) { return x * y; });
    });
    RegisterBenchmark("BM_Extended_Div_Software", [](State& s) {
        BinaryLoop(s, Signed<Software>(), [](Software x, Software y) { return x / y; });
    });
    RegisterBenchmark("BM_Extended_Div_Hardware", [](State& s) {
        BinaryLoop(s, Signed<Hardware>(), [](Hardware x, Hardware y) { return x / y; });
    });
    // The core's square root of each type: RoundedSqrt, which is std::sqrt for long double.
    RegisterBenchmark("BM_Extended_Sqrt_Software",
                      [](State& s) { UnaryLoop(s, Positive<Software>(), [](Software x) { return RoundedSqrt(x); }); });
    RegisterBenchmark("BM_Extended_Sqrt_Hardware",
                      [](State& s) { UnaryLoop(s, Positive<Hardware>(), [](Hardware x) { return std::sqrt(x); }); });
    RegisterBenchmark("BM_Extended_Less_Software", [](State& s) {
        BinaryLoop(s, Signed<Software>(), [](Software x, Software y) { return x < y; });
    });
    RegisterBenchmark("BM_Extended_Less_Hardware", [](State& s) {
        BinaryLoop(s, Signed<Hardware>(), [](Hardware x, Hardware y) { return x < y; });
    });
    RegisterBenchmark("BM_Extended_Add_MpfrBare", BM_Extended_Add_MpfrBare);

    // The functions on the build's own extended type, as the core calls them.
    using ComplexMath::Extended;
    RegisterBenchmark("BM_Extended_Sin_Mpfr", [](State& s) {
        UnaryLoop(s, Signed<Extended>(), [](Extended x) { return ComplexMath::Rounded(mpfr_sin, x); });
    });
    RegisterBenchmark("BM_Extended_Sin_Glibc",
                      [](State& s) { UnaryLoop(s, Signed<Hardware>(), [](Hardware x) { return sinl(x); }); });
    RegisterBenchmark("BM_Extended_Exp_Mpfr", [](State& s) {
        UnaryLoop(s, Signed<Extended>(), [](Extended x) { return ComplexMath::Rounded(mpfr_exp, x); });
    });
    RegisterBenchmark("BM_Extended_Exp_Glibc",
                      [](State& s) { UnaryLoop(s, Signed<Hardware>(), [](Hardware x) { return expl(x); }); });
    RegisterBenchmark("BM_Extended_Sin_MpfrBare", BM_Extended_Sin_MpfrBare);
    return true;
}();

}  // namespace
