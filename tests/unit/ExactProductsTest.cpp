// Products, squares and quotients on seeded random operands against MPC at 64
// bits in the format's exponent range, each part then put on the subnormal
// grid: the correctly rounded result, or an overflow that leaves z unchanged.
#include <mpc.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "Complex.h"
#include "Faults.h"
#include "TrueValue.h"
#include "complex/ComplexMath.h"
#include "complex/ExtendedMpfr.h"

using namespace ComplexMath;
using TestSupport::Hex;
using TestSupport::SameValues;

namespace {

constexpr int kPairs = 100000;

// ---------------------------------------------------------------- the reference

struct Expected {
    bool overflow = false;
    TComplex value{};
};

// MPC's correctly rounded op(z, w) at 64 bits with the format's range, the
// ternary values taking each part once more to the subnormal grid.
class MpcReference {
public:
    MpcReference() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        mpc_init2(z_, 64);
        mpc_init2(w_, 64);
        mpc_init2(r_, 64);
    }
    ~MpcReference() {
        mpc_clear(z_);
        mpc_clear(w_);
        mpc_clear(r_);
    }
    MpcReference(const MpcReference&) = delete;
    MpcReference& operator=(const MpcReference&) = delete;

    Expected Binary(int (*op)(mpc_ptr, mpc_srcptr, mpc_srcptr, mpc_rnd_t), TComplex z, TComplex w) {
        Load(z_, z);
        Load(w_, w);
        return Finish([&] { return op(r_, z_, w_, MPC_RNDNN); });
    }

private:
    static void Load(mpc_ptr x, TComplex v) {
        ToMpfr(mpc_realref(x), v.Re);
        ToMpfr(mpc_imagref(x), v.Im);
    }

    Expected Finish(const std::function<int()>& compute) {
        mpfr_set_emin(kExtendedEmin);
        mpfr_set_emax(kExtendedEmax);
        const int inexact = compute();
        mpfr_subnormalize(mpc_realref(r_), MPC_INEX_RE(inexact), MPFR_RNDN);
        mpfr_subnormalize(mpc_imagref(r_), MPC_INEX_IM(inexact), MPFR_RNDN);
        Expected e;
        e.overflow = mpfr_inf_p(mpc_realref(r_)) || mpfr_inf_p(mpc_imagref(r_));
        if (!e.overflow) e.value = {FromMpfr(mpc_realref(r_)), FromMpfr(mpc_imagref(r_))};
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
        return e;
    }

    mpfr_exp_t emin_, emax_;
    mpc_t z_, w_, r_;
};

// ---------------------------------------------------------------- operands

// Operands are built from raw mt19937_64 output (its sequence is fixed by the
// standard), as fields of the format, so the same seed gives the same values
// with either extended type.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : engine_(seed) {}

    std::uint64_t Bits() { return engine_(); }
    int Between(int lo, int hi) { return lo + static_cast<int>(engine_() % static_cast<std::uint64_t>(hi - lo + 1)); }
    bool Coin() { return (engine_() & 1) != 0; }

    // A random significand at the biased exponent given (0: subnormal).
    Extended WithExponent(int biased) {
        biased = biased < 0 ? 0 : biased > 0x7FFE ? 0x7FFE : biased;
        std::uint64_t significand = engine_();
        significand = biased == 0 ? significand >> 1 : significand | (std::uint64_t{1} << 63);
        // A few significands short, so that exact results and ties are common.
        if (Between(0, 3) == 0) significand &= ~std::uint64_t{0} << Between(1, 62);
        if (biased == 0 && significand == 0) significand = 1;
        return FromBits(static_cast<std::uint16_t>((Coin() ? 0x8000 : 0) | biased), significand);
    }
    // Around 2^e, e the unbiased exponent.
    Extended Near(int e) { return WithExponent(e + 16383); }
    Extended Anywhere() { return WithExponent(Between(0, 0x7FFE)); }
    Extended Moderate() { return Near(Between(-8, 8)); }
    Extended SmallInteger() { return Between(-40, 40); }

private:
    std::mt19937_64 engine_;
};

