// The complex power z^w, each part rounded once: integer powers exactly where that
// is cheap, others as e^(w·ln z) with the angle's whole quarter turns split off.
#include <mpc.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "complex/BigComplex.h"
#include "complex/ComplexMath.h"
#include "complex/CorrectRounding.h"
#include "complex/ExtendedMpfr.h"
#include "complex/LogModulus.h"
#include "complex/NearAxisPower.h"

namespace ComplexMath {

namespace {

// The part is not yet known well enough at this precision.
void Unsettled(PartApproximation& part, mpfr_prec_t p) {
    mpfr_set_ui(part.value, 1, MPFR_RNDN);
    part.loss = p;
}

// The exponent of an extended value's highest and lowest set bits, plus one:
// |x| < 2^high, and x is a multiple of 2^low.
struct BitSpan {
    mpfr_exp_t high, low;
};

BitSpan SpanOf(Extended v) {
    const Big x(kExtendedPrecision, v);
    const mpfr_exp_t high = mpfr_get_exp(x);
    return {high, high - static_cast<mpfr_exp_t>(mpfr_min_prec(x))};
}

// Integer exponents up to this magnitude are raised by exact binary powering where
// the exact power has at most kExactBits bits per part.
constexpr long kExactPowerLimit = 1024;
constexpr mpfr_prec_t kExactBits = 1 << 16;

// z^n for z on an axis or a diagonal: z = m·d with m real and d one of 1, i, 1+i,
// 1-i, and d^n = 2^e·(c + s·i) with c, s in {-1, 0, 1}. m^n is rounded once at 64
// bits; the scaling by ±2^e is exact, so its ternary value still holds.
TComplex AxialPower(TComplex z, long n) {
    const bool real = z.Im == 0, imaginary = z.Re == 0;
    const Extended m = imaginary ? z.Im : z.Re;
    // i^k as (c, s) for k mod 4.
    const auto unitPower = [](long k, int& c, int& s) {
        static constexpr int kC[] = {1, 0, -1, 0}, kS[] = {0, 1, 0, -1};
        const long r = ((k % 4) + 4) % 4;
        c = kC[r];
        s = kS[r];
    };
    int c = 1, s = 0;
    long e = 0;
    if (imaginary) {
        unitPower(n, c, s);
    } else if (!real) {
        // (1+i)^n = (2i)^k (1+i)^r with n = 2k + r, r in {0, 1}.
        const long k = n >= 0 ? n / 2 : -((1 - n) / 2);
        const long r = n - 2 * k;
        unitPower(k, c, s);
        e = k;
        if (r == 1) {
            const int c1 = c - s, s1 = c + s;  // (c + s i)(1 + i)
            c = c1;
            s = s1;
        }
        if ((z.Im > 0) != (z.Re > 0)) s = -s;  // 1 - i: the conjugate
    }
    const WideRange range;
    Big v(kExtendedPrecision, m), r(kExtendedPrecision);
    const int t = mpfr_pow_si(r, v, n, MPFR_RNDN);
    mpfr_mul_2si(r, r, e, MPFR_RNDN);
    const auto part = [&](int sign) -> Extended {
        if (sign == 0) return 0;
        Big q(kExtendedPrecision);
        mpfr_mul_si(q, r, sign, MPFR_RNDN);
        return RoundedToFormat(q, sign * t);
    };
    return {part(c), part(s)};
}

// z^n exactly, by binary powering: with z = 2^low·G for a Gaussian integer G whose
// parts are below 2^W, every power G^j (j <= |n|) has integer parts below
// 2^(j(W + 1/2)), so MPC's correctly rounded products at |n|(W + 1) bits are exact.
// A negative power is one correctly rounded division of 1 by the exact one.
bool ExactIntegerPower(TComplex z, long n, TComplex& result) {
    const BitSpan x = SpanOf(z.Re), y = SpanOf(z.Im);
    const mpfr_exp_t width = std::max(x.high, y.high) - std::min(x.low, y.low);
    const unsigned long count = static_cast<unsigned long>(std::labs(n));
    const mpfr_prec_t bits = static_cast<mpfr_prec_t>(count) * (width + 1) + kExtendedPrecision;
    if (bits > kExactBits) return false;
    const WideRange range;
    BigComplex base(bits, z), power(bits);
    mpc_set_ui(power, 1, MPC_RNDNN);
    for (unsigned long k = count;;) {
        if (k & 1) mpc_mul(power, power, base, MPC_RNDNN);
        k >>= 1;
        if (k == 0) break;
        mpc_sqr(base, base, MPC_RNDNN);
    }
    if (n > 0) {
        result = {RoundedToFormat(mpc_realref(power.get())), RoundedToFormat(mpc_imagref(power.get()))};
        return true;
    }
    BigComplex q(kExtendedPrecision);
    const int inex = mpc_ui_div(q, 1, power, MPC_RNDNN);
    result = Finished(q, inex);
    return true;
}

// The exponent e with |x| < 2^e, or a very low one for 0.
mpfr_exp_t Magnitude(mpfr_srcptr x) { return mpfr_zero_p(x) ? mpfr_get_emin_min() : mpfr_get_exp(x); }

// arg z = k·π/4 for z on an axis or a diagonal; false elsewhere.
bool OctantAngle(TComplex z, long& k) {
    if (z.Im == 0)
        k = z.Re > 0 ? 0 : 4;
    else if (z.Re == 0)
        k = z.Im > 0 ? 2 : -2;
    else if (FAbs(z.Re) == FAbs(z.Im))
        k = (z.Re > 0 ? 1 : 3) * (z.Im > 0 ? 1 : -1);
    else
        return false;
    return true;
}

// Whether U, approximated by u within 2^eU, is surely beyond 2^41 in magnitude,
// where e^U overflows every way (some part is at least e^U/√2) or vanishes.
bool HugeExponent(mpfr_srcptr u, mpfr_exp_t eU) {
    constexpr mpfr_exp_t kHuge = 43;  // |u| >= 2^42, |U| >= |u| - |u|/4
    return mpfr_regular_p(u) && mpfr_get_exp(u) >= kHuge && eU <= mpfr_get_exp(u) - 3;
}

// arg z = j·π/4 + δ with j a whole number of eighths of a turn and |δ| <= π/4.
// On an axis or a diagonal δ is exactly 0. Elsewhere z turned by -j/8 of a turn
// (j even: swaps and negations, so exact) is (x, y) with |y| < x, and
// δ = atan(y/x) has no cancellation however close z lies to an axis.
struct Angle {
    long eighths;
    bool onOctant;  // δ = 0
    Extended x, y;
};

Angle AngleOf(TComplex z) {
    long j = 0;
    if (OctantAngle(z, j)) return {j, true, 0, 0};
    if (FAbs(z.Im) < FAbs(z.Re))
        return z.Re > 0 ? Angle{0, false, z.Re, z.Im} : Angle{z.Im > 0 ? 4 : -4, false, -z.Re, -z.Im};
    return z.Im > 0 ? Angle{2, false, z.Im, -z.Re} : Angle{-2, false, -z.Im, z.Re};
}

// a·j/8 turns = n quarter turns + r turns, exactly, with n in 0..3 and |r| <= 1/8
// (a·j has at most 67 bits, and r is a multiple of its lowest bit).
constexpr mpfr_prec_t kTurnBits = kExtendedPrecision + 4;

int QuarterTurns(mpfr_srcptr a, long eighths, mpfr_ptr r) {
    Big quarters(kTurnBits), n(kTurnBits);
    mpfr_mul_si(r, a, eighths, MPFR_RNDN);
    mpfr_div_2ui(r, r, 3, MPFR_RNDN);
    mpfr_mul_2ui(quarters, r, 2, MPFR_RNDN);
    mpfr_rint(quarters, quarters, MPFR_RNDN);
    mpfr_fmod_ui(n, quarters, 4, MPFR_RNDN);
    mpfr_div_2ui(quarters, quarters, 2, MPFR_RNDN);
    mpfr_sub(r, r, quarters, MPFR_RNDN);
    return static_cast<int>((mpfr_get_si(n, MPFR_RNDN) + 4) % 4);
}

// The exponent e with |x| < 2^e of each of a sum's terms, and the largest.
mpfr_exp_t LargestMagnitude(std::initializer_list<mpfr_srcptr> terms) {
    mpfr_exp_t e = mpfr_get_emin_min();
    for (mpfr_srcptr t : terms) e = std::max(e, Magnitude(t));
    return e;
}

// z^w = e^U (cos V + i sin V), with ln z = lr + i·li, w = a + bi,
// U = a·lr - b·li and V = a·li + b·lr. With arg z = j·π/4 + δ (Angle) and
// a·j/8 = n/4 + r turns (exact), V = n·π/2 + φ where φ = 2π·r + a·δ + b·lr: the
// part of V that is a multiple of a quarter turn, however large, never enters a
// rounding, so cos V and sin V come, up to sign, from cos φ and sin φ without
// cancellation when z is next to an axis and V next to a multiple of π/2.
//
// Error bounds, u = 2^-p: ln|z| within 4u (LogModulus), δ within u (one
// rounding of the arc tangent), li = j·π/4 + δ within 8u (|δ| is at most half of
// |j·π/4| when j != 0, so the sum does not cancel). Each product of an exact
// factor by such a value is within 16u. U, a difference of two products rounded
// once, errs by less than 2^(E + 6 - p), E the largest exponent of the products;
// φ, three products (each within 8u) summed with one rounding, by less than
// 2^(E + 5 - p). A part then errs relatively by at most 1.14·2^eU (the
// exponential), 2^(max(eV - F + 2, 2 - q) + 1) for cos φ or sin φ of exponent F
// rounded at q bits (PhaseFunctions) and three roundings.
//
// Exact parts known beforehand: U = 0 when both its terms vanish (a term
// vanishes with a = 0, b = 0, ln|z| = 0 at |z| = 1, or li = 0 for z > 0); φ = 0
// when r = 0 and both a·δ and b·lr vanish, and then cos V, sin V are 0 or ±1;
// with b = 0 on an axis or a diagonal e^U = |z|^a is MPFR's correctly rounded
// power, exact where the power is ((-4)^0.5 = 2i).
class PowerEvaluator {
public:
    PowerEvaluator(TComplex z, TComplex w) : z_(z), w_(w), angle_(AngleOf(z)) { FindShortLeads(); }

