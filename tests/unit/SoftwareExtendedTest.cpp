// The software extended type against the x87 unit, bit for bit: every operation
// on random operands across the whole range, subnormals, zeros and the results
// beyond the range included. Needs a processor whose long double is the x87 type.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "Extended.h"
#include "complex/Extended.h"

namespace {

#if LDBL_MANT_DIG == 64

using Soft = ComplexMath::Software::Extended;
using ComplexMath::ExtendedBits;

constexpr int kOperands = 200000;

ExtendedBits HardBits(long double x) { return ComplexMath::X87Bits(x); }
long double Hard(ExtendedBits b) { return ComplexMath::X87Value(b); }

Soft SoftOf(long double x) {
    const ExtendedBits b = HardBits(x);
    return Soft::FromFields(b.signAndExponent, b.significand);
}

std::string Show(ExtendedBits b) {
    char text[40];
    std::snprintf(text, sizeof text, "%04X:%016llX", static_cast<unsigned>(b.signAndExponent),
                  static_cast<unsigned long long>(b.significand));
    return text;
}

// NaNs agree as NaNs: the x87 unit's default NaN and the software type's are the
// same, but a NaN's payload is not part of the model.
::testing::AssertionResult Agree(long double hard, Soft soft) {
    if (std::isnan(hard) && soft.IsNaN()) return ::testing::AssertionSuccess();
    if (HardBits(hard) == soft.Bits()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "x87 " << Show(HardBits(hard)) << ", software " << Show(soft.Bits());
}

// Exponents spread over the whole range, with extra weight at its ends and near 0
// where sums cancel, and every so often a zero or a subnormal.
class Operands {
public:
    explicit Operands(std::uint32_t seed) : random_(seed) {}

    long double Next() {
        const std::uint64_t r = random_();
        const auto sign = static_cast<std::uint16_t>((r & 1) << 15);
        std::uint64_t significand = random_() | (std::uint64_t{1} << 63);
        if ((r >> 1) % 8 == 0) significand &= ~std::uint64_t{0} << (r >> 8) % 64;  // short significands, ties
        int biased = 0;
        switch ((r >> 4) % 8) {
            case 0:
                biased = 0;
                significand >>= 1 + (r >> 16) % 63;
                break;                                                              // subnormal
            case 1: biased = static_cast<int>(1 + (r >> 16) % 80); break;           // near the least normal
            case 2: biased = static_cast<int>(0x7FFE - (r >> 16) % 80); break;      // near the largest
            case 3: biased = static_cast<int>(16383 - 40 + (r >> 16) % 80); break;  // near 1
            case 4: return (r >> 16) % 2 == 0 ? 0.0L : -0.0L;
            default: biased = static_cast<int>(1 + (r >> 16) % 0x7FFE); break;
        }
        return Hard({significand, static_cast<std::uint16_t>(sign | biased)});
    }

private:
    std::mt19937_64 random_;
};

template <typename HardOp, typename SoftOp>
void ExpectSameBinary(const char* name, HardOp hard, SoftOp soft, std::uint32_t seed) {
    Operands source(seed);
    int mismatches = 0;
    for (int i = 0; i < kOperands && mismatches < 5; ++i) {
        long double a = source.Next(), b = source.Next();
        // Now and then operands of like size, where sums and quotients round hardest.
        if (i % 4 == 0) b = a * (1 + std::ldexp(static_cast<long double>(i % 97) - 48, -60));
        const auto result = Agree(hard(a, b), soft(SoftOf(a), SoftOf(b)));
        if (!result) {
            ++mismatches;
            ADD_FAILURE() << name << "(" << Show(HardBits(a)) << ", " << Show(HardBits(b)) << "): " << result.message();
        }
    }
}

TEST(SoftwareExtended, ArithmeticMatchesTheX87Unit) {
    ExpectSameBinary(
        "+", [](long double a, long double b) { return a + b; }, [](Soft a, Soft b) { return a + b; }, 1);
    ExpectSameBinary(
        "-", [](long double a, long double b) { return a - b; }, [](Soft a, Soft b) { return a - b; }, 2);
    ExpectSameBinary(
        "*", [](long double a, long double b) { return a * b; }, [](Soft a, Soft b) { return a * b; }, 3);
    ExpectSameBinary(
        "/", [](long double a, long double b) { return a / b; }, [](Soft a, Soft b) { return a / b; }, 4);
    ExpectSameBinary(
        "sqrt", [](long double a, long double) { return std::sqrt(a); },
        [](Soft a, Soft) { return ComplexMath::Software::RoundedSqrt(a); }, 5);
    // Scaling by a power of two rounds once where the result goes subnormal.
    ExpectSameBinary(
        "scalbn",
        [](long double a, long double b) {
            return std::scalbn(a, static_cast<int>(HardBits(b).significand % 300) - 150);
        },
        [](Soft a, Soft b) {
            return ComplexMath::Software::ScaleB(a, static_cast<int>(b.Bits().significand % 300) - 150);
        },
        6);
}

TEST(SoftwareExtended, ComparisonsMatchTheX87Unit) {
    Operands source(7);
    for (int i = 0; i < kOperands; ++i) {
        const long double a = source.Next(), b = i % 3 == 0 ? -source.Next() : source.Next();
        const Soft sa = SoftOf(a), sb = SoftOf(b);
        ASSERT_EQ(a < b, sa < sb) << Show(HardBits(a)) << " < " << Show(HardBits(b));
        ASSERT_EQ(a == b, sa == sb) << Show(HardBits(a)) << " == " << Show(HardBits(b));
        ASSERT_EQ(a <= b, sa <= sb) << Show(HardBits(a)) << " <= " << Show(HardBits(b));
        ASSERT_EQ(a == a, sa == sa);
    }
    const Soft nan = ComplexMath::Software::QuietNaN();
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan < 1);
    EXPECT_FALSE(nan >= 1);
    EXPECT_TRUE(Soft(0.0) == Soft(-0.0));
}

TEST(SoftwareExtended, HelpersMatchTheX87Unit) {
    namespace S = ComplexMath::Software;
    Operands source(8);
    for (int i = 0; i < kOperands; ++i) {
        const long double a = source.Next(), toward = source.Next();
        const Soft s = SoftOf(a);
        ASSERT_TRUE(Agree(std::trunc(a), S::Trunc(s))) << "trunc " << Show(HardBits(a));
        ASSERT_TRUE(Agree(std::nextafter(a, toward), S::NextAfter(s, SoftOf(toward))))
            << "nextafter " << Show(HardBits(a));
        int he = 0, se = 0;
        ASSERT_TRUE(Agree(std::frexp(a, &he), S::FrExp(s, &se))) << "frexp " << Show(HardBits(a));
        ASSERT_EQ(he, se) << "frexp " << Show(HardBits(a));
        ASSERT_EQ(std::ilogb(a), S::ILogB(s)) << "ilogb " << Show(HardBits(a));
        const double hd = static_cast<double>(a), sd = static_cast<double>(s);
        ASSERT_EQ(std::memcmp(&hd, &sd, sizeof hd), 0) << "to double " << Show(HardBits(a));
        ASSERT_TRUE(Agree(static_cast<long double>(hd), Soft(hd))) << "from double " << Show(HardBits(a));
        ASSERT_TRUE(Agree(a, Soft(a))) << "from long double " << Show(HardBits(a));
        if (std::fabs(a) < 0x1p62L) {
            ASSERT_EQ(static_cast<std::int64_t>(a), static_cast<std::int64_t>(s)) << "to integer " << Show(HardBits(a));
        }
        const auto n = static_cast<std::int64_t>(source.Next() * 0x1p-16320L);  // integers of any size up to 2^63
        ASSERT_TRUE(Agree(static_cast<long double>(n), Soft(n))) << "from integer " << n;
    }
}

#else

TEST(SoftwareExtended, ArithmeticMatchesTheX87Unit) { GTEST_SKIP() << "no x87 unit to compare with"; }

#endif

}  // namespace
