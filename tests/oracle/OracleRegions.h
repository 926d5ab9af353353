// Where the MPC oracle draws its operands for each routine: named regions of the
// plane, each with its share of the cases, weighted towards the places where a
// formula cancels, a cut or a pole lies, or the range ends.
#pragma once

#include <vector>

#include "MpcTruth.h"
#include "Operands.h"

namespace Oracle {

struct OperandPair {
    ComplexMath::TComplex z;
    ComplexMath::TComplex w{};  // the second operand of CMul, CDiv and CPower
};

struct Region {
    const char* name;
    int count;  // before ORACLE_OPERAND_SCALE
    OperandPair (*draw)(OperandSource& source);
};

std::vector<Region> RegionsFor(Function f);

}  // namespace Oracle
