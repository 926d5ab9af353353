// The exponential, logarithm, square root and power, and the modulus and the
// argument, against their true values: MPC or MPFR at 256 bits, each part rounded
// once to the format. Zeros compare equal whatever their sign.
#include <mpc.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Complex.h"
#include "Faults.h"
#include "TrueValue.h"
#include "complex/ComplexMath.h"
#include "complex/ExtendedMpfr.h"

using namespace ComplexMath;
using TestSupport::Fault;
using TestSupport::Raises;
using TestSupport::SameComplex;
using TestSupport::SameValue;
using TestSupport::SameValues;
using TestSupport::TrueComplex;

namespace {

// Four times the 64 significand bits of the format. That settles a rounding unless a true part
// lies within about 2^-256 of a half-way point, relative to its size; cases that come closer use
// kPowerDeep or a still longer precision instead.
constexpr mpfr_prec_t kTruthBits = 256;

// ---------------------------------------------------------------- true values

// An operand as the routines take it: a zero part is +0.
TComplex UnsignedZeros(TComplex z) { return {z.Re == 0 ? Extended(0) : z.Re, z.Im == 0 ? Extended(0) : z.Im}; }

// Dropping the sign of a zero matters on the cut: MPC follows signed zeros and would give ln(-1 -
// 0i) the imaginary part -pi, where the rows below expect +pi. The callers initialise a with 64
// bits, enough for a full significand, so the operand enters without rounding.
void Load(mpc_ptr a, TComplex z) {
    const TComplex u = UnsignedZeros(z);
    ToMpfr(mpc_realref(a), u.Re);
    ToMpfr(mpc_imagref(a), u.Im);
}

// The parts are rounded separately, so a tiny imaginary part keeps all its own bits beside a large
// real part.
TrueComplex Truth(mpc_srcptr r) {
    return {TestSupport::RoundedToFormat(mpc_realref(r)), TestSupport::RoundedToFormat(mpc_imagref(r))};
}

using MpcUnary = int (*)(mpc_ptr, mpc_srcptr, mpc_rnd_t);

// Works for the MPC functions of one argument. The operand gets 64 bits and only the result is
// long, so the one inexact step before Truth is the rounding of f itself.
TrueComplex TrueUnary(MpcUnary f, TComplex z) {
    mpc_t a, r;
    mpc_init2(a, 64);
    mpc_init2(r, kTruthBits);
    Load(a, z);
    f(r, a, MPC_RNDNN);
    // Must come before the clears below, which free the digits that r points to.
    const TrueComplex v = Truth(r);
    mpc_clear(a);
    mpc_clear(r);
    return v;
}

// The precision of the result is a parameter because the power can come arbitrarily close to a
// half-way point. The operands stay at 64 bits whatever bits is, since they are exact already.
TrueComplex TruePowerAt(mpfr_prec_t bits, TComplex z, TComplex w) {
    mpc_t a, b, r;
    mpc_init2(a, 64);
    mpc_init2(b, 64);
    mpc_init2(r, bits);
    Load(a, z);
    Load(b, w);
    mpc_pow(r, a, b, MPC_RNDNN);
    const TrueComplex v = Truth(r);
    mpc_clear(a);
    mpc_clear(b);
    mpc_clear(r);
    return v;
}

// Has the two-operand signature of Routine::truth, so kPower can name it directly.
TrueComplex TruePower(TComplex z, TComplex w) { return TruePowerAt(kTruthBits, z, w); }

// |z| or arg z as a one-part value (the imaginary part 0).
TrueComplex TrueReal(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t), TComplex z, bool argument) {
    // With +0 for a zero part, atan2 gives +pi for -1 - 0i and 0 for -0 - 0i. The signed zeros
    // would give -pi in both cases.
    const TComplex u = UnsignedZeros(z);
    mpfr_t x, y, r;
    // The variadic MPFR calls stop at a null pointer, which needs the cast to have pointer type. x
    // and y hold the operand exactly in 64 bits; r is initialised apart because its precision
    // differs.
    mpfr_inits2(64, x, y, static_cast<mpfr_ptr>(nullptr));
    mpfr_init2(r, kTruthBits);
    ToMpfr(x, u.Re);
    ToMpfr(y, u.Im);
    // atan2 takes y first. The order makes no difference to the modulus but would turn the
    // argument of 1 + 0i from 0 into pi/2.
    if (argument)
        f(r, y, x, MPFR_RNDN);
    else
        f(r, x, y, MPFR_RNDN);
    const TrueComplex v{TestSupport::RoundedToFormat(r), Extended(0)};
    mpfr_clears(x, y, r, static_cast<mpfr_ptr>(nullptr));
    return v;
}

// ---------------------------------------------------------------- the routines under one shape

struct Routine {
    // Printed before the row or region name in failure messages, so that tables shared by several
    // routines can be told apart.
    const char* name;
    // Overwrites its first operand with the result and reports a fault by throwing. GivesTrueValue
    // relies on both: it compares that operand afterwards, also when a fault was raised.
    std::function<void(TComplex&, TComplex)> apply;  // the second operand only for the power
    // Takes the same operands by value and raises nothing for a result out of range; the caller
    // asks InRange() instead.
    std::function<TrueComplex(TComplex, TComplex)> truth;
};

// The second operand is accepted and ignored, which lets the one-operand routines run through the
// same tables and loops as the power.
const Routine kExp{"exp", [](TComplex& z, TComplex) { CExp(z); },
                   [](TComplex z, TComplex) { return TrueUnary(mpc_exp, z); }};
const Routine kLn{"ln", [](TComplex& z, TComplex) { CLn(z); },
                  [](TComplex z, TComplex) { return TrueUnary(mpc_log, z); }};
const Routine kSqrt{"sqrt", [](TComplex& z, TComplex) { CSqrt(z); },
                    [](TComplex z, TComplex) { return TrueUnary(mpc_sqrt, z); }};
// The 256-bit truth is enough for operands that are not built to land beside a half-way point.
const Routine kPower{"power", [](TComplex& z, TComplex w) { CPower(z, w); }, TruePower};
// A part within 2^-10000 of a half-way point needs that many bits of the truth.
const Routine kPowerDeep{"power", [](TComplex& z, TComplex w) { CPower(z, w); },
                         [](TComplex z, TComplex w) { return TruePowerAt(16000, z, w); }};
const Routine kAbs{"abs",
                   [](TComplex& z, TComplex) {
                       // CAbs returns its result, so it is put in the real part with a zero
                       // imaginary part, the shape TrueReal gives. If CAbs throws, the assignment
                       // does not happen and z keeps its old value, as the overflow check needs.
                       z = {CAbs(z), 0};
                   },
                   [](TComplex z, TComplex) { return TrueReal(mpfr_hypot, z, false); }};
const Routine kArg{"arg",
                   [](TComplex& z, TComplex) {
                       // Same shape as for the modulus: the argument as the real part, 0 as the
                       // imaginary part.
                       z = {CArg(z), 0};
                   },
                   [](TComplex z, TComplex) { return TrueReal(mpfr_atan2, z, true); }};

