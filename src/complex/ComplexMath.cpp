// Faults and the complex arithmetic: sums, products, quotients and the exact
// sign and quarter-turn operations.
#include "complex/ComplexMath.h"

namespace ComplexMath {

void RaiseInvalidOperation() { throw InvalidOperation(); }
void RaiseDivisionByZero() { throw DivisionByZero(); }
void RaiseOverflow() { throw Overflow(); }

namespace {

// +, - and * of finite values can fail only by overflow, and a NaN can only come
// from an earlier infinity, so one range test tells every fault of a chain.
inline bool InRange(long double x) { return std::fabs(x) <= LDBL_MAX; }

inline long double ScaledBack(long double x, int exponent) {
    const long double r = std::scalbn(x, exponent);
    if (!InRange(r)) RaiseOverflow();
    return r;
}

inline long double LargerMagnitude(long double a, long double b) { return std::fmax(std::fabs(a), std::fabs(b)); }

// The quotient for divisors whose sum of squares leaves the normal range, or
// numerators whose products overflow: the same formula on copies scaled by exact
// powers of two, the quotient scaled back once at the end.
void DivideScaled(TComplex& z, long double a, long double b, long double c, long double e) {
    if (c == 0 && e == 0) RaiseInvalidOperation();
    // Both operands take the divisor's scale, so z / z still cancels exactly; only a
    // numerator that would then reach the top of the range gets a scale of its own.
    const int k = std::ilogb(LargerMagnitude(c, e));
    const long double m = LargerMagnitude(a, b);
    const int j = (m != 0 && std::ilogb(m) - k >= 16380) ? std::ilogb(m) : k;
    const long double c1 = std::scalbn(c, -k);
    const long double e1 = std::scalbn(e, -k);
    const long double a1 = std::scalbn(a, -j);
    const long double b1 = std::scalbn(b, -j);
    const long double d = c1 * c1 + e1 * e1;
    const long double t = ScaledBack((a1 * c1 + b1 * e1) / d, j - k);
    const long double im = ScaledBack((b1 * c1 - a1 * e1) / d, j - k);
    z.Im = im;
    z.Re = t;
}

void InvertScaled(TComplex& z, long double a, long double b) {
    if (a == 0 && b == 0) RaiseInvalidOperation();
    const int k = std::ilogb(LargerMagnitude(a, b));
    const long double a1 = std::scalbn(a, -k);
    const long double b1 = std::scalbn(b, -k);
    const long double d = a1 * a1 + b1 * b1;
    z.Re = ScaledBack(a1 / d, -k);
    z.Im = ScaledBack((-b1) / d, -k);
}

}  // namespace

void CAdd(TComplex& z, const TComplex& w) {
    const long double re = z.Re + w.Re;
    const long double im = z.Im + w.Im;
    if (!InRange(re)) RaiseOverflow();
    z.Re = re;
    if (!InRange(im)) RaiseOverflow();
    z.Im = im;
}

void CSub(TComplex& z, const TComplex& w) {
    const long double re = z.Re - w.Re;
    const long double im = z.Im - w.Im;
    if (!InRange(re)) RaiseOverflow();
    z.Re = re;
    if (!InRange(im)) RaiseOverflow();
    z.Im = im;
}

void CMul(TComplex& z, const TComplex& w) {
    const long double t = z.Re * w.Re - z.Im * w.Im;
    const long double im = z.Re * w.Im + z.Im * w.Re;
    if (!InRange(t) || !InRange(im)) RaiseOverflow();
    z.Im = im;
    z.Re = t;
}

void CDiv(TComplex& z, const TComplex& w) {
    const long double a = z.Re, b = z.Im, c = w.Re, e = w.Im;
    const long double d = c * c + e * e;
    const long double n1 = a * c + b * e;
    const long double n2 = b * c - a * e;
    if (!(d >= LDBL_MIN && d <= LDBL_MAX) || !InRange(n1) || !InRange(n2)) [[unlikely]] {
        DivideScaled(z, a, b, c, e);
        return;
    }
    const long double t = n1 / d;
    const long double im = n2 / d;
    if (!InRange(t) || !InRange(im)) RaiseOverflow();
    z.Im = im;
    z.Re = t;
}

void CInv(TComplex& z) {
    const long double a = z.Re, b = z.Im;
    const long double d = a * a + b * b;
    if (!(d >= LDBL_MIN && d <= LDBL_MAX)) [[unlikely]] {
        InvertScaled(z, a, b);
        return;
    }
    z.Re = Detail::Checked(a / d);
    z.Im = Detail::Checked((-b) / d);
}

void CSqr(TComplex& z) {
    const long double t = z.Re * z.Re - z.Im * z.Im;
    const long double im = (z.Re * 2) * z.Im;
    if (!InRange(t) || !InRange(im)) RaiseOverflow();
    z.Im = im;
    z.Re = t;
}

void CNeg(TComplex& z) {
    z.Re = -z.Re;
    z.Im = -z.Im;
}

void CConj(TComplex& z) { z.Im = -z.Im; }

void CMulI(TComplex& z) {
    const long double t = -z.Im;
    z.Im = z.Re;
    z.Re = t;
}

void CDivI(TComplex& z) {
    const long double t = z.Im;
    z.Im = -z.Re;
    z.Re = t;
}

long double CAbs(TComplex z) { return Hypot(z.Re, z.Im); }

long double CArg(TComplex z) { return ArcTan2(z.Re, z.Im); }

}  // namespace ComplexMath
