// Complex exponential, logarithm and square root, each part the true value
// rounded once to the format. The square root is MPC's, correctly rounded at 64
// bits; the others are approximated in MPFR at a growing working precision with
// a bound on each part's relative error (CorrectRounding.h), exact parts being
// recognised beforehand. The power is in Power.cpp.
#include <mpc.h>

#include "complex/BigComplex.h"
#include "complex/ComplexMath.h"
#include "complex/CorrectRounding.h"
#include "complex/ExtendedMpfr.h"
#include "complex/LogModulus.h"

namespace ComplexMath {

namespace {

// Beyond this magnitude of x, e^x is above 2^3000000 or below 2^-3000000. No sine
// or cosine of a non-zero extended y comes near 2^-700000 (Mahler: |π - p/q| >
// q^-42, so y = N/2^s stays that far from every multiple of π/2), and sin 0 is
// exactly 0: every non-zero part overflows, or every part is below half the
// least subnormal.
constexpr Extended kHugeExponent = ExactValue(1, 21);

}  // namespace

void CExp(TComplex& z) {
    const TComplex u = UnsignedZeros(z);
    if (u.Re > kHugeExponent) RaiseOverflow();
    if (u.Re < -kHugeExponent) {
        z = {0, 0};
        return;
    }
    // Each factor correctly rounded at p, so each part within 2^(2 - p).
    z = RoundedParts([&](mpfr_prec_t p, PartApproximation& re, PartApproximation& im) {
        const Big x(kExtendedPrecision, u.Re), y(kExtendedPrecision, u.Im);
        Big ex(p), c(p), s(p);
        const bool exExact = mpfr_exp(ex, x, MPFR_RNDN) == 0;
        const int t = mpfr_sin_cos(s, c, y, MPFR_RNDN);  // 0 when both are exact, else two codes
        ProductPart(re, ex, exExact, c, (t >> 2) == 0);
        ProductPart(im, ex, exExact, s, (t & 3) == 0);
    });
}

void CLn(TComplex& z) {
    const TComplex u = UnsignedZeros(z);
    if (u.Re == 0 && u.Im == 0) RaiseDivisionByZero();
    const Extended re = RoundedPart([&](mpfr_prec_t p, PartApproximation& part) { LogModulus(p, u, part); });
    // On the cut, Im z = +0 and atan2 gives +π.
    const Extended im = Rounded(mpfr_atan2, u.Im, u.Re);
    z = {re, im};
}

void CSqrt(TComplex& z) {
    // Im z = +0 on the cut gives the root on the positive imaginary axis.
    const TComplex u = UnsignedZeros(z);
    const WideRange range;
    const BigComplex a(kExtendedPrecision, u);
    BigComplex r(kExtendedPrecision);
    z = Finished(r, mpc_sqrt(r, a, MPC_RNDNN));
}

}  // namespace ComplexMath
