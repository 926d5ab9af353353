// The bridge between the extended format and MPFR: exact loads, the one rounding
// back to the format, and correctly rounded functions. Both kinds of extended
// type go through the same bit-level conversion, so MPFR sees the same values.
#pragma once

#include <mpfr.h>

#include "complex/Extended.h"

namespace ComplexMath {

// MPFR's view of the format: 64-bit significands, 2^-16445 the least subnormal
// (exponent -16444 in MPFR's [0.5, 1) convention), the largest value below 2^16384.
inline constexpr mpfr_prec_t kExtendedPrecision = 64;
inline constexpr mpfr_exp_t kExtendedEmin = -16444;
inline constexpr mpfr_exp_t kExtendedEmax = 16384;

// Sets MPFR's exponent range to the format's for its lifetime and restores the
// caller's afterwards (the range is per-thread state other MPFR users may set).
class FormatRange {
public:
    FormatRange();
    ~FormatRange();
    FormatRange(const FormatRange&) = delete;
    FormatRange& operator=(const FormatRange&) = delete;

private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
};

// The bridge works on the stored fields, so it serves the hardware type and the
// software one alike.
void BitsToMpfr(mpfr_ptr x, ExtendedBits v);            // exact; x has >= 64 bits
ExtendedBits BitsFromMpfr(mpfr_srcptr x);               // one rounding to the format
ExtendedBits BitsFromMpfr(mpfr_srcptr x, int ternary);  // x: 64 bits, already rounded once

using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using MpfrBinary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// f(x) and f(a, b) correctly rounded to the format, without any allocation.
ExtendedBits RoundedBits(MpfrUnary f, ExtendedBits x);
ExtendedBits RoundedBits(MpfrBinary f, ExtendedBits a, ExtendedBits b);
ExtendedBits ScaledBits(ExtendedBits x, long n);  // x * 2^n, rounded once

// x := v exactly; x needs a precision of at least 64 bits.
inline void ToMpfr(mpfr_ptr x, Extended v) { BitsToMpfr(x, BitsOf(v)); }

inline Extended FromExtendedBits(ExtendedBits b) { return FromBits(b.signAndExponent, b.significand); }

// x rounded once to the format: nearest with ties to even, gradual underflow,
// an infinity beyond the range.
inline Extended FromMpfr(mpfr_srcptr x) { return FromExtendedBits(BitsFromMpfr(x)); }

// The same for a 64-bit x that is already the rounding of some exact value, with
// `ternary` the sign of that rounding's error as MPFR reports it.
inline Extended FromMpfr(mpfr_srcptr x, int ternary) { return FromExtendedBits(BitsFromMpfr(x, ternary)); }

inline Extended Rounded(MpfrUnary f, Extended x) { return FromExtendedBits(RoundedBits(f, BitsOf(x))); }
inline Extended Rounded(MpfrBinary f, Extended a, Extended b) {
    return FromExtendedBits(RoundedBits(f, BitsOf(a), BitsOf(b)));
}

}  // namespace ComplexMath
