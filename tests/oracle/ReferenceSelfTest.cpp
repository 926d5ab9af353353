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
        {"Mul", Oracle::Mul, [](Extended a, Extended b) { return a * b; }},
        {"Div", Oracle::Div, [](Extended a, Extended b) { return a / b; }},
        {"Sqrt", [](Extended a, Extended) { return Oracle::Sqrt(Oracle::Abs(a)); },
         [](Extended a, Extended) { return ComplexMath::RoundedSqrt(FAbs(a)); }},
    };
    Oracle::OperandSource source(0x5E1F7E57);
    int mismatches = 0, overflows = 0, subnormals = 0;
    for (const Operation& op : operations) {
        for (int i = 0; i < kOperations; ++i) {
            const Extended a = source.Next();
            Extended b = source.Next();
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
    EXPECT_EQ(FaultOf([] { Oracle::Sqrt(-1); }), Oracle::FaultKind::InvalidOperation);
    EXPECT_EQ(FaultOf([] { Oracle::Mul(ExtendedMax, 1); }), std::nullopt);
    // Half the least subnormal is a tie and goes to the even neighbour, zero;
    // a hair above it rounds up to the least subnormal.
    EXPECT_TRUE(Oracle::SameBits(Oracle::Mul(ExtendedTrueMin, 0.5L), 0.0L));
    EXPECT_TRUE(Oracle::SameBits(Oracle::Mul(-ExtendedTrueMin, 0.5L), -0.0L));
    EXPECT_TRUE(Oracle::SameBits(Oracle::Mul(ExtendedTrueMin, 0x8000000000000001p-64L), ExtendedTrueMin));
}

}  // namespace
