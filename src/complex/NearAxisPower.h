// Integer powers of a point within a hair of an axis, where a part of z^n lies
// so close to a short number (x^n, or n·x^(n-1)·y) that approximations alone
// would need tens of thousands of bits to settle its rounding.
#pragma once

#include "complex/ComplexMath.h"
#include "complex/CorrectRounding.h"

namespace ComplexMath {

// z^n, each part correctly rounded, for n <= -2 or n >= 3 and z off the axes whose angle
// from the nearest axis, times |n| + 2048, is below 2^-40; false elsewhere (and
// where the power's exponent would pass 2^40). `fallback` gives the exact result
// where a part cannot be settled.
bool NearAxisIntegerPower(TComplex z, long n, const ComplexFallback& fallback, TComplex& result);

}  // namespace ComplexMath
