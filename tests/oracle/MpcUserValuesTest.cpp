// Values a user meets, each routine's result against MPC bit for bit. The
// decimal figures in each row are what the calculator shows for it; they check
// the oracle's truth itself to about fifteen digits.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "FormatRounding.h"
#include "MpcTruth.h"
#include "Report.h"

namespace {

using ComplexMath::Extended;
using ComplexMath::TComplex;
using Oracle::Function;
using Oracle::NearestToDecimal;

// One row of the table. The w operand goes to the truth in each case, but among the calls under
// test only CMul and CPower read it, so the other rows leave it at "0".
struct UserValue {
    const char* name;
    Function f;
    const char* re;  // the operands as typed
    const char* im;
    const char* wRe;
    const char* wIm;
    double shownRe;  // what the display shows (NAN: not checked)
    double shownIm;
    double tolerance;  // relative, on the shown figures
};

// The shown figures belong to the operands after rounding to extended. For ProductThatCancels
// exact decimals would give 0.48 - 0.48000000000008 = -8e-14 as the real part; rounding the typed
// operands first moves it to -7.99999823e-14.
const UserValue kRows[] = {
    {"ArSinhOfTenToMinus20", Function::CArcSinh, "1E-20", "0", "0", "0", 1e-20, 0, 1e-15},
    {"SqrtBesideOne", Function::CSqrt, "1", "1E-5", "0", "0", 1.0000000000125, 4.9999999999375e-6, 1e-13},
    {"TanNearHalfPi", Function::CTan, "1.5707963267949", "0", "0", "0", -295789353043847.0, 0, 1e-14},
    {"ArcTanFarOnTheDiagonal", Function::CArcTan, "-1E20", "1E20", "0", "0", -M_PI / 2, 5e-21, 1e-15},
    {"OnePlusIToTheFourth", Function::CPower, "1", "1", "4", "0", -4, 0, 0},
    {"ProductThatCancels", Function::CMul, "0.6", "0.8", "0.8", "0.6000000000001", -7.9999982333101e-14, NAN, 1e-13},
    {"SineOfTenTo20", Function::CSin, "1E20", "0", "0", "0", -0.645251285265781, 0, 1e-14},
    {"ArcSinOfTenTo2467", Function::CArcSin, "1E2467", "0", "0", "0", M_PI / 2, -(2467 * M_LN10 + M_LN2), 1e-14},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const UserValue& row, std::ostream* os) { *os << row.name; }

bool Near(double shown, Extended value, double tolerance) {
    if (std::isnan(shown)) return true;
    const double v = ComplexMath::NarrowToDouble(value);
    // The bound scales with the shown figure, so a shown 0, or a tolerance of 0 as for the -4 row,
    // demands equality after narrowing.
    return std::fabs(v - shown) <= tolerance * std::fabs(shown);
}

class MpcUserValues : public testing::TestWithParam<UserValue> {};

TEST_P(MpcUserValues, RoutineGivesTheTrueValue) {
    const UserValue& row = GetParam();
    const TComplex z{NearestToDecimal(row.re), NearestToDecimal(row.im)};
    const TComplex w{NearestToDecimal(row.wRe), NearestToDecimal(row.wIm)};
    const auto truth = Oracle::TrueResult(row.f, z, w);
    // Must end the test on failure, because the lines below dereference truth.
    ASSERT_TRUE(truth && !truth->fault) << "the true value is a fault or undecided";
    EXPECT_TRUE(Near(row.shownRe, truth->value.Re, row.tolerance)) << Oracle::Hex(truth->value);
    EXPECT_TRUE(Near(row.shownIm, truth->value.Im, row.tolerance)) << Oracle::Hex(truth->value);

    Oracle::Observed actual;
    // The routines work in place: z goes in here and the result comes back in the same field.
    actual.after = z;
    Oracle::Capture(actual, [&] {
        switch (row.f) {
            case Function::CMul: ComplexMath::CMul(actual.after, w); break;
            case Function::CPower: ComplexMath::CPower(actual.after, w); break;
            case Function::CSqrt: ComplexMath::CSqrt(actual.after); break;
            case Function::CTan: ComplexMath::CTan(actual.after); break;
            case Function::CSin: ComplexMath::CSin(actual.after); break;
            case Function::CArcSin: ComplexMath::CArcSin(actual.after); break;
            case Function::CArcSinh: ComplexMath::CArcSinh(actual.after); break;
            case Function::CArcTan: ComplexMath::CArcTan(actual.after); break;
            // FAIL returns from the lambda only. The test is marked as failed, but the checks
            // below still run, on the untouched z.
            default: FAIL() << "no call for this row";
        }
    });
    ASSERT_FALSE(actual.fault || actual.unknownFault) << Oracle::Describe(actual);
    // SameBits tells -0 from +0, so two zeros are matched first and their sign is not compared.
    const auto same = [](Extended a, Extended b) { return (a == 0 && b == 0) || Oracle::SameBits(a, b); };
    EXPECT_TRUE(same(truth->value.Re, actual.after.Re) && same(truth->value.Im, actual.after.Im))
        << "z=" << Oracle::Hex(z) << " w=" << Oracle::Hex(w) << "\n  true   " << Oracle::Hex(truth->value)
        << "\n  actual " << Oracle::Hex(actual.after);
}

// The row names become part of the test names, so GoogleTest needs them unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Rows, MpcUserValues, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<UserValue>& row) { return std::string(row.param.name); });

}  // namespace
