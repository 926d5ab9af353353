// The six inverse trigonometric and hyperbolic functions.
#include "complex/ComplexMath.h"

namespace ComplexMath {

void CArcSin(TComplex& z) {
    TComplex u = z;
    CMulI(u);
    CSqr(z);
    CNeg(z);
    z.Re = Add(z.Re, 1);
    CSqrt(z);
    CAdd(z, u);
    CLn(z);
    CDivI(z);
}

void CArcCos(TComplex& z) {
    CArcSin(z);
    CNeg(z);
    CAdd(z, TComplex{HalfPiExt, 0});
}

void CArcCosh(TComplex& z) {
    CArcCos(z);
    CDivI(z);
    if (!(z.Re >= 0)) CNeg(z);
}

void CArcSinh(TComplex& z) {
    CMulI(z);
    CArcSin(z);
    CDivI(z);
}

void CArcTan(TComplex& z) {
    const Extended x = z.Re, y = z.Im;
    TComplex p{Sub(1, y), x};
    const TComplex q{Add(y, 1), Neg(x)};
    CDiv(p, q);
    CLn(p);
    CDivI(p);
    z.Re = Div(p.Re, 2);
    z.Im = Div(p.Im, 2);
}

void CArcTanh(TComplex& z) {
    CMulI(z);
    CArcTan(z);
    CDivI(z);
}

}  // namespace ComplexMath
