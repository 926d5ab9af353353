// The prediction of Hypot: its documented steps carried out in the reference
// arithmetic of Extended80.h.
#pragma once

#include <optional>

#include "Extended80.h"

namespace Oracle {

struct RealPrediction {
    std::optional<FaultKind> fault;
    Extended value = 0;
};

RealPrediction PredictHypot(Extended x, Extended y);

}  // namespace Oracle
