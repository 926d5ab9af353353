// Complex exponential, logarithm, square root and power, each part the true
// value rounded once to the format. The square root is MPC's, correctly rounded
// at 64 bits; the others are approximated in MPFR at a growing working precision
// with a bound on each part's relative error (CorrectRounding.h), exact parts
// being recognised beforehand.
#include <mpc.h>

#include <algorithm>
#include <cstdlib>

#include "complex/ComplexMath.h"
#include "complex/CorrectRounding.h"
#include "complex/ExtendedMpfr.h"

namespace ComplexMath {

namespace {

// An MPC number that frees itself.
class BigComplex {
public:
    explicit BigComplex(mpfr_prec_t precision) { mpc_init2(v_, precision); }
    BigComplex(mpfr_prec_t precision, TComplex z) : BigComplex(precision) {
        ToMpfr(mpc_realref(v_), z.Re);
        ToMpfr(mpc_imagref(v_), z.Im);
    }
    ~BigComplex() { mpc_clear(v_); }
    BigComplex(const BigComplex&) = delete;
    BigComplex& operator=(const BigComplex&) = delete;

    operator mpc_ptr() { return v_; }
    operator mpc_srcptr() const { return v_; }
    mpc_ptr get() { return v_; }

private:
    mpc_t v_;
};

// A 64-bit MPC result with its ternary value, each part rounded once more to the
// format's range and subnormal grid, which that ternary makes one rounding.
TComplex Finished(mpc_srcptr r, int inex) {
    return {RoundedToFormat(mpc_realref(r), MPC_INEX_RE(inex)), RoundedToFormat(mpc_imagref(r), MPC_INEX_IM(inex))};
}

void SetExactZero(PartApproximation& part) {
    mpfr_set_zero(part.value, 1);
    part.exact = true;
}

// The part is not yet known well enough at this precision.
void Unsettled(PartApproximation& part, mpfr_prec_t p) {
    mpfr_set_ui(part.value, 1, MPFR_RNDN);
    part.loss = p;
}

// ln|z| = ½·ln(x² + y²), the squares exact. Near |z| = 1 the sum less 1 is formed
// in one rounding and goes to log1p, so nothing cancels: on [-1/2, 1] log1p
// magnifies a relative error of its argument at most 1.45 times. Elsewhere
// |ln s| >= ln 2, so the sum's rounding costs at most 1.45 units relative.
// Exactly 0 only at |z| = 1, where the sum less 1 is exactly 0.
void LogModulus(mpfr_prec_t p, TComplex z, PartApproximation& part) {
    const Big x(kExtendedPrecision, z.Re), y(kExtendedPrecision, z.Im);
    Big x2(2 * kExtendedPrecision), y2(2 * kExtendedPrecision), s(p);
    mpfr_sqr(x2, x, MPFR_RNDN);
    mpfr_sqr(y2, y, MPFR_RNDN);
    mpfr_add(s, x2, y2, MPFR_RNDN);
    if (mpfr_cmp_d(s, 0.5) >= 0 && mpfr_cmp_ui(s, 2) <= 0) {
        Big minusOne(2);
        mpfr_set_si(minusOne, -1, MPFR_RNDN);
        const mpfr_ptr terms[] = {x2.get(), y2.get(), minusOne.get()};
        mpfr_sum(s, terms, 3, MPFR_RNDN);
        if (mpfr_zero_p(s)) return SetExactZero(part);
        mpfr_log1p(part.value, s, MPFR_RNDN);
    } else {
        mpfr_log(part.value, s, MPFR_RNDN);
    }
    mpfr_div_2ui(part.value, part.value, 1, MPFR_RNDN);
    part.loss = 2;
}

// ---------------------------------------------------------------- exponential

// Beyond this magnitude of x, e^x is above 2^3000000 or below 2^-3000000. No sine
// or cosine of a non-zero extended y comes near 2^-700000 (Mahler: |π - p/q| >
// q^-42, so y = N/2^s stays that far from every multiple of π/2), and sin 0 is
// exactly 0: every non-zero part overflows, or every part is below half the
// least subnormal.
constexpr Extended kHugeExponent = ExactValue(1, 21);

// ---------------------------------------------------------------- power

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

// z^w = e^U (cos V + i sin V), with ln z = lr + i·li, U = a·lr - b·li and
// V = a·li + b·lr (w = a + bi). U and V carry absolute errors below 2^eU and
// 2^eV: each product is within 2^(2 - p) of its own value (ln|z| within
// 2^(2 - p), the arc tangent within 2^-p), the sum rounds once more, so
// |U' - U| < 2^(max exponent of the terms + 4 - p). A part then errs relatively
// by at most 1.14·2^eU (the exponential), 2^(eV + 2)/|cos V| (the cosine, for
// eV <= exponent of cos V - 3) and three roundings.
//
// Exact parts known beforehand: U = 0 or V = 0 when both their terms vanish (a
// term vanishes with a = 0, b = 0, ln|z| = 0 at |z| = 1, or arg z = 0 for z > 0);
// on an axis or a diagonal with b·lr = 0, V is exactly a·k·π/4 (arg z = k·π/4),
// whose cosine and sine MPFR gives exactly where they are 0, ±1/2 or ±1.
class PowerEvaluator {
public:
    PowerEvaluator(TComplex z, TComplex w) : z_(z), w_(w) {}

