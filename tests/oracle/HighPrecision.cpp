/*
 * Arithmetic, comparison and elementary functions on 256-bit MPFR values. Each operator or
 * function hands the matching MPFR routine to Apply, which rounds to nearest into a fresh Big, so
 * operands stay unchanged and a chain of calls rounds once per step. On these rest a reference
 * angle built by cases and an error measure that turns a difference into units in the last place.
 */
#include "HighPrecision.h"

#include "complex/ComplexMath.h"
#include "complex/ExtendedMpfr.h"

using ComplexMath::Extended;

namespace Oracle {

Big::Big() {
    // mpfr_init2 leaves the value NaN, so it is set to +0 to give a default Big a usable number.
    mpfr_init2(value_, kPrecision);
    mpfr_set_zero(value_, 1);
}
Big::Big(Extended x) {
    mpfr_init2(value_, kPrecision);
    ComplexMath::ToMpfr(value_, x);
}
Big::Big(const Big& other) {
    mpfr_init2(value_, kPrecision);
    mpfr_set(value_, other.value_, MPFR_RNDN);
}
Big& Big::operator=(const Big& other) {
    // Both sides have kPrecision bits, so the copy is exact, and the storage already held is
    // reused; assigning a Big to itself is harmless.
    mpfr_set(value_, other.value_, MPFR_RNDN);
    return *this;
}
Big::~Big() { mpfr_clear(value_); }

Extended Big::ToExtended() const { return ComplexMath::FromMpfr(value_); }
bool Big::IsZero() const { return mpfr_zero_p(value_) != 0; }
bool Big::IsNegative() const { return mpfr_sgn(value_) < 0; }
bool Big::IsInf() const { return mpfr_inf_p(value_) != 0; }

namespace {

template <typename Operation>
Big Apply(const Big& x, const Big& y, Operation op) {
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

}  // namespace

Big operator+(const Big& x, const Big& y) { return Apply(x, y, mpfr_add); }
Big operator-(const Big& x, const Big& y) { return Apply(x, y, mpfr_sub); }
Big operator*(const Big& x, const Big& y) { return Apply(x, y, mpfr_mul); }
Big operator/(const Big& x, const Big& y) { return Apply(x, y, mpfr_div); }
Big operator-(const Big& x) { return Apply(x, mpfr_neg); }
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

// The smaller part is divided by the larger, so the quotient stays below 1 in size. A zero y is
// settled first, which also gives the origin the angle 0.
Big RefArcTan2(const Big& x, const Big& y) {
    if (y.IsZero()) return x.IsNegative() ? Big(ComplexMath::PiExt) : Big(0.0L);
    const Big ax = Abs(x), ay = Abs(y);
    if (ay < ax) {
        // ArcTan covers only the right half plane, so a negative x needs a shift by pi with the
        // sign of y: (-2, 1) gives pi + arctan(-0.5), about 2.678.
        const Big u = x > 0.0L ? Big(0.0L) : SignOf(y) * ComplexMath::PiExt;
        return u + ArcTan(y / x);
    }
    if (ay > ax) return SignOf(y) * ComplexMath::HalfPiExt - ArcTan(x / y);
    // On the diagonals no arctangent is needed: (-1, 1) gives 3 * 1 * QuarterPiExt.
    const Big k = x.IsNegative() ? 3.0L : 1.0L;
    return k * SignOf(y) * ComplexMath::QuarterPiExt;
}

double UlpDistance(Extended value, const Big& x, const Big& scale) {
    const Big diff = Abs(Big(value) - x);
    if (diff.IsZero()) return 0;
    // ulp at the scale: 2^(E - 64) with scale = m * 2^E, m in [0.5, 1), but
    // never finer than the subnormal spacing 2^-16445.
    long exponent = -16381;
    // A zero has no exponent to read, so a zero scale keeps the subnormal limit set above.
    if (!scale.IsZero()) exponent = static_cast<long>(mpfr_get_exp(scale.get()));
    if (exponent < -16381) exponent = -16381;
    Big ratio;
    // Multiplying by 2^(64 - E) divides by the ulp. For scale 1 = 0.5 * 2^1, E is 1, the ulp is
    // 2^-63 and the factor 2^63.
    mpfr_mul_2si(ratio.get(), diff.get(), 64 - exponent, MPFR_RNDN);
    return mpfr_get_d(ratio.get(), MPFR_RNDN);
}

}  // namespace Oracle
