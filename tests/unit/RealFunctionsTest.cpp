/*
 * Drives the real-valued functions at the edges of the 80-bit range: arguments one step either
 * side of a limit, signed zeros, subnormals and results past the largest value. Faults arrive as
 * C++ exceptions, and Raises checks that a lambda ends in the named one. Where the sign of a zero
 * or the last bit matters the tests compare with SameBits; where rounding may differ they use
 * WithinUlps or Near. They run from the checked operations through the platform functions to the
 * composite ones, and no state passes between them.
 */
#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "Extended.h"
#include "Faults.h"
#include "complex/ComplexMath.h"

using namespace ComplexMath;
using TestSupport::Fault;
using TestSupport::Near;
using TestSupport::Raises;
using TestSupport::SameBits;
using TestSupport::WithinUlps;

namespace {

TEST(Faults, MessagesAndCommonBase) {
    EXPECT_STREQ(InvalidOperation().what(), "Invalid floating point operation");
    EXPECT_STREQ(DivisionByZero().what(), "Floating point division by zero");
    EXPECT_STREQ(Overflow().what(), "Floating point overflow");
    // One trap catching std::exception sees every arithmetic fault.
    EXPECT_THROW(Div(1, 0), ArithmeticFault);
    EXPECT_THROW(Div(1, 0), std::exception);
}

TEST(CheckedOperations, RaiseAtTheFailingOperation) {
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [] { Div(0, 0); }));
    // A zero divided by a zero is invalid whatever the signs; a nonzero number over a zero, as in
    // the next line, is the separate division fault.
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [] { Div(-0.0L, 0); }));
    EXPECT_TRUE(Raises(Fault::DivisionByZero, [] { Div(1, -0.0L); }));
    EXPECT_TRUE(Raises(Fault::Overflow, [] { Mul(ExtendedMax, 2); }));
    EXPECT_TRUE(Raises(Fault::Overflow, [] { Add(ExtendedMax, ExtendedMax); }));
    EXPECT_TRUE(Raises(Fault::Overflow, [] { Sub(-ExtendedMax, ExtendedMax); }));
    EXPECT_TRUE(Raises(Fault::Overflow, [] { Div(ExtendedMax, 0.5L); }));
    // The operand is a subnormal of about three units of the least one, so this shows that
    // negatives are refused right down to zero. Negative zero itself passes and comes back as -0.
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [] { Sqrt(-1e-4950L); }));
    EXPECT_TRUE(Raises(Fault::Overflow, [] { ToDouble(1e309L); }));
}

TEST(CheckedOperations, UnderflowAndInexactAreNotFaults) {
    EXPECT_EQ(Mul(ExtendedMinNormal, ExtendedMinNormal), 0.0L);
    // 2^-16382 / 2^63 = 2^-16445, the least subnormal: the quotient is exact and must not be
    // flushed to zero.
    EXPECT_TRUE(SameBits(0x1p-16445L, Div(ExtendedMinNormal, 0x1p63L)));
    EXPECT_TRUE(SameBits(1.0L / 3, Div(1, 3)));
    EXPECT_EQ(ToDouble(1e-400L), 0.0);
    EXPECT_EQ(ToDouble(0.1L), 0.1);
    EXPECT_TRUE(SameBits(-0.0L, Sqrt(-0.0L)));
}

TEST(PlatformFunctions, SineAndCosineRefuseHugeArguments) {
    // Just under 2^63 the spacing is 0.5, so this is 2^63 - 0.5, the largest argument still
    // accepted. The limit itself is already refused, on both sides of zero.
    const Extended below = NextAfter(0x1p63L, 0.0L);
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [] { Sin(0x1p63L); }));
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [] { Cos(-0x1p63L); }));
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [] { Sin(ExtendedMax); }));
    EXPECT_NO_THROW(Sin(below));
    EXPECT_NO_THROW(Cos(-below));
    EXPECT_TRUE(SameBits(-0.0L, Sin(-0.0L)));
    EXPECT_TRUE(SameBits(1.0L, Cos(-0.0L)));
}

TEST(PlatformFunctions, LogarithmRefusesZeroSubnormalAndNegative) {
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [] { Ln(0); }));
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [] { Ln(-0.0L); }));
    // This is the largest subnormal. The refusal starts one step below the least normal number,
    // whose logarithm is checked below as -16382 ln 2.
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [] { Ln(NextAfter(ExtendedMinNormal, 0.0L)); }));
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [] { Ln(-2); }));
    EXPECT_TRUE(WithinUlps(-16382 * 0.693147180559945309417232121458176568L, Ln(ExtendedMinNormal), 2));
    EXPECT_EQ(Ln(1), 0.0L);
}

