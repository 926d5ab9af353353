// Complex exponential, logarithm, square root and power: fixed chains of the real
// helpers and the complex arithmetic.
#include <cfloat>
#include <cmath>

#include "complex/ComplexMath.h"

namespace ComplexMath {

namespace {

// (u + a) / 2 for the square root. Where the sum alone would leave the range the
// halves are added instead: halving such large values is exact, so the result is
// the one the sum would have given, and the root faults only where the modulus does.
Extended HalfSum(Extended u, Extended a) {
    const Extended sum = u + a;
    if (FAbs(sum) <= ExtendedMax) return sum / 2;
    return Add(u / 2, a / 2);
}

}  // namespace

void CExp(TComplex& z) {
    const Extended x = SafeExp(z.Re);
    const Extended y = z.Im;
    const Extended c = Cos(y);
    z.Re = Mul(c, x);
    const Extended s = Sin(y);
    z.Im = Mul(s, x);
}

void CLn(TComplex& z) {
    const Extended a = CAbs(z);
    const Extended r = SafeLn(a);
    z.Im = CArg(z);
    z.Re = r;
}

void CSqrt(TComplex& z) {
    const Extended a = CAbs(z);
    const Extended x = z.Re;
    if (z.Im == 0) {
        // A negative real number has its root on the positive imaginary axis.
        const bool nonNegative = x >= 0;
        const Extended root = SignedSqrt(a);
        z.Im = Choose(nonNegative, 0, root);
        z.Re = Choose(nonNegative, root, 0);
        return;
    }
    const Extended s = Sign(z.Im);
    z.Im = Mul(SignedSqrt(HalfSum(Neg(x), a)), s);
    z.Re = SignedSqrt(HalfSum(x, a));
}

void CPower(TComplex& z, const TComplex& w) {
    CLn(z);
    CMul(z, w);
    CExp(z);
}

}  // namespace ComplexMath
