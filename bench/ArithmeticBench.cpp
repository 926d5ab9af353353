// Correctly rounded products and quotients beside std::complex<long double>.
// The same operands on both sides: the moderate pool, and a pool spread over
// exponents of +-6000, where the two products of a part, and the squares of a
// divisor, mostly lie thousands of places apart, so that the smaller one counts
// only as a sticky bit.
// Registered as BM_Arith_<routine>_<pool>_<side>, so the pairs sort together.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Operands.h"
#include "complex/ComplexMath.h"

namespace {

using Bench::Next;
using Bench::Second;
using Bench::StdComplex;
using ComplexMath::TComplex;

struct Pools {
    std::vector<TComplex> checked;
    std::vector<StdComplex> standard;
};

Pools FromChecked(const std::vector<TComplex>& values) {
    Pools p{values, {}};
    p.standard.reserve(values.size());
    for (const TComplex& z : values) {
        p.standard.emplace_back(static_cast<long double>(z.Re), static_cast<long double>(z.Im));
    }
    return p;
}

const Pools& Moderate() {
    static const Pools pools = FromChecked(Bench::CheckedPool());
    return pools;
}

// Parts 2^e with e uniform in [-6000, 6000] and full significands: no product,
// square or quotient of two of them leaves the range.
const Pools& Spread() {
    static const Pools pools = [] {
        std::mt19937_64 engine(0x5EED'A817'0000'0001ULL);
        const auto part = [&] {
            const auto e = static_cast<int>(engine() % 12001) - 6000;
            const auto significand = static_cast<long double>(engine() | (std::uint64_t{1} << 63));
            const long double x = std::ldexp(significand, e - 63);
            return (engine() & 1) != 0 ? -x : x;
        };
        std::vector<TComplex> values(Bench::kPoolSize);
        for (TComplex& z : values) z = {part(), part()};
        return FromChecked(values);
    }();
    return pools;
}

using PoolsOf = const Pools& (*)();
using TwoOperand = void (*)(TComplex&, const TComplex&);
using InPlace = void (*)(TComplex&);
using StdBinary = StdComplex (*)(const StdComplex&, const StdComplex&);
using StdUnary = StdComplex (*)(const StdComplex&);

template <PoolsOf P, TwoOperand Routine>
void CheckedTwoOperand(benchmark::State& state) {
    const auto& pool = P().checked;
    std::size_t i = 0;
    for (auto _ : state) {
        TComplex z = pool[i];
        Routine(z, pool[Second(i)]);
        benchmark::DoNotOptimize(z);
        i = Next(i);
    }
}

template <PoolsOf P, InPlace Routine>
void CheckedInPlace(benchmark::State& state) {
    const auto& pool = P().checked;
    std::size_t i = 0;
    for (auto _ : state) {
        TComplex z = pool[i];
        Routine(z);
        benchmark::DoNotOptimize(z);
        i = Next(i);
    }
}

template <PoolsOf P, StdBinary Op>
void StdTwoOperand(benchmark::State& state) {
    const auto& pool = P().standard;
    std::size_t i = 0;
    for (auto _ : state) {
        StdComplex r = Op(pool[i], pool[Second(i)]);
        benchmark::DoNotOptimize(r);
        i = Next(i);
    }
}

template <PoolsOf P, StdUnary Op>
void StdInPlace(benchmark::State& state) {
    const auto& pool = P().standard;
    std::size_t i = 0;
    for (auto _ : state) {
        StdComplex r = Op(pool[i]);
        benchmark::DoNotOptimize(r);
        i = Next(i);
    }
}

StdComplex StdMul(const StdComplex& z, const StdComplex& w) { return z * w; }
StdComplex StdDiv(const StdComplex& z, const StdComplex& w) { return z / w; }
StdComplex StdSqr(const StdComplex& z) { return z * z; }
StdComplex StdInv(const StdComplex& z) { return 1.0L / z; }

template <PoolsOf P>
void RegisterPool(const char* pool) {
    using benchmark::RegisterBenchmark;
    const std::string p = pool;
    RegisterBenchmark(("BM_Arith_CMul_" + p + "_Checked").c_str(), CheckedTwoOperand<P, ComplexMath::CMul>);
    RegisterBenchmark(("BM_Arith_CMul_" + p + "_Std").c_str(), StdTwoOperand<P, StdMul>);
    RegisterBenchmark(("BM_Arith_CDiv_" + p + "_Checked").c_str(), CheckedTwoOperand<P, ComplexMath::CDiv>);
    RegisterBenchmark(("BM_Arith_CDiv_" + p + "_Std").c_str(), StdTwoOperand<P, StdDiv>);
    RegisterBenchmark(("BM_Arith_CSqr_" + p + "_Checked").c_str(), CheckedInPlace<P, ComplexMath::CSqr>);
    RegisterBenchmark(("BM_Arith_CSqr_" + p + "_Std").c_str(), StdInPlace<P, StdSqr>);
    RegisterBenchmark(("BM_Arith_CInv_" + p + "_Checked").c_str(), CheckedInPlace<P, ComplexMath::CInv>);
    RegisterBenchmark(("BM_Arith_CInv_" + p + "_Std").c_str(), StdInPlace<P, StdInv>);
}

[[maybe_unused]] const bool kRegistered = [] {
    RegisterPool<Moderate>("Moderate");
    RegisterPool<Spread>("Spread");
    return true;
}();

}  // namespace
