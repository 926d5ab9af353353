// Reproducible operands over the whole extended range, weighted towards the
// places where the routines change behaviour.
#pragma once

#include <cstdint>
#include <random>

#include "complex/ComplexMath.h"

namespace Oracle {

using ComplexMath::Extended;

// Assembles a value from its fields: sign, 15-bit biased exponent and the
// 64-bit significand with its explicit integer bit.
Extended FromFields(bool negative, std::uint16_t biasedExponent, std::uint64_t significand);

// How many operands a test draws: `count` times the factor in the environment
// variable ORACLE_OPERAND_SCALE, at least 1 (e.g. 0.1 where the tests run under
// emulation, 10 for a deeper run on one machine). Unset, empty or not a positive
// number, the factor is 1.
int ScaledCount(int count);

class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed) : rng_(seed) {}

    // A mix of the kinds below.
    Extended Next();

    Extended AnyNormal();  // exponent uniform over the whole normal range
    Extended Subnormal();  // random significand below the least normal
    Extended Boundary();   // a few units in the last place from a critical value
    Extended Moderate();   // exponent within +-80, where sums cancel and round

    // Parts drawn by Next(), sometimes tied together (equal magnitudes, a zero part).
    ComplexMath::TComplex NextComplex();

    // Exponents in the ilogb convention, from the least subnormal's -16445 to 16383.
    static constexpr long kLowestExponent = -16445;
    static constexpr long kHighestExponent = 16383;
    long AnyExponent();  // uniform over the whole range, subnormals included

    // A random significand (often a short one) and sign at this exponent.
    Extended WithExponent(long exponent);

    // Parts within 70 places of the exponent, sometimes a zero part or equal
    // magnitudes: the products of two such numbers meet at every alignment.
    ComplexMath::TComplex Clustered(long exponent);

    // A random magnitude in [lo, hi] (0 < lo < hi) with a full random
    // significand, and a random sign.
    Extended InRange(Extended lo, Extended hi);
    ComplexMath::TComplex InBox(Extended lo, Extended hi);

    bool Coin() { return (rng_() & 1U) != 0; }
    std::uint64_t Bits() { return rng_(); }
    unsigned Below(unsigned n) { return static_cast<unsigned>(rng_() % n); }

private:
    std::mt19937_64 rng_;
};

}  // namespace Oracle
