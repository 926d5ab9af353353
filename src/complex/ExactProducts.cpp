#include "complex/ExactProducts.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "complex/CorrectRounding.h"
#include "complex/ExtendedMpfr.h"

namespace ComplexMath {

namespace {

using U64 = std::uint64_t;
__extension__ typedef unsigned __int128 U128;  // GCC and Clang, on every 64-bit target

// A finite value as +-sig * 2^exp with the top bit of sig set, or a zero (sig 0).
struct Unpacked {
    U64 sig;
    int exp;
    bool negative;
};

Unpacked Unpack(const Extended& x) {
    const ExtendedBits b = BitsOf(x);
    const bool negative = (b.signAndExponent & 0x8000) != 0;
    if (b.significand == 0) return {0, 0, negative};
    const int biased = b.signAndExponent & 0x7FFF;
    const int shift = std::countl_zero(b.significand);
    return {b.significand << shift, (biased == 0 ? 1 : biased) - 16383 - 63 - shift, negative};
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

Unpacked Negated(Unpacked x) {
    x.negative = !x.negative;
    return x;
}

void Store(TComplex& out, ExtendedBits re, ExtendedBits im) {
    out.Re = FromExtendedBits(re);
    out.Im = FromExtendedBits(im);
}

}  // namespace

void RoundedProduct(const TComplex& z, const TComplex& w, TComplex& out) {
    const Unpacked a = Unpack(z.Re), b = Unpack(z.Im), c = Unpack(w.Re), d = Unpack(w.Im);
    const ExtendedBits re = Rounded(SumOfProducts(a, c, Negated(b), d));
    Store(out, re, Rounded(SumOfProducts(a, d, b, c)));
}

void RoundedSquare(const TComplex& z, TComplex& out) {
    const Unpacked a = Unpack(z.Re), b = Unpack(z.Im);
    const ExtendedBits re = Rounded(SumOfProducts(a, a, Negated(b), b));
    Store(out, re, Rounded(SumOfProducts(a, b, a, b)));
}

void RoundedQuotient(const TComplex& z, const TComplex& w, TComplex& out) {
    if (w.Re == 0 && w.Im == 0) {
        if (z.Re == 0 && z.Im == 0) RaiseInvalidOperation();
        RaiseDivisionByZero();
    }
    const Unpacked a = Unpack(z.Re), b = Unpack(z.Im), c = Unpack(w.Re), d = Unpack(w.Im);
    const Wide re = SumOfProducts(a, c, b, d);
    const Wide im = SumOfProducts(b, c, Negated(a), d);
    const Wide divisor = SumOfProducts(c, c, d, d);
    if (!re.exact || !im.exact || !divisor.exact) [[unlikely]] {
        out = QuotientThroughMpfr(z, w);
        return;
    }
    const Normalized n = Normalize(divisor);
    const ExtendedBits x = RoundedRatio(re, n);
    Store(out, x, RoundedRatio(im, n));
}

}  // namespace ComplexMath
