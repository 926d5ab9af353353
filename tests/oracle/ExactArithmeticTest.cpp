// The exactly rounded routines against the reference arithmetic: every bit of
// both parts, the kind of every fault and what a fault leaves in the destination.
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Operands.h"
#include "ReferenceArithmetic.h"
#include "Report.h"

using ComplexMath::FAbs;
using ComplexMath::IsFinite;
using ComplexMath::NextAfter;
using ComplexMath::ScaleB;

using ComplexMath::Extended;
using ComplexMath::ExtendedMax;
using ComplexMath::ExtendedMinNormal;
using ComplexMath::ExtendedTrueMin;

namespace {

using ComplexMath::TComplex;
using Oracle::FaultKind;
using Oracle::Observed;
using Oracle::Prediction;

// ORACLE_OPERAND_SCALE scales the counts (fewer under emulation); the checks of how
// many cases took each path are fractions of them.
const int kOperandsPerRoutine = Oracle::ScaledCount(200000);
// Caps the detailed reports, not the count: later disagreements still raise the total that the
// test checks at its end.
constexpr int kReportedMismatches = 10;

// Tallies one routine's cases; reports the first disagreements in full, with
// the operands in hexadecimal so that a case can be replayed exactly.
class Agreement {
public:
    explicit Agreement(std::string routine) : routine_(std::move(routine)) {}

    // The operands argument is a callable, run only when a mismatch is reported, so the
    // hexadecimal text is not built for the cases that agree. The before value serves only to tell
    // whether a predicted fault changed the destination.
    template <typename Operands>
    void Check(const TComplex& before, const Prediction& expected, const Observed& actual, Operands operands) {
        ++cases_;
        // The path tallies come from the prediction, since the routine does not reveal which
        // formula it used. They describe the routine as well only while there are no mismatches.
        if (expected.scaled) {
            ++scaled_;
            if (expected.fault) ++scaledFaults_;
            // A faulted case has no finished result to classify, so a scaled case counts as
            // faulted or as subnormal, not as both.
            if (!expected.fault && (IsSubnormal(expected.after.Re) || IsSubnormal(expected.after.Im)))
                ++scaledSubnormal_;
        }
        if (expected.fault) {
            // The enumerator is the index: InvalidOperation 0, DivisionByZero 1, Overflow 2. A
            // fourth kind would need a longer array and another term in the sum in faults().
            ++faults_[static_cast<int>(*expected.fault)];
            if (!Oracle::SameBits(expected.after, before)) ++partial_;
        }
        // The faults are compared as optionals, so two absent faults agree and an absent one
        // differs from any kind. The destination is compared after a fault too, which pins down
        // what a failing routine leaves behind.
        const bool agree =
            !actual.unknownFault && actual.fault == expected.fault && Oracle::SameBits(actual.after, expected.after);
        if (agree) return;
        // The count rises before the comparison, so the tenth mismatch is still printed and the
        // eleventh is only counted.
        if (++mismatches_ <= kReportedMismatches) {
            ADD_FAILURE() << routine_ << operands() << "\n  expected "
                          << Oracle::Describe(expected.fault, expected.after) << "\n  actual   "
                          << Oracle::Describe(actual);
        }
    }

    void ExpectNoMismatch() const {
        EXPECT_EQ(mismatches_, 0) << routine_ << ": disagreements in " << cases_ << " cases";
    }

    int cases() const { return cases_; }
    int faults(FaultKind kind) const { return faults_[static_cast<int>(kind)]; }
    int faults() const { return faults_[0] + faults_[1] + faults_[2]; }
    int results() const { return cases_ - faults(); }
    int scaled() const { return scaled_; }
    int scaledFaults() const { return scaledFaults_; }
    int scaledSubnormal() const { return scaledSubnormal_; }
    int partial() const { return partial_; }
    int mismatches() const { return mismatches_; }

    // Needs at least one checked case, because the percentage divides by cases_.
    std::string Summary() const {
        char line[400];
        std::snprintf(line, sizeof line,
                      "%s: %d operands, %d (%.1f %%) on the scaled path (%d of them faulted, %d with a "
                      "subnormal part), %d overflow and %d invalid-operation faults in all, %d differences",
                      routine_.c_str(), cases_, scaled_, 100.0 * scaled_ / cases_, scaledFaults_, scaledSubnormal_,
                      faults(FaultKind::Overflow), faults(FaultKind::InvalidOperation), mismatches_);
        return line;
    }

private:
    // Zero is excluded, so a part that underflowed all the way to zero does not count as
    // subnormal.
    static bool IsSubnormal(Extended x) { return x != 0 && FAbs(x) < ExtendedMinNormal; }

