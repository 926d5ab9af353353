// Faults and the complex arithmetic: sums, products, quotients and the exact
// sign and quarter-turn operations.
#include "complex/ComplexMath.h"

#include "complex/ExactProducts.h"

namespace ComplexMath {

void RaiseInvalidOperation() { throw InvalidOperation(); }
void RaiseDivisionByZero() { throw DivisionByZero(); }
void RaiseOverflow() { throw Overflow(); }

namespace {

// +, - and * of finite values can fail only by overflow, and a NaN can only come
// from an earlier infinity, so one range test tells every fault of a chain.
inline bool InRange(Extended x) { return FAbs(x) <= ExtendedMax; }

}  // namespace

void CAdd(TComplex& z, const TComplex& w) {
    const Extended re = z.Re + w.Re;
    const Extended im = z.Im + w.Im;
    if (!InRange(re)) RaiseOverflow();
    z.Re = re;
    if (!InRange(im)) RaiseOverflow();
    z.Im = im;
}

void CSub(TComplex& z, const TComplex& w) {
    const Extended re = z.Re - w.Re;
    const Extended im = z.Im - w.Im;
    if (!InRange(re)) RaiseOverflow();
    z.Re = re;
    if (!InRange(im)) RaiseOverflow();
    z.Im = im;
}

// Products and quotients: each part is the exact value rounded once, and both
// parts are found before either is written, so a fault leaves z as it was.
void CMul(TComplex& z, const TComplex& w) { RoundedProduct(z, w, z); }
void CDiv(TComplex& z, const TComplex& w) { RoundedQuotient(z, w, z); }
void CInv(TComplex& z) { RoundedQuotient({1, 0}, z, z); }
void CSqr(TComplex& z) { RoundedSquare(z, z); }

void CNeg(TComplex& z) {
    z.Re = -z.Re;
    z.Im = -z.Im;
}

void CConj(TComplex& z) { z.Im = -z.Im; }

void CMulI(TComplex& z) {
    const Extended t = -z.Im;
    z.Im = z.Re;
    z.Re = t;
}

void CDivI(TComplex& z) {
    const Extended t = z.Im;
    z.Im = -z.Re;
    z.Re = t;
}

}  // namespace ComplexMath
