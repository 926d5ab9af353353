// The six direct trigonometric and hyperbolic functions, each part correctly
// rounded. Every part is a product of a circular function of one part of z and a
// hyperbolic function of the other (the tangents a quotient of such products
// over a sum of squares), so no formula cancels: a relative error bound per part
// is the count of its roundings.
#include <cmath>

#include "complex/ComplexMath.h"
#include "complex/CorrectRounding.h"
#include "complex/ExtendedMpfr.h"

namespace ComplexMath {

namespace {

// Beyond this magnitude of the hyperbolic argument cosh and sinh exceed 2^(2^40),
// while no circular factor of an extended argument comes anywhere near
// 2^(-2^40) unless it is an exact zero: a part with such a factor overflows.
constexpr Extended kHugeHyperbolic = ExactValue(1, 40);

// sin c, cos c, sinh h and cosh h at the working precision, each correctly
// rounded (a relative error of at most 2^-p), with whether it is exact.
struct Factors {
    Big s, c, sh, ch;
    bool sExact, cExact, shExact, chExact;

    Factors(mpfr_prec_t p, Extended circular, Extended hyperbolic) : s(p), c(p), sh(p), ch(p) {
        const Big u(kExtendedPrecision, circular), v(kExtendedPrecision, hyperbolic);
        // Each call returns 0 for an exact result, else a sum of two codes.
        const int t = mpfr_sin_cos(s, c, u, MPFR_RNDN);
        sExact = (t & 3) == 0;
        cExact = (t >> 2) == 0;
        // Apart, not mpfr_sinh_cosh, which takes milliseconds for tiny arguments.
        shExact = mpfr_sinh(sh, v, MPFR_RNDN) == 0;
        chExact = mpfr_cosh(ch, v, MPFR_RNDN) == 0;
    }

    enum Kind { kSine, kCosine, kSinh, kCosh };
    mpfr_srcptr Value(Kind k) const { return k == kSine ? s : k == kCosine ? c : k == kSinh ? sh : ch; }
    bool Exact(Kind k) const { return k == kSine ? sExact : k == kCosine ? cExact : k == kSinh ? shExact : chExact; }
};

bool ExactZero(mpfr_srcptr x, bool exact) { return exact && mpfr_zero_p(x); }

void RaiseIfHuge(Extended hyperbolic) {
    if (!(FAbs(hyperbolic) < kHugeHyperbolic)) RaiseOverflow();
}

// sin, cos, sinh and cosh of x + iy: each part the product of a circular function
// of one part of z and a hyperbolic function of the other.
struct DirectShape {
    bool circularOfRe;  // sin and cos take x, sinh and cosh take y, in the circular factor
    Factors::Kind re[2], im[2];
    bool negateIm;
};

constexpr DirectShape kSin{true, {Factors::kSine, Factors::kCosh}, {Factors::kCosine, Factors::kSinh}, false};
constexpr DirectShape kCos{true, {Factors::kCosine, Factors::kCosh}, {Factors::kSine, Factors::kSinh}, true};
constexpr DirectShape kSinh{false, {Factors::kSinh, Factors::kCosine}, {Factors::kCosh, Factors::kSine}, false};
constexpr DirectShape kCosh{false, {Factors::kCosh, Factors::kCosine}, {Factors::kSinh, Factors::kSine}, false};

void Direct(TComplex& z, const DirectShape& shape) {
    const TComplex u = UnsignedZeros(z);
    const Extended circular = shape.circularOfRe ? u.Re : u.Im;
    const Extended hyperbolic = shape.circularOfRe ? u.Im : u.Re;
    RaiseIfHuge(hyperbolic);
    z = RoundedParts([&](mpfr_prec_t p, PartApproximation& re, PartApproximation& im) {
        const Factors f(p, circular, hyperbolic);
        ProductPart(re, f.Value(shape.re[0]), f.Exact(shape.re[0]), f.Value(shape.re[1]), f.Exact(shape.re[1]));
        ProductPart(im, f.Value(shape.im[0]), f.Exact(shape.im[0]), f.Value(shape.im[1]), f.Exact(shape.im[1]),
                    shape.negateIm);
    });
}

// The tangent's two quotients over d = cos² c + sinh² h, a sum of squares:
// (sin c·cos c) / d and (sinh h·cosh h) / d, each within 2^(4 - p) of the truth
// (the numerator's three roundings, the divisor's four, the quotient's one).
// d is never 0: cos c vanishes at no extended c.
void TangentParts(mpfr_prec_t p, Extended circular, Extended hyperbolic, PartApproximation& circ,
                  PartApproximation& hyp) {
    const Factors f(p, circular, hyperbolic);
    Big c2(p), sh2(p), d(p), num(p);
    mpfr_sqr(c2, f.c, MPFR_RNDN);
    mpfr_sqr(sh2, f.sh, MPFR_RNDN);
    mpfr_add(d, c2, sh2, MPFR_RNDN);
    const auto quotient = [&](PartApproximation& part, mpfr_srcptr a, bool aExact, mpfr_srcptr b, bool bExact) {
        if (ExactZero(a, aExact) || ExactZero(b, bExact)) {
            mpfr_set_zero(part.value, 1);
            part.exact = true;
            return;
        }
        mpfr_mul(num, a, b, MPFR_RNDN);
        mpfr_div(part.value, num, d, MPFR_RNDN);
        part.loss = 5;
    };
    quotient(circ, f.s, f.sExact, f.c, f.cExact);
    quotient(hyp, f.sh, f.shExact, f.ch, f.chExact);
}

// Far out the tangent's hyperbolic part is ±1 to far below its last bit and the
// other part below half the least subnormal (at most 2/e^(2^41)): both round the
// same as the true values.
TComplex TangentLimit(Extended hyperbolic) { return {0, hyperbolic > 0 ? Extended(1) : Extended(-1)}; }

}  // namespace

void CSin(TComplex& z) { Direct(z, kSin); }
void CCos(TComplex& z) { Direct(z, kCos); }
void CSinh(TComplex& z) { Direct(z, kSinh); }
void CCosh(TComplex& z) { Direct(z, kCosh); }

void CTan(TComplex& z) {
    const TComplex u = UnsignedZeros(z);
    if (!(FAbs(u.Im) < kHugeHyperbolic)) {
        const TComplex limit = TangentLimit(u.Im);
        z = limit;
        return;
    }
    z = RoundedParts(
        [&](mpfr_prec_t p, PartApproximation& re, PartApproximation& im) { TangentParts(p, u.Re, u.Im, re, im); });
}

void CTanh(TComplex& z) {
    const TComplex u = UnsignedZeros(z);
    if (!(FAbs(u.Re) < kHugeHyperbolic)) {
        const TComplex limit = TangentLimit(u.Re);
        z = {limit.Im, limit.Re};
        return;
    }
    z = RoundedParts(
        [&](mpfr_prec_t p, PartApproximation& re, PartApproximation& im) { TangentParts(p, u.Im, u.Re, im, re); });
}

}  // namespace ComplexMath