    std::string routine_;
    int cases_ = 0;
    int mismatches_ = 0;
    std::array<int, 3> faults_{};
    int scaled_ = 0;
    int scaledFaults_ = 0;
    int scaledSubnormal_ = 0;
    int partial_ = 0;
};

std::string Operands(const TComplex& z) { return " z=" + Oracle::Hex(z); }
std::string Operands(const TComplex& z, const TComplex& w) { return " z=" + Oracle::Hex(z) + " w=" + Oracle::Hex(w); }

// Puts a real result in Re beside a zero Im, so that Check can compare it like a complex one. If
// the routine throws, the assignment is not reached and the after value stays as it was
// initialised.
Observed ObserveReal(Extended (*routine)(Extended, Extended), Extended x, Extended y) {
    Observed o;
    Oracle::Capture(o, [&] { o.after = {routine(x, y), 0}; });
    return o;
}

// The imaginary zero matches the one ObserveReal stores. The last member marks the case as not
// scaled, so real routines add nothing to the scaled tallies.
Prediction AsPrediction(const Oracle::RealPrediction& p) { return {p.fault, {p.value, 0}, false}; }

TEST(ExactArithmeticOracle, CMulRoundsEachProductThenTheSum) {
    // Each test owns a source with its own fixed seed, so its operands do not depend on which
    // other tests ran or in what order.
    Oracle::OperandSource source(0xC0FFEE01);
    Agreement agreement("CMul");
    for (int i = 0; i < kOperandsPerRoutine; ++i) {
        const TComplex z = source.NextComplex(), w = source.NextComplex();
        const Observed actual = Oracle::ObserveInPlace(z, [&](TComplex& d) { ComplexMath::CMul(d, w); });
        agreement.Check(z, Oracle::PredictCMul(z, w), actual, [&] { return Operands(z, w); });
    }
    agreement.ExpectNoMismatch();
    // The minimum counts guard against operands that miss a path: with 200000 cases, more than
    // 10000 must overflow and more than 100000 must give a result. Without them a run of nothing
    // but faults could pass.
    EXPECT_GT(agreement.faults(FaultKind::Overflow), kOperandsPerRoutine / 20);
    EXPECT_GT(agreement.results(), kOperandsPerRoutine / 2);
}

TEST(ExactArithmeticOracle, CMulWithItselfReadsBothPartsBeforeWriting) {
    Oracle::OperandSource source(0xC0FFEE02);
    Agreement agreement("CMul(z, z)");
    for (int i = 0; i < kOperandsPerRoutine / 4; ++i) {
        const TComplex z = source.NextComplex();
        // Both arguments are the same object, while the prediction works from separate values. For
        // z = 1+2i the square is -3+4i; a routine that stored Re = -3 before computing Im would
        // get -3*2 + 2*-3 = -12 instead of 4, and Check would report it.
        const Observed actual = Oracle::ObserveInPlace(z, [](TComplex& d) { ComplexMath::CMul(d, d); });
        agreement.Check(z, Oracle::PredictCMul(z, z), actual, [&] { return Operands(z); });
    }
    agreement.ExpectNoMismatch();
    EXPECT_GT(agreement.faults(FaultKind::Overflow), 0);
}

TEST(ExactArithmeticOracle, CSqrDoublesTheRealPartBeforeMultiplying) {
    Oracle::OperandSource source(0xC0FFEE03);
    Agreement agreement("CSqr");
    for (int i = 0; i < kOperandsPerRoutine; ++i) {
        const TComplex z = source.NextComplex();
        const Observed actual = Oracle::ObserveInPlace(z, [](TComplex& d) { ComplexMath::CSqr(d); });
        agreement.Check(z, Oracle::PredictCSqr(z), actual, [&] { return Operands(z); });
    }
    agreement.ExpectNoMismatch();
    // A part of 2^8192 or more overflows when squared, since its square is at least 2^16384.
    EXPECT_GT(agreement.faults(FaultKind::Overflow), kOperandsPerRoutine / 10);
    EXPECT_GT(agreement.results(), kOperandsPerRoutine / 2);
}

TEST(ExactArithmeticOracle, HypotAndCAbsDivideByTheLargerMagnitude) {
    Oracle::OperandSource source(0xC0FFEE04);
    Agreement hypot("Hypot");
    Agreement modulus("CAbs");
    for (int i = 0; i < kOperandsPerRoutine; ++i) {
        const TComplex z = source.NextComplex();
        // One prediction serves both routines, so CAbs is held to the same bits and the same
        // faults as Hypot of its two parts.
        const Prediction expected = AsPrediction(Oracle::PredictHypot(z.Re, z.Im));
        hypot.Check(z, expected, ObserveReal(ComplexMath::Hypot, z.Re, z.Im), [&] { return Operands(z); });
        Observed viaCAbs;
        Oracle::Capture(viaCAbs, [&] { viaCAbs.after = {ComplexMath::CAbs(z), 0}; });
        modulus.Check(z, expected, viaCAbs, [&] { return Operands(z); });
    }
    hypot.ExpectNoMismatch();
    modulus.ExpectNoMismatch();
    // Only lengths beyond the range fault, and those are rare among random operands.
    EXPECT_GT(hypot.faults(FaultKind::Overflow), 0);
    // Overflow is the one fault a length may have. A pair of zeros, if drawn, must therefore give
    // a result and not a 0/0 fault.
    EXPECT_EQ(hypot.faults(FaultKind::InvalidOperation) + hypot.faults(FaultKind::DivisionByZero), 0);
}

TEST(ExactArithmeticOracle, CDivTakesThePlainOrTheScaledFormula) {
    Oracle::OperandSource source(0xC0FFEE05);
    Agreement agreement("CDiv");
    for (int i = 0; i < kOperandsPerRoutine; ++i) {
        const TComplex z = source.NextComplex(), w = source.NextComplex();
        const Observed actual = Oracle::ObserveInPlace(z, [&](TComplex& d) { ComplexMath::CDiv(d, w); });
        agreement.Check(z, Oracle::PredictCDiv(z, w), actual, [&] { return Operands(z, w); });
    }
    agreement.ExpectNoMismatch();
    EXPECT_GT(agreement.scaled(), kOperandsPerRoutine / 10);
    // Plain cases are the ones not scaled. Both paths need their own minimum, or a change in the
    // operands could leave one formula untested while the test still passed.
    EXPECT_GT(agreement.cases() - agreement.scaled(), kOperandsPerRoutine / 10);
    EXPECT_GT(agreement.faults(FaultKind::Overflow), kOperandsPerRoutine / 50);
    EXPECT_GT(agreement.faults(FaultKind::InvalidOperation), 100);
    // A zero divisor must show up as InvalidOperation even under a non-zero dividend. In (1+2i)/0
    // both parts of the numerator, 1*0 + 2*0 and 2*0 - 1*0, are zero, so the division is 0/0 and
    // not x/0.
    EXPECT_EQ(agreement.faults(FaultKind::DivisionByZero), 0);
}

TEST(ExactArithmeticOracle, CDivOfANumberByItselfIsExactlyOne) {
    Oracle::OperandSource source(0xC0FFEE06);
    Agreement agreement("CDiv(z, z)");
    // Counts quotients that are not 1 + 0i by value, where a negative zero in Im would still pass;
    // the exact sign of that zero is left to Check.
    int notOne = 0;
    for (int i = 0; i < kOperandsPerRoutine / 2; ++i) {
        TComplex z = source.NextComplex();
        // Zero divided by itself is an invalid operation, which would break the expectation of no
        // faults below. The comparison also catches negative zeros.
        if (z.Re == 0 && z.Im == 0) z.Re = source.AnyNormal();
        const Observed actual = Oracle::ObserveInPlace(z, [](TComplex& d) { ComplexMath::CDiv(d, d); });
        agreement.Check(z, Oracle::PredictCDiv(z, z), actual, [&] { return Operands(z); });
        // Independent of the oracle: the quotient is 1 + 0i by value.
        if (actual.fault || actual.unknownFault || actual.after.Re != 1 || actual.after.Im != 0) {
            if (++notOne <= kReportedMismatches)
                ADD_FAILURE() << "CDiv(z, z)" << Operands(z) << " gave " << Oracle::Describe(actual);
        }
    }
    agreement.ExpectNoMismatch();
    EXPECT_EQ(notOne, 0);
    EXPECT_EQ(agreement.faults(), 0);
    // This test runs half the usual count, so the bound is a fifth of its cases: 20000 of 100000.
    EXPECT_GT(agreement.scaled(), kOperandsPerRoutine / 10);
}

TEST(ExactArithmeticOracle, CInvWritesTheRealPartBeforeTheImaginaryPart) {
    Oracle::OperandSource source(0xC0FFEE07);
    Agreement agreement("CInv");
    for (int i = 0; i < kOperandsPerRoutine; ++i) {
        // The ordinary operand is drawn even when the tiny pair then replaces it.
        TComplex z = source.NextComplex();
        // A quarter of pairs of tiny parts, where the scaled reciprocal overflows in
        // one part only.
        if (i % 4 == 0) z = {source.Subnormal(), source.Subnormal()};
        const Observed actual = Oracle::ObserveInPlace(z, [](TComplex& d) { ComplexMath::CInv(d); });
        agreement.Check(z, Oracle::PredictCInv(z), actual, [&] { return Operands(z); });
    }
    agreement.ExpectNoMismatch();
    // The tiny pairs are themselves a quarter of the cases, 50000 of 200000, so exceeding that
    // bound takes ordinary operands on the scaled path as well.
    EXPECT_GT(agreement.scaled(), kOperandsPerRoutine / 4);
    EXPECT_GT(agreement.faults(FaultKind::Overflow), kOperandsPerRoutine / 100);
    // Counts faults after which the destination differs from the input: the real part was already
    // stored when the imaginary part overflowed.
    EXPECT_GT(agreement.partial(), 100);
    EXPECT_GT(agreement.faults(FaultKind::InvalidOperation), 100);
}

TEST(ExactArithmeticOracle, CSqrtChainsTheModulusAndSignedRoots) {
    Oracle::OperandSource source(0xC0FFEE08);
    Agreement agreement("CSqrt");
    for (int i = 0; i < kOperandsPerRoutine; ++i) {
        const TComplex z = source.NextComplex();
        const Observed actual = Oracle::ObserveInPlace(z, [](TComplex& d) { ComplexMath::CSqrt(d); });
        agreement.Check(z, Oracle::PredictCSqrt(z), actual, [&] { return Operands(z); });
    }
    agreement.ExpectNoMismatch();
    // Overflow is expected only where the modulus leaves the range, so more than nine tenths of
    // the operands must give a root.
    EXPECT_GT(agreement.results(), kOperandsPerRoutine * 9 / 10);
    EXPECT_GT(agreement.faults(FaultKind::Overflow), 0);
}

// Operands over the whole exponent range, so that the quotients leave the plain
// formula about half the time. There each part must be the formula carried out
// with no limit on the exponent and rounded once at the end.
const int kWideOperands = Oracle::ScaledCount(1000000);

// One part beyond half the range, the other far below it, in either order.
TComplex HugeAndTiny(Oracle::OperandSource& source) {
    // An exponent of 8192 or more puts the square of this part at 2^16384 or above, beyond the
    // range, so a sum of squares cannot be formed directly.
    const long huge = 8192 + static_cast<long>(source.Below(8192));
    // With the lowest exponent at -16445, the tiny part reaches at most -8193. Its square then
    // lies below 2^-16384, under the least normal number 2^-16382.
    const long tiny = Oracle::OperandSource::kLowestExponent + static_cast<long>(source.Below(16445 - 8192));
    const Extended h = source.WithExponent(huge), t = source.WithExponent(tiny);
    return source.Coin() ? TComplex{h, t} : TComplex{t, h};
}

// Clustered parts whose quotient lands near the top or in the subnormal range.
std::pair<TComplex, TComplex> QuotientNearAnEdge(Oracle::OperandSource& source) {
    // The gap between the exponents is roughly the exponent of the quotient. It runs from -16450
    // to -16361, across the least subnormal 2^-16445, or from 16320 to 16389, across the upper
    // limit 2^16384, so cases fall on both sides of each edge.
    const long gap =
        source.Coin() ? -16450 + static_cast<long>(source.Below(90)) : 16320 + static_cast<long>(source.Below(70));
    for (;;) {
        const long divisor = source.AnyExponent(), dividend = divisor + gap;
        // Only the divisor is redrawn and the gap stays, so rejection does not favour one edge.
        // Some divisor always fits: a gap of -16450 needs a divisor exponent of 5 or more.
        if (dividend < Oracle::OperandSource::kLowestExponent || dividend > Oracle::OperandSource::kHighestExponent)
            continue;
        return {source.Clustered(dividend), source.Clustered(divisor)};
    }
}

// A dividend a few units from a real or imaginary multiple 2^s of the divisor,
// so that one part of the numerator nearly or wholly cancels.
TComplex NearMultiple(Oracle::OperandSource& source, const TComplex& w) {
    for (;;) {
        const int s = static_cast<int>(source.Below(401)) - 200;
        TComplex z{ScaleB(w.Re, s), ScaleB(w.Im, s)};
        // Scaling up can leave the range. A finite w always fits when s is zero or negative, so a
        // later draw ends the loop.
        if (!IsFinite(z.Re) || !IsFinite(z.Im)) continue;
        // Multiplying by i moves the cancellation to the other part. For w = 3+4i and s = 0, z =
        // 3+4i gives the imaginary numerator 4*3 - 3*4 = 0, while z = -4+3i gives the real
        // numerator -4*3 + 3*4 = 0.
        if (source.Coin()) z = {-z.Im, z.Re};
        Extended& part = source.Coin() ? z.Re : z.Im;
        // No step keeps the cancellation complete; one to three steps leave a small remainder.
        // Stepping toward ExtendedMax and not infinity keeps the part finite.
        for (unsigned steps = source.Below(4); steps > 0; --steps)
            part = NextAfter(part, source.Coin() ? ExtendedMax : 0.0L);
        return z;
    }
}

std::pair<TComplex, TComplex> NextQuotient(Oracle::OperandSource& source) {
    switch (source.Below(5)) {
        // The braces fix left-to-right evaluation, so the dividend is drawn first. Arguments of an
        // ordinary function call could be evaluated in either order, and the same seed could then
        // give different cases.
        case 0: return {source.NextComplex(), source.NextComplex()};
        case 1: return {source.Clustered(source.AnyExponent()), source.Clustered(source.AnyExponent())};
        case 2: return QuotientNearAnEdge(source);
        case 3: {
            // The divisor must come first here, because the dividend is built from it.
            const TComplex w = source.Clustered(source.AnyExponent());
            return {NearMultiple(source, w), w};
        }
        default: return {source.Clustered(source.AnyExponent()), HugeAndTiny(source)};
    }
}

TComplex NextToInvert(Oracle::OperandSource& source) {
    switch (source.Below(5)) {
        case 0: return source.NextComplex();
        case 1: return source.Clustered(source.AnyExponent());
        case 2: {
            // Near either end of the range, where the reciprocal overflows or is subnormal.
            const long depth = static_cast<long>(source.Below(150));
            // A depth of up to 149 reaches both sides of each limit. At the low end, depth 0 gives
            // a reciprocal near 2^16445, which overflows, and depth 100 one near 2^16345, which
            // fits. At the high end the same depths give about 2^-16383, subnormal, and 2^-16283,
            // normal.
            return source.Clustered(source.Coin() ? Oracle::OperandSource::kLowestExponent + depth
                                                  : Oracle::OperandSource::kHighestExponent - depth);
        }
        case 3: return HugeAndTiny(source);
        default: return {source.Subnormal(), source.Subnormal()};
    }
}

// The counts of a run over the whole exponent range: no mismatch, and enough of
// each kind of case (scaled, plain, scaled faults, subnormal parts) to mean it.
void ExpectAgreementOverTheWholeRange(const Agreement& agreement) {
    std::printf("%s\n", agreement.Summary().c_str());
    agreement.ExpectNoMismatch();
    // The bounds are fractions of kWideOperands, so the caller must have checked that many cases.
    // For a million they are 333333 scaled, 200000 plain, and 20000 each of scaled faults and
    // subnormal results.
    EXPECT_GT(agreement.scaled(), kWideOperands / 3);
    EXPECT_GT(agreement.cases() - agreement.scaled(), kWideOperands / 5);
    EXPECT_GT(agreement.scaledFaults(), kWideOperands / 50);
    EXPECT_GT(agreement.scaledSubnormal(), kWideOperands / 50);
}

TEST(UnboundedQuotientOracle, CDivBeyondThePlainFormulaRoundsEachPartOnce) {
    Oracle::OperandSource source(0xC0FFEE09);
    Agreement agreement("CDiv");
    for (int i = 0; i < kWideOperands; ++i) {
        // The lambdas below capture these structured bindings, which standard C++ allows from
        // C++20 on.
        const auto [z, w] = NextQuotient(source);
        const Observed actual = Oracle::ObserveInPlace(z, [&](TComplex& d) { ComplexMath::CDiv(d, w); });
        agreement.Check(z, Oracle::PredictCDiv(z, w), actual, [&] { return Operands(z, w); });
    }
    ExpectAgreementOverTheWholeRange(agreement);
    EXPECT_GT(agreement.faults(FaultKind::InvalidOperation), 100);
}

TEST(UnboundedQuotientOracle, CInvBeyondThePlainFormulaRoundsEachPartOnce) {
    Oracle::OperandSource source(0xC0FFEE0A);
    Agreement agreement("CInv");
    for (int i = 0; i < kWideOperands; ++i) {
        const TComplex z = NextToInvert(source);
        const Observed actual = Oracle::ObserveInPlace(z, [](TComplex& d) { ComplexMath::CInv(d); });
        agreement.Check(z, Oracle::PredictCInv(z), actual, [&] { return Operands(z); });
    }
    ExpectAgreementOverTheWholeRange(agreement);
    EXPECT_GT(agreement.partial(), 100);
}

// Hand-made operands at the fault boundaries. Each row states what must happen,
// so that the oracle itself is checked as well as the routine.
enum class Routine { CMul, CSqr, CDiv, CInv, CSqrt, CAbs };

// PartlyWritten means the fault came after one part was stored. For z = 2^-16440 + 2^-16400 i, the
// real part of 1/z is about 2^-16440 / 2^-32800 = 2^16360 and fits, but the imaginary part is
// about -2^16400 and overflows.
enum class Expect { Result, Untouched, PartlyWritten };

struct BoundaryCase {
    const char* name;
    Routine routine;
    TComplex z;
    TComplex w;
    Expect expect;
    // Rows that expect a result leave this as {}, which is the enumerator with value 0,
    // InvalidOperation; the test does not read it for them.
    FaultKind kind;  // when a fault is expected
};

// A new Routine needs a case both here and in Call. Without one, the empty value after the switch
// would stand in for a prediction.
Prediction Predict(const BoundaryCase& c) {
    switch (c.routine) {
        case Routine::CMul: return Oracle::PredictCMul(c.z, c.w);
        case Routine::CSqr: return Oracle::PredictCSqr(c.z);
        case Routine::CDiv: return Oracle::PredictCDiv(c.z, c.w);
        case Routine::CInv: return Oracle::PredictCInv(c.z);
        case Routine::CSqrt: return Oracle::PredictCSqrt(c.z);
        case Routine::CAbs: return AsPrediction(Oracle::PredictHypot(c.z.Re, c.z.Im));
    }
    return {};
}

Observed Call(const BoundaryCase& c) {
    switch (c.routine) {
        case Routine::CMul: return Oracle::ObserveInPlace(c.z, [&](TComplex& d) { ComplexMath::CMul(d, c.w); });
        case Routine::CSqr: return Oracle::ObserveInPlace(c.z, [](TComplex& d) { ComplexMath::CSqr(d); });
        case Routine::CDiv: return Oracle::ObserveInPlace(c.z, [&](TComplex& d) { ComplexMath::CDiv(d, c.w); });
        case Routine::CInv: return Oracle::ObserveInPlace(c.z, [](TComplex& d) { ComplexMath::CInv(d); });
        case Routine::CSqrt: return Oracle::ObserveInPlace(c.z, [](TComplex& d) { ComplexMath::CSqrt(d); });
        case Routine::CAbs: {
            Observed o;
            // The modulus goes into Re beside a zero Im, the same layout that AsPrediction gives
            // the expected value.
            Oracle::Capture(o, [&] { o.after = {ComplexMath::CAbs(c.z), 0}; });
            return o;
        }
    }
    return {};
}

constexpr Extended kMax = ExtendedMax;
// The square is (2^64 - 1)^2 * 2^16256, about 2^16384 - 2^16321, just under the largest value
// 2^16384 - 2^16320. The next number up is 2^8192, whose square is already out of range.
const Extended kBelowRootOfMax = 0xFFFFFFFFFFFFFFFFp8128L;  // largest x with x*x in range

// Routines with one operand leave w empty. Negative zeros are written -0.0L because the integer -0
// has no sign. In CSqrDoubledProductBeyondRange each part lies just above 2^8191.5: its square,
// just above 2^16383, still fits, but the doubled product, just above 2^16384, does not.
const BoundaryCase kBoundaryCases[] = {
    {"CMulProductBeyondRange", Routine::CMul, {kMax, 0}, {2, 0}, Expect::Untouched, FaultKind::Overflow},
    {"CMulProductAtTopBinade", Routine::CMul, {0x1p8191L, 0}, {0x1p8192L, 0}, Expect::Result, {}},
    {"CMulDifferenceBeyondRange", Routine::CMul, {kMax, kMax}, {1, -1}, Expect::Untouched, FaultKind::Overflow},
    {"CSqrPartOfTenTo2467", Routine::CSqr, {1e2467L, 1}, {}, Expect::Untouched, FaultKind::Overflow},
    {"CSqrPartJustBelowRootOfMax", Routine::CSqr, {kBelowRootOfMax, 0}, {}, Expect::Result, {}},
    {"CSqrPartAtTwoTo8192", Routine::CSqr, {0x1p8192L, 0}, {}, Expect::Untouched, FaultKind::Overflow},
    {"CSqrDoubledProductBeyondRange",
     Routine::CSqr,
     {0xB504F333F9DE6485p8128L, 0xB504F333F9DE6485p8128L},
     {},
     Expect::Untouched,
     FaultKind::Overflow},
    {"CDivByZeroIsInvalid", Routine::CDiv, {1, 2}, {0, -0.0L}, Expect::Untouched, FaultKind::InvalidOperation},
    {"CDivZeroByZeroIsInvalid", Routine::CDiv, {0, 0}, {0, 0}, Expect::Untouched, FaultKind::InvalidOperation},
    {"CDivPlainQuotientBeyondRange", Routine::CDiv, {kMax, 0}, {0.5L, 0}, Expect::Untouched, FaultKind::Overflow},
    {"CDivScaledQuotientBeyondRange",
     Routine::CDiv,
     {kMax, kMax},
     {0x1p-16000L, 0x1p-16000L},
     Expect::Untouched,
     FaultKind::Overflow},
    {"CDivByHugeDivisorIsSubnormal", Routine::CDiv, {1, 1}, {kMax, kMax}, Expect::Result, {}},
    {"CDivByTenToMinus2500", Routine::CDiv, {1, 0}, {1e-2500L, 0}, Expect::Result, {}},
    {"CDivHugeDividendByHugeDivisor", Routine::CDiv, {kMax, -kMax}, {kMax, kMax}, Expect::Result, {}},
    {"CDivPlainSubnormalQuotient", Routine::CDiv, {ExtendedMinNormal, 0}, {0x1p20L, 0}, Expect::Result, {}},
    {"CDivDivisorSquaresAtLeastNormal", Routine::CDiv, {3, 5}, {0x1p-8191L, 0}, Expect::Result, {}},
    // Dividend exponents 16379 and 16380 above the divisor's: a real part near the
    // top of the range beside an imaginary part of 2^-10 that keeps all its bits.
    {"CDivDividendExponentGap16379",
     Routine::CDiv,
     {0xA000000000000000p8116L, 0xFFFFFFFFFFFFFFFFp-8273L},
     {0xC000000000000001p-8263L, 0},
     Expect::Result,
     {}},
    {"CDivDividendExponentGap16380",
     Routine::CDiv,
     {0xA000000000000000p8117L, 0xFFFFFFFFFFFFFFFFp-8273L},
     {0xC000000000000001p-8263L, 0},
     Expect::Result,
     {}},
    {"CInvOfZeroIsInvalid", Routine::CInv, {0, -0.0L}, {}, Expect::Untouched, FaultKind::InvalidOperation},
    {"CInvLeastSubnormalBeyondRange", Routine::CInv, {ExtendedTrueMin, 0}, {}, Expect::Untouched, FaultKind::Overflow},
    {"CInvImaginaryPartBeyondRange",
     Routine::CInv,
     {0x1p-16440L, 0x1p-16400L},
     {},
     Expect::PartlyWritten,
     FaultKind::Overflow},
    {"CInvOfHugeIsSubnormal", Routine::CInv, {kMax, -kMax}, {}, Expect::Result, {}},
    {"CInvOfTenToMinus2500", Routine::CInv, {1e-2500L, -1e-2500L}, {}, Expect::Result, {}},
    {"CSqrtModulusBeyondRange", Routine::CSqrt, {kMax, kMax}, {}, Expect::Untouched, FaultKind::Overflow},
    {"CSqrtHugeNegativeRealPart", Routine::CSqrt, {-kMax, 1}, {}, Expect::Result, {}},
    {"CSqrtHugePositiveRealPart", Routine::CSqrt, {kMax, 1}, {}, Expect::Result, {}},
    {"CSqrtHugeNegativeRealPartBelowTheAxis", Routine::CSqrt, {-kMax, -1}, {}, Expect::Result, {}},
    {"CSqrtNegativeRealWithNegativeZero", Routine::CSqrt, {-4, -0.0L}, {}, Expect::Result, {}},
    {"CSqrtNegativeZeroPart", Routine::CSqrt, {-0.0L, -0.0L}, {}, Expect::Result, {}},
    {"CAbsLengthBeyondRange", Routine::CAbs, {kMax, -kMax}, {}, Expect::Untouched, FaultKind::Overflow},
    {"CAbsNegativeLargerPart", Routine::CAbs, {-1e2000L, 1e-2000L}, {}, Expect::Result, {}},
    {"CAbsBothNegative", Routine::CAbs, {-1e-2000L, -1e2000L}, {}, Expect::Result, {}},
};

// GoogleTest finds this through the namespace of its argument and prints the row by name;
// otherwise it would dump the bytes of the struct.
void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.name; }

