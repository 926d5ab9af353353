// Decimal conversions of the extended type, correctly rounded in both directions,
// independent of the process locale's decimal point on reading.
#pragma once

#include <cstddef>

#include "complex/Extended.h"

namespace ComplexMath {

// Writes |x| (finite) as "d.ddddddddddddddddde±xx" with 18 significant digits,
// correctly rounded with ties to even; the point is the process locale's.
// Returns the length, as snprintf does.
int PrintEighteenDigits(char* out, std::size_t size, Extended x);

// Reads a C-syntax decimal ("-12.5e-3": sign, digits, '.', digits, 'e', exponent),
// correctly rounded to the format with gradual underflow; an infinity where the
// value lies beyond the range.
Extended ReadDecimal(const char* text);

}  // namespace ComplexMath