TEST(PlatformFunctions, ExponentialFaultsOnBothEndsOfTheRange) {
    EXPECT_TRUE(Raises(Fault::Overflow, [] { Exp(20000); }));
    EXPECT_TRUE(Raises(Fault::Overflow, [] { Exp(11357); }));
    // One step below ExpCutoff the exponential faults, and it reports Overflow although the true
    // result is tiny. Callers that want a zero there must go through SafeExp.
    EXPECT_TRUE(Raises(Fault::Overflow, [] { Exp(NextAfter(ExpCutoff, -20000.0L)); }));
    EXPECT_TRUE(Raises(Fault::Overflow, [] { Exp(-11400); }));
    // ExpCutoff is close to -16384 ln 2, so the result is about 2^-16384, a quarter of the least
    // normal number: subnormal, yet not a fault.
    const Extended atCutoff = Exp(ExpCutoff);
    EXPECT_GT(atCutoff, 0.0L);
    EXPECT_LT(atCutoff, ExtendedMinNormal);  // subnormal, about 8.4e-4933
    EXPECT_TRUE(Near(8.405e-4933L, atCutoff, 1e-3L));
    EXPECT_TRUE(SameBits(1.0L, Exp(0)));
    EXPECT_TRUE(SameBits(1.0L, Exp(-0.0L)));
}

TEST(PlatformFunctions, IntegerAndFractionalPartsTruncate) {
    EXPECT_EQ(Int(-2.75L), -2.0L);
    // Truncation goes toward zero, so the fraction keeps the sign of its argument: -2.75 splits
    // into -2 and -0.75, not -3 and 0.25.
    EXPECT_EQ(Frac(-2.75L), -0.75L);
    EXPECT_EQ(Int(1e4000L), 1e4000L);
    EXPECT_EQ(Frac(1e4000L), 0.0L);
    EXPECT_EQ(Frac(0.1L), 0.1L);
}

// The expected lengths are compared bit for bit, so a row needs a length that is exact or rounds
// to one operand. Two negative zeros must give +0.
struct HypotRow {
    const char* name;
    Extended a, b, expected;
};

TEST(Hypot, Lengths) {
    const HypotRow rows[] = {
        {"3,4", 3, 4, 5},
        {"-3,4", -3, 4, 5},
        {"3,-4", 3, -4, 5},
        {"0,-7", 0, -7, 7},
        {"-2,0", -2, 0, 2},
        {"0,0", 0, 0, 0},
        {"-0,-0", -0.0L, -0.0L, 0},
        {"big,tiny", 1e2000L, 1e-2000L, 1e2000L},
        {"big,-tiny", 1e2000L, -1e-2000L, 1e2000L},
        // The signed comparison would square a quotient of 1e4000 and overflow here.
        {"-big,tiny", -1e2000L, 1e-2000L, 1e2000L},
        {"-big,-tiny", -1e2000L, -1e-2000L, 1e2000L},
        {"tiny,-big", 1e-2000L, -1e2000L, 1e2000L},
        {"max,0", ExtendedMax, 0, ExtendedMax},
        {"subnormals", 3 * 0x1p-16445L, 4 * 0x1p-16445L, 5 * 0x1p-16445L},
    };
    for (const HypotRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(SameBits(row.expected, Hypot(row.a, row.b)));
    }
}

TEST(Hypot, FaultsOnlyWhenTheLengthIsBeyondTheRange) {
    EXPECT_TRUE(Raises(Fault::Overflow, [] { Hypot(ExtendedMax, ExtendedMax); }));
    // The length is sqrt(1 + 1/4), about 1.118 times ExtendedMax, so the fault is due even though
    // the second side is halved.
    EXPECT_TRUE(Raises(Fault::Overflow, [] { Hypot(-ExtendedMax, ExtendedMax / 2); }));
    // sqrt(0.36 + 0.2025) = 0.75, so the length fits although the square of either side would
    // overflow.
    EXPECT_TRUE(Near(ExtendedMax * 0.75L, Hypot(-ExtendedMax * 0.6L, ExtendedMax * 0.45L), 1e-18L));
}

// The real part comes first, the reverse of the argument order of std::atan2.
struct AngleRow {
    const char* name;
    Extended x, y, expected;
};

