// Comparisons of complex values for the core's tests.
#pragma once

#include "Extended.h"
#include "complex/ComplexMath.h"

namespace TestSupport {

inline ::testing::AssertionResult SameComplex(ComplexMath::TComplex expected, ComplexMath::TComplex actual) {
    const auto re = SameBits(expected.Re, actual.Re);
    const auto im = SameBits(expected.Im, actual.Im);
    if (re && im) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Re: " << (re ? "same" : re.message())
                                         << "; Im: " << (im ? "same" : im.message());
}

// Each part within `rel` of a value known to about fifteen or more digits.
inline ::testing::AssertionResult NearComplex(ComplexMath::TComplex expected, ComplexMath::TComplex actual,
                                              Extended rel = 5e-15L) {
    const auto re = Near(expected.Re, actual.Re, rel);
    const auto im = Near(expected.Im, actual.Im, rel);
    if (re && im) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Re: " << (re ? "near" : re.message())
                                         << "; Im: " << (im ? "near" : im.message());
}

}  // namespace TestSupport
