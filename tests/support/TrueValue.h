// The true value of a complex function, from MPC at 256 bits, each part rounded
// once to the extended format (nearest, ties to even, gradual underflow), for
// judging the core's results against the mathematics rather than its own steps.
#pragma once

#include <mpc.h>

#include <optional>

#include <gtest/gtest.h>

#include "Extended.h"
#include "complex/ComplexMath.h"
#include "complex/ExtendedMpfr.h"

namespace TestSupport {

// A part rounded to the format, or nothing where it lies beyond the range.
inline std::optional<ComplexMath::Extended> RoundedToFormat(mpfr_srcptr exact) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_t r;
    mpfr_init2(r, 64);
    int t = mpfr_set(r, exact, MPFR_RNDN);
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    t = mpfr_check_range(r, t, MPFR_RNDN);
    mpfr_subnormalize(r, t, MPFR_RNDN);
    std::optional<ComplexMath::Extended> v;
    if (!mpfr_inf_p(r)) v = ComplexMath::FromMpfr(r);
    mpfr_clear(r);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return v;
}

struct TrueComplex {
    std::optional<ComplexMath::Extended> re, im;
    bool InRange() const { return re && im; }
    ComplexMath::TComplex Value() const { return {*re, *im}; }
};

using MpcUnary = int (*)(mpc_ptr, mpc_srcptr, mpc_rnd_t);

// f(z) with z's parts as given, signed zeros included.
inline TrueComplex TrueValue(MpcUnary f, ComplexMath::TComplex z) {
    mpc_t a, r;
    mpc_init2(a, 64);
    mpc_init2(r, 256);
    ComplexMath::ToMpfr(mpc_realref(a), z.Re);
    ComplexMath::ToMpfr(mpc_imagref(a), z.Im);
    f(r, a, MPC_RNDNN);
    TrueComplex v{RoundedToFormat(mpc_realref(r)), RoundedToFormat(mpc_imagref(r))};
    mpc_clear(a);
    mpc_clear(r);
    return v;
}

// The same values, a zero of either sign counting as the same zero.
inline ::testing::AssertionResult SameValue(ComplexMath::Extended expected, ComplexMath::Extended actual) {
    if (expected == 0 && actual == 0) return ::testing::AssertionSuccess();
    return SameBits(expected, actual);
}

inline ::testing::AssertionResult SameValues(ComplexMath::TComplex expected, ComplexMath::TComplex actual) {
    const auto re = SameValue(expected.Re, actual.Re);
    const auto im = SameValue(expected.Im, actual.Im);
    if (re && im) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Re: " << (re ? "same" : re.message())
                                         << "; Im: " << (im ? "same" : im.message());
}

}  // namespace TestSupport