// The routine gives the true value, or overflows where a true part is beyond the
// range and then leaves z as it was.
::testing::AssertionResult GivesTrueValue(const Routine& f, TComplex z, TComplex w = {0, 0}) {
    // The truth is computed first because it decides which behaviour is expected. For exp(12000)
    // it is out of range, as the format ends at 2^16384 = e^11356.52, so an overflow is then the
    // right outcome and a returned value is a failure.
    const TrueComplex truth = f.truth(z, w);
    TComplex r = z;
    if (!truth.InRange()) {
        // r is captured by reference, so the comparison after it sees anything the routine wrote
        // before it threw.
        const auto raised = Raises(Fault::Overflow, [&] { f.apply(r, w); });
        if (!raised) return raised;
        return SameComplex(z, r);
    }
    // An unexpected exception becomes an ordinary failure with its text, and the remaining rows or
    // random operands still run.
    try {
        f.apply(r, w);
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "raised " << e.what();
    }
    // Reached only with both true parts in range. A part that underflows to 0 counts as in range
    // and is compared here like any other value.
    return SameValues(truth.Value(), r);
}

struct Row {
    const char* name;
    TComplex z;
    // The one-operand routines leave this out of their rows.
    TComplex w = {0, 0};
};

void ExpectTrueValues(const Routine& f, std::initializer_list<Row> rows) {
    // The trace names the row in the failure message, and EXPECT rather than ASSERT lets the later
    // rows run after a failure.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(f.name) + " " + row.name);
        EXPECT_TRUE(GivesTrueValue(f, row.z, row.w));
    }
}

struct ExactRow {
    const char* name;
    // For one-operand routines w is written as {} in the tables, which makes it zero. expected is
    // the result rounded to the format, so rows such as 1/3 belong here too.
    TComplex z, w, expected;
};

// Each row is checked twice, against the literal written in the table and against MPC or MPFR. If
// only the first check fails, the literal is the suspect; if both fail, the routine is.
void ExpectExact(const Routine& f, std::initializer_list<ExactRow> rows) {
    for (const ExactRow& row : rows) {
        SCOPED_TRACE(std::string(f.name) + " " + row.name);
        TComplex r = row.z;
        f.apply(r, row.w);
        EXPECT_TRUE(SameValues(row.expected, r));
        // The mathematics agrees.
        EXPECT_TRUE(GivesTrueValue(f, row.z, row.w));
    }
}

const Extended kTiny = ExactValue(1, -16445);  // the least subnormal
// Pi rounded to 64 bits: the significand over 2^62, about 3.14159. The results of ln and arg on
// the negative real axis have to equal it bit for bit.
const Extended kPi = ExactValue(0xC90FDAA22168C235, -62);
// The same significand with the exponent one lower. Halving is exact in binary, so this is also
// the correctly rounded pi/2.
const Extended kHalfPi = ExactValue(0xC90FDAA22168C235, -63);
const Extended kExpMinusHalfPi = 0.20787957635076190854695561983497877003387784163176960807513588L;

// ---------------------------------------------------------------- square root

TEST(CSqrt, ExactRoots) {
    // Covers the axes and all four quadrants: the real part of the root is not negative and the
    // imaginary part takes the sign of y, with a zero y counted as +0. In the last row the operand
    // is subnormal but the root is not: (2^-8222 (1 + i))^2 = 2 · 2^-16444 i = 2^-16443 i.
    ExpectExact(kSqrt, {
                           {"-4", {-4, 0}, {}, {0, 2}},
                           {"-4 with -0", {-4, -0.0L}, {}, {0, 2}},
                           {"4", {4, 0}, {}, {2, 0}},
                           {"0", {0, 0}, {}, {0, 0}},
                           {"3+4i", {3, 4}, {}, {2, 1}},
                           {"3-4i", {3, -4}, {}, {2, -1}},
                           {"-3+4i", {-3, 4}, {}, {1, 2}},
                           {"-3-4i", {-3, -4}, {}, {1, -2}},
                           {"2i", {0, 2}, {}, {1, 1}},
                           {"-2i", {0, -2}, {}, {1, -1}},
                           {"2^-16443 i", {0, ExactValue(1, -16443)}, {}, {ExactValue(1, -8222), ExactValue(1, -8222)}},
                       });
}

TEST(CSqrt, NearTheCutAndNearZero) {
    // The small part is the quotient y / (2 sqrt x), no longer lost beside |z|.
    TComplex z{1, 1e-5L};
    CSqrt(z);
    // For small y the imaginary part is y/2 - y^3/16. With y = 1e-5 that is 5e-6 - 6.25e-17 =
    // 4.9999999999375e-6, and the tolerance of 1e-18 is fine enough to notice a lost cubic term.
    EXPECT_NEAR(4.9999999999375e-6, NarrowToDouble(z.Im), 1e-18);
    // Beside the negative axis the sign of even the least subnormal y chooses between roots near
    // +i and -i. For max + max i the modulus itself is beyond the range although the root, about
    // 2^8192 in size, is not, so |z| cannot be formed unscaled.
    ExpectTrueValues(kSqrt, {
                                {"1 + 1e-5 i", {1, 1e-5L}},
                                {"-1 + tiny i", {-1, 1e-30L}},
                                {"-1 - tiny i", {-1, -1e-30L}},
                                {"1 - tiny i", {1, -1e-30L}},
                                {"-1 + least subnormal i", {-1, kTiny}},
                                {"-1e4000 - 1e-4000 i", {-1e4000L, -1e-4000L}},
                                {"least subnormal", {kTiny, 0}},
                                {"-least subnormal", {-kTiny, 0}},
                                {"tiny both", {3 * kTiny, -5 * kTiny}},
                                {"max + max i", {ExtendedMax, ExtendedMax}},
                                {"-2^16383 + i", {-0x1p16383L, 1}},
                                {"2^16383 - i", {0x1p16383L, -1}},
                            });
}

// ---------------------------------------------------------------- logarithm

TEST(CLn, PrincipalValuesAndTheCut) {
    // On the unit circle the real part must be exactly 0, not a small rounding residue. The -1
    // rows fix the cut: a zero imaginary part of either sign gives +pi.
    ExpectExact(kLn, {
                         {"1", {1, 0}, {}, {0, 0}},
                         {"-1", {-1, 0}, {}, {0, kPi}},
                         {"-1 with -0", {-1, -0.0L}, {}, {0, kPi}},
                         {"i", {0, 1}, {}, {0, kHalfPi}},
                         {"-i", {0, -1}, {}, {0, -kHalfPi}},
                     });
    // A non-zero y decides the side of the cut however small it is: -2 + 1e-4000 i rounds to +pi
    // in the imaginary part and -2 - 1e-4000 i to -pi.
    ExpectTrueValues(kLn, {
                              {"-2 (on the cut: +pi)", {-2, 0}},
                              {"-2 with -0", {-2, -0.0L}},
                              {"-2 + tiny i", {-2, 1e-4000L}},
                              {"-2 - tiny i", {-2, -1e-4000L}},
                              {"3+4i", {3, 4}},
                              {"-1e-5 + i", {-1e-5L, 1}},
                          });
}

