// Complex exponential, logarithm, square root and power: fixed chains of the real
// helpers and the complex arithmetic.
#include "complex/ComplexMath.h"

namespace ComplexMath {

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
    z.Im = Mul(SignedSqrt(Div(Add(Neg(x), a), 2)), s);
    z.Re = SignedSqrt(Div(Add(x, a), 2));
}

void CPower(TComplex& z, const TComplex& w) {
    CLn(z);
    CMul(z, w);
    CExp(z);
}

}  // namespace ComplexMath
