// Bit-level comparison and readable hexadecimal output for the oracle tests.
#pragma once

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "Extended.h"
#include "Extended80.h"
#include "complex/ComplexMath.h"

namespace Oracle {

// The ten bytes of the value; the padding of Extended is not compared, and
// -0 differs from +0.
inline bool SameBits(Extended x, Extended y) { return ComplexMath::BitsOf(x) == ComplexMath::BitsOf(y); }

inline bool SameBits(const ComplexMath::TComplex& z, const ComplexMath::TComplex& w) {
    return SameBits(z.Re, w.Re) && SameBits(z.Im, w.Im);
}

using TestSupport::Hex;

// Built by appending: GCC 12 at -O3 reports a false -Wrestrict on "(" + std::string.
inline std::string HexPair(Extended re, Extended im) {
    std::string text = "(";
    text += Hex(re);
    text += ", ";
    text += Hex(im);
    text += ')';
    return text;
}

inline std::string Hex(const ComplexMath::TComplex& z) { return HexPair(z.Re, z.Im); }

// How a call of the routine under test ended.
struct Observed {
    std::optional<FaultKind> fault;
    bool unknownFault = false;  // an ArithmeticFault of none of the three kinds
    ComplexMath::TComplex after{};
};

template <typename Call>
void Capture(Observed& o, Call call) {
    try {
        call();
    } catch (const ComplexMath::InvalidOperation&) {
        o.fault = FaultKind::InvalidOperation;
    } catch (const ComplexMath::DivisionByZero&) {
        o.fault = FaultKind::DivisionByZero;
    } catch (const ComplexMath::Overflow&) {
        o.fault = FaultKind::Overflow;
    } catch (const ComplexMath::ArithmeticFault&) {
        o.unknownFault = true;
    }
}

// Runs an in-place routine on a copy of z.
template <typename Routine>
Observed ObserveInPlace(ComplexMath::TComplex z, Routine routine) {
    Observed o;
    o.after = z;
    Capture(o, [&] { routine(o.after); });
    return o;
}

inline std::string Describe(const std::optional<FaultKind>& fault, const ComplexMath::TComplex& after) {
    if (!fault) return "result " + Hex(after);
    return std::string("fault ") + FaultName(*fault) + ", destination " + Hex(after);
}

inline std::string Describe(const Observed& o) {
    if (o.unknownFault) return "an ArithmeticFault of no known kind";
    return Describe(o.fault, o.after);
}

}  // namespace Oracle
