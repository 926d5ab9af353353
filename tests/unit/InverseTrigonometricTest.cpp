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

using Routine = void (*)(TComplex&);

struct ValueRow {
    const char* name;
    Routine f;
    TComplex z, expected;
};
struct ExactRow {
    const char* name;
    Routine f;
    TComplex z;
    TComplex expected;
    bool exactRe, exactIm;
};

TEST(InverseFunctions, BranchCutsAndExactParts) {
    const Extended l = 1.31695789692481670863L;   // ln(2 + sqrt 3)
    const Extended h = 0.549306144334054845698L;  // artanh(1/2)
    const ExactRow rows[] = {
        {"arcsin 2", CArcSin, {2, 0}, {HalfPiExt, -l}, true, false},
        {"arcsin 2, -0", CArcSin, {2, -0.0L}, {HalfPiExt, -l}, true, false},
        {"arcsin -2", CArcSin, {-2, 0}, {-HalfPiExt, l}, true, false},
        {"arccos 2", CArcCos, {2, 0}, {0, l}, true, false},
        {"arccos -2", CArcCos, {-2, 0}, {PiExt, -l}, true, false},
        {"arcsin 0.5", CArcSin, {0.5L, 0}, {0.523598775598298873077L, 0}, false, true},
        {"arcosh 0.5", CArcCosh, {0.5L, 0}, {0, -1.04719755119659774615L}, true, false},
        {"arcosh 2", CArcCosh, {2, 0}, {l, 0}, false, true},
        {"arcosh -2", CArcCosh, {-2, 0}, {l, PiExt}, false, true},
        {"artanh 2", CArcTanh, {2, 0}, {h, -HalfPiExt}, false, true},
        {"artanh 0.5", CArcTanh, {0.5L, 0}, {h, 0}, false, true},
        // Below -1 the imaginary part is -HalfPiExt as well, not +HalfPiExt.
        {"artanh -2", CArcTanh, {-2, 0}, {-h, -HalfPiExt}, false, true},
        {"arctan 2i", CArcTan, {0, 2}, {HalfPiExt, h}, true, false},
        {"arctan -2i", CArcTan, {0, -2}, {HalfPiExt, -h}, true, false},
        {"arsinh -2i", CArcSinh, {0, -2}, {-l, -HalfPiExt}, false, true},
        {"arsinh 2i", CArcSinh, {0, 2}, {l, HalfPiExt}, false, true},
        {"arctan 1", CArcTan, {1, 0}, {PiExt / 4, 0}, true, true},
    };
    for (const ExactRow& row : rows) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        row.f(z);
        if (row.exactRe) {
            EXPECT_TRUE(SameBits(row.expected.Re, z.Re) || (row.expected.Re == 0 && z.Re == 0));
        } else {
            EXPECT_TRUE(Near(row.expected.Re, z.Re, 1e-17L));
        }
        if (row.exactIm) {
            EXPECT_TRUE(SameBits(row.expected.Im, z.Im) || (row.expected.Im == 0 && z.Im == 0));
        } else {
            EXPECT_TRUE(Near(row.expected.Im, z.Im, 1e-17L));
        }
    }
}

TEST(InverseFunctions, ArcTangentNotQuarterPiExt) {
    TComplex z{1, 0};
    CArcTan(z);
    EXPECT_NE(z.Re, QuarterPiExt);
    EXPECT_TRUE(SameBits(PiExt / 4, z.Re));
}

TEST(InverseFunctions, PolesFault) {
    // arctan writes z only at its end; artanh has already turned z into i*z.
    const struct {
        const char* name;
        Routine f;
        TComplex z, after;
    } rows[] = {
        {"arctan i", CArcTan, {0, 1}, {0, 1}},
        {"arctan -i", CArcTan, {0, -1}, {0, -1}},
        {"artanh 1", CArcTanh, {1, 0}, {-0.0L, 1}},
        {"artanh -1", CArcTanh, {-1, 0}, {-0.0L, -1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        EXPECT_TRUE(Raises(Fault::InvalidOperation, [&] { row.f(z); }));
        EXPECT_TRUE(SameComplex(row.after, z));
    }
    TComplex z{0, 1};
    EXPECT_THROW(CArcTan(z), InvalidOperation);
    EXPECT_TRUE(SameComplex({0, 1}, z));
}

TEST(InverseFunctions, HugePartsOverflowInTheSquare) {
    // The square is the first step that writes z, so nothing changes.
    TComplex z{1e2467L, 0};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CArcSin(z); }));
    EXPECT_TRUE(SameComplex({1e2467L, 0}, z));
    z = {0, 1e2467L};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CArcCos(z); }));
    EXPECT_TRUE(SameComplex({0, 1e2467L}, z));
}

TEST(InverseFunctions, FaultInTheRootLeavesOneMinusTheSquare) {
    // z = (31, 9) * 2^8187: z^2 = (880, 558) * 2^16374 is in range, but the modulus
    // of 1 - z^2 is 1042 * 2^16374, beyond 2^16384. The root's modulus overflows
    // after the square, the negation and the added 1 have been written.
    TComplex z{0x1Fp8187L, 0x9p8187L};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CArcSin(z); }));
    EXPECT_TRUE(SameComplex({-0x370p16374L, -0x22Ep16374L}, z));
}

TEST(InverseFunctions, RoundTripThroughTheDirectFunctions) {
    const struct {
        const char* name;
        Routine direct, inverse;
    } pairs[] = {
        {"sin", CSin, CArcSin},    {"cos", CCos, CArcCos},    {"tan", CTan, CArcTan},
        {"sinh", CSinh, CArcSinh}, {"cosh", CCosh, CArcCosh}, {"tanh", CTanh, CArcTanh},
    };
    const TComplex z0{0.4L, 0.3L};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.name);
        TComplex z = z0;
        pair.direct(z);
        pair.inverse(z);
        EXPECT_TRUE(NearComplex(z0, z, 1e-17L));
    }
}

}  // namespace
