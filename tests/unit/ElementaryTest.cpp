#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "Complex.h"
#include "Faults.h"
#include "complex/ComplexMath.h"

using namespace ComplexMath;
using TestSupport::Fault;
using TestSupport::Near;
using TestSupport::NearComplex;
using TestSupport::Raises;
using TestSupport::SameBits;
using TestSupport::SameComplex;
using TestSupport::WithinUlps;

namespace {

struct ComplexRow {
    const char* name;
    TComplex z, expected;
};

TEST(CSqrt, PrincipalRoots) {
    const ComplexRow rows[] = {
        {"-4", {-4, 0}, {0, 2}},
        {"-4 with -0", {-4, -0.0L}, {0, 2}},
        {"4", {4, 0}, {2, 0}},
        {"0", {0, 0}, {0, 0}},
        {"3+4i", {3, 4}, {2, 1}},
        {"3-4i", {3, -4}, {2, -1}},
        {"-3+4i", {-3, 4}, {1, 2}},
        {"-3-4i", {-3, -4}, {1, -2}},
        {"2i", {0, 2}, {1, 1}},
        {"4 with -0", {4, -0.0L}, {2, 0}},
        // Beside a real part of magnitude 1, Im = 1e-30 leaves the modulus at 1 exactly:
        // the part that should be about 5e-31 comes out as a zero (with the sign of Im
        // for the imaginary part).
        {"-1 + tiny i", {-1, 1e-30L}, {0, 1}},
        {"-1 - tiny i", {-1, -1e-30L}, {0, -1}},
        {"1 + tiny i", {1, 1e-30L}, {1, 0}},
        {"1 - tiny i", {1, -1e-30L}, {1, -0.0L}},
    };
    for (const ComplexRow& row : rows) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        CSqrt(z);
        EXPECT_TRUE(SameComplex(row.expected, z));
    }
}

TEST(CSqrt, FaultsWhereTheModulusDoes) {
    TComplex z{ExtendedMax, ExtendedMax};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CSqrt(z); }));
    EXPECT_TRUE(SameComplex({ExtendedMax, ExtendedMax}, z));
}

TEST(CSqrt, HugeRealPartsStillHaveTheirRoot) {
    // |z| = 2^16383 is in range, but z.Re + |z| (or -z.Re + |z|) is 2^16384: the
    // halves are summed instead, and the root is 2^8191.5 on its axis.
    const Extended root = 0x1p8191L * Sqrt(2.0L);
    const ComplexRow rows[] = {
        {"2^16383 + i", {0x1p16383L, 1}, {root, 0}},
        {"2^16383 - i", {0x1p16383L, -1}, {root, -0.0L}},
        {"-2^16383 + i", {-0x1p16383L, 1}, {0, root}},
        {"-2^16383 - i", {-0x1p16383L, -1}, {0, -root}},
    };
    for (const ComplexRow& row : rows) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        CSqrt(z);
        EXPECT_TRUE(SameComplex(row.expected, z));
    }
}

TEST(CLn, PrincipalValues) {
    const ComplexRow rows[] = {
        {"-1", {-1, 0}, {0, PiExt}}, {"-1 with -0", {-1, -0.0L}, {0, PiExt}}, {"i", {0, 1}, {0, HalfPiExt}},
        {"1", {1, 0}, {0, 0}},       {"-i", {0, -1}, {0, -HalfPiExt}},
    };
    for (const ComplexRow& row : rows) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        CLn(z);
        EXPECT_TRUE(SameComplex(row.expected, z));
    }
    TComplex z{3, 4};
    CLn(z);
    EXPECT_TRUE(NearComplex({1.60943791243410037460L, 0.927295218001612232429L}, z, 1e-18L));
}

TEST(CLn, NearOneTheRealPartIsTheDifference) {
    const Extended x = Extended(1) + 3e-9L;
    TComplex z{x, 0};
    CLn(z);
    EXPECT_TRUE(SameBits(x - 1, z.Re));
}

