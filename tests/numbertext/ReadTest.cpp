// TextToNumber: the reading grammar, the cut after 63 characters, the exponent
// digit rule, the range, and correct rounding. Expected values are the nearest
// extended reals of the exact decimal values, written as hexadecimal literals.
#include "Extended.h"
#include "calc/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

using ComplexMath::SignBit;

using ComplexMath::Extended;
using ComplexMath::ExtendedMax;
using ComplexMath::ExtendedMinNormal;
using ComplexMath::ExtendedTrueMin;
using ComplexMath::Infinity;

namespace {

using TestSupport::Hex;

// Same value and same sign, so that 0 and -0 differ.
testing::AssertionResult SameNumber(Extended actual, Extended expected) {
    if (actual == expected && SignBit(actual) == SignBit(expected)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "read " << Hex(actual) << ", expected " << Hex(expected);
}

std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

std::string Message(const std::string& text) { return "'" + text + "' is not a valid floating point value"; }

struct ReadRow {
    std::string name;
    std::string text;
    Extended expected;
};

std::ostream& operator<<(std::ostream& out, const ReadRow& row) {
    return out << row.name << ": \"" << row.text << "\"";
}

struct FailRow {
    std::string name;
    std::string text;
};

std::ostream& operator<<(std::ostream& out, const FailRow& row) {
    return out << row.name << ": \"" << row.text << "\"";
}

template <class Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

class Read : public testing::TestWithParam<ReadRow> {};

TEST_P(Read, GivesTheNumber) {
    const ReadRow& row = GetParam();
    Extended value = 0;
    ASSERT_NO_THROW(value = Calc::TextToNumber(row.text));
    EXPECT_TRUE(SameNumber(value, row.expected));
}

class Refuse : public testing::TestWithParam<FailRow> {};

TEST_P(Refuse, RaisesTheConversionFaultNamingTheText) {
    const FailRow& row = GetParam();
    try {
        const Extended value = Calc::TextToNumber(row.text);
        ADD_FAILURE() << "read as " << Hex(value);
    } catch (const Calc::ConversionFault& fault) {
        EXPECT_EQ(fault.Text(), row.text);
        // what() is a C string: a text with a NUL in it shows up to the NUL.
        EXPECT_STREQ(fault.what(), Message(row.text).c_str());
    }
}

const std::string kSixtyThreeOnes = Repeat("1", 63);
// 111...1 (63 ones) = (10^63 - 1) / 9, to nearest.
const Extended kSixtyThreeOnesValue = 0x8.a4a0adf49d23dbfp203L;

// The accepted forms, one part of the grammar at a time.
const std::vector<ReadRow> kGrammarRows = {
    {"DecimalComma", "12,5", 12.5L},
    {"BlanksAroundNegative", " -3 ", -3.0L},
    {"PlusSign", "+7", 7.0L},
    {"ManyBlanks", "     42     ", 42.0L},
    {"BlanksBeforePlus", "  +1,5", 1.5L},
    {"CapitalExponent", "1E3", 1000.0L},
    {"SmallExponentNegative", "1e-2", 0xa.3d70a3d70a3d70ap-10L},
    {"ExponentWithPlus", "2,5e+3", 2500.0L},
    {"ExponentWithoutDigits", "1E", 1.0L},
    {"ExponentMarkWithoutDigits", "5E", 5.0L},
    {"ExponentMinusWithoutDigits", "5E-", 5.0L},
    {"ExponentPlusWithoutDigits", "5E+", 5.0L},
    {"ExponentWithoutDigitsThenBlanks", "5e  ", 5.0L},
    {"LoneComma", ",", 0.0L},
    {"MinusComma", "-,", -0.0L},
    {"PlusComma", "+,", 0.0L},
    {"MinusZero", "-0", -0.0L},
    {"MinusZeroFraction", "-0,000", -0.0L},
    {"TrailingComma", "5,", 5.0L},
    {"LeadingComma", ",5", 0.5L},
    {"NegativeLeadingComma", "-,25", -0.25L},
    {"CommaThenExponent", ",E5", 0.0L},
    {"CommaThenExponentMarkOnly", ",E", 0.0L},
    {"MinusCommaThenExponentMarkAndSign", "-,e-", -0.0L},
    {"ExponentSignThenBlanks", "5E- ", 5.0L},
    {"EverythingWithoutExponentDigits", "  -,5e+  ", -0.5L},
    {"CommaThenDigitsThenExponent", "1,5E2", 150.0L},
    {"LeadingZeros", "00012", 12.0L},
    {"ZeroWithManyDigits", "0000,0000", 0.0L},
};
INSTANTIATE_TEST_SUITE_P(Grammar, Read, testing::ValuesIn(kGrammarRows), RowName<ReadRow>);

// Exponent digits are taken while the exponent is below 500.
const std::vector<ReadRow> kExponentRows = {
    {"LeadingZerosInExponent", "1E0005", 100000.0L},
    {"ManyLeadingZerosInExponent", "1E00000000000000000000000005", 100000.0L},
    {"Exponent499WithLeadingZero", "1E0499", 0xc.7c265ea160544acp1654L},
    // 4, 49, 499 and, still below 500, 4990.
    {"FourDigitExponentAfter499", "1E-4990", 0.0L},
    {"Exponent500", "1E500", 0xf.9b2ff649b8695d7p1657L},
    {"ExponentMinus500", "1E-500", 0x8.33ada2003db9a8p-1664L},
    {"TenTo4932", "1E4932", 0xd.72cb2a95c7ef6cdp16380L},
    {"TenToMinus4999ReadsAsZero", "1E-4999", 0.0L},
    {"MinusTenToMinus4999ReadsAsMinusZero", "-1E-4999", -0.0L},
    {"ZeroTimesTenTo4999", "0E4999", 0.0L},
    // 10^-56 * 10^4950: the exponent alone lies beyond the range, the value not.
    {"SmallMantissaLargeExponent", "0," + Repeat("0", 55) + "1E4950", 0xb.70ce0e2556456b5p16254L},
    // 10^20 * 10^-4960 = 10^-4940, a subnormal.
    {"LargeMantissaSmallExponent", "100000000000000000000E-4960", 0xc.c64f1cc4p-16414L},
    // 63 characters: 10^56 * 10^-4999 = 10^-4943, a subnormal.
    {"LongestMantissaWithFourDigitExponent", "1" + Repeat("0", 56) + "E-4999", 0xd.14cbe8p-16424L},
};
INSTANTIATE_TEST_SUITE_P(Exponent, Read, testing::ValuesIn(kExponentRows), RowName<ReadRow>);

// Only the first 63 characters are read; UTF-8 characters count once each.
const std::vector<ReadRow> kCutRows = {
    {"SeventyOnes", Repeat("1", 70), kSixtyThreeOnesValue},
    {"SixtyThreeOnes", kSixtyThreeOnes, kSixtyThreeOnesValue},
    {"LetterAfterTheCut", kSixtyThreeOnes + "x", kSixtyThreeOnesValue},
    {"SecondCommaAfterTheCut", kSixtyThreeOnes + ",5,5", kSixtyThreeOnesValue},
    {"CyrillicAfterTheCut", kSixtyThreeOnes + "Ж", kSixtyThreeOnesValue},
    {"CyrillicTextAfterTheCut", "5" + Repeat(" ", 62) + "ЖЖЖ рубль", 5.0L},
    {"DigitAsSixtyThirdCharacter", Repeat(" ", 62) + "5xyz", 5.0L},
    // The exponent's second digit is the 64th character: 1E5, not 1E50.
    {"ExponentDigitBeyondTheCut", Repeat(" ", 60) + "1E50", 100000.0L},
    {"FullStopBeyondTheCut", Repeat(" ", 60) + "2,5.", 2.5L},
    // The last exponent digit is the 64th character: 10^57 * 10^-499 = 10^-442.
    {"FourthExponentDigitBeyondTheCut", "1" + Repeat("0", 57) + "E-4999", 0xd.10fafe30b1c842fp-1472L},
};
INSTANTIATE_TEST_SUITE_P(Cut, Read, testing::ValuesIn(kCutRows), RowName<ReadRow>);

// Correctly rounded to nearest, ties to even, down to the subnormals and up to
// the largest value.
const std::vector<ReadRow> kRoundingRows = {
    {"OneTenth", "0,1", 0xc.ccccccccccccccdp-7L},
    {"ThreeTenths", "0,3", 0x9.99999999999999ap-5L},
    {"OneAndAHalfTimesTenToMinusSeven", "1,5E-7", 0xa.10fafa06c1bb20dp-26L},
    {"Pi", "3,14159265358979323846264338327950288", 0xc.90fdaa22168c235p-2L},
    {"E", "2,718281828459045235360287471352662497757", 0xa.df85458a2bb4a9bp-2L},
    {"TenTo27IsExact", "1E27", 0xc.ecb8f27f4200f3ap86L},
    {"TenTo28", "1E28", 0x8.13f3978f8940984p90L},
    // 2^63 + 1/2 lies halfway between two neighbours; the even one is 2^63.
    {"TieToEvenDown", "9223372036854775808,5", 0x8p60L},
    {"TieToEvenUp", "9223372036854775809,5", 0x8.000000000000002p60L},
    {"JustAboveTie", "9223372036854775808,50000000001", 0x8.000000000000001p60L},
    {"LargestWrittenShort", "1,18973149535723176502E4932", ExtendedMax},
    // Just below the midpoint between the largest value and 2^16384.
    {"JustBelowOverflowMidpoint", "1,18973149535723176505351158982E4932", ExtendedMax},
    {"NinesJustBelowTenTo4932", "9,99999999999999999999E4931", 0xd.72cb2a95c7ef6cdp16380L},
    {"Subnormal", "1E-4940", 0xc.c64f1cc4p-16414L},
    {"ThreeTimesSmallestSubnormal", "1E-4950", 0xcp-16447L},
    // The smallest subnormal is 3,6451995...E-4951; half of it is 1,8225997...E-4951.
    {"AboveHalfTheSmallestSubnormal", "1,9E-4951", ExtendedTrueMin},
    {"MinusAboveHalfTheSmallestSubnormal", "-1,9E-4951", -ExtendedTrueMin},
    {"BelowHalfTheSmallestSubnormal", "1,8E-4951", 0.0L},
    {"MinusBelowHalfTheSmallestSubnormal", "-1,8E-4951", -0.0L},
    {"SmallestNormal", "3,36210314311209350626267781732175260E-4932", ExtendedMinNormal},
    // The largest value as shown with 15 digits lies just below it and reads back.
    {"LargestAsShown", "1,18973149535723E4932", 0xf.fffffffffff9518p16380L},
    {"MinusLargestAsShown", "-1,18973149535723E4932", -0xf.fffffffffff9518p16380L},
};
INSTANTIATE_TEST_SUITE_P(Rounding, Read, testing::ValuesIn(kRoundingRows), RowName<ReadRow>);

const std::vector<FailRow> kFailRows = {
    {"Empty", ""},
    {"Minus", "-"},
    {"Plus", "+"},
    {"OneBlank", " "},
    {"OnlyBlanks", "     "},
    {"SignAndBlanks", "  -  "},
    {"FullStop", "1.5"},
    {"LoneFullStop", "."},
    {"FullStopAtEnd", "5."},
    {"TwoCommas", "1,2,3"},
    {"CommaCommaOnly", ",,"},
    {"ExponentOnly", "E5"},
    {"SmallExponentOnly", "e5"},
    {"SignThenExponent", "-E5"},
    {"DoubleSign", "+-5"},
    {"DoubleMinus", "--5"},
    {"BlankBetweenSignAndDigits", "- 5"},
    {"TrailingSign", "5-"},
    {"BlankInsideDigits", "1 2"},
    {"SpaceGrouping", "1 000"},
    {"ApostropheGrouping", "1'000"},
    {"BlankBeforeComma", "1 ,5"},
    {"BlankAfterComma", "1, 5"},
    {"BlankBeforeExponent", "1 E5"},
    {"BlankAfterExponentMark", "1E 5"},
    {"CommaInExponent", "1E5,5"},
    {"TwoExponents", "1E5E5"},
    {"DoubleExponentMark", "1EE5"},
    {"DoubleExponentSign", "1E+-5"},
    {"DoubleExponentSignMinusPlus", "1E-+5"},
    {"BlankAfterExponentSign", "1E- 5"},
    {"SignAfterExponentDigits", "1E5+"},
    {"MinusAfterExponentDigits", "1E5-"},
    {"ExponentMarkAlone", "E"},
    {"SmallExponentMarkAlone", "e"},
    {"SignThenExponentMarkAlone", "-E"},
    {"BlanksThenExponentMarkAndSign", "  +e-  "},
    {"Tab", "\t5"},
    {"TrailingTab", "5\t"},
    {"TrailingNewline", "5\n"},
    {"NonBreakingSpace", "\u00a05"},
    {"EmbeddedNul", std::string("5\0", 2)},
    {"HexPrefix", "0x10"},
    {"Infinity", "inf"},
    {"InfinityCapitals", "INF"},
    {"NotANumber", "nan"},
    {"LetterAfterDigits", "5a"},
    {"LetterBeforeDigits", "a5"},
    {"Cyrillic", "Ж"},
    {"CyrillicAfterDigit", "5Ж"},
    {"ArabicIndicDigit", "\u0663"},
    {"FullwidthDigit", "\uff15"},
};
INSTANTIATE_TEST_SUITE_P(Grammar, Refuse, testing::ValuesIn(kFailRows), RowName<FailRow>);

// Once the exponent has reached 500 the next digit is not taken and is left over.
const std::vector<FailRow> kExponentFailRows = {
    {"TenTo5000", "1E5000"},
    {"TenToMinus5000", "1E-5000"},
    {"TenTo5001", "1E5001"},
    {"ZeroTimesTenTo5000", "0E5000"},
    {"FiveDigitExponent", "1E49999"},
    {"ExponentWithLeadingZerosTo5000", "1E005000"},
    {"TenTo4999BeyondRange", "1E4999"},
    {"NegativeFiveDigitExponent", "1E-49999"},
    {"NegativeExponentWithLeadingZerosTo5000", "1E-0005000"},
    {"LeftOverDigitThenBlanks", "1E5000  "},
};
INSTANTIATE_TEST_SUITE_P(Exponent, Refuse, testing::ValuesIn(kExponentFailRows), RowName<FailRow>);

const std::vector<FailRow> kRangeFailRows = {
    {"TwoTimesTenTo4932", "2E4932"},
    {"MinusTwoTimesTenTo4932", "-2E4932"},
    {"TenTo4933", "1E4933"},
    // One unit above the largest value in its 15-digit form.
    {"JustAboveTheLargestAsShown", "1,18973149535724E4932"},
    // Just above the midpoint between the largest value and 2^16384.
    {"JustAboveOverflowMidpoint", "1,18973149535723176505351158983E4932"},
    // 10^-55 * 10^4999 = 10^4944.
    {"LongMantissaBeyondRange", "0," + Repeat("0", 54) + "1E4999"},
};
INSTANTIATE_TEST_SUITE_P(Range, Refuse, testing::ValuesIn(kRangeFailRows), RowName<FailRow>);

// The verdict comes from the first 63 characters; the fault names the whole text.
const std::vector<FailRow> kCutFailRows = {
    {"SixtyThreeBlanksThenDigit", Repeat(" ", 63) + "5"},
    {"LetterAsSixtyThirdCharacter", Repeat("1", 62) + "x"},
    {"CommaAsSixtyThirdCharacterAfterComma", "1," + Repeat("1", 60) + ","},
    {"MinusAsSixtyThirdCharacter", Repeat(" ", 62) + "-7"},
    // Every character of this text is one of the 63 read: the letters are read
    // and refused, wherever a count of bytes would have put the cut.
    {"CyrillicBeforeTheCut", "Ж" + Repeat(" ", 61) + "5"},
    {"CyrillicWordBeforeDigits", "число " + Repeat("1", 40)},
    {"LongFailingText", "1,2,3" + Repeat("4", 100)},
    {"LongFailingTextWithCyrillic", "12,5 руб." + Repeat("Ы", 80)},
};
INSTANTIATE_TEST_SUITE_P(Cut, Refuse, testing::ValuesIn(kCutFailRows), RowName<FailRow>);

TEST(ConversionFault, MessageQuotesTheText) {
    const Calc::ConversionFault fault("1,2,3");
    EXPECT_STREQ(fault.what(), "'1,2,3' is not a valid floating point value");
    EXPECT_EQ(fault.Text(), "1,2,3");
}

TEST(ConversionFault, MessageKeepsBlanksAndEverythingBeyondTheCut) {
    const std::string text = "  1.5  " + Repeat("9", 70) + " конец";
    try {
        Calc::TextToNumber(text);
        ADD_FAILURE() << "no fault";
    } catch (const Calc::ConversionFault& fault) {
        EXPECT_EQ(std::string(fault.what()), "'" + text + "' is not a valid floating point value");
        EXPECT_EQ(fault.Text(), text);
    }
}

TEST(ConversionFault, IsAStandardException) { EXPECT_THROW(Calc::TextToNumber("-"), std::exception); }

}  // namespace
