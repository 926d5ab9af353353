// The inverse trigonometric and hyperbolic functions against their true values:
// each part is the true value rounded once, the cuts take the calculator's
// tabulated values, and only the poles fault.
#include <mpc.h>
#include <mpfr.h>

#include <algorithm>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "Complex.h"
#include "Faults.h"
#include "TrueValue.h"
#include "complex/ComplexMath.h"
#include "complex/ExtendedMpfr.h"

using namespace ComplexMath;
using TestSupport::Fault;
using TestSupport::Raises;
using TestSupport::SameComplex;
using TestSupport::SameValue;
using TestSupport::SameValues;
using TestSupport::TrueValue;

namespace {

using Routine = void (*)(TComplex&);

// The value of a part, computed at 256 bits from the real functions of MPFR.
using RealTruth = std::function<void(mpfr_ptr)>;

Extended Truth(const RealTruth& f) {
    mpfr_t v;
    mpfr_init2(v, 256);
    f(v);
    const Extended r = *TestSupport::RoundedToFormat(v);
    mpfr_clear(v);
    return r;
}

RealTruth Zero() {
    return [](mpfr_ptr v) { mpfr_set_zero(v, 1); };
}
// sign * pi / d
RealTruth PiOver(int sign, unsigned long d) {
    return [=](mpfr_ptr v) {
        mpfr_const_pi(v, MPFR_RNDN);
        mpfr_div_ui(v, v, d, MPFR_RNDN);
        if (sign < 0) mpfr_neg(v, v, MPFR_RNDN);
    };
}
// sign * f(t) for an MPFR function f
RealTruth Of(int sign, int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), Extended t) {
    return [=](mpfr_ptr v) {
        mpfr_t a;
        mpfr_init2(a, 64);
        ToMpfr(a, t);
        f(v, a, MPFR_RNDN);
        if (sign < 0) mpfr_neg(v, v, MPFR_RNDN);
        mpfr_clear(a);
    };
}
// sign * (1/2) ln((t + 1)/(t - 1)) for t > 1, that is sign * artanh(1/t)
RealTruth HalfLnRatio(int sign, Extended t) {
    return [=](mpfr_ptr v) {
        mpfr_t a;
        mpfr_init2(a, 1024);  // artanh loses at most 64 bits of 1/t's, near 1
        ToMpfr(a, t);
        mpfr_ui_div(a, 1, a, MPFR_RNDN);
        mpfr_atanh(v, a, MPFR_RNDN);
        if (sign < 0) mpfr_neg(v, v, MPFR_RNDN);
        mpfr_clear(a);
    };
}

struct CutRow {
    std::string name;
    Routine f;
    TComplex z;
    RealTruth re, im;
};

// The points of each cut, mirrored: |x| or |y| = t > 1.
std::vector<CutRow> CutRows() {
    const Extended beyond[] = {2, 1.5L, 1 + ExactValue(1, -63), 3.75L, 1e10L, 1e300L, 1e4000L, ExtendedMax};
    std::vector<CutRow> rows;
    for (const Extended t : beyond) {
        const std::string s = std::to_string(NarrowToDouble(t));
        rows.push_back({"arcsin " + s, CArcSin, {t, 0}, PiOver(1, 2), Of(-1, mpfr_acosh, t)});
        rows.push_back({"arcsin -" + s, CArcSin, {-t, 0}, PiOver(-1, 2), Of(1, mpfr_acosh, t)});
        rows.push_back({"arccos " + s, CArcCos, {t, 0}, Zero(), Of(1, mpfr_acosh, t)});
        rows.push_back({"arccos -" + s, CArcCos, {-t, 0}, PiOver(1, 1), Of(-1, mpfr_acosh, t)});
        rows.push_back({"arsinh i" + s, CArcSinh, {0, t}, Of(1, mpfr_acosh, t), PiOver(1, 2)});
        rows.push_back({"arsinh -i" + s, CArcSinh, {0, -t}, Of(-1, mpfr_acosh, t), PiOver(-1, 2)});
        rows.push_back({"arcosh -" + s, CArcCosh, {-t, 0}, Of(1, mpfr_acosh, t), PiOver(1, 1)});
        rows.push_back({"arctan i" + s, CArcTan, {0, t}, PiOver(1, 2), HalfLnRatio(1, t)});
        rows.push_back({"arctan -i" + s, CArcTan, {0, -t}, PiOver(1, 2), HalfLnRatio(-1, t)});
        rows.push_back({"artanh " + s, CArcTanh, {t, 0}, HalfLnRatio(1, t), PiOver(-1, 2)});
        rows.push_back({"artanh -" + s, CArcTanh, {-t, 0}, HalfLnRatio(-1, t), PiOver(-1, 2)});
    }
    const Extended within[] = {-1, -0.75L, -ExtendedTrueMin, 0, 0.5L, 1 - ExactValue(1, -64)};
    for (const Extended x : within) {
        rows.push_back({"arcosh " + std::to_string(NarrowToDouble(x)), CArcCosh, {x, 0}, Zero(), Of(-1, mpfr_acos, x)});
    }
    return rows;
}

