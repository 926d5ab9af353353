// The chains of the elementary routines evaluated with 256-bit MPFR, as the
// yardstick for the routines that use the platform's sine, logarithm, etc.
//
// The chains keep the discrete choices of the 80-bit routines (the constants
// PiExt, HalfPiExt and QuarterPiExt as stored, the band of SafeLn, the cut-off
// of SafeExp, the branch tests) and replace every rounded operation by an
// almost exact one.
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
Big Hypot(const Big& x, const Big& y);

struct BigComplex {
    Big re;
    Big im;
};

// The real helpers and complex routines, step for step.
Big RefArcTan2(const Big& x, const Big& y);
Big RefSafeLn(const Big& x);
Big RefSafeExp(const Big& x);

BigComplex RefCExp(const BigComplex& z);
BigComplex RefCLn(const BigComplex& z);
BigComplex RefCSqrt(const BigComplex& z);
BigComplex RefCMul(const BigComplex& z, const BigComplex& w);
BigComplex RefCDiv(const BigComplex& z, const BigComplex& w);
BigComplex RefCPower(const BigComplex& z, const BigComplex& w);
BigComplex RefCSin(const BigComplex& z);
BigComplex RefCCos(const BigComplex& z);
BigComplex RefCTan(const BigComplex& z);
BigComplex RefCSinh(const BigComplex& z);
BigComplex RefCCosh(const BigComplex& z);
BigComplex RefCTanh(const BigComplex& z);
BigComplex RefCArcSin(const BigComplex& z);
BigComplex RefCArcCos(const BigComplex& z);
BigComplex RefCArcTan(const BigComplex& z);
BigComplex RefCArcSinh(const BigComplex& z);
BigComplex RefCArcCosh(const BigComplex& z);
BigComplex RefCArcTanh(const BigComplex& z);

// Distance of an 80-bit value from x, in units in the last place of the
// extended format at the magnitude `scale` (a subnormal scale counts the
// spacing of the subnormals).
double UlpDistance(Extended value, const Big& x, const Big& scale);

}  // namespace Oracle