TEST(CLn, NearTheUnitCircleAndAtTheExtremes) {
    // Near |z| = 1 the real part is about half of x^2 + y^2 - 1. For 1 + 1e-10 i that is 5e-21,
    // yet 1 + 1e-20 already rounds to 1 in 64 bits, so taking the logarithm of a rounded modulus
    // would give 0. For max + max i the modulus overflows while its logarithm is only about 11357.
    ExpectTrueValues(kLn, {
                              // x^2 + y^2 - 1 formed without cancellation.
                              {"1 + 1e-10 i", {1, 1e-10L}},
                              {"0.6 + 0.8i", {0.6L, 0.8L}},
                              {"1 - 2^-64", {1 - ExactValue(1, -64), 0}},
                              {"cos 1 + i sin 1", {0.54030230586813971740L, 0.84147098480789650665L}},
                              // Re is below half the least subnormal: 0.
                              {"1 + 1e-4000 i", {1, 1e-4000L}},
                              {"least subnormal", {kTiny, 0}},
                              {"subnormal modulus", {3 * kTiny, -4 * kTiny}},
                              {"max + max i", {ExtendedMax, ExtendedMax}},
                              {"-max - least subnormal i", {-ExtendedMax, -kTiny}},
                              // The argument of a tiny over a huge part is subnormal or 0.
                              {"1e4000 + 1e-900 i", {1e4000L, 1e-900L}},
                              {"1e4900 + 1e-4900 i", {1e4900L, 1e-4900L}},
                          });
}

TEST(CLn, ZeroIsADivisionByZero) {
    // The zeros differ in the signs of their parts and must raise the same fault. z is compared
    // with the original afterwards because a raised fault must leave the operand as it was.
    for (const TComplex zero : {TComplex{0, 0}, TComplex{-0.0L, 0}, TComplex{0, -0.0L}}) {
        TComplex z = zero;
        EXPECT_TRUE(Raises(Fault::DivisionByZero, [&] { CLn(z); }));
        EXPECT_TRUE(SameComplex(zero, z));
    }
}

// ---------------------------------------------------------------- exponential

TEST(CExp, ExactPartsAndValues) {
    // e^-20000 is about 10^-8686, far below the least subnormal at about 3.6e-4951, so both parts
    // become 0 and no fault is raised. The signs of the zero parts in the second row must not
    // change the result 1.
    ExpectExact(kExp, {
                          {"0", {0, 0}, {}, {1, 0}},
                          {"-0 - 0i", {-0.0L, -0.0L}, {}, {1, 0}},
                          {"-20000 + 5i", {-20000, 5}, {}, {0, 0}},
                          {"-1e4000 + i", {-1e4000L, 1}, {}, {0, 0}},
                      });
    // A real argument: Im is exactly 0.
    TComplex z{2, 0};
    CExp(z);
    // Tested for exact zero: sin 0 scaled by e^2 leaves no room for a rounding residue.
    EXPECT_EQ(0, z.Im);
}

TEST(CExp, LargeAndSmallArguments) {
    // With Im = 1e4000 the sine and cosine depend on the angle modulo a full turn, which takes pi
    // to more than 13000 bits. At the low end normal numbers stop at e^-11355.14 and half the
    // least subnormal is e^-11399.5, so Re = -11380 gives subnormal parts and Re = -11400 gives 0.
    ExpectTrueValues(kExp, {
                               {"1 + i", {1, 1}},
                               {"-2.5 + 40i", {-2.5L, 40}},
                               {"1 + 1e4000 i", {1, 1e4000L}},
                               {"-3 - max i", {-3, -ExtendedMax}},
                               {"1e-4000 + 1e-4000 i", {1e-4000L, 1e-4000L}},
                               {"11356 + 0.5i", {11356, 0.5L}},
                               {"11356.5 (just in range)", {11356.5L, 0}},
                               // The parts fade through the subnormals.
                               {"-11380 + 2i", {-11380, 2}},
                               {"-11400 - 3i", {-11400, -3}},
                               {"-11355 + 1e-10 i", {-11355, 1e-10L}},
                           });
}

TEST(CExp, OverflowsOnlyWhereAPartIsBeyondTheRange) {
    // The limit is 16384 ln 2 = 11356.52, so 11357.3 is only just past it, while 11356.5 in the
    // test above still fits.
    ExpectTrueValues(kExp, {
                               {"12000", {12000, 0}},
                               {"11357.3", {11357.3L, 0}},
                               {"12000 + 1e4000 i", {12000, 1e4000L}},
                           });
    // Here the overflow is demanded outright. In the rows above the truth's InRange() chooses the
    // branch, so they alone would not notice a wrong range limit in the test support.
    for (const TComplex huge : {TComplex{12000, 0}, TComplex{1e4000L, 1}, TComplex{3e6L, 0}}) {
        TComplex z = huge;
        EXPECT_TRUE(Raises(Fault::Overflow, [&] { CExp(z); }));
        EXPECT_TRUE(SameComplex(huge, z));
    }
}

// ---------------------------------------------------------------- power

TEST(CPower, ExactPowers) {
    // Integer powers must come out without rounding residue: (1-i)^7 = ((1-i)^2)^3 (1-i) = (-2i)^3
    // (1-i) = 8i (1-i) = 8 + 8i. The exponent 2^60 + 1 fits the 64-bit significand, and since 2^60
    // is a multiple of 4 the power of i is i itself. A zero base with Re w > 0 gives 0; the other
    // zero cases are in Faults.
    ExpectExact(kPower, {
                            {"(1+i)^4", {1, 1}, {4, 0}, {-4, 0}},
                            {"(1+i)^-2", {1, 1}, {-2, 0}, {0, -0.5L}},
                            {"(1-i)^7", {1, -1}, {7, 0}, {8, 8}},
                            {"(-2)^3", {-2, 0}, {3, 0}, {-8, 0}},
                            {"2^10", {2, 0}, {10, 0}, {1024, 0}},
                            {"2^-3", {2, 0}, {-3, 0}, {0.125L, 0}},
                            {"i^2", {0, 1}, {2, 0}, {-1, 0}},
                            {"(3i)^-1", {0, 3}, {-1, 0}, {0, -1 / 3.0L}},
                            {"(3+4i)^2", {3, 4}, {2, 0}, {-7, 24}},
                            {"(1+2i)^3", {1, 2}, {3, 0}, {-11, -2}},
                            {"(1+2i)^-1", {1, 2}, {-1, 0}, {0.2L, -0.4L}},
                            {"4^0.5", {4, 0}, {0.5L, 0}, {2, 0}},
                            {"(-4)^0.5", {-4, 0}, {0.5L, 0}, {0, 2}},
                            {"(-1)^0.5", {-1, 0}, {0.5L, 0}, {0, 1}},
                            {"(2i)^0.5", {0, 2}, {0.5L, 0}, {1, 1}},
                            {"(-1)^1.5", {-1, 0}, {1.5L, 0}, {0, -1}},
                            {"(-1)^(2^60)", {-1, 0}, {0x1p60L, 0}, {1, 0}},
                            {"i^(2^60 + 1)", {0, 1}, {0x1p60L + 1, 0}, {0, 1}},
                            {"z^0", {3, 7}, {0, 0}, {1, 0}},
                            {"0^(2+3i)", {0, 0}, {2, 3}, {0, 0}},
                        });
    // i^i = e^(-pi/2): its imaginary part is exactly 0.
    TComplex z{0, 1};
    CPower(z, TComplex{0, 1});
    EXPECT_TRUE(SameValue(kExpMinusHalfPi, z.Re));
    EXPECT_EQ(0, z.Im);
}

