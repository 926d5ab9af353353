// Helpers for tests on 80-bit extended values: exact bit comparison, distance in
// units in the last place, and a readable form of the bits for failure messages.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "complex/Extended.h"

namespace TestSupport {

using ComplexMath::Extended;
using ComplexMath::ExtendedBits;

using ComplexMath::BitsOf;

// The fields in hexadecimal and the value to 17 digits: "3FFF:8000000000000000 (1)".
inline std::string Hex(Extended x) {
    const ExtendedBits b = BitsOf(x);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04X:%016" PRIX64 " (%.17g)", static_cast<unsigned>(b.signAndExponent),
                  b.significand, ComplexMath::NarrowToDouble(x));
    return buf;
}

// Same value and the same sign, zeros included.
inline ::testing::AssertionResult SameBits(Extended expected, Extended actual) {
    if (BitsOf(expected) == BitsOf(actual)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << Hex(expected) << ", got " << Hex(actual);
}

// Units in the last place between two finite values of the same magnitude range.
inline Extended UlpsBetween(Extended a, Extended b) {
    using namespace ComplexMath;
    if (a == b) return 0;
    const Extended larger = FAbs(a) > FAbs(b) ? FAbs(a) : FAbs(b);
    const int e = std::max(ILogB(larger), -16382);
    return FAbs(a - b) / ScaleB(Extended(1), e - 63);
}

inline ::testing::AssertionResult WithinUlps(Extended expected, Extended actual, Extended ulps) {
    const Extended d = UlpsBetween(expected, actual);
    if (d <= ulps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << Hex(expected) << ", got " << Hex(actual) << ", "
                                         << ComplexMath::NarrowToDouble(d) << " ulps apart";
}

// For values known to about fifteen digits: relative error at most `rel`.
inline ::testing::AssertionResult Near(Extended expected, Extended actual, Extended rel = 5e-15L) {
    using ComplexMath::FAbs;
    const Extended tolerance = FAbs(expected) * rel;
    if (FAbs(expected - actual) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected about " << ComplexMath::NarrowToDouble(expected) << ", got "
                                         << Hex(actual);
}

}  // namespace TestSupport
