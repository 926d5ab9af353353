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

#include <cmath>
#include <exception>

#include "complex/Extended.h"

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
inline constexpr Extended PiExt = ExactValue(0xC90FDAA22168C232, -62);         // 4000 C90FDAA22168C232
inline constexpr Extended HalfPiExt = ExactValue(0xC90FDAA22168C232, -63);     // 3FFF C90FDAA22168C232
inline constexpr Extended QuarterPiExt = ExactValue(0xC90FDAA22168C234, -64);  // 3FFE C90FDAA22168C234
inline constexpr Extended ExpCutoff = -ExactValue(0xB17217F7D1CF79A1, -50);    // C00C B17217F7D1CF79A1
inline constexpr Extended LnNearOne = ExactValue(0xE9A56EBBA9CCB31B, -92);     // 3FE2 E9A56EBBA9CCB31B

// ---------------------------------------------------------------- checked real operations

// Every caller's real arithmetic goes through these, so no unchecked
// floating-point operation happens anywhere in the program. Operands are finite.

namespace Detail {
inline Extended Checked(Extended r) {
    if (!IsFinite(r)) [[unlikely]] {
        if (IsNaN(r)) RaiseInvalidOperation();
        RaiseOverflow();
    }
    return r;
}
}  // namespace Detail

inline Extended Add(Extended a, Extended b) { return Detail::Checked(a + b); }
inline Extended Sub(Extended a, Extended b) { return Detail::Checked(a - b); }
inline Extended Mul(Extended a, Extended b) { return Detail::Checked(a * b); }

inline Extended Div(Extended a, Extended b) {
    if (b == 0) [[unlikely]] {
        if (a == 0 || IsNaN(a)) RaiseInvalidOperation();
        RaiseDivisionByZero();
    }
    return Detail::Checked(a / b);
}

// Negation and absolute value only touch the sign bit: exact, never a fault.
inline Extended Neg(Extended a) { return -a; }
inline Extended Abs(Extended a) { return FAbs(a); }

// Correctly rounded square root; a negative argument is an invalid operation.
Extended Sqrt(Extended x);

// The platform's real functions, wrapped to raise the faults of the model.
Extended Sin(Extended x);     // |x| >= 2^63: invalid operation
Extended Cos(Extended x);     // |x| >= 2^63: invalid operation
Extended ArcTan(Extended x);  // never faults
Extended Ln(Extended x);      // zero, subnormal or negative x: invalid operation
Extended Exp(Extended x);     // result beyond the range, or x < ExpCutoff: overflow

// Integer and fractional parts by truncation; both exact.
Extended Int(Extended x);
Extended Frac(Extended x);

// Narrowing to a 64-bit double (rounded to nearest); a value beyond its range
// is an overflow.
double ToDouble(Extended x);

// ---------------------------------------------------------------- real helpers

Extended Hypot(Extended a, Extended b);    // sqrt(a^2 + b^2) from a quotient
Extended ArcTan2(Extended x, Extended y);  // angle of (x, y), in [-PiExt, PiExt]
Extended Sinh(Extended x);
Extended Cosh(Extended x);
Extended SafeExp(Extended x);     // e^x, or 0 below ExpCutoff
Extended SafeLn(Extended x);      // ln|x|, or x - 1 close to 1
Extended Sign(Extended x);        // -1, 0 or 1
Extended SignedSqrt(Extended x);  // sqrt|x| with the sign of x
Extended Choose(bool flag, Extended a, Extended b);

// ---------------------------------------------------------------- complex numbers

struct TComplex {
    Extended Re;
    Extended Im;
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

Extended CAbs(TComplex z);  // modulus
Extended CArg(TComplex z);  // argument, real part first

// Whether z is 0: what CAbs(z) == 0 answers, without a modulus that can overflow.
inline bool CIsZero(TComplex z) { return z.Re == 0 && z.Im == 0; }

void CExp(TComplex& z);
void CLn(TComplex& z);                        // principal value
void CSqrt(TComplex& z);                      // principal square root
void CPower(TComplex& z, const TComplex& w);  // e^(w ln z); w may be the very object z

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

// ---------------------------------------------------------------- polar form and angle units

// Each result (each part) is the true value rounded once to nearest; none faults
// except a result beyond the range.
TComplex CPolar(Extended r, Extended angle);           // |r|·(cos angle + i·sin angle)
TComplex CPolarDegrees(Extended r, Extended degrees);  // the same, the angle in degrees
Extended CArgDegrees(TComplex z);                      // the argument in degrees, in (-180, 180]
Extended DegreesToRadians(Extended degrees);           // π·t/180
Extended RadiansToDegrees(Extended radians);           // 180·t/π

}  // namespace ComplexMath
