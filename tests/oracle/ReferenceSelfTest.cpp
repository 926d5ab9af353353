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

namespace {

constexpr int kOperations = 100000;

struct Operation {
    const char* name;
    long double (*reference)(long double, long double);
    std::function<long double(long double, long double)> hardware;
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
        {"Add", Oracle::Add, [](long double a, long double b) { return a + b; }},
        {"Sub", Oracle::Sub, [](long double a, long double b) { return a - b; }},
        {"Mul", Oracle::Mul, [](long double a, long double b) { return a * b; }},
        {"Div", Oracle::Div, [](long double a, long double b) { return a / b; }},
        {"Sqrt", [](long double a, long double) { return Oracle::Sqrt(Oracle::Abs(a)); },
         [](long double a, long double) { return std::sqrt(std::fabs(a)); }},
        {"Scale", [](long double a, long double b) { return Oracle::Scale(a, static_cast<long>(b)); },
         [](long double a, long double b) { return std::scalbn(a, static_cast<int>(b)); }},
    };
    Oracle::OperandSource source(0x5E1F7E57);
    int mismatches = 0, overflows = 0, subnormals = 0;
    for (const Operation& op : operations) {
        for (int i = 0; i < kOperations; ++i) {
            const long double a = source.Next();
            long double b = source.Next();
            if (std::string(op.name) == "Scale")
                b = static_cast<long double>(static_cast<int>(source.Below(65536)) - 32768);
            if (std::string(op.name) == "Div" && b == 0) continue;
            // The unit's overflow gives an infinity where the reference predicts the fault.
            const long double native = op.hardware(a, b);
            const bool overflow = std::isinf(native);
            long double predicted = 0;
            const auto fault = FaultOf([&] { predicted = op.reference(a, b); });
            if (overflow) ++overflows;
            if (!overflow && native != 0 && std::fabs(native) < LDBL_MIN) ++subnormals;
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
    EXPECT_EQ(FaultOf([] { Oracle::Mul(LDBL_MAX, 2); }), Oracle::FaultKind::Overflow);
    EXPECT_EQ(FaultOf([] { Oracle::Add(LDBL_MAX, LDBL_MAX); }), Oracle::FaultKind::Overflow);
    EXPECT_EQ(FaultOf([] { Oracle::Scale(1, 16384); }), Oracle::FaultKind::Overflow);
    EXPECT_EQ(FaultOf([] { Oracle::Sqrt(-1); }), Oracle::FaultKind::InvalidOperation);
    EXPECT_EQ(FaultOf([] { Oracle::Mul(LDBL_MAX, 1); }), std::nullopt);
    // Half the least subnormal is a tie and goes to the even neighbour, zero;
    // a hair above it rounds up to the least subnormal.
    EXPECT_TRUE(Oracle::SameBits(Oracle::Mul(LDBL_TRUE_MIN, 0.5L), 0.0L));
    EXPECT_TRUE(Oracle::SameBits(Oracle::Mul(-LDBL_TRUE_MIN, 0.5L), -0.0L));
    EXPECT_TRUE(Oracle::SameBits(Oracle::Mul(LDBL_TRUE_MIN, 0x8000000000000001p-64L), LDBL_TRUE_MIN));
    EXPECT_TRUE(Oracle::SameBits(Oracle::Sub(1, 1), 0.0L));
    EXPECT_EQ(Oracle::Exponent(LDBL_TRUE_MIN), -16445);
    EXPECT_EQ(Oracle::Exponent(0.75L), -1);
}

}  // namespace
