#include "Operands.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

using ComplexMath::ILogB;
using ComplexMath::NextAfter;

using ComplexMath::Extended;
using ComplexMath::ExtendedMax;
using ComplexMath::ExtendedMinNormal;
using ComplexMath::ExtendedTrueMin;

namespace Oracle {
namespace {

constexpr std::uint64_t kIntegerBit = 0x8000000000000000ULL;

// Values where squares, sums of squares or the scaling decisions cross the
// edges of the range, or where 1 + r^2 rounds on a tie.
const std::array<Extended, 20> kCritical = {
    0x1p8192L,                            // squares overflow from here up
    0xB504F333F9DE6484p-63L * 0x1p8191L,  // sqrt 2 * 2^8191: sum of two equal squares overflows
    0xB504F333F9DE6484p-63L * 0x1p8190L,
    0x1p-8191L,  // squares fall below the least normal
    0xB504F333F9DE6484p-63L * 0x1p-8192L,
    0x1p-8222L,  // squares around the least subnormal
    0x1p-8223L,  // square is half the least subnormal
    0xB504F333F9DE6484p-63L * 0x1p-8223L,
    ExtendedMax,
    ExtendedMax / 2,
    ExtendedMinNormal,
    ExtendedTrueMin,
    0x1p16380L,  // dividend scaling threshold
    0x1p16383L,
    0x1p-16382L * 0x1p-32L,
    1.0L,
    2.0L,
    0x1p32L,  // r^2 = 2^-64: 1 + r^2 is a tie
    0x1p-32L,
    0x1p-31L,
};

}  // namespace

int ScaledCount(int count) {
    const char* text = std::getenv("ORACLE_OPERAND_SCALE");
    if (text == nullptr || *text == 0) return count;
    char* end = nullptr;
    const double factor = std::strtod(text, &end);
    // Text that is not wholly a positive number leaves the count as it is.
    if (*end != 0 || !(factor > 0) || !std::isfinite(factor)) return count;
    const double scaled = std::ceil(count * factor);
    if (scaled >= INT_MAX) return INT_MAX;
    return scaled < 1 ? 1 : static_cast<int>(scaled);
}

Extended FromFields(bool negative, std::uint16_t biasedExponent, std::uint64_t significand) {
    unsigned char bytes[sizeof(Extended)] = {};
    std::memcpy(bytes, &significand, 8);
    const auto top = static_cast<std::uint16_t>(biasedExponent | (negative ? 0x8000U : 0U));
    std::memcpy(bytes + 8, &top, 2);
    Extended x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

Extended OperandSource::AnyNormal() {
    const auto exponent = static_cast<std::uint16_t>(1 + Below(0x7FFE));
    return FromFields(Coin(), exponent, rng_() | kIntegerBit);
}

Extended OperandSource::Subnormal() {
    std::uint64_t significand = rng_() & ~kIntegerBit;
    significand >>= Below(64);  // all bit lengths, down to the least subnormal
    if (significand == 0) significand = 1;
    return FromFields(Coin(), 0, significand);
}

Extended OperandSource::Boundary() {
    Extended x = kCritical[Below(kCritical.size())];
    const int steps = static_cast<int>(Below(9)) - 4;
    for (int i = 0; i < steps; ++i) x = NextAfter(x, ExtendedMax);
    for (int i = 0; i > steps; --i) x = NextAfter(x, 0.0L);
    return Coin() ? -x : x;
}

Extended OperandSource::Moderate() {
    const auto exponent = static_cast<std::uint16_t>(0x3FFF - 80 + Below(161));
    std::uint64_t significand = rng_() | kIntegerBit;
    // Short significands make exact products, exact cancellations and ties common.
    if (Coin()) significand &= ~((std::uint64_t{1} << Below(63)) - 1);
    return FromFields(Coin(), exponent, significand);
}

Extended OperandSource::Next() {
    const unsigned kind = Below(100);
    if (kind < 55) return AnyNormal();
    if (kind < 65) return Subnormal();
    if (kind < 85) return Boundary();
    if (kind < 95) return Moderate();
    return Coin() ? -0.0L : 0.0L;
}

ComplexMath::TComplex OperandSource::NextComplex() {
    ComplexMath::TComplex z{Next(), Next()};
    switch (Below(10)) {
        case 0: z.Im = Coin() ? z.Re : -z.Re; break;  // equal magnitudes
        case 1: z.Im = Coin() ? 0.0L : -0.0L; break;
        case 2: z.Re = Coin() ? 0.0L : -0.0L; break;
        default: break;
    }
    return z;
}

long OperandSource::AnyExponent() {
    return kLowestExponent + static_cast<long>(Below(static_cast<unsigned>(kHighestExponent - kLowestExponent + 1)));
}

Extended OperandSource::WithExponent(long exponent) {
    std::uint64_t significand = rng_();
    if (Coin()) significand &= ~((std::uint64_t{1} << Below(63)) - 1);
    if (exponent >= -16382) {
        return FromFields(Coin(), static_cast<std::uint16_t>(0x3FFF + exponent), significand | kIntegerBit);
    }
    // A subnormal: the leading bit sits `exponent + 16445` places above the lowest.
    const auto lead = static_cast<unsigned>(exponent - kLowestExponent);
    const std::uint64_t top = std::uint64_t{1} << lead;
    return FromFields(Coin(), 0, (significand & (top - 1)) | top);
}

ComplexMath::TComplex OperandSource::Clustered(long exponent) {
    const auto near = [&] {
        const long e = exponent + static_cast<long>(Below(141)) - 70;
        return WithExponent(e < kLowestExponent ? kLowestExponent : e > kHighestExponent ? kHighestExponent : e);
    };
    ComplexMath::TComplex z{near(), near()};
    switch (Below(10)) {
        case 0: z.Im = Coin() ? z.Re : -z.Re; break;
        case 1: z.Im = Coin() ? 0.0L : -0.0L; break;
        case 2: z.Re = Coin() ? 0.0L : -0.0L; break;
        default: break;
    }
    return z;
}

Extended OperandSource::InRange(Extended lo, Extended hi) {
    const int low = ILogB(lo), high = ILogB(hi);
    for (;;) {
        const int e = low + static_cast<int>(Below(static_cast<unsigned>(high - low + 1)));
        const Extended x = FromFields(false, static_cast<std::uint16_t>(0x3FFF + e), rng_() | kIntegerBit);
        if (x >= lo && x <= hi) return Coin() ? -x : x;
    }
}

ComplexMath::TComplex OperandSource::InBox(Extended lo, Extended hi) { return {InRange(lo, hi), InRange(lo, hi)}; }

}  // namespace Oracle
