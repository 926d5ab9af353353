// The conversion from the polar form and the angle units against their true
// values: MPFR at 256 bits, rounded once to the format. Zeros compare equal
// whatever their sign.
#include <mpfr.h>

#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "Faults.h"
#include "TrueValue.h"
#include "complex/ComplexMath.h"
#include "complex/ExtendedMpfr.h"

using namespace ComplexMath;
using TestSupport::SameValue;
using TestSupport::SameValues;

namespace {

// An MPFR number of 256 bits that frees itself.
struct Wide {
    mpfr_t v;
    // mpfr_init2 leaves the number as NaN, so a default-built Wide must be written before it is
    // read, as c, s, r and pi are below.
    Wide() { mpfr_init2(v, 256); }
    // The 64-bit significand of an Extended fits in 256 bits, so no rounding happens on the way
    // in.
    explicit Wide(Extended x) : Wide() { ToMpfr(v, x); }
    ~Wide() { mpfr_clear(v); }
    // A member-wise copy would share the limb storage, and two destructors would then free it
    // twice.
    Wide(const Wide&) = delete;
    Wide& operator=(const Wide&) = delete;
};

// A true value that RoundedToFormat cannot deliver is recorded as a non-fatal failure and replaced
// by 0, so the remaining rows still run.
Extended Rounded(const Wide& x) {
    const auto r = TestSupport::RoundedToFormat(x.v);
    EXPECT_TRUE(r.has_value());
    return r.value_or(0);
}

// |r|·cos θ, |r|·sin θ with θ in radians, or in degrees.
TComplex TruePolar(Extended r, Extended angle, bool degrees) {
    Wide m(FAbs(r)), a(angle), c, s;
    if (degrees) {
        // The u variants take the angle as a fraction of a 360 degree turn, so no rounded pi
        // enters: the cosine of 90 comes out as exactly 0, not as a tiny remainder.
        mpfr_cosu(c.v, a.v, 360, MPFR_RNDN);
        mpfr_sinu(s.v, a.v, 360, MPFR_RNDN);
    } else {
        mpfr_cos(c.v, a.v, MPFR_RNDN);
        mpfr_sin(s.v, a.v, MPFR_RNDN);
    }
    mpfr_mul(c.v, c.v, m.v, MPFR_RNDN);
    mpfr_mul(s.v, s.v, m.v, MPFR_RNDN);
    return {Rounded(c), Rounded(s)};
}

Extended TrueArgDegrees(TComplex z) {
    // A zero of either sign becomes +0 first, because atan2 tells them apart: for -2 - 0i it would
    // give -180, where the table below expects 180.
    Wide x(z.Re == 0 ? Extended(0) : z.Re), y(z.Im == 0 ? Extended(0) : z.Im), r;
    mpfr_atan2u(r.v, y.v, x.v, 360, MPFR_RNDN);
    return Rounded(r);
}

// π·t/180 or 180·t/π.
Extended TrueConversion(Extended t, bool toRadians) {
    Wide x(t), pi, r;
    // Pi and the steps after it are rounded at 256 bits, far below the 64 bits of the result; only
    // Rounded brings the value to the format.
    mpfr_const_pi(pi.v, MPFR_RNDN);
    if (toRadians) {
        mpfr_mul(r.v, x.v, pi.v, MPFR_RNDN);
        mpfr_div_ui(r.v, r.v, 180, MPFR_RNDN);
    } else {
        mpfr_mul_ui(r.v, x.v, 180, MPFR_RNDN);
        mpfr_div(r.v, r.v, pi.v, MPFR_RNDN);
    }
    return Rounded(r);
}

// The least subnormal, with only the lowest significand bit set.
const Extended kTiny = ExactValue(1, -16445);

TEST(CPolarDegrees, MultiplesOfNinetyAreExact) {
    const struct {
        Extended r, degrees;
        TComplex expected;
    } rows[] = {
        {2, 90, {0, 2}},
        {1, 180, {-1, 0}},
        {2, 180, {-2, 0}},
        {3, 270, {0, -3}},
        {3, -90, {0, -3}},
        {5, 360, {5, 0}},
        {-2, 90, {0, 2}},  // the sign of the modulus is dropped
        {1, 30, {0.86602540378443864676372317075293618L, 0.5L}},
        {4, 60, {2, 3.4641016151377545870548926830117447L}},
        {1, 1e4932L, {-0.5L, 0.86602540378443864676372317075293618L}},  // 1E4932 is 120 modulo 360
        {ExtendedMax, -720, {ExtendedMax, 0}},
        {kTiny, 90, {0, kTiny}},
    };
    // The literal column checks the oracle as well: both it and TruePolar must agree with the
    // routine.
    for (const auto& row : rows) {
        SCOPED_TRACE(NarrowToDouble(row.degrees));
        EXPECT_TRUE(SameValues(row.expected, CPolarDegrees(row.r, row.degrees)));
        EXPECT_TRUE(SameValues(TruePolar(row.r, row.degrees, true), CPolarDegrees(row.r, row.degrees)));
    }
}

TEST(CPolar, EachPartRoundedOnceWithoutFault) {
    const struct {
        Extended r, angle;
    } rows[] = {
        {2, 0.5L},     {-1, 1},          {1, 1e19L}, {1, 0x1p63L},
        {3, -1e4932L}, {ExtendedMax, 3}, {kTiny, 1}, {3 * kTiny, 1e-4000L},
        {1e-4940L, 2}, {7, 0},           {0, 5},     {1, ExactValue(0xC90FDAA22168C235, -63)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(NarrowToDouble(row.angle));
        EXPECT_TRUE(SameValues(TruePolar(row.r, row.angle, false), CPolar(row.r, row.angle)));
    }
    // An angle of 0 gives the modulus and an exact 0.
    EXPECT_TRUE(SameValues({5, 0}, CPolar(-5, 0)));
}

TEST(CArgDegrees, ExactAnglesAndTheCut) {
    const struct {
        TComplex z;
        Extended expected;
    } rows[] = {
        {{0, 1}, 90},
        {{1, 1}, 45},
        {{-1, 1}, 135},
        {{-1, -1}, -135},
        {{-2, 0}, 180},
        {{-2, -0.0L}, 180},
        {{0, 0}, 0},
        {{0, -3}, -90},
        {{5, 0}, 0},
        {{1e-4000L, 1e4000L}, 90},
        {{-1e4000L, -1e-4000L}, -180},
    };
    for (const auto& row : rows) {
        EXPECT_TRUE(SameValue(row.expected, CArgDegrees(row.z)));
        EXPECT_TRUE(SameValue(TrueArgDegrees(row.z), CArgDegrees(row.z)));
    }
    // Quotients at the extremes: 1e-4000/1e4000 lies below the range and must give 0, and 2^-150
    // beside -1 must round to 180.
    for (const TComplex z :
         {TComplex{3, 4}, TComplex{1e4000L, 1e-4000L}, TComplex{1e4900L, 1e-4900L}, TComplex{-1, ExactValue(1, -150)},
          TComplex{1, ExactValue(1, -150)}, TComplex{kTiny, -kTiny}})
        EXPECT_TRUE(SameValue(TrueArgDegrees(z), CArgDegrees(z)));
}

TEST(AngleUnits, CorrectlyRoundedConversions) {
    for (const Extended t : {Extended(180), Extended(90), Extended(1), Extended(-45), Extended(0.5L), Extended(1e300L),
                             ExtendedMax, kTiny, 3 * kTiny, Extended(1e-4940L), Extended(1e4000L)}) {
        SCOPED_TRACE(NarrowToDouble(t));
        EXPECT_TRUE(SameValue(TrueConversion(t, true), DegreesToRadians(t)));
        // 180/pi is about 57.3, so below a 64th of the maximum the result stays in range. The
        // maximum itself is left to the overflow check at the end. At the other end kTiny becomes
        // 57 times kTiny, the nearest multiple.
        if (FAbs(t) < ExtendedMax / 64) {
            EXPECT_TRUE(SameValue(TrueConversion(t, false), RadiansToDegrees(t)));
        }
    }
    // Pi rounded to 64 bits.
    EXPECT_TRUE(SameValue(ExactValue(0xC90FDAA22168C235, -62), DegreesToRadians(180)));
    EXPECT_TRUE(SameValue(0, DegreesToRadians(0)));
    EXPECT_TRUE(SameValue(0, RadiansToDegrees(-0.0L)));
    // 180·t/π beyond the range is an overflow.
    EXPECT_TRUE(TestSupport::Raises(TestSupport::Fault::Overflow, [] { RadiansToDegrees(ExtendedMax); }));
}

TEST(Randomized, PolarFormAgreesWithMpfr) {
    // The fixed seed repeats the same operands on each run; adding or reordering draws changes all
    // later ones.
    std::mt19937_64 rng(41);
    // Gives a random sign and a magnitude from 2^e up to 2^(e+1), with e drawn from lo to hi
    // inclusive.
    const auto value = [&](int lo, int hi) {
        const int e = std::uniform_int_distribution<int>(lo, hi)(rng);
        // The format stores its leading bit explicitly, so a normal number needs bit 63 set.
        const std::uint64_t significand = (std::uint64_t{1} << 63) | rng();
        const std::uint16_t sign = (rng() & 1) != 0 ? 0x8000 : 0;
        // The exponent bias is 16383: e = -16382 is stored as 1, the least normal exponent, and e
        // = 16383 as 0x7FFE, the largest finite one.
        if (e >= -16382) return FromBits(static_cast<std::uint16_t>(sign | (e + 16383)), significand);
        // Subnormals keep a stored exponent of 0 and shift the significand instead: e = -16383
        // shifts by 1, and e = -16445 by 63, which leaves just the lowest bit.
        return FromBits(sign, significand >> (-16382 - e));
    };
    // Mismatches are counted and reported once, so a broken routine does not flood the log with
    // thousands of failures.
    int differences = 0;
    for (int i = 0; i < 3000; ++i) {
        // Moduli anywhere; angles small, moderate or huge; whole degrees as well.
        const Extended r = value(-16445, 16383);
        const int kind = i % 4;
        const Extended angle = kind == 0   ? value(-16445, -1)
                               : kind == 1 ? value(-4, 10)
                               : kind == 2 ? value(10, 16383)
                                           : Extended(std::uniform_int_distribution<int>(-100000, 100000)(rng));
        if (!SameValues(TruePolar(r, angle, false), CPolar(r, angle))) ++differences;
        if (!SameValues(TruePolar(r, angle, true), CPolarDegrees(r, angle))) ++differences;
        const TComplex z{r, value(-16445, 16383)};
        if (!SameValue(TrueArgDegrees(z), CArgDegrees(z))) ++differences;
        if (!SameValue(TrueConversion(angle, true), DegreesToRadians(angle))) ++differences;
        // The range test comes first and short-circuits, since the huge angles of kind 2 could
        // overflow in the conversion.
        if (FAbs(angle) < ExtendedMax / 64 && !SameValue(TrueConversion(angle, false), RadiansToDegrees(angle)))
            ++differences;
    }
    EXPECT_EQ(0, differences);
}

}  // namespace
