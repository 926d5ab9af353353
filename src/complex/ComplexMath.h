// Complex arithmetic on 80-bit extended reals, under one numeric model:
// every real operation is rounded to nearest in the extended format and checked
// on the spot. An invalid operation, a division by zero or an overflow raises a
// fault at the failing operation; underflow and inexact results are not faults.
// No routine ever produces or stores an infinity or a NaN.
//
// In-place routines overwrite their first argument (z := z op w). A fault ends a
// routine at the failing step: the parts written by earlier steps keep their new
// values, the others keep their old ones.
#pragma once

#include <cfloat>
#include <cmath>
#include <exception>

static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit x87 extended type");
static_assert(LDBL_MAX_EXP == 16384, "long double must be the 80-bit x87 extended type");

namespace ComplexMath {

// ---------------------------------------------------------------- faults

// Base of the three arithmetic faults; a fault trap that catches std::exception
// catches every fault of the program.
class ArithmeticFault : public std::exception {};

class InvalidOperation : public ArithmeticFault {
public:
    const char* what() const noexcept override { return "Invalid floating point operation"; }
};

class DivisionByZero : public ArithmeticFault {
public:
    const char* what() const noexcept override { return "Floating point division by zero"; }
};

class Overflow : public ArithmeticFault {
public:
    const char* what() const noexcept override { return "Floating point overflow"; }
};

// Out of line so that the checked fast paths stay small.
[[noreturn]] void RaiseInvalidOperation();
[[noreturn]] void RaiseDivisionByZero();
[[noreturn]] void RaiseOverflow();

// ---------------------------------------------------------------- constants

// Bit patterns of the 80-bit values, written as exact hexadecimal literals.
inline constexpr long double PiExt = 0xC90FDAA22168C232p-62L;         // 4000 C90FDAA22168C232
inline constexpr long double HalfPiExt = 0xC90FDAA22168C232p-63L;     // 3FFF C90FDAA22168C232
inline constexpr long double QuarterPiExt = 0xC90FDAA22168C234p-64L;  // 3FFE C90FDAA22168C234
inline constexpr long double ExpCutoff = -0xB17217F7D1CF79A1p-50L;    // C00C B17217F7D1CF79A1
inline constexpr long double LnNearOne = 0xE9A56EBBA9CCB31Bp-92L;     // 3FE2 E9A56EBBA9CCB31B

// ---------------------------------------------------------------- checked real operations

// Every caller's real arithmetic goes through these, so no unchecked
// floating-point operation happens anywhere in the program. Operands are finite.

namespace Detail {
inline long double Checked(long double r) {
    if (!std::isfinite(r)) [[unlikely]] {
        if (std::isnan(r)) RaiseInvalidOperation();
        RaiseOverflow();
    }
    return r;
}
}  // namespace Detail

inline long double Add(long double a, long double b) { return Detail::Checked(a + b); }
inline long double Sub(long double a, long double b) { return Detail::Checked(a - b); }
inline long double Mul(long double a, long double b) { return Detail::Checked(a * b); }

inline long double Div(long double a, long double b) {
    if (b == 0) [[unlikely]] {
        if (a == 0 || std::isnan(a)) RaiseInvalidOperation();
        RaiseDivisionByZero();
    }
    return Detail::Checked(a / b);
}

// Negation and absolute value only touch the sign bit: exact, never a fault.
inline long double Neg(long double a) { return -a; }
inline long double Abs(long double a) { return std::fabs(a); }

// Correctly rounded square root; a negative argument is an invalid operation.
long double Sqrt(long double x);

// The platform's real functions, wrapped to raise the faults of the model.
long double Sin(long double x);     // |x| >= 2^63: invalid operation
long double Cos(long double x);     // |x| >= 2^63: invalid operation
long double ArcTan(long double x);  // never faults
long double Ln(long double x);      // zero, subnormal or negative x: invalid operation
long double Exp(long double x);     // result beyond the range, or x < ExpCutoff: overflow

// Integer and fractional parts by truncation; both exact.
long double Int(long double x);
long double Frac(long double x);

// Narrowing to a 64-bit double (rounded to nearest); a value beyond its range
// is an overflow.
double ToDouble(long double x);

// ---------------------------------------------------------------- real helpers

long double Hypot(long double a, long double b);    // sqrt(a^2 + b^2) from a quotient
long double ArcTan2(long double x, long double y);  // angle of (x, y), in [-PiExt, PiExt]
long double Sinh(long double x);
long double Cosh(long double x);
long double SafeExp(long double x);     // e^x, or 0 below ExpCutoff
long double SafeLn(long double x);      // ln|x|, or x - 1 close to 1
long double Sign(long double x);        // -1, 0 or 1
long double SignedSqrt(long double x);  // sqrt|x| with the sign of x
long double Choose(bool flag, long double a, long double b);

// ---------------------------------------------------------------- complex numbers

struct TComplex {
    long double Re;
    long double Im;
};

// Two-operand routines: z := z op w. w may be the very object z.
void CAdd(TComplex& z, const TComplex& w);
void CSub(TComplex& z, const TComplex& w);
void CMul(TComplex& z, const TComplex& w);
void CDiv(TComplex& z, const TComplex& w);

void CInv(TComplex& z);   // z := 1 / z
void CSqr(TComplex& z);   // z := z^2
void CNeg(TComplex& z);   // z := -z
void CConj(TComplex& z);  // z := conjugate of z
void CMulI(TComplex& z);  // z := i*z
void CDivI(TComplex& z);  // z := -i*z

long double CAbs(TComplex z);  // modulus
long double CArg(TComplex z);  // argument, real part first

void CExp(TComplex& z);
void CLn(TComplex& z);                        // principal value
void CSqrt(TComplex& z);                      // principal square root
void CPower(TComplex& z, const TComplex& w);  // e^(w ln z); w must be another object

void CSin(TComplex& z);
void CCos(TComplex& z);
void CTan(TComplex& z);
void CSinh(TComplex& z);
void CCosh(TComplex& z);
void CTanh(TComplex& z);
void CArcSin(TComplex& z);
void CArcCos(TComplex& z);
void CArcTan(TComplex& z);
void CArcSinh(TComplex& z);
void CArcCosh(TComplex& z);
void CArcTanh(TComplex& z);

}  // namespace ComplexMath
