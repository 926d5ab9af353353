// Fixed pools of varied operands shared by every benchmark. The values come from
// a fixed-seed generator at run time, so the compiler cannot fold them and the
// branch predictor sees a different operand on each iteration.
#pragma once

#include <complex>
#include <cstddef>
#include <string>
#include <vector>

#include "complex/ComplexMath.h"

using ComplexMath::Extended;

namespace Bench {

inline constexpr std::size_t kPoolSize = 1024;  // a power of two: the index wraps with a mask
inline constexpr std::size_t kPoolMask = kPoolSize - 1;
// The second operand of a two-operand routine is taken this far ahead in the pool,
// so that z and w are unrelated and z / z never happens.
inline constexpr std::size_t kSecondOffset = 517;

inline std::size_t Next(std::size_t i) { return (i + 1) & kPoolMask; }
inline std::size_t Second(std::size_t i) { return (i + kSecondOffset) & kPoolMask; }

// The standard side is the platform's long double, which is the extended type
// itself in the default x86-64 build; in a build with the software type the
// pairs compare the core against the hardware it stands in for.
using StdReal = long double;
using StdComplex = std::complex<StdReal>;

// Complex operands with both parts of magnitude in [1/16, 16), random signs and
// full 64-bit significands: moderate enough that no routine faults, varied
// enough to take every ordinary branch.
const std::vector<ComplexMath::TComplex>& CheckedPool();
// The same values as std::complex.
const std::vector<StdComplex>& StdPool();

// Real operands for the number text conversions: small integers, simple
// fractions, moderate values and a share of large and tiny exponents.
const std::vector<Extended>& RealTextPool();
// The same values as long double, for snprintf.
const std::vector<StdReal>& StdRealTextPool();
// NumberToText(x, 15) of each RealTextPool value, e.g. "0,333333333333333".
const std::vector<std::string>& CommaTexts();
// The same texts with a full stop instead of the decimal comma, for strtold.
const std::vector<std::string>& PointTexts();

}  // namespace Bench
