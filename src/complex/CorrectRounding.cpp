#include "complex/CorrectRounding.h"

#include "complex/ExtendedMpfr.h"
#include "complex/SubnormalGrid.h"

namespace ComplexMath {

namespace {

// Past this working precision an undecided part is taken as the evaluator's
// fallback gives it; without one the loop goes on to the last precision below.
constexpr mpfr_prec_t kFallbackPrecision = 4096;
constexpr mpfr_prec_t kLastPrecision = 1 << 16;

constexpr mpfr_exp_t kLeastNormalExponent = -16381;  // 2^-16382 in MPFR's [0.5, 1) convention

// |v| >= 2^-16382 (1 + 2^-32): with an error far below 2^-32 of it, the part it
// approximates is normal as well.
bool ClearlyNormal(mpfr_srcptr v) {
    const mpfr_exp_t e = mpfr_get_exp(v);
    if (e != kLeastNormalExponent) return e > kLeastNormalExponent;
    constexpr unsigned long kMargin = (1UL << 32) + 1;
    constexpr mpfr_exp_t kMarginExponent = -16382 - 32;
    return mpfr_sgn(v) > 0 ? mpfr_cmp_ui_2exp(v, kMargin, kMarginExponent) >= 0
                           : mpfr_cmp_si_2exp(v, -static_cast<long>(kMargin), kMarginExponent) <= 0;
}

// Whether every value within 2^errorExponent of v rounds to nearest at 64 bits as
// v does: rounding to nearest is monotonic, so the two ends of the interval
// decide. (mpfr_can_round asks more, a rounding towards zero at 65 bits, which a
// part beside a 64-bit number, 1 + 2^-27 + 2^-56 less 2^-30000 say, never gives.)
bool RoundsAlike(mpfr_srcptr v, mpfr_exp_t errorExponent, mpfr_prec_t precision) {
    // v has `precision` bits and the error lies within them, so the ends are exact.
    Big d(kExtendedPrecision), lo(precision + 8), hi(precision + 8), rl(kExtendedPrecision), rh(kExtendedPrecision);
    mpfr_set_ui_2exp(d, 1, errorExponent, MPFR_RNDN);
    mpfr_sub(lo, v, d, MPFR_RNDD);
    mpfr_add(hi, v, d, MPFR_RNDU);
    mpfr_set(rl, lo, MPFR_RNDN);
    mpfr_set(rh, hi, MPFR_RNDN);
    return mpfr_equal_p(rl, rh) != 0;
}

// Whether the approximation settles the part's rounding to nearest at 64 bits.
// A normal part needs nothing more: beyond the range the 64-bit rounding alone
// says whether it overflows. A part at the foot of the normal range or below is
// settled on the format's grid there, where it is replaced by its rounding;
// failing that, the sign of its 64-bit rounding error must be decided (rounding
// towards zero at 65 bits, MPFR's own test for a value that is not exactly
// representable), for the second, shorter rounding to the subnormal grid.
bool Settled(PartApproximation& a, mpfr_prec_t precision) {
    if (a.exact) return true;
    if (mpfr_nan_p(a.value) || mpfr_zero_p(a.value)) return false;
    if (mpfr_inf_p(a.value)) return true;
    // |value - part| <= 2^(loss - precision) |part| < 2^(EXP(value) + 1 + loss - precision).
    const mpfr_exp_t err = precision - a.loss - 1;
    if (err <= 66) return false;
    // At 2^16385 or more the part is beyond the range whatever its rounding.
    if (mpfr_get_exp(a.value) > kExtendedEmax + 1) return true;
    if (ClearlyNormal(a.value)) return RoundsAlike(a.value, mpfr_get_exp(a.value) - err, precision);
    SettleOnSubnormalGrid(a, precision);
    if (a.exact) return true;
    return mpfr_can_round(a.value, err, MPFR_RNDN, MPFR_RNDZ, 65) != 0;
}

Extended Finished(const PartApproximation& a) {
    if (mpfr_nan_p(a.value)) RaiseInvalidOperation();
    Big r(kExtendedPrecision);
    const int ternary = mpfr_set(r, a.value, MPFR_RNDN);
    return RoundedToFormat(r, ternary);
}

}  // namespace

WideRange::WideRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
}

WideRange::~WideRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
}

Big::Big(mpfr_prec_t precision, Extended x) {
    mpfr_init2(v_, precision);
    ToMpfr(v_, x);
}

Extended RoundedToFormat(mpfr_srcptr x) {
    const WideRange range;
    Big r(kExtendedPrecision);
    const int ternary = mpfr_set(r, x, MPFR_RNDN);
    return RoundedToFormat(r, ternary);
}

Extended RoundedToFormat(mpfr_srcptr x, int ternary) {
    const Extended r = FromMpfr(x, ternary);
    if (!IsFinite(r)) {
        if (IsNaN(r)) RaiseInvalidOperation();
        RaiseOverflow();
    }
    return r;
}

void SetExactZero(PartApproximation& part) {
    mpfr_set_zero(part.value, 1);
    part.exact = true;
}

void ProductPart(PartApproximation& part, mpfr_srcptr a, bool aExact, mpfr_srcptr b, bool bExact, bool negate) {
    if ((aExact && mpfr_zero_p(a)) || (bExact && mpfr_zero_p(b))) return SetExactZero(part);
    const int t = mpfr_mul(part.value, a, b, MPFR_RNDN);
    if (negate) mpfr_neg(part.value, part.value, MPFR_RNDN);
    part.exact = aExact && bExact && t == 0;
    part.loss = 2;
}

void SetBesideLead(PartApproximation& part, mpfr_srcptr lead, int direction) {
    mpfr_set(part.value, lead, MPFR_RNDN);
    if (direction > 0)
        mpfr_nextabove(part.value);
    else
        mpfr_nextbelow(part.value);
    part.exact = true;
}

TComplex RoundedParts(const ComplexEvaluator& evaluate, const ComplexFallback& fallback, mpfr_prec_t precision) {
    const WideRange range;
    for (;; precision *= 2) {
        Big re(precision), im(precision);
        PartApproximation a{re.get()}, b{im.get()};
        evaluate(precision, a, b);
        const bool last = precision >= kLastPrecision;
        if ((Settled(a, precision) && Settled(b, precision)) || last) return {Finished(a), Finished(b)};
        if (fallback && precision >= kFallbackPrecision) return fallback();
    }
}

Extended RoundedPart(const RealEvaluator& evaluate, mpfr_prec_t precision) {
    const WideRange range;
    for (;; precision *= 2) {
        Big v(precision);
        PartApproximation a{v.get()};
        evaluate(precision, a);
        if (Settled(a, precision) || precision >= kLastPrecision) return Finished(a);
    }
}

}  // namespace ComplexMath
