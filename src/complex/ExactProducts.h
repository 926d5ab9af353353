// Sums of two products and complex quotients of extended values, each part the
// exact value rounded once to nearest (ties to even) in the format, to the
// subnormal grid where it is that small. The work is done on the significands as
// integers: a fast path in a 192-bit frame settles nearly every case, an exact
// 256-bit path the rest, and only quotients near a rounding boundary whose sums
// cannot be held in 256 bits go through MPFR. Both kinds of extended type take
// the same integer paths.
#pragma once

#include "complex/ComplexMath.h"

namespace ComplexMath {

// Each writes `out` only once both parts are found, so out may be z or w, and
// a fault (Overflow where a part lies beyond the range) leaves it as it was.
void RoundedProduct(const TComplex& z, const TComplex& w, TComplex& out);  // z * w
void RoundedSquare(const TComplex& z, TComplex& out);                      // z^2
// z / w; w = 0 is a DivisionByZero, or an InvalidOperation when z is 0 as well.
void RoundedQuotient(const TComplex& z, const TComplex& w, TComplex& out);

}  // namespace ComplexMath
