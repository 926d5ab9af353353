// The 80-bit extended real of the numeric model: sign, 15-bit biased exponent and
// a 64-bit significand with its explicit integer bit, every operation rounded to
// nearest with ties to even, subnormals included.
//
// On x86-64 this is the hardware long double. Elsewhere (and on x86-64 with
// CALC_SOFTWARE_EXTENDED) it is a class holding the same 80 bits, whose operations
// run in MPFR at 64 bits with the format's exponent range. Both give the same
// bits, infinities and NaNs included, so the checks written for the hardware type
// (a sum beyond the range is an infinity, 0/0 a NaN) hold for either.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <utility>

#if !defined(CALC_SOFTWARE_EXTENDED)
#if defined(__x86_64__) || defined(__i386__)
#define CALC_SOFTWARE_EXTENDED 0
#else
#define CALC_SOFTWARE_EXTENDED 1
#endif
#endif

#include <cfloat>
#include <cstring>

#if !CALC_SOFTWARE_EXTENDED
#include <cmath>
static_assert(LDBL_MANT_DIG == 64, "the hardware extended type must be the x87 80-bit format");
static_assert(LDBL_MAX_EXP == 16384, "the hardware extended type must be the x87 80-bit format");
#endif

namespace ComplexMath {

// The stored fields of an extended value, as the x87 unit keeps them in memory.
struct ExtendedBits {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    friend constexpr bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

inline constexpr bool kSoftwareExtended = CALC_SOFTWARE_EXTENDED != 0;

#if LDBL_MANT_DIG == 64
// The fields of the x87 long double and back: the one place that knows its
// memory layout (the significand's 8 bytes, then sign and exponent).
inline ExtendedBits X87Bits(long double x) {
    ExtendedBits b{};
    std::memcpy(&b.significand, &x, 8);
    std::memcpy(&b.signAndExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
    return b;
}

inline long double X87Value(ExtendedBits b) {
    long double x = 0;
    std::memcpy(&x, &b.significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &b.signAndExponent, 2);
    return x;
}
#endif

// The software type. It is built on every processor, so that an x86-64 build can
// check and time it against the hardware; a namespace of its own lets
// argument-dependent lookup find its operations and none of the core's like-named
// routines (Add, Mul, ...).
namespace Software {

class Extended {
public:
    constexpr Extended() = default;

    // Integers of up to 64 bits are exact.
    template <std::integral I>
    constexpr Extended(I value) {  // NOLINT: implicit, as for the hardware type
        if (value == 0) return;
        const bool negative = value < 0;
        std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        const int shift = std::countl_zero(magnitude);
        significand_ = magnitude << shift;
        signAndExponent_ = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (16383 + 63 - shift));
    }

    // Every double is an extended value: the conversion is exact.
    constexpr Extended(double value) {  // NOLINT: implicit, as for the hardware type
        const auto bits = std::bit_cast<std::uint64_t>(value);
        const auto sign = static_cast<std::uint16_t>((bits >> 63) << 15);
        const auto exponent = static_cast<int>((bits >> 52) & 0x7FF);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        signAndExponent_ = sign;
        if (exponent == 0x7FF) {
            signAndExponent_ = static_cast<std::uint16_t>(sign | 0x7FFF);
            significand_ = (std::uint64_t{1} << 63) | (fraction << 11) | (fraction != 0 ? std::uint64_t{1} << 62 : 0);
        } else if (exponent != 0) {
            significand_ = (std::uint64_t{1} << 63) | (fraction << 11);
            signAndExponent_ = static_cast<std::uint16_t>(sign | (exponent - 1023 + 16383));
        } else if (fraction != 0) {
            const int shift = std::countl_zero(fraction);
            significand_ = fraction << shift;
            signAndExponent_ = static_cast<std::uint16_t>(sign | (-1022 - (shift - 11) + 16383));
        }
    }

    // The platform's long double, rounded once to the extended format where it is
    // wider (IEEE binary128 on arm64); the x87 type is copied bit for bit.
    Extended(long double value);  // NOLINT: implicit, so long double literals mix in

    static constexpr Extended FromFields(std::uint16_t signAndExponent, std::uint64_t significand) {
        Extended x;
        // A pseudo-denormal (integer bit set in the subnormal exponent) is the
        // normal value with the least exponent.
        if ((signAndExponent & 0x7FFF) == 0 && (significand >> 63) != 0) signAndExponent |= 1;
        x.signAndExponent_ = signAndExponent;
        x.significand_ = significand;
        return x;
    }

    constexpr ExtendedBits Bits() const { return {significand_, signAndExponent_}; }

    explicit operator long double() const;  // exact on x86-64 and where long double is wider
    explicit operator double() const;       // rounded to nearest, infinite beyond the range

    // Truncated toward zero, as for the hardware type; the value must fit.
    template <std::integral I>
    constexpr explicit operator I() const {
        const int biased = signAndExponent_ & 0x7FFF;
        if (biased < 16383) return 0;
        const int shift = 16383 + 63 - biased;
        const std::uint64_t magnitude = shift > 0 ? significand_ >> shift : significand_;
        return SignBit() ? static_cast<I>(0 - magnitude) : static_cast<I>(magnitude);
    }

    constexpr bool IsNaN() const { return (signAndExponent_ & 0x7FFF) == 0x7FFF && (significand_ << 1) != 0; }
    constexpr bool IsInf() const { return (signAndExponent_ & 0x7FFF) == 0x7FFF && (significand_ << 1) == 0; }
    constexpr bool IsZero() const { return significand_ == 0 && (signAndExponent_ & 0x7FFF) == 0; }
    constexpr bool SignBit() const { return (signAndExponent_ & 0x8000) != 0; }

    constexpr Extended operator-() const { return FromFields(signAndExponent_ ^ 0x8000, significand_); }
    constexpr Extended operator+() const { return *this; }

    friend Extended operator+(Extended a, Extended b);
    friend Extended operator-(Extended a, Extended b);
    friend Extended operator*(Extended a, Extended b);
    friend Extended operator/(Extended a, Extended b);
    Extended& operator+=(Extended b) { return *this = *this + b; }
    Extended& operator-=(Extended b) { return *this = *this - b; }
    Extended& operator*=(Extended b) { return *this = *this * b; }
    Extended& operator/=(Extended b) { return *this = *this / b; }

    // IEEE comparisons: zeros of either sign are equal, a NaN is unordered.
    friend constexpr bool operator==(Extended a, Extended b) {
        return a.Compare(b) == std::partial_ordering::equivalent;
    }
    friend constexpr std::partial_ordering operator<=>(Extended a, Extended b) { return a.Compare(b); }

private:
    constexpr std::partial_ordering Compare(Extended b) const {
        if (IsNaN() || b.IsNaN()) return std::partial_ordering::unordered;
        if (IsZero() && b.IsZero()) return std::partial_ordering::equivalent;
        if (SignBit() != b.SignBit()) return SignBit() ? std::partial_ordering::less : std::partial_ordering::greater;
        // Same sign: the encoding orders magnitudes (biased exponent, then significand).
        const auto key = [](const Extended& x) {
            return std::pair<unsigned, std::uint64_t>{x.signAndExponent_ & 0x7FFFU, x.significand_};
        };
        const auto ka = key(*this), kb = key(b);
        if (ka == kb) return std::partial_ordering::equivalent;
        const bool magnitudeLess = ka < kb;
        return magnitudeLess != SignBit() ? std::partial_ordering::less : std::partial_ordering::greater;
    }

    std::uint64_t significand_ = 0;
    std::uint16_t signAndExponent_ = 0;
};

inline ExtendedBits BitsOf(Extended x) { return x.Bits(); }
inline constexpr Extended FromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
    return Extended::FromFields(signAndExponent, significand);
}

// significand * 2^exponent, exact where the value is representable; for constants.
constexpr Extended ExactValue(std::uint64_t significand, int exponent) {
    if (significand == 0) return Extended{};
    const int shift = std::countl_zero(significand);
    const int biased = 16383 + 63 - shift + exponent;
    if (biased >= 1) return Extended::FromFields(static_cast<std::uint16_t>(biased), significand << shift);
    // A subnormal: exponent field 0, the significand in units of 2^-16445.
    const int scale = exponent + 16445;
    return Extended::FromFields(0, scale >= 0 ? significand << scale : significand >> -scale);
}

inline constexpr Extended ExtendedMax = Extended::FromFields(0x7FFE, 0xFFFFFFFFFFFFFFFF);
inline constexpr Extended ExtendedMinNormal = Extended::FromFields(0x0001, 0x8000000000000000);
inline constexpr Extended ExtendedTrueMin = Extended::FromFields(0x0000, 0x0000000000000001);

inline bool IsFinite(Extended x) { return !x.IsNaN() && !x.IsInf(); }
inline bool IsNaN(Extended x) { return x.IsNaN(); }
inline bool IsInf(Extended x) { return x.IsInf(); }
inline bool SignBit(Extended x) { return x.SignBit(); }
inline Extended FAbs(Extended x) { return x.SignBit() ? -x : x; }
Extended RoundedSqrt(Extended x);
Extended Trunc(Extended x);
Extended FrExp(Extended x, int* exponent);
Extended ScaleB(Extended x, int n);
int ILogB(Extended x);
Extended NextAfter(Extended x, Extended toward);
inline double NarrowToDouble(Extended x) { return static_cast<double>(x); }
inline constexpr Extended Infinity() { return Extended::FromFields(0x7FFF, 0x8000000000000000); }
inline constexpr Extended QuietNaN() { return Extended::FromFields(0x7FFF, 0xC000000000000000); }

}  // namespace Software

#if !CALC_SOFTWARE_EXTENDED

using Extended = long double;

inline ExtendedBits BitsOf(Extended x) { return X87Bits(x); }

inline Extended FromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
    return X87Value({significand, signAndExponent});
}

