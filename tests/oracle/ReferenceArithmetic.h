// Predictions for the exactly rounded complex routines: the documented steps
// carried out in the reference arithmetic of Extended80.h.
#pragma once

#include <optional>

#include "Extended80.h"
#include "complex/ComplexMath.h"

namespace Oracle {

using ComplexMath::TComplex;

// What a routine must do to its destination: either finish with `after` as the
// result, or fault with `fault`, leaving `after` as the earlier steps wrote it.
struct Prediction {
    std::optional<FaultKind> fault;
    TComplex after;
    bool scaled = false;  // CDiv and CInv: the plain formula left the range
};

struct RealPrediction {
    std::optional<FaultKind> fault;
    Extended value = 0;
};

RealPrediction PredictHypot(Extended x, Extended y);
Prediction PredictCMul(TComplex z, TComplex w);
Prediction PredictCSqr(TComplex z);
Prediction PredictCDiv(TComplex z, TComplex w);
Prediction PredictCInv(TComplex z);
Prediction PredictCSqrt(TComplex z);

// Below the least normal the squares of the divisor have lost bits, and the
// quotient leaves the plain formula.
inline constexpr Extended kLeastNormal = ComplexMath::ExtendedMinNormal;

}  // namespace Oracle
