// The real helpers built on the sine, cosine, exponential, logarithm and arc
// tangent, against their chains of steps evaluated with 256-bit MPFR. Those five
// (and the expm1 inside Sinh) are correctly rounded to the extended format, so
// every step of a chain rounds once to nearest; what the results may differ by is
// only that rounding carried through the chain. The bounds of each routine, on its worst
// error and on its mean error, are measured, a little above what the chain gives,
// so that one more rounding, a step in another order or a function that is off in
// its last bit shows as a failure.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "HighPrecision.h"
#include "Operands.h"
#include "Report.h"

using ComplexMath::FAbs;

using ComplexMath::Extended;

namespace {

using ComplexMath::TComplex;
using Oracle::Big;

constexpr int kOperandsPerRoutine = 4000;
constexpr int kReported = 5;

// Errors in units in the last place of the result.
//
// The worst error allowed is the worst met over 1,480,000 operand sets per
// routine (100 times the count below with the seeds below and with two other
// seeds, 10 times it with seven more), rounded up to the next half unit. It still
// creeps up slowly with the count, so a run far beyond ORACLE_OPERAND_SCALE=100
// may meet a rarer case above it.
//
// A few thousand operands only sample that tail, and one more rounding in a chain
// or a function off in its last bit hardly moves it; it moves the mean. The mean
// allowed is the one measured over 100 times the count below with the seeds
// below, plus four standard errors of the mean of the run at hand.
struct Bound {
    const char* routine;
    double worstUlps;
    double meanUlps;
};
constexpr Bound kBounds[] = {
    // Below 1 the hyperbolic sine goes through expm1: those arguments are counted apart.
    {"Sinh_below_1", 3.0, 0.391},  // worst 2.63
    {"Cosh_below_1", 2.0, 0.276},  // worst 1.88
    {"Sinh", 2.5, 0.385},          // worst 2.46
    {"Cosh", 2.5, 0.395},          // worst 2.37
    // One arc tangent, one quotient and one sum; a pi off by the three units
    // that PiExt differs from the true value would show as well.
    {"ArcTan2", 1.5, 0.273},              // worst 1.44
    {"ArcTan2_whole_range", 1.5, 0.048},  // worst 1.09
};

Bound BoundFor(const std::string& routine) {
    for (const Bound& b : kBounds)
        if (routine == b.routine) return b;
    ADD_FAILURE() << "no error bound for " << routine;
    return {"", 0, 0};
}

// Tracks the worst and the mean error of one routine and reports every case
// beyond the bound.
class Accuracy {
public:
    explicit Accuracy(std::string routine) : routine_(std::move(routine)), bound_(BoundFor(routine_)) {}

    template <typename Operands>
    void Check(double ulps, const std::string& expected, const Oracle::Observed& actual, Operands operands) {
        ++cases_;
        const bool faulted = actual.fault || actual.unknownFault;
        if (!faulted) {
            worst_ = std::max(worst_, ulps);
            sum_ += ulps;
            sumOfSquares_ += ulps * ulps;
            ++results_;
        }
        if (!faulted && ulps <= bound_.worstUlps) return;
        if (++failures_ <= kReported) {
            ADD_FAILURE() << routine_ << operands() << "\n  expected " << expected << "\n  actual   "
                          << Oracle::Describe(actual)
                          << (faulted ? "" : "\n  error    " + std::to_string(ulps) + " ulp");
        }
    }

