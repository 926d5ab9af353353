// The software extended type against the x87 unit: every operation on two
// values (any finite or infinite encodings of the format, 10 bytes each in the
// x87 memory layout, then one byte choosing the operation and a scale) must give
// the same bits, NaN for NaN.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "complex/Extended.h"

namespace {

using Soft = ComplexMath::Software::Extended;
using ComplexMath::ExtendedBits;

constexpr std::size_t kValueBytes = 10;

// Unnormals and pseudo-NaNs have no meaning in the format (the x87 unit refuses
// them), so the integer bit is set wherever the exponent asks for it; a
// pseudo-denormal is written as the normal value it stands for.
ExtendedBits Decode(const std::uint8_t* bytes) {
    ExtendedBits b{};
    std::memcpy(&b.significand, bytes, 8);
    std::memcpy(&b.signAndExponent, bytes + 8, 2);
    const unsigned exponent = b.signAndExponent & 0x7FFFU;
    if (exponent != 0) b.significand |= std::uint64_t{1} << 63;
    if (exponent == 0 && (b.significand >> 63) != 0) b.signAndExponent |= 1;
    if (exponent == 0x7FFFU) b.significand = std::uint64_t{1} << 63;  // an infinity, never a NaN operand
    return b;
}

using ComplexMath::X87Value;
ExtendedBits BitsOf(long double x) { return ComplexMath::X87Bits(x); }

void Check(const char* what, long double hard, Soft soft, ExtendedBits a, ExtendedBits b) {
    if (std::isnan(hard) && soft.IsNaN()) return;
    if (BitsOf(hard) == soft.Bits()) return;
    const ExtendedBits h = BitsOf(hard), s = soft.Bits();
    std::fprintf(stderr, "%s(%04X:%016llX, %04X:%016llX): x87 %04X:%016llX, software %04X:%016llX\n", what,
                 a.signAndExponent, static_cast<unsigned long long>(a.significand), b.signAndExponent,
                 static_cast<unsigned long long>(b.significand), h.signAndExponent,
                 static_cast<unsigned long long>(h.significand), s.signAndExponent,
                 static_cast<unsigned long long>(s.significand));
    std::abort();
}

void CheckFlag(const char* what, bool hard, bool soft, ExtendedBits a, ExtendedBits b) {
    if (hard == soft) return;
    std::fprintf(stderr, "%s(%04X:%016llX, %04X:%016llX): x87 %d, software %d\n", what, a.signAndExponent,
                 static_cast<unsigned long long>(a.significand), b.signAndExponent,
                 static_cast<unsigned long long>(b.significand), hard, soft);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 * kValueBytes + 1) return -1;
    const ExtendedBits a = Decode(data), b = Decode(data + kValueBytes);
    const std::uint8_t choice = data[2 * kValueBytes];
    const long double ha = X87Value(a), hb = X87Value(b);
    const Soft sa = Soft::FromFields(a.signAndExponent, a.significand);
    const Soft sb = Soft::FromFields(b.signAndExponent, b.significand);
    namespace S = ComplexMath::Software;
    switch (choice % 8) {
        case 0: Check("+", ha + hb, sa + sb, a, b); break;
        case 1: Check("-", ha - hb, sa - sb, a, b); break;
        case 2: Check("*", ha * hb, sa * sb, a, b); break;
        case 3: Check("/", ha / hb, sa / sb, a, b); break;
        case 4: Check("sqrt", std::sqrt(ha), S::RoundedSqrt(sa), a, b); break;
        case 5: {
            const int n = static_cast<int>(choice >> 3) * 1100 - 15400;  // -15400 .. 19800
            Check("scalbn", std::scalbn(ha, n), S::ScaleB(sa, n), a, b);
            break;
        }
        case 6: {
            Check("trunc", std::trunc(ha), S::Trunc(sa), a, b);
            Check("nextafter", std::nextafter(ha, hb), S::NextAfter(sa, sb), a, b);
            const double hd = static_cast<double>(ha), sd = static_cast<double>(sa);
            CheckFlag("to double", std::memcmp(&hd, &sd, sizeof hd) == 0 || (std::isnan(hd) && std::isnan(sd)), true, a,
                      b);
            break;
        }
        default:
            CheckFlag("<", ha < hb, sa < sb, a, b);
            CheckFlag("==", ha == hb, sa == sb, a, b);
            CheckFlag(">=", ha >= hb, sa >= sb, a, b);
            if (std::isfinite(ha) && ha != 0) {
                CheckFlag("ilogb", true, std::ilogb(ha) == S::ILogB(sa), a, b);
                int he = 0, se = 0;
                Check("frexp", std::frexp(ha, &he), S::FrExp(sa, &se), a, b);
                CheckFlag("frexp exponent", true, he == se, a, b);
            }
            break;
    }
    return 0;
}