TEST(CPower, TheCutAndPrincipalValues) {
    // (-8)^(1/3) is the principal root 1 + i sqrt 3, not -2.
    TComplex z{-8, 0};
    CPower(z, TComplex{1 / 3.0L, 0});
    // The exponent is 1/3 rounded to the format, so the result is only near 1 + i sqrt 3 and a
    // tolerance is right here. The first table row then checks it exactly, for the rounded
    // exponent.
    EXPECT_TRUE(TestSupport::NearComplex({1, 1.7320508075688772935L}, z, 1e-18L));
    // Large integer exponents multiply small errors. For (1 + 2^-40 i)^(3 · 2^61), ln|z| is about
    // 2^-81 and yields 3 · 2^-20 in the exponent, while the argument 2^-40 becomes an angle of
    // about 3 · 2^21 = 6291456 radians. Both must be known well beyond 64 bits.
    ExpectTrueValues(kPower, {
                                 {"(-8)^(1/3)", {-8, 0}, {1 / 3.0L, 0}},
                                 {"(-8 with -0)^(1/3)", {-8, -0.0L}, {1 / 3.0L, 0}},
                                 {"(-2)^(0.3 + 0.2i)", {-2, 0}, {0.3L, 0.2L}},
                                 {"(-2 + tiny i)^0.5", {-2, 1e-4000L}, {0.5L, 0}},
                                 {"(-2 - tiny i)^0.5", {-2, -1e-4000L}, {0.5L, 0}},
                                 {"i^i", {0, 1}, {0, 1}},
                                 {"(1.3+0.4i)^(0.3+0.7i)", {1.3L, 0.4L}, {0.3L, 0.7L}},
                                 {"(3 + 1e-300 i)^1000", {3, 1e-300L}, {1000, 0}},
                                 {"(1.1+0.7i)^1023", {1.1L, 0.7L}, {1023, 0}},
                                 {"(1.1+0.7i)^-1023", {1.1L, 0.7L}, {-1023, 0}},
                                 {"(0.7+0.7i)^1024", {0.7L, 0.7L}, {1024, 0}},
                                 {"(1 + 2^-40 i)^(2^62 + 2^61)", {1, ExactValue(1, -40)}, {0x1p62L + 0x1p61L, 0}},
                                 {"2^0.5", {2, 0}, {0.5L, 0}},
                                 {"10^-5000", {10, 0}, {-5000, 0}},
                                 {"(1e-3000 + i)^(1e5 + 3i)", {1e-3000L, 1}, {1e5L, 3}},
                             });
}

TEST(CPower, HugeAndTinyOperands) {
    // For (1 + 2^-60)^(2^70 i) the angle is 2^70 (2^-60 - 2^-121) = 1024 - 2^-51, so the
    // second-order term of the logarithm still shows in the result. 2^(1e4000) has to overflow and
    // 2^(-1e4000 + i) has to become 0.
    ExpectTrueValues(kPower, {
                                 {"(1 + 2^-60)^(2^70 i)", {1 + ExactValue(1, -60), 0}, {0, 0x1p70L}},
                                 {"(1 + 2^-60)^(1e4000 i)", {1 + ExactValue(1, -60), 0}, {0, 1e4000L}},
                                 {"2^(1e4000)", {2, 0}, {1e4000L, 0}},
                                 {"2^(-1e4000 + i)", {2, 0}, {-1e4000L, 1}},
                                 {"(0.5+0.5i)^(20000 + 5i)", {0.5L, 0.5L}, {20000, 5}},
                                 {"least subnormal^0.5", {kTiny, 0}, {0.5L, 0}},
                                 {"(max + max i)^0.999", {ExtendedMax, ExtendedMax}, {0.999L, 0}},
                                 {"(1e-4000 i)^(1.5 + 1e-4000 i)", {0, 1e-4000L}, {1.5L, 1e-4000L}},
                                 {"(-1)^(1e-4000)", {-1, 0}, {1e-4000L, 0}},
                                 {"(0.5 + 0.25i)^(1e300 i)", {0.5L, 0.25L}, {0, 1e300L}},
                             });
}

// Next to an axis, arg z = k·π/2 + δ with a tiny δ: cos V or sin V is tiny, or
// a part of an integer power lies within δ² of a short number, even a half-way
// point ((1/2 - y i)^-13: Im is 13·2^14·y, a 68-bit number, less 2^-11000 of it).
TEST(CPower, NextToAnAxis) {
    // Builds a value from its sign-and-exponent word and its 64-bit significand, so that an
    // operand is fixed to the last bit.
    const auto hex = [](std::uint16_t e, std::uint64_t m) { return FromBits(e, m); };
    // For (-3 + 1e-4900 i)^2.5 the angle is 2.5 pi - 8.3e-4901, so the real part is 3^2.5 ·
    // 8.3e-4901, about 1.3e-4899. A cosine of the rounded angle would lose it entirely; the offset
    // from the axis has to be carried separately.
    ExpectTrueValues(kPower, {
                                 {"(-3 + 1e-4900 i)^2.5", {-3, 1e-4900L}, {2.5L, 0}},
                                 {"(-3 - 1e-4900 i)^2.5", {-3, -1e-4900L}, {2.5L, 0}},
                                 {"(1e-3000 - i)^(1e5 + 3i)", {1e-3000L, -1}, {1e5L, 3}},
                                 {"(-1e-3000 + i)^(-7.5 + 0.5i)", {-1e-3000L, 1}, {-7.5L, 0.5L}},
                                 {"(2 + 1e-4000 i)^(2 + 1e-20 i)", {2, 1e-4000L}, {2, 1e-20L}},
                                 {"(i + 1e-4000)^(1e4000 + 0.5i)", {1e-4000L, 1}, {1e4000L, 0.5L}},
                             });
    // These need the 16000-bit truth. The real part of (1 + 2^-3000 i)^3 is 1 - 3 · 2^-6000: at
    // 256 bits the second term vanishes, and where the lead is a half-way point that lost term
    // decides the rounding.
    ExpectTrueValues(kPowerDeep, {
                                     {"(tiny - 0.5i)^-40", {hex(0x1C58, 0xA6FD8B07A7E9F2E2), -0.5L}, {-40, 0}},
                                     {"(0.5 - tiny i)^-13", {0.5L, hex(0xA954, 0xF3342A25FE5501D8)}, {-13, 0}},
                                     {"(-tiny + i)^-10", {hex(0xAD0C, 0xA0F3B19F52AAC037), 1}, {-10, 0}},
                                     {"(1 + 2^-3000 i)^3", {1, ExactValue(1, -3000)}, {3, 0}},
                                     {"(-1 + 3·2^-5000 i)^7", {-1, ExactValue(3, -5000)}, {7, 0}},
                                     {"(2^100 - 2^-4000 i)^-50", {0x1p100L, -ExactValue(1, -4000)}, {-50, 0}},
                                     {"(1 + tiny i)^(2^40 + 1)", {1, ExactValue(1, -200)}, {0x1p40L + 1, 0}},
                                     {"(-1 - tiny i)^-2", {-1, -ExactValue(0xa249875d532dbe3e, -5060)}, {-2, 0}},
                                     {"(3 + 5·2^-3000 i)^-2", {3, ExactValue(5, -3000)}, {-2, 0}},
                                     {"(-0.5 + 3·2^-4000 i)^-2", {-0.5L, ExactValue(3, -4000)}, {-2, 0}},
                                 });
    // On the axes, real w: |z|^a is exact where it is.
    ExpectExact(kPower, {
                            {"(-9)^0.5", {-9, 0}, {0.5L, 0}, {0, 3}},
                            {"(-4)^1.5", {-4, 0}, {1.5L, 0}, {0, -8}},
                            {"(-4)^2.5", {-4, 0}, {2.5L, 0}, {0, 32}},
                            {"(-7+24i)^0.5", {-7, 24}, {0.5L, 0}, {3, 4}},
                        });
}

