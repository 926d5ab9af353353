// Random values and texts with fixed seeds, checked against MPFR as the exact
// reference: MPFR gives the correctly rounded 18 digits of a value and the
// correctly rounded extended real of a decimal text, subnormals included.
#include "Extended.h"
#include "calc/NumberText.h"
#include "complex/ExtendedMpfr.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

using ComplexMath::FAbs;
using ComplexMath::ScaleB;
using ComplexMath::SignBit;

using ComplexMath::Extended;
using ComplexMath::ExtendedMax;
using ComplexMath::ExtendedMinNormal;
using ComplexMath::ExtendedTrueMin;

namespace {

using TestSupport::Hex;

bool SameNumber(Extended a, Extended b) { return a == b && SignBit(a) == SignBit(b); }

// ---------------------------------------------------------------- reference

// The exponent range of the 80-bit format in MPFR terms (value = m * 2^e with
// 1/2 <= m < 1): the smallest subnormal is 2^-16445 = 1/2 * 2^-16444 and the
// largest value lies just below 2^16384.
class ExtendedRange {
public:
    ExtendedRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        mpfr_set_emin(-16444);
        mpfr_set_emax(16384);
    }
    ~ExtendedRange() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    ExtendedRange(const ExtendedRange&) = delete;
    ExtendedRange& operator=(const ExtendedRange&) = delete;

private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
};

// The nearest extended real to a decimal in C syntax (with '.' and 'e'), or
// false when that lies beyond the range.
bool ReferenceRead(const std::string& decimal, Extended& value) {
    const ExtendedRange range;
    mpfr_t v;
    mpfr_init2(v, 64);
    char* end = nullptr;
    int ternary = mpfr_strtofr(v, decimal.c_str(), &end, 10, MPFR_RNDN);
    EXPECT_EQ(*end, '\0') << "reference could not read " << decimal;
    ternary = mpfr_check_range(v, ternary, MPFR_RNDN);
    mpfr_subnormalize(v, ternary, MPFR_RNDN);
    const bool finite = mpfr_inf_p(v) == 0;
    value = ComplexMath::FromMpfr(v);
    mpfr_clear(v);
    return finite;
}

// The number text built from the rules: MPFR's 18 digits rounded to nearest
// with ties to even, the half-up cut, then the layout by exponent.
std::string ReferenceText(Extended x, int precision) {
    const int p = std::clamp(precision, 2, 18);
    if (FAbs(x) < ExtendedMinNormal) return "0";

    mpfr_t v;
    mpfr_init2(v, 64);
    ComplexMath::ToMpfr(v, FAbs(x));  // exact: both have 64 bits
    char buffer[32];
    mpfr_exp_t exponent = 0;  // |x| = 0.d1d2... * 10^exponent
    mpfr_get_str(buffer, &exponent, 10, 18, v, MPFR_RNDN);
    mpfr_clear(v);

    std::string digits(buffer);
    const bool roundUp = p < 18 && digits[static_cast<std::size_t>(p)] >= '5';
    digits.resize(static_cast<std::size_t>(p));
    if (roundUp) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[i - 1];
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const long e = static_cast<long>(exponent);
    const long k = static_cast<long>(digits.size());
    std::string text = SignBit(x) ? "-" : "";
    if (e > p || e < -3) {
        text += digits.substr(0, 1);
        if (k > 1) text += "," + digits.substr(1);
        text += "E" + std::to_string(e - 1);
    } else if (e <= 0) {
        text += "0," + std::string(static_cast<std::size_t>(-e), '0') + digits;
    } else if (k <= e) {
        text += digits + std::string(static_cast<std::size_t>(e - k), '0');
    } else {
        text += digits.substr(0, static_cast<std::size_t>(e)) + "," + digits.substr(static_cast<std::size_t>(e));
    }
    return text;
}

