#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "Complex.h"
#include "Faults.h"
#include "complex/ComplexMath.h"

using namespace ComplexMath;
using TestSupport::Fault;
using TestSupport::Near;
using TestSupport::Raises;
using TestSupport::SameBits;
using TestSupport::SameComplex;
using TestSupport::WithinUlps;

namespace {

TEST(ComplexArithmetic, SumsAndProducts) {
    TComplex z{1, 2};
    CAdd(z, TComplex{0.5L, -4});
    EXPECT_TRUE(SameComplex({1.5L, -2}, z));
    CSub(z, TComplex{1.5L, 1});
    EXPECT_TRUE(SameComplex({0, -3}, z));
    z = {1, 2};
    CMul(z, TComplex{3, 4});
    EXPECT_TRUE(SameComplex({-5, 10}, z));
    // The two products are rounded on their own before the difference.
    const Extended a = 1 + 0x1p-40L, b = 1 - 0x1p-40L;
    z = {a, b};
    CMul(z, TComplex{a, b});
    EXPECT_TRUE(SameBits(a * a - b * b, z.Re));
    EXPECT_TRUE(SameBits(a * b + b * a, z.Im));
}

TEST(ComplexArithmetic, OneObjectAsBothOperands) {
    TComplex z{3, -4};
    CAdd(z, z);
    EXPECT_TRUE(SameComplex({6, -8}, z));
    z = {3, 4};
    CMul(z, z);
    EXPECT_TRUE(SameComplex({-7, 24}, z));
    z = {3, 4};
    CSub(z, z);
    EXPECT_TRUE(SameComplex({0, 0}, z));
    for (TComplex w :
         {TComplex{3, 4}, TComplex{1e3000L, -1e-3000L}, TComplex{1e-3000L, 1e-3000L}, TComplex{-1e4900L, 1e4900L},
          TComplex{0x1p-16445L, 0}, TComplex{0, -7}, TComplex{1e2500L, 1e-2500L}, TComplex{0x1p-16445L, -1e4000L}}) {
        SCOPED_TRACE(TestSupport::Hex(w.Re) + " " + TestSupport::Hex(w.Im));
        CDiv(w, w);
        EXPECT_TRUE(SameComplex({1, 0}, w));
    }
}

TEST(ComplexDivision, ExactQuotients) {
    TComplex z{1, 2};
    CDiv(z, TComplex{3, 4});
    EXPECT_TRUE(SameComplex({11.0L / 25, 2.0L / 25}, z));
    z = {0, 2};
    CInv(z);
    EXPECT_TRUE(SameComplex({0, -0.5L}, z));
    z = {2, 0};
    CInv(z);
    EXPECT_TRUE(SameComplex({0.5L, -0.0L}, z));
    // Each part is one division by d = 50: a multiplication by 1/50 would round
    // 15/50, -5/50 and 5/50 differently.
    z = {1, 2};
    CDiv(z, TComplex{1, 7});
    EXPECT_TRUE(SameComplex({0.3L, -0.1L}, z));
    z = {5, 5};
    CInv(z);
    EXPECT_TRUE(SameComplex({0.1L, -0.1L}, z));
}

TEST(ComplexDivision, ZeroDivisorIsAnInvalidOperation) {
    TComplex z{1, 2};
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [&] { CDiv(z, TComplex{0, 0}); }));
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [&] { CDiv(z, TComplex{-0.0L, -0.0L}); }));
    EXPECT_TRUE(SameComplex({1, 2}, z));
    TComplex zero{0, 0};
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [&] { CInv(zero); }));
    EXPECT_TRUE(SameComplex({0, 0}, zero));
}

// Divisors whose sum of squares leaves the normal range, and numerators whose
// products overflow, are computed on scaled copies.
struct ScaledRow {
    const char* name;
    TComplex z, w, expected;
};

TEST(ComplexDivision, ScaledWhereTheSquaresLeaveTheRange) {
    const ScaledRow rows[] = {
        {"huge divisor", {1, 0}, {1e3000L, 0}, {1e-3000L, 0}},
        {"huge divisor, both parts", {2e3000L, 0}, {1e3000L, 1e3000L}, {1, -1}},
        {"tiny divisor", {1, 0}, {1e-2500L, 0}, {1e2500L, 0}},
        {"tiny divisor, both parts", {0, 2e-3000L}, {1e-3000L, 1e-3000L}, {1, 1}},
        {"subnormal square sum", {1, 0}, {1e-2470L, 0}, {1e2470L, 0}},
        {"numerator product overflows", {1e4000L, 0}, {1e1000L, 0}, {1e3000L, 0}},
        {"near the top of the range", {ExtendedMax, ExtendedMax}, {2, 2}, {ExtendedMax / 2, 0}},
        {"subnormal divisor", {0x1p-16400L, 0}, {0x1p-16445L, 0}, {0x1p45L, 0}},
    };
    for (const ScaledRow& row : rows) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        CDiv(z, row.w);
        EXPECT_TRUE(WithinUlps(row.expected.Re, z.Re, 3));
        EXPECT_TRUE(WithinUlps(row.expected.Im, z.Im, 3));
    }
}