// z = x·(1 + iη) beside the real axis, real non-integer w = a: a part is
// L·(1 + c) with L = a·η·x^a (or x^a) and |c| about η², so where L is a short
// number, the format's own or a half-way point, only c's sign decides it.
// η² is far below 2^-4096; 5m, 3m and 7m below have 65 bits (half-way points)
// where m5, m3 and m7 do, and 64 where n5 and n3 do.
TEST(CPower, NonIntegerPowersBesideAnAxis) {
    // Worked out: 5 · m5 = 2^64 + 9 and 3 · m3 = 2^64 + 5 are odd 65-bit numbers, thus half-way
    // between two 64-bit ones. 5 · n5 = 2^63 + 7 and 3 · n3 = 2^63 + 1 fit in 64 bits and are
    // representable. Any other constant must keep this property or the rows lose their point.
    constexpr std::uint64_t m5 = 0x3333333333333335, m3 = 0x5555555555555557, m7 = 0x2492492492492493;
    constexpr std::uint64_t n5 = 0x199999999999999b, n3 = 0x2aaaaaaaaaaaaaab;
    // With m = 2642247, (m²)^1.5 is the odd 65-bit m³, which puts the real part at a half-way
    // point instead of the imaginary part.
    const Extended m2 = 6981469209009;  // 2642247², its cube 2642247³ has 65 bits
    const auto v = [](std::uint64_t m, int e) { return ExactValue(m, e); };
    // Beside the positive axis the imaginary part has c = -(a-1)(a-2)η²/6, negative for a = 2.5
    // and positive for a = 1.5. For (1 + m3 · 2^-2700 i)^1.5 the lead is (2^64 + 5) · 2^-2701: the
    // tie rule would give 2^64 + 4, but c > 0 makes 2^64 + 6 correct. On the negative side a
    // half-integer exponent turns the result by a quarter, so real and imaginary parts change
    // places.
    ExpectTrueValues(
        kPowerDeep,
        {
            {"(4 + 5m·2^-2600 i)^2.5, Im half-way", {4, v(m5, -2600)}, {2.5L, 0}},
            {"(4 - 5m·2^-2600 i)^2.5", {4, -v(m5, -2600)}, {2.5L, 0}},
            {"(4 + 5n·2^-2600 i)^2.5, Im representable", {4, v(n5, -2600)}, {2.5L, 0}},
            {"(-4 + 5m·2^-2600 i)^-2.5", {-4, v(m5, -2600)}, {-2.5L, 0}},
            {"(-4 - 5n·2^-2600 i)^-2.5", {-4, -v(n5, -2600)}, {-2.5L, 0}},
            {"(1 + 3m·2^-2700 i)^1.5", {1, v(m3, -2700)}, {1.5L, 0}},
            {"(-1 - 3m·2^-2700 i)^-1.5", {-1, -v(m3, -2700)}, {-1.5L, 0}},
            {"(-1 + 3n·2^-2700 i)^1.5", {-1, v(n3, -2700)}, {1.5L, 0}},
            {"(0.25 + 7m·2^-2900 i)^3.5", {0.25L, v(m7, -2900)}, {3.5L, 0}},
            {"(1 - 7m·2^-2900 i)^3.5", {1, -v(m7, -2900)}, {3.5L, 0}},
            {"(-0.25 + 7m·2^-2900 i)^3.5", {-0.25L, v(m7, -2900)}, {3.5L, 0}},
            {"(4 + 2^-2500 i)^0.5", {4, v(1, -2500)}, {0.5L, 0}},
            {"(0.25 - 3·2^-2500 i)^0.5", {0.25L, -v(3, -2500)}, {0.5L, 0}},
            {"(-0.25 + 3·2^-2500 i)^0.5", {-0.25L, v(3, -2500)}, {0.5L, 0}},
            {"(m² + 2^-2500 i)^1.5, Re half-way", {m2, v(1, -2500)}, {1.5L, 0}},
            {"(-m² - 2^-2500 i)^1.5", {-m2, -v(1, -2500)}, {1.5L, 0}},
            {"(3·2^-2600 + 4i)^2.5, beside the imaginary axis", {v(3, -2600), 4}, {2.5L, 0}},
            {"(-2^-2600 - 4i)^1.5", {-v(1, -2600), -4}, {1.5L, 0}},
            // Im w not 0: beside 1 its first-order term settles the sign.
            {"(1 + 7m·2^-2600 i)^(-7 - i)", {1, v(m7, -2600)}, {-7, -1}},
            {"(1 - 7m·2^-2600 i)^(-7 + 0.5i)", {1, -v(m7, -2600)}, {-7, 0.5L}},
            {"(1 + 5m·2^-2600 i)^(2.5 + 3i)", {1, v(m5, -2600)}, {2.5L, 3}},
            {"(1 - 3m·2^-2700 i)^(1.5 - 2i)", {1, -v(m3, -2700)}, {1.5L, -2}},
            {"(-1 + 3m·2^-2700 i)^(1.5 + i), turned by a half", {-1, v(m3, -2700)}, {1.5L, 1}},
            {"(1 + 2^-2600 i)^(0.5 + i), no first-order sign", {1, v(1, -2600)}, {0.5L, 1}},
            // a huge and a·η tiny: still a short lead times 1 + O((a·η)²).
            {"(subnormal + i)^(2^12800 (1 + 2^-37))", {0x0.000000000400cb1p-16385L, 1}, {0x8.0000000006p+12797L, 0}},
            {"(subnormal + i)^-2^9216 (1 + 2^-37)", {0x0.000000000400cb1p-16385L, 1}, {-0x8.0000000006p+9213L, 0}},
        });
    // η below 2^-12000: the truth needs more than twice as many bits.
    const Routine deepest{"power", [](TComplex& z, TComplex w) { CPower(z, w); },
                          [](TComplex z, TComplex w) { return TruePowerAt(60000, z, w); }};
    // In (4 + 3 · 2^-16438 i)^-2.5, η is about 2^-16438 and η² about 2^-32877. The 16000 bits of
    // kPowerDeep would drop that term, and 60000 bits hold it.
    ExpectTrueValues(deepest,
                     {
                         {"(-1 - tiny i)^-2.5", {-1, -v(0x9067bcbd15859c52, -12132)}, {-2.5L, 0}},
                         {"(-1 - tiny i)^2.5", {-1, -v(0x9067bcbd15859c52, -12132)}, {2.5L, 0}},
                         {"(4 + 3·2^-16438 i)^-2.5, Im half-way on the subnormal grid", {4, v(3, -16438)}, {-2.5L, 0}},
                         // A complex exponent of a base beside or on the positive axis with
                         // x^a a half-way point: the sign of c' decides.
                         {"((1 + 2^-32) + 2^-16417 i)^(2 - subnormal i)",
                          {0x8.00000008p-3L, 0x0.00000008p-16385L},
                          {2, -0x0.0005d040000e0ffp-16385L}},
                         {"(1 + 2^-32)^(2 - subnormal i)", {0x8.00000008p-3L, 0}, {2, -0x0.0005d040000e07fp-16385L}},
                         {"((1 + 2^-32) + subnormal i)^(2 + subnormal i)",
                          {0x8.00000008p-3L, 0x0.00000fc8p-16385L},
                          {2, 0x0.14554ea0000e031p-16385L}},
                         // Beside 1, where b's first-order term and the η² terms are of a size.
                         {"(1 + 2^-16381 (1 + 2^-32) i)^(-(1 + 2^-32) - subnormal i)",
                          {1, 0x8.00000008p-16385L},
                          {-0x8.00000008p-3L, -0x0.00000000204p-16385L}},
                         {"(1 + 2^-16381 (1 + 2^-32) i)^(-(1 + 2^-32) - subnormal i), another",
                          {1, 0x8.0c800008p-16385L},
                          {-0x8.00000008p-3L, -0x2.8f700000004p-16385L}},
                         {"(1 + subnormal i)^(huge + subnormal i)",
                          {1, v(0x3d8, -16425)},
                          {v(0xffffffffffff00c, 196), v(0x1234567, -16445)}},
                     });
}

