// NumberToText against hand-worked rows: the value, its digits correctly rounded
// to 18, the half-up cut to the precision, and the layout chosen by the decimal
// exponent E of |x| = 0.d1d2... * 10^E.
#include "Extended.h"
#include "calc/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

using ComplexMath::Extended;
using ComplexMath::ExtendedMax;
using ComplexMath::ExtendedMinNormal;
using ComplexMath::ExtendedTrueMin;

namespace {

struct WriteRow {
    const char* name;
    Extended x;
    int precision;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const WriteRow& row) {
    return out << row.name << ": x = " << TestSupport::Hex(row.x) << ", precision " << row.precision;
}

class Write : public testing::TestWithParam<WriteRow> {};

TEST_P(Write, GivesTheText) {
    const WriteRow& row = GetParam();
    EXPECT_EQ(Calc::NumberToText(row.x, row.precision), row.expected);
}

std::string RowName(const testing::TestParamInfo<WriteRow>& info) { return info.param.name; }

// The rows that every display of the calculator relies on, at precision 15.
const WriteRow kCommonRows[] = {
    {"Zero", 0.0L, 15, "0"},
    {"Five", 5.0L, 15, "5"},
    {"MinusTwoAndAHalf", -2.5L, 15, "-2,5"},
    {"MinusOneEighth", -0.125L, 15, "-0,125"},
    {"OneThird", 1.0L / 3.0L, 15, "0,333333333333333"},
    {"TwoThirds", 2.0L / 3.0L, 15, "0,666666666666667"},
    {"TwentyTwoSevenths", 22.0L / 7.0L, 15, "3,14285714285714"},
    {"OneTenthPlusTwoTenthsInExtended", 0.1L + 0.2L, 15, "0,3"},
    {"TenToTheFourteenth", 1e14L, 15, "100000000000000"},
    {"FifteenDigitInteger", 123456789012345.0L, 15, "123456789012345"},
    {"TenToTheFifteenth", 1e15L, 15, "1E15"},
    {"EighteenDigitInteger", 123456789012345678.0L, 15, "1,23456789012346E17"},
    {"OneTenThousandth", 0.0001L, 15, "0,0001"},
    {"ZeroPoint000123", 0.000123L, 15, "0,000123"},
    {"OneHundredThousandth", 0.00001L, 15, "1E-5"},
    {"OneAndAHalfTimesTenToMinusSeven", 1.5e-7L, 15, "1,5E-7"},
    {"MinusOneAndAHalfTimesTenTo300", -1.5e300L, 15, "-1,5E300"},
};
INSTANTIATE_TEST_SUITE_P(Common, Write, testing::ValuesIn(kCommonRows), RowName);

const WriteRow kSmallPrecisionRows[] = {
    {"OneTwoThreeAtTwo", 123.0L, 2, "1,2E2"},
    {"TwelveAtTwo", 12.0L, 2, "12"},
    {"FiveSeventyFiveAtTwo", 5.75L, 2, "5,8"},
    {"OneHalfAtTwo", 0.5L, 2, "0,5"},
    {"NinetyNineAndAHalfAtTwo", 99.5L, 2, "1E2"},
    {"HundredAtThree", 100.0L, 3, "100"},
    {"ThousandAtThree", 1000.0L, 3, "1E3"},
    {"TwoThirdsAtTwo", 2.0L / 3.0L, 2, "0,67"},
    {"MinusTwoThirdsAtTwo", -2.0L / 3.0L, 2, "-0,67"},
};
INSTANTIATE_TEST_SUITE_P(SmallPrecision, Write, testing::ValuesIn(kSmallPrecisionRows), RowName);

// Below 2 acts as 2, above 18 acts as 18.
const WriteRow kClampRows[] = {
    {"OneTwoThreeAtOne", 123.0L, 1, "1,2E2"},
    {"OneTwoThreeAtZero", 123.0L, 0, "1,2E2"},
    {"FiveSeventyFiveAtOne", 5.75L, 1, "5,8"},
    {"FiveSeventyFiveAtZero", 5.75L, 0, "5,8"},
    {"NinetyNineAndAHalfAtZero", 99.5L, 0, "1E2"},
    {"OneThirdAtOne", 1.0L / 3.0L, 1, "0,33"},
    {"OneThirdAtMinusOne", 1.0L / 3.0L, -1, "0,33"},
    {"OneThirdAtSmallestInt", 1.0L / 3.0L, INT_MIN, "0,33"},
    {"OneThirdAtEighteen", 1.0L / 3.0L, 18, "0,333333333333333333"},
    {"OneThirdAtNineteen", 1.0L / 3.0L, 19, "0,333333333333333333"},
    {"OneThirdAtHundred", 1.0L / 3.0L, 100, "0,333333333333333333"},
    {"OneThirdAtLargestInt", 1.0L / 3.0L, INT_MAX, "0,333333333333333333"},
    {"TwoThirdsAtEighteen", 2.0L / 3.0L, 18, "0,666666666666666667"},
    {"TwoThirdsAtNineteen", 2.0L / 3.0L, 19, "0,666666666666666667"},
    // The clamped precision also chooses the layout, not only the digits.
    {"TwelveAtOneStaysInteger", 12.0L, 1, "12"},
    {"TwelveAtSmallestIntStaysInteger", 12.0L, INT_MIN, "12"},
    {"HundredAtZeroIsExponentLayout", 100.0L, 0, "1E2"},
    {"TenToEighteenAtNineteen", 1e18L, 19, "1E18"},
    {"TenToEighteenAtLargestInt", 1e18L, INT_MAX, "1E18"},
    {"EighteenDigitIntegerAtHundred", 123456789012345678.0L, 100, "123456789012345678"},
};
INSTANTIATE_TEST_SUITE_P(Clamp, Write, testing::ValuesIn(kClampRows), RowName);

// The 18-digit rounding comes first and the half-up cut works on its digits: a
// value just below a half at digit p+1 still rounds up once its 18 digits end
// in ...5000. Rounding the exact value to p digits would give the lower text.
const WriteRow kTwoStepRows[] = {
    // 0,123456789012345499994..., 18 digits 0,123456789012345500
    {"SixteenthDigitJustBelowHalf", 0xf.cd6e9ba37b291cp-7L, 15, "0,123456789012346"},
    {"SixteenthDigitJustBelowHalfAtSixteen", 0xf.cd6e9ba37b291cp-7L, 16, "0,1234567890123455"},
    {"SixteenthDigitJustBelowHalfAtEighteen", 0xf.cd6e9ba37b291cp-7L, 18, "0,1234567890123455"},
    // 9,949999999999999999826...
    {"NineNinetyFiveAtTwo", 9.95L, 2, "10"},
    // 0,144999999999999999996...
    {"ZeroPoint145AtTwo", 0.145L, 2, "0,15"},
    // 1,249999999999999999957...E-100
    {"OnePoint25TimesTenToMinus100AtTwo", 1.25e-100L, 2, "1,3E-100"},
    // 99,949999999999999999722...
    {"NinetyNinePoint95AtThree", 99.95L, 3, "100"},
    // 0,999949999999999999977...
    {"ZeroPoint99995AtFour", 0.99995L, 4, "1"},
};
INSTANTIATE_TEST_SUITE_P(TwoStep, Write, testing::ValuesIn(kTwoStepRows), RowName);

// Ties at digit 18 go to the even digit (these integers are exact in 64 bits).
const WriteRow kEighteenDigitTieRows[] = {
    {"TieToEvenDown", 1000000000000000005.0L, 18, "1E18"},
    {"TieToEvenUpFromOne", 1000000000000000015.0L, 18, "1,00000000000000002E18"},
    {"TieToEvenDownToTwo", 1000000000000000025.0L, 18, "1,00000000000000002E18"},
    {"TieToEvenUpFromThree", 1000000000000000035.0L, 18, "1,00000000000000004E18"},
    // A tie that rounds up through all nines adds a digit and so moves the
    // number into the exponent layout; the even neighbour stays an integer.
    {"TieCarriesOutOfIntegerLayout", 999999999999999999.5L, 18, "1E18"},
    {"TieToEvenStaysInteger", 999999999999999998.5L, 18, "999999999999999998"},
    {"TieCarriesToTenToNineteen", 9999999999999999995.0L, 18, "1E19"},
    {"TieToEvenBelowTenToNineteen", 9999999999999999985.0L, 18, "9,99999999999999998E18"},
    // 1 + 2^-63 and 1 - 2^-64 both lie within half a unit of the 18th digit of 1.
    {"JustAboveOne", 0x8.000000000000001p-3L, 18, "1"},
    {"JustBelowOneCarriesInTheFirstRounding", 0xf.fffffffffffffffp-4L, 18, "1"},
};
INSTANTIATE_TEST_SUITE_P(EighteenDigitTie, Write, testing::ValuesIn(kEighteenDigitTieRows), RowName);

// Half-up on the magnitude, with carries through nines.
const WriteRow kCarryRows[] = {
    {"ExactHalfRoundsUp", 1.25L, 2, "1,3"},
    {"ExactHalfRoundsUpInMagnitudeWhenNegative", -1.25L, 2, "-1,3"},
    {"ExactHalfBelowOne", 0.125L, 2, "0,13"},
    {"CarryIntoSecondDigit", 1.35L, 2, "1,4"},
    {"CarryThroughNinesKeepsLeadingDigit", 1.995L, 3, "2"},
    {"CarryLeavesIntegerFilledWithZero", 19.95L, 3, "20"},
    {"CarryOutOfFirstDigitStaysInteger", 9.99999L, 4, "10"},
    {"CarryOutOfFirstDigitToExponentAtFive", 99999.5L, 5, "1E5"},
    {"CarryOutOfFirstDigitToExponentAtSix", 999999.5L, 6, "1E6"},
    {"CarryPushesIntegerPastPrecision", 999.5L, 3, "1E3"},
    {"CarryFromBelowOneToOne", 0.99995L, 4, "1"},
    {"CarryBelowOneNegative", -0.0099995L, 4, "-0,01"},
    {"CarryFromExponentLayoutIntoFraction", 0.000099995L, 4, "0,0001"},
    // 9,99999999999999999548...E-5: below 0,0001, but its 18 digits are 1E-4.
    {"FirstRoundingCarriesIntoFraction", 0xd.1b71758e2196525p-17L, 18, "0,0001"},
    {"FirstRoundingCarriesIntoFractionAtFifteen", 0xd.1b71758e2196525p-17L, 15, "0,0001"},
    // 9,99999999999999999482...E-5, its predecessor: 18 digits of nines.
    {"EighteenNinesBelowTenToMinusFour", 0xd.1b71758e2196524p-17L, 18, "9,99999999999999999E-5"},
    {"EighteenNinesBelowTenToMinusFourCutAtFifteen", 0xd.1b71758e2196524p-17L, 15, "0,0001"},
    {"CarryAtLargestValue", ExtendedMax, 2, "1,2E4932"},
    {"TrailingZerosDroppedAfterCut", 1.2000001L, 5, "1,2"},
    {"TrailingZerosOfFractionDroppedInInteger", 120.00001L, 5, "120"},
};
INSTANTIATE_TEST_SUITE_P(Carry, Write, testing::ValuesIn(kCarryRows), RowName);

// Each layout at both sides of its boundaries: exponent layout for E > p or E < -3.
const WriteRow kLayoutRows[] = {
    {"ExponentMinusThreeIsFraction", 0.000999L, 15, "0,000999"},
    {"ExponentMinusThreeSmallest", 0.0001L, 15, "0,0001"},
    {"ExponentMinusThreeNegative", -0.000123L, 15, "-0,000123"},
    {"ExponentMinusFourIsExponentLayout", 0.0000999L, 15, "9,99E-5"},
    {"ExponentMinusFourNegative", -0.0000999L, 15, "-9,99E-5"},
    {"ExponentZero", 0.5L, 15, "0,5"},
    {"ExponentOne", 5.5L, 15, "5,5"},
    {"ExponentPrecisionAllNines", 999999999999999.0L, 15, "999999999999999"},
    {"ExponentPrecisionWithFraction", 12345678901234.5L, 15, "12345678901234,5"},
    {"ExponentPrecisionPlusOne", 1234567890123456.0L, 15, "1,23456789012346E15"},
    {"ExponentPrecisionAtTwo", 99.0L, 2, "99"},
    {"ExponentPrecisionPlusOneAtTwo", 100.0L, 2, "1E2"},
    {"IntegerFilledWithZeros", 1200.0L, 4, "1200"},
    {"IntegerTooLongForPrecision", 1200.0L, 3, "1,2E3"},
    {"IntegerTooLongForPrecisionNegative", -1200.0L, 3, "-1,2E3"},
    {"ExponentEighteenAtEighteen", 123456789012345678.0L, 18, "123456789012345678"},
    {"TenToSeventeenAtEighteen", 1e17L, 18, "100000000000000000"},
    {"TenToEighteenAtEighteen", 1e18L, 18, "1E18"},
    {"TwelveAndAHalfAtThree", 12.5L, 3, "12,5"},
    {"TenToMinusTen", 1e-10L, 15, "1E-10"},
    {"TenToHundred", 1e100L, 15, "1E100"},
    {"OneAndAHalfTimesTenToMinus300", 1.5e-300L, 15, "1,5E-300"},
    {"TenToFourThousand", 1e4000L, 15, "1E4000"},
    {"TenToMinusFourThousand", 1e-4000L, 15, "1E-4000"},
};
INSTANTIATE_TEST_SUITE_P(Layout, Write, testing::ValuesIn(kLayoutRows), RowName);

// Signed zero, the bottom of the normal range and the top of the range.
const WriteRow kRangeRows[] = {
    {"NegativeZero", -0.0L, 15, "0"},
    {"NegativeZeroAtEighteen", -0.0L, 18, "0"},
    {"SmallestNormal", ExtendedMinNormal, 15, "3,36210314311209E-4932"},
    {"SmallestNormalAtEighteen", ExtendedMinNormal, 18, "3,36210314311209351E-4932"},
    {"SmallestNormalAtTwo", ExtendedMinNormal, 2, "3,4E-4932"},
    {"MinusSmallestNormal", -ExtendedMinNormal, 15, "-3,36210314311209E-4932"},
    {"LargestSubnormal", ExtendedMinNormal - ExtendedTrueMin, 15, "0"},
    {"MinusLargestSubnormal", -(ExtendedMinNormal - ExtendedTrueMin), 15, "0"},
    {"SmallestSubnormal", ExtendedTrueMin, 18, "0"},
    {"MinusSmallestSubnormal", -ExtendedTrueMin, 15, "0"},
    {"Largest", ExtendedMax, 15, "1,18973149535723E4932"},
    {"LargestAtEighteen", ExtendedMax, 18, "1,18973149535723177E4932"},
    {"MinusLargest", -ExtendedMax, 15, "-1,18973149535723E4932"},
};
INSTANTIATE_TEST_SUITE_P(Range, Write, testing::ValuesIn(kRangeRows), RowName);

TEST(WriteNonFinite, IsRefused) {
    constexpr Extended kInfinity = ComplexMath::Infinity();
    EXPECT_THROW(Calc::NumberToText(kInfinity, 15), std::domain_error);
    EXPECT_THROW(Calc::NumberToText(-kInfinity, 15), std::domain_error);
    EXPECT_THROW(Calc::NumberToText(ComplexMath::QuietNaN(), 15), std::domain_error);
    EXPECT_THROW(Calc::NumberToText(-ComplexMath::QuietNaN(), 2), std::domain_error);
}

}  // namespace
