// The direct trigonometric and hyperbolic functions against their true values:
// each part must be the true value rounded once, with no fault short of a part
// beyond the range.
#include <mpc.h>

#include <gtest/gtest.h>

#include "Complex.h"
#include "Faults.h"
#include "TrueValue.h"
#include "complex/ComplexMath.h"

using namespace ComplexMath;
using TestSupport::Fault;
using TestSupport::Raises;
using TestSupport::SameComplex;
using TestSupport::SameValues;
using TestSupport::TrueValue;

namespace {

using Routine = void (*)(TComplex&);

struct Function {
    const char* name;
    Routine f;
    TestSupport::MpcUnary truth;
};

constexpr Function kSin{"sin", CSin, mpc_sin}, kCos{"cos", CCos, mpc_cos}, kTan{"tan", CTan, mpc_tan},
    kSinh{"sinh", CSinh, mpc_sinh}, kCosh{"cosh", CCosh, mpc_cosh}, kTanh{"tanh", CTanh, mpc_tanh};

struct Row {
    const char* name;
    Function function;
    TComplex z;
};

// The routine gives the true value, or overflows where a true part is beyond the
// range and then leaves z as it was.
void ExpectTrueValue(const Row& row) {
    SCOPED_TRACE(row.name);
    const TestSupport::TrueComplex truth = TrueValue(row.function.truth, row.z);
    TComplex z = row.z;
    if (!truth.InRange()) {
        EXPECT_TRUE(Raises(Fault::Overflow, [&] { row.function.f(z); }));
        EXPECT_TRUE(SameComplex(row.z, z));
        return;
    }
    row.function.f(z);
    EXPECT_TRUE(SameValues(truth.Value(), z));
}

const Extended kHalfPiBelow = ExactValue(0xC90FDAA22168C234, -63);  // the extended values around pi/2
const Extended kHalfPiAbove = ExactValue(0xC90FDAA22168C235, -63);

TEST(DirectFunctions, EachPartIsTheTrueValueRounded) {
    const Row rows[] = {
        {"sin(1 + i)", kSin, {1, 1}},
        {"cos(1 + i)", kCos, {1, 1}},
        {"tan(1 + i)", kTan, {1, 1}},
        {"sinh(1 + i)", kSinh, {1, 1}},
        {"cosh(1 + i)", kCosh, {1, 1}},
        {"tanh(1 + i)", kTanh, {1, 1}},
        {"sin(0.7 - 0.3i)", kSin, {0.7L, -0.3L}},
        {"tanh(-2.5 + 40i)", kTanh, {-2.5L, 40}},
        // A tiny imaginary part: sinh of it is no longer lost to a cancellation.
        {"sin(1 + 1e-10 i)", kSin, {1, 1e-10L}},
        {"sinh(1e-20)", kSinh, {1e-20L, 0}},
        {"cos(1e-4000 + 3e-4001 i)", kCos, {1e-4000L, 3e-4001L}},
        {"tan(1 + 1e-4000 i)", kTan, {1, 1e-4000L}},
        {"sinh(3e-4940 + 1e-4000 i)", kSinh, {3e-4940L, 1e-4000L}},
        // One part exactly 0 on the axes.
        {"sin(2)", kSin, {2, 0}},
        {"sinh(2i)", kSinh, {0, 2}},
        {"tan(2i)", kTan, {0, 2}},
        {"cosh(-0 + 3i)", kCosh, {-0.0L, 3}},
    };
    for (const Row& row : rows) ExpectTrueValue(row);
}

TEST(DirectFunctions, LargeArgumentsAreReducedExactly) {
    const Row rows[] = {
        {"sin(1e20)", kSin, {1e20L, 0}},
        {"sin(2^63)", kSin, {0x1p63L, 0}},
        {"cos(-2^64)", kCos, {-0x1p64L, 0}},
        {"cos(1e4000 + 2i)", kCos, {1e4000L, 2}},
        {"sinh(1 + 1e4930 i)", kSinh, {1, 1e4930L}},
        {"tan(2^62)", kTan, {0x1p62L, 0}},
        {"tanh(1 + 1e300 i)", kTanh, {1, 1e300L}},
    };
    for (const Row& row : rows) ExpectTrueValue(row);
}

TEST(DirectFunctions, TangentAtTheNeighboursOfHalfPi) {
    // tan(1,5707963267949) is -295789353043847 and no division by zero; no
    // extended value is a pole.
    const Row rows[] = {
        {"tan(1.5707963267949)", kTan, {1.5707963267949L, 0}},
        {"tan below pi/2", kTan, {kHalfPiBelow, 0}},
        {"tan above pi/2", kTan, {kHalfPiAbove, 0}},
        {"tan(-pi/2 above)", kTan, {-kHalfPiAbove, 1e-30L}},
        {"tanh((pi/2 below) i)", kTanh, {0, kHalfPiBelow}},
        {"tanh(1e-12 + (pi/2 above) i)", kTanh, {1e-12L, kHalfPiAbove}},
    };
    for (const Row& row : rows) ExpectTrueValue(row);
}

TEST(DirectFunctions, HyperbolicPartsUpToTheRange) {
    const Row rows[] = {
        {"sin(1 + 6000i)", kSin, {1, 6000}},
        {"cosh(-6000 + i)", kCosh, {-6000, 1}},
        {"exp-sized cosh(11356 + 0.5i)", kCosh, {11356, 0.5L}},
        {"sin(1 + 12000i) overflows", kSin, {1, 12000}},
        {"cos(1e-4000 + 11400i): Re in range, Im beyond", kCos, {1e-4000L, 11400}},
        {"sinh(-11357.3 + i) overflows", kSinh, {-11357.3L, 1}},
        // The tangents' bounded part fades through the subnormals.
        {"tan(1 - 3000i)", kTan, {1, -3000}},
        {"tan(1 + 5679i)", kTan, {1, 5679}},
        {"tanh(-5690 + 3i)", kTanh, {-5690, 3}},
        {"tan(1 + 6000i)", kTan, {1, 6000}},
    };
    for (const Row& row : rows) ExpectTrueValue(row);
}

TEST(DirectFunctions, ExactParts) {
    const struct {
        const char* name;
        Routine f;
        TComplex z, expected;
    } rows[] = {
        {"sin 0", CSin, {0, 0}, {0, 0}},
        {"cos 0", CCos, {-0.0L, 0}, {1, 0}},
        {"tan 0", CTan, {0, -0.0L}, {0, 0}},
        {"cosh 0", CCosh, {0, 0}, {1, 0}},
        // Far out a tangent part is +-1 and the other below half the least subnormal.
        {"tan(-2 - 1e4000 i)", CTan, {-2, -1e4000L}, {0, -1}},
        {"tan(2^62 + 1e4000 i)", CTan, {0x1p62L, 1e4000L}, {0, 1}},
        {"tanh(-max + 3i)", CTanh, {-ExtendedMax, 3}, {-1, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        row.f(z);
        EXPECT_TRUE(SameValues(row.expected, z));
    }
}

TEST(DirectFunctions, HugeHyperbolicArgumentsOverflow) {
    const struct {
        const char* name;
        Routine f;
        TComplex z;
    } rows[] = {
        {"sin(0 + 2^41 i)", CSin, {0, 0x1p41L}},
        {"cos(1 - 1e4000 i)", CCos, {1, -1e4000L}},
        {"sinh(-1e4000)", CSinh, {-1e4000L, 0}},
        {"cosh(2^41 + i)", CCosh, {0x1p41L, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        EXPECT_TRUE(Raises(Fault::Overflow, [&] { row.f(z); }));
        EXPECT_TRUE(SameComplex(row.z, z));
    }
}

}  // namespace