// significand * 2^exponent, exact where the value is normal; for constants.
constexpr Extended ExactValue(std::uint64_t significand, int exponent) {
    Extended x = static_cast<Extended>(significand);
    for (; exponent > 0; --exponent) x *= 2;
    for (; exponent < 0; ++exponent) x /= 2;
    return x;
}

inline constexpr Extended ExtendedMax = LDBL_MAX;
inline constexpr Extended ExtendedMinNormal = LDBL_MIN;
inline constexpr Extended ExtendedTrueMin = LDBL_TRUE_MIN;

// The operations the core needs beyond + - * / and the comparisons. Each is exact
// or rounds once, as its IEEE 754 counterpart does.
inline bool IsFinite(Extended x) { return std::isfinite(x); }
inline bool IsNaN(Extended x) { return std::isnan(x); }
inline bool IsInf(Extended x) { return std::isinf(x); }
inline bool SignBit(Extended x) { return std::signbit(x); }
inline Extended FAbs(Extended x) { return std::fabs(x); }
inline Extended RoundedSqrt(Extended x) { return std::sqrt(x); }  // NaN below zero
inline Extended Trunc(Extended x) { return std::trunc(x); }
inline Extended FrExp(Extended x, int* exponent) { return std::frexp(x, exponent); }
inline Extended ScaleB(Extended x, int n) { return std::scalbn(x, n); }
inline int ILogB(Extended x) { return std::ilogb(x); }
inline Extended NextAfter(Extended x, Extended toward) { return std::nextafter(x, toward); }
inline double NarrowToDouble(Extended x) { return static_cast<double>(x); }  // infinite beyond the range
inline constexpr Extended Infinity() { return __builtin_infl(); }
inline constexpr Extended QuietNaN() { return __builtin_nanl(""); }

#else

using Software::BitsOf;
using Software::ExactValue;
using Software::Extended;
using Software::ExtendedMax;
using Software::ExtendedMinNormal;
using Software::ExtendedTrueMin;
using Software::FAbs;
using Software::FrExp;
using Software::FromBits;
using Software::ILogB;
using Software::Infinity;
using Software::IsFinite;
using Software::IsInf;
using Software::IsNaN;
using Software::NarrowToDouble;
using Software::NextAfter;
using Software::QuietNaN;
using Software::RoundedSqrt;
using Software::ScaleB;
using Software::SignBit;
using Software::Trunc;

#endif

}  // namespace ComplexMath
