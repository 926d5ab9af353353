// The six direct trigonometric and hyperbolic functions.
#include <cmath>

#include "complex/ComplexMath.h"

namespace ComplexMath {

void CSin(TComplex& z) {
    const Extended x = z.Re, y = z.Im;
    const Extended sx = Sin(x);
    const Extended t = Mul(sx, Cosh(y));
    const Extended cx = Cos(x);
    z.Im = Mul(cx, Sinh(y));
    z.Re = t;
}

void CCos(TComplex& z) {
    const Extended x = z.Re, y = z.Im;
    const Extended cx = Cos(x);
    const Extended t = Mul(cx, Cosh(y));
    const Extended sx = Neg(Sin(x));
    z.Im = Mul(sx, Sinh(y));
    z.Re = t;
}

void CSinh(TComplex& z) {
    const Extended x = z.Re, y = z.Im;
    const Extended shx = Sinh(x);
    const Extended t = Mul(shx, Cos(y));
    const Extended chx = Cosh(x);
    z.Im = Mul(chx, Sin(y));
    z.Re = t;
}

void CCosh(TComplex& z) {
    const Extended x = z.Re, y = z.Im;
    const Extended chx = Cosh(x);
    const Extended t = Mul(chx, Cos(y));
    const Extended shx = Sinh(x);
    z.Im = Mul(shx, Sin(y));
    z.Re = t;
}

namespace {

// Cosh of the doubled part, or false where it lies beyond the range: the
// tangent is then at its limit (see TangentTail).
bool CoshOfDouble(Extended v, Extended& v2, Extended& c) {
    try {
        v2 = Mul(v, 2);
        c = Cosh(v2);
        return true;
    } catch (const Overflow&) {
        return false;
    }
}

// At the limit one part of the tangent is ±1 to the last bit and the other is
// sin(2u) / cosh(2v) = 2 sin(2u) e^(-2|v|), far below the normal range. It is
// formed as (2 sin(2u) e^(-|v|)) e^(-|v|), so it fades through the subnormals
// with its sign instead of dropping to zero at once.
Extended TangentTail(Extended sinOfDouble, Extended v) {
    const Extended h = SafeExp(-FAbs(v));
    return Mul(Mul(2 * sinOfDouble, h), h);
}

}  // namespace

void CTan(TComplex& z) {
    const Extended x = z.Re, y = z.Im;
    const Extended x2 = Mul(x, 2);
    const Extended a = Cos(x2);
    Extended y2 = 0, ch = 0;
    if (!CoshOfDouble(y, y2, ch)) {
        z.Re = TangentTail(Sin(x2), y);
        z.Im = Sign(y);
        return;
    }
    const Extended d = Add(ch, a);
    z.Re = Div(Sin(x2), d);
    z.Im = Div(Sinh(y2), d);
}

void CTanh(TComplex& z) {
    const Extended x = z.Re, y = z.Im;
    Extended x2 = 0, a = 0;
    const bool inRange = CoshOfDouble(x, x2, a);
    const Extended y2 = Mul(y, 2);
    const Extended c = Cos(y2);
    if (!inRange) {
        z.Re = Sign(x);
        z.Im = TangentTail(Sin(y2), x);
        return;
    }
    const Extended d = Add(c, a);
    z.Re = Div(Sinh(x2), d);
    z.Im = Div(Sin(y2), d);
}
}  // namespace ComplexMath
