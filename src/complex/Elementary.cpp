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
long double HalfSum(long double u, long double a) {
    const long double sum = u + a;
    if (std::fabs(sum) <= LDBL_MAX) return sum / 2;
    return Add(u / 2, a / 2);
}

}  // namespace

void CExp(TComplex& z) {
    const long double x = SafeExp(z.Re);
    const long double y = z.Im;
    const long double c = Cos(y);
    z.Re = Mul(c, x);
    const long double s = Sin(y);
    z.Im = Mul(s, x);
}

void CLn(TComplex& z) {
    const long double a = CAbs(z);
    const long double r = SafeLn(a);
    z.Im = CArg(z);
    z.Re = r;
}

void CSqrt(TComplex& z) {
    const long double a = CAbs(z);
    const long double x = z.Re;
    if (z.Im == 0) {
        // A negative real number has its root on the positive imaginary axis.
        const bool nonNegative = x >= 0;
        const long double root = SignedSqrt(a);
        z.Im = Choose(nonNegative, 0, root);
        z.Re = Choose(nonNegative, root, 0);
        return;
    }
    const long double s = Sign(z.Im);
    z.Im = Mul(SignedSqrt(HalfSum(Neg(x), a)), s);
    z.Re = SignedSqrt(HalfSum(x, a));
}

void CPower(TComplex& z, const TComplex& w) {
    CLn(z);
    CMul(z, w);
    CExp(z);
}

}  // namespace ComplexMath
