#include "FormulaTruth.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "FormatRounding.h"

#include <mpc.h>

namespace Oracle {
namespace {

using ComplexMath::Extended;
using ComplexMath::FAbs;
using ComplexMath::TComplex;

class Num {
public:
    explicit Num(mpfr_prec_t p) { mpfr_init2(v_, p); }
    Num(mpfr_prec_t p, Extended x) : Num(p) { LoadExact(v_, x); }
    ~Num() { mpfr_clear(v_); }
    Num(const Num&) = delete;
    Num& operator=(const Num&) = delete;
    operator mpfr_ptr() { return v_; }  // NOLINT: used as an mpfr_t

private:
    mpfr_t v_;
};

// The one rounding, when both ends of the error interval round alike.
std::optional<std::optional<Extended>> Settled(mpfr_ptr v, long bits, bool exact) {
    if (exact || mpfr_zero_p(v)) return RoundedOnce(v);
    const mpfr_prec_t p = mpfr_get_prec(v) + 8;
    Num lo(p), hi(p), e(p);
    mpfr_set_ui_2exp(e, 1, -bits, MPFR_RNDN);
    mpfr_ui_sub(lo, 1, e, MPFR_RNDN);  // exact at this precision
    mpfr_add_ui(hi, e, 1, MPFR_RNDN);
    mpfr_mul(lo, lo, v, MPFR_RNDZ);
    mpfr_mul(hi, hi, v, MPFR_RNDA);
    const auto a = RoundedOnce(lo), b = RoundedOnce(hi);
    if (a.has_value() != b.has_value()) return std::nullopt;
    if (a && !(*a == *b)) return std::nullopt;
    return a;
}

// ---------------------------------------------------------------- products

// Each part a product c·h of a circular and a hyperbolic (or exponential)
// factor of the two parts: three roundings, within 2^(2 - p).
enum class Factor { Sin, Cos, Sinh, Cosh, Exp };

// f(x) at p bits, nearest; returns whether exact (f of 0 only).
bool Eval(Factor f, mpfr_ptr r, mpfr_ptr x) {
    switch (f) {
        case Factor::Sin: return mpfr_sin(r, x, MPFR_RNDN) == 0;
        case Factor::Cos: return mpfr_cos(r, x, MPFR_RNDN) == 0;
        case Factor::Sinh: return mpfr_sinh(r, x, MPFR_RNDN) == 0;
        case Factor::Cosh: return mpfr_cosh(r, x, MPFR_RNDN) == 0;
        case Factor::Exp: return mpfr_exp(r, x, MPFR_RNDN) == 0;
    }
    return false;
}

struct ProductForm {
    Factor reOfX, reOfY, imOfX, imOfY;
    bool negateIm;
};

std::optional<ProductForm> ProductFor(Function f) {
    switch (f) {
        case Function::CExp: return ProductForm{Factor::Exp, Factor::Cos, Factor::Exp, Factor::Sin, false};
        case Function::CSin: return ProductForm{Factor::Sin, Factor::Cosh, Factor::Cos, Factor::Sinh, false};
        case Function::CCos: return ProductForm{Factor::Cos, Factor::Cosh, Factor::Sin, Factor::Sinh, true};
        case Function::CSinh: return ProductForm{Factor::Sinh, Factor::Cos, Factor::Cosh, Factor::Sin, false};
        case Function::CCosh: return ProductForm{Factor::Cosh, Factor::Cos, Factor::Sinh, Factor::Sin, false};
        default: return std::nullopt;
    }
}

// A part a·b at p bits: exact when both factors and the product are.
bool Product(mpfr_ptr r, Factor fa, mpfr_ptr x, Factor fb, mpfr_ptr y, mpfr_prec_t p) {
    Num a(p), b(p);
    const bool ea = Eval(fa, a, x), eb = Eval(fb, b, y);
    const bool zero = (ea && mpfr_zero_p(a)) || (eb && mpfr_zero_p(b));
    const bool exact = mpfr_mul(r, a, b, MPFR_RNDN) == 0 && ea && eb;
    if (mpfr_inf_p(r) || mpfr_nan_p(r)) throw std::logic_error("product formula out of MPFR's range");
    return zero || exact;
}

// tan z with c the circular part, h the hyperbolic one (tanh swaps them):
// (sin c cos c, sinh h cosh h) / (cos² c + sinh² h), a sum of squares that never
// cancels; each part within 2^(4 - p).
void TangentParts(mpfr_ptr circ, bool& circExact, mpfr_ptr hyp, bool& hypExact, mpfr_ptr c, mpfr_ptr h, mpfr_prec_t p) {
    Num s(p), co(p), sh(p), ch(p), d(p), t(p);
    mpfr_sin_cos(s, co, c, MPFR_RNDN);
    mpfr_sinh(sh, h, MPFR_RNDN);
    mpfr_cosh(ch, h, MPFR_RNDN);
    mpfr_sqr(d, co, MPFR_RNDN);
    mpfr_sqr(t, sh, MPFR_RNDN);
    mpfr_add(d, d, t, MPFR_RNDN);
    mpfr_mul(t, s, co, MPFR_RNDN);
    mpfr_div(circ, t, d, MPFR_RNDN);
    mpfr_mul(t, sh, ch, MPFR_RNDN);
    mpfr_div(hyp, t, d, MPFR_RNDN);
    circExact = mpfr_zero_p(c) != 0;  // sin 0 = 0; else transcendental
    hypExact = mpfr_zero_p(h) != 0;
    if (mpfr_inf_p(d) || mpfr_nan_p(circ) || mpfr_nan_p(hyp)) throw std::logic_error("tangent out of MPFR's range");
}

// Beyond this hyperbolic part the tangent is ±i to far below the least subnormal:
// |circular part| <= 4 e^(-2|h|), |hyperbolic part ∓ 1| <= 2 / sinh² h.
constexpr Extended kHugeHyperbolic = 0x1p40;

// ---------------------------------------------------------------- series

// For |x|, |y| <= 2^-30: x + s·c·x(x² - 3y²), y + s·c·y(3x² - y²), the series to
// z³. Each term c_k z^(2k+1) of these series has |Re| <= |x|·|z|^(2k) and
// |Im| <= |y|·|z|^(2k) (|cos nθ| <= n|cos θ|, |sin nθ| <= n|sin θ| for odd n,
// and c_k (2k+1) <= 1), so what is left out is within 2^-118 of each part.
void Series(mpfr_ptr re, mpfr_ptr im, mpfr_ptr x, mpfr_ptr y, long sign, unsigned long divisor, mpfr_prec_t p) {
    Num x2(p), y2(p), t(p);
    mpfr_sqr(x2, x, MPFR_RNDN);
    mpfr_sqr(y2, y, MPFR_RNDN);
    mpfr_mul_ui(t, y2, 3, MPFR_RNDN);
    mpfr_sub(t, x2, t, MPFR_RNDN);
    mpfr_mul(t, t, x, MPFR_RNDN);
    mpfr_div_si(t, t, sign * static_cast<long>(divisor), MPFR_RNDN);
    mpfr_add(re, x, t, MPFR_RNDN);
    mpfr_mul_ui(t, x2, 3, MPFR_RNDN);
    mpfr_sub(t, t, y2, MPFR_RNDN);
    mpfr_mul(t, t, y, MPFR_RNDN);
    mpfr_div_si(t, t, sign * static_cast<long>(divisor), MPFR_RNDN);
    mpfr_add(im, y, t, MPFR_RNDN);
}

bool IsInverse(Function f) {
    return f == Function::CArcSin || f == Function::CArcCos || f == Function::CArcTan || f == Function::CArcSinh ||
           f == Function::CArcCosh || f == Function::CArcTanh;
}

bool IsTangent(Function f) { return f == Function::CTan || f == Function::CTanh; }

bool Tiny(const TComplex& z) { return FAbs(z.Re) <= Extended(kTinyPart) && FAbs(z.Im) <= Extended(kTinyPart); }

Truth FromRounded(const std::optional<Extended>& re, const std::optional<Extended>& im) {
    if (!re || !im) return {FaultKind::Overflow, {}};
    return {std::nullopt, {*re, *im}};
}

// The inverse functions of tiny z, each part within 2^-116 at 192 bits.
Truth InverseOfTiny(Function f, const TComplex& z) {
    constexpr mpfr_prec_t p = 192;
    constexpr long bits = 116;
    const WidestExponentRange wide;
    Num x(p, z.Re), y(p, z.Im), re(p), im(p);
    const bool arctangent = f == Function::CArcTan || f == Function::CArcTanh;
    // arcsin +1/6, arsinh -1/6, arctan -1/3, artanh +1/3.
    Series(re, im, x, y,
           (f == Function::CArcSin || f == Function::CArcCos || f == Function::CArcCosh || f == Function::CArcTanh)
               ? 1
               : -1,
           arctangent ? 3 : 6, p);
    if (f == Function::CArcCos || f == Function::CArcCosh) {
        // arccos = π/2 - arcsin: the real part near 1.57 keeps the bound.
        Num halfPi(p);
        mpfr_const_pi(halfPi, MPFR_RNDN);
        mpfr_div_2ui(halfPi, halfPi, 1, MPFR_RNDN);
        mpfr_sub(re, halfPi, re, MPFR_RNDN);
        mpfr_neg(im, im, MPFR_RNDN);
        if (f == Function::CArcCosh) {
            // -i·arccos z = (Im, -Re), negated where its real part would be negative.
            mpfr_swap(static_cast<mpfr_ptr>(re), static_cast<mpfr_ptr>(im));
            mpfr_neg(im, im, MPFR_RNDN);
            if (mpfr_sgn(static_cast<mpfr_ptr>(re)) < 0) {
                mpfr_neg(re, re, MPFR_RNDN);
                mpfr_neg(im, im, MPFR_RNDN);
            }
        }
    }
    const auto a = Settled(re, bits, false), b = Settled(im, bits, false);
    if (!a || !b) throw std::logic_error("series value too close to a rounding boundary");
    return FromRounded(*a, *b);
}

Truth ByProducts(const ProductForm& form, const TComplex& z) {
    const WidestExponentRange wide;
    for (mpfr_prec_t p = 128; p <= 8192; p *= 2) {
        Num x(p, z.Re), y(p, z.Im), re(p), im(p);
        const bool reExact = Product(re, form.reOfX, x, form.reOfY, y, p);
        const bool imExact = Product(im, form.imOfX, x, form.imOfY, y, p);
        if (form.negateIm) mpfr_neg(im, im, MPFR_RNDN);
        const auto a = Settled(re, p - 2, reExact), b = Settled(im, p - 2, imExact);
        if (a && b) return FromRounded(*a, *b);
    }
    throw std::logic_error("product formula did not settle");
}

Truth ByTangent(Function f, const TComplex& z) {
    const Extended circular = f == Function::CTan ? z.Re : z.Im;
    const Extended hyperbolic = f == Function::CTan ? z.Im : z.Re;
    std::optional<Extended> circ, hyp;
    if (FAbs(hyperbolic) >= kHugeHyperbolic) {
        circ = Extended(0);
        hyp = Extended(hyperbolic > 0 ? 1 : -1);
    } else {
        const WidestExponentRange wide;
        for (mpfr_prec_t p = 128; p <= 8192 && !circ; p *= 2) {
            Num c(p, circular), h(p, hyperbolic), cr(p), hr(p);
            bool ce = false, he = false;
            TangentParts(cr, ce, hr, he, c, h, p);
            const auto a = Settled(cr, p - 4, ce), b = Settled(hr, p - 4, he);
            if (a && b) {
                circ = *a;
                hyp = *b;
                if (!*a || !*b) return {FaultKind::Overflow, {}};
            }
        }
        if (!circ) throw std::logic_error("tangent formula did not settle");
    }
    return f == Function::CTan ? Truth{std::nullopt, {*circ, *hyp}} : Truth{std::nullopt, {*hyp, *circ}};
}

// ---------------------------------------------------------------- inverse functions

// Exact sums and squares: the precision holds every bit.
mpfr_prec_t SpanOf(mpfr_ptr a, mpfr_ptr b) {
    if (mpfr_zero_p(a)) return mpfr_get_prec(b);
    if (mpfr_zero_p(b)) return mpfr_get_prec(a);
    const mpfr_exp_t hi = std::max(mpfr_get_exp(a), mpfr_get_exp(b));
    const mpfr_exp_t lo = std::min(mpfr_get_exp(a) - mpfr_get_prec(a), mpfr_get_exp(b) - mpfr_get_prec(b));
    return static_cast<mpfr_prec_t>(hi - lo + 2);
}

void Exact(int ternary) {
    if (ternary != 0) throw std::logic_error("an exact step rounded");
}

// arcsin by Kahan's formulas, with s1 = sqrt(1 - z), s2 = sqrt(1 + z):
// Re = atan2(x, Re(s1·s2)), Im = asinh(Im(conj(s1)·s2)). Both sums are of terms
// of one sign (Im s1 and Im s2 have opposite signs), so nothing cancels: 1 ± z
// and each square root part within u = 2^-p, the products' parts within 8u,
// and atan2 and asinh magnify a relative error by at most 1 here: 2^(4 - p) in
// all, 2^(6 - p) allowed. The signs of zero parts follow C99, which gives the
// calculator's values on the cuts for the zero sides MpcTruth chooses.
// arccos likewise: Re = 2·atan2(Re s1, Re s2), Im = asinh(Im(conj(s2)·s1)).
void KahanParts(bool arccos, mpfr_ptr re, mpfr_ptr im, mpfr_ptr x, mpfr_ptr y, mpfr_prec_t p) {
    mpc_t s1, s2;
    mpc_init2(s1, p);
    mpc_init2(s2, p);
    Num t(p), u(p);
    mpfr_ui_sub(mpc_realref(s1), 1, x, MPFR_RNDN);
    mpfr_neg(mpc_imagref(s1), y, MPFR_RNDN);
    mpfr_add_ui(mpc_realref(s2), x, 1, MPFR_RNDN);
    mpfr_set(mpc_imagref(s2), y, MPFR_RNDN);
    mpc_sqrt(s1, s1, MPC_RNDNN);
    mpc_sqrt(s2, s2, MPC_RNDNN);
    mpfr_ptr a = mpc_realref(s1), b = mpc_imagref(s1), c = mpc_realref(s2), d = mpc_imagref(s2);
    if (arccos) {
        mpfr_atan2(re, a, c, MPFR_RNDN);
        mpfr_mul_2ui(re, re, 1, MPFR_RNDN);
        mpfr_mul(t, c, b, MPFR_RNDN);  // Im(conj(s2)·s1) = c·b - d·a
        mpfr_mul(u, d, a, MPFR_RNDN);
    } else {
        mpfr_mul(t, a, c, MPFR_RNDN);  // Re(s1·s2) = a·c - b·d
        mpfr_mul(u, b, d, MPFR_RNDN);
        mpfr_sub(t, t, u, MPFR_RNDN);
        mpfr_atan2(re, x, t, MPFR_RNDN);
        mpfr_mul(t, a, d, MPFR_RNDN);  // Im(conj(s1)·s2) = a·d - b·c
        mpfr_mul(u, b, c, MPFR_RNDN);
    }
    mpfr_sub(t, t, u, MPFR_RNDN);
    mpfr_asinh(im, t, MPFR_RNDN);
    mpc_clear(s1);
    mpc_clear(s2);
}

// artanh: Re = ¼·log1p(4x / D) or ¼·ln(N / D) where that argument is below 1/2,
// N = (1 + x)² + y², D = (1 - x)² + y²; Im = ½·atan2(2y, 1 - x² - y²). N, D and
// 1 - x² - y² are exact; the quotient rounds once, log1p above -1/2 and ln below
// 1/2 magnify its error at most 1.5 times: each part within 2^(3 - p).
void ArTanhParts(mpfr_ptr re, mpfr_ptr im, mpfr_ptr x, mpfr_ptr y, mpfr_prec_t p) {
    const mpfr_prec_t q = mpfr_get_prec(x);
    Num one(2), x2(2 * q), y2(2 * q);
    mpfr_set_ui(one, 1, MPFR_RNDN);
    Exact(mpfr_sqr(x2, x, MPFR_RNDN));
    Exact(mpfr_sqr(y2, y, MPFR_RNDN));
    Num am(SpanOf(one, x)), ap(SpanOf(one, x));
    Exact(mpfr_sub(am, one, x, MPFR_RNDN));
    Exact(mpfr_add(ap, one, x, MPFR_RNDN));
    Num am2(2 * mpfr_get_prec(am)), ap2(2 * mpfr_get_prec(ap));
    Exact(mpfr_sqr(am2, am, MPFR_RNDN));
    Exact(mpfr_sqr(ap2, ap, MPFR_RNDN));
    Num d(SpanOf(am2, y2)), n(SpanOf(ap2, y2));
    Exact(mpfr_add(d, am2, y2, MPFR_RNDN));
    Exact(mpfr_add(n, ap2, y2, MPFR_RNDN));
    Num t(p);
    mpfr_mul_2ui(t, x, 2, MPFR_RNDN);
    mpfr_div(t, t, d, MPFR_RNDN);
    if (mpfr_cmp_si_2exp(t, -1, -1) >= 0) {
        mpfr_log1p(re, t, MPFR_RNDN);
    } else {
        mpfr_div(t, n, d, MPFR_RNDN);
        mpfr_log(re, t, MPFR_RNDN);
    }
    mpfr_div_2ui(re, re, 2, MPFR_RNDN);
    Num s(SpanOf(one, x2));
    Exact(mpfr_sub(s, one, x2, MPFR_RNDN));
    Num r(SpanOf(s, y2)), y2x(q + 1);
    Exact(mpfr_sub(r, s, y2, MPFR_RNDN));
    Exact(mpfr_mul_2ui(y2x, y, 1, MPFR_RNDN));
    mpfr_atan2(im, y2x, r, MPFR_RNDN);
    mpfr_div_2ui(im, im, 1, MPFR_RNDN);
}

bool IsArcTangent(Function f) { return f == Function::CArcTan || f == Function::CArcTanh; }

// The inverse functions of any z whose zero parts are already signed for the
// cuts: arsinh z = -i·arcsin(iz), arctan z = -i·artanh(iz), arcosh from arccos.
Truth ByInverseFormula(Function f, const TComplex& z, bool reNegativeZero, bool imNegativeZero) {
    const WidestExponentRange wide;
    for (mpfr_prec_t p = 128; p <= 8192; p *= 2) {
        Num x(64, z.Re), y(64, z.Im), re(p), im(p);
        if (z.Re == 0) mpfr_set_zero(x, reNegativeZero ? -1 : 1);
        if (z.Im == 0) mpfr_set_zero(y, imNegativeZero ? -1 : 1);
        const bool rotated = f == Function::CArcSinh || f == Function::CArcTan;
        if (rotated) {  // iz = (-y, x)
            mpfr_neg(y, y, MPFR_RNDN);
            mpfr_swap(static_cast<mpfr_ptr>(x), static_cast<mpfr_ptr>(y));
        }
        long loss = 6;
        if (IsArcTangent(f)) {
            ArTanhParts(re, im, x, y, p);
            loss = 3;
        } else {
            KahanParts(f == Function::CArcCos || f == Function::CArcCosh, re, im, x, y, p);
        }
        if (rotated || f == Function::CArcCosh) {  // -i·(re + i·im) = (im, -re)
            mpfr_swap(static_cast<mpfr_ptr>(re), static_cast<mpfr_ptr>(im));
            mpfr_neg(im, im, MPFR_RNDN);
        }
        if (f == Function::CArcCosh && mpfr_sgn(static_cast<mpfr_ptr>(re)) < 0) {
            mpfr_neg(re, re, MPFR_RNDN);
            mpfr_neg(im, im, MPFR_RNDN);
        }
        const auto a = Settled(re, p - loss, false), b = Settled(im, p - loss, false);
        if (a && b) return FromRounded(*a, *b);
    }
    throw std::logic_error("inverse formula did not settle");
}

// Near an axis, for tiny and for huge z, MPC takes up to seconds for these.
bool InverseNeedsFormula(const TComplex& z) {
    const Extended a = FAbs(z.Re), b = FAbs(z.Im);
    const Extended big = a > b ? a : b, small = a > b ? b : a;
    if (small == 0) return false;  // on an axis MPC is quick, and judges the cuts
    return big <= Extended(kTinyPart) || big >= Extended(0x1p64L) || small < big * Extended(0x1p-20L);
}

}  // namespace

bool UsesFormula(Function f, const TComplex& z) {
    if (IsTangent(f)) {
        // mpc_tan works at the precision of the tiny part e^(-2|h|) of its result.
        const Extended hyperbolic = f == Function::CTan ? z.Im : z.Re;
        return Tiny(z) || FAbs(hyperbolic) > 64;
    }
    if (IsInverse(f)) return InverseNeedsFormula(z);
    if (ProductFor(f)) return Tiny(z) && !(z.Re == 0 && z.Im == 0);
    return false;
}

std::optional<Truth> FormulaResult(Function f, const TComplex& z, bool reNegativeZero, bool imNegativeZero,
                                   bool always) {
    if (!always && !UsesFormula(f, z)) return std::nullopt;
    if (IsTangent(f)) return ByTangent(f, z);
    if (const auto form = ProductFor(f)) return ByProducts(*form, z);
    if (Tiny(z)) return InverseOfTiny(f, z);
    return ByInverseFormula(f, z, reNegativeZero, imNegativeZero);
}

}  // namespace Oracle