// x scaled by 2^-k, exactly where that stays normal (and rounded below).
Extended Scaled(Extended x, int k) { return ScaleB(x, -k); }

// A few units in the last place away from x.
Extended Nudged(Operands& o, Extended x) {
    for (int steps = o.Between(-3, 3); steps != 0; steps += steps > 0 ? -1 : 1) {
        x = NextAfter(x, steps > 0 ? Infinity() : -Infinity());
    }
    return x;
}

struct Pair {
    TComplex z, w;
};

// One pair of the kind given, for products (quotients: `divisor`).
Pair MakePair(Operands& o, int kind, bool divisor) {
    switch (kind) {
        case 0:  // the whole range
            return {{o.Anywhere(), o.Anywhere()}, {o.Anywhere(), o.Anywhere()}};
        case 1:  // moderate values
            return {{o.Moderate(), o.Moderate()}, {o.Moderate(), o.Moderate()}};
        case 2: {  // heavy cancellation in one part: a*c close to b*d (quotients: to -b*d)
            const Extended a = o.Moderate(), b = o.Moderate(), c = o.Moderate();
            Extended d = Nudged(o, a * c / b);
            if (divisor) d = -d;
            return o.Coin() ? Pair{{a, b}, {c, d}} : Pair{{b, a}, {d, c}};
        }
        case 3: {  // products near and below the least subnormal
            const int e = o.Between(-8300, -8100), f = -16445 - e + o.Between(-70, 70);
            return {{o.Near(e), o.Near(e + o.Between(-3, 3))}, {o.Near(divisor ? -f : f), o.Near(divisor ? -f : f)}};
        }
        case 4: {  // products at the top of the range
            const int e = o.Between(8100, 8300), f = 16383 - e + o.Between(-2, 1);
            return {{o.Near(e), o.Near(e)}, {o.Near(divisor ? -f : f), o.Near(divisor ? -f : f)}};
        }
        case 5: {  // parts apart by gaps of every size, around the 64- and 128-bit frames
            const int e = o.Between(-8000, 8000);
            const int gap = o.Coin() ? o.Between(0, 200) : o.Between(0, 16000);
            return {{o.Near(e), o.Near(e - gap)}, {o.Near(e + o.Between(-3, 3)), o.Near(o.Between(-16000, 16000))}};
        }
        case 6:  // subnormal and least normal operands
            return {{o.WithExponent(o.Between(0, 2)), o.Moderate()},
                    {o.WithExponent(o.Between(0, 2)), o.WithExponent(o.Between(0, 70))}};
        case 7: {  // divisors (second factors) near 1e4900 and 1e-4900
            const int e = o.Coin() ? o.Between(16200, 16383) : o.Between(-16400, -16200);
            return {{o.Anywhere(), o.Moderate()}, {o.Near(e), o.Coin() ? o.Near(e - o.Between(0, 100)) : 0}};
        }
        case 8:  // small integers: exact results, zero parts
            return {{o.SmallInteger(), o.SmallInteger()}, {o.SmallInteger(), o.SmallInteger()}};
        default: {  // short significands at random scales: ties of the 64-bit rounding
            const int e = o.Between(-200, 200);
            const auto part = [&] { return Scaled(static_cast<Extended>(o.Bits() >> 30), -e); };
            return {{part(), o.Coin() ? part() : 0}, {part(), part()}};
        }
    }
}
constexpr int kKinds = 10;

// ---------------------------------------------------------------- the checks

std::string Describe(const Pair& p) {
    return "z = (" + Hex(p.z.Re) + ", " + Hex(p.z.Im) + "), w = (" + Hex(p.w.Re) + ", " + Hex(p.w.Im) + ")";
}