    // The first working precision: enough for the absolute errors of U and φ to
    // start 120 bits below 1, estimated at 64 bits. Where that estimate already
    // puts |U| beyond 2^41 the power overflows (raised here) or vanishes (0).
    mpfr_prec_t FirstPrecision() const {
        constexpr mpfr_prec_t p = kExtendedPrecision;
        Big lr(p), li(p), delta(p), u(p);
        const Zeros zero = Logarithm(p, lr, li, delta);
        const Big a(p, w_.Re), b(p, w_.Im);
        if (!zero.U()) {
            const mpfr_exp_t eU = Combination(p, u, a, lr, zero.a || zero.lr, b, li, zero.b || zero.li);
            if (HugeExponent(u, eU)) {
                if (mpfr_sgn(u.get()) > 0) RaiseOverflow();
                return 0;
            }
        }
        const mpfr_exp_t ea = Magnitude(a), eb = Magnitude(b);
        const mpfr_exp_t e =
            std::max({ea + Magnitude(lr), eb + Magnitude(li), ea + Magnitude(delta), eb + Magnitude(lr)});
        return std::max<mpfr_prec_t>(128, e + 128);
    }

    void operator()(mpfr_prec_t p, PartApproximation& re, PartApproximation& im) const {
        Big lr(p), li(p), delta(p);
        const Zeros zero = Logarithm(p, lr, li, delta);
        const Big a(kExtendedPrecision, w_.Re), b(kExtendedPrecision, w_.Im);

        Big r(kTurnBits);
        const int n = QuarterTurns(a, angle_.eighths, r);
        Trig c(p), s(p);
        PhaseFunctions(p, a, b, lr, delta, zero, r, c, s);
        // cos and sin of n·π/2 + φ.
        Trig* first = &c;
        Trig* second = &s;
        if (n % 2 != 0) std::swap(first, second);
        if (n == 1 || n == 2) first->Negate();
        if (n == 2 || n == 3) second->Negate();

        // e^U and its relative error exponent (or exactness).
        Big u(p), ex(p);
        bool exExact = false;
        mpfr_exp_t exError = 0;
        if (zero.U()) {
            mpfr_set_ui(ex, 1, MPFR_RNDN);
            exExact = true;
        } else {
            const mpfr_exp_t eU = Combination(p, u, a, lr, zero.a || zero.lr, b, li, zero.b || zero.li);
            if (HugeExponent(u, eU)) {
                if (mpfr_sgn(u.get()) > 0) RaiseOverflow();
                return SetExactZero(re), SetExactZero(im);
            }
            if (eU > -3) return Unsettled(re, p), Unsettled(im, p);
            if (zero.b && angle_.onOctant) {
                exExact = Modulus(ex, a) == 0;
                exError = -p;
            } else {
                // Rounded at no more bits than U's error, or the better of the
                // cosine and the sine, leaves meaningful: a huge φ needs p far
                // beyond what the parts keep.
                const mpfr_exp_t best = std::min(c.exact ? -p : c.error, s.exact ? -p : s.error);
                mpfr_set_prec(ex, std::clamp<mpfr_prec_t>(std::min(-eU - 1, 4 - best), kExtendedPrecision + 2, p));
                mpfr_exp(ex, u, MPFR_RNDN);
                exError = std::max<mpfr_exp_t>(eU + 1, -static_cast<mpfr_exp_t>(mpfr_get_prec(ex)));
            }
        }
        Part(p, re, ex, exExact, exError, *first);
        Part(p, im, ex, exExact, exError, *second);
        const bool cosineFirst = first == &c;
        Nudge(re, cosineFirst ? cosLead_ : sinLead_, first->negated);
        Nudge(im, cosineFirst ? sinLead_ : cosLead_, second->negated);
    }