TEST(InverseFunctions, CutsTakeTheTabulatedValues) {
    for (const CutRow& row : CutRows()) {
        SCOPED_TRACE(row.name);
        const TComplex expected{Truth(row.re), Truth(row.im)};
        // The zero part counts as +0 whatever its sign.
        for (const bool negativeZero : {false, true}) {
            TComplex z = row.z;
            if (negativeZero && z.Re == 0) z.Re = -z.Re;
            if (negativeZero && z.Im == 0) z.Im = -z.Im;
            row.f(z);
            EXPECT_TRUE(SameValues(expected, z));
        }
    }
}

TEST(InverseFunctions, Examples) {
    const Extended halfPi = 1.57079632679489661923L, l = 1.31695789692481670863L;  // l = arcosh 2
    const struct {
        const char* name;
        Routine f;
        TestSupport::MpcUnary truth;
        TComplex z;
        TComplex about;  // each part to 18 digits
    } rows[] = {
        {"arcsin 1e-20", CArcSin, mpc_asin, {1e-20L, 0}, {1e-20L, 0}},
        {"arsinh 1e-20", CArcSinh, mpc_asinh, {1e-20L, 0}, {1e-20L, 0}},
        {"arcsin 2", CArcSin, mpc_asin, {2, -0.0L}, {halfPi, -l}},
        {"arccos 2", CArcCos, mpc_acos, {2, -0.0L}, {0, l}},
        {"arcosh -2", CArcCosh, mpc_acosh, {-2, 0}, {l, 3.14159265358979323846L}},
        {"artanh 2", CArcTanh, mpc_atanh, {2, -0.0L}, {0.549306144334054845698L, -halfPi}},
        {"arctan(-1e20 + 1e20 i)", CArcTan, mpc_atan, {-1e20L, 1e20L}, {-halfPi, 5e-21L}},
        {"arcsin(1e4900 + i)", CArcSin, mpc_asin, {1e4900L, 1}, {halfPi, 11283.3601028513837970L}},
        {"arcsin(1e-4000 + 1e-4001 i)", CArcSin, mpc_asin, {1e-4000L, 1e-4001L}, {1e-4000L, 1e-4001L}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        row.f(z);
        EXPECT_TRUE(SameValues(TrueValue(row.truth, row.z).Value(), z));
        EXPECT_TRUE(TestSupport::NearComplex(row.about, z, 1e-18L));
    }
    // Where a part is the argument itself to far beyond 64 bits.
    TComplex z{1e-20L, 0};
    CArcSinh(z);
    EXPECT_TRUE(SameValues({1e-20L, 0}, z));
    // pi/2 rounded once, not some nearby constant.
    z = {-1e20L, 1e20L};
    CArcTan(z);
    EXPECT_TRUE(SameValue(-Truth(PiOver(1, 2)), z.Re));
}

TEST(InverseFunctions, PolesFaultAndLeaveTheArgument) {
    const struct {
        const char* name;
        Routine f;
        TComplex z;
    } rows[] = {
        {"arctan i", CArcTan, {0, 1}},  {"arctan -i", CArcTan, {0, -1}},  {"arctan -0 + i", CArcTan, {-0.0L, 1}},
        {"artanh 1", CArcTanh, {1, 0}}, {"artanh -1", CArcTanh, {-1, 0}}, {"artanh 1 - 0i", CArcTanh, {1, -0.0L}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        EXPECT_TRUE(Raises(Fault::DivisionByZero, [&] { row.f(z); }));
        EXPECT_TRUE(SameComplex(row.z, z));
    }
}

// ---------------------------------------------------------------- against MPC

struct Function {
    const char* name;
    Routine f;
    TestSupport::MpcUnary truth;
    // The input whose principal value is the routine's value: a zero part gets
    // the sign that selects the tabulated side of a cut.
    TComplex (*signedZeros)(TComplex);
};

Extended Signed(bool negative) { return negative ? -Extended(0) : Extended(0); }

constexpr Function kFunctions[] = {
    {"arcsin", CArcSin, mpc_asin,
     [](TComplex z) {
         return z.Im == 0 ? TComplex{z.Re, Signed(z.Re > 1)} : z;
     }},
    {"arccos", CArcCos, mpc_acos,
     [](TComplex z) {
         return z.Im == 0 ? TComplex{z.Re, Signed(z.Re > 1)} : z;
     }},
    {"arsinh", CArcSinh, mpc_asinh,
     [](TComplex z) {
         return z.Re == 0 ? TComplex{Signed(z.Im < -1), z.Im} : z;
     }},
    {"arcosh", CArcCosh, mpc_acosh,
     [](TComplex z) {
         return z.Im == 0 ? TComplex{z.Re, Signed(z.Re >= -1)} : z;
     }},
    {"arctan", CArcTan, mpc_atan,
     [](TComplex z) {
         return z.Re == 0 ? TComplex{Signed(false), z.Im} : z;
     }},
    {"artanh", CArcTanh, mpc_atanh,
     [](TComplex z) {
         return z.Im == 0 ? TComplex{z.Re, Signed(true)} : z;
     }},
};

class Operands {
public:
    explicit Operands(std::uint64_t seed) : gen_(seed) {}

    // s * 2^e for a random 64-bit significand s in [1, 2) and e in [emin, emax], either sign.
    Extended Random(int emin, int emax) {
        const std::uint64_t s = gen_() | (std::uint64_t{1} << 63);
        const Extended v = ScaleB(ExactValue(s, -63), std::uniform_int_distribution<int>(emin, emax)(gen_));
        return Sign() < 0 ? -v : v;
    }
    int Sign() { return (gen_() & 1) != 0 ? -1 : 1; }
    int Exponent(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
    // A magnitude of 1 + 2^e, e in [lo, hi], with a random sign.
    Extended OnePlus(int lo, int hi) { return Sign() * (1 + FAbs(Random(lo, hi))); }

private:
    std::mt19937_64 gen_;
};

struct Region {
    const char* name;
    int count;
    std::function<TComplex(Operands&)> make;
};

std::vector<Region> Regions() {
    return {
        {"around the unit circle", 600,
         [](Operands& r) {
             // (1 + d)(c + is) with c^2 + s^2 close to 1: c random, s from it.
             const Extended c = FAbs(r.Random(-30, -1)), d = r.Random(-64, -4);
             const Extended s = RoundedSqrt((1 - c) * (1 + c));
             return TComplex{r.Sign() * c * (1 + d), r.Sign() * s * (1 + d)};
         }},
        {"moderate", 600,
         [](Operands& r) {
             return TComplex{r.Random(-40, 40), r.Random(-40, 40)};
         }},
        // MPC takes seconds on some tiny or huge operands; beyond this range
        // the huge ones are near overflow below, the tiny ones the next test's.
        {"wide range, parts of one scale", 60,
         [](Operands& r) {
             const int e = r.Exponent(-3000, 3000);
             return TComplex{r.Random(e - 8, e + 8), r.Random(e - 8, e + 8)};
         }},
        {"near +-1", 400,
         [](Operands& r) {
             return TComplex{r.Sign() + r.Random(-64, -3), r.Random(-90, -3)};
         }},
        {"near +-i", 400,
         [](Operands& r) {
             return TComplex{r.Random(-90, -3), r.Sign() + r.Random(-64, -3)};
         }},
        {"just off the real axis beyond +-1", 400,
         [](Operands& r) {
             return TComplex{r.OnePlus(-60, 30), r.Random(-120, -40)};
         }},
        {"just off the imaginary axis beyond +-i", 400,
         [](Operands& r) {
             return TComplex{r.Random(-120, -40), r.OnePlus(-60, 30)};
         }},
        {"on the axes", 300,
         [](Operands& r) {
             const Extended v = r.Random(-70, 70);
             return r.Sign() < 0 ? TComplex{v, 0} : TComplex{0, v};
         }},
        {"|z| from 1e3 to 1e5", 300,
         [](Operands& r) {
             return TComplex{r.Random(10, 16), r.Random(10, 16)};
         }},
        {"near overflow", 60,
         [](Operands& r) {
             return TComplex{r.Random(16370, 16383), r.Random(16370, 16383)};
         }},
    };
}

TEST(InverseFunctions, RandomOperandsGiveTheTrueValue) {
    Operands operands(20240611);
    for (const Region& region : Regions()) {
        SCOPED_TRACE(region.name);
        for (int i = 0; i < region.count; ++i) {
            const TComplex z0 = region.make(operands);
            for (const Function& function : kFunctions) {
                SCOPED_TRACE(function.name);
                TComplex z = z0;
                const bool pole = (function.f == CArcTan && z0.Re == 0 && FAbs(z0.Im) == 1) ||
                                  (function.f == CArcTanh && z0.Im == 0 && FAbs(z0.Re) == 1);
                if (pole) continue;
                const TestSupport::TrueComplex truth = TrueValue(function.truth, function.signedZeros(z0));
                ASSERT_TRUE(truth.InRange());
                function.f(z);
                EXPECT_TRUE(SameValues(truth.Value(), z))
                    << "z = " << TestSupport::Hex(z0.Re) << " + i " << TestSupport::Hex(z0.Im);
            }
        }
    }
}

// Below 2^-1000 each function is its first-order term to far beyond 64 bits (the
// next term is z^3 times a constant, relatively below 2^-1990), so the true values
// are known exactly: arcsin, arsinh, arctan and artanh give z, arccos (pi/2 - x, -y),
// arcosh (|y|, sign(y) pi/2), pi/2 rounded once. MPC takes seconds on some of these,
// and on operands with a subnormal part, whose results this test covers.
TEST(InverseFunctions, TinyArgumentsGiveTheirFirstOrderTerm) {
    Operands operands(4099);
    const Extended halfPi = Truth(PiOver(1, 2));
    for (int i = 0; i < 300; ++i) {
        const int e = operands.Exponent(-16445, -1000);
        const int low = std::max(e - 70, -16445);
        const TComplex z0{operands.Random(low, e), operands.Random(low, e)};
        SCOPED_TRACE(TestSupport::Hex(z0.Re) + " + i " + TestSupport::Hex(z0.Im));
        const struct {
            Routine f;
            TComplex expected;
        } rows[] = {
            {CArcSin, z0},
            {CArcSinh, z0},
            {CArcTan, z0},
            {CArcTanh, z0},
            {CArcCos, {halfPi, -z0.Im}},
            {CArcCosh, {FAbs(z0.Im), z0.Im < 0 ? -halfPi : halfPi}},
        };
        for (const auto& row : rows) {
            TComplex z = z0;
            row.f(z);
            EXPECT_TRUE(SameValues(row.expected, z));
        }
    }
}

}  // namespace

namespace {

// (1/4) ln(((1 + a)^2 + b^2) / ((1 - a)^2 + b^2)) for a tiny, b = +-1: the true Im
// arctan(+-1 + ia) and Re artanh(a +- i), at a precision that holds the squares
// of subnormals beside 1 exactly, rounded once to the format.
Extended QuarterLogRatio(Extended a) {
    constexpr mpfr_prec_t kPrecision = 70000;
    mpfr_t s, num, den;
    mpfr_inits2(kPrecision, s, num, den, static_cast<mpfr_ptr>(nullptr));
    ToMpfr(s, a);
    mpfr_add_ui(num, s, 1, MPFR_RNDN);
    mpfr_sqr(num, num, MPFR_RNDN);
    mpfr_add_ui(num, num, 1, MPFR_RNDN);
    mpfr_ui_sub(den, 1, s, MPFR_RNDN);
    mpfr_sqr(den, den, MPFR_RNDN);
    mpfr_add_ui(den, den, 1, MPFR_RNDN);
    mpfr_div(num, num, den, MPFR_RNDN);
    mpfr_log(num, num, MPFR_RNDN);
    mpfr_div_2ui(num, num, 2, MPFR_RNDN);
    const Extended r = *TestSupport::RoundedToFormat(num);
    mpfr_clears(s, num, den, static_cast<mpfr_ptr>(nullptr));
    return r;
}

TEST(InverseFunctions, BesideOneATinyPartHalvedRoundsAsTheTruth) {
    // Odd multiples of the least subnormal make a/2 a midpoint of the grid.
    const Extended tiny[] = {ExactValue(1, -16445), ExactValue(3, -16445), -ExactValue(5, -16445),
                             ExactValue(0x8000000000000001, -16445 - 63 + 70), ExactValue(3, -9000)};
    for (const Extended a : tiny) {
        SCOPED_TRACE(TestSupport::Hex(a));
        const Extended truth = QuarterLogRatio(a);
        for (const Extended one : {Extended(1), Extended(-1)}) {
            TComplex z{one, a};
            CArcTan(z);
            EXPECT_TRUE(SameValue(truth, z.Im));
            TComplex w{a, one};
            CArcTanh(w);
            EXPECT_TRUE(SameValue(truth, w.Re));
        }
    }
}

}  // namespace
