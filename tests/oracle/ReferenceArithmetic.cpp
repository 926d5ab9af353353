/*
 * Predicts Hypot by scaling with the larger magnitude, and returns a thrown PredictedFault as a
 * fault kind with value 0.
 */
#include "ReferenceArithmetic.h"

namespace Oracle {
namespace {

Extended Length(Extended x, Extended y) {
    if (x == 0) return Abs(y);
    if (y == 0) return Abs(x);
    // Dividing by the larger magnitude keeps |r| at most 1, so r * r cannot overflow.
    if (Abs(y) > Abs(x)) {
        const Extended r = Div(x, y);
        return Mul(Sqrt(Add(Mul(r, r), 1)), Abs(y));
    }
    const Extended r = Div(y, x);
    return Mul(Sqrt(Add(Mul(r, r), 1)), Abs(x));
}

}  // namespace

RealPrediction PredictHypot(Extended x, Extended y) {
    try {
        return {std::nullopt, Length(x, y)};
    } catch (const PredictedFault& f) {
        return {f.kind, 0};
    }
}

}  // namespace Oracle