TEST(ArcTan2, AxesAndDiagonalsComeFromTheConstants) {
    const AngleRow rows[] = {
        {"negative real axis", -1, 0, PiExt},
        {"negative real axis, -0", -1, -0.0L, PiExt},
        {"origin", 0, 0, 0},
        {"positive real axis", 5, 0, 0},
        {"positive imaginary axis", 0, 2, HalfPiExt},
        {"negative imaginary axis", 0, -5, -HalfPiExt},
        {"fourth quadrant diagonal", 1, -1, -QuarterPiExt},
        {"third quadrant diagonal", -1, -1, -3 * QuarterPiExt},
        {"second quadrant diagonal", -2, 2, 3 * QuarterPiExt},
        {"first quadrant diagonal", 7, 7, QuarterPiExt},
    };
    for (const AngleRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(SameBits(row.expected, ArcTan2(row.x, row.y)));
    }
}

TEST(ArcTan2, GeneralPointsUseTheQuotientBelowOne) {
    EXPECT_TRUE(WithinUlps(ArcTan(0.5L), ArcTan2(2, 1), 1));
    // With |y| > |x| the quotient is inverted to stay below one: (1, 2) uses 1/2 and subtracts its
    // angle from HalfPiExt. The next two lines shift the same angle by PiExt for the left
    // half-plane, with the sign taken from y.
    EXPECT_TRUE(WithinUlps(HalfPiExt - ArcTan(0.5L), ArcTan2(1, 2), 1));
    EXPECT_TRUE(WithinUlps(ArcTan(0.5L) - PiExt, ArcTan2(-2, -1), 1));
    EXPECT_TRUE(WithinUlps(PiExt - ArcTan(0.5L), ArcTan2(-2, 1), 1));
    // Just below the negative real axis the sum rounds onto -PiExt.
    EXPECT_TRUE(SameBits(-PiExt, ArcTan2(-1, -1e-30L)));
}

TEST(SignAndRoots, SmallHelpers) {
    // The sign of a zero is +0 whatever the zero's own sign, while the smallest negative
    // subnormals still count as -1.
    EXPECT_TRUE(SameBits(0.0L, Sign(-0.0L)));
    EXPECT_EQ(Sign(-1e-4940L), -1.0L);
    EXPECT_EQ(Sign(3), 1.0L);
    EXPECT_EQ(SignedSqrt(-9), -3.0L);
    EXPECT_TRUE(SameBits(0.0L, SignedSqrt(0)));
    // Differs from Sqrt, which hands -0 back unchanged.
    EXPECT_TRUE(SameBits(0.0L, SignedSqrt(-0.0L)));
    EXPECT_EQ(SignedSqrt(16), 4.0L);
    EXPECT_EQ(Choose(true, 1, 2), 1.0L);
    EXPECT_EQ(Choose(false, 1, 2), 2.0L);
}

TEST(SafeExp, CutsOffToZeroBelowExpCutoff) {
    // The cut-off is inclusive: at ExpCutoff the real exponential is still used, and the first
    // value below it gives +0. There is no such cut at the top, where 20000 still overflows.
    EXPECT_TRUE(SameBits(Exp(ExpCutoff), SafeExp(ExpCutoff)));
    EXPECT_GT(SafeExp(ExpCutoff), 0.0L);
    EXPECT_TRUE(SameBits(0.0L, SafeExp(NextAfter(ExpCutoff, -20000.0L))));
    EXPECT_TRUE(SameBits(0.0L, SafeExp(-20000)));
    EXPECT_TRUE(Raises(Fault::Overflow, [] { SafeExp(20000); }));
    EXPECT_TRUE(WithinUlps(2.71828182845904523536L, SafeExp(1), 1));
}

TEST(SafeLn, BandAroundOne) {
    // The edge of the band lies between 3e-9 and 4e-9. Inside it the result is x - 1 itself; the
    // true logarithm is lower by about (3e-9)^2 / 2 = 4.5e-18, enough for a bit comparison to tell
    // the two apart.
    const Extended justInside = 1 + 3e-9L;
    EXPECT_TRUE(SameBits(justInside - 1, SafeLn(justInside)));
    const Extended justOutside = 1 + 4e-9L;
    EXPECT_TRUE(SameBits(Ln(justOutside), SafeLn(justOutside)));
    EXPECT_TRUE(SameBits(0.0L, SafeLn(1)));
    // The logarithm is taken of the magnitude, so -1 gives 0 and -5 gives ln 5. A zero or
    // subnormal magnitude is still refused.
    EXPECT_TRUE(SameBits(0.0L, SafeLn(-1)));
    EXPECT_TRUE(SameBits(Ln(5.0L), SafeLn(-5)));
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [] { SafeLn(0); }));
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [] { SafeLn(-1e-4940L); }));
}