// V = Im w·ln|z| + Re w·arg z beyond 2^13000: reduced once, at the bits it needs.
TEST(CPower, HugeAngles) {
    // Operands given bit for bit: at these sizes a change in the last place of the exponent moves
    // the angle by a vast number of full turns.
    const auto hex = [](std::uint16_t e, std::uint64_t m) { return FromBits(e, m); };
    // In the first row V is nearly 2^15437, so sine and cosine to 64 bits take some 15500 bits of
    // both V and pi. In the last row ln(1 - 2^-60) times the largest value still gives an angle of
    // about 2^16324.
    ExpectTrueValues(kPower, {
                                 {"(0.5 - tiny i)^(4.5e-8 + 1.3e4647 i)",
                                  {0.5L, hex(0x8256, 0xE086340D4C26A391)},
                                  {hex(0x3FE6, 0xC28F5EC44F04BFDF), hex(0x7C4C, 0xAC8145D4A03BDDAC)}},
                                 {"(1 + 2^-52 + tiny i)^(1948 - 3.2e4505 i)",
                                  {hex(0x3FFF, 0x8000000000000800), hex(0x01F9, 0x8EB3278A9AB02BAD)},
                                  {hex(0x4009, 0xF383A28504F958CC), hex(0xFA75, 0xFB28D691B0AFBAF8)}},
                                 {"(40188 + tiny i)^(3e-9 - 1.3e4225 i)",
                                  {hex(0x400E, 0x9CFC0F1DA1DCD678), hex(0x003D, 0xD6F9FDC9072A280A)},
                                  {hex(0x3FE2, 0xD2C5A062C8E602B9), hex(0xF6D2, 0xB2880293548A2F98)}},
                                 {"(1 - 2^-60)^(max i)", {1 - ExactValue(1, -60), 0}, {0, ExtendedMax}},
                             });
}

TEST(CPower, WMayBeZItself) {
    TComplex z{2, 0};
    // w names the object that receives the result. The power must be finished with w, or hold its
    // own copy, before it writes z; a part stored early would change the exponent in
    // mid-calculation. 2^2 and i^i try this with real and with complex operands.
    CPower(z, z);
    EXPECT_TRUE(SameValues({4, 0}, z));
    z = {0, 1};
    CPower(z, z);
    EXPECT_TRUE(SameValues({kExpMinusHalfPi, 0}, z));
}

TEST(CPower, Faults) {
    const struct {
        const char* name;
        TComplex z, w;
        Fault fault;
    } rows[] = {
        {"0^0", {0, 0}, {0, 0}, Fault::InvalidOperation},
        {"(-0)^(-0)", {-0.0L, 0}, {0, -0.0L}, Fault::InvalidOperation},
        {"0^-1", {0, 0}, {-1, 0}, Fault::DivisionByZero},
        {"0^i", {0, 0}, {0, 1}, Fault::DivisionByZero},
        {"0^(-2 + i)", {0, 0}, {-2, 1}, Fault::DivisionByZero},
        {"10^5000", {10, 0}, {5000, 0}, Fault::Overflow},
        {"(1+i)^40000", {1, 1}, {40000, 0}, Fault::Overflow},
        {"(2 + i)^(1e4000 + i)", {2, 1}, {1e4000L, 1}, Fault::Overflow},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        // The fault is named in the row rather than derived from the truth, as GivesTrueValue
        // knows only overflow. The line after it checks that z was left as it was.
        EXPECT_TRUE(Raises(row.fault, [&] { CPower(z, row.w); }));
        EXPECT_TRUE(SameComplex(row.z, z));
    }
}

// ---------------------------------------------------------------- modulus and argument

TEST(CAbsAndCArg, ExactValues) {
    // CAbs({max, 1}) exceeds max by only about 1 / (2 max) and rounds back to max, so raising an
    // overflow there would be wrong. The argument of zero is 0 without a fault, unlike the
    // logarithm of zero, and zero parts count as +0 on every axis.
    EXPECT_TRUE(SameValue(5, CAbs({3, -4})));
    EXPECT_TRUE(SameValue(0, CAbs({0, -0.0L})));
    EXPECT_TRUE(SameValue(kTiny, CAbs({0, kTiny})));
    EXPECT_TRUE(SameValue(ExtendedMax, CAbs({ExtendedMax, 1})));
    EXPECT_TRUE(SameValue(0, CArg({0, 0})));
    EXPECT_TRUE(SameValue(0, CArg({-0.0L, -0.0L})));
    EXPECT_TRUE(SameValue(kPi, CArg({-1, 0})));
    EXPECT_TRUE(SameValue(kPi, CArg({-1, -0.0L})));
    EXPECT_TRUE(SameValue(kHalfPi, CArg({0, 3})));
    EXPECT_TRUE(SameValue(-kHalfPi, CArg({-0.0L, -3})));
    EXPECT_TRUE(SameValue(0, CArg({2, -0.0L})));
}