    // mpc_pow, correctly rounded, for a part the loop cannot settle (one exactly
    // 0 not recognised above, or exactly half-way).
    TComplex Fallback() const {
        BigComplex x(kExtendedPrecision, z_), y(kExtendedPrecision, w_), r(kExtendedPrecision);
        return Finished(r, mpc_pow(r, x, y, MPC_RNDNN));
    }

private:
    // Which of a, b, ln|z|, li and δ are exactly 0, and so which terms of U and φ.
    struct Zeros {
        bool a, b, lr, li, delta;
        bool U() const { return (a || lr) && (b || li); }
    };

    // cos φ or sin φ: the value, within a relative 2^error, or exact.
    struct Trig {
        explicit Trig(mpfr_prec_t p) : value(p) {}
        void Negate() {
            mpfr_neg(value, value, MPFR_RNDN);
            negated = !negated;
        }
        Big value;
        bool exact = false;
        bool negated = false;
        mpfr_exp_t error = 0;
    };

    // ln|z| within 4u, δ within u and li within 8u (see above).
    Zeros Logarithm(mpfr_prec_t p, mpfr_ptr lr, mpfr_ptr li, mpfr_ptr delta) const {
        PartApproximation modulus{lr};
        LogModulus(p, z_, modulus);
        if (angle_.onOctant) {
            mpfr_set_zero(delta, 1);
        } else {
            const Big x(kExtendedPrecision, angle_.x), y(kExtendedPrecision, angle_.y);
            mpfr_atan2(delta, y, x, MPFR_RNDN);
        }
        if (angle_.eighths == 0) {
            mpfr_set(li, delta, MPFR_RNDN);
        } else {
            Big octant(p);
            mpfr_const_pi(octant, MPFR_RNDN);
            mpfr_mul_si(octant, octant, angle_.eighths, MPFR_RNDN);
            mpfr_div_2ui(octant, octant, 2, MPFR_RNDN);
            mpfr_add(li, octant, delta, MPFR_RNDN);
        }
        const bool lrZero = modulus.exact && mpfr_zero_p(lr);
        const bool deltaZero = angle_.onOctant;
        return {w_.Re == 0, w_.Im == 0, lrZero, deltaZero && angle_.eighths == 0, deltaZero};
    }

