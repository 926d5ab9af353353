// Reference arithmetic of the 80-bit extended format, computed with MPFR.
//
// Each operation forms the exact result and rounds it once to the format
// (64-bit significand, nearest with ties to even, gradual underflow), which is
// what the x87 unit does for Extended; no Extended arithmetic is used.
// Where the hardware operation would trap, a PredictedFault is thrown instead.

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
Extended Mul(Extended a, Extended b);
Extended Div(Extended a, Extended b);  // 0/0 invalid, x/0 division by zero
Extended Sqrt(Extended x);             // negative x invalid

// Sign-bit operation: exact, never a fault.
Extended Abs(Extended x);

}  // namespace Oracle