TEST(CAbsAndCArg, ExtremesAndOverflow) {
    // 3 and 4 times the least subnormal give exactly 5 times it, though their squares are far
    // below the range. For max, max the truth is sqrt 2 times max, so that row expects an
    // overflow.
    ExpectTrueValues(kAbs, {{"subnormals", {3 * kTiny, 4 * kTiny}}, {"max, max", {ExtendedMax, ExtendedMax}}});
    ExpectTrueValues(kArg, {{"1 + i", {1, 1}},
                            {"-1 - i", {-1, -1}},
                            {"huge over tiny", {1e4000L, 1e-900L}},
                            {"beyond the subnormals", {1e4900L, 1e-4900L}},
                            {"-1 - tiny i", {-1, -kTiny}}});
    // The modulus is sqrt(1.25) max, about 1.118 max: out of range although both parts are in it.
    const TComplex huge{ExtendedMax, ExtendedMax / 2};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CAbs(huge); }));
}

// ---------------------------------------------------------------- randomized comparison

// Operands by region, from a seeded generator.
class Operands {
public:
    // The same seed repeats the same stream of operands in one build, so a reported difference can
    // be run again.
    explicit Operands(std::uint64_t seed) : rng_(seed) {}

    // A value of random sign and significand with its exponent (|x| in
    // [2^e, 2^(e+1))) uniform in [lo, hi]; subnormal below 2^-16382.
    Extended Value(int lo, int hi, bool positive = false) {
        // lo must be at least -16445 and hi at most 16383. A lower exponent would shift the
        // significand by 64 or more bits below, and a higher one would produce the exponent field
        // of infinities and NaNs.
        const int e = std::uniform_int_distribution<int>(lo, hi)(rng_);
        // The top bit is stored explicitly in this format and must be set for a normal number; the
        // other 63 bits are random.
        const std::uint64_t significand = (std::uint64_t{1} << 63) | rng_();
        const std::uint16_t sign = positive || (rng_() & 1) == 0 ? 0 : 0x8000;
        // The stored exponent is e + 16383, from 1 for e = -16382 to 32766 for e = 16383.
        if (e >= -16382) return FromBits(static_cast<std::uint16_t>(sign | (e + 16383)), significand);
        // A subnormal has exponent field 0 and a shifted significand. For e = -16383 the shift is
        // 1; for e = -16445 it is 63, which leaves just the top bit as 1, the least subnormal.
        return FromBits(sign, significand >> (-16382 - e));
    }
    // Drawn as a double, so the value has at most 53 significant bits; Value fills all 64.
    Extended Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    bool Coin() { return (rng_() & 1) != 0; }
    // Both ends are included.
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // A point near the unit circle: |z| = 1 within a rounding, or off it by 2^-k.
    TComplex OnCircle(bool exactlyNear) {
        // The bounds stay just inside -pi and pi, so the angles reach both sides of the cut
        // without crossing it.
        const long double t = static_cast<long double>(Uniform(-3.14159, 3.14159));
        long double scale = 1;
        // k runs from 1 to 70, from half the radius down to below the precision. From k = 65 on
        // the scale rounds back to 1, so these points also lie within a rounding of the circle.
        if (!exactlyNear) scale += (Coin() ? 1 : -1) * std::ldexp(1.0L, -Int(1, 70));
        return {std::cos(t) * scale, std::sin(t) * scale};
    }

private:
    std::mt19937_64 rng_;
};

struct Region {
    const char* name;
    std::function<TComplex(Operands&)> z;
    // By default the exponent is zero and draws nothing from the generator; the one-operand
    // routines ignore it.
    std::function<TComplex(Operands&)> w = [](Operands&) { return TComplex{0, 0}; };
};

// Exponents are uniform over the whole format, subnormals included, so the two parts usually
// differ by thousands of binary orders. The braces evaluate left to right, so Re is drawn before
// Im.
TComplex Whole(Operands& g) { return {g.Value(-16445, 16383), g.Value(-16445, 16383)}; }
// Spans the border at 2^-16382, mixing subnormal parts with the smallest normal ones.
TComplex Tiny(Operands& g) { return {g.Value(-16445, -16300), g.Value(-16445, -16300)}; }
// Each part is in range, but the modulus of two parts near the top is not, so for kAbs this region
// meets both the value and the overflow branch.
TComplex NearOverflow(Operands& g) { return {g.Value(16370, 16383), g.Value(16370, 16383)}; }
// Drawn in polar form, so the modulus keeps to 1e3 to 1e5 and directions are spread over the full
// turn. Separate draws of the parts would favour the axes or the diagonals.
TComplex Thousands(Operands& g) {
    const Extended r = g.Uniform(1e3, 1e5);
    const long double t = static_cast<long double>(g.Uniform(-3.14159, 3.14159));
    return {r * std::cos(t), r * std::sin(t)};
}
// Lies on both sides of the cut, where the sign of y alone decides between arguments near +pi and
// -pi. Negating a positive draw keeps x below 0.
TComplex OffNegativeAxis(Operands& g) {
    const Extended x = -g.Value(-20, 20, true);
    return {x, g.Value(-16445, -20) * (g.Coin() ? 1 : -1)};
}
TComplex Moderate(Operands& g) { return {g.Value(-8, 8), g.Value(-8, 8)}; }

// Each routine against the truth over every region; reports the first few
// differences and expects none.
void CompareOverRegions(const Routine& f, const std::vector<Region>& regions, int perRegion, std::uint64_t seed) {
    // One generator serves all the regions in turn. Inserting a region or changing perRegion
    // therefore changes the operands of the regions after it.
    Operands g(seed);
    for (const Region& region : regions) {
        int differences = 0;
        for (int i = 0; i < perRegion; ++i) {
            // z is drawn before w, each as a full statement part, which keeps the draws in a fixed
            // order.
            const TComplex z = region.z(g), w = region.w(g);
            const auto result = GivesTrueValue(f, z, w);
            if (result) continue;
            // Only the first three are printed, in hexadecimal so that they can be entered again
            // exactly; the count goes on for the total below.
            if (++differences <= 3) {
                ADD_FAILURE() << f.name << ", " << region.name << ": z = " << TestSupport::Hex(z.Re) << " + "
                              << TestSupport::Hex(z.Im) << " i, w = " << TestSupport::Hex(w.Re) << " + "
                              << TestSupport::Hex(w.Im) << " i: " << result.message();
            }
        }
        EXPECT_EQ(0, differences) << f.name << ", " << region.name;
    }
}

// Each operand costs a 256-bit evaluation as well as the routine itself, so this number largely
// sets the run time of the randomized tests.
constexpr int kPerRegion = 400;

// Shared by the square root, logarithm, modulus and argument. None of the regions yields an exact
// zero, so the logarithm meets no division by zero here.
const std::vector<Region> kCommonRegions = {
    {"unit circle", [](Operands& g) { return g.OnCircle(true); }},
    {"near |z| = 1", [](Operands& g) { return g.OnCircle(false); }},
    {"whole range", Whole},
    {"tiny", Tiny},
    {"just off the negative real axis", OffNegativeAxis},
    {"|z| 1e3 to 1e5", Thousands},
    {"near overflow", NearOverflow},
    {"moderate", Moderate},
};

