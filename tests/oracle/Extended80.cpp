#include "Extended80.h"

#include <cmath>

#include <mpfr.h>

#include "complex/ExtendedMpfr.h"

using ComplexMath::FAbs;

using ComplexMath::Extended;

namespace Oracle {
namespace {

// 64-bit precision with the exponent range of the extended format: 2^-16445 is
// the least subnormal (exponent -16444 in MPFR's [0.5, 1) convention) and the
// largest value lies just below 2^16384. Set before any value is created.
constexpr mpfr_prec_t kPrecision = 64;
constexpr mpfr_exp_t kEmin = -16444;
constexpr mpfr_exp_t kEmax = 16384;

struct Registers {
    mpfr_t a;
    mpfr_t b;
    mpfr_t r;
    Registers() {
        mpfr_set_emin(kEmin);
        mpfr_set_emax(kEmax);
        mpfr_init2(a, kPrecision);
        mpfr_init2(b, kPrecision);
        mpfr_init2(r, kPrecision);
    }
    ~Registers() {
        mpfr_clear(a);
        mpfr_clear(b);
        mpfr_clear(r);
    }
    Registers(const Registers&) = delete;
    Registers& operator=(const Registers&) = delete;
};

Registers& Regs() {
    static Registers regs;
    return regs;
}

// The exponent range is process-wide state; fixing it at start-up keeps every
// MPFR value of the program, high-precision ones included, created under it.
[[maybe_unused]] const bool kRangeFixed = (Regs(), true);

// Subnormalising after the 64-bit rounding uses the ternary value, so the
// result is the single rounding of the exact value, not a double rounding.
Extended Finish(mpfr_t r, int ternary) {
    mpfr_subnormalize(r, ternary, MPFR_RNDN);
    if (mpfr_inf_p(r) != 0) throw PredictedFault{FaultKind::Overflow};
    return ComplexMath::FromMpfr(r);
}

template <typename Operation>
Extended Binary(Extended x, Extended y, Operation op) {
    Registers& regs = Regs();
    ComplexMath::ToMpfr(regs.a, x);
    ComplexMath::ToMpfr(regs.b, y);
    return Finish(regs.r, op(regs.r, regs.a, regs.b, MPFR_RNDN));
}

}  // namespace

const char* FaultName(FaultKind kind) {
    switch (kind) {
        case FaultKind::InvalidOperation: return "InvalidOperation";
        case FaultKind::DivisionByZero: return "DivisionByZero";
        case FaultKind::Overflow: return "Overflow";
    }
    return "?";
}

Extended Add(Extended a, Extended b) { return Binary(a, b, mpfr_add); }
Extended Mul(Extended a, Extended b) { return Binary(a, b, mpfr_mul); }

Extended Div(Extended a, Extended b) {
    if (b == 0) {
        if (a == 0) throw PredictedFault{FaultKind::InvalidOperation};
        throw PredictedFault{FaultKind::DivisionByZero};
    }
    return Binary(a, b, mpfr_div);
}

Extended Sqrt(Extended x) {
    if (x < 0) throw PredictedFault{FaultKind::InvalidOperation};
    Registers& regs = Regs();
    ComplexMath::ToMpfr(regs.a, x);
    return Finish(regs.r, mpfr_sqrt(regs.r, regs.a, MPFR_RNDN));
}

Extended Abs(Extended x) { return FAbs(x); }

}  // namespace Oracle