TEST(Hyperbolic, ModerateArgumentsUseOneExponential) {
    // cosh keeps the one-exponential formula bit for bit wherever it succeeds.
    for (Extended x : {-50.0L, -1.0L, 0.0L, 0.5L, 1.0L, 3.0L, 700.0L, 5678.0L, -11000.0L}) {
        SCOPED_TRACE(static_cast<double>(x));
        const Extended e = Exp(x);
        EXPECT_TRUE(SameBits((e * e + 1) / (e * 2), Cosh(x)));
    }
    // 0.5 is left out because below magnitude 1 e*e - 1 cancels leading digits; the next test
    // covers that range by accuracy instead of by formula.
    for (Extended x : {-50.0L, -1.0L, 1.0L, 3.0L, 700.0L, 5678.0L, -11000.0L}) {
        SCOPED_TRACE(static_cast<double>(x));
        const Extended e = Exp(x);
        EXPECT_TRUE(SameBits((e * e - 1) / (e * 2), Sinh(x)));
    }
    EXPECT_TRUE(SameBits(0.0L, Sinh(0)));
    EXPECT_TRUE(SameBits(1.0L, Cosh(0)));
}

TEST(Hyperbolic, SinhNearZeroKeepsEveryDigit) {
    // sinh x = x + x^3/6 + ...: at 1e-10 the cubic term is far below the last bit.
    EXPECT_TRUE(WithinUlps(1e-10L, Sinh(1e-10L), 1));
    EXPECT_TRUE(WithinUlps(-1e-10L, Sinh(-1e-10L), 1));
    // The next term of the series, x^7/5040, is about 2e-25 here, well under the last bit of 1e-3,
    // so three terms are enough.
    EXPECT_TRUE(WithinUlps(1e-3L + 1e-9L / 6 + 1e-15L / 120, Sinh(1e-3L), 2));
    EXPECT_TRUE(SameBits(0x1p-16445L, Sinh(0x1p-16445L)));
    // The last value below 1 must be as accurate as its neighbour 1, which has to match the
    // one-exponential formula.
    EXPECT_TRUE(WithinUlps(1.17520119364380145688L, Sinh(NextAfter(1.0L, 0.0L)), 2));
    EXPECT_TRUE(WithinUlps(-0.52109530549374736162L, Sinh(-0.5L), 2));
}

TEST(Hyperbolic, LargeArgumentsInRangeDoNotFault) {
    EXPECT_TRUE(Near(2.9232194782510574e2605L, Cosh(-6000), 1e-16L));
    EXPECT_TRUE(Near(2.9232194782510574e2605L, Cosh(6000), 1e-16L));
    EXPECT_TRUE(Near(2.9232194782510574e2605L, Sinh(6000), 1e-16L));
    EXPECT_TRUE(Near(-2.9232194782510574e2605L, Sinh(-6000), 1e-16L));
    // Just past the old limits: the square of e^x used to overflow, or e^x itself.
    EXPECT_NO_THROW(Cosh(5678.3L));
    // e^11357 is beyond the range, but cosh is half of it and fits: its limit is 16384 ln 2 + ln
    // 2, about 11357.22. The 11357.3 of the next test lies just past that.
    EXPECT_NO_THROW(Cosh(11357));
    EXPECT_NO_THROW(Cosh(-11357));
    EXPECT_NO_THROW(Sinh(-11357));
    EXPECT_TRUE(Near(9.58078246712971282993e4931L, Cosh(11357), 1e-17L));
}

TEST(Hyperbolic, ResultsBeyondTheRangeStillFault) {
    EXPECT_TRUE(Raises(Fault::Overflow, [] { Cosh(11357.3L); }));
    EXPECT_TRUE(Raises(Fault::Overflow, [] { Cosh(-11400); }));
    EXPECT_TRUE(Raises(Fault::Overflow, [] { Sinh(11400); }));
    EXPECT_TRUE(Raises(Fault::Overflow, [] { Sinh(-ExtendedMax); }));
}

}  // namespace
