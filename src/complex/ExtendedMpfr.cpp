#include "complex/ExtendedMpfr.h"

#include <bit>
#include <cstdint>

namespace ComplexMath {

static_assert(GMP_NUMB_BITS == 64, "one limb holds the 64-bit significand");

namespace {

// The x87 unit's default NaN, which every invalid operation produces.
constexpr ExtendedBits kDefaultNaN{0xC000000000000000, 0xFFFF};

// An MPFR variable of 64 bits whose significand lives in this object, set up
// through MPFR's custom interface: no allocation, nothing to free.
struct Slot {
    mp_limb_t limb = 0;
    mpfr_t x;

    Slot() { mpfr_custom_init_set(x, MPFR_ZERO_KIND, 0, kExtendedPrecision, &limb); }
    explicit Slot(ExtendedBits b) {
        const bool negative = (b.signAndExponent & 0x8000) != 0;
        const int biased = b.signAndExponent & 0x7FFF;
        int kind = MPFR_REGULAR_KIND;
        mpfr_exp_t exponent = 0;
        if (biased == 0x7FFF) {
            kind = (b.significand << 1) == 0 ? MPFR_INF_KIND : MPFR_NAN_KIND;
        } else if (b.significand == 0) {
            kind = MPFR_ZERO_KIND;
        } else {
            // Value = significand * 2^(max(biased, 1) - 16383 - 63); MPFR wants the
            // leading bit at the top and the exponent of [0.5, 1).
            const int shift = std::countl_zero(b.significand);
            limb = b.significand << shift;
            exponent = (biased == 0 ? 1 : biased) - 16382 - shift;
        }
        mpfr_custom_init_set(x, negative ? -kind : kind, exponent, kExtendedPrecision, &limb);
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    // The value, already of 64 bits, subnormalised and in the format's range.
    ExtendedBits Bits() const {
        const int signedKind = mpfr_custom_get_kind(x);
        const auto sign = static_cast<std::uint16_t>(signedKind < 0 ? 0x8000 : 0);
        switch (signedKind < 0 ? -signedKind : signedKind) {
            case MPFR_NAN_KIND: return kDefaultNaN;
            case MPFR_INF_KIND: return {0x8000000000000000, static_cast<std::uint16_t>(sign | 0x7FFF)};
            case MPFR_ZERO_KIND: return {0, sign};
            default: break;
        }
        const mpfr_exp_t exponent = mpfr_custom_get_exp(x);
        const auto significand = *static_cast<const mp_limb_t*>(mpfr_custom_get_significand(x));
        if (exponent >= -16381) return {significand, static_cast<std::uint16_t>(sign | (exponent + 16382))};
        return {significand >> (-16381 - exponent), sign};
    }
};

ExtendedBits Finish(Slot& r, int ternary) {
    mpfr_subnormalize(r.x, ternary, MPFR_RNDN);
    return r.Bits();
}

}  // namespace

FormatRange::FormatRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    if (emin_ != kExtendedEmin) mpfr_set_emin(kExtendedEmin);
    if (emax_ != kExtendedEmax) mpfr_set_emax(kExtendedEmax);
}

FormatRange::~FormatRange() {
    if (emin_ != kExtendedEmin) mpfr_set_emin(emin_);
    if (emax_ != kExtendedEmax) mpfr_set_emax(emax_);
}

void BitsToMpfr(mpfr_ptr x, ExtendedBits v) {
    const Slot s(v);
    mpfr_set(x, s.x, MPFR_RNDN);
}

ExtendedBits BitsFromMpfr(mpfr_srcptr x) {
    Slot r;
    return BitsFromMpfr(r.x, mpfr_set(r.x, x, MPFR_RNDN));
}

ExtendedBits BitsFromMpfr(mpfr_srcptr x, int ternary) {
    // x has 64 bits in the caller's exponent range; its ternary value lets the
    // range check and the subnormal rounding act as one rounding of the exact value.
    Slot r;
    mpfr_set(r.x, x, MPFR_RNDN);
    const FormatRange range;
    ternary = mpfr_check_range(r.x, ternary, MPFR_RNDN);
    return Finish(r, ternary);
}

ExtendedBits RoundedBits(MpfrUnary f, ExtendedBits x) {
    const FormatRange range;
    const Slot a(x);
    Slot r;
    return Finish(r, f(r.x, a.x, MPFR_RNDN));
}

ExtendedBits RoundedBits(MpfrBinary f, ExtendedBits a, ExtendedBits b) {
    const FormatRange range;
    const Slot sa(a), sb(b);
    Slot r;
    return Finish(r, f(r.x, sa.x, sb.x, MPFR_RNDN));
}

ExtendedBits ScaledBits(ExtendedBits x, long n) {
    const FormatRange range;
    const Slot a(x);
    Slot r;
    return Finish(r, mpfr_mul_2si(r.x, a.x, n, MPFR_RNDN));
}

}  // namespace ComplexMath
