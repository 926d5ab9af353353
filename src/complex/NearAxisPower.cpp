// z = i^q·x·(1 + iτ) with x > 0 and |τ| < 1 (an exact quarter-turn rotation), so
// z^n = i^(q·n)·x^n·(R + iI) with the binomial series
//   R = Σ (-1)^m C(n, 2m) τ^(2m),  I = Σ (-1)^m C(n, 2m+1) τ^(2m+1).
// With (|n| + 2048)|τ| <= 2^-40 each term is at most 2^-80 of the one before
// (|C(n, j+2)/C(n, j)|·τ² <= ((|n| + j)τ)², and j stays below 1700 for any
// working precision up to 2^16), so nothing cancels.
//
// The leading terms x^n and n·x^(n-1)·y (y = x·τ) are exact products of the
// operands, and the rest of each series is strictly negative relative to them
// (the second terms are -C(n,2)τ² and -(n-1)(n-2)/6·τ², |n| >= 3) and below
// 2^-78 of them. Where a leading term L has at most 65 bits it is the format's
// number or a half-way point, and the part, just inside L, rounds as L rounds
// towards zero at 64 bits: no approximation could settle that.
#include "complex/NearAxisPower.h"

#include <mpfr.h>

#include <cstdlib>

#include "complex/ExtendedMpfr.h"

namespace ComplexMath {

namespace {

// z = i^quarter·(x + iy) with x > 0 and |y| < x.
struct Rotated {
    int quarter;
    Extended x, y;
};

Rotated Rotate(TComplex z) {
    if (FAbs(z.Im) < FAbs(z.Re)) return z.Re > 0 ? Rotated{0, z.Re, z.Im} : Rotated{2, -z.Re, -z.Im};
    return z.Im > 0 ? Rotated{1, z.Im, -z.Re} : Rotated{3, -z.Im, z.Re};
}

mpfr_exp_t ExponentOf(Extended v) {
    const Big x(kExtendedPrecision, v);
    return mpfr_get_exp(x);
}

int BitLength(unsigned long v) {
    int b = 0;
    for (; v != 0; v >>= 1) ++b;
    return b;
}

// A leading term computed exactly; `settles` where it has at most 65 bits and
// lies in the normal range, and then `rounded` is the part's rounding.
struct Leading {
    bool settles = false;
    Extended rounded = 0;
};

Leading Settling(mpfr_srcptr exact, bool isExact) {
    constexpr mpfr_exp_t kLowestSafe = -16380, kHighest = 16384;
    Leading r;
    if (!isExact || !mpfr_regular_p(exact) || mpfr_min_prec(exact) > kExtendedPrecision + 1) return r;
    if (mpfr_get_exp(exact) < kLowestSafe || mpfr_get_exp(exact) > kHighest) return r;
    Big v(kExtendedPrecision);
    mpfr_set(v, exact, MPFR_RNDZ);
    r.settles = true;
    r.rounded = RoundedToFormat(v);
    return r;
}

class NearAxisEvaluator {
public:
    NearAxisEvaluator(Rotated r, long n) : r_(r), n_(n) {
        const WideRange range;
        const Big x(kExtendedPrecision, r.x), y(kExtendedPrecision, r.y);
        Big power(2 * kExtendedPrecision), im(4 * kExtendedPrecision);
        re_ = Settling(power, mpfr_pow_si(power, x, n, MPFR_RNDN) == 0);
        bool exact = mpfr_pow_si(power, x, n - 1, MPFR_RNDN) == 0;
        exact = exact && mpfr_mul(im, power, y, MPFR_RNDN) == 0;
        exact = exact && mpfr_mul_si(im, im, n, MPFR_RNDN) == 0;
        im_ = Settling(im, exact);
    }