    // The first working precision: enough for the absolute errors of U and V to
    // start 120 bits below 1, estimated at 64 bits. Where that estimate already
    // puts |U| beyond 2^41 the power overflows (raised here) or vanishes (0).
    mpfr_prec_t FirstPrecision() const {
        constexpr mpfr_prec_t p = kExtendedPrecision;
        Big lr(p), li(p), u(p);
        const Zeros zero = Logarithm(p, lr, li);
        const Big a(p, w_.Re), b(p, w_.Im);
        if (!zero.U()) {
            const mpfr_exp_t eU = Combination(p, u, a, lr, zero.a || zero.lr, b, li, zero.b || zero.li, true);
            if (HugeExponent(u, eU)) {
                if (mpfr_sgn(u.get()) > 0) RaiseOverflow();
                return 0;
            }
        }
        const mpfr_exp_t ea = Magnitude(a), eb = Magnitude(b);
        const mpfr_exp_t e = std::max({ea + Magnitude(lr), eb + Magnitude(li), ea + Magnitude(li), eb + Magnitude(lr)});
        return std::max<mpfr_prec_t>(128, e + 128);
    }

    void operator()(mpfr_prec_t p, PartApproximation& re, PartApproximation& im) const {
        Big lr(p), li(p);
        const Zeros zero = Logarithm(p, lr, li);
        const Big a(kExtendedPrecision, w_.Re), b(kExtendedPrecision, w_.Im);

        // e^U and its relative error exponent (or exactness).
        Big u(p), ex(p);
        bool exExact = false;
        mpfr_exp_t exError = 0;
        if (zero.U()) {
            mpfr_set_ui(ex, 1, MPFR_RNDN);
            exExact = true;
        } else {
            const mpfr_exp_t eU = Combination(p, u, a, lr, zero.a || zero.lr, b, li, zero.b || zero.li, true);
            if (HugeExponent(u, eU)) {
                if (mpfr_sgn(u.get()) > 0) RaiseOverflow();
                return SetExactZero(re), SetExactZero(im);
            }
            if (eU > -3) return Unsettled(re, p), Unsettled(im, p);
            mpfr_exp(ex, u, MPFR_RNDN);
            exError = std::max<mpfr_exp_t>(eU + 1, -p);
        }

        // cos V, sin V and their relative error exponents.
        Big c(p), s(p);
        bool cExact = false, sExact = false;
        mpfr_exp_t cError = -p, sError = -p;
        long k = 0;
        if (zero.V()) {
            mpfr_set_ui(c, 1, MPFR_RNDN);
            mpfr_set_zero(s, 1);
            cExact = sExact = true;
        } else if ((zero.b || zero.lr) && OctantAngle(z_, k)) {
            // arg z = k·π/4 = 2π·k/8, so V = 2π·(a·k)/8.
            Big q(kExtendedPrecision + 3);
            mpfr_mul_si(q, a, k, MPFR_RNDN);
            cExact = mpfr_cosu(c, q, 8, MPFR_RNDN) == 0;
            sExact = mpfr_sinu(s, q, 8, MPFR_RNDN) == 0;
        } else {
            Big v(p);
            const mpfr_exp_t eV = Combination(p, v, a, li, zero.a || zero.li, b, lr, zero.b || zero.lr, false);
            if (eV > -3) return Unsettled(re, p), Unsettled(im, p);
            mpfr_sin_cos(s, c, v, MPFR_RNDN);
            const auto error = [&](mpfr_srcptr f) {
                if (mpfr_zero_p(f) || eV > mpfr_get_exp(f) - 3) return static_cast<mpfr_exp_t>(p);
                return std::max<mpfr_exp_t>(eV + 2 - mpfr_get_exp(f), 1 - p);
            };
            cError = error(c);
            sError = error(s);
        }

        Part(p, re, ex, exExact, exError, c, cExact, cError);
        Part(p, im, ex, exExact, exError, s, sExact, sError);
    }

    // mpc_pow, correctly rounded, for a part the loop cannot settle (one exactly
    // 0 not recognised above, or exactly half-way).
    TComplex Fallback() const {
        BigComplex x(kExtendedPrecision, z_), y(kExtendedPrecision, w_), r(kExtendedPrecision);
        return Finished(r, mpc_pow(r, x, y, MPC_RNDNN));
    }

private:
    // Which of a, b, ln|z| and arg z are exactly 0, and so which terms of U and V.
    struct Zeros {
        bool a, b, lr, li;
        bool U() const { return (a || lr) && (b || li); }
        bool V() const { return (a || li) && (b || lr); }
    };

