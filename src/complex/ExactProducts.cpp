#include "complex/ExactProducts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "complex/CorrectRounding.h"
#include "complex/ExtendedMpfr.h"

namespace ComplexMath {

namespace {

using U64 = std::uint64_t;
__extension__ typedef unsigned __int128 U128;  // GCC and Clang, on every 64-bit target
__extension__ typedef __int128 I128;

// A finite value as +-sig * 2^exp with the top bit of sig set, or a zero (sig 0).
struct Unpacked {
    U64 sig;
    int exp;
    bool negative;
};

// A zero gets an exponent far below any other, so that a product with a zero
// factor is always the smaller one of a sum and lies beyond every frame.
constexpr int kZeroExponent = -(1 << 20);

// The fields read in place, for the same reason as Put below: passing the value
// on would take it through the x87 registers.
[[gnu::always_inline]] inline ExtendedBits BitsAt(const Extended& x) {
    if constexpr (kSoftwareExtended) {
        return BitsOf(x);
    } else {
        ExtendedBits b{};
        const auto* bytes = reinterpret_cast<const unsigned char*>(&x);
        std::memcpy(&b.significand, bytes, 8);
        std::memcpy(&b.signAndExponent, bytes + 8, 2);
        return b;
    }
}

[[gnu::always_inline]] inline Unpacked Unpack(const Extended& x) {
    const ExtendedBits b = BitsAt(x);
    const bool negative = (b.signAndExponent & 0x8000) != 0;
    const int biased = b.signAndExponent & 0x7FFF;
    const int shift = std::countl_zero(b.significand | 1);  // a zero stays zero
    const int exp = (biased == 0 ? 1 : biased) - 16383 - 63 - shift;
    return {b.significand << shift, b.significand == 0 ? kZeroExponent : exp, negative};
}

int BitLength(U128 x) {
    const auto high = static_cast<U64>(x >> 64);
    if (high != 0) return 128 - std::countl_zero(high);
    return 64 - std::countl_zero(static_cast<U64>(x));
}

// +-(hi * 2^128 + lo) * 2^exp. `exact` is false where a product too small to
// matter stands in as one unit of the last place (see SumOfProducts).
struct Wide {
    U128 hi = 0;
    U128 lo = 0;
    int exp = 0;
    bool negative = false;
    bool exact = true;
};

// a*b + c*d on the integer significands. The larger product p sits at 2^127 in
// a 256-bit frame, the other, q, g places lower, so the sum is exact for g < 128.
// For g >= 128, q is below one unit of p's last place, 2^e, while p's 127 or
// more bits put every rounding boundary of the sum (half-units of the format
// near it, or of the subnormal grid, which is coarser) on a multiple of 2^e:
// p + q and p + (one unit of the frame, with q's sign) lie strictly between the
// same two multiples of 2^e, so they round alike.
Wide SumOfProducts(Unpacked a, Unpacked b, Unpacked c, Unpacked d) {
    U128 p = static_cast<U128>(a.sig) * b.sig, q = static_cast<U128>(c.sig) * d.sig;
    int ep = a.exp + b.exp, eq = c.exp + d.exp;
    bool np = a.negative != b.negative, nq = c.negative != d.negative;
    if (p == 0 || (q != 0 && ep < eq)) {
        std::swap(p, q);
        std::swap(ep, eq);
        std::swap(np, nq);
    }
    Wide r{p >> 1, p << 127, ep - 127, np, true};
    if (q == 0) return r;
    const int gap = ep - eq;
    U128 qh = 0, ql = 1;
    if (gap < 127) {
        qh = q >> (gap + 1);
        ql = q << (127 - gap);
    } else if (gap == 127) {
        ql = q;
    } else {
        r.exact = false;
    }
    if (np == nq) {
        r.lo += ql;
        r.hi += qh + (r.lo < ql ? 1 : 0);
        return r;
    }
    if (r.hi < qh || (r.hi == qh && r.lo < ql)) {
        std::swap(r.hi, qh);
        std::swap(r.lo, ql);
        r.negative = nq;
    }
    r.hi -= qh + (r.lo < ql ? 1 : 0);
    r.lo -= ql;
    return r;
}

// The format's value nearest to +-(X + f) * 2^exp, X = hi * 2^128 + lo, where
// 0 <= f < 1 and f > 0 exactly when `sticky`; a sticky fraction comes only with
// an X of more than 64 bits, so it lies below the rounding bit. Zero for X = 0.
ExtendedBits Rounded(U128 hi, U128 lo, int exp, bool negative, bool sticky = false) {
    const int n = hi != 0 ? 128 + BitLength(hi) : BitLength(lo);
    if (n == 0) return {0, 0};
    const int top = n - 1 + exp;  // 2^top <= |value| < 2^(top + 1)
    if (top > 16383) RaiseOverflow();
    const auto sign = static_cast<std::uint16_t>(negative ? 0x8000 : 0);
    // Bits the format keeps at this size: 64, fewer on the subnormal grid 2^-16445.
    const int keep = top >= -16382 ? 64 : top + 16446;
    if (keep <= 0) {
        // Below half the least subnormal, or from it (a tie, to the even 0) to it.
        const bool powerOfTwo = hi == 0 ? (lo & (lo - 1)) == 0 : lo == 0 && (hi & (hi - 1)) == 0;
        const bool aboveHalf = keep == 0 && (sticky || !powerOfTwo);
        return {aboveHalf ? 1U : 0U, sign};
    }
    const int drop = n - keep;
    U64 kept = 0;
    if (drop <= 0) {
        kept = static_cast<U64>(lo) << -drop;
    } else {
        // X >> (drop - 1): the kept bits and the rounding bit; below them the rest.
        const int s = drop - 1;
        U128 t = 0;
        bool rest = sticky;
        if (s == 0) {
            t = lo;
        } else if (s < 128) {
            t = (lo >> s) | (hi << (128 - s));
            rest = rest || (lo << (128 - s)) != 0;
        } else if (s == 128) {
            t = hi;
            rest = rest || lo != 0;
        } else {
            t = hi >> (s - 128);
            rest = rest || lo != 0 || (hi << (256 - s)) != 0;
        }
        kept = static_cast<U64>(t >> 1);
        if ((t & 1) != 0 && (rest || (kept & 1) != 0)) ++kept;
    }
    if (keep < 64) {
        // kept * 2^-16445; a carry to 2^63 is the least normal value.
        return {kept, static_cast<std::uint16_t>(sign | (kept >> 63))};
    }
    int biased = top + 16383;
    if (kept == 0) {  // the rounding carried out of the 64 bits
        kept = U64{1} << 63;
        ++biased;
    }
    if (biased >= 0x7FFF) RaiseOverflow();
    return {kept, static_cast<std::uint16_t>(sign | biased)};
}

ExtendedBits Rounded(const Wide& x) { return Rounded(x.hi, x.lo, x.exp, x.negative); }

// ---------------------------------------------------------------- quotients

// Six 64-bit limbs, least significant first, read as a two's complement number.
struct Limbs {
    U64 w[6] = {};
};

struct Normalized {
    U64 w[4];  // top bit of w[3] set
    int exp;   // value = w * 2^exp
};

[[gnu::always_inline]] inline Normalized Normalize(const Wide& x) {
    const int shift = x.hi != 0 ? 128 - BitLength(x.hi) : 256 - BitLength(x.lo);
    U128 hi = x.hi, lo = x.lo;
    if (shift >= 128) {
        hi = lo << (shift - 128);
        lo = 0;
    } else if (shift > 0) {
        hi = (hi << shift) | (lo >> (128 - shift));
        lo <<= shift;
    }
    return {{static_cast<U64>(lo), static_cast<U64>(lo >> 64), static_cast<U64>(hi), static_cast<U64>(hi >> 64)},
            x.exp - shift};
}

// r += m * v * 2^(64 * offset), or r -= it, on all six limbs modulo 2^384.
[[gnu::always_inline]] inline void AddMultiple(Limbs& r, const Normalized& v, U64 m, bool subtract, int offset = 0) {
    U64 product[6] = {};
    U64 carry = 0;
    for (int i = 0; i < 4; ++i) {
        const U128 t = static_cast<U128>(v.w[i]) * m + carry;
        product[i + offset] = static_cast<U64>(t);
        carry = static_cast<U64>(t >> 64);
    }
    product[4 + offset] = carry;
    U64 c = 0;
    for (int i = 0; i < 6; ++i) {
        const U64 x = product[i];
        if (subtract) {
            const U64 d = r.w[i] - x;
            const U64 borrow = static_cast<U64>(r.w[i] < x) + static_cast<U64>(d < c);
            r.w[i] = d - c;
            c = borrow;
        } else {
            const U128 s = static_cast<U128>(r.w[i]) + x + c;
            r.w[i] = static_cast<U64>(s);
            c = static_cast<U64>(s >> 64);
        }
    }
}

bool IsNegative(const Limbs& r) { return (r.w[5] >> 63) != 0; }

// r >= v for a non-negative r.
bool AtLeast(const Limbs& r, const Normalized& v) {
    if (r.w[5] != 0 || r.w[4] != 0) return true;
    for (int i = 3; i >= 0; --i) {
        if (r.w[i] != v.w[i]) return r.w[i] > v.w[i];
    }
    return true;
}

// The part n / d, both exact and d > 0. M = floor(n * 2^66 / d) over the
// normalized significands lies in (2^65, 2^67); it comes from a guess in double
// precision and the exact remainder W = n * 2^66 - M * d, which the last steps
// bring into [0, d): M and W are then the true quotient and remainder whatever
// the guesses were, and (M + W/d) * 2^k, W > 0 as the sticky bit, rounds as the
// quotient does. The guesses only keep the steps few: M's first guess is within
// 2^17 of the quotient (three roundings to double and two truncations to 64
// bits, each under 2^-51 of it), the correction within 2^-30 of W/d, so each of
// the last two loops runs at most once.
ExtendedBits RoundedRatio(const Wide& numerator, const Normalized& d) {
    if (numerator.hi == 0 && numerator.lo == 0) return {0, 0};
    const Normalized n = Normalize(numerator);
    const double top = static_cast<double>(d.w[3]);
    U128 m = static_cast<U128>(static_cast<U64>(static_cast<double>(n.w[3]) / top * 0x1p62)) << 4;
    Limbs w;  // n * 2^66 - m * d
    w.w[1] = n.w[0] << 2;
    for (int i = 1; i < 4; ++i) w.w[i + 1] = (n.w[i] << 2) | (n.w[i - 1] >> 62);
    w.w[5] = n.w[3] >> 62;
    AddMultiple(w, d, static_cast<U64>(m), true);
    AddMultiple(w, d, static_cast<U64>(m >> 64), true, 1);
    // |W| < 2^274: its bits from 2^224 up are a signed 64-bit integer, exact in a double.
    const auto high = static_cast<std::int64_t>((w.w[4] << 32) | (w.w[3] >> 32));
    const auto k = static_cast<std::int64_t>(std::floor(static_cast<double>(high) / top * 0x1p32));
    if (k >= 0) {
        AddMultiple(w, d, static_cast<U64>(k), true);
        m += static_cast<U64>(k);
    } else {
        AddMultiple(w, d, static_cast<U64>(-k), false);
        m -= static_cast<U64>(-k);
    }
    for (; IsNegative(w); --m) AddMultiple(w, d, 1, false);
    for (; AtLeast(w, d); ++m) AddMultiple(w, d, 1, true);
    const bool sticky = (w.w[0] | w.w[1] | w.w[2] | w.w[3]) != 0;
    return Rounded(0, m, n.exp - d.exp - 66, numerator.negative, sticky);
}

// Enough bits to hold x*y + u*v exactly: two 128-bit products and the gap
// between them.
mpfr_prec_t ExactPrecision(mpfr_srcptr x, mpfr_srcptr y, mpfr_srcptr u, mpfr_srcptr v) {
    if (mpfr_zero_p(x) || mpfr_zero_p(y) || mpfr_zero_p(u) || mpfr_zero_p(v)) return 132;
    const long gap = (mpfr_get_exp(x) + mpfr_get_exp(y)) - (mpfr_get_exp(u) + mpfr_get_exp(v));
    return (gap < 0 ? -gap : gap) + 132;
}

// Where a sum does not fit the 256-bit frame: the exact numerators and divisor
// in MPFR, and one correctly rounded division for each part.
[[gnu::noinline]] TComplex QuotientThroughMpfr(const TComplex& z, const TComplex& w) {
    const WideRange range;
    const Big a(kExtendedPrecision, z.Re), b(kExtendedPrecision, z.Im);
    const Big c(kExtendedPrecision, w.Re), d(kExtendedPrecision, w.Im);
    Big divisor(ExactPrecision(c, c, d, d));
    mpfr_fmma(divisor, c, c, d, d, MPFR_RNDN);
    const auto part = [&](mpfr_srcptr x, mpfr_srcptr y, mpfr_srcptr u, mpfr_srcptr v, bool difference) {
        Big n(ExactPrecision(x, y, u, v));
        if (difference) {
            mpfr_fmms(n, x, y, u, v, MPFR_RNDN);
        } else {
            mpfr_fmma(n, x, y, u, v, MPFR_RNDN);
        }
        Big q(kExtendedPrecision);
        const int ternary = mpfr_div(q, n, divisor, MPFR_RNDN);
        return RoundedToFormat(q, ternary);
    };
    const Extended re = part(a, c, b, d, false);
    return {re, part(b, c, a, d, true)};
}

// ---------------------------------------------------------------- the fast path

// The common case, without branches on signs or on which product is larger:
// a*b + c*d in a 192-bit frame, then a result that comes out normal rounded
// straight from it. Whatever the fast path cannot settle (heavy cancellation, a
// subnormal or overflowing part, a quotient too close to a rounding boundary) is
// left to the exact path above, which gives the same bits.

// |a*b + c*d| = (w2, w1, w0) * 2^exp, up to the jamming described below.
struct Frame {
    U64 w0, w1, w2;
    int exp;
    bool negative;
};

// (hi:lo) << s for 0 <= s < 64, the high word.
[[gnu::always_inline]] inline U64 ShiftedIn(U64 hi, U64 lo, int s) { return (hi << s) | ((lo >> 1) >> (63 - s)); }

// The larger product by exponent, P, sits at 2^63 in the frame, so that |P +- Q|
// < 2^192. Q, g places lower, is exact for g < 64. Beyond, Q's bits below the
// frame's unit are jammed into its last bit (Q' = truncated Q, OR 1 where bits
// were lost): Q and Q' then lie strictly between the same two even multiples of
// the unit, and so do the sums; with g >= 64 the sum exceeds 2^188 units, so
// every rounding boundary of the format near it is such a multiple, and the
// jammed sum rounds as the true one (and stays within 2^-187 of it).
[[gnu::always_inline]] inline Frame FastSum(Unpacked a, Unpacked b, Unpacked c, Unpacked d) {
    const U128 p = static_cast<U128>(a.sig) * b.sig, q = static_cast<U128>(c.sig) * d.sig;
    const int ep = a.exp + b.exp, eq = c.exp + d.exp;
    const bool np = a.negative != b.negative, nq = c.negative != d.negative;
    // Swapped by masks: a branch here would go either way at random.
    const bool swap = eq > ep;
    const U128 mask = 0 - static_cast<U128>(swap), flip = (p ^ q) & mask;
    const U128 big = p ^ flip, small = q ^ flip;
    const int exp = std::max(ep, eq);
    const auto gap = static_cast<unsigned>(std::abs(ep - eq));
    const U64 x0 = static_cast<U64>(big) << 63, x1 = static_cast<U64>(big >> 1), x2 = static_cast<U64>(big >> 65);
    U64 y0 = 0, y1 = 0, y2 = 0;
    if (gap < 64) [[likely]] {
        // small << (63 - gap) on three words.
        const auto lo = static_cast<U64>(small), hi = static_cast<U64>(small >> 64);
        const int r = 63 - static_cast<int>(gap);
        y0 = lo << r;
        y1 = ShiftedIn(hi, lo, r);
        y2 = ShiftedIn(0, hi, r);
    } else if (gap < 191) {
        const unsigned s = gap - 63;  // 1..127
        const U128 kept = small >> s;
        const U128 jammed = kept | ((kept << s) != small ? 1 : 0);
        y0 = static_cast<U64>(jammed);
        y1 = static_cast<U64>(jammed >> 64);
    } else {
        y0 = small != 0 ? 1 : 0;
    }
    // T = X + Y or X - Y on three words; a difference below zero is negated.
    const U64 m = np != nq ? ~U64{0} : 0;
    U128 t = static_cast<U128>(x0) + (y0 ^ m) + (m & 1);
    const auto t0 = static_cast<U64>(t);
    t = static_cast<U128>(x1) + (y1 ^ m) + static_cast<U64>(t >> 64);
    const auto t1 = static_cast<U64>(t);
    const U64 t2 = x2 + (y2 ^ m) + static_cast<U64>(t >> 64);
    const U64 n = m & (0 - (t2 >> 63));
    t = static_cast<U128>(t0 ^ n) + (n & 1);
    const auto r0 = static_cast<U64>(t);
    t = static_cast<U128>(t1 ^ n) + static_cast<U64>(t >> 64);
    const auto r1 = static_cast<U64>(t);
    const U64 r2 = (t2 ^ n) + static_cast<U64>(t >> 64);
    return {r0, r1, r2, exp - 63, (swap ? nq : np) != (n != 0)};
}

// The frame rounded to the format, where it is zero, or its top word is not zero
// (no cancellation of more than 64 bits) and the part comes out normal; `ok`
// false otherwise.
[[gnu::always_inline]] inline ExtendedBits FastRounded(const Frame& f, bool& ok) {
    if ((f.w0 | f.w1 | f.w2) == 0) return {0, 0};  // both products zero, or equal and opposite
    const int lz = std::countl_zero(f.w2 | 1);
    U64 kept = ShiftedIn(f.w2, f.w1, lz);
    const U64 below = ShiftedIn(f.w1, f.w0, lz);
    const U64 rest = (below << 1) | (f.w0 << lz);
    kept += (below >> 63) & ((rest != 0 ? 1 : 0) | (kept & 1));
    const int carry = kept == 0 ? 1 : 0;  // the rounding carried out of the 64 bits
    const int biased = f.exp + 191 - lz + 16383;
    ok &= (f.w2 != 0) & (biased >= 1) & (biased + carry <= 0x7FFE);
    return {carry != 0 ? U64{1} << 63 : kept,
            static_cast<std::uint16_t>((f.negative ? 0x8000 : 0) | ((biased + carry) & 0x7FFF))};
}

// A frame's top 128 bits, (hi, lo) with the top bit of hi set, value ~ (hi:lo) * 2^exp.
struct Top {
    U64 hi, lo;
    int exp;
    bool negative;
};

[[gnu::always_inline]] inline Top TopOf(const Frame& f) {
    const int lz = std::countl_zero(f.w2 | 1);
    return {ShiftedIn(f.w2, f.w1, lz), ShiftedIn(f.w1, f.w0, lz), f.exp + 64 - lz, f.negative};
}

// The part n / d, both nonzero, d's top and inverse in double precision given.
// N and D, the frames' top 128 bits, are within 2^-126 of the exact numerator
// and divisor (truncation, and the jam), so the true V = n/d * 2^s lies within
// 2^-61 of V0 = N/D * 2^s, s being 63 or 64 so that V0 is in [2^63, 2^64). With
// Q1 a guess at V0 (within 2^15, from double precision), the exact R = N*2^s -
// Q1*D gives delta = R/D = V0 - Q1 to within 2^-34 in double precision. V0's
// distance from the nearest half-integer exceeds 2^-34 when the fraction of
// delta + 1/2 is at least 2^-30 from an integer, so V's is positive, and V and
// V0 round to the same integer Q1 + k. That is the significand: below 2^63 the
// grid is finer only within 1/4 of it, and from 2^64 - 1/2 up it rounds to 2^64,
// the next power. Anything closer goes to the exact path: `ok` false.
[[gnu::always_inline]] inline ExtendedBits FastRatio(const Top& n, const Top& d, double inverse, bool& ok) {
    // All by arithmetic on `below`: which way it goes is as good as random.
    const bool below = ((static_cast<U128>(n.hi) << 64) | n.lo) < ((static_cast<U128>(d.hi) << 64) | d.lo);
    const U64 above = U64{1} - below;  // s = 64 - above
    // N * 2^s on three words.
    const U64 m0 = (n.lo << 63) & (0 - above), m1 = (n.lo >> above) | ((n.hi << 63) & (0 - above));
    const U64 m2 = n.hi >> above;
    const double guess = static_cast<double>(static_cast<std::int64_t>(n.hi >> 11)) * inverse;
    const auto scaled = static_cast<std::int64_t>(guess * (0x1p52 * static_cast<double>(1 + below)));
    const U64 q1 = static_cast<U64>(std::min(scaled, (std::int64_t{1} << 53) - 1)) << 11;
    // R = N * 2^s - Q1 * D modulo 2^192; |R| < 2^143.
    const U128 low = static_cast<U128>(q1) * d.lo, high = static_cast<U128>(q1) * d.hi;
    const U128 middle = (low >> 64) + static_cast<U64>(high);
    const auto p0 = static_cast<U64>(low), p1 = static_cast<U64>(middle);
    const U64 p2 = static_cast<U64>(high >> 64) + static_cast<U64>(middle >> 64);
    const U64 borrow0 = m0 < p0 ? 1 : 0;
    const U128 d1 = static_cast<U128>(m1) - p1 - borrow0;
    const U64 r1 = static_cast<U64>(d1), r2 = m2 - p2 - static_cast<U64>(d1 >> 64 != 0 ? 1 : 0);
    // R's bits from 2^80 up, as a signed word: R ~ window * 2^80, D ~ 2^75 / inverse.
    const auto window = static_cast<std::int64_t>((r2 << 48) | (r1 >> 16));
    const double u = static_cast<double>(window) * 32.0 * inverse + 65536.5;  // delta + 1/2 + 2^16
    const auto whole = static_cast<std::int64_t>(u);
    const double fraction = u - static_cast<double>(whole);
    ok &= (fraction >= 0x1p-30) & (fraction <= 1 - 0x1p-30);
    const U128 significand = static_cast<U128>(q1) + static_cast<U128>(static_cast<I128>(whole - 65536));
    const int carry = static_cast<int>(significand >> 64) & 1;
    const int biased = n.exp - d.exp - static_cast<int>(below) + 16383;
    ok &= (biased >= 1) & (biased + carry <= 0x7FFE);
    return {carry != 0 ? U64{1} << 63 : static_cast<U64>(significand),
            static_cast<std::uint16_t>((n.negative ? 0x8000 : 0) | ((biased + carry) & 0x7FFF))};
}

Unpacked Negated(Unpacked x) {
    x.negative = !x.negative;
    return x;
}

// Written field by field, so that no extended value makes a round trip through
// the x87 registers on its way out.
[[gnu::always_inline]] inline void Put(Extended& x, ExtendedBits b) {
    if constexpr (kSoftwareExtended) {
        x = FromExtendedBits(b);
    } else {
        auto* bytes = reinterpret_cast<unsigned char*>(&x);
        std::memcpy(bytes, &b.significand, 8);
        std::memcpy(bytes + 8, &b.signAndExponent, 2);
    }
}

void Store(TComplex& out, ExtendedBits re, ExtendedBits im) {
    Put(out.Re, re);
    Put(out.Im, im);
}

[[gnu::noinline]] void ExactProduct(const TComplex& z, const TComplex& w, TComplex& out) {
    const Unpacked a = Unpack(z.Re), b = Unpack(z.Im), c = Unpack(w.Re), d = Unpack(w.Im);
    const ExtendedBits re = Rounded(SumOfProducts(a, c, Negated(b), d));
    Store(out, re, Rounded(SumOfProducts(a, d, b, c)));
}

[[gnu::noinline]] void ExactQuotient(const TComplex& z, const TComplex& w, TComplex& out) {
    const Unpacked a = Unpack(z.Re), b = Unpack(z.Im), c = Unpack(w.Re), d = Unpack(w.Im);
    const Wide re = SumOfProducts(a, c, b, d);
    const Wide im = SumOfProducts(b, c, Negated(a), d);
    const Wide divisor = SumOfProducts(c, c, d, d);
    if (!re.exact || !im.exact || !divisor.exact) {
        out = QuotientThroughMpfr(z, w);
        return;
    }
    const Normalized n = Normalize(divisor);
    const ExtendedBits x = RoundedRatio(re, n);
    Store(out, x, RoundedRatio(im, n));
}

// z * w.
[[gnu::always_inline]] inline void Product(const TComplex& z, const TComplex& w, TComplex& out) {
    const Unpacked a = Unpack(z.Re), b = Unpack(z.Im), c = Unpack(w.Re), d = Unpack(w.Im);
    bool ok = true;
    const ExtendedBits re = FastRounded(FastSum(a, c, Negated(b), d), ok);
    const ExtendedBits im = FastRounded(FastSum(a, d, b, c), ok);
    if (!ok) [[unlikely]] {
        ExactProduct(z, w, out);
        return;
    }
    Store(out, re, im);
}

// One part of a quotient: zero for a zero numerator.
[[gnu::always_inline]] inline ExtendedBits FastPart(const Frame& n, const Top& d, double inverse, bool& ok) {
    if ((n.w0 | n.w1 | n.w2) == 0) return {0, 0};
    ok &= n.w2 != 0;
    return FastRatio(TopOf(n), d, inverse, ok);
}

}  // namespace

void RoundedProduct(const TComplex& z, const TComplex& w, TComplex& out) { Product(z, w, out); }

void RoundedSquare(const TComplex& z, TComplex& out) { Product(z, z, out); }

void RoundedQuotient(const TComplex& z, const TComplex& w, TComplex& out) {
    const Unpacked a = Unpack(z.Re), b = Unpack(z.Im), c = Unpack(w.Re), d = Unpack(w.Im);
    if (c.sig == 0 && d.sig == 0) {
        if (a.sig == 0 && b.sig == 0) RaiseInvalidOperation();
        RaiseDivisionByZero();
    }
    // (ac + bd + (bc - ad) i) / (c^2 + d^2); the divisor's top word is never zero.
    const Top divisor = TopOf(FastSum(c, c, d, d));
    const double inverse = 1.0 / static_cast<double>(static_cast<std::int64_t>(divisor.hi >> 11));
    bool ok = true;
    const ExtendedBits re = FastPart(FastSum(a, c, b, d), divisor, inverse, ok);
    const ExtendedBits im = FastPart(FastSum(b, c, Negated(a), d), divisor, inverse, ok);
    if (!ok) [[unlikely]] {
        ExactQuotient(z, w, out);
        return;
    }
    Store(out, re, im);
}

}  // namespace ComplexMath