// A number text in C syntax, for the reference reader.
std::string ToCSyntax(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// ---------------------------------------------------------------- random values

// A normal value with a random 64-bit significand in [2^e, 2^(e+1)), e drawn
// from [minExponent, maxExponent], and a random sign.
Extended RandomNormal(std::mt19937_64& random, int minExponent, int maxExponent) {
    const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    const int e = std::uniform_int_distribution<int>(minExponent, maxExponent)(random);
    const Extended magnitude = ScaleB(static_cast<Extended>(significand), e - 63);
    return (random() & 1U) != 0 ? -magnitude : magnitude;
}

constexpr int kMinNormalExponent = -16382;
constexpr int kMaxExponent = 16383;

TEST(ReferenceItself, AgreesWithHandWorkedValues) {
    Extended value = 0;
    ASSERT_TRUE(ReferenceRead("0.1", value));
    EXPECT_TRUE(SameNumber(value, 0xc.ccccccccccccccdp-7L)) << Hex(value);
    ASSERT_TRUE(ReferenceRead("1e-4950", value));
    EXPECT_TRUE(SameNumber(value, 0xcp-16447L)) << Hex(value);
    ASSERT_TRUE(ReferenceRead("1.9e-4951", value));
    EXPECT_TRUE(SameNumber(value, ExtendedTrueMin)) << Hex(value);
    ASSERT_TRUE(ReferenceRead("-1.8e-4951", value));
    EXPECT_TRUE(SameNumber(value, -0.0L)) << Hex(value);
    EXPECT_FALSE(ReferenceRead("1.18973149535723176505351158983e4932", value));
    ASSERT_TRUE(ReferenceRead("1.18973149535723176505351158982e4932", value));
    EXPECT_TRUE(SameNumber(value, ExtendedMax)) << Hex(value);
    EXPECT_EQ(ReferenceText(0xf.cd6e9ba37b291cp-7L, 15), "0,123456789012346");
    EXPECT_EQ(ReferenceText(1000000000000000005.0L, 18), "1E18");
    EXPECT_EQ(ReferenceText(-99.5L, 2), "-1E2");
}

TEST(RandomWrite, MatchesTheReference) {
    std::mt19937_64 random(20240601);
    std::uniform_int_distribution<int> anyPrecision(-1, 20);
    for (int i = 0; i < 4000; ++i) {
        const Extended x =
            i % 2 == 0 ? RandomNormal(random, kMinNormalExponent, kMaxExponent) : RandomNormal(random, -70, 70);
        for (const int p : {15, 18, anyPrecision(random)}) {
            ASSERT_EQ(Calc::NumberToText(x, p), ReferenceText(x, p)) << Hex(x) << " at " << p;
        }
    }
}

// Values whose digit p+1 is close to a 5 followed by zeros, where the half-up
// cut of the 18 digits and the rounding of the exact value part ways.
TEST(RandomWrite, NearAHalfAtTheCutMatchesTheReference) {
    std::mt19937_64 random(77);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> kept(2, 17);
    std::uniform_int_distribution<int> exponent(-60, 60);
    int partedWays = 0;
    for (int i = 0; i < 4000; ++i) {
        const int p = kept(random);
        std::string decimal = std::to_string(digit(random) % 9 + 1);
        for (int j = 1; j < p; ++j) decimal += static_cast<char>('0' + digit(random));
        decimal += "5e" + std::to_string(exponent(random));
        Extended x = 0;
        ASSERT_TRUE(ReferenceRead(decimal, x));
        if ((random() & 1U) != 0) x = -x;
        const std::string text = Calc::NumberToText(x, p);
        ASSERT_EQ(text, ReferenceText(x, p)) << decimal << " = " << Hex(x) << " at " << p;

        // Count the cases where rounding the exact value straight to p digits
        // would have given another text: read that rounding back and lay it out.
        char direct[64];
        mpfr_t magnitude;
        mpfr_init2(magnitude, 64);
        ComplexMath::ToMpfr(magnitude, FAbs(x));
        mpfr_snprintf(direct, sizeof direct, "%.*Re", p - 1, magnitude);
        mpfr_clear(magnitude);
        const std::string printed(direct);
        const std::size_t mark = printed.find('e');
        std::string mantissa;
        for (std::size_t j = 0; j < mark; ++j)
            if (printed[j] >= '0' && printed[j] <= '9') mantissa += printed[j];
        Extended rounded = 0;
        ASSERT_TRUE(ReferenceRead(mantissa.substr(0, 1) + "." + mantissa.substr(1) + printed.substr(mark), rounded));
        if (ReferenceText(SignBit(x) ? -rounded : rounded, p) != text) ++partedWays;
    }
    EXPECT_GT(partedWays, 1000) << "too few cases where the two roundings differ";
}

TEST(RandomRoundTrip, EighteenDigitsReadBackToTheSameText) {
    std::mt19937_64 random(4242);
    for (int i = 0; i < 4000; ++i) {
        const Extended x =
            i % 2 == 0 ? RandomNormal(random, kMinNormalExponent, kMaxExponent) : RandomNormal(random, -70, 70);
        const std::string text = Calc::NumberToText(x, 18);
        Extended expected = 0;
        ASSERT_TRUE(ReferenceRead(ToCSyntax(text), expected)) << text;
        const Extended back = Calc::TextToNumber(text);
        ASSERT_TRUE(SameNumber(back, expected)) << text << ": " << Hex(back) << " vs " << Hex(expected);
        ASSERT_EQ(Calc::NumberToText(back, 18), text) << Hex(x);
    }
}

// Integers below 10^18 and small binary fractions have at most 18 significant
// digits, so their text holds them exactly and reads back bit for bit.
TEST(RandomRoundTrip, ShortDecimalsComeBackBitForBit) {
    std::mt19937_64 random(1234);
    std::uniform_int_distribution<std::uint64_t> integer(1, 999999999999999999ULL);
    std::uniform_int_distribution<int> numerator(1, 1023);
    std::uniform_int_distribution<int> shift(0, 8);
    for (int i = 0; i < 4000; ++i) {
        Extended x = i % 2 == 0 ? static_cast<Extended>(integer(random))
                                : ScaleB(static_cast<Extended>(numerator(random)), -shift(random));
        if ((random() & 1U) != 0) x = -x;
        const Extended back = Calc::TextToNumber(Calc::NumberToText(x, 18));
        ASSERT_TRUE(SameNumber(back, x)) << Hex(x) << " came back as " << Hex(back);
    }
}

// A text cut to p digits reads as a value whose text at p is that same text.
// Near the ends of the range the cut can step outside it, so those are left out.
TEST(RandomRoundTrip, CutTextIsAFixedPoint) {
    std::mt19937_64 random(99);
    std::uniform_int_distribution<int> precision(2, 17);
    for (int i = 0; i < 4000; ++i) {
        const Extended x =
            i % 2 == 0 ? RandomNormal(random, kMinNormalExponent + 8, kMaxExponent - 8) : RandomNormal(random, -70, 70);
        const int p = precision(random);
        const std::string text = Calc::NumberToText(x, p);
        ASSERT_EQ(Calc::NumberToText(Calc::TextToNumber(text), p), text) << Hex(x) << " at " << p;
    }
}

// At the range edges the cut leaves the range, as the fixed point above allows.
TEST(RoundTripAtTheEdges, CutDigitsMayLeaveTheRange) {
    EXPECT_THROW(Calc::TextToNumber(Calc::NumberToText(ExtendedMax, 2)), Calc::ConversionFault);
    // 3,36E-4932 lies below the smallest normal and so reads as a subnormal.
    const Extended below = Calc::TextToNumber(Calc::NumberToText(ExtendedMinNormal, 3));
    EXPECT_GT(below, 0.0L);
    EXPECT_LT(below, ExtendedMinNormal);
    EXPECT_EQ(Calc::NumberToText(below, 3), "0");
}

// ---------------------------------------------------------------- random texts

struct RandomText {
    std::string text;     // as typed: blanks, comma, E or e
    std::string decimal;  // the same number in C syntax for the reference
};

RandomText MakeText(std::mt19937_64& random) {
    auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto digits = [&](int count) {
        std::string run;
        for (int i = 0; i < count; ++i) run += static_cast<char>('0' + below(10));
        return run;
    };
    for (;;) {
        RandomText made;
        const std::string blanksBefore(static_cast<std::size_t>(below(3)), ' ');
        const std::string sign = below(3) == 0 ? "" : below(2) == 0 ? "+" : "-";
        const std::string integerPart = digits(below(21));
        const bool comma = integerPart.empty() || below(2) == 0;
        const std::string fraction = comma ? digits(below(21)) : "";
        made.text = blanksBefore + sign + integerPart + (comma ? "," : "") + fraction;
        made.decimal = (sign == "-" ? "-" : "") + (integerPart.empty() ? "0" : integerPart) + "." +
                       (fraction.empty() ? "0" : fraction);
        const int form = below(4);
        if (form != 0) {
            const std::string mark = below(2) == 0 ? "E" : "e";
            const std::string exponentSign = below(3) == 0 ? "" : below(2) == 0 ? "+" : "-";
            if (form == 1) {
                made.text += mark + exponentSign;  // no exponent digits: times 1
            } else {
                // Either small or near the ends of the range, always below 5000.
                const int value = form == 2 ? below(41) : 4850 + below(150);
                made.text +=
                    mark + exponentSign + std::string(static_cast<std::size_t>(below(3)), '0') + std::to_string(value);
                made.decimal += "e" + std::string(exponentSign == "-" ? "-" : "") + std::to_string(value);
            }
        }
        made.text += std::string(static_cast<std::size_t>(below(3)), ' ');
        if (made.text.size() <= 63) return made;
    }
}

TEST(RandomRead, MatchesTheReference) {
    std::mt19937_64 random(31337);
    int beyondRange = 0;
    int belowNormal = 0;
    int ordinary = 0;
    for (int i = 0; i < 6000; ++i) {
        const RandomText made = MakeText(random);
        Extended expected = 0;
        if (!ReferenceRead(made.decimal, expected)) {
            ++beyondRange;
            EXPECT_THROW(Calc::TextToNumber(made.text), Calc::ConversionFault) << '"' << made.text << '"';
            continue;
        }
        if (FAbs(expected) < ExtendedMinNormal)
            ++belowNormal;
        else
            ++ordinary;
        Extended value = 0;
        ASSERT_NO_THROW(value = Calc::TextToNumber(made.text)) << '"' << made.text << '"';
        ASSERT_TRUE(SameNumber(value, expected)) << '"' << made.text << "\": " << Hex(value) << " vs " << Hex(expected);
    }
    // Each kind of outcome must actually have been met.
    EXPECT_GT(beyondRange, 100);
    EXPECT_GT(belowNormal, 100);
    EXPECT_GT(ordinary, 1000);
}

}  // namespace
