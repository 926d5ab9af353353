#include "LatencyOperands.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <random>

namespace Bench {

using ComplexMath::Extended;
using ComplexMath::TComplex;

namespace {

// Binary exponents of the format's ends and of the decimal bounds of the regions.
constexpr int kLeastExponent = -16445;  // the least subnormal, 2^-16445
constexpr int kGreatestExponent = 16383;
constexpr int kExponentOf1e4000 = -13288;
constexpr int kExponentOf1em10 = -34;

// Values are drawn from mt19937_64's raw output (defined bit for bit by the
// standard, unlike the distributions) in long double, which holds every extended
// value, and converted to the extended type unchanged.
class Source {
public:
    explicit Source(std::uint64_t seed) : engine_(seed) {}
    long double Unit() { return static_cast<long double>(engine_()) * 0x1p-64L; }
    bool Coin() { return (engine_() >> 63) != 0; }
    bool OneIn(int n) { return Between(0, n - 1) == 0; }
    int Between(int lo, int hi) {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
        return lo + static_cast<int>(engine_() % span);
    }
    long double Signed(long double v) { return Coin() ? -v : v; }
    // Full 64 random significand bits times 2^exponent (rounded where subnormal).
    long double Scaled(int exponent) {
        const long double m = static_cast<long double>(engine_() | (std::uint64_t{1} << 63)) * 0x1p-63L;
        return std::ldexp(m, exponent);
    }
    long double Magnitude(int lo, int hi) { return Scaled(Between(lo, hi)); }
    std::uint64_t Raw() { return engine_(); }

private:
    std::mt19937_64 engine_;
};

int ExponentOf(long double x) { return x == 0 ? kLeastExponent : std::ilogb(x); }

// A part just off an axis at `along`: zero (on the cut) now and then, otherwise
// of either sign and from the least subnormal up to a little below |along|.
long double Across(Source& s, long double along) {
    if (s.OneIn(8)) return 0;
    const int top = std::max(ExponentOf(std::fabs(along)), 0) - 2;
    return s.Signed(s.Magnitude(kLeastExponent, top));
}

// 1 + a few units in the last places up to 1 + 1/2, or exactly 1.
long double JustAboveOne(Source& s) {
    if (s.OneIn(8)) return 1;
    return 1 + s.Scaled(-s.Between(1, 63));
}

long double JustBelowOne(Source& s) {
    if (s.OneIn(8)) return 1;
    return 1 - s.Scaled(-s.Between(2, 64));
}

// A part at the foot of the normal range (where the subnormals begin) or at the
// top, with a random significand or a power of two: exactly representable
// values whose square and cube lie far outside the format, which a rounding loop
// must still settle.
long double AtTheEnds(Source& s) {
    constexpr int kLeastNormalExponent = -16382;
    const int e = s.Coin() ? kLeastNormalExponent + s.Between(-63, 64) : kGreatestExponent - s.Between(0, 8);
    return s.Signed(s.Coin() ? std::ldexp(1.0L, e) : s.Scaled(e));
}

long double Moderate(Source& s) { return s.Signed(std::exp2(s.Unit() * 8 - 4)); }

TComplex Make(long double re, long double im) { return {Extended(re), Extended(im)}; }

TComplex Oriented(Source& s, long double along, long double across) {
    return s.Coin() ? Make(along, across) : Make(across, along);
}

// k*pi + offset*pi rounded to the format at k from 1 to 2^62, then moved by up
// to three units in the last place: the floating neighbours of the zero or pole.
long double NearMultipleOfPi(Source& s, double offset) {
    std::uint64_t k = 0;
    switch (s.Between(0, 3)) {
        case 0: k = static_cast<std::uint64_t>(s.Between(0, 3)); break;
        case 1: k = static_cast<std::uint64_t>(s.Between(0, 1000)); break;
        default: k = s.Raw() >> s.Between(2, 62); break;
    }
    if (k == 0 && offset == 0) k = 1;
    mpfr_t x, pi;
    mpfr_inits2(256, x, pi, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_set_ui(x, static_cast<unsigned long>(k), MPFR_RNDN);
    mpfr_add_d(x, x, offset, MPFR_RNDN);
    mpfr_mul(x, x, pi, MPFR_RNDN);
    long double v = mpfr_get_ld(x, MPFR_RNDN);
    mpfr_clears(x, pi, static_cast<mpfr_ptr>(nullptr));
    const int steps = s.Between(-3, 3);
    for (int i = 0; i < std::abs(steps); ++i) v = std::nextafter(v, steps > 0 ? 1e4932L : -1e4932L);
    return s.Signed(v);
}

// The other part beside a zero or a pole: zero, tiny, or moderate.
long double BesideZeroOrPole(Source& s) {
    switch (s.Between(0, 3)) {
        case 0: return 0;
        case 1: return s.Signed(s.Magnitude(kLeastExponent, -1));
        default: return Moderate(s);
    }
}

TComplex Draw(Source& s, Region region) {
    switch (region) {
        case Region::UnitCircle: {
            const long double t = 2 * std::numbers::pi_v<long double> * s.Unit();
            long double r = 1;
            if (!s.OneIn(4)) r += s.Signed(s.Scaled(-s.Between(1, 64)));
            return Make(r * std::cos(t), r * std::sin(t));
        }
        case Region::ExponentRange: {
            if (s.OneIn(4)) return Oriented(s, AtTheEnds(s), s.Coin() ? 0 : AtTheEnds(s));
            auto part = [&s] { return s.OneIn(16) ? 0.0L : s.Signed(s.Magnitude(kLeastExponent, kGreatestExponent)); };
            const long double re = part();
            return Make(re, part());
        }
        case Region::Tiny: {
            const int e = s.Between(kExponentOf1e4000, kExponentOf1em10);
            const long double re = s.Signed(s.Scaled(e));
            // The other part near the first, or anywhere in the range.
            const int f = s.Coin() ? std::clamp(e + s.Between(-70, 70), kExponentOf1e4000, kExponentOf1em10)
                                   : s.Between(kExponentOf1e4000, kExponentOf1em10);
            const long double im = s.OneIn(8) ? 0 : s.Signed(s.Scaled(f));
            return s.Coin() ? Make(re, im) : Make(im, re);
        }
        case Region::BranchPoint: {
            long double along = s.Coin() ? JustAboveOne(s) : JustBelowOne(s);
            along = s.Signed(along);
            const long double across = s.OneIn(4) ? 0 : s.Signed(s.Magnitude(kLeastExponent, -1));
            return Oriented(s, along, across);
        }
        case Region::CutRealOutside:
        case Region::CutImagOutside: {
            const long double x = s.Signed(s.Coin() ? JustAboveOne(s) : s.Magnitude(1, kGreatestExponent));
            const long double y = Across(s, x);
            return region == Region::CutRealOutside ? Make(x, y) : Make(y, x);
        }
        case Region::CutRealBelowOne: {
            long double x = 0;
            switch (s.Between(0, 3)) {
                case 0: x = JustBelowOne(s); break;
                case 1: x = 2 * s.Unit() - 1; break;
                case 2: x = -JustAboveOne(s); break;
                default: x = -s.Magnitude(1, kGreatestExponent); break;
            }
            return Make(x, Across(s, std::max(std::fabs(x), 1.0L)));
        }
        case Region::CutNegativeReal: {
            const long double x = -s.Magnitude(kLeastExponent, kGreatestExponent);
            return Make(x, Across(s, x));
        }
        case Region::NearKPi: return Oriented(s, NearMultipleOfPi(s, 0), BesideZeroOrPole(s));
        case Region::NearHalfPi: return Oriented(s, NearMultipleOfPi(s, 0.5), BesideZeroOrPole(s));
        case Region::Large: {
            const long double t = 2 * std::numbers::pi_v<long double> * s.Unit();
            const long double r = std::pow(10.0L, 3 + 2 * s.Unit());
            return Make(r * std::cos(t), r * std::sin(t));
        }
        case Region::NearOverflow: {
            const long double big = s.Signed(s.Magnitude(kGreatestExponent - 3, kGreatestExponent));
            const long double other = s.Coin() ? s.Signed(s.Magnitude(kGreatestExponent - 3, kGreatestExponent))
                                               : s.Signed(s.Magnitude(kLeastExponent, kGreatestExponent));
            return Oriented(s, big, other);
        }
        case Region::ExpEdge: {
            const long double edge = s.Signed(11354 + 46 * s.Unit());
            return Oriented(s, edge, s.OneIn(4) ? s.Signed(s.Magnitude(kLeastExponent, -1)) : Moderate(s));
        }
        case Region::OneLargePart: {
            const long double big = s.Signed(s.Magnitude(3, kGreatestExponent));
            return Oriented(s, big, s.OneIn(4) ? s.Signed(s.Magnitude(kLeastExponent, -1)) : Moderate(s));
        }
        case Region::SmallIntegers: {
            auto part = [&s] { return static_cast<long double>(s.Between(-16, 16)) / (s.Coin() ? 1 : 2); };
            const long double re = part();
            return Make(re, part());
        }
        case Region::Count: break;
    }
    return Make(0, 0);
}

// An exponent for z^w: from the region itself, moderate, or a small whole or
// half value (real, or now and then with an imaginary part as well).
TComplex DrawPower(Source& s, Region region) {
    switch (s.Between(0, 2)) {
        case 0: return Draw(s, region);
        case 1: return Make(Moderate(s), s.OneIn(4) ? 0 : Moderate(s));
        default: {
            const long double re = static_cast<long double>(s.Between(-8, 8)) / (s.Coin() ? 1 : 2);
            return Make(re, s.OneIn(4) ? static_cast<long double>(s.Between(-3, 3)) : 0);
        }
    }
}

std::vector<LatencyOperand> MakePool(std::size_t count) {
    Source s(0x1A7E'5C1E'0BEE'F123ULL);
    constexpr auto kRegions = static_cast<std::size_t>(Region::Count);
    std::vector<LatencyOperand> pool;
    pool.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto region = static_cast<Region>(i % kRegions);
        LatencyOperand op{region, {}, {}, {}};
        op.z = Draw(s, region);
        op.w = Draw(s, region);
        op.power = DrawPower(s, region);
        pool.push_back(op);
    }
    return pool;
}

}  // namespace

const char* RegionName(Region region) {
    switch (region) {
        case Region::UnitCircle: return "unit-circle";
        case Region::ExponentRange: return "exponent-range";
        case Region::Tiny: return "tiny";
        case Region::BranchPoint: return "branch-point";
        case Region::CutRealOutside: return "cut-real-|x|>1";
        case Region::CutRealBelowOne: return "cut-real-x<1";
        case Region::CutImagOutside: return "cut-imag-|y|>1";
        case Region::CutNegativeReal: return "cut-negative-real";
        case Region::NearKPi: return "near-k*pi";
        case Region::NearHalfPi: return "near-(k+1/2)*pi";
        case Region::Large: return "large-1e3..1e5";
        case Region::NearOverflow: return "near-overflow";
        case Region::ExpEdge: return "exp-edge-11356";
        case Region::OneLargePart: return "one-large-part";
        case Region::SmallIntegers: return "small-integers";
        case Region::Count: break;
    }
    return "?";
}

const std::vector<LatencyOperand>& LatencyPool(std::size_t count) {
    static std::map<std::size_t, std::vector<LatencyOperand>> pools;
    auto it = pools.find(count);
    if (it == pools.end()) it = pools.emplace(count, MakePool(count)).first;
    return it->second;
}

std::size_t LatencyOperandCount() {
    const char* text = std::getenv("LATENCY_OPERANDS");
    if (text == nullptr) return 100000;
    const long long n = std::atoll(text);
    return n > 0 ? static_cast<std::size_t>(n) : 100000;
}

std::string Hex(Extended x) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", static_cast<long double>(x));
    return text;
}

std::string Hex(const TComplex& z) { return "(" + Hex(z.Re) + ", " + Hex(z.Im) + ")"; }

}  // namespace Bench