    // ex := |z|^a, correctly rounded, for z on an axis or a diagonal: there
    // |z|² = x² + y² is 2x² or x² exactly. Returns the ternary value.
    int Modulus(mpfr_ptr ex, mpfr_srcptr a) const {
        const Big m(kExtendedPrecision, z_.Re == 0 ? z_.Im : z_.Re);
        Big square(4 * kExtendedPrecision), half(kExtendedPrecision);
        mpfr_sqr(square, m, MPFR_RNDN);
        if (z_.Re != 0 && z_.Im != 0) mpfr_mul_2ui(square, square, 1, MPFR_RNDN);
        mpfr_div_2ui(half, a, 1, MPFR_RNDN);
        return mpfr_pow(ex, square, half, MPFR_RNDN);
    }

    // cos φ and sin φ with φ = 2π·r + a·δ + b·lr. Where only 2π·r is left they
    // are MPFR's cosine and sine of r turns, correctly rounded at p. Otherwise φ
    // is formed within 2^eV, and a function f of φ, rounded at q bits, has
    // |f' - f| <= 2^eV + 2^(F - q) for |f'| in [2^(F-1), 2^F); for eV <= F - 4
    // |f| >= 2^(F - 2), so f' is within 2^(eV - F + 2) + 2^(2 - q) of f relatively.
    // No q beyond F - eV helps: 1 - eV for the cosine, min(1, EXP(φ') + 1) - eV for
    // the sine (|sin φ'| <= |φ'|), at most p; so a huge φ, known only to a few dozen
    // bits below 1, is reduced and evaluated at a few dozen bits.
    static void PhaseFunctions(mpfr_prec_t p, mpfr_srcptr a, mpfr_srcptr b, mpfr_srcptr lr, mpfr_srcptr delta,
                               const Zeros& zero, mpfr_srcptr r, Trig& c, Trig& s) {
        const bool aDelta = !(zero.a || zero.delta), bLr = !(zero.b || zero.lr);
        if (!aDelta && !bLr) {
            if (mpfr_zero_p(r)) {
                mpfr_set_ui(c.value, 1, MPFR_RNDN);
                mpfr_set_zero(s.value, 1);
                c.exact = s.exact = true;
                return;
            }
            c.exact = mpfr_cosu(c.value, r, 1, MPFR_RNDN) == 0;
            s.exact = mpfr_sinu(s.value, r, 1, MPFR_RNDN) == 0;
            c.error = s.error = -p;
            return;
        }
        Big t1(p), t2(p), t3(p), phi(p);
        if (mpfr_zero_p(r)) {
            mpfr_set_zero(t1, 1);
        } else {
            mpfr_const_pi(t1, MPFR_RNDN);
            mpfr_mul(t1, t1, r, MPFR_RNDN);
            mpfr_mul_2ui(t1, t1, 1, MPFR_RNDN);
        }
        if (aDelta)
            mpfr_mul(t2, a, delta, MPFR_RNDN);
        else
            mpfr_set_zero(t2, 1);
        if (bLr)
            mpfr_mul(t3, b, lr, MPFR_RNDN);
        else
            mpfr_set_zero(t3, 1);
        const mpfr_ptr terms[] = {t1.get(), t2.get(), t3.get()};
        mpfr_sum(phi, terms, 3, MPFR_RNDN);
        const mpfr_exp_t eV = LargestMagnitude({t1, t2, t3}) + 5 - p;
        if (eV > -3) {
            c.error = s.error = p;
            return;
        }
        constexpr mpfr_prec_t kLeast = kExtendedPrecision + 2;
        const mpfr_exp_t sineTop = std::min<mpfr_exp_t>(1, Magnitude(phi) + 1);
        mpfr_set_prec(c.value, std::clamp<mpfr_prec_t>(1 - eV, kLeast, p));
        mpfr_set_prec(s.value, std::clamp<mpfr_prec_t>(sineTop - eV, kLeast, p));
        mpfr_sin_cos(s.value, c.value, phi, MPFR_RNDN);
        for (Trig* f : {&c, &s}) {
            const mpfr_exp_t F = Magnitude(f->value);
            const mpfr_exp_t rounding = 2 - static_cast<mpfr_exp_t>(mpfr_get_prec(f->value));
            f->error = mpfr_zero_p(f->value) || eV > F - 4 ? p : std::max(eV - F + 2, rounding) + 1;
        }
    }

