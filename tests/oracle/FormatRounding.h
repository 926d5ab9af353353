// The one rounding of a true value to the 80-bit extended format, written here
// apart from the numeric core's own bridge so that the two can disagree.
//
// A true value comes from MPFR or MPC at a high precision rounded to odd (toward
// zero, then the last bit set where the result is inexact). Rounding that to
// nearest at 64 bits or fewer gives the rounding of the true value itself: round
// to odd at p bits followed by any rounding to at most p - 2 bits is never a
// double rounding.
#pragma once

#include <cstdint>  // before mpfr.h, for its intmax_t functions

#include <mpfr.h>

#include <optional>

#include "complex/Extended.h"

namespace Oracle {

using ComplexMath::Extended;

// MPFR's widest exponent range for the object's lifetime, the caller's after.
class WidestExponentRange {
public:
    WidestExponentRange();
    ~WidestExponentRange();
    WidestExponentRange(const WidestExponentRange&) = delete;
    WidestExponentRange& operator=(const WidestExponentRange&) = delete;

private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
};

// x := v exactly, from the stored fields; x needs at least 64 bits.
void LoadExact(mpfr_ptr x, Extended v);

// Makes x, the rounding toward zero of a true value with MPFR's ternary sign
// `ternary`, its rounding to odd.
void MakeOdd(mpfr_ptr x, int ternary);

// x (exact, or rounded to odd at 66 bits or more) rounded once to nearest, ties
// to even, on the format's grid: 64-bit significands, subnormals down to
// 2^-16445. Empty when the rounding lies beyond the largest finite value.
std::optional<Extended> RoundedOnce(mpfr_srcptr x);

// The extended value nearest to a decimal text such as "1.5707963267949".
Extended NearestToDecimal(const char* text);

}  // namespace Oracle
