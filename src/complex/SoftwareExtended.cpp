// The software extended type: each operation rounds once in MPFR, and the helpers
// that only move bits work on the fields directly.
#include "complex/Extended.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "complex/ExtendedMpfr.h"

namespace ComplexMath::Software {

namespace {

// The top significand bit is stored explicitly: normal values have it set, and a value with biased
// exponent 0 and this bit clear is a subnormal or zero.
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

Extended Of(ExtendedBits b) { return Extended::FromFields(b.signAndExponent, b.significand); }

Extended Rounded(MpfrUnary f, Extended x) { return Of(RoundedBits(f, x.Bits())); }
Extended Rounded(MpfrBinary f, Extended a, Extended b) { return Of(RoundedBits(f, a.Bits(), b.Bits())); }

void ToMpfr(mpfr_ptr x, Extended v) { BitsToMpfr(x, v.Bits()); }

Extended WithFields(bool negative, int biased, std::uint64_t significand) {
    return Extended::FromFields(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), significand);
}

}  // namespace

#if LDBL_MANT_DIG == 64
Extended::Extended(long double value) : Extended(Of(X87Bits(value))) {}

Extended::operator long double() const { return X87Value(Bits()); }
#else
Extended::Extended(long double value) {
    static_assert(LDBL_MANT_DIG >= 64 && LDBL_MIN_EXP <= -16381, "long double holds every extended value");
    mpfr_t wide;
    mpfr_init2(wide, LDBL_MANT_DIG);
    // Exact, since wide has long double's full precision; the one rounding happens in
    // BitsFromMpfr.
    mpfr_set_ld(wide, value, MPFR_RNDN);
    *this = Of(BitsFromMpfr(wide));
    mpfr_clear(wide);
}

Extended::operator long double() const {
    mpfr_t wide;
    mpfr_init2(wide, LDBL_MANT_DIG);
    ToMpfr(wide, *this);
    const long double value = mpfr_get_ld(wide, MPFR_RNDN);
    mpfr_clear(wide);
    return value;
}
#endif

Extended::operator double() const {
    mpfr_t narrow;
    mpfr_init2(narrow, kExtendedPrecision);
    ToMpfr(narrow, *this);
    const double value = mpfr_get_d(narrow, MPFR_RNDN);
    mpfr_clear(narrow);
    return value;
}

Extended operator+(Extended a, Extended b) { return Rounded(mpfr_add, a, b); }
Extended operator-(Extended a, Extended b) { return Rounded(mpfr_sub, a, b); }
Extended operator*(Extended a, Extended b) { return Rounded(mpfr_mul, a, b); }
Extended operator/(Extended a, Extended b) { return Rounded(mpfr_div, a, b); }

Extended RoundedSqrt(Extended x) { return Rounded(mpfr_sqrt, x); }

Extended Trunc(Extended x) {
    // The lambda ignores the rounding mode it is given and cuts toward zero. The integer part of a
    // 64-bit value needs at most 64 bits, so the result is exact.
    return Rounded([](mpfr_ptr r, mpfr_srcptr a, mpfr_rnd_t) { return mpfr_rint(r, a, MPFR_RNDZ); }, x);
}

Extended FrExp(Extended x, int* exponent) {
    *exponent = 0;
    if (!IsFinite(x) || x.IsZero()) return x;
    const ExtendedBits b = x.Bits();
    int biased = b.signAndExponent & 0x7FFF;
    std::uint64_t significand = b.significand;
    if (biased == 0) {
        // A subnormal is shifted until its leading one reaches the top bit, and the exponent drops
        // by the same amount. The least subnormal, significand 1, gives shift 63, biased -62 and
        // exponent -16444, and 0.5 * 2^-16444 is 2^-16445 again.
        const int shift = std::countl_zero(significand);
        significand <<= shift;
        biased = 1 - shift;
    }
    *exponent = biased - 16382;
    // Biased 0x3FFE puts the fraction in [0.5, 1): for 1.0, biased 16383, the result is 0.5 with
    // exponent 1.
    return WithFields(x.SignBit(), 0x3FFE, significand);
}

Extended ScaleB(Extended x, int n) { return Of(ScaledBits(x.Bits(), n)); }

int ILogB(Extended x) {
    if (x.IsNaN()) return FP_ILOGBNAN;
    if (x.IsInf()) return INT_MAX;
    if (x.IsZero()) return FP_ILOGB0;
    const ExtendedBits b = x.Bits();
    const int biased = b.signAndExponent & 0x7FFF;
    if (biased != 0) return biased - 16383;
    return 1 - std::countl_zero(b.significand) - 16383;
}

Extended NextAfter(Extended x, Extended toward) {
    if (x.IsNaN() || toward.IsNaN()) return QuietNaN();
    if (x == toward) return toward;
    if (x.IsZero()) return toward < 0 ? -ExtendedTrueMin : ExtendedTrueMin;
    const ExtendedBits b = x.Bits();
    const bool negative = x.SignBit();
    int biased = b.signAndExponent & 0x7FFF;
    std::uint64_t significand = b.significand;
    if ((x < toward) != negative) {  // away from zero
        // A full significand carries into the next exponent. From the largest finite value this
        // yields biased 0x7FFF with only the top bit set, which is infinity.
        if (significand == ~std::uint64_t{0}) {
            significand = kIntegerBit;
            ++biased;
        } else {
            ++significand;
            if (biased == 0 && significand == kIntegerBit) biased = 1;  // the least normal
        }
    } else if (significand == kIntegerBit && biased > 1) {
        // Below a power of two the spacing halves: 1.0 stepping down becomes biased 0x3FFE with
        // all ones, 1 - 2^-64. Infinity takes the same path to the largest finite value.
        significand = ~std::uint64_t{0};
        --biased;
    } else if (significand == kIntegerBit && biased == 1) {
        // Biased 0 and 1 share one scale, so the least normal turns into the largest subnormal by
        // losing only its top bit.
        significand = kIntegerBit - 1;
        biased = 0;
    } else {
        --significand;
    }
    return WithFields(negative, biased, significand);
}

}  // namespace ComplexMath::Software
