// The reference arithmetic against the floating-point unit itself, so that a
// change of MPFR or of its exponent settings cannot quietly skew every
// prediction of the other tests.
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Extended80.h"
#include "Operands.h"
#include "Report.h"

using ComplexMath::FAbs;
using ComplexMath::ILogB;
using ComplexMath::IsInf;
using ComplexMath::ScaleB;

using ComplexMath::Extended;
using ComplexMath::ExtendedMax;
using ComplexMath::ExtendedMinNormal;
using ComplexMath::ExtendedTrueMin;

namespace {

const int kOperations = Oracle::ScaledCount(100000);

struct Operation {
    const char* name;
    Extended (*reference)(Extended, Extended);
    std::function<Extended(Extended, Extended)> hardware;
};

template <typename Call>
std::optional<Oracle::FaultKind> FaultOf(Call call) {
    try {
        call();
    } catch (const Oracle::PredictedFault& f) {
        return f.kind;
    }
    return std::nullopt;
}

TEST(ReferenceArithmetic, AgreesWithTheFloatingPointUnitBitForBit) {
    const Operation operations[] = {
        {"Add", Oracle::Add, [](Extended a, Extended b) { return a + b; }},
        {"Sub", Oracle::Sub, [](Extended a, Extended b) { return a - b; }},
        {"Mul", Oracle::Mul, [](Extended a, Extended b) { return a * b; }},
        {"Div", Oracle::Div, [](Extended a, Extended b) { return a / b; }},
        {"Sqrt", [](Extended a, Extended) { return Oracle::Sqrt(Oracle::Abs(a)); },
         [](Extended a, Extended) { return ComplexMath::RoundedSqrt(FAbs(a)); }},
        {"Scale", [](Extended a, Extended b) { return Oracle::Scale(a, static_cast<long>(b)); },
         [](Extended a, Extended b) { return ScaleB(a, static_cast<int>(b)); }},
    };
    Oracle::OperandSource source(0x5E1F7E57);
    int mismatches = 0, overflows = 0, subnormals = 0;
    for (const Operation& op : operations) {
        for (int i = 0; i < kOperations; ++i) {
            const Extended a = source.Next();
            Extended b = source.Next();
            if (std::string(op.name) == "Scale")
                b = static_cast<Extended>(static_cast<int>(source.Below(65536)) - 32768);
            if (std::string(op.name) == "Div" && b == 0) continue;
            // The unit's overflow gives an infinity where the reference predicts the fault.
            const Extended native = op.hardware(a, b);
            const bool overflow = IsInf(native);
            Extended predicted = 0;
            const auto fault = FaultOf([&] { predicted = op.reference(a, b); });
            if (overflow) ++overflows;
            if (!overflow && native != 0 && FAbs(native) < ExtendedMinNormal) ++subnormals;
            const bool agree =
                overflow ? fault == Oracle::FaultKind::Overflow : (!fault && Oracle::SameBits(predicted, native));
            if (!agree && ++mismatches <= 10) {
                ADD_FAILURE() << op.name << "(" << Oracle::Hex(a) << ", " << Oracle::Hex(b) << "): hardware "
                              << Oracle::Hex(native) << ", reference "
                              << (fault ? Oracle::FaultName(*fault) : Oracle::Hex(predicted));
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Both edges of the range must have been crossed often, over all operations.
    EXPECT_GT(overflows, kOperations / 20);
    EXPECT_GT(subnormals, kOperations / 20);
}

TEST(ReferenceArithmetic, ReportsTheFaultsOfTheNumericModel) {
    EXPECT_EQ(FaultOf([] { Oracle::Div(0, -0.0L); }), Oracle::FaultKind::InvalidOperation);
    EXPECT_EQ(FaultOf([] { Oracle::Div(1, -0.0L); }), Oracle::FaultKind::DivisionByZero);
    EXPECT_EQ(FaultOf([] { Oracle::Mul(ExtendedMax, 2); }), Oracle::FaultKind::Overflow);
    EXPECT_EQ(FaultOf([] { Oracle::Add(ExtendedMax, ExtendedMax); }), Oracle::FaultKind::Overflow);
    EXPECT_EQ(FaultOf([] { Oracle::Scale(1, 16384); }), Oracle::FaultKind::Overflow);
    EXPECT_EQ(FaultOf([] { Oracle::Sqrt(-1); }), Oracle::FaultKind::InvalidOperation);
    EXPECT_EQ(FaultOf([] { Oracle::Mul(ExtendedMax, 1); }), std::nullopt);
    // Half the least subnormal is a tie and goes to the even neighbour, zero;
    // a hair above it rounds up to the least subnormal.
    EXPECT_TRUE(Oracle::SameBits(Oracle::Mul(ExtendedTrueMin, 0.5L), 0.0L));
    EXPECT_TRUE(Oracle::SameBits(Oracle::Mul(-ExtendedTrueMin, 0.5L), -0.0L));
    EXPECT_TRUE(Oracle::SameBits(Oracle::Mul(ExtendedTrueMin, 0x8000000000000001p-64L), ExtendedTrueMin));
    EXPECT_TRUE(Oracle::SameBits(Oracle::Sub(1, 1), 0.0L));
    EXPECT_EQ(Oracle::Exponent(ExtendedTrueMin), -16445);
    EXPECT_EQ(Oracle::Exponent(0.75L), -1);
}

// The unbounded values: a chain that leaves the range in between and comes back
// loses nothing, and the final rounding matches the unit's scalbn, which the test
// above checks against the reference.
TEST(ReferenceArithmetic, WideValuesLeaveTheRangeAndNarrowOnce) {
    using Oracle::Narrow;
    using Oracle::Wide;
    const auto narrowed = [](const Wide& x) {
        Extended r = 0;
        const auto fault = FaultOf([&] { r = Narrow(x); });
        return fault ? std::optional<Extended>() : std::optional<Extended>(r);
    };
    EXPECT_TRUE(Oracle::SameBits(*narrowed(Wide(ExtendedMax) * Wide(4) / Wide(8)), ExtendedMax / 2));
    EXPECT_TRUE(Oracle::SameBits(*narrowed(Wide(ExtendedTrueMin) / Wide(0x1p100L) * Wide(0x1p100L)), ExtendedTrueMin));
    EXPECT_FALSE(narrowed(Wide(ExtendedMax) * Wide(2)));
    // Half the least subnormal ties to zero, with the sign of the value.
    EXPECT_TRUE(Oracle::SameBits(*narrowed(Wide(-ExtendedTrueMin) / Wide(2)), -0.0L));
    EXPECT_TRUE(Oracle::SameBits(*narrowed(Wide(ExtendedTrueMin) * Wide(0x3p-1L)), 2 * ExtendedTrueMin));
    // IEEE 754 zeros: exact cancellation and +0 + -0 give +0, -0 - +0 gives -0.
    EXPECT_TRUE(Oracle::SameBits(*narrowed(Wide(0x1p-16000L) - Wide(0x1p-16000L)), 0.0L));
    EXPECT_TRUE(Oracle::SameBits(*narrowed(Wide(-0.0L) + Wide(0.0L)), 0.0L));
    EXPECT_TRUE(Oracle::SameBits(*narrowed(Wide(-0.0L) - Wide(0.0L)), -0.0L));
    // The quotient is rounded to 64 bits first: 1/3 then ends in a half on the
    // subnormal grid and goes to the even neighbour.
    EXPECT_TRUE(Oracle::SameBits(*narrowed(Wide(1) / Wide(3) * Wide(0x1p-16381L)), 0x5555555555555556p-16445L));

    Oracle::OperandSource source(0x5E1F7E58);
    int mismatches = 0, subnormals = 0, overflows = 0;
    for (int i = 0; i < kOperations; ++i) {
        const Extended x = source.Next();
        // x * 2^n by a detour of 2^16000 up or down, far outside the range; half
        // the shifts aim at the subnormals.
        if (x == 0) continue;
        const int n = source.Coin() ? static_cast<int>(source.Below(64001)) - 32000
                                    : -16450 + static_cast<int>(source.Below(90)) - ILogB(x);
        const Extended detour = source.Coin() ? 0x1p16000L : 0x1p-16000L;
        const auto power = [](int e) { return Wide(ScaleB(1.0L, e)); };
        const Wide chain = Wide(x) * Wide(detour) * power(n / 3) / Wide(detour) * power(n / 3) * power(n - 2 * (n / 3));
        const Extended native = ScaleB(x, n);
        const auto predicted = narrowed(chain);
        if (IsInf(native)) ++overflows;
        if (native != 0 && FAbs(native) < ExtendedMinNormal) ++subnormals;
        const bool agree = IsInf(native) ? !predicted : (predicted && Oracle::SameBits(*predicted, native));
        if (!agree && ++mismatches <= 10) {
            ADD_FAILURE() << "Narrow(" << Oracle::Hex(x) << " * 2^" << n << "): scalbn " << Oracle::Hex(native)
                          << ", reference " << (predicted ? Oracle::Hex(*predicted) : "Overflow");
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(overflows, kOperations / 20);
    EXPECT_GT(subnormals, kOperations / 4);
}

}  // namespace
