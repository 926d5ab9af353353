// The modulus and the argument, the conversion from the polar form and the angle
// units, each result the true value rounded once to the format.
#include <mpfr.h>

#include "complex/ComplexMath.h"
#include "complex/CorrectRounding.h"
#include "complex/ExtendedMpfr.h"

namespace ComplexMath {

namespace {

using CircularPair = int (*)(mpfr_ptr s, mpfr_ptr c, mpfr_srcptr angle);

// |r|·(c + i·s) for the cosine and sine the function gives, each correctly
// rounded with its own ternary value. Neither part can exceed |r|, so no overflow.
TComplex FromPolar(Extended r, Extended angle, CircularPair circular) {
    const Extended modulus = FAbs(r);
    return RoundedParts([&](mpfr_prec_t p, PartApproximation& re, PartApproximation& im) {
        const Big m(kExtendedPrecision, modulus), a(kExtendedPrecision, angle);
        Big c(p), s(p);
        const int t = circular(s, c, a);  // sine's ternary in the low two bits, the cosine's above
        ProductPart(re, m, true, c, (t >> 2) == 0);
        ProductPart(im, m, true, s, (t & 3) == 0);
    });
}

int Radians(mpfr_ptr s, mpfr_ptr c, mpfr_srcptr angle) { return mpfr_sin_cos(s, c, angle, MPFR_RNDN); }

// The angle in degrees is reduced exactly, so multiples of 90° give exact 0 and
// ±1 (and 30° its exact 1/2).
int Degrees(mpfr_ptr s, mpfr_ptr c, mpfr_srcptr angle) {
    const int ts = mpfr_sinu(s, angle, 360, MPFR_RNDN);
    const int tc = mpfr_cosu(c, angle, 360, MPFR_RNDN);
    return (ts != 0 ? 1 : 0) | (tc != 0 ? 4 : 0);
}

// π·t/d or d·t/π: three roundings of π, the product and the quotient, within
// 2^(2 - p). For t ≠ 0 neither is ever exact (π is transcendental).
Extended AngleUnits(Extended t, unsigned long d, bool toRadians) {
    if (t == 0) return 0;
    return RoundedPart([&](mpfr_prec_t p, PartApproximation& part) {
        const Big x(kExtendedPrecision, t);
        Big pi(p), product(p);
        mpfr_const_pi(pi, MPFR_RNDN);
        if (toRadians) {
            mpfr_mul(product, pi, x, MPFR_RNDN);
            mpfr_div_ui(part.value, product, d, MPFR_RNDN);
        } else {
            mpfr_mul_ui(product, x, d, MPFR_RNDN);
            mpfr_div(part.value, product, pi, MPFR_RNDN);
        }
        part.loss = 2;
    });
}

}  // namespace

Extended CAbs(TComplex z) { return Detail::Checked(Rounded(mpfr_hypot, z.Re, z.Im)); }

// A zero part counts as +0: arg(x < 0, ±0) = π, arg 0 = 0.
Extended CArg(TComplex z) {
    const TComplex u = UnsignedZeros(z);
    return Rounded(mpfr_atan2, u.Im, u.Re);
}

Extended CArgDegrees(TComplex z) {
    const TComplex u = UnsignedZeros(z);
    const WideRange range;
    const Big x(kExtendedPrecision, u.Re), y(kExtendedPrecision, u.Im);
    // Next to an axis the angle differs from ±90 or ±180 by less than 2^-190, far
    // below half their last unit; MPFR would take a millisecond to find that out.
    constexpr mpfr_exp_t kFar = 200;
    if (u.Re != 0 && u.Im != 0) {
        const mpfr_exp_t ex = mpfr_get_exp(x), ey = mpfr_get_exp(y);
        if (ex < ey - kFar) return u.Im > 0 ? 90 : -90;
        if (u.Re < 0 && ey < ex - kFar) return u.Im > 0 ? 180 : -180;
    }
    Big r(kExtendedPrecision);
    const int t = mpfr_atan2u(r, y, x, 360, MPFR_RNDN);
    return RoundedToFormat(r, t);
}

TComplex CPolar(Extended r, Extended angle) { return FromPolar(r, angle, Radians); }

TComplex CPolarDegrees(Extended r, Extended degrees) { return FromPolar(r, degrees, Degrees); }

Extended DegreesToRadians(Extended degrees) { return AngleUnits(degrees, 180, true); }

Extended RadiansToDegrees(Extended radians) { return AngleUnits(radians, 180, false); }

}  // namespace ComplexMath
