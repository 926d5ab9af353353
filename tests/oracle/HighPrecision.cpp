/*
 * Evaluates real and complex elementary functions on 256-bit MPFR numbers, giving a near-exact
 * value to hold 80-bit results against. Big owns one mpfr_t, and Apply turns an MPFR call into a
 * function returning a fresh Big, so the formulas read as ordinary expressions. The complex
 * routines build on one another: the power and the inverse functions lead back to RefCLn, which
 * rests on RefSafeLn and RefArcTan2. UlpDistance turns a remaining difference into units of the
 * 80-bit format.
 */
#include "HighPrecision.h"

#include "complex/ComplexMath.h"
#include "complex/ExtendedMpfr.h"

using ComplexMath::Extended;

namespace Oracle {

Big::Big() {
    mpfr_init2(value_, kPrecision);
    // mpfr_init2 leaves the number a NaN, so it has to be set before use.
    mpfr_set_zero(value_, 1);
}
Big::Big(Extended x) {
    mpfr_init2(value_, kPrecision);
    ComplexMath::ToMpfr(value_, x);
}
Big::Big(const Big& other) {
    // An mpfr_t points to separately allocated digits; a copy needs its own, or two destructors
    // would clear the same memory.
    mpfr_init2(value_, kPrecision);
    mpfr_set(value_, other.value_, MPFR_RNDN);
}
Big& Big::operator=(const Big& other) {
    mpfr_set(value_, other.value_, MPFR_RNDN);
    return *this;
}
Big::~Big() { mpfr_clear(value_); }

Extended Big::ToExtended() const { return ComplexMath::FromMpfr(value_); }
bool Big::IsZero() const { return mpfr_zero_p(value_) != 0; }
// False for -0 as well as +0, since mpfr_sgn gives 0 for both.
bool Big::IsNegative() const { return mpfr_sgn(value_) < 0; }
bool Big::IsInf() const { return mpfr_inf_p(value_) != 0; }

namespace {

template <typename Operation>
Big Apply(const Big& x, const Big& y, Operation op) {
    // MPFR rounds to the precision of its destination, so r fixes the result at 256 bits.
    Big r;
    op(r.get(), x.get(), y.get(), MPFR_RNDN);
    return r;
}

template <typename Operation>
Big Apply(const Big& x, Operation op) {
    Big r;
    op(r.get(), x.get(), MPFR_RNDN);
    return r;
}

Big SignOf(const Big& x) {
    if (x.IsZero()) return 0.0L;
    return x.IsNegative() ? -1.0L : 1.0L;
}

// Takes the root of the magnitude and restores the sign: -4 gives -2, where mpfr_sqrt alone would
// give NaN.
Big SignedRoot(const Big& x) { return SignOf(x) * Sqrt(Abs(x)); }

// i(a + bi) = -b + ai and (a + bi)/i = b - ai, so both are exact.
BigComplex MulI(const BigComplex& z) { return {-z.im, z.re}; }
BigComplex DivI(const BigComplex& z) { return {z.im, -z.re}; }

}  // namespace

Big operator+(const Big& x, const Big& y) { return Apply(x, y, mpfr_add); }
Big operator-(const Big& x, const Big& y) { return Apply(x, y, mpfr_sub); }
Big operator*(const Big& x, const Big& y) { return Apply(x, y, mpfr_mul); }
Big operator/(const Big& x, const Big& y) { return Apply(x, y, mpfr_div); }
Big operator-(const Big& x) { return Apply(x, mpfr_neg); }
// A NaN on either side makes these three comparisons false.
bool operator<(const Big& x, const Big& y) { return mpfr_less_p(x.get(), y.get()) != 0; }
bool operator>(const Big& x, const Big& y) { return mpfr_greater_p(x.get(), y.get()) != 0; }
bool operator==(const Big& x, const Big& y) { return mpfr_equal_p(x.get(), y.get()) != 0; }

Big Abs(const Big& x) { return Apply(x, mpfr_abs); }
Big Sqrt(const Big& x) { return Apply(x, mpfr_sqrt); }
Big Exp(const Big& x) { return Apply(x, mpfr_exp); }
Big Log(const Big& x) { return Apply(x, mpfr_log); }
Big Sin(const Big& x) { return Apply(x, mpfr_sin); }
Big Cos(const Big& x) { return Apply(x, mpfr_cos); }
Big Sinh(const Big& x) { return Apply(x, mpfr_sinh); }
Big Cosh(const Big& x) { return Apply(x, mpfr_cosh); }
Big ArcTan(const Big& x) { return Apply(x, mpfr_atan); }
Big Hypot(const Big& x, const Big& y) { return Apply(x, y, mpfr_hypot); }

// Angle of the point (x, y), with x first, unlike atan2. Off the axes and diagonals the smaller
// part is divided by the larger, and the branch adds the offset of the quadrant: (-2, 1) gives pi
// + ArcTan(-0.5), about 2.678.
Big RefArcTan2(const Big& x, const Big& y) {
    if (y.IsZero()) return x.IsNegative() ? Big(ComplexMath::PiExt) : Big(0.0L);
    const Big ax = Abs(x), ay = Abs(y);
    if (ay < ax) {
        const Big u = x > 0.0L ? Big(0.0L) : SignOf(y) * ComplexMath::PiExt;
        return u + ArcTan(y / x);
    }
    if (ay > ax) return SignOf(y) * ComplexMath::HalfPiExt - ArcTan(x / y);
    // On a diagonal the angle is an odd multiple of pi/4: (-1, -1) gives 3 * -1 * pi/4.
    const Big k = x.IsNegative() ? 3.0L : 1.0L;
    return k * SignOf(y) * ComplexMath::QuarterPiExt;
}

Big RefSafeLn(const Big& x) {
    const Big d = x - 1.0L;
    // Inside the band the result is x - 1, the first term of the series of ln x. Calling Log here
    // would count the routine's own approximation as an error.
    if (Abs(d) < ComplexMath::LnNearOne) return d;
    return Log(Abs(x));
}

Big RefSafeExp(const Big& x) {
    if (x < ComplexMath::ExpCutoff) return 0.0L;
    return Exp(x);
}

BigComplex RefCExp(const BigComplex& z) {
    const Big x = RefSafeExp(z.re);
    return {Cos(z.im) * x, Sin(z.im) * x};
}

BigComplex RefCLn(const BigComplex& z) { return {RefSafeLn(Hypot(z.re, z.im)), RefArcTan2(z.re, z.im)}; }

BigComplex RefCSqrt(const BigComplex& z) {
    const Big m = Hypot(z.re, z.im);
    if (z.im.IsZero()) {
        if (z.re.IsNegative()) return {0.0L, SignedRoot(m)};
        return {SignedRoot(m), 0.0L};
    }
    // For z = -3 + 4i, m is 5 and the halves are 1 and 4, giving 1 + 2i; the sign of z.im goes to
    // the imaginary part.
    return {SignedRoot((z.re + m) / 2.0L), SignedRoot((-z.re + m) / 2.0L) * SignOf(z.im)};
}

BigComplex RefCMul(const BigComplex& z, const BigComplex& w) {
    return {z.re * w.re - z.im * w.im, z.re * w.im + z.im * w.re};
}

BigComplex RefCDiv(const BigComplex& z, const BigComplex& w) {
    const Big d = w.re * w.re + w.im * w.im;
    return {(z.re * w.re + z.im * w.im) / d, (z.im * w.re - z.re * w.im) / d};
}

BigComplex RefCPower(const BigComplex& z, const BigComplex& w) { return RefCExp(RefCMul(RefCLn(z), w)); }

BigComplex RefCSin(const BigComplex& z) { return {Sin(z.re) * Cosh(z.im), Cos(z.re) * Sinh(z.im)}; }
BigComplex RefCCos(const BigComplex& z) { return {Cos(z.re) * Cosh(z.im), -Sin(z.re) * Sinh(z.im)}; }
BigComplex RefCSinh(const BigComplex& z) { return {Sinh(z.re) * Cos(z.im), Cosh(z.re) * Sin(z.im)}; }
BigComplex RefCCosh(const BigComplex& z) { return {Cosh(z.re) * Cos(z.im), Sinh(z.re) * Sin(z.im)}; }

BigComplex RefCTan(const BigComplex& z) {
    const Big x2 = z.re * 2.0L, y2 = z.im * 2.0L;
    // tan(a + bi) = (sin 2a + i sinh 2b) / (cosh 2b + cos 2a), which needs one real divisor and no
    // complex division.
    const Big d = Cosh(y2) + Cos(x2);
    return {Sin(x2) / d, Sinh(y2) / d};
}

BigComplex RefCTanh(const BigComplex& z) {
    const Big x2 = z.re * 2.0L, y2 = z.im * 2.0L;
    const Big d = Cos(y2) + Cosh(x2);
    return {Sinh(x2) / d, Sin(y2) / d};
}

// arcsin z = ln(iz + sqrt(1 - z^2)) / i. w holds z^2, 1 - z^2, its root and the sum in turn, while
// u keeps iz.
BigComplex RefCArcSin(const BigComplex& z) {
    const BigComplex u = MulI(z);
    BigComplex w = RefCMul(z, z);
    w = {-w.re + 1.0L, -w.im};
    w = RefCSqrt(w);
    w = {w.re + u.re, w.im + u.im};
    return DivI(RefCLn(w));
}

BigComplex RefCArcCos(const BigComplex& z) {
    const BigComplex s = RefCArcSin(z);
    // Adding +0 to the imaginary part changes only a zero: -0 becomes +0.
    return {-s.re + ComplexMath::HalfPiExt, -s.im + 0.0L};
}

BigComplex RefCArcCosh(const BigComplex& z) {
    BigComplex w = DivI(RefCArcCos(z));
    // Of the two values with opposite signs, the one whose real part is not negative is kept.
    if (w.re.IsNegative()) w = {-w.re, -w.im};
    return w;
}

BigComplex RefCArcSinh(const BigComplex& z) { return DivI(RefCArcSin(MulI(z))); }

// arctan z = ln((1 + iz) / (1 - iz)) / 2i. For z = 1 the quotient is i, its logarithm i*pi/2, and
// the result pi/4.
BigComplex RefCArcTan(const BigComplex& z) {
    const BigComplex p{-z.im + 1.0L, z.re};
    const BigComplex q{z.im + 1.0L, -z.re};
    const BigComplex l = DivI(RefCLn(RefCDiv(p, q)));
    return {l.re / 2.0L, l.im / 2.0L};
}

BigComplex RefCArcTanh(const BigComplex& z) { return DivI(RefCArcTan(MulI(z))); }

double UlpDistance(Extended value, const Big& x, const Big& scale) {
    const Big diff = Abs(Big(value) - x);
    if (diff.IsZero()) return 0;
    // ulp at the scale: 2^(E - 64) with scale = m * 2^E, m in [0.5, 1), but
    // never finer than the subnormal spacing 2^-16445.
    long exponent = -16381;
    // A zero has no exponent and keeps the lowest one. For scale 1 = 0.5 * 2^1 the exponent is 1,
    // so a difference of 2^-63 is shifted by 63 and counts as one unit.
    if (!scale.IsZero()) exponent = static_cast<long>(mpfr_get_exp(scale.get()));
    if (exponent < -16381) exponent = -16381;
    Big ratio;
    mpfr_mul_2si(ratio.get(), diff.get(), 64 - exponent, MPFR_RNDN);
    return mpfr_get_d(ratio.get(), MPFR_RNDN);
}

}  // namespace Oracle
