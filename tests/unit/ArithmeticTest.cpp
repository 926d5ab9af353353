#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "Complex.h"
#include "Faults.h"
#include "TrueValue.h"
#include "complex/ComplexMath.h"

using namespace ComplexMath;
using TestSupport::Fault;
using TestSupport::Near;
using TestSupport::Raises;
using TestSupport::SameBits;
using TestSupport::SameComplex;
using TestSupport::SameValue;
using TestSupport::SameValues;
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
}

// Each part of a product is the exact a*c - b*d or a*d + b*c rounded once, so a
// cancellation keeps every digit the operands give.
TEST(ComplexArithmetic, ProductsAreRoundedOnce) {
    TComplex z{0.6L, 0.8L};
    CMul(z, TComplex{0.8L, 0.6000000000001L});
    EXPECT_TRUE(Near(-7.9999982333101e-14L, z.Re, 1e-13L));
    EXPECT_TRUE(Near(1.00000000000006L, z.Im, 1e-15L));
    // 1 + 2^-40 squared minus 1 - 2^-40 squared: 2^-38 exactly; 2(1 - 2^-80) rounds to 2.
    const Extended a = 1 + 0x1p-40L, b = 1 - 0x1p-40L;
    z = {a, b};
    CMul(z, TComplex{a, b});
    EXPECT_TRUE(SameComplex({0x1p-38L, 2}, z));
    // (x + yi)(y + xi): the real part cancels to zero whatever the products' size.
    z = {1e2000L, 1e-2000L};
    CMul(z, TComplex{1e-2000L, 1e2000L});
    EXPECT_TRUE(SameValues({0, 1e2000L * 1e2000L}, z));
    // A subnormal part: 0.625 * 2^-16444 is 1.25 units of the grid, which rounds to one.
    z = {0x1p-16445L, 0.625L};
    CSqr(z);
    EXPECT_TRUE(SameComplex({-0.390625L, 0x1p-16445L}, z));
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
        EXPECT_TRUE(SameValues({1, 0}, w));
    }
}

TEST(ComplexDivision, ExactQuotients) {
    TComplex z{1, 2};
    CDiv(z, TComplex{3, 4});
    EXPECT_TRUE(SameComplex({11.0L / 25, 2.0L / 25}, z));
    z = {0, 2};
    CInv(z);
    EXPECT_TRUE(SameValues({0, -0.5L}, z));
    z = {2, 0};
    CInv(z);
    EXPECT_TRUE(SameValues({0.5L, 0}, z));
    // Each part is the true quotient rounded once: 15/50, -5/50 and 5/50.
    z = {1, 2};
    CDiv(z, TComplex{1, 7});
    EXPECT_TRUE(SameComplex({0.3L, -0.1L}, z));
    z = {5, 5};
    CInv(z);
    EXPECT_TRUE(SameComplex({0.1L, -0.1L}, z));
}

TEST(ComplexDivision, ZeroDivisor) {
    TComplex z{1, 2};
    EXPECT_TRUE(Raises(Fault::DivisionByZero, [&] { CDiv(z, TComplex{0, 0}); }));
    EXPECT_TRUE(Raises(Fault::DivisionByZero, [&] { CDiv(z, TComplex{-0.0L, -0.0L}); }));
    EXPECT_TRUE(SameComplex({1, 2}, z));
    TComplex zero{0, 0};
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [&] { CDiv(zero, TComplex{0, -0.0L}); }));
    EXPECT_TRUE(Raises(Fault::DivisionByZero, [&] { CInv(zero); }));
    EXPECT_TRUE(SameComplex({0, 0}, zero));
}

// Quotients whose squares or products leave the range on the way: each part is
// still the true value rounded once, here one division of the hardware's or an
// exact value. Zeros compare as values.
// One division in the extended format: a long double literal quotient would be
// rounded twice where long double is wider (binary128 on arm64).
Extended Q(Extended a, Extended b) { return a / b; }

struct QuotientRow {
    const char* name;
    TComplex z, w;  // CInv rows leave z empty
    TComplex expected;
};