// The routine's result or fault beside the reference; a fault other than an
// overflow, or one where none is due, counts as a failure.
::testing::AssertionResult Agrees(const Expected& expected, const Pair& p, const std::function<void(TComplex&)>& run) {
    TComplex z = p.z;
    try {
        run(z);
    } catch (const Overflow&) {
        if (expected.overflow && TestSupport::SameComplex(p.z, z)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "overflow, z now (" << Hex(z.Re) << ", " << Hex(z.Im) << ") for " << Describe(p);
    } catch (const ArithmeticFault& fault) {
        return ::testing::AssertionFailure() << fault.what() << " for " << Describe(p);
    }
    if (expected.overflow) return ::testing::AssertionFailure() << "no overflow for " << Describe(p);
    const auto same = SameValues(expected.value, z);
    if (same) return same;
    return ::testing::AssertionFailure() << same.message() << " for " << Describe(p);
}

template <typename Check>
void ForPairs(std::uint64_t seed, bool divisor, Check check, int pairs = kPairs) {
    Operands o(seed);
    int failures = 0;
    for (int i = 0; i < pairs && failures < 10; ++i) {
        Pair p = MakePair(o, i % kKinds, divisor);
        if (o.Between(0, 1) == 0) std::swap(p.z, p.w);
        if (divisor && p.w.Re == 0 && p.w.Im == 0) p.w.Re = 1;
        const auto result = check(p);
        if (!result) {
            ++failures;
            ADD_FAILURE() << result.message();
        }
    }
}

TEST(ExactProducts, ProductsAreRoundedOnce) {
    MpcReference reference;
    ForPairs(0xC0FFEE01, false, [&](const Pair& p) {
        return Agrees(reference.Binary(mpc_mul, p.z, p.w), p, [&](TComplex& z) { CMul(z, p.w); });
    });
}

TEST(ExactProducts, SquaresAreRoundedOnce) {
    MpcReference reference;
    ForPairs(0xC0FFEE02, false, [&](const Pair& p) {
        // The square of a pair's first number, and of a number made of one part of each.
        const Pair q{{p.z.Re, p.w.Im}, {}};
        // The product of two copies: mpc_sqr forms 2ab from a rounded ab, which a
        // subnormal Im takes to the wrong neighbour.
        const auto first = Agrees(reference.Binary(mpc_mul, p.z, p.z), p, [](TComplex& z) { CSqr(z); });
        if (!first) return first;
        return Agrees(reference.Binary(mpc_mul, q.z, q.z), q, [](TComplex& z) { CSqr(z); });
    });
}

TEST(ExactProducts, QuotientsAreRoundedOnce) {
    MpcReference reference;
    ForPairs(0xC0FFEE03, true, [&](const Pair& p) {
        return Agrees(reference.Binary(mpc_div, p.z, p.w), p, [&](TComplex& z) { CDiv(z, p.w); });
    });
}

TEST(ExactProducts, ReciprocalsAreRoundedOnce) {
    MpcReference reference;
    ForPairs(0xC0FFEE04, true, [&](const Pair& p) {
        const Pair q{p.w, {}};
        return Agrees(reference.Binary(mpc_div, {1, 0}, p.w), q, [](TComplex& z) { CInv(z); });
    });
}

TEST(ExactProducts, OneObjectAsBothOperands) {
    MpcReference reference;
    ForPairs(
        0xC0FFEE05, true,
        [&](const Pair& p) {
            const Pair q{p.w, p.w};
            const auto product = Agrees(reference.Binary(mpc_mul, p.w, p.w), q, [](TComplex& z) { CMul(z, z); });
            if (!product) return product;
            return Agrees(reference.Binary(mpc_div, p.w, p.w), q, [](TComplex& z) { CDiv(z, z); });
        },
        kPairs / 10);  // MPC's quotients of numbers with parts far apart are slow
}

// ---------------------------------------------------------------- near a half unit

// sig * 2^(e - 63), sig with its top bit set: a value in [2^e, 2^(e + 1)).
Extended Value(std::uint64_t sig, int e, bool negative = false) {
    return FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (e + 16383)), sig);
}

Pair Scaled(Pair p, int zScale, int wScale) {
    return {{ScaleB(p.z.Re, zScale), ScaleB(p.z.Im, zScale)}, {ScaleB(p.w.Re, wScale), ScaleB(p.w.Im, wScale)}};
}

