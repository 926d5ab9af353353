#include "FormatRounding.h"

namespace Oracle {
namespace {

constexpr int kBias = 16383;
constexpr long kLeastSubnormalExponent = -16445;  // 2^-16445
constexpr mpfr_exp_t kLeastNormalExp = -16381;    // MPFR exponent of 2^-16382
constexpr mpfr_exp_t kBeyondRangeExp = 16384;     // MPFR exponent of the largest value

class Mpfr {
public:
    explicit Mpfr(mpfr_prec_t precision) { mpfr_init2(v_, precision); }
    ~Mpfr() { mpfr_clear(v_); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    operator mpfr_ptr() { return v_; }  // NOLINT: used as an mpfr_t

private:
    mpfr_t v_;
};

}  // namespace

WidestExponentRange::WidestExponentRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
}

WidestExponentRange::~WidestExponentRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
}

void LoadExact(mpfr_ptr x, Extended v) {
    const ComplexMath::ExtendedBits b = ComplexMath::BitsOf(v);
    const int biased = b.signAndExponent & 0x7FFF;
    const WidestExponentRange wide;
    mpfr_set_uj(x, b.significand, MPFR_RNDN);
    // Subnormals share the least normal exponent; the integer bit tells them apart.
    mpfr_mul_2si(x, x, (biased == 0 ? 1 : biased) - kBias - 63, MPFR_RNDN);
    if ((b.signAndExponent & 0x8000) != 0) mpfr_neg(x, x, MPFR_RNDN);
}

void MakeOdd(mpfr_ptr x, int ternary) {
    if (ternary == 0 || !mpfr_regular_p(x)) return;
    // Truncated: a last bit of 0 moves one unit away from zero, which sets it.
    if (mpfr_min_prec(x) < mpfr_get_prec(x)) {
        if (mpfr_sgn(x) > 0) {
            mpfr_nextabove(x);
        } else {
            mpfr_nextbelow(x);
        }
    }
}

std::optional<Extended> RoundedOnce(mpfr_srcptr x) {
    const WidestExponentRange wide;
    if (mpfr_nan_p(x) || mpfr_inf_p(x)) return std::nullopt;
    if (mpfr_zero_p(x)) return Extended(0);
    // Far beyond the range (MPFR's own largest value among them): no rounding needed.
    if (mpfr_get_exp(x) > kBeyondRangeExp) return std::nullopt;
    const bool negative = mpfr_signbit(x) != 0;
    Mpfr magnitude(mpfr_get_prec(x)), m(64);
    mpfr_abs(magnitude, x, MPFR_RNDN);
    std::uint64_t significand = 0;
    int biased = 0;
    if (mpfr_get_exp(magnitude) < kLeastNormalExp) {
        // Below the least normal: the nearest multiple of 2^-16445, at most 2^63 of them.
        mpfr_mul_2si(magnitude, magnitude, -kLeastSubnormalExponent, MPFR_RNDN);
        mpfr_rint(m, magnitude, MPFR_RNDN);
        significand = mpfr_get_uj(m, MPFR_RNDN);
        biased = (significand >> 63) != 0 ? 1 : 0;
    } else {
        mpfr_set(m, magnitude, MPFR_RNDN);
        const mpfr_exp_t e = mpfr_get_exp(m);  // m in [2^(e-1), 2^e)
        if (e > kBeyondRangeExp) return std::nullopt;
        biased = static_cast<int>(e) - 1 + kBias;
        mpfr_mul_2si(m, m, 64 - e, MPFR_RNDN);
        significand = mpfr_get_uj(m, MPFR_RNDN);
    }
    const auto top = static_cast<std::uint16_t>(biased | (negative ? 0x8000 : 0));
    return ComplexMath::FromBits(top, significand);
}

Extended NearestToDecimal(const char* text) {
    const WidestExponentRange wide;
    Mpfr x(256);
    MakeOdd(x, mpfr_strtofr(x, text, nullptr, 10, MPFR_RNDZ));
    return *RoundedOnce(x);
}

}  // namespace Oracle
