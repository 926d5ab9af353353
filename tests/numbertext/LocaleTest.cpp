// Puts the whole test process under the locale of its environment, as the window
// toolkit does at start-up, and checks that this locale really is in effect, so
// that every other test of the suite runs under it.
#include "calc/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class ProcessLocale : public testing::Environment {
public:
    void SetUp() override { chosen_ = std::setlocale(LC_ALL, ""); }
    static const char* Chosen() { return chosen_; }

private:
    static inline const char* chosen_ = nullptr;
};

// Registered before main, so that SetUp runs before the first test.
[[maybe_unused]] testing::Environment* const kProcessLocale = testing::AddGlobalTestEnvironment(new ProcessLocale);

// The separator that the locale of this run must give, set by the test driver.
std::string ExpectedDecimalPoint() {
    const char* wanted = std::getenv("NUMBERTEXT_DECIMAL_POINT");
    return wanted == nullptr ? std::string() : std::string(wanted);
}

TEST(ProcessLocale, IsTheOneTheRunAskedFor) {
    const std::string wanted = ExpectedDecimalPoint();
    ASSERT_FALSE(wanted.empty()) << "NUMBERTEXT_DECIMAL_POINT is not set; run the suite through ctest, which sets it "
                                    "together with LC_ALL and LOCPATH";
    ASSERT_NE(ProcessLocale::Chosen(), nullptr)
        << "setlocale(LC_ALL, \"\") failed: the locale named by LC_ALL was not found "
           "(LOCPATH="
        << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "unset") << ")";
    EXPECT_STREQ(std::localeconv()->decimal_point, wanted.c_str());
}

// The C library itself follows the locale of this run, so the conversions below
// are tested against a library that would write and accept the local separator.
TEST(ProcessLocale, ChangesWhatTheCLibraryWritesAndReads) {
    const std::string wanted = ExpectedDecimalPoint();
    ASSERT_FALSE(wanted.empty());
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 2.5);
    EXPECT_EQ(std::string(printed), "2" + wanted + "5");

    const std::string local = "2" + wanted + "5";
    char* end = nullptr;
    EXPECT_EQ(std::strtold(local.c_str(), &end), 2.5L);
    EXPECT_EQ(*end, '\0');
}

TEST(ProcessLocale, DoesNotChangeTheNumberText) {
    EXPECT_EQ(Calc::NumberToText(2.5L, 15), "2,5");
    EXPECT_EQ(Calc::NumberToText(-1.5e-7L, 15), "-1,5E-7");
    EXPECT_EQ(Calc::NumberToText(1234.5L, 15), "1234,5");
    EXPECT_EQ(Calc::TextToNumber("2,5"), 2.5L);
    EXPECT_EQ(Calc::TextToNumber("-1,5E-7"), -1.5e-7L);
    EXPECT_THROW(Calc::TextToNumber("2.5"), Calc::ConversionFault);
    // strtold stops at the first character that it cannot use and reports the
    // rest; here a rest of any kind makes the whole text fail.
    EXPECT_THROW(Calc::TextToNumber("2,5x"), Calc::ConversionFault);
}

}  // namespace
