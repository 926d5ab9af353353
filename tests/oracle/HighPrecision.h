// 256-bit MPFR values, as the yardstick for the real helpers that use the
// platform's sine, logarithm, etc.
#pragma once

#include <string>

#include <mpfr.h>

#include "complex/Extended.h"

namespace Oracle {

using ComplexMath::Extended;

class Big {
public:
    static constexpr mpfr_prec_t kPrecision = 256;

    Big();
    Big(Extended x);  // NOLINT: implicit, so that constants mix in freely
#if CALC_SOFTWARE_EXTENDED
    // Literals of the language's own types, each exact in the extended format.
    Big(int x) : Big(Extended(x)) {}          // NOLINT
    Big(double x) : Big(Extended(x)) {}       // NOLINT
    Big(long double x) : Big(Extended(x)) {}  // NOLINT
#endif
    Big(const Big& other);
    Big& operator=(const Big& other);
    ~Big();

    mpfr_ptr get() { return value_; }
    mpfr_srcptr get() const { return value_; }

    Extended ToExtended() const;  // nearest 80-bit value
    bool IsZero() const;
    bool IsNegative() const;  // below zero
    bool IsInf() const;

private:
    mpfr_t value_;
};

Big operator+(const Big& x, const Big& y);
Big operator-(const Big& x, const Big& y);
Big operator*(const Big& x, const Big& y);
Big operator/(const Big& x, const Big& y);
Big operator-(const Big& x);
bool operator<(const Big& x, const Big& y);
bool operator>(const Big& x, const Big& y);
bool operator==(const Big& x, const Big& y);

Big Abs(const Big& x);
Big Sqrt(const Big& x);
Big Exp(const Big& x);
Big Log(const Big& x);
Big Sin(const Big& x);
Big Cos(const Big& x);
Big Sinh(const Big& x);
Big Cosh(const Big& x);
Big ArcTan(const Big& x);

// The angle of (x, y) step for step as ArcTan2 forms it, with PiExt, HalfPiExt
// and QuarterPiExt as stored.
Big RefArcTan2(const Big& x, const Big& y);

// Distance of an 80-bit value from x, in units in the last place of the
// extended format at the magnitude `scale` (a subnormal scale counts the
// spacing of the subnormals).
double UlpDistance(Extended value, const Big& x, const Big& scale);

}  // namespace Oracle