TEST(CLn, ZeroAndSubnormalModuliFaultBeforeAnyWrite) {
    for (TComplex z0 : {TComplex{0, 0}, TComplex{-0.0L, 0}, TComplex{0x1p-16400L, 0x1p-16400L}}) {
        TComplex z = z0;
        EXPECT_TRUE(Raises(Fault::InvalidOperation, [&] { CLn(z); }));
        EXPECT_TRUE(SameComplex(z0, z));
    }
}

TEST(CLn, OverflowingModulusFaultsBeforeAnyWrite) {
    TComplex z{ExtendedMax, -ExtendedMax};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CLn(z); }));
    EXPECT_TRUE(SameComplex({ExtendedMax, -ExtendedMax}, z));
}

TEST(CExp, ValuesAndCutoff) {
    TComplex z{0, 0};
    CExp(z);
    EXPECT_TRUE(SameComplex({1, 0}, z));
    // The sine of a zero is that zero.
    z = {0, -0.0L};
    CExp(z);
    EXPECT_TRUE(SameComplex({1, -0.0L}, z));
    // Below the cut-off both parts are zeros carrying the signs of cos y and sin y.
    z = {-20000, 5};
    CExp(z);
    EXPECT_TRUE(SameComplex({0, -0.0L}, z));
    z = {-20000, 2};
    CExp(z);
    EXPECT_TRUE(SameComplex({-0.0L, 0}, z));
    z = {1, 2};
    CExp(z);
    EXPECT_TRUE(NearComplex({-1.13120438375681363843L, 2.47172667200481892762L}, z, 1e-18L));
}

TEST(CExp, Faults) {
    TComplex z{20000, 0};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CExp(z); }));
    EXPECT_TRUE(SameComplex({20000, 0}, z));
    // The cosine refuses the imaginary part before anything is written.
    z = {1, 0x1p63L};
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [&] { CExp(z); }));
    EXPECT_TRUE(SameComplex({1, 0x1p63L}, z));
}

TEST(CPower, PrincipalValues) {
    TComplex z{-8, 0};
    CPower(z, TComplex{1.0L / 3, 0});
    EXPECT_TRUE(NearComplex({1, 1.73205080756887729353L}, z, 1e-17L));
    z = {0, 1};
    CPower(z, TComplex{0, 1});
    EXPECT_TRUE(Near(0.207879576350761908547L, z.Re, 1e-18L));
    EXPECT_EQ(z.Im, 0.0L);
    z = {2, 0};
    CPower(z, TComplex{10, 0});
    EXPECT_TRUE(WithinUlps(1024, z.Re, 1));
    EXPECT_EQ(z.Im, 0.0L);
}

TEST(CPower, OneObjectAsBothOperandsReadsTheLogarithm) {
    // z is replaced by ln z before w is read: the result is e^((ln 2)^2), not 2^2.
    TComplex z{2, 0};
    CPower(z, z);
    EXPECT_TRUE(Near(1.61680667224167466330L, z.Re, 1e-17L));
    EXPECT_TRUE(SameBits(0.0L, z.Im));
}

TEST(CPower, FaultsOfItsSteps) {
    TComplex z{0, 0};
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [&] { CPower(z, TComplex{2, 0}); }));
    EXPECT_TRUE(SameComplex({0, 0}, z));
    // Each step rewrites z: a fault leaves what the steps before it made.
    z = {10, 0};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CPower(z, TComplex{5000, 0}); }));
    EXPECT_TRUE(Near(11512.9254649702284201L, z.Re, 1e-18L));  // 5000 ln 10, left by CMul
    EXPECT_TRUE(SameBits(0.0L, z.Im));
    z = {10, 0};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CPower(z, TComplex{ExtendedMax, 0}); }));
    EXPECT_TRUE(Near(2.30258509299404568402L, z.Re, 1e-18L));  // ln 10, left by CLn
    EXPECT_TRUE(SameBits(0.0L, z.Im));
}

}  // namespace