    // r := a·f - b·g, where a zero flag says a term is exactly 0. Returns eR with
    // |r - exact| < 2^eR, for f and g within 8u (see above).
    static mpfr_exp_t Combination(mpfr_prec_t p, mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr f, bool fZero, mpfr_srcptr b,
                                  mpfr_srcptr g, bool gZero) {
        Big t1(p), t2(p);
        if (fZero)
            mpfr_set_zero(t1, 1);
        else
            mpfr_mul(t1, a, f, MPFR_RNDN);
        if (gZero)
            mpfr_set_zero(t2, 1);
        else
            mpfr_mul(t2, b, g, MPFR_RNDN);
        mpfr_sub(r, t1, t2, MPFR_RNDN);
        return LargestMagnitude({t1, t2}) + 6 - p;
    }

    // part := e^U·f, its relative error the sum of the factors' and the
    // product's rounding: at most five terms, so below 2^(largest + 3).
    static void Part(mpfr_prec_t p, PartApproximation& part, mpfr_srcptr ex, bool exExact, mpfr_exp_t exError,
                     const Trig& f) {
        if (f.exact && mpfr_zero_p(f.value)) return SetExactZero(part);
        if (!f.exact && f.error >= -3) return Unsettled(part, p);
        const int t = mpfr_mul(part.value, ex, f.value, MPFR_RNDN);
        part.exact = exExact && f.exact && t == 0;
        const mpfr_exp_t largest = std::max({exExact ? -p : exError, f.exact ? -p : f.error, -p});
        part.loss = static_cast<long>(largest + 3 + p);
    }

    // A part that is L·(1 + c) with L exact and at most 66 bits long, and c of a
    // known sign and below 2^-400: L is then the format's number or a half-way
    // point, which no approximation short of log2(1/|c|) bits could settle.
    struct ShortLead {
        ShortLead() : value(2 * kExtendedPrecision) {}
        Big value;
        int direction = 0;  // the part lies just above L (+1) or just below (-1); 0: no such L
    };

    // With r = 0 and φ = a·δ only (b = 0), z = x·(1 + iη) turned by j/8 turns,
    // the parts are ±|x|^a·(1 + η²)^(a/2) times cos or sin of a·atan η:
    //   cosine part  x^a·(1 + c'), c' = -a(a - 1)·η²/2 + ...,
    //   sine part    a·η·x^a·(1 + c), c = -(a - 1)(a - 2)·η²/6 + ...
    // (c' and c vanish identically at a in {0, 1} and {1, 2}; divided by those
    // factors they are -η²/2 and -η²/6 to within a relative O(a²η²), below
    // 2^-1000 here (however large a), so their signs are those of the factors, never 0 for a
    // non-integer a). With b != 0 only x = 1 is taken (no b·ln x in φ); then b
    // adds below 2|b·η|(1 + 1/|a|) to c and 2|b·η| to c', which must be 2^64
    // times smaller than their lower bounds to leave the signs alone.
    static int Sign(mpfr_srcptr v) { return mpfr_cmp_ui(v, 0) > 0 ? 1 : -1; }  // v not 0

    // size := the sum of the terms' magnitudes, rounded up (`scratch` a temporary);
    // the exponent e with size < 2^e.
    static mpfr_exp_t MagnitudeSum(mpfr_ptr size, mpfr_ptr scratch, std::initializer_list<mpfr_srcptr> terms) {
        mpfr_set_zero(size, 1);
        for (mpfr_srcptr v : terms) {
            mpfr_abs(scratch, v, MPFR_RNDU);
            mpfr_add(size, size, scratch, MPFR_RNDU);
        }
        return mpfr_get_exp(size);
    }

