// Helpers for tests on 80-bit extended values: exact bit comparison, distance in
// units in the last place, and a readable hexadecimal form for failure messages.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace TestSupport {

struct ExtendedBits {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
};

inline ExtendedBits BitsOf(long double x) {
    ExtendedBits b{};
    std::memcpy(&b.significand, &x, 8);
    std::memcpy(&b.signAndExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
    return b;
}

inline std::string Hex(long double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%La", x);
    return buf;
}

// Same value and the same sign, zeros included.
inline ::testing::AssertionResult SameBits(long double expected, long double actual) {
    const ExtendedBits e = BitsOf(expected), a = BitsOf(actual);
    if (e.significand == a.significand && e.signAndExponent == a.signAndExponent) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << Hex(expected) << ", got " << Hex(actual);
}

// Units in the last place between two finite values of the same magnitude range.
inline long double UlpsBetween(long double a, long double b) {
    if (a == b) return 0;
    const int e = std::max(std::ilogb(std::fmax(std::fabs(a), std::fabs(b))), -16382);
    return std::fabs(a - b) / std::scalbn(1.0L, e - 63);
}

inline ::testing::AssertionResult WithinUlps(long double expected, long double actual, long double ulps) {
    const long double d = UlpsBetween(expected, actual);
    if (d <= ulps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << Hex(expected) << " (" << static_cast<double>(expected)
                                         << "), got " << Hex(actual) << ", " << static_cast<double>(d) << " ulps apart";
}

// For values known to about fifteen digits: relative error at most `rel`.
inline ::testing::AssertionResult Near(long double expected, long double actual, long double rel = 5e-15L) {
    const long double tolerance = std::fabs(expected) * rel;
    if (std::fabs(expected - actual) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected about " << static_cast<double>(expected) << ", got "
                                         << Hex(actual);
}

}  // namespace TestSupport