    void operator()(mpfr_prec_t p, PartApproximation& re, PartApproximation& im) const {
        const Big x(kExtendedPrecision, r_.x), y(kExtendedPrecision, r_.y);
        Big tau(p), tau2(p), power(p), seriesRe(p), seriesIm(p);
        mpfr_div(tau, y, x, MPFR_RNDN);
        mpfr_sqr(tau2, tau, MPFR_RNDN);
        mpfr_pow_si(power, x, n_, MPFR_RNDN);
        mpfr_set_ui(seriesRe, 1, MPFR_RNDN);
        mpfr_mul_si(seriesIm, tau, n_, MPFR_RNDN);
        const long lossRe = Series(p, seriesRe, 0, tau2), lossIm = Series(p, seriesIm, 1, tau2);
        // Each part of i^(q·n)·x^n·(R + iI) is ±x^n·R or ±x^n·I.
        const long turn = ((static_cast<long>(r_.quarter) * (n_ % 4)) % 4 + 4) % 4;
        const bool swap = turn % 2 != 0;
        Fill(swap ? im : re, power, seriesRe, lossRe, re_, turn >= 2);
        Fill(swap ? re : im, power, seriesIm, lossIm, im_, turn == 1 || turn == 2);
    }

private:
    // sum := the series of one parity from its first term (already in sum),
    // until a term falls below 2^-(p+3) of the sum: the tail is then below half a
    // unit of the sum's last place. Each term carries at most 2 + 7m roundings
    // (four per step, τ² itself three), the sum one per term, and with terms
    // falling by 2^-80 the sum is within (K + 4)·2^-p of the series relatively
    // for K terms. Returns the loss of the part x^n·sum: two roundings more.
    long Series(mpfr_prec_t p, mpfr_ptr sum, long first, mpfr_srcptr tau2) const {
        Big term(p);
        mpfr_set(term, sum, MPFR_RNDN);
        long count = 1;
        for (long j = first; !mpfr_zero_p(term); j += 2) {
            mpfr_mul(term, term, tau2, MPFR_RNDN);
            mpfr_mul_si(term, term, n_ - j, MPFR_RNDN);
            mpfr_mul_si(term, term, n_ - j - 1, MPFR_RNDN);
            mpfr_div_ui(term, term, static_cast<unsigned long>((j + 1) * (j + 2)), MPFR_RNDN);
            mpfr_neg(term, term, MPFR_RNDN);
            if (mpfr_zero_p(term) || mpfr_get_exp(term) < mpfr_get_exp(sum) - p - 3) break;
            mpfr_add(sum, sum, term, MPFR_RNDN);
            ++count;
        }
        return BitLength(static_cast<unsigned long>(count + 7)) + 1;
    }

    static void Fill(PartApproximation& part, mpfr_srcptr power, mpfr_srcptr series, long loss, const Leading& leading,
                     bool negate) {
        if (leading.settles) {
            ToMpfr(part.value, negate ? -leading.rounded : leading.rounded);
            part.exact = true;
            return;
        }
        mpfr_mul(part.value, power, series, MPFR_RNDN);
        if (negate) mpfr_neg(part.value, part.value, MPFR_RNDN);
        part.loss = loss;
    }

    Rotated r_;
    long n_;
    Leading re_, im_;
};

}  // namespace

bool NearAxisIntegerPower(TComplex z, long n, const ComplexFallback& fallback, TComplex& result) {
    if (z.Re == 0 || z.Im == 0 || (n >= -1 && n <= 2)) return false;
    const Rotated r = Rotate(z);
    const unsigned long count = static_cast<unsigned long>(std::labs(n));
    // |τ| < 2^(EXP(y) - EXP(x) + 1).
    const mpfr_exp_t ex = ExponentOf(r.x);
    if (ExponentOf(r.y) - ex + 1 + BitLength(count + 2048) > -40) return false;
    if (static_cast<double>(count) * static_cast<double>(std::labs(ex) + 1) > 0x1p40) return false;
    const NearAxisEvaluator evaluate(r, n);
    result = RoundedParts([&](mpfr_prec_t p, PartApproximation& re, PartApproximation& im) { evaluate(p, re, im); },
                          fallback);
    return true;
}

}  // namespace ComplexMath