    // ln|z| within 2^(2 - p) and arg z within 2^-p.
    Zeros Logarithm(mpfr_prec_t p, mpfr_ptr lr, mpfr_ptr li) const {
        PartApproximation modulus{lr};
        LogModulus(p, z_, modulus);
        const Big x(kExtendedPrecision, z_.Re), y(kExtendedPrecision, z_.Im);
        mpfr_atan2(li, y, x, MPFR_RNDN);
        return {w_.Re == 0, w_.Im == 0, modulus.exact && mpfr_zero_p(lr), z_.Im == 0 && z_.Re > 0};
    }

    // r := a·f ∓ b·g (minus for U, plus for V), where f is ln|z| or the
    // argument and a zero flag says the term is exactly 0. Returns eR with
    // |r - exact| < 2^eR.
    static mpfr_exp_t Combination(mpfr_prec_t p, mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr f, bool fZero, mpfr_srcptr b,
                                  mpfr_srcptr g, bool gZero, bool minus) {
        Big t1(p), t2(p);
        if (fZero)
            mpfr_set_zero(t1, 1);
        else
            mpfr_mul(t1, a, f, MPFR_RNDN);
        if (gZero)
            mpfr_set_zero(t2, 1);
        else
            mpfr_mul(t2, b, g, MPFR_RNDN);
        if (minus)
            mpfr_sub(r, t1, t2, MPFR_RNDN);
        else
            mpfr_add(r, t1, t2, MPFR_RNDN);
        return std::max(Magnitude(t1), Magnitude(t2)) + 4 - p;
    }

    // part := e^U·f, its relative error the sum of the factors' and the
    // product's rounding: at most five terms, so below 2^(largest + 3).
    static void Part(mpfr_prec_t p, PartApproximation& part, mpfr_srcptr ex, bool exExact, mpfr_exp_t exError,
                     mpfr_srcptr f, bool fExact, mpfr_exp_t fError) {
        if (fExact && mpfr_zero_p(f)) return SetExactZero(part);
        if (fError >= 0) return Unsettled(part, p);
        const int t = mpfr_mul(part.value, ex, f, MPFR_RNDN);
        part.exact = exExact && fExact && t == 0;
        const mpfr_exp_t largest = std::max({exExact ? -p : exError, fExact ? -p : fError, -p});
        part.loss = static_cast<long>(largest + 3 + p);
    }

    TComplex z_, w_;
};

TComplex GeneralPower(TComplex z, TComplex w) {
    PowerEvaluator evaluate(z, w);
    const mpfr_prec_t first = [&] {
        const WideRange range;
        return evaluate.FirstPrecision();
    }();
    if (first == 0) return {0, 0};
    return RoundedParts(
        evaluate, [&] { return evaluate.Fallback(); }, first);
}

// z^n for an integer n: on an axis or a diagonal in closed form, else exactly
// where that is cheap, else as any other power.
TComplex IntegerPower(TComplex z, long n) {
    if (z.Im == 0 || z.Re == 0 || FAbs(z.Re) == FAbs(z.Im)) return AxialPower(z, n);
    TComplex r;
    if (std::labs(n) <= kExactPowerLimit && ExactIntegerPower(z, n, r)) return r;
    return GeneralPower(z, {static_cast<Extended>(n), 0});
}

// Integer exponents a double holds exactly.
constexpr Extended kIntegerPowerLimit = ExactValue(1, 53);

}  // namespace

void CExp(TComplex& z) {
    const TComplex u = UnsignedZeros(z);
    if (u.Re > kHugeExponent) RaiseOverflow();
    if (u.Re < -kHugeExponent) {
        z = {0, 0};
        return;
    }
    // Each factor correctly rounded at p, so each part within 2^(2 - p).
    z = RoundedParts([&](mpfr_prec_t p, PartApproximation& re, PartApproximation& im) {
        const Big x(kExtendedPrecision, u.Re), y(kExtendedPrecision, u.Im);
        Big ex(p), c(p), s(p);
        const bool exExact = mpfr_exp(ex, x, MPFR_RNDN) == 0;
        const int t = mpfr_sin_cos(s, c, y, MPFR_RNDN);  // 0 when both are exact, else two codes
        ProductPart(re, ex, exExact, c, (t >> 2) == 0);
        ProductPart(im, ex, exExact, s, (t & 3) == 0);
    });
}

void CLn(TComplex& z) {
    const TComplex u = UnsignedZeros(z);
    if (u.Re == 0 && u.Im == 0) RaiseDivisionByZero();
    const Extended re = RoundedPart([&](mpfr_prec_t p, PartApproximation& part) { LogModulus(p, u, part); });
    // On the cut, Im z = +0 and atan2 gives +π.
    const Extended im = Rounded(mpfr_atan2, u.Im, u.Re);
    z = {re, im};
}

void CSqrt(TComplex& z) {
    // Im z = +0 on the cut gives the root on the positive imaginary axis.
    const TComplex u = UnsignedZeros(z);
    const WideRange range;
    const BigComplex a(kExtendedPrecision, u);
    BigComplex r(kExtendedPrecision);
    z = Finished(r, mpc_sqrt(r, a, MPC_RNDNN));
}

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