    void ExpectWithinBound() const {
        EXPECT_EQ(failures_, 0) << routine_ << ": " << failures_ << " of " << cases_
                                << " cases faulted or missed the bound of " << bound_.worstUlps << " ulp";
        testing::Test::RecordProperty(routine_ + "_worst_ulps", std::to_string(worst_));
        if (results_ == 0) return;
        const double mean = sum_ / results_;
        const double spread = std::sqrt(std::max(0.0, sumOfSquares_ / results_ - mean * mean));
        const double allowance = 4 * spread / std::sqrt(static_cast<double>(results_));
        EXPECT_LE(mean, bound_.meanUlps + allowance)
            << std::setprecision(3) << routine_ << ": mean error over " << results_ << " results, against "
            << bound_.meanUlps << " ulp measured and " << allowance << " ulp allowed for the sample";
        testing::Test::RecordProperty(routine_ + "_mean_ulps", std::to_string(mean));
    }

private:
    std::string routine_;
    Bound bound_;
    int cases_ = 0;
    int failures_ = 0;
    int results_ = 0;  // cases that did not fault
    double worst_ = 0;
    double sum_ = 0;
    double sumOfSquares_ = 0;
};

// A fixed seed per routine, so that adding a row does not reshuffle the others.
std::uint64_t SeedFor(const char* name) {
    std::uint64_t h = 0xCBF29CE484222325ULL;  // FNV-1a
    for (const char* p = name; *p != 0; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 0x100000001B3ULL;
    return h;
}

// ---------------------------------------------------------------- real helpers

double RealErrorUlps(Extended actual, const Big& exact) {
    return Oracle::UlpDistance(actual, exact, Oracle::Abs(exact));
}

template <typename Routine>
Oracle::Observed ObserveRealValue(Routine routine) {
    Oracle::Observed o;
    Oracle::Capture(o, [&] { o.after = {routine(), 0}; });
    return o;
}

void CheckHyperbolic(Accuracy& sinh, Accuracy& cosh, Extended x) {
    const Big bx(x);
    const Big exactSinh = Oracle::Sinh(bx), exactCosh = Oracle::Cosh(bx);
    const Oracle::Observed s = ObserveRealValue([&] { return ComplexMath::Sinh(x); });
    const Oracle::Observed c = ObserveRealValue([&] { return ComplexMath::Cosh(x); });
    const auto operand = [&] { return " x=" + Oracle::Hex(x); };
    sinh.Check(RealErrorUlps(s.after.Re, exactSinh), Oracle::Hex(exactSinh.ToExtended()), s, operand);
    cosh.Check(RealErrorUlps(c.after.Re, exactCosh), Oracle::Hex(exactCosh.ToExtended()), c, operand);
}

TEST(RealAccuracy, SinhAndCoshFollowTheTrueFunctions) {
    // Small arguments (where e*e - 1 would cancel), moderate ones, and large
    // ones up to where e^x alone leaves the range.
    Oracle::OperandSource source(0xA11CE200);
    Accuracy sinhBelow1("Sinh_below_1"), coshBelow1("Cosh_below_1"), sinh("Sinh"), cosh("Cosh");
    const int operands = Oracle::ScaledCount(kOperandsPerRoutine);
    for (int i = 0; i < operands; ++i) CheckHyperbolic(sinhBelow1, coshBelow1, source.InRange(1e-12L, 1));
    for (int i = 0; i < operands; ++i) CheckHyperbolic(sinh, cosh, source.InRange(1, 11350));
    for (int i = 0; i < operands / 4; ++i) CheckHyperbolic(sinh, cosh, source.InRange(5600, 11350));
    sinhBelow1.ExpectWithinBound();
    coshBelow1.ExpectWithinBound();
    sinh.ExpectWithinBound();
    cosh.ExpectWithinBound();
}

TEST(RealAccuracy, HyperbolicFunctionsOfLargeArguments) {
    Accuracy sinh("Sinh"), cosh("Cosh");
    for (const Extended x : {6000.0L, -6000.0L, 11000.0L, -11000.0L, 11350.0L, -11350.0L, 5678.5L, -5678.5L})
        CheckHyperbolic(sinh, cosh, x);
    sinh.ExpectWithinBound();
    cosh.ExpectWithinBound();
    // Independent of MPFR: cosh 6000 = 2.9232194782510574e2605 to 17 digits.
    EXPECT_NEAR(static_cast<double>(ComplexMath::Cosh(6000) / 2.9232194782510574e2605L), 1.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(ComplexMath::Cosh(-6000) / 2.9232194782510574e2605L), 1.0, 1e-15);
}

TEST(RealAccuracy, HyperbolicFunctionsBeyondTheRangeFault) {
    // cosh 11400 is about 2^16446, beyond the largest extended value.
    EXPECT_THROW(ComplexMath::Cosh(11400), ComplexMath::Overflow);
    EXPECT_THROW(ComplexMath::Cosh(-11400), ComplexMath::Overflow);
    EXPECT_THROW(ComplexMath::Sinh(11400), ComplexMath::Overflow);
    EXPECT_THROW(ComplexMath::Sinh(-11400), ComplexMath::Overflow);
}

TEST(RealAccuracy, ArcTan2FollowsTheStoredConstants) {
    Oracle::OperandSource source(0xA11CE300);
    Accuracy moderate("ArcTan2"), wide("ArcTan2_whole_range");
    const auto check = [](Accuracy& accuracy, Extended x, Extended y) {
        const Big exact = Oracle::RefArcTan2(x, y);
        const Oracle::Observed a = ObserveRealValue([&] { return ComplexMath::ArcTan2(x, y); });
        accuracy.Check(RealErrorUlps(a.after.Re, exact), Oracle::Hex(exact.ToExtended()), a,
                       [&] { return " x=" + Oracle::Hex(x) + " y=" + Oracle::Hex(y); });
    };
    const int operands = Oracle::ScaledCount(kOperandsPerRoutine);
    for (int i = 0; i < operands; ++i) check(moderate, source.InRange(1e-3L, 1e3L), source.InRange(1e-3L, 1e3L));
    for (int i = 0; i < operands; ++i) check(wide, source.AnyNormal(), source.AnyNormal());
    moderate.ExpectWithinBound();
    wide.ExpectWithinBound();
}

// ---------------------------------------------------------------- the five functions

// The bounds above hold only while every step rounds once: a function off in its
// last bit now and then would hide below them. Each must be the 256-bit value
// rounded to the format, bit for bit.
struct RealFunctionCase {
    const char* name;
    Extended (*routine)(Extended);
    Big (*reference)(const Big&);
    Extended (*draw)(Oracle::OperandSource&);
};

Extended TrigOperand(Oracle::OperandSource& source) {
    // Moderate arguments, and the whole span below the 2^63 where the sine is refused.
    return source.Coin() ? source.InRange(1e-3L, 1e3L) : source.InRange(0x1p-64L, 0x1.fffffffffffffffep62L);
}
Extended ArcTanOperand(Oracle::OperandSource& source) {
    return source.Coin() ? source.InRange(1e-3L, 1e3L) : source.AnyNormal();
}
Extended LnOperand(Oracle::OperandSource& source) {
    return source.Coin() ? FAbs(source.InRange(0.5L, 2)) : FAbs(source.AnyNormal());
}
Extended ExpOperand(Oracle::OperandSource& source) {
    // Results from the least normal to near the largest value.
    return source.Coin() ? source.InRange(0x1p-70L, 1) : source.InRange(1, 11355);
}

const RealFunctionCase kRealFunctions[] = {
    {"Sin", ComplexMath::Sin, Oracle::Sin, TrigOperand},
    {"Cos", ComplexMath::Cos, Oracle::Cos, TrigOperand},
    {"ArcTan", ComplexMath::ArcTan, Oracle::ArcTan, ArcTanOperand},
    {"Ln", ComplexMath::Ln, Oracle::Log, LnOperand},
    {"Exp", ComplexMath::Exp, Oracle::Exp, ExpOperand},
};

TEST(RealAccuracy, TheFiveFunctionsAreCorrectlyRounded) {
    for (const RealFunctionCase& f : kRealFunctions) {
        Oracle::OperandSource source(SeedFor(f.name));
        int mismatches = 0;
        const int operands = Oracle::ScaledCount(kOperandsPerRoutine);
        for (int i = 0; i < operands; ++i) {
            const Extended x = f.draw(source);
            const Extended exact = f.reference(x).ToExtended();
            const Oracle::Observed actual = ObserveRealValue([&] { return f.routine(x); });
            if (!actual.fault && !actual.unknownFault && Oracle::SameBits(actual.after.Re, exact)) continue;
            if (++mismatches <= kReported) {
                ADD_FAILURE() << f.name << " x=" << Oracle::Hex(x) << "\n  expected " << Oracle::Hex(exact)
                              << "\n  actual   " << Oracle::Describe(actual);
            }
        }
        EXPECT_EQ(mismatches, 0) << f.name << ": " << mismatches << " of " << operands
                                 << " results are not the correctly rounded value";
    }
}

}  // namespace
