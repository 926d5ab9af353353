// Settling a part that lies below or at the bottom of the normal range by its
// rounding to the format's grid there.
#pragma once

#include <mpfr.h>

#include "complex/CorrectRounding.h"

namespace ComplexMath {

// Where the approximation already decides the part's rounding to the grid, the
// part is replaced by that rounding and marked exact. Otherwise the loop would
// need the sign of the part's 64-bit rounding error, which it cannot settle for a
// part within a hair of a 64-bit value (sin y beside a tiny y, |r|·cos θ beside a
// tiny |r| for a tiny θ) short of thousands of bits.
//
// The loop calls it for parts below 2^-16382 (1 + 2^-32), the foot of the
// normal range included: there the grid is the multiples of 2^-16445.
inline void SettleOnSubnormalGrid(PartApproximation& part, mpfr_prec_t p) {
    constexpr mpfr_exp_t kGridTop = -16381;  // values below 2^-16381 (MPFR's exponent convention)
    if (part.exact || !mpfr_regular_p(part.value)) return;
    const mpfr_exp_t e = mpfr_get_exp(part.value);
    if (e > kGridTop) return;
    // |value - part| < 2^(EXP(value) + 1 + loss - p).
    const mpfr_exp_t errorExponent = e + 1 + part.loss - p;
    if (errorExponent >= e - 2) return;
    const mpfr_prec_t q = p + 4;
    Big lo(q), hi(q), d(q), nLo(q), nHi(q);
    mpfr_set_ui_2exp(d, 1, errorExponent, MPFR_RNDN);
    mpfr_sub(lo, part.value, d, MPFR_RNDD);
    mpfr_add(hi, part.value, d, MPFR_RNDU);
    for (mpfr_srcptr end : {lo.get(), hi.get()})
        if (mpfr_regular_p(end) && mpfr_get_exp(end) > kGridTop) return;
    constexpr long shift = 16445;
    mpfr_mul_2si(lo, lo, shift, MPFR_RNDN);
    mpfr_mul_2si(hi, hi, shift, MPFR_RNDN);
    mpfr_rint(nLo, lo, MPFR_RNDN);
    mpfr_rint(nHi, hi, MPFR_RNDN);
    if (!mpfr_equal_p(nLo, nHi)) return;
    // Neither end may be a tie, where the rounding would depend on the exact value.
    mpfr_sub(lo, lo, nLo, MPFR_RNDN);
    mpfr_sub(hi, hi, nHi, MPFR_RNDN);
    mpfr_abs(lo, lo, MPFR_RNDN);
    mpfr_abs(hi, hi, MPFR_RNDN);
    if (mpfr_cmp_d(lo, 0.5) == 0 || mpfr_cmp_d(hi, 0.5) == 0) return;
    mpfr_mul_2si(part.value, nLo, -shift, MPFR_RNDN);
    part.exact = true;
}

}  // namespace ComplexMath
