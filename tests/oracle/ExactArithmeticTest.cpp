// Hypot, the real helper that keeps its formula of a quotient, a square root and
// a product, against those steps in the reference arithmetic: every bit, and the
// fault of an intermediate step that leaves the range. (The complex routines
// are judged against the true values in MpcOracleTest.)
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "Operands.h"
#include "ReferenceArithmetic.h"
#include "Report.h"

namespace {

using ComplexMath::Extended;
using ComplexMath::TComplex;
using Oracle::FaultKind;
using Oracle::Observed;

const int kOperands = Oracle::ScaledCount(200000);
constexpr int kReportedMismatches = 10;

TEST(ExactArithmeticOracle, HypotDividesByTheLargerMagnitude) {
    Oracle::OperandSource source(0xC0FFEE04);
    int mismatches = 0;
    std::array<int, 3> faults{};
    for (int i = 0; i < kOperands; ++i) {
        const TComplex z = source.NextComplex();
        const Oracle::RealPrediction expected = Oracle::PredictHypot(z.Re, z.Im);
        if (expected.fault) ++faults[static_cast<int>(*expected.fault)];
        Observed actual;
        Oracle::Capture(actual, [&] { actual.after = {ComplexMath::Hypot(z.Re, z.Im), 0}; });
        const bool agree = !actual.unknownFault && actual.fault == expected.fault &&
                           (expected.fault || Oracle::SameBits(actual.after.Re, expected.value));
        if (agree) continue;
        if (++mismatches <= kReportedMismatches) {
            ADD_FAILURE() << "Hypot z=" << Oracle::Hex(z) << "\n  expected "
                          << Oracle::Describe(expected.fault, {expected.value, 0}) << "\n  actual   "
                          << Oracle::Describe(actual);
        }
    }
    EXPECT_EQ(mismatches, 0) << "Hypot: disagreements in " << kOperands << " cases";
    // Only lengths or squared quotients beyond the range fault.
    EXPECT_GT(faults[static_cast<int>(FaultKind::Overflow)], 0);
    EXPECT_EQ(
        faults[static_cast<int>(FaultKind::InvalidOperation)] + faults[static_cast<int>(FaultKind::DivisionByZero)], 0);
}

}  // namespace