    // For z = 1 + iη and b != 0, where neither the η² terms nor b's first-order
    // term alone decides: the sine part is a·η·(1 + c) with
    //   c = aη²/2 - bη + (bη)²/2 - η²/3 + bη/(2a) - a²η²/6 + O(S³),
    // S = |aη| + |bη| + |η| below 2^-200 (and |bη/a| below S). Its sign, where the
    // terms formed at 256 bits leave |c| above 2^64·(S³ + |bη/a|·S) and their own
    // rounding (2^-240·(S² + |bη/a|)), or 0.
    static int SineCorrectionSign(mpfr_srcptr a, mpfr_srcptr b, mpfr_srcptr eta) {
        constexpr mpfr_prec_t kBits = 4 * kExtendedPrecision;
        Big aEta(kBits), bEta(kBits), bEtaA(kBits), size(kBits), term(kBits), c(kBits), eta2(kBits);
        mpfr_mul(aEta, a, eta, MPFR_RNDN);
        mpfr_mul(bEta, b, eta, MPFR_RNDN);
        mpfr_div(bEtaA, bEta, a, MPFR_RNDN);
        const mpfr_exp_t eS = MagnitudeSum(size, term, {eta, aEta, bEta}), eBA = mpfr_get_exp(bEtaA);
        if (eS > -200 || eBA > eS) return 0;
        mpfr_sqr(eta2, eta, MPFR_RNDN);
        mpfr_mul(c, a, eta2, MPFR_RNDN);  // aη²/2
        mpfr_div_2ui(c, c, 1, MPFR_RNDN);
        mpfr_sub(c, c, bEta, MPFR_RNDN);  // - bη
        mpfr_sqr(term, bEta, MPFR_RNDN);  // + (bη)²/2
        mpfr_div_2ui(term, term, 1, MPFR_RNDN);
        mpfr_add(c, c, term, MPFR_RNDN);
        mpfr_div_ui(term, eta2, 3, MPFR_RNDN);  // - η²/3
        mpfr_sub(c, c, term, MPFR_RNDN);
        mpfr_div_2ui(term, bEtaA, 1, MPFR_RNDN);  // + bη/(2a)
        mpfr_add(c, c, term, MPFR_RNDN);
        mpfr_sqr(term, aEta, MPFR_RNDN);  // - a²η²/6
        mpfr_div_ui(term, term, 6, MPFR_RNDN);
        mpfr_sub(c, c, term, MPFR_RNDN);
        if (mpfr_zero_p(c)) return 0;
        const mpfr_exp_t least = std::max({3 * eS + 65, eBA + eS + 65, 2 * eS - 239, eBA - 239});
        if (mpfr_get_exp(c) - 1 < least) return 0;
        return Sign(c);
    }

    // With b != 0 and z = x·(1 + iη) unturned (j = 0, η = 0 on the positive real
    // axis), x != 1, the real part is
    //   x^a·(1 + η²)^(a/2)·e^(-b·atan η)·cos(a·atan η + b·ln x + (b/2)·log1p(η²))
    //   = x^a·(1 + c'),  c' = aη²/2 - bη + (bη)²/2 - θ²/2 + O(S³),  θ = aη + b·ln x,
    // with S = |aη| + |bη| + |b·ln x| + |η| below 2^-200. Where x^a is short and
    // the second-order terms, formed at 256 bits, leave |c'| above both 2^64·S³
    // and their own rounding (2^-240·S²), c's sign is theirs.
    void FindCosineLeadOfComplexPower() {
        const WideRange range;
        constexpr mpfr_prec_t kBits = 4 * kExtendedPrecision;
        const Big a(kExtendedPrecision, w_.Re), b(kExtendedPrecision, w_.Im);
        // On the positive real axis (an octant angle with j = 0) z is x itself.
        const Big x(kExtendedPrecision, angle_.onOctant ? z_.Re : angle_.x);
        const Big y(kExtendedPrecision, angle_.onOctant ? Extended(0) : angle_.y);
        Big power(kBits);
        if (mpfr_pow(power, x, a, MPFR_RNDN) != 0 || mpfr_min_prec(power) > kExtendedPrecision + 2) return;
        Big eta(kBits), lnx(kBits), aEta(kBits), bEta(kBits), bLn(kBits), size(kBits), term(kBits), c(kBits);
        mpfr_div(eta, y, x, MPFR_RNDN);
        mpfr_log(lnx, x, MPFR_RNDN);
        mpfr_mul(aEta, a, eta, MPFR_RNDN);
        mpfr_mul(bEta, b, eta, MPFR_RNDN);
        mpfr_mul(bLn, b, lnx, MPFR_RNDN);
        const mpfr_exp_t eS = MagnitudeSum(size, term, {eta, aEta, bEta, bLn});
        if (eS > -200) return;
        mpfr_mul(c, aEta, eta, MPFR_RNDN);  // aη²/2
        mpfr_div_2ui(c, c, 1, MPFR_RNDN);
        mpfr_sub(c, c, bEta, MPFR_RNDN);  // - bη
        mpfr_sqr(term, bEta, MPFR_RNDN);  // + (bη)²/2
        mpfr_div_2ui(term, term, 1, MPFR_RNDN);
        mpfr_add(c, c, term, MPFR_RNDN);
        mpfr_add(term, aEta, bLn, MPFR_RNDN);  // - θ²/2
        mpfr_sqr(term, term, MPFR_RNDN);
        mpfr_div_2ui(term, term, 1, MPFR_RNDN);
        mpfr_sub(c, c, term, MPFR_RNDN);
        if (mpfr_zero_p(c)) return;
        if (mpfr_get_exp(c) - 1 < std::max(3 * eS + 64, 2 * eS - 240)) return;
        mpfr_set(cosLead_.value, power, MPFR_RNDN);
        cosLead_.direction = Sign(c);
    }

