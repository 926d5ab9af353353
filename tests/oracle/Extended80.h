// Reference arithmetic of the 80-bit extended format, computed with MPFR.
//
// Each operation forms the exact result and rounds it once to the format
// (64-bit significand, nearest with ties to even, gradual underflow), which is
// what the x87 unit does for Extended; no Extended arithmetic is used.
// Where the hardware operation would trap, a PredictedFault is thrown instead.
//
// Wide is the same 64-bit rounding with no limit on the exponent: it neither
// overflows nor underflows until Narrow rounds it once to the format.
#pragma once

#include <mpfr.h>

#include "complex/Extended.h"

namespace Oracle {

using ComplexMath::Extended;

enum class FaultKind { InvalidOperation, DivisionByZero, Overflow };

struct PredictedFault {
    FaultKind kind;
};

const char* FaultName(FaultKind kind);

Extended Add(Extended a, Extended b);
Extended Sub(Extended a, Extended b);
Extended Mul(Extended a, Extended b);
Extended Div(Extended a, Extended b);  // 0/0 invalid, x/0 division by zero
Extended Sqrt(Extended x);             // negative x invalid

// x * 2^n, rounded once (the result may be subnormal); beyond the range: overflow.
Extended Scale(Extended x, long n);

// Unbiased binary exponent of a non-zero value, subnormals counted by their
// leading bit (the ilogb convention): 1 -> 0, 0.75 -> -1, 2^-16445 -> -16445.
long Exponent(Extended x);

// Sign-bit operations: exact, never a fault.
Extended Neg(Extended x);
Extended Abs(Extended x);

class Wide {
public:
    explicit Wide(Extended x);
    Wide(const Wide& other);
    Wide& operator=(const Wide& other);
    ~Wide();

    mpfr_ptr get() { return value_; }
    mpfr_srcptr get() const { return value_; }

private:
    Wide();

    mpfr_t value_;
};

// Each rounded to 64 bits, nearest with ties to even; signed zeros as IEEE 754
// has them. The divisor must not be zero.
Wide operator+(const Wide& x, const Wide& y);
Wide operator-(const Wide& x, const Wide& y);
Wide operator*(const Wide& x, const Wide& y);
Wide operator/(const Wide& x, const Wide& y);
Wide operator-(const Wide& x);

// The one rounding to the format, subnormals included; beyond it: overflow.
Extended Narrow(const Wide& x);

}  // namespace Oracle
