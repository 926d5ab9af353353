// Operands for the latency benchmarks: seeded draws from the regions where a
// correctly rounded routine has the most work to do (tiny and huge values, the
// branch points and cuts, the zeros and poles, the edges of the exponent range),
// interleaved so that any prefix of the pool covers every region.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "complex/ComplexMath.h"

namespace Bench {

enum class Region {
    UnitCircle,       // |z| = 1 and its floating neighbours, any angle
    ExponentRange,    // each part anywhere in the format, subnormals included
    Tiny,             // |z| from 1e-4000 to 1e-10
    BranchPoint,      // +-1 and +-i, exactly or a little off
    CutRealOutside,   // real axis |x| > 1, just above and below (arcsin, arccos, artanh)
    CutRealBelowOne,  // real axis x < 1, just above and below (arcosh)
    CutImagOutside,   // imaginary axis |y| > 1, just left and right (arsinh, arctan)
    CutNegativeReal,  // negative real axis, just above and below (sqrt, ln, power)
    NearKPi,          // a part at k*pi and its neighbours: the zeros of sin, sinh
    NearHalfPi,       // a part at (k + 1/2)*pi and its neighbours: the poles of tan, zeros of cos
    Large,            // |z| from 1e3 to 1e5
    NearOverflow,     // parts near 1e4932
    ExpEdge,          // a part of magnitude 11354..11400: e^x at the overflow and underflow edges
    OneLargePart,     // one part up to 1e4932, the other moderate (tan, tanh towards infinity)
    SmallIntegers,    // integer and half-integer parts: exact and half-way results
    Count
};

const char* RegionName(Region region);

struct LatencyOperand {
    Region region;
    ComplexMath::TComplex z;
    ComplexMath::TComplex w;      // second operand of CMul and CDiv: from the same region
    ComplexMath::TComplex power;  // exponent of CPower: the region, a moderate or a small whole value
};

// The same `count` operands on every call with the same count.
const std::vector<LatencyOperand>& LatencyPool(std::size_t count);

// The number of operands the benchmarks draw: LATENCY_OPERANDS from the
// environment, or 10^5.
std::size_t LatencyOperandCount();

// An extended value as exact hexadecimal ("%La"), so a case can be replayed.
std::string Hex(ComplexMath::Extended x);
std::string Hex(const ComplexMath::TComplex& z);

}  // namespace Bench