    void FindShortLeads() {
        // With b != 0 only z = 1 + iy itself: turned by j eighths, e^(-b·j·π/4)
        // would enter both the lead and its first-order term.
        if (w_.Re == 0 || (w_.Im != 0 && angle_.eighths != 0)) return;
        if (w_.Im != 0 && (angle_.x != 1 || angle_.onOctant)) return FindCosineLeadOfComplexPower();
        if (angle_.onOctant) return;
        const WideRange range;
        const Big a(kExtendedPrecision, w_.Re), b(kExtendedPrecision, w_.Im);
        const Big x(kExtendedPrecision, angle_.x), y(kExtendedPrecision, angle_.y);
        Big r(kTurnBits);
        QuarterTurns(a, angle_.eighths, r);
        if (!mpfr_zero_p(r)) return;
        const mpfr_exp_t eEta = mpfr_get_exp(y) - mpfr_get_exp(x) + 1;  // 2^(eEta-2) <= |η| < 2^eEta
        const mpfr_exp_t eA = std::max<mpfr_exp_t>(mpfr_get_exp(a), 1);
        if (eEta + eA > -500) return;  // a²η² below 2^-1000

        constexpr mpfr_prec_t kBits = 4 * kExtendedPrecision;
        Big aLess1(kBits), aLess2(kBits), sinFactor(kBits), cosFactor(kBits);
        mpfr_sub_ui(aLess1, a, 1, MPFR_RNDN);
        mpfr_sub_ui(aLess2, a, 2, MPFR_RNDN);
        mpfr_mul(sinFactor, aLess1, aLess2, MPFR_RNDN);
        mpfr_mul(cosFactor, a, aLess1, MPFR_RNDN);
        // Whether b leaves c's sign alone: |c| >= 2^(2(eEta-2) + EXP(factor) - 2 - 3).
        const auto bNegligible = [&](mpfr_srcptr factor, mpfr_exp_t bTerm) {
            if (w_.Im == 0) return true;
            const mpfr_exp_t least = 2 * (eEta - 2) + mpfr_get_exp(factor) - 5;
            return mpfr_get_exp(b) + eEta + bTerm <= least - 64;
        };

        Big power(kBits), lead(2 * kBits);
        if (mpfr_pow(power, x, a, MPFR_RNDN) != 0) return;
        const auto keep = [](ShortLead& l, mpfr_srcptr v, int direction) {
            if (mpfr_zero_p(v) || mpfr_min_prec(v) > kExtendedPrecision + 2) return;
            mpfr_set(l.value, v, MPFR_RNDN);
            l.direction = direction;
        };
        if (!mpfr_zero_p(cosFactor) && bNegligible(cosFactor, 2)) keep(cosLead_, power, -mpfr_sgn(cosFactor.get()));
        const mpfr_exp_t aInverse = std::max<mpfr_exp_t>(0, 1 - mpfr_get_exp(a));  // 1/|a| < 2^aInverse
        // The sign of c: from the η² term where b is negligible; where instead b's
        // first-order term -b·η·(2a - 1)/(2a) is 2^64 times all the η² terms (and
        // |b·η| below 2^-900, so its own higher orders vanish beside it), from that.
        int sign = 0;
        if (!mpfr_zero_p(sinFactor) && bNegligible(sinFactor, 3 + aInverse)) {
            sign = -mpfr_sgn(sinFactor.get());
        } else if (w_.Im != 0 && mpfr_get_exp(b) + eEta < -900) {
            Big twoALess1(kBits);
            mpfr_mul_2ui(twoALess1, a, 1, MPFR_RNDN);
            mpfr_sub_ui(twoALess1, twoALess1, 1, MPFR_RNDN);
            if (!mpfr_zero_p(twoALess1)) {
                const mpfr_exp_t bTermLeast =
                    mpfr_get_exp(b) - 1 + eEta - 2 + mpfr_get_exp(twoALess1) - 1 - (mpfr_get_exp(a) + 1);
                // With a = 1 or 2 the η² coefficient vanishes and the next terms are smaller still.
                const mpfr_exp_t factor = mpfr_zero_p(sinFactor) ? 0 : mpfr_get_exp(sinFactor);
                const mpfr_exp_t squareMost = 2 * eEta + std::max<mpfr_exp_t>(factor, 0);
                if (bTermLeast >= squareMost + 64) sign = -Sign(b) * Sign(y) * Sign(twoALess1) * Sign(a);
            }
        }
        if (sign == 0 && w_.Im != 0) sign = SineCorrectionSign(a, b, y);
        if (sign == 0) return;
        // L = a·y·x^a / x.
        bool exact = mpfr_div(lead, power, x, MPFR_RNDN) == 0;
        exact = exact && mpfr_mul(lead, lead, y, MPFR_RNDN) == 0;
        exact = exact && mpfr_mul(lead, lead, a, MPFR_RNDN) == 0;
        if (exact) keep(sinLead_, lead, sign * mpfr_sgn(lead.get()));
    }

