// The true result of each complex routine, from MPC at 256 bits (or, where MPC
// is slow, from real formulas with an error bound), each part
// rounded once to the extended format: what a correctly rounded routine gives,
// or the fault it must raise.
#pragma once

#include <optional>
#include <ostream>

#include "Report.h"
#include "complex/ComplexMath.h"

namespace Oracle {

enum class Function {
    CMul,
    CDiv,
    CInv,
    CSqr,
    CSqrt,
    CAbs,
    CArg,
    CExp,
    CLn,
    CPower,
    CSin,
    CCos,
    CTan,
    CSinh,
    CCosh,
    CTanh,
    CArcSin,
    CArcCos,
    CArcTan,
    CArcSinh,
    CArcCosh,
    CArcTanh,
};

const char* NameOf(Function f);
inline void PrintTo(Function f, std::ostream* os) { *os << NameOf(f); }

struct Truth {
    std::optional<FaultKind> fault;  // Overflow, or the pole or undefined point
    ComplexMath::TComplex value{};   // CAbs and CArg: the real result, Im 0
};

// The truth for z (and w, for CMul, CDiv and CPower). Signs of zero parts of the
// operands do not count: a zero part takes the side of the cut the calculator's
// conventions give it. Empty for 0^w with Re w = 0 and Im w nonzero, which no
// convention settles.
std::optional<Truth> TrueResult(Function f, const ComplexMath::TComplex& z, const ComplexMath::TComplex& w = {});

// The same from MPC alone, also where TrueResult takes a formula (FormulaTruth.h)
// because MPC is slow there.
std::optional<Truth> MpcResult(Function f, const ComplexMath::TComplex& z, const ComplexMath::TComplex& w = {});

}  // namespace Oracle
