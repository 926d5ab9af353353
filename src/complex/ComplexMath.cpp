// Faults and the complex arithmetic: sums, products, quotients and the exact
// sign and quarter-turn operations.
#include "complex/ComplexMath.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ComplexMath {

void RaiseInvalidOperation() { throw InvalidOperation(); }
void RaiseDivisionByZero() { throw DivisionByZero(); }
void RaiseOverflow() { throw Overflow(); }

namespace {

// +, - and * of finite values can fail only by overflow, and a NaN can only come
// from an earlier infinity, so one range test tells every fault of a chain.
inline bool InRange(Extended x) { return FAbs(x) <= ExtendedMax; }

// A value m * 2^e whose exponent can neither overflow nor underflow: m is a signed
// zero or 0.5 <= |m| < 1. Products, quotients and sums of such significands stay
// near 1, far from both ends of the range, so the extended format rounds them to
// 64 bits just as it would the unbounded values; only the final conversion can
// overflow or go subnormal.
struct Unbounded {
    Extended m;
    int e;
};

inline Unbounded Normalized(Extended m, int e) {
    int shift = 0;
    const Extended f = FrExp(m, &shift);
    return {f, e + shift};
}

// For significands already within a factor of two of [0.5, 1): one exact doubling
// or halving instead of a call of frexp.
inline Unbounded NearlyNormalized(Extended m, int e) {
    const Extended size = FAbs(m);
    if (size >= 1) return {m * Extended(0.5), e + 1};
    if (size < Extended(0.5) && size != 0) return {m * 2, e - 1};
    return {m, e};
}

inline Unbounded Widened(Extended x) { return Normalized(x, 0); }
inline Unbounded Negated(Unbounded x) { return {-x.m, x.e}; }
inline Unbounded Times(Unbounded x, Unbounded y) { return NearlyNormalized(x.m * y.m, x.e + y.e); }
inline Unbounded Over(Unbounded x, Unbounded y) { return NearlyNormalized(x.m / y.m, x.e - y.e); }

// 2^-k for the alignment of a sum: a product with one of them is exact.
constexpr auto kDownshift = [] {
    std::array<Extended, 129> powers{};
    for (int k = 0; k < 129; ++k) powers[static_cast<std::size_t>(k)] = ExactValue(1, -k);
    return powers;
}();

Unbounded Plus(Unbounded x, Unbounded y) {
    // Zeros first: their exponent means nothing, and +0 + -0 must give +0.
    if (x.m == 0 || y.m == 0) {
        if (y.m != 0) return y;
        return x.m != 0 ? x : Unbounded{x.m + y.m, 0};
    }
    if (x.e < y.e) std::swap(x, y);
    // A part 66 or more places below cannot move the rounding of the larger one, so
    // the gap can be capped; the capped shift is exact and keeps the part's sign.
    const int gap = std::min(x.e - y.e, 128);
    const Extended sum = x.m + y.m * kDownshift[gap];
    // Only a cancellation takes the sum further than a factor of two below 0.5.
    return FAbs(sum) >= Extended(0.25) ? NearlyNormalized(sum, x.e) : Normalized(sum, x.e);
}

// The one rounding to the format, to the subnormal grid where the value is that
// small; a value beyond the range is an overflow.
inline Extended Narrowed(Unbounded x) {
    const Extended r = ScaleB(x.m, x.e);
    if (!InRange(r)) RaiseOverflow();
    return r;
}

// Where the divisor's squares leave the normal range or a product of the
// numerator overflows: the same formula with no limit on the exponent, each
// part rounded once at the end, so no part is lost beside a large one.
[[gnu::noinline]] void DivideUnbounded(TComplex& z, Extended a, Extended b, Extended c, Extended e) {
    if (c == 0 && e == 0) RaiseInvalidOperation();
    const Unbounded wa = Widened(a), wb = Widened(b), wc = Widened(c), we = Widened(e);
    const Unbounded d = Plus(Times(wc, wc), Times(we, we));
    const Extended t = Narrowed(Over(Plus(Times(wa, wc), Times(wb, we)), d));
    const Extended im = Narrowed(Over(Plus(Times(wb, wc), Negated(Times(wa, we))), d));
    z.Im = im;
    z.Re = t;
}

[[gnu::noinline]] void InvertUnbounded(TComplex& z, Extended a, Extended b) {
    if (a == 0 && b == 0) RaiseInvalidOperation();
    const Unbounded wa = Widened(a), wb = Widened(b);
    const Unbounded d = Plus(Times(wa, wa), Times(wb, wb));
    z.Re = Narrowed(Over(wa, d));
    z.Im = Narrowed(Over(Negated(wb), d));
}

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

void CMul(TComplex& z, const TComplex& w) {
    const Extended t = z.Re * w.Re - z.Im * w.Im;
    const Extended im = z.Re * w.Im + z.Im * w.Re;
    if (!InRange(t) || !InRange(im)) RaiseOverflow();
    z.Im = im;
    z.Re = t;
}

void CDiv(TComplex& z, const TComplex& w) {
    const Extended a = z.Re, b = z.Im, c = w.Re, e = w.Im;
    const Extended d = c * c + e * e;
    const Extended n1 = a * c + b * e;
    const Extended n2 = b * c - a * e;
    if (!(d >= ExtendedMinNormal && d <= ExtendedMax) || !InRange(n1) || !InRange(n2)) [[unlikely]] {
        DivideUnbounded(z, a, b, c, e);
        return;
    }
    const Extended t = n1 / d;
    const Extended im = n2 / d;
    if (!InRange(t) || !InRange(im)) RaiseOverflow();
    z.Im = im;
    z.Re = t;
}

void CInv(TComplex& z) {
    const Extended a = z.Re, b = z.Im;
    const Extended d = a * a + b * b;
    if (!(d >= ExtendedMinNormal && d <= ExtendedMax)) [[unlikely]] {
        InvertUnbounded(z, a, b);
        return;
    }
    z.Re = Detail::Checked(a / d);
    z.Im = Detail::Checked((-b) / d);
}

void CSqr(TComplex& z) {
    const Extended t = z.Re * z.Re - z.Im * z.Im;
    const Extended im = (z.Re * 2) * z.Im;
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