    // part := L moved one unit of the working precision (at least 128 bits)
    // towards the part, marked exact. No rounding boundary of the format (65-bit
    // numbers, multiples of 2^-16446 below the normal range) lies within 2^-67·|L|
    // of L but L itself, and both the part (within 2^-400·|L|) and the moved value
    // lie on the same side of L and nearer: so the two round alike.
    static void Nudge(PartApproximation& part, const ShortLead& lead, bool negate) {
        if (lead.direction == 0) return;
        SetBesideLead(part, lead.value, lead.direction);
        if (negate) mpfr_neg(part.value, part.value, MPFR_RNDN);
    }

    TComplex z_, w_;
    Angle angle_;
    ShortLead cosLead_, sinLead_;
};

TComplex GeneralPower(TComplex z, TComplex w) {
    const PowerEvaluator evaluate(z, w);
    const mpfr_prec_t first = [&] {
        const WideRange range;
        return evaluate.FirstPrecision();
    }();
    if (first == 0) return {0, 0};
    // With w not real z^w is transcendental (Gelfond-Schneider), and a part the
    // evaluator does not know to be exact is taken to lie only very near a rounding
    // boundary: more precision settles it ten times sooner than mpc_pow (the loop
    // stops at its last precision in any case).
    ComplexFallback fallback = nullptr;
    if (w.Im == 0) fallback = [&] { return evaluate.Fallback(); };
    return RoundedParts([&](mpfr_prec_t p, PartApproximation& re, PartApproximation& im) { evaluate(p, re, im); },
                        fallback, first);
}

// z^n for an integer n: on an axis or a diagonal in closed form; within a hair
// of an axis by its binomial series; else exactly where that is cheap, else as
// any other power. Where a part is not settled, the exact power decides it.
TComplex IntegerPower(TComplex z, long n) {
    if (z.Im == 0 || z.Re == 0 || FAbs(z.Re) == FAbs(z.Im)) return AxialPower(z, n);
    // z, z^2 and 1/z are the exact products' and quotient's, correctly rounded
    // in nanoseconds whatever the parts' spread.
    if (n == 2) CSqr(z);
    if (n == -1) CInv(z);
    if (n == 1 || n == 2 || n == -1) return z;
    TComplex r;
    const bool small = std::labs(n) <= kExactPowerLimit;
    const auto exact = [&] {
        TComplex e;
        if (small && ExactIntegerPower(z, n, e)) return e;
        return PowerEvaluator(z, {static_cast<Extended>(n), 0}).Fallback();
    };
    if (NearAxisIntegerPower(z, n, exact, r)) return r;
    if (small && ExactIntegerPower(z, n, r)) return r;
    return GeneralPower(z, {static_cast<Extended>(n), 0});
}

// Integer exponents a double holds exactly.
constexpr Extended kIntegerPowerLimit = ExactValue(1, 53);

}  // namespace

void CPower(TComplex& z, const TComplex& w) {
    const TComplex base = UnsignedZeros(z), e = UnsignedZeros(w);
    if (base.Re == 0 && base.Im == 0) {
        if (e.Re == 0 && e.Im == 0) RaiseInvalidOperation();
        if (!(e.Re > 0)) RaiseDivisionByZero();
        z = {0, 0};
        return;
    }
    if (e.Re == 0 && e.Im == 0) {
        z = {1, 0};
        return;
    }
    if (e.Im == 0 && FAbs(e.Re) <= kIntegerPowerLimit && Int(e.Re) == e.Re) {
        z = IntegerPower(base, static_cast<long>(NarrowToDouble(e.Re)));
        return;
    }
    if (base.Im == 0 && base.Re > 0 && e.Im == 0) {
        z = {Detail::Checked(Rounded(mpfr_pow, base.Re, e.Re)), 0};
        return;
    }
    z = GeneralPower(base, e);
}

}  // namespace ComplexMath
