// The real part of the complex logarithm, ln|z|, approximated in MPFR without
// cancellation near |z| = 1, for the logarithm and the power.
#pragma once

#include "complex/ComplexMath.h"
#include "complex/CorrectRounding.h"

namespace ComplexMath {

// ln|z| = ½·ln(x² + y²), the squares exact. Near |z| = 1 the sum less 1 is formed
// in one rounding and goes to log1p, so nothing cancels: on [-1/2, 1] log1p
// magnifies a relative error of its argument at most 1.45 times. Elsewhere
// |ln s| >= ln 2, so the sum's rounding costs at most 1.45 units relative.
// Exactly 0 only at |z| = 1, where the sum less 1 is exactly 0.
void LogModulus(mpfr_prec_t p, TComplex z, PartApproximation& part);

}  // namespace ComplexMath