TEST(Randomized, SqrtLnAbsArgAgreeWithMpc) {
    // Each call has its own seed, so adding or removing one does not disturb the operands of the
    // others.
    CompareOverRegions(kSqrt, kCommonRegions, kPerRegion, 11);
    CompareOverRegions(kLn, kCommonRegions, kPerRegion, 12);
    CompareOverRegions(kAbs, kCommonRegions, kPerRegion, 13);
    // Subnormal arguments: a tiny part over a huge one.
    std::vector<Region> arg = kCommonRegions;
    // |x| is at least 1 and |y| below 2, so y/x falls through the subnormals down to 0 when x is
    // positive. When x is negative the result lies beside +pi or -pi by the sign of y.
    arg.push_back({"subnormal results", [](Operands& g) { return TComplex{g.Value(0, 16383), g.Value(-16445, 0)}; }});
    CompareOverRegions(kArg, arg, kPerRegion, 14);
}

TEST(Randomized, ExpAgreesWithMpc) {
    // The regions for Re are set around the limits of the range: overflow near 11356.52, the first
    // subnormals near -11355.14 and results that round to 0 near -11399.5.
    const std::vector<Region> regions = {
        {"unit circle", [](Operands& g) { return g.OnCircle(true); }},
        {"tiny", Tiny},
        {"moderate", Moderate},
        {"Re up to the range, any Im",
         [](Operands& g) {
             // Im takes any exponent, so the reduction of the angle is tried at every size up to
             // the largest value.
             return TComplex{g.Uniform(-11400, 11400), g.Value(-16445, 16383)};
         }},
        {"near overflow",
         [](Operands& g) {
             // Straddles the overflow limit. With Im below 16 in size the cosine and sine vary
             // freely, so a result may fit although e^Re does not.
             return TComplex{g.Uniform(11350, 11358), g.Value(-10, 3)};
         }},
        {"subnormal results",
         [](Operands& g) {
             return TComplex{g.Uniform(-11400, -11354), g.Value(-10, 3)};
         }},
        {"|z| 1e3 to 1e5", Thousands},
        {"whole range", Whole},
    };
    CompareOverRegions(kExp, regions, kPerRegion, 21);
}

TEST(Randomized, PowerAgreesWithMpc) {
    // Real exponents below 128 in size. The region of negative reals uses them to stay exactly on
    // the cut, where only the choice of +pi for the argument fixes the result.
    const auto realW = [](Operands& g) { return TComplex{g.Value(-6, 6), 0}; };
    const auto complexW = [](Operands& g) { return TComplex{g.Value(-6, 4), g.Value(-6, 4)}; };
    // Includes 0, where the power is 1 for the non-zero bases drawn here.
    const auto integerW = [](Operands& g) { return TComplex{Extended(g.Int(-40, 40)), 0}; };
    const std::vector<Region> regions = {
        {"unit circle, complex w", [](Operands& g) { return g.OnCircle(true); }, complexW},
        {"near |z| = 1, large w", [](Operands& g) { return g.OnCircle(false); },
         [](Operands& g) {
             // Exponents up to 2^41 multiply ln|z|, which can be as small as a rounding error, so
             // errors in the logarithm are magnified into view.
             return TComplex{g.Value(-4, 40), g.Value(-4, 40)};
         }},
        {"whole range, real w", Whole, realW},
        {"tiny, complex w", Tiny, complexW},
        {"just off the negative axis, real w", OffNegativeAxis, realW},
        {"negative reals, real w",
         [](Operands& g) {
             return TComplex{-g.Value(-40, 40, true), 0};
         },
         realW},
        {"|z| 1e3 to 1e5, complex w", Thousands, complexW},
        {"near overflow, w near 1", NearOverflow,
         [](Operands& g) {
             // With |z| near 2^16384 and Re w between 0.9 and 1, results fall on both sides of the
             // overflow limit.
             return TComplex{g.Uniform(0.9, 1.0), g.Uniform(-0.01, 0.01)};
         }},
        {"moderate, integer w", Moderate, integerW},
        {"subnormal results",
         [](Operands& g) {
             return TComplex{g.Value(-20, -1), g.Value(-20, -1)};
         },
         [](Operands& g) {
             // A base of modulus one half reaches 2^-16382 at w = 16382, so these exponents put
             // results among the subnormals, while smaller bases go to 0.
             return TComplex{g.Uniform(14000, 17000), g.Uniform(-3, 3)};
         }},
    };
    CompareOverRegions(kPower, regions, kPerRegion, 31);
}

// A point within a hair of an axis: ±1, ±1/2 or any value on it, and a part
// 2^-70 to 2^-5000 of it on the other.
TComplex NextToAxis(Operands& g) {
    // Half of the draws use ±1 or ±1/2 because their powers are short numbers, and so the leading
    // term of a part often has few enough bits to be representable or half-way. The other draws
    // have full random significands.
    const Extended on = g.Coin() ? ExactValue(1, -g.Int(0, 1)) * (g.Coin() ? 1 : -1) : g.Value(-8, 8);
    const Extended off = g.Value(-5000, -70);
    // The coin chooses the axis, so offsets from both the real and the imaginary axis occur.
    return g.Coin() ? TComplex{on, off} : TComplex{off, on};
}

TEST(Randomized, PowerNextToAnAxisAgreesWithMpc) {
    // Integer and half-integer exponents turn a multiple of pi/2 into a multiple of pi/4 at worst,
    // so results often keep a short leading term with a correction of order η². Offsets down to
    // 2^-5000 put that near 2^-10000, hence the 16000-bit truth.
    const std::vector<Region> deep = {
        {"next to an axis, integer w", NextToAxis,
         [](Operands& g) {
             return TComplex{Extended(g.Int(-40, 40)), 0};
         }},
        {"next to an axis, half-integer w", NextToAxis,
         [](Operands& g) {
             // The half is exact, so the exponents run from -19.5 to 20.5.
             return TComplex{g.Int(-20, 20) + 0.5L, 0};
         }},
    };
    CompareOverRegions(kPowerDeep, deep, 60, 41);
    const std::vector<Region> regions = {
        {"next to an axis, complex w", NextToAxis,
         [](Operands& g) {
             return TComplex{g.Value(-6, 4), g.Value(-6, 4)};
         }},
        {"next to an axis, huge w", NextToAxis,
         [](Operands& g) {
             // One part of w is huge and the other moderate, in either order, so the modulus and
             // the angle are each driven to extremes. Overflow and results of 0 are both common
             // and are judged by the truth.
             return g.Coin() ? TComplex{g.Value(-4, 16383), g.Value(-30, 10)}
                             : TComplex{g.Value(-30, 10), g.Value(-4, 16383)};
         }},
        {"near |z| = 1, huge imaginary w", [](Operands& g) { return g.OnCircle(false); },
         [](Operands& g) {
             // The real part of w stays small, so it is mainly the angle Im w · ln|z| that grows,
             // up to the largest exponents.
             return TComplex{g.Value(-30, 3), g.Value(10, 16383)};
         }},
    };
    CompareOverRegions(kPower, regions, 150, 42);
}

}  // namespace