TEST(ComplexDivision, NoFaultFromAnIntermediateStep) {
    const QuotientRow quotients[] = {
        {"huge divisor", {1, 0}, {1e3000L, 0}, {Q(1, 1e3000L), 0}},
        {"huge divisor, both parts", {2e3000L, 0}, {1e3000L, 1e3000L}, {1, -1}},
        {"tiny divisor", {1, 0}, {1e-2500L, 0}, {Q(1, 1e-2500L), 0}},
        {"tiny divisor, both parts", {0, 2e-3000L}, {1e-3000L, 1e-3000L}, {1, 1}},
        {"subnormal square sum", {1, 0}, {1e-2470L, 0}, {Q(1, 1e-2470L), 0}},
        {"divisor near 1e4900", {3, 0}, {1e4900L, 0}, {Q(3, 1e4900L), 0}},
        {"divisor near 1e-4900", {1e-30L, 0}, {0, 1e-4900L}, {0, -Q(1e-30L, 1e-4900L)}},
        {"numerator product overflows", {1e4000L, 0}, {1e1000L, 0}, {Q(1e4000L, 1e1000L), 0}},
        {"near the top of the range", {ExtendedMax, ExtendedMax}, {2, 2}, {ExtendedMax / 2, 0}},
        {"subnormal divisor", {0x1p-16400L, 0}, {0x1p-16445L, 0}, {0x1p45L, 0}},
        // A divisor part 2^16600 times the other: the true quotient lies a hair
        // below the power of two, which is its rounding.
        {"powers of two", {0, 0x1p13300L}, {0x1p8300L, 0x1p-8300L}, {0x1p-11600L, 0x1p5000L}},
        {"powers of two, mirrored", {0, 0x1p13300L}, {0x1p-8300L, 0x1p8300L}, {0x1p5000L, 0x1p-11600L}},
        // 1.5 units of the subnormal grid less a hair: one unit, not the even two.
        {"just below a subnormal tie", {0, 0x3p8454L}, {0x1p8300L, 0x1p-8300L}, {0x1p-16445L, 0x3p154L}},
        {"just below a negative tie", {0, -0x5p8454L}, {0x1p8300L, 0x1p-8300L}, {-0x2p-16445L, -0x5p154L}},
        {"vanishing parts", {0, -0x1p-10000L}, {0x1p8200L, -0x1p-16400L}, {0, 0}},
        {"squares below the subnormals", {1, 0}, {0x1p-8300L, 0x1p-16400L}, {0x1p8300L, -0x1p200L}},
    };
    for (const QuotientRow& row : quotients) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        CDiv(z, row.w);
        EXPECT_TRUE(SameValues(row.expected, z));
    }
    const QuotientRow reciprocals[] = {
        {"huge real part", {}, {1e2500L, 1e-2500L}, {Q(1, 1e2500L), 0}},
        {"huge imaginary part", {}, {1e-2500L, 1e2500L}, {0, -Q(1, 1e2500L)}},
        {"tiny part", {}, {1e-2470L, 0}, {Q(1, 1e-2470L), 0}},
        {"huge, both parts", {}, {0x1p10000L, -0x1p10000L}, {0x1p-10001L, 0x1p-10001L}},
        {"tiny, both parts", {}, {0x1p-8000L, 0x1p-8000L}, {0x1p7999L, -0x1p7999L}},
        {"powers of two", {}, {0x1p9000L, -0x1p2000L}, {0x1p-9000L, 0x1p-16000L}},
        // 2^64/3 units of the subnormal grid, rounded once.
        {"subnormal third", {}, {0x3p16381L, 0}, {0x5555555555555555p-16445L, 0}},
    };
    for (const QuotientRow& row : reciprocals) {
        SCOPED_TRACE(row.name);
        TComplex z = row.w;
        CInv(z);
        EXPECT_TRUE(SameValues(row.expected, z));
    }
}

// A part beyond the range is an overflow, found before either part is written.
TEST(ComplexDivision, PartBeyondTheRangeFaultsAndWritesNothing) {
    // 2^8100 i / (2^-8300 + 2^-16400 i) = 2^8300 + 2^16400 i less a hair: the real
    // part fits, the imaginary part does not. A dividend 2^17 smaller puts the
    // imaginary part at the top binade.
    TComplex z{0, 0x1p8100L};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CDiv(z, TComplex{0x1p-8300L, 0x1p-16400L}); }));
    EXPECT_TRUE(SameComplex({0, 0x1p8100L}, z));
    z = {0, 0x1p8083L};
    CDiv(z, TComplex{0x1p-8300L, 0x1p-16400L});
    EXPECT_TRUE(SameComplex({0x1p8283L, 0x1p16383L}, z));
    z = {1e4000L, 0};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CDiv(z, TComplex{1e-1000L, 0}); }));
    EXPECT_TRUE(SameComplex({1e4000L, 0}, z));
    z = {1, 1};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CDiv(z, TComplex{0x1p-16445L, 0}); }));
    EXPECT_TRUE(SameComplex({1, 1}, z));
    // 1/z = (2^16323, -2^16384) less a hair: the real part fits, the imaginary does not.
    z = {0x1p-16445L, 0x1p-16384L};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CInv(z); }));
    EXPECT_TRUE(SameComplex({0x1p-16445L, 0x1p-16384L}, z));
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
    // CMul and CSqr write both parts at the end: nothing changes. The real part
    // of the product, 0, would fit.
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
    z = {0, 0};
    CNeg(z);
    EXPECT_TRUE(SameComplex({-0.0L, -0.0L}, z));
    EXPECT_TRUE(SameValue(0.0L, CAbs(z)));
    EXPECT_TRUE(SameValue(0.0L, CArg(z)));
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

// The angles are pi, pi/2 and 3pi/4 rounded once.
TEST(ComplexArithmetic, ModulusAndArgument) {
    EXPECT_EQ(CAbs({-3, 4}), 5.0L);
    EXPECT_EQ(CAbs({3, -4}), 5.0L);
    EXPECT_GT(CAbs({0x1p-16445L, 0}), 0.0L);
    const Extended pi = ExactValue(0xC90FDAA22168C235, -62);
    EXPECT_TRUE(SameBits(pi, CArg({-1, 0})));
    EXPECT_TRUE(SameBits(pi, CArg({-1, -0.0L})));
    EXPECT_TRUE(SameValue(0.0L, CArg({0, 0})));
    EXPECT_TRUE(SameBits(-ExactValue(0xC90FDAA22168C235, -63), CArg({0, -5})));
    EXPECT_TRUE(SameBits(-ExactValue(0x96CBE3F9990E91A8, -62), CArg({-3, -3})));
}

}  // namespace
