// The platform's real functions wrapped to raise the faults of the numeric model,
// and the real helpers the complex routines are built from.
#include "complex/ComplexMath.h"
#include "complex/ExtendedMpfr.h"

namespace ComplexMath {

namespace {
// Sine and cosine are refused from this magnitude on, where the x87 reduction
// of the original platform gave up.
constexpr Extended TrigArgumentLimit = ExactValue(1, 63);
}  // namespace

Extended Sqrt(Extended x) {
    if (x < 0) RaiseInvalidOperation();
    return RoundedSqrt(x);
}

// The five functions are MPFR's, correctly rounded to the format, so their last
// bit is the same whatever C library or processor the program runs on.
Extended Sin(Extended x) {
    if (!(FAbs(x) < TrigArgumentLimit)) RaiseInvalidOperation();
    return Rounded(mpfr_sin, x);
}

Extended Cos(Extended x) {
    if (!(FAbs(x) < TrigArgumentLimit)) RaiseInvalidOperation();
    return Rounded(mpfr_cos, x);
}

Extended ArcTan(Extended x) { return Rounded(mpfr_atan, x); }

Extended Ln(Extended x) {
    // Zero, subnormal and negative arguments are refused, although the logarithm
    // of a subnormal is finite.
    if (!(x >= ExtendedMinNormal)) RaiseInvalidOperation();
    return Rounded(mpfr_log, x);
}

Extended Exp(Extended x) {
    // Below the cut-off the result would only underflow, yet the model treats it
    // as a fault; SafeExp is what turns that range into 0.
    if (x < ExpCutoff) RaiseOverflow();
    const Extended r = Rounded(mpfr_exp, x);
    if (!(r <= ExtendedMax)) RaiseOverflow();
    return r;
}

Extended Int(Extended x) { return Trunc(x); }

Extended Frac(Extended x) { return x - Trunc(x); }

double ToDouble(Extended x) {
    const double r = NarrowToDouble(x);
    if (std::isinf(r) || std::isnan(r)) RaiseOverflow();
    return r;
}

Extended Hypot(Extended a, Extended b) {
    if (a == 0) return FAbs(b);
    if (b == 0) return FAbs(a);
    // The smaller magnitude over the larger, so r*r cannot overflow and the length
    // faults only when it is itself beyond the range.
    if (FAbs(b) > FAbs(a)) {
        const Extended r = a / b;
        return Mul(RoundedSqrt(r * r + 1), FAbs(b));
    }
    const Extended r = b / a;
    return Mul(RoundedSqrt(r * r + 1), FAbs(a));
}

Extended ArcTan2(Extended x, Extended y) {
    if (y == 0) return x >= 0 ? Extended(0) : PiExt;
    const Extended ax = FAbs(x), ay = FAbs(y);
    if (ay < ax) {
        const Extended t = ArcTan(y / x);
        const Extended u = x > 0 ? Extended(0) : Sign(y) * PiExt;
        return u + t;
    }
    if (ay > ax) {
        const Extended s = Sign(y) * HalfPiExt;
        const Extended t = ArcTan(x / y);
        return s - t;
    }
    const Extended k = x < 0 ? Extended(3) : Extended(1);
    return (k * Sign(y)) * QuarterPiExt;
}

namespace {

// e^|x| / 2 from the exponential of the half argument. Used only where the
// one-exponential formula would overflow although cosh x (or |sinh x|) may be in
// range; there e^-|x| is far below the last bit.
Extended HalfExpOfMagnitude(Extended x) {
    const Extended h = Exp(FAbs(x) / 2);
    return Mul(h / 2, h);
}

// The one-exponential formula is used wherever it succeeds; returns false where
// the exponential or its square would fault.
bool ExpAndSquare(Extended x, Extended& e, Extended& ee) {
    if (x < ExpCutoff) return false;
    e = Rounded(mpfr_exp, x);
    if (!(e <= ExtendedMax)) return false;
    ee = e * e;
    return ee <= ExtendedMax;
}

}  // namespace

Extended Cosh(Extended x) {
    Extended e, ee;
    if (!ExpAndSquare(x, e, ee)) return HalfExpOfMagnitude(x);
    return (ee + 1) / (e * 2);
}

Extended Sinh(Extended x) {
    if (x != 0 && FAbs(x) < 1) {
        // e*e - 1 cancels near 0; expm1 keeps every digit there.
        const Extended m = Rounded(mpfr_expm1, x);
        return (m + m / (m + 1)) / 2;
    }
    Extended e, ee;
    if (!ExpAndSquare(x, e, ee)) {
        const Extended r = HalfExpOfMagnitude(x);
        return x < 0 ? -r : r;
    }
    return (ee - 1) / (e * 2);
}

Extended SafeExp(Extended x) {
    if (x < ExpCutoff) return 0;
    return Exp(x);
}

Extended SafeLn(Extended x) {
    const Extended d = x - 1;
    if (FAbs(d) < LnNearOne) return d;
    return Ln(FAbs(x));
}

Extended Sign(Extended x) {
    if (x > 0) return 1;
    if (x < 0) return -1;
    return 0;
}

Extended SignedSqrt(Extended x) {
    const Extended a = RoundedSqrt(FAbs(x));
    return Sign(x) * a;
}

Extended Choose(bool flag, Extended a, Extended b) { return flag ? a : b; }

}  // namespace ComplexMath