// Beyond the plain formula each part is the formula itself with no limit on the
// exponent, rounded once at the end: a part in range is never lost beside a huge
// one. Rows with a tolerance of 0 are exact and compared bit for bit, zeros with
// their sign; the decimal rows come from rounded operands.
struct UnboundedRow {
    const char* name;
    TComplex z, w;  // CInv rows leave w empty
    TComplex expected;
    Extended ulps;
};

::testing::AssertionResult Matches(Extended expected, Extended actual, Extended ulps) {
    if (ulps == 0 || expected == 0) return SameBits(expected, actual);
    return WithinUlps(expected, actual, ulps);
}

TEST(ComplexDivision, EachPartOfTheUnboundedFormulaIsRoundedOnce) {
    const UnboundedRow quotients[] = {
        {"tiny part beside a huge divisor part", {0, 1e4000L}, {1e2500L, 1e-2500L}, {1e-3500L, 1e1500L}, 2},
        {"mirrored", {0, 1e4000L}, {1e-2500L, 1e2500L}, {1e1500L, 1e-3500L}, 2},
        {"powers of two", {0, 0x1p13300L}, {0x1p8300L, 0x1p-8300L}, {0x1p-11600L, 0x1p5000L}, 0},
        {"powers of two, mirrored", {0, 0x1p13300L}, {0x1p-8300L, 0x1p8300L}, {0x1p5000L, 0x1p-11600L}, 0},
        // 1.5 and -2.5 least subnormals: ties, rounded to the even neighbour.
        {"subnormal tie rounds up", {0, 0x3p8454L}, {0x1p8300L, 0x1p-8300L}, {0x1p-16444L, 0x3p154L}, 0},
        {"subnormal tie rounds down", {0, -0x5p8454L}, {0x1p8300L, 0x1p-8300L}, {-0x1p-16444L, -0x5p154L}, 0},
        {"vanishing parts keep their signs", {0, -0x1p-10000L}, {0x1p8200L, -0x1p-16400L}, {0, -0.0L}, 0},
        {"squares below the subnormals", {1, 0}, {0x1p-8300L, 0x1p-16400L}, {0x1p8300L, -0x1p200L}, 0},
    };
    for (const UnboundedRow& row : quotients) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        CDiv(z, row.w);
        EXPECT_TRUE(Matches(row.expected.Re, z.Re, row.ulps));
        EXPECT_TRUE(Matches(row.expected.Im, z.Im, row.ulps));
    }
    const UnboundedRow reciprocals[] = {
        {"huge real part", {1e2500L, 1e-2500L}, {}, {1e-2500L, -0.0L}, 2},
        {"huge imaginary part", {1e-2500L, 1e2500L}, {}, {0, -1e-2500L}, 2},
        {"powers of two", {0x1p9000L, -0x1p2000L}, {}, {0x1p-9000L, 0x1p-16000L}, 0},
        // 1/3 rounded to 64 bits ends in a half on the subnormal grid, which goes
        // to the even neighbour: 0x...555 would be the exact quotient rounded once.
        {"subnormal from the 64-bit quotient", {0x3p16381L, 0}, {}, {0x5555555555555556p-16445L, -0.0L}, 0},
    };
    for (const UnboundedRow& row : reciprocals) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        CInv(z);
        EXPECT_TRUE(Matches(row.expected.Re, z.Re, row.ulps));
        EXPECT_TRUE(Matches(row.expected.Im, z.Im, row.ulps));
    }
}

TEST(ComplexDivision, UnboundedPartBeyondTheRangeFaultsAndWritesNothing) {
    // 2^8100 i / (2^-8300 + 2^-16400 i) = 2^8300 + 2^16400 i: the real part fits,
    // the imaginary part does not, and the quotient writes neither. A dividend
    // 2^17 smaller puts the imaginary part at the top binade.
    TComplex z{0, 0x1p8100L};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CDiv(z, TComplex{0x1p-8300L, 0x1p-16400L}); }));
    EXPECT_TRUE(SameComplex({0, 0x1p8100L}, z));
    z = {0, 0x1p8083L};
    CDiv(z, TComplex{0x1p-8300L, 0x1p-16400L});
    EXPECT_TRUE(SameComplex({0x1p8283L, 0x1p16383L}, z));
}

TEST(ComplexDivision, UnscaledResultsStayBitIdentical) {
    // Where the plain formula succeeds, it is the result, rounding for rounding.
    const TComplex pairs[][2] = {
        {{1, 2}, {3, 4}}, {{1e2000L, -3}, {7e2000L, 1e-5L}}, {{-0.1L, 0.7L}, {1e-2000L, 3e-2000L}}};
    for (const auto& pair : pairs) {
        const TComplex z0 = pair[0], w = pair[1];
        const Extended d = w.Re * w.Re + w.Im * w.Im;
        TComplex z = z0;
        CDiv(z, w);
        EXPECT_TRUE(SameBits((z0.Re * w.Re + z0.Im * w.Im) / d, z.Re));
        EXPECT_TRUE(SameBits((z0.Im * w.Re - z0.Re * w.Im) / d, z.Im));
    }
    TComplex z{-0.3L, 5};
    const Extended d = 0.09L + 25;
    CInv(z);
    EXPECT_TRUE(SameBits(-0.3L / d, z.Re));
    EXPECT_TRUE(SameBits(-5 / d, z.Im));
}

