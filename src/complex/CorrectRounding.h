// Correct rounding of the parts of a complex result: a part is approximated in
// MPFR at a working precision with a bound on its relative error, and the
// precision grows until the bound settles its rounding to nearest in the extended
// format (Ziv's strategy). Each part then rounds once, to the subnormal grid where
// it is that small; a part beyond the range is an overflow.
//
// Evaluators run in MPFR's widest exponent range, so no intermediate value of a
// formula overflows or underflows: only the final part can.
#pragma once

#include <mpfr.h>

#include <functional>

#include "complex/ComplexMath.h"

namespace ComplexMath {

// MPFR's widest exponent range for the object's lifetime; the caller's range is
// restored afterwards.
class WideRange {
public:
    WideRange();
    ~WideRange();
    WideRange(const WideRange&) = delete;
    WideRange& operator=(const WideRange&) = delete;

private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
};

// An MPFR number that frees itself.
class Big {
public:
    explicit Big(mpfr_prec_t precision) { mpfr_init2(v_, precision); }
    Big(mpfr_prec_t precision, Extended x);  // x exactly; precision >= 64
    ~Big() { mpfr_clear(v_); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;

    operator mpfr_ptr() { return v_; }
    operator mpfr_srcptr() const { return v_; }
    mpfr_ptr get() { return v_; }

private:
    mpfr_t v_;
};

// One part's approximation, filled in by an evaluator: `value` (already set to
// the working precision) approximates the part within a relative error of
// 2^(loss - precision), or is the part itself when `exact` is set.
struct PartApproximation {
    mpfr_ptr value;
    long loss = 0;
    bool exact = false;
};

// Fills in both parts at the working precision given.
using ComplexEvaluator = std::function<void(mpfr_prec_t, PartApproximation& re, PartApproximation& im)>;
using RealEvaluator = std::function<void(mpfr_prec_t, PartApproximation& part)>;

// Gives the exact result where the evaluator cannot settle a part (an exact or
// half-way case it does not know); null when there is none.
using ComplexFallback = std::function<TComplex()>;

// Each part of the value the evaluator approximates, rounded once to nearest in
// the format. Raises Overflow where a part lies beyond the range. The first
// working precision is `precision`; it doubles until both parts are settled.
TComplex RoundedParts(const ComplexEvaluator& evaluate, const ComplexFallback& fallback = nullptr,
                      mpfr_prec_t precision = 128);
Extended RoundedPart(const RealEvaluator& evaluate, mpfr_prec_t precision = 128);

// part := 0, exactly.
void SetExactZero(PartApproximation& part);

// part := ±a·b for factors each exact or within 2^-p of its value: three
// roundings, so within 2^(2 - p) of the true product; exactly 0 where a factor is
// an exact zero, and exact where both factors and the product are.
void ProductPart(PartApproximation& part, mpfr_srcptr a, bool aExact, mpfr_srcptr b, bool bExact, bool negate = false);

// part := the working-precision neighbour of `lead` on the side of `direction`
// (+1 above, -1 below), marked exact. For a part known to lie within a hair of a
// lead of at most 66 bits (a 64-bit number, a half-way point) on that side, the
// two round alike: no other rounding boundary of the format lies that near.
void SetBesideLead(PartApproximation& part, mpfr_srcptr lead, int direction);

// An MPFR value (exact, or rounded with the given ternary sign) rounded once to
// the format; Overflow where it lies beyond the range.
Extended RoundedToFormat(mpfr_srcptr x);
Extended RoundedToFormat(mpfr_srcptr x, int ternary);

// A value of the form x + 0i or 0 + yi as the routines see it: a zero part is
// +0, whatever its sign, since the calculator never shows the sign of a zero.
inline Extended UnsignedZero(Extended x) { return x == 0 ? Extended(0) : x; }
inline TComplex UnsignedZeros(TComplex z) { return {UnsignedZero(z.Re), UnsignedZero(z.Im)}; }

}  // namespace ComplexMath
