#include "complex/LogModulus.h"

#include "complex/ExtendedMpfr.h"

namespace ComplexMath {

namespace {

// Where MPFR's log1p is at its slowest (thousands of bits, an argument a few
// dozen bits below 1), ln(1 + d) = ln(2(x² + y²)) - ln 2 at P = p + e + 5 bits,
// |d| < 2^-e, is twice as fast. With s = x² + y² in [1/2, 2] rounded at P, the
// logarithm and ln 2 rounded at P, the difference errs by at most
// (1.39 + 4.1 + 0.7)·2^-P absolutely, below 0.8·2^-p of |ln s| >= |d|/2 >=
// 2^(-e-2); with the last rounding within 1.8·2^-p relatively.
constexpr mpfr_prec_t kLongLogPrecision = 1024;

void LogNearOne(mpfr_prec_t p, mpfr_srcptr x2, mpfr_srcptr y2, mpfr_exp_t e, mpfr_ptr r) {
    const mpfr_prec_t wide = p + e + 5;
    Big twice(wide), ln2(wide);
    mpfr_add(twice, x2, y2, MPFR_RNDN);
    mpfr_mul_2ui(twice, twice, 1, MPFR_RNDN);
    mpfr_log(twice, twice, MPFR_RNDN);
    mpfr_const_log2(ln2, MPFR_RNDN);
    mpfr_sub(r, twice, ln2, MPFR_RNDN);
}

}  // namespace

void LogModulus(mpfr_prec_t p, TComplex z, PartApproximation& part) {
    const Big x(kExtendedPrecision, z.Re), y(kExtendedPrecision, z.Im);
    Big x2(2 * kExtendedPrecision), y2(2 * kExtendedPrecision), s(p);
    mpfr_sqr(x2, x, MPFR_RNDN);
    mpfr_sqr(y2, y, MPFR_RNDN);
    mpfr_add(s, x2, y2, MPFR_RNDN);
    if (mpfr_cmp_d(s, 0.5) >= 0 && mpfr_cmp_ui(s, 2) <= 0) {
        Big minusOne(2);
        mpfr_set_si(minusOne, -1, MPFR_RNDN);
        const mpfr_ptr terms[] = {x2.get(), y2.get(), minusOne.get()};
        mpfr_sum(s, terms, 3, MPFR_RNDN);
        if (mpfr_zero_p(s)) return SetExactZero(part);
        const mpfr_exp_t e = -mpfr_get_exp(s);
        if (p >= kLongLogPrecision && e >= 20 && e <= p / 16) {
            LogNearOne(p, x2, y2, e, part.value);
        } else {
            mpfr_log1p(part.value, s, MPFR_RNDN);
        }
    } else {
        mpfr_log(part.value, s, MPFR_RNDN);
    }
    mpfr_div_2ui(part.value, part.value, 1, MPFR_RNDN);
    part.loss = 2;
}

}  // namespace ComplexMath