// Quotients that lie within a tiny fraction of a unit of a half-unit of the
// format, on either side or on it: x / (1 - 2^-64) is a half-unit above x's grid
// point plus j * 2^-64 units, and x / (1 + 2^-63), for x = 1.5 + j * 2^-63, a
// half-unit below less (j - 1.5) * 2^-63 units. A small imaginary part of w,
// 2^-k, moves the quotient by about 2^-2k more, one of z by 2^-k times w's; the
// nudges span the distances either side of where a rounding stops being
// decidable from a part's first 128 bits.
TEST(ExactProducts, QuotientsNearAHalfUnit) {
    MpcReference reference;
    Operands o(0xC0FFEE06);
    const std::uint64_t top = std::uint64_t{1} << 63;
    const std::uint64_t offsets[] = {0,          1,          2,          3,          1ULL << 10,
                                     1ULL << 20, 1ULL << 28, 1ULL << 30, 1ULL << 32, 1ULL << 33,
                                     1ULL << 34, 1ULL << 35, 1ULL << 36, 1ULL << 40, 1ULL << 50};
    const int nudges[] = {0, 20, 31, 32, 33, 40, 46, 47, 48, 50, 63, 64, 65, 96, 128, 200, 500, 3000};
    int failures = 0;
    for (const bool above : {true, false}) {
        for (const std::uint64_t offset : offsets) {
            for (const std::uint64_t j : {offset, offset + 1, offset > 1 ? offset - 1 : offset}) {
                for (const int k : nudges) {
                    const Extended x = above ? Value(top + j, 0) : Value(top + (top >> 1) + j, 0);
                    const Extended c = above ? Value(~std::uint64_t{0}, -1) : Value(top + 1, 0);
                    const Extended d = k == 0 ? 0 : Value(o.Bits() | top, -k, o.Coin());
                    const Extended y = k == 0 || o.Coin() ? 0 : Value(o.Bits() | top, -k, o.Coin());
                    Pair p{{x, y}, {c, d}};
                    if (o.Coin()) p.z = {-y, x};  // the case in the imaginary part
                    if (o.Coin()) p.z = {-p.z.Re, -p.z.Im};
                    if (o.Coin()) p.w = {-p.w.Re, -p.w.Im};
                    p = Scaled(p, o.Between(-3000, 3000), o.Between(-3000, 3000));
                    const auto result =
                        Agrees(reference.Binary(mpc_div, p.z, p.w), p, [&](TComplex& z) { CDiv(z, p.w); });
                    if (!result && ++failures <= 10) ADD_FAILURE() << result.message();
                }
            }
        }
    }
}

// a*c - b*d and a*d + b*c where a*c lies on a half-unit of the format (3 times
// an odd significand, 65 bits long) and b*d, of either sign or zero, lies g
// places below it, for the gaps around the frames of 64, 128 and 192 bits: the
// tie is broken by b*d alone, however far below it lies.
TEST(ExactProducts, ProductsNearAHalfUnit) {
    MpcReference reference;
    Operands o(0xC0FFEE07);
    const std::uint64_t top = std::uint64_t{1} << 63;
    int failures = 0;
    for (int gap = 0; gap <= 200; ++gap) {
        for (const int far : {0, 1000, 10000}) {
            for (int round = 0; round < 16; ++round) {
                // An odd significand below 2^64 * 2/3, so that 3 times it has 65 bits.
                const std::uint64_t m = (top + (o.Bits() % (top / 3))) | 1;
                const Extended a = Value(m, 0, o.Coin()), c = Value(3 * (top >> 1), 1, o.Coin());
                const int e = -(gap + far);
                const Extended b = round == 0 ? 0 : Value(o.Bits() | top, e / 2, o.Coin());
                const Extended d = Value(round == 1 ? top : o.Bits() | top, e - e / 2, o.Coin());
                Pair p{{a, b}, {c, d}};
                if (o.Coin()) std::swap(p.z, p.w);
                p = Scaled(p, o.Between(-4000, 4000), o.Between(-4000, 4000));
                const auto result = Agrees(reference.Binary(mpc_mul, p.z, p.w), p, [&](TComplex& z) { CMul(z, p.w); });
                if (!result && ++failures <= 10) ADD_FAILURE() << result.message();
            }
        }
    }
}

}  // namespace