TEST(ComplexDivision, InverseScaledWhereTheSquaresLeaveTheRange) {
    TComplex z{1e-2470L, 0};
    CInv(z);
    EXPECT_TRUE(WithinUlps(1e2470L, z.Re, 2));
    z = {1e3000L, -1e3000L};
    CInv(z);
    EXPECT_TRUE(WithinUlps(0.5e-3000L, z.Re, 3));
    EXPECT_TRUE(WithinUlps(0.5e-3000L, z.Im, 3));
    z = {0x1p-8000L, 0x1p-8000L};
    CInv(z);
    EXPECT_TRUE(SameComplex({0x1p7999L, -0x1p7999L}, z));
}

TEST(ComplexDivision, QuotientsBeyondTheRangeStillFault) {
    TComplex z{1e4000L, 0};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CDiv(z, TComplex{1e-1000L, 0}); }));
    EXPECT_TRUE(SameComplex({1e4000L, 0}, z));
    z = {1, 1};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CDiv(z, TComplex{0x1p-16445L, 0}); }));
    EXPECT_TRUE(SameComplex({1, 1}, z));
}

TEST(ComplexDivision, InverseFaultKeepsTheRealPartItWrote) {
    // 1/z = (2^16323, -2^16384): the real part is written before the imaginary part overflows.
    TComplex z{0x1p-16445L, 0x1p-16384L};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CInv(z); }));
    EXPECT_TRUE(SameComplex({0x1p16323L, 0x1p-16384L}, z));
    TComplex w{0x1p-16384L, 0x1p-16445L};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CInv(w); }));
    EXPECT_TRUE(SameComplex({0x1p-16384L, 0x1p-16445L}, w));
}

TEST(ComplexArithmetic, FaultKeepsTheStepsAlreadyWritten) {
    TComplex z{1, ExtendedMax};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CAdd(z, TComplex{2, ExtendedMax}); }));
    EXPECT_TRUE(SameComplex({3, ExtendedMax}, z));
    z = {ExtendedMax, 1};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CSub(z, TComplex{-ExtendedMax, 2}); }));
    EXPECT_TRUE(SameComplex({ExtendedMax, 1}, z));
    z = {1, -ExtendedMax};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CSub(z, TComplex{-1, ExtendedMax}); }));
    EXPECT_TRUE(SameComplex({2, -ExtendedMax}, z));
    // CMul and CSqr write both parts at the end: nothing changes.
    z = {1e3000L, 1};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CMul(z, TComplex{1, 1e3000L}); }));
    EXPECT_TRUE(SameComplex({1e3000L, 1}, z));
    z = {1, 1e2467L};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CSqr(z); }));
    EXPECT_TRUE(SameComplex({1, 1e2467L}, z));
}

TEST(ComplexArithmetic, SquareAndSignOperations) {
    TComplex z{3, 4};
    CSqr(z);
    EXPECT_TRUE(SameComplex({-7, 24}, z));
    // Re is doubled before the product: (2 * 2^-16445) * 0.625 rounds to one
    // subnormal step, where 2 * (2^-16445 * 0.625) would give two.
    z = {0x1p-16445L, 0.625L};
    CSqr(z);
    EXPECT_TRUE(SameComplex({-0.390625L, 0x1p-16445L}, z));
    z = {0, 0};
    CNeg(z);
    EXPECT_TRUE(SameComplex({-0.0L, -0.0L}, z));
    EXPECT_TRUE(SameBits(0.0L, CAbs(z)));
    EXPECT_TRUE(SameBits(0.0L, CArg(z)));
    z = {1, 2};
    CMulI(z);
    EXPECT_TRUE(SameComplex({-2, 1}, z));
    z = {1, 2};
    CDivI(z);
    EXPECT_TRUE(SameComplex({2, -1}, z));
    CConj(z);
    EXPECT_TRUE(SameComplex({2, 1}, z));
    z = {5, 0};
    CConj(z);
    EXPECT_TRUE(SameComplex({5, -0.0L}, z));
}

TEST(ComplexArithmetic, ModulusAndArgument) {
    EXPECT_EQ(CAbs({-3, 4}), 5.0L);
    EXPECT_EQ(CAbs({3, -4}), 5.0L);
    EXPECT_GT(CAbs({0x1p-16445L, 0}), 0.0L);
    EXPECT_TRUE(SameBits(PiExt, CArg({-1, 0})));
    EXPECT_TRUE(SameBits(PiExt, CArg({-1, -0.0L})));
    EXPECT_TRUE(SameBits(0.0L, CArg({0, 0})));
    EXPECT_TRUE(SameBits(-HalfPiExt, CArg({0, -5})));
    EXPECT_TRUE(SameBits(-3 * QuarterPiExt, CArg({-3, -3})));
    EXPECT_TRUE(Near(-2.35619449019234492872L, CArg({-3, -3}), 1e-19L));
}

}  // namespace
