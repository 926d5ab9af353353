// The six inverse trigonometric and hyperbolic functions, each part the true value
// rounded once. arcsin and arccos follow Hull, Fairgrieve and Tang's decomposition,
// arctan its real formulas; the hyperbolic ones are exact rearrangements of these.
//
// Error bounds: with eps = 2^-p, every MPFR operation at precision p adds at most
// eps to the relative error of its result. A sum of nonnegative terms keeps the
// largest relative error of its terms, a product or quotient adds theirs, a square
// root halves it, and atan and log1p of nonnegative arguments have condition
// numbers at most 1. Counted this way no part below exceeds 24 eps; kLoss allows
// 2^8 eps, which also covers the second-order terms the count leaves out.
//
// A part that is exactly 0 is marked exact. No other part can be representable:
// for a nonzero algebraic w, e^(iw) is transcendental (Lindemann-Weierstrass),
// while for an algebraic z every e^(i arcsin z) and e^(2i arctan z) is algebraic,
// so a nonzero part of either, real or imaginary, is never rational.
#include "complex/ComplexMath.h"
#include "complex/CorrectRounding.h"
#include "complex/ExtendedMpfr.h"

namespace ComplexMath {

namespace {

constexpr long kLoss = 8;         // see above
constexpr long kRoundedOnce = 1;  // one correctly rounded MPFR function

constexpr mpfr_rnd_t N = MPFR_RNDN;

void SetPi(PartApproximation& part, unsigned long halvings) {
    mpfr_const_pi(part.value, N);
    mpfr_div_2ui(part.value, part.value, halvings, N);
    part.loss = kRoundedOnce;
}

void SetRounded(PartApproximation& part, MpfrUnary f, mpfr_srcptr x) {
    f(part.value, x, N);
    part.loss = kRoundedOnce;
}

// atan(a/b) for a, b > 0, with an argument of atan at most 1: MPFR's atan2, and
// its atan of a huge quotient, take long where the exponents lie far apart. With
// relative errors e in a and b, this is within 2(2e + 2) + 2 eps: pi/2 - atan(b/a)
// is at least pi/4 and atan(b/a) at most pi/4.
void Angle(mpfr_prec_t p, mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) {
    const bool steep = mpfr_cmp(a, b) > 0;
    mpfr_div(r, steep ? b : a, steep ? a : b, N);
    mpfr_atan(r, r, N);
    if (steep) {
        Big halfPi(p);
        mpfr_const_pi(halfPi, N);
        mpfr_div_2ui(halfPi, halfPi, 1, N);
        mpfr_sub(r, halfPi, r, N);
    }
}

// Re arcsin or Re arccos (both in [0, pi/2]) and Im arcsin (> 0) of x + iy with
// x >= 0 and y > 0. With r = |z + 1|, s = |z - 1| and A = (r + s)/2 >= 1,
// sin Re arcsin = x/A and cosh Im arcsin = A, so
//   Re arcsin = atan(x/sqrt((A - x)(A + x))),   Re arccos = atan(sqrt(...)/x),
//   Im arcsin = log1p((A - 1) + sqrt((A - 1)(A + 1))).
// A - x and A - 1 are formed without cancellation: r - (x + 1) = y^2/(r + x + 1),
// and of s - (1 - x) and s - (x - 1) one is the sum u = s + |x - 1| of nonnegative
// terms, the other y^2/u.
void QuadrantArcSin(mpfr_prec_t p, mpfr_srcptr x, mpfr_srcptr y, bool cosine, mpfr_ptr re, mpfr_ptr im) {
    Big xp1(p), xm1(p), r(p), s(p), a(p), y2(p), t(p), u(p), w(p), am1(p), amx(p);
    mpfr_add_ui(xp1, x, 1, N);  // 1 eps
    mpfr_sub_ui(xm1, x, 1, N);  // 1 eps
    mpfr_hypot(r, xp1, y, N);   // 2 eps
    mpfr_hypot(s, xm1, y, N);   // 2 eps
    mpfr_add(a, r, s, N);       // 3 eps
    mpfr_div_2ui(a, a, 1, N);   // exact
    mpfr_sqr(y2, y, N);         // 1 eps
    mpfr_add(t, r, xp1, N);     // 3 eps
    mpfr_div(t, y2, t, N);      // r - (x + 1): 5 eps
    mpfr_abs(u, xm1, N);        // exact
    mpfr_add(u, s, u, N);       // 3 eps
    mpfr_div(w, y2, u, N);      // 5 eps
    const bool below = mpfr_cmp_ui(x, 1) < 0;
    // x < 1: s - (1 - x) = y^2/u and s - (x - 1) = u; x >= 1 the other way round.
    mpfr_add(am1, t, below ? w : u, N);  // 2(A - 1): 6 eps
    mpfr_add(amx, t, below ? u : w, N);  // 2(A - x): 6 eps
    mpfr_div_2ui(am1, am1, 1, N);
    mpfr_div_2ui(amx, amx, 1, N);

    mpfr_add(w, a, x, N);    // A + x: 4 eps
    mpfr_mul(w, w, amx, N);  // 11 eps
    mpfr_sqrt(w, w, N);      // 6.5 eps
    if (cosine) {
        Angle(p, re, w, x);  // 6.5 eps in w: 21 eps
    } else {
        Angle(p, re, x, w);
    }

    mpfr_add_ui(w, a, 1, N);  // A + 1: 4 eps
    mpfr_mul(w, w, am1, N);   // 11 eps
    mpfr_sqrt(w, w, N);       // 6.5 eps
    mpfr_add(w, w, am1, N);   // 7.5 eps
    mpfr_log1p(im, w, N);     // 8.5 eps
}

// arcsin (or arccos) of x + iy: the principal value, and on the cuts y = 0, |x| > 1
// the value of the limit from the side of the origin's quadrant, as tabulated:
// arcsin x = (sign(x) pi/2, -sign(x) arcosh|x|), arccos x = (0 or pi, -arcsin's Im).
TComplex ArcSinOrCos(Extended x, Extended y, bool cosine) {
    return RoundedParts([=](mpfr_prec_t p, PartApproximation& re, PartApproximation& im) {
        Big ax(p, Abs(x)), ay(p, Abs(y));
        if (y == 0) {
            if (Abs(x) <= 1) {
                SetExactZero(im);
                if (cosine ? x == 1 : x == 0) {
                    SetExactZero(re);
                } else {
                    Big bx(p, x);
                    SetRounded(re, cosine ? mpfr_acos : mpfr_asin, bx);
                }
                return;
            }
            SetRounded(im, mpfr_acosh, ax);
            if (cosine) {
                // arccos: (0, arcosh x) for x > 1, (pi, -arcosh|x|) for x < -1.
                if (x > 0) {
                    SetExactZero(re);
                } else {
                    SetPi(re, 0);
                    mpfr_neg(im.value, im.value, N);
                }
            } else {
                SetPi(re, 1);
                if (x > 0) {
                    mpfr_neg(im.value, im.value, N);
                } else {
                    mpfr_neg(re.value, re.value, N);
                }
            }
            return;
        }
        if (x == 0) {
            // arcsin iy = i arsinh y; arccos iy = pi/2 - i arsinh y.
            Big by(p, y);
            SetRounded(im, mpfr_asinh, by);
            if (cosine) {
                SetPi(re, 1);
                mpfr_neg(im.value, im.value, N);
            } else {
                SetExactZero(re);
            }
            return;
        }
        QuadrantArcSin(p, ax, ay, cosine, re.value, im.value);
        re.loss = im.loss = kLoss;
        // arcsin(-z) = -arcsin z and arcsin(conj z) = conj arcsin z; arccos z has
        // the opposite imaginary part, and arccos(-z) = pi - arccos z, whose real
        // part stays at or above pi/2 (24 eps at most).
        if (cosine) {
            if (x < 0) {
                Big pi(p);
                mpfr_const_pi(pi, N);
                mpfr_sub(re.value, pi, re.value, N);
            }
            if (y > 0) mpfr_neg(im.value, im.value, N);
        } else {
            if (x < 0) mpfr_neg(re.value, re.value, N);
            if (y < 0) mpfr_neg(im.value, im.value, N);
        }
    });
}

// Beside x = +-1, Im arctan = (1/4) ln((2 + 2y + y^2)/(2 - 2y + y^2)) = y/2 - y^3/12
// + ..., and y/2 can be a midpoint of the subnormal grid: settling the rounding
// from the logarithm would take thousands of bits. Below this |y| the part is y/2
// less a relative 2^-2000 at most: it rounds as y/2's neighbour below does (the
// same grid point where y/2 is one, the one towards zero where y/2 is a midpoint).
const Extended kTinyBesideOne = ExactValue(1, -1000);

void NudgedHalf(PartApproximation& part, Extended y) {
    Big half(kExtendedPrecision, y);
    mpfr_div_2ui(half, half, 1, N);  // exact
    SetBesideLead(part, half, -1);
}

// arctan of x + iy, z not +-i: the principal value, and on the cuts x = 0, |y| > 1
// (pi/2, sign(y) (1/2) ln((|y| + 1)/(|y| - 1))). For x >= 0, y >= 0
//   Re = (1/2) atan2(2x, 1 - x^2 - y^2),  Im = (1/4) log1p(4y/(x^2 + (1 - y)^2)),
// with both sums of exact squares rounded once. 1 - x^2 - y^2 is never 0 off the
// axes (no two nonzero binary fractions have squares summing to 1), and the
// denominator is 0 only at the pole.
TComplex ArcTanOf(Extended x, Extended y) {
    if (x == 0 && Abs(y) == 1) RaiseDivisionByZero();
    return RoundedParts([=](mpfr_prec_t p, PartApproximation& re, PartApproximation& im) {
        if (y == 0) {
            SetExactZero(im);
            if (x == 0) {
                SetExactZero(re);
            } else {
                Big bx(p, x);
                SetRounded(re, mpfr_atan, bx);
            }
            return;
        }
        Big ax(p, Abs(x)), ay(p, Abs(y));
        if (x == 0 && Abs(y) < 1) {
            Big by(p, y);
            SetExactZero(re);
            SetRounded(im, mpfr_atanh, by);
            return;
        }
        if (x == 0) {
            // (1/2) ln((y + 1)/(y - 1)) = (1/2) log1p(2/(y - 1)): 3 eps.
            SetPi(re, 1);
            mpfr_sub_ui(im.value, ay, 1, N);
            mpfr_ui_div(im.value, 2, im.value, N);
            mpfr_log1p(im.value, im.value, N);
            mpfr_div_2ui(im.value, im.value, 1, N);
            im.loss = kLoss;
        } else {
            // The squares of 64-bit values are exact at 128 bits.
            Big x2(2 * kExtendedPrecision), y2(2 * kExtendedPrecision), one(2 * kExtendedPrecision);
            Big minusX2(2 * kExtendedPrecision), minusY2(2 * kExtendedPrecision), twoY(p), sum(p);
            mpfr_sqr(x2, ax, N);
            mpfr_sqr(y2, ay, N);
            mpfr_neg(minusX2, x2, N);
            mpfr_neg(minusY2, y2, N);
            mpfr_set_ui(one, 1, N);
            mpfr_mul_2ui(twoY, ay, 1, N);
            mpfr_neg(twoY, twoY, N);

            mpfr_ptr real[] = {one, minusX2, minusY2};
            mpfr_sum(sum, real, 3, N);  // 1 eps
            // atan2(2x, sum): past pi/2 it is pi/2 + atan(|sum|/2x), a sum of
            // positive terms. 1 eps in sum: 10 eps.
            mpfr_mul_2ui(ax, ax, 1, N);  // exact
            if (mpfr_sgn(sum.get()) > 0) {
                Angle(p, re.value, ax, sum);
            } else {
                Big halfPi(p);
                mpfr_neg(sum, sum, N);
                Angle(p, re.value, sum, ax);
                mpfr_const_pi(halfPi, N);
                mpfr_div_2ui(halfPi, halfPi, 1, N);
                mpfr_add(re.value, halfPi, re.value, N);
            }
            mpfr_div_2ui(re.value, re.value, 1, N);

            mpfr_ptr denominator[] = {x2, one, twoY, y2};
            mpfr_sum(sum, denominator, 4, N);  // x^2 + (1 - y)^2: 1 eps
            mpfr_mul_2ui(ay, ay, 2, N);        // exact
            mpfr_div(sum, ay, sum, N);         // 2 eps
            mpfr_log1p(im.value, sum, N);      // 3 eps
            mpfr_div_2ui(im.value, im.value, 2, N);
            re.loss = im.loss = kLoss;
            if (x < 0) mpfr_neg(re.value, re.value, N);
            if (Abs(x) == 1 && Abs(y) < kTinyBesideOne) NudgedHalf(im, Abs(y));
        }
        if (y < 0) mpfr_neg(im.value, im.value, N);
    });
}

// -i * (a + ib) = b - ia: the rearrangements arsinh z = -i arcsin(iz) and
// artanh z = -i arctan(iz), with iz = -y + ix.
TComplex TimesMinusI(TComplex w) { return {w.Im, Neg(w.Re)}; }

}  // namespace

void CArcSin(TComplex& z) {
    const TComplex u = UnsignedZeros(z);
    z = ArcSinOrCos(u.Re, u.Im, false);
}

void CArcCos(TComplex& z) {
    const TComplex u = UnsignedZeros(z);
    z = ArcSinOrCos(u.Re, u.Im, true);
}

void CArcSinh(TComplex& z) {
    const TComplex u = UnsignedZeros(z);
    z = TimesMinusI(ArcSinOrCos(UnsignedZero(Neg(u.Im)), u.Re, false));
}

// arcosh z = +-(-i arccos z), the sign making the real part nonnegative; where
// that part is 0 (real z in [-1, 1)) -i arccos z itself is kept.
void CArcCosh(TComplex& z) {
    const TComplex u = UnsignedZeros(z);
    const TComplex w = TimesMinusI(ArcSinOrCos(u.Re, u.Im, true));
    z = w.Re < 0 ? TComplex{Neg(w.Re), Neg(w.Im)} : w;
}

void CArcTan(TComplex& z) {
    const TComplex u = UnsignedZeros(z);
    z = ArcTanOf(u.Re, u.Im);
}

void CArcTanh(TComplex& z) {
    const TComplex u = UnsignedZeros(z);
    z = TimesMinusI(ArcTanOf(UnsignedZero(Neg(u.Im)), u.Re));
}

}  // namespace ComplexMath
