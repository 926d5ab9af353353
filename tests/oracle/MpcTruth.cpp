#include "MpcTruth.h"

#include <stdexcept>
#include <string>

#include "FormatRounding.h"
#include "FormulaTruth.h"

#include <mpc.h>

namespace Oracle {
namespace {

using ComplexMath::TComplex;

// 256 bits rounded to odd: far more than the 66 the one rounding needs.
constexpr mpfr_prec_t kTruePrecision = 256;

class Mpc {
public:
    explicit Mpc(mpfr_prec_t precision) { mpc_init2(v_, precision); }
    ~Mpc() { mpc_clear(v_); }
    Mpc(const Mpc&) = delete;
    Mpc& operator=(const Mpc&) = delete;
    operator mpc_ptr() { return v_; }  // NOLINT: used as an mpc_t
    mpfr_ptr re() { return mpc_realref(v_); }
    mpfr_ptr im() { return mpc_imagref(v_); }

private:
    mpc_t v_;
};

class Mpfr {
public:
    explicit Mpfr(mpfr_prec_t precision) { mpfr_init2(v_, precision); }
    ~Mpfr() { mpfr_clear(v_); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    operator mpfr_ptr() { return v_; }  // NOLINT: used as an mpfr_t

private:
    mpfr_t v_;
};

// Which zero parts of the operand lie on the lower (or left) side of a cut, as
// the calculator places them; every other zero part is +0.
struct ZeroSides {
    bool re = false;
    bool im = false;
};

ZeroSides SidesFor(Function f, const TComplex& z) {
    ZeroSides s;
    switch (f) {
        case Function::CArcSin:
        case Function::CArcCos: s.im = z.Im == 0 && z.Re > 1; break;
        case Function::CArcCosh: s.im = z.Im == 0 && z.Re >= -1 && z.Re < 1; break;
        case Function::CArcSinh: s.re = z.Re == 0 && z.Im < -1; break;
        case Function::CArcTanh: s.im = z.Im == 0 && (z.Re > 1 || z.Re < -1); break;
        default: break;
    }
    return s;
}

void LoadPart(mpfr_ptr x, ComplexMath::Extended v, bool negativeZero) {
    if (v == 0) {
        mpfr_set_zero(x, negativeZero ? -1 : 1);
    } else {
        LoadExact(x, v);
    }
}

void Load(Mpc& x, const TComplex& z, ZeroSides sides = {}) {
    LoadPart(x.re(), z.Re, sides.re);
    LoadPart(x.im(), z.Im, sides.im);
}

// A part MPC rounded toward zero, with its ternary sign, rounded once to the
// format; an overflow leaves `overflow` set.
ComplexMath::Extended Part(mpfr_ptr x, int ternary, bool& overflow, Function f) {
    if (mpfr_nan_p(x) || mpfr_inf_p(x)) {
        // Toward zero MPC never overflows to an infinity: only a pole the caller
        // failed to catch gives one.
        throw std::logic_error(std::string("MPC gave no finite value for ") + NameOf(f));
    }
    MakeOdd(x, ternary);
    const std::optional<ComplexMath::Extended> r = RoundedOnce(x);
    if (!r) {
        overflow = true;
        return 0;
    }
    return *r;
}

Truth FromParts(Mpc& r, int inex, Function f) {
    bool overflow = false;
    const ComplexMath::Extended re = Part(r.re(), MPC_INEX_RE(inex), overflow, f);
    const ComplexMath::Extended im = Part(r.im(), MPC_INEX_IM(inex), overflow, f);
    if (overflow) return {FaultKind::Overflow, {}};
    return {std::nullopt, {re, im}};
}

Truth FromReal(mpfr_ptr x, int ternary, Function f) {
    bool overflow = false;
    const ComplexMath::Extended v = Part(x, ternary, overflow, f);
    if (overflow) return {FaultKind::Overflow, {}};
    return {std::nullopt, {v, 0}};
}

using MpcUnary = int (*)(mpc_ptr, mpc_srcptr, mpc_rnd_t);

MpcUnary UnaryFor(Function f) {
    switch (f) {
        case Function::CSqr: return mpc_sqr;
        case Function::CSqrt: return mpc_sqrt;
        case Function::CExp: return mpc_exp;
        case Function::CLn: return mpc_log;
        case Function::CSin: return mpc_sin;
        case Function::CCos: return mpc_cos;
        case Function::CTan: return mpc_tan;
        case Function::CSinh: return mpc_sinh;
        case Function::CCosh: return mpc_cosh;
        case Function::CTanh: return mpc_tanh;
        case Function::CArcSin: return mpc_asin;
        case Function::CArcCos: return mpc_acos;
        case Function::CArcTan: return mpc_atan;
        case Function::CArcSinh: return mpc_asinh;
        case Function::CArcCosh: return mpc_acosh;
        case Function::CArcTanh: return mpc_atanh;
        default: return nullptr;
    }
}

bool IsZero(const TComplex& z) { return z.Re == 0 && z.Im == 0; }

// The poles and undefined points, tested on the operands before any MPC call.
std::optional<FaultKind> Singularity(Function f, const TComplex& z, const TComplex& w) {
    switch (f) {
        case Function::CDiv:
            if (IsZero(w)) return IsZero(z) ? FaultKind::InvalidOperation : FaultKind::DivisionByZero;
            break;
        case Function::CInv:
        case Function::CLn:
            if (IsZero(z)) return FaultKind::DivisionByZero;
            break;
        case Function::CArcTan:
            if (z.Re == 0 && (z.Im == 1 || z.Im == -1)) return FaultKind::DivisionByZero;
            break;
        case Function::CArcTanh:
            if (z.Im == 0 && (z.Re == 1 || z.Re == -1)) return FaultKind::DivisionByZero;
            break;
        default: break;
    }
    return std::nullopt;
}

}  // namespace

const char* NameOf(Function f) {
    static const char* const kNames[] = {
        "CMul", "CDiv", "CInv",  "CSqr",  "CSqrt", "CAbs",    "CArg",    "CExp",    "CLn",      "CPower",   "CSin",
        "CCos", "CTan", "CSinh", "CCosh", "CTanh", "CArcSin", "CArcCos", "CArcTan", "CArcSinh", "CArcCosh", "CArcTanh",
    };
    return kNames[static_cast<int>(f)];
}

std::optional<Truth> TrueResult(Function f, const TComplex& z, const TComplex& w) {
    if (const auto fault = Singularity(f, z, w)) return Truth{fault, {}};
    const ZeroSides sides = SidesFor(f, z);
    // Where a formula cannot settle a part (one very near a rounding boundary),
    // MPC decides it, however long it takes.
    try {
        if (auto formula = FormulaResult(f, z, sides.re, sides.im)) return formula;
    } catch (const std::logic_error&) {
    }
    return MpcResult(f, z, w);
}

std::optional<Truth> MpcResult(Function f, const TComplex& z, const TComplex& w) {
    if (const auto fault = Singularity(f, z, w)) return Truth{fault, {}};
    const WidestExponentRange wide;
    Mpc x(64), r(kTruePrecision);
    Load(x, z, SidesFor(f, z));
    if (const MpcUnary unary = UnaryFor(f)) return FromParts(r, unary(r, x, MPC_RNDZZ), f);
    Mpc y(64);
    Load(y, w);
    switch (f) {
        case Function::CMul: return FromParts(r, mpc_mul(r, x, y, MPC_RNDZZ), f);
        case Function::CDiv: return FromParts(r, mpc_div(r, x, y, MPC_RNDZZ), f);
        case Function::CInv: {
            Mpc one(64);
            mpc_set_ui(one, 1, MPC_RNDNN);
            return FromParts(r, mpc_div(r, one, x, MPC_RNDZZ), f);
        }
        case Function::CAbs: {
            Mpfr m(kTruePrecision);
            return FromReal(m, mpc_abs(m, x, MPFR_RNDZ), f);
        }
        case Function::CArg: {
            Mpfr a(kTruePrecision);
            return FromReal(a, mpc_arg(a, x, MPFR_RNDZ), f);
        }
        case Function::CPower:
            if (IsZero(z)) {
                // 0^w: 0 where Re w > 0, a pole where Re w < 0, undefined at w = 0.
                if (IsZero(w)) return Truth{FaultKind::InvalidOperation, {}};
                if (w.Re < 0) return Truth{FaultKind::DivisionByZero, {}};
                if (w.Re > 0) return Truth{std::nullopt, {0, 0}};
                return std::nullopt;
            }
            return FromParts(r, mpc_pow(r, x, y, MPC_RNDZZ), f);
        default: break;
    }
    throw std::logic_error("no truth for this routine");
}

}  // namespace Oracle
