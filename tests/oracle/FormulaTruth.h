// True values where MPC is too slow to serve as the oracle: the direct functions
// of tiny arguments (and the tangents of large hyperbolic parts), the inverse
// functions of tiny arguments and near the axes. They come from real MPFR formulas with a proven
// bound on each part's relative error, rounded only once that bound settles the
// rounding.
#pragma once

#include <optional>

#include "MpcTruth.h"

namespace Oracle {

// Parts at most this large count as tiny: the series of the inverse functions
// converge past 2^-116 in two terms.
inline constexpr double kTinyPart = 0x1p-30;

// The truth by formula where this oracle uses one instead of MPC (see
// UsesFormula), else empty; `always` takes the formula anywhere (to check it).
// The flags give zero parts of z their side of a cut.
std::optional<Truth> FormulaResult(Function f, const ComplexMath::TComplex& z, bool reNegativeZero = false,
                                   bool imNegativeZero = false, bool always = false);

bool UsesFormula(Function f, const ComplexMath::TComplex& z);

}  // namespace Oracle
