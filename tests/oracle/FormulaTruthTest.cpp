// The formulas that stand in for MPC where it is slow, against MPC itself just
// inside the region where both serve: a slip in a formula or its error bound
// shows here rather than as a false difference of a routine.
#include <string>

#include <gtest/gtest.h>

#include "FormulaTruth.h"
#include "Operands.h"
#include "Report.h"

namespace {

using ComplexMath::Extended;
using ComplexMath::TComplex;
using Oracle::Function;

TComplex Draw(Oracle::OperandSource& s, Function f) {
    if (f == Function::CTan || f == Function::CTanh) {
        // A hyperbolic part just past 64, where mpc_tan is still quick.
        const Extended circular = s.InRange(1e-3L, 1e3L), hyperbolic = s.InRange(64.5L, 120);
        return f == Function::CTan ? TComplex{circular, hyperbolic} : TComplex{hyperbolic, circular};
    }
    TComplex z = s.InBox(0x1p-40L, 0x1p-30L);
    if (s.Below(5) == 0) z.Re = 0;
    if (s.Below(5) == 0) z.Im = 0;
    if (z.Re == 0 && z.Im == 0) z.Im = s.InRange(0x1p-40L, 0x1p-30L);
    return z;
}

TEST(FormulaTruth, AgreesWithMpcWhereBothServe) {
    const Function functions[] = {Function::CExp,    Function::CSin,    Function::CCos,     Function::CSinh,
                                  Function::CCosh,   Function::CTan,    Function::CTanh,    Function::CArcSin,
                                  Function::CArcCos, Function::CArcTan, Function::CArcSinh, Function::CArcCosh,
                                  Function::CArcTanh};
    for (const Function f : functions) {
        Oracle::OperandSource source(0xF0F0 + static_cast<unsigned>(f));
        const int count = Oracle::ScaledCount(60);
        int differences = 0;
        for (int i = 0; i < count; ++i) {
            const TComplex z = Draw(source, f);
            const auto formula = Oracle::FormulaResult(f, z, false, false, true);
            const auto mpc = Oracle::MpcResult(f, z);
            ASSERT_TRUE(formula && mpc);
            const bool same =
                formula->fault == mpc->fault && Oracle::SameBits(formula->value.Re, mpc->value.Re) &&
                (Oracle::SameBits(formula->value.Im, mpc->value.Im) || (formula->value.Im == 0 && mpc->value.Im == 0));
            if (!same && ++differences <= 3) {
                ADD_FAILURE() << Oracle::NameOf(f) << " z=" << Oracle::Hex(z) << "\n  formula "
                              << Oracle::Hex(formula->value) << "\n  MPC     " << Oracle::Hex(mpc->value);
            }
        }
        EXPECT_EQ(differences, 0) << Oracle::NameOf(f);
    }
}

// The inverse functions' closed formulas, which serve near the axes and for huge
// z, checked where MPC is quick: moderate z, one part sometimes much the smaller.
TEST(FormulaTruth, InverseFormulasAgreeWithMpc) {
    const Function functions[] = {Function::CArcSin,  Function::CArcCos,  Function::CArcTan,
                                  Function::CArcSinh, Function::CArcCosh, Function::CArcTanh};
    for (const Function f : functions) {
        Oracle::OperandSource source(0xF1F0 + static_cast<unsigned>(f));
        const int count = Oracle::ScaledCount(200);
        int differences = 0;
        for (int i = 0; i < count; ++i) {
            TComplex z = source.InBox(0.05L, 20);
            if (source.Below(3) == 0) z.Im = z.Im * Extended(1e-5L);
            if (source.Below(3) == 0) z.Re = z.Re * Extended(1e-5L);
            const auto formula = Oracle::FormulaResult(f, z, false, false, true);
            const auto mpc = Oracle::MpcResult(f, z);
            ASSERT_TRUE(formula && mpc);
            const bool same = formula->fault == mpc->fault && Oracle::SameBits(formula->value.Re, mpc->value.Re) &&
                              Oracle::SameBits(formula->value.Im, mpc->value.Im);
            if (!same && ++differences <= 3) {
                ADD_FAILURE() << Oracle::NameOf(f) << " z=" << Oracle::Hex(z) << "\n  formula "
                              << Oracle::Hex(formula->value) << "\n  MPC     " << Oracle::Hex(mpc->value);
            }
        }
        EXPECT_EQ(differences, 0) << Oracle::NameOf(f);
    }
}

}  // namespace