class FaultBoundaryOracle : public testing::TestWithParam<BoundaryCase> {};

TEST_P(FaultBoundaryOracle, RoutineAgreesWithTheReferenceSteps) {
    const BoundaryCase& c = GetParam();
    const Prediction expected = Predict(c);
    // The row's own expectation first, so that an oracle slip cannot go unseen.
    switch (c.expect) {
        // Fatal assertions stop the row before the routine is called, so a wrong prediction is not
        // used to judge it.
        case Expect::Result: ASSERT_FALSE(expected.fault) << Oracle::Describe(expected.fault, expected.after); break;
        case Expect::Untouched:
        case Expect::PartlyWritten:
            // An empty optional equals no kind, so a prediction without a fault fails here too.
            ASSERT_EQ(expected.fault, c.kind) << Oracle::Describe(expected.fault, expected.after);
            // CAbs returns a value and has no destination, so there is nothing to compare with z.
            if (c.routine != Routine::CAbs) {
                // Checks both directions: Untouched needs the bits of z unchanged, and
                // PartlyWritten needs at least one bit to differ.
                ASSERT_EQ(Oracle::SameBits(expected.after, c.z), c.expect == Expect::Untouched);
            }
            break;
    }
    const Observed actual = Call(c);
    EXPECT_FALSE(actual.unknownFault);
    EXPECT_EQ(actual.fault, expected.fault);
    // When CAbs faults it returns no value, so only the kind of fault is compared.
    if (c.expect == Expect::Result || c.routine != Routine::CAbs) {
        EXPECT_TRUE(Oracle::SameBits(actual.after, expected.after))
            << "z=" << Oracle::Hex(c.z) << " w=" << Oracle::Hex(c.w) << "\n  expected "
            << Oracle::Describe(expected.fault, expected.after) << "\n  actual   " << Oracle::Describe(actual);
    }
}

// The row name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, FaultBoundaryOracle, testing::ValuesIn(kBoundaryCases),
                         [](const testing::TestParamInfo<BoundaryCase>& row) { return std::string(row.param.name); });

}  // namespace
