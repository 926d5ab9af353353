#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "Complex.h"
#include "Faults.h"
#include "complex/ComplexMath.h"

using namespace ComplexMath;
using TestSupport::Fault;
using TestSupport::Near;
using TestSupport::NearComplex;
using TestSupport::Raises;
using TestSupport::SameBits;
using TestSupport::SameComplex;
using TestSupport::WithinUlps;

namespace {

using Routine = void (*)(TComplex&);

struct ValueRow {
    const char* name;
    Routine f;
    TComplex z, expected;
};

TEST(DirectFunctions, ValuesAtOnePlusI) {
    const ValueRow rows[] = {
        {"sin", CSin, {1, 1}, {1.29845758141597729483L, 0.634963914784736108255L}},
        {"cos", CCos, {1, 1}, {0.833730025131149048884L, -0.988897705762865096382L}},
        {"tan", CTan, {1, 1}, {0.271752585319511716529L, 1.08392332733869454348L}},
        {"sinh", CSinh, {1, 1}, {0.634963914784736108255L, 1.29845758141597729483L}},
        {"cosh", CCosh, {1, 1}, {0.833730025131149048884L, 0.988897705762865096382L}},
        {"tanh", CTanh, {1, 1}, {1.08392332733869454348L, 0.271752585319511716529L}},
    };
    for (const ValueRow& row : rows) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        row.f(z);
        EXPECT_TRUE(NearComplex(row.expected, z, 1e-17L));
    }
}

TEST(DirectFunctions, SineWithATinyImaginaryPartKeepsItsDigits) {
    TComplex z{1, 1e-10L};
    CSin(z);
    EXPECT_TRUE(Near(5.40302305868139717402e-11L, z.Im, 1e-18L));
}

TEST(DirectFunctions, HyperbolicPartsInRangeDoNotFault) {
    TComplex z{1, 6000};
    CSin(z);
    EXPECT_TRUE(NearComplex({2.45980437317354264372e2605L, 1.57942222465770659417e2605L}, z, 1e-17L));
    z = {-6000, 1};
    CCosh(z);
    EXPECT_TRUE(NearComplex({1.57942222465770659417e2605L, -2.45980437317354264372e2605L}, z, 1e-17L));
    z = {1, 12000};
    EXPECT_TRUE(Raises(Fault::Overflow, [&] { CSin(z); }));
    EXPECT_TRUE(SameComplex({1, 12000}, z));
}

TEST(DirectFunctions, HugeTrigArgumentsAreInvalid) {
    const struct {
        const char* name;
        Routine f;
        TComplex z;
    } rows[] = {
        {"sin", CSin, {0x1p63L, 0}},
        {"cos", CCos, {-0x1p63L, 0}},
        {"sinh", CSinh, {0, 0x1p63L}},
        {"cosh", CCosh, {0, -0x1p64L}},
        {"tan", CTan, {0x1p62L, 0}},
        {"tanh", CTanh, {0, 0x1p62L}},
        {"tan, huge y too", CTan, {0x1p62L, 1e4000L}},
        {"tanh, huge x too", CTanh, {1e4000L, 0x1p62L}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TComplex z = row.z;
        EXPECT_TRUE(Raises(Fault::InvalidOperation, [&] { row.f(z); }));
        EXPECT_TRUE(SameComplex(row.z, z));
    }
}

TEST(Tangents, FarFromTheRealAxisTheyReachTheirLimit) {
    TComplex z{1, -3000};
    CTan(z);
    EXPECT_TRUE(Near(3.11060265433681447690e-2606L, z.Re, 1e-16L));
    EXPECT_TRUE(SameBits(-1, z.Im));
    z = {1, 3000};
    CTan(z);
    EXPECT_TRUE(Near(3.11060265433681447690e-2606L, z.Re, 1e-16L));
    EXPECT_TRUE(SameBits(1, z.Im));
    const ValueRow limits[] = {
        {"tan, y = 6000", CTan, {1, 6000}, {0, 1}},
        {"tan, y = -1e4000", CTan, {-2, -1e4000L}, {0, -1}},
        {"tanh, x = 6000", CTanh, {6000, 1}, {1, 0}},
        // sin 6 < 0: the vanishing part keeps its sign
        {"tanh, x = -ExtendedMax", CTanh, {-ExtendedMax, 3}, {-1, -0.0L}},
    };
    for (const ValueRow& row : limits) {
        SCOPED_TRACE(row.name);
        TComplex w = row.z;
        row.f(w);
        EXPECT_TRUE(SameComplex(row.expected, w));
    }
    // Just past the range of cosh 2y the bounded part is 2 sin(2x) e^(-2|y|), a
    // subnormal, not zero.
    TComplex t{1, 5679};
    CTan(t);
    EXPECT_TRUE(Near(3.49148757303408401334e-4933L, t.Re, 1e-15L));
    EXPECT_TRUE(SameBits(1, t.Im));
    TComplex h{-5690, 3};
    CTanh(h);
    EXPECT_TRUE(SameBits(-1, h.Re));
    EXPECT_TRUE(Near(-2.99279126687907221302e-4943L, h.Im, 1e-7L));
}

TEST(Tangents, ZeroDivisorIsADivisionByZero) {
    // cos(2x) rounds to exactly -1 here, and cosh(0) is 1.
    ASSERT_EQ(Cos(HalfPiExt * 2), -1.0L);
    TComplex z{HalfPiExt, 0};
    EXPECT_TRUE(Raises(Fault::DivisionByZero, [&] { CTan(z); }));
    EXPECT_TRUE(SameComplex({HalfPiExt, 0}, z));
    // With x = 0 the numerator is 0 as well: 0/0 is an invalid operation.
    TComplex w{1e-12L, HalfPiExt};
    EXPECT_TRUE(Raises(Fault::DivisionByZero, [&] { CTanh(w); }));
    EXPECT_TRUE(SameComplex({1e-12L, HalfPiExt}, w));
    w = {0, HalfPiExt};
    EXPECT_TRUE(Raises(Fault::InvalidOperation, [&] { CTanh(w); }));
    EXPECT_TRUE(SameComplex({0, HalfPiExt}, w));
}


}  // namespace
