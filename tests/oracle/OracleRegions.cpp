/*
 * Draws random operands from chosen parts of the complex plane and lists, for each routine, which
 * parts to draw from and how often. RegionsFor is the way in: it returns a table whose entries
 * point to the draw functions, and the caller runs them with its own OperandSource. The draw
 * functions build their operands from a few shared helpers for signs, magnitudes and steps in the
 * last place. The source is the only state passed between them and each draw advances it, so
 * changing the order or number of draws changes the operands that follow.
 */
#include "OracleRegions.h"

#include <cmath>
#include <cstdint>

#include "FormatRounding.h"

namespace Oracle {
namespace {

using ComplexMath::Extended;
using ComplexMath::ExtendedMax;
using ComplexMath::FAbs;
using ComplexMath::NextAfter;
using ComplexMath::TComplex;

// A zero can come back as -0. InRange and Subnormal already pick a sign, so for their values this
// changes nothing in the distribution.
Extended Signed(OperandSource& s, Extended x) { return s.Coin() ? -x : x; }

// A double made a full 64-bit extended value by random low bits.
Extended Jittered(OperandSource& s, double x) {
    const Extended e(x);
    // Returned as it is: random low bits beside a zero exponent field would make it a subnormal.
    if (x == 0) return e;
    ComplexMath::ExtendedBits b = ComplexMath::BitsOf(e);
    if ((b.signAndExponent & 0x7FFF) == 0) return e;
    // A double carries 53 significant bits and the extended format 64, so the low 11 are zero here
    // and 0x7FF fills just those. 1.0 becomes at most 1 + 2047 * 2^-63.
    b.significand ^= s.Bits() & 0x7FF;
    return ComplexMath::FromBits(b.signAndExponent, b.significand);
}

// A few units in the last place from x, either way.
Extended Nudged(OperandSource& s, Extended x) {
    // Below(7) is 0 to 6, so steps runs from -3 to 3 and x itself comes back about one time in
    // seven.
    const int steps = static_cast<int>(s.Below(7)) - 3;
    for (int i = 0; i < steps; ++i) x = NextAfter(x, ExtendedMax);
    for (int i = 0; i > steps; --i) x = NextAfter(x, -ExtendedMax);
    return x;
}

// Of either sign. At the low end squares vanish: 1e-4000 squared is 1e-8000, far below the least
// subnormal near 3.6e-4951.
Extended Tiny(OperandSource& s) { return s.InRange(1e-4000L, 1e-10L); }
Extended Moderate(OperandSource& s) { return s.InRange(1e-3L, 1e3L); }

// A small part beside a larger one: zero, subnormal, tiny or merely small.
Extended SmallPart(OperandSource& s) {
    switch (s.Below(5)) {
        case 0: return 0;
        case 1: return s.Subnormal();
        // The lower bound must stay a normal number (the least is about 3.4e-4932), since InRange
        // builds its values with the integer bit set.
        case 2: return s.InRange(1e-4900L, 1e-20L);
        case 3: return s.InRange(1e-20L, 1e-3L);
        default: return s.InRange(1e-3L, 10);
    }
}

// The nearest extended value to k·π/2.
Extended MultipleOfHalfPi(long k) {
    const WidestExponentRange wide;
    mpfr_t pi, x;
    mpfr_init2(pi, 256);
    mpfr_init2(x, 64);
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_mul_si(pi, pi, k, MPFR_RNDN);  // exact enough: 256 bits, then one rounding to 64
    // Halving is exact in binary, so the only rounding in this step is the one to the 64 bits of
    // x.
    mpfr_div_2ui(x, pi, 1, MPFR_RNDN);
    const Extended r = *RoundedOnce(x);
    mpfr_clear(pi);
    mpfr_clear(x);
    return r;
}

// Four spans with equal chances, so multiples from -4 to 4 stay common beside those up to 10^9.
// The widest draw reaches 2000000000 before the subtraction, which still fits a 32-bit long.
long SomeMultiple(OperandSource& s) {
    switch (s.Below(4)) {
        case 0: return static_cast<long>(s.Below(9)) - 4;
        case 1: return static_cast<long>(s.Below(401)) - 200;
        case 2: return static_cast<long>(s.Below(2000001)) - 1000000;
        default: return static_cast<long>(s.Below(2000000001U)) - 1000000000L;
    }
}

// A reflection in the diagonal, not a multiplication by i, which would also negate the new real
// part.
TComplex Swapped(const TComplex& z) { return {z.Im, z.Re}; }

// ---------------------------------------------------------------- one operand

OperandPair UnitCircle(OperandSource& s) {
    // The shift keeps 53 bits, which a double holds exactly, so the fraction lies in [0, 1) and
    // the angle runs once round the circle.
    const double angle = static_cast<double>(s.Bits() >> 11) * 0x1p-53 * 2 * M_PI;
    // Half the points have modulus 1 to about double precision, the others a modulus from 0.5 to
    // 2.
    const double r = s.Coin() ? 1.0 : 0.5 + 1.5 * static_cast<double>(s.Bits() >> 11) * 0x1p-53;
    return {{Jittered(s, r * std::cos(angle)), Jittered(s, r * std::sin(angle))}};
}

OperandPair WholeRange(OperandSource& s) { return {s.NextComplex()}; }

OperandPair TinyModulus(OperandSource& s) {
    TComplex z{Tiny(s), Tiny(s)};
    if (s.Below(4) == 0) z.Re = 0;
    if (s.Below(4) == 0) z.Im = 0;
    // Both parts are zeroed about once in 16 draws; a new real part keeps z away from 0.
    if (z.Re == 0 && z.Im == 0) z.Re = Tiny(s);
    return {z};
}

// Starts at 1, -1, i or -i, the branch points of the inverse circular and hyperbolic functions,
// and moves each part separately.
OperandPair NearBranchPoints(OperandSource& s) {
    static const TComplex kPoints[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    TComplex z = kPoints[s.Below(4)];
    const auto offset = [&] {
        if (s.Below(4) == 0) return Extended(0);
        return s.Coin() ? s.InRange(1e-40L, 1e-1L) : s.InRange(1e-4000L, 1e-40L);
    };
    // An offset below about 5e-20 is lost when added to 1 but survives whole in the zero part: 1 +
    // 1e-30 stays 1, while 0 + 1e-30 is kept.
    z.Re = z.Re + offset();
    z.Im = z.Im + offset();
    if (s.Below(5) == 0) z = {Nudged(s, z.Re), Nudged(s, z.Im)};
    return {z};
}

// Just above and below the real and the imaginary axis, where the cuts lie.
OperandPair OffTheAxes(OperandSource& s) {
    // The span from 0.5 to 3 puts many points on both sides of 1, where the cuts of several
    // inverse functions begin or end.
    const Extended along = s.Coin() ? Moderate(s) : Signed(s, s.InRange(0.5L, 3));
    const Extended off = Signed(s, s.Coin() ? Tiny(s) : s.Subnormal());
    const TComplex z{along, off};
    return {s.Coin() ? z : Swapped(z)};
}

// Exactly on the axes, with zero parts of either sign.
OperandPair OnTheAxes(OperandSource& s) {
    static const Extended kSimple[] = {1, 2, 0.5L, 1.5L, 3, 10, 0.25L, 100};
    const Extended along = s.Coin() ? Signed(s, kSimple[s.Below(8)]) : Moderate(s);
    // The unary minus is needed for -0; 0 - Extended(0) would give +0.
    const Extended zero = s.Coin() ? Extended(0) : -Extended(0);
    const TComplex z{along, zero};
    return {s.Coin() ? z : Swapped(z)};
}

OperandPair ModeratelyLarge(OperandSource& s) {
    TComplex z = s.InBox(1e3L, 1e5L);
    if (s.Below(4) == 0) z.Im = SmallPart(s);
    return {s.Coin() ? z : Swapped(z)};
}

OperandPair NearOverflow(OperandSource& s) {
    const Extended big = s.InRange(1e4900L, ExtendedMax);
    // With two big parts the modulus can pass ExtendedMax although each part is in range, by up to
    // a factor of sqrt 2.
    const Extended other = s.Coin() ? s.InRange(1e4900L, ExtendedMax) : Signed(s, SmallPart(s));
    const TComplex z{big, other};
    return {s.Coin() ? z : Swapped(z)};
}

OperandPair SubnormalParts(OperandSource& s) {
    // Exponents from -16445 to -16306. The 63 below -16382 are subnormal and the other 77 are the
    // smallest normals, so both sides of the boundary are met.
    const auto part = [&] { return s.WithExponent(OperandSource::kLowestExponent + static_cast<long>(s.Below(140))); };
    TComplex z{part(), s.Coin() ? part() : Extended(0)};
    return {s.Coin() ? z : Swapped(z)};
}

// Real parts next to multiples of π/2, the zeros and poles of the circular
// functions (1.5707963267949 among the neighbours of π/2 at k = 1).
OperandPair NearHalfPiMultiples(OperandSource& s) {
    const long k = SomeMultiple(s);
    // The typed constant lies about 3.4e-15 above π/2, far outside the reach of Nudged, whose
    // steps there are about 1e-19.
    const Extended x = k == 1 && s.Coin() ? NearestToDecimal("1.5707963267949") : Nudged(s, MultipleOfHalfPi(k));
    return {{x, s.Coin() ? Extended(0) : Signed(s, SmallPart(s))}};
}

// Reducing such arguments needs π to great length: 1e4000 is about 2^13288, so as many bits go on
// the whole multiples alone.
OperandPair HugeRealParts(OperandSource& s) {
    return {{s.InRange(1e3L, 1e4000L), s.Coin() ? Extended(0) : Signed(s, SmallPart(s))}};
}

// Where e^|x| crosses the top of the range: x near ±11356.
OperandPair NearExpOverflow(OperandSource& s) {
    const Extended y = s.Coin() ? Extended(0) : Moderate(s);
    // The limit is 16384 * ln 2, about 11356.5. InRange picks either sign and retries until a
    // value fits; only about one in 273 does, as it draws from 8192 to 16384.
    return {{s.InRange(11340, 11370), y}};
}

// e^x from the least normal down to below the least subnormal.
OperandPair SubnormalExp(OperandSource& s) {
    const Extended y = s.Coin() ? Extended(0) : Moderate(s);
    // InRange gives either sign, so FAbs and the minus force x below zero. e^x reaches the least
    // normal near -11355.1 and the least subnormal near -11398.8.
    return {{-FAbs(s.InRange(11355, 11400)), y}};
}

// Turns a region along the real axis into one along the imaginary axis, where the hyperbolic
// functions and exp behave as the circular ones do on the real axis. The second operand is left
// alone.
OperandPair ImaginaryVersion(OperandPair (*draw)(OperandSource&), OperandSource& s) {
    const OperandPair p = draw(s);
    return {Swapped(p.z), p.w};
}
// Region::draw is a plain function pointer taking only the source, so each combination needs its
// own function.
OperandPair NearHalfPiMultiplesI(OperandSource& s) { return ImaginaryVersion(NearHalfPiMultiples, s); }
OperandPair HugeImaginaryParts(OperandSource& s) { return ImaginaryVersion(HugeRealParts, s); }

// ---------------------------------------------------------------- two operands

OperandPair AnyPair(OperandSource& s) { return {s.NextComplex(), s.NextComplex()}; }

// The two exponents are independent, and the braces fix the order: z is drawn before w.
OperandPair ClusteredPair(OperandSource& s) { return {s.Clustered(s.AnyExponent()), s.Clustered(s.AnyExponent())}; }

// Products and quotients whose real or imaginary part nearly cancels: w close to
// a real multiple of i·conj(z) or of z.
OperandPair CancellingPair(OperandSource& s) {
    const TComplex z = UnitCircle(s).z;
    const Extended scale = s.Coin() ? Extended(1) : s.InRange(1e-30L, 1e30L);
    // The first form cancels the real part of z * w, the second the imaginary part of z / w. With
    // z = 0.6 + 0.8i and scale 1, w = 0.8 + 0.6i gives 0.48 - 0.48; the nudges then leave a tiny
    // remainder.
    TComplex w = s.Coin() ? TComplex{z.Im * scale, z.Re * scale} : TComplex{z.Re * scale, z.Im * scale};
    w = {Nudged(s, w.Re), Nudged(s, w.Im)};
    return {z, w};
}

// Results near either end of the range.
OperandPair EdgePair(OperandSource& s) {
    const long gap = s.Coin() ? -16450 + static_cast<long>(s.Below(90)) : 16320 + static_cast<long>(s.Below(70));
    for (;;) {
        // Either a + b = gap, for a product at the edge, or a - b = gap, for a quotient. With gap
        // 16380 and a = 10000, b is 6380 or -6380. An exponent out of range means a new draw.
        const long a = s.AnyExponent(), b = s.Coin() ? gap - a : a - gap;
        if (b < OperandSource::kLowestExponent || b > OperandSource::kHighestExponent) continue;
        return {s.Clustered(a), s.Clustered(b)};
    }
}

OperandPair ByZero(OperandSource& s) {
    const TComplex zero{s.Coin() ? Extended(0) : -Extended(0), s.Coin() ? Extended(0) : -Extended(0)};
    // At least one pair in three is 0/0; the others mostly have a non-zero dividend.
    return {s.Below(3) == 0 ? zero : s.NextComplex(), zero};
}

OperandPair PowerModerate(OperandSource& s) { return {s.InBox(0.2L, 5), s.InBox(1e-3L, 3)}; }

// Gaussian integers to small integer powers: exact results, cancellations to 0.
OperandPair PowerIntegers(OperandSource& s) {
    const auto small = [&] { return Extended(static_cast<int>(s.Below(9)) - 4); };
    TComplex z{small(), small()};
    if (z.Re == 0 && z.Im == 0) z.Re = 1;
    // Exponents from -10 to 10. For those from 0 up the largest modulus is |4 + 4i|^10 = 2^25, so
    // both parts fit the significand exactly.
    return {z, {Extended(static_cast<int>(s.Below(21)) - 10), 0}};
}

// Negative real bases (on the cut) and real bases to fractional powers.
OperandPair PowerRealBases(OperandSource& s) {
    const TComplex z{Signed(s, s.Coin() ? Moderate(s) : Extended(static_cast<int>(s.Below(9)) + 1)), 0};
    // Thirds from -1 to 1, as in the principal cube root of -8, which is 1 + sqrt(3)i and not -2.
    const Extended re = s.Coin() ? Extended(static_cast<int>(s.Below(7)) - 3) / 3 : Signed(s, s.InRange(1e-3L, 4));
    return {z, {re, s.Coin() ? Extended(0) : Signed(s, s.InRange(1e-3L, 4))}};
}

// Bases across the range to moderate powers: results from subnormal to overflow.
OperandPair PowerWide(OperandSource& s) {
    // A base near 2^10000 with exponent 2 overflows, and one near 2^-10000 underflows.
    return {s.Clustered(s.AnyExponent()), {Signed(s, s.InRange(1e-3L, 2)), s.Coin() ? Extended(0) : Moderate(s)}};
}

OperandPair PowerOfZero(OperandSource& s) {
    // One time in four the exponent is 0 too; otherwise its real part has either sign.
    const TComplex w = s.Below(4) == 0 ? TComplex{0, 0} : TComplex{Signed(s, Moderate(s)), Signed(s, SmallPart(s))};
    return {{0, s.Coin() ? Extended(0) : -Extended(0)}, w};
}

// ln|z| is close to 0 for these bases, so a small error in the modulus is a large relative error
// in the logarithm.
OperandPair PowerNearOne(OperandSource& s) { return {NearBranchPoints(s).z, {Signed(s, Moderate(s)), SmallPart(s)}}; }

// ---------------------------------------------------------------- tables

const std::vector<Region> kUnaryCommon = {
    {"unit circle", 300, UnitCircle},
    {"whole range", 300, WholeRange},
    {"tiny modulus", 150, TinyModulus},
    {"near the branch points", 200, NearBranchPoints},
    {"just off the axes", 250, OffTheAxes},
    {"on the axes", 150, OnTheAxes},
    {"moduli 1e3 to 1e5", 150, ModeratelyLarge},
    {"near overflow", 120, NearOverflow},
    {"subnormal parts", 120, SubnormalParts},
};

bool IsCircular(Function f) { return f == Function::CSin || f == Function::CCos || f == Function::CTan; }
bool IsHyperbolic(Function f) { return f == Function::CSinh || f == Function::CCosh || f == Function::CTanh; }

}  // namespace

// Routines with two operands return their own tables. The others share the common regions and add
// those where their own poles, zeros or range limits lie; a function not named here gets the
// common ones alone.
std::vector<Region> RegionsFor(Function f) {
    switch (f) {
        case Function::CMul:
            return {{"whole range", 600, AnyPair},
                    {"clustered exponents", 600, ClusteredPair},
                    {"cancelling parts", 400, CancellingPair},
                    {"results near the edges", 400, EdgePair}};
        case Function::CDiv:
            return {{"whole range", 600, AnyPair},
                    {"clustered exponents", 600, ClusteredPair},
                    {"cancelling parts", 400, CancellingPair},
                    {"results near the edges", 400, EdgePair},
                    {"zero divisor", 60, ByZero}};
        case Function::CPower:
            return {
                {"moderate base and exponent", 500, PowerModerate},  {"small integer exponents", 300, PowerIntegers},
                {"real bases, on the cut", 300, PowerRealBases},     {"bases across the range", 300, PowerWide},
                {"bases near the branch points", 200, PowerNearOne}, {"zero base", 60, PowerOfZero}};
        default: break;
    }
    // A copy, so the additions below do not reach the shared table.
    std::vector<Region> regions = kUnaryCommon;
    if (IsCircular(f)) {
        regions.push_back({"near multiples of pi/2", 300, NearHalfPiMultiples});
        regions.push_back({"huge real parts", 200, HugeRealParts});
        // |sin(x + iy)| grows like e^|y| / 2, so for the circular functions the overflow edge lies
        // along the imaginary axis. The lambda captures nothing and so converts to the function
        // pointer.
        regions.push_back({"exp overflow edge, imaginary", 100,
                           [](OperandSource& s) { return ImaginaryVersion(NearExpOverflow, s); }});
    }
    if (IsHyperbolic(f) || f == Function::CExp) {
        regions.push_back({"near multiples of i pi/2", 300, NearHalfPiMultiplesI});
        regions.push_back({"huge imaginary parts", 200, HugeImaginaryParts});
        regions.push_back({"exp overflow edge", 150, NearExpOverflow});
    }
    // Only exp shrinks towards zero as x falls; sinh and cosh grow in both directions.
    if (f == Function::CExp) regions.push_back({"subnormal results", 150, SubnormalExp});
    return regions;
}

}  // namespace Oracle
