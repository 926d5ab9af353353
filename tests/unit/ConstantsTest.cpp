/*
 * Pins the library's constants to exact 80-bit encodings, a sign-and-exponent word plus a 64-bit
 * significand, then checks how they relate by arithmetic and order, so an edit to a literal shows
 * up twice.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "Extended.h"
#include "complex/ComplexMath.h"

using namespace ComplexMath;
using TestSupport::BitsOf;

namespace {

struct ConstantRow {
    const char* name;
    Extended value;
    std::uint16_t signAndExponent;
    std::uint64_t significand;
};

TEST(Constants, HaveTheirExactBitPatterns) {
    const ConstantRow rows[] = {
        {"PiExt", PiExt, 0x4000, 0xC90FDAA22168C232ULL},
        {"HalfPiExt", HalfPiExt, 0x3FFF, 0xC90FDAA22168C232ULL},
        {"QuarterPiExt", QuarterPiExt, 0x3FFE, 0xC90FDAA22168C234ULL},
        {"ExpCutoff", ExpCutoff, 0xC00C, 0xB17217F7D1CF79A1ULL},
        {"LnNearOne", LnNearOne, 0x3FE2, 0xE9A56EBBA9CCB31BULL},
    };
    for (const ConstantRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BitsOf(row.value).signAndExponent, row.signAndExponent);
        EXPECT_EQ(BitsOf(row.value).significand, row.significand);
    }
}

TEST(Constants, RelateAsDocumented) {
    // PiExt sits three units below the correctly rounded pi, QuarterPiExt two above PiExt/4.
    EXPECT_EQ(HalfPiExt, PiExt / 2);
    // PiExt / 4 keeps PiExt's significand, ending in C232, and QuarterPiExt ends in C234: two
    // steps toward 1, which lies above both.
    EXPECT_EQ(NextAfter(NextAfter(PiExt / 4, 1.0L), 1.0L), QuarterPiExt);
    EXPECT_LT(PiExt, 3.14159265358979323846264338327950288L);
    // The bounds are 1e-10 apart, so they catch a wrong digit but leave the last bits to the
    // table.
    EXPECT_LT(ExpCutoff, -11356.5234062941L);
    EXPECT_GT(ExpCutoff, -11356.5234062942L);
}

}  // namespace
