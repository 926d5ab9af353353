// An MPC number that frees itself, and the rounding of a 64-bit MPC result to the
// format, for the routines that take MPC's correctly rounded functions.
#pragma once

#include <mpc.h>

#include "complex/ComplexMath.h"
#include "complex/CorrectRounding.h"
#include "complex/ExtendedMpfr.h"

namespace ComplexMath {

// An MPC number that frees itself.
class BigComplex {
public:
    explicit BigComplex(mpfr_prec_t precision) { mpc_init2(v_, precision); }
    BigComplex(mpfr_prec_t precision, TComplex z) : BigComplex(precision) {
        ToMpfr(mpc_realref(v_), z.Re);
        ToMpfr(mpc_imagref(v_), z.Im);
    }
    ~BigComplex() { mpc_clear(v_); }
    BigComplex(const BigComplex&) = delete;
    BigComplex& operator=(const BigComplex&) = delete;

    operator mpc_ptr() { return v_; }
    operator mpc_srcptr() const { return v_; }
    mpc_ptr get() { return v_; }

private:
    mpc_t v_;
};

// A 64-bit MPC result with its ternary value, each part rounded once more to the
// format's range and subnormal grid, which that ternary makes one rounding.
inline TComplex Finished(mpc_srcptr r, int inex) {
    return {RoundedToFormat(mpc_realref(r), MPC_INEX_RE(inex)), RoundedToFormat(mpc_imagref(r), MPC_INEX_IM(inex))};
}

}  // namespace ComplexMath
