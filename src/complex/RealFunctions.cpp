// The platform's real functions wrapped to raise the faults of the numeric model,
// and the real helpers the complex routines are built from.
#include "complex/ComplexMath.h"

namespace ComplexMath {

namespace {
// Sine and cosine are refused from this magnitude on, where the x87 reduction
// of the original platform gave up.
constexpr long double TrigArgumentLimit = 0x1p63L;
}  // namespace

long double Sqrt(long double x) {
    if (x < 0) RaiseInvalidOperation();
    return std::sqrt(x);
}

// The library function is called before the argument is examined: glibc reads
// its argument from memory, and doing so right after an x87 test of it stalls.
long double Sin(long double x) {
    const long double r = std::sin(x);
    if (!(std::fabs(x) < TrigArgumentLimit)) RaiseInvalidOperation();
    return r;
}

long double Cos(long double x) {
    const long double r = std::cos(x);
    if (!(std::fabs(x) < TrigArgumentLimit)) RaiseInvalidOperation();
    return r;
}

long double ArcTan(long double x) { return std::atan(x); }

long double Ln(long double x) {
    // Zero, subnormal and negative arguments are refused (glibc returns -inf for 0
    // and a finite value for subnormals).
    const long double r = std::log(x);
    if (!(x >= LDBL_MIN)) RaiseInvalidOperation();
    return r;
}

long double Exp(long double x) {
    // Below the cut-off the result would only underflow, yet the model treats it
    // as a fault; SafeExp is what turns that range into 0.
    const long double r = std::exp(x);
    if (x < ExpCutoff || !(r <= LDBL_MAX)) RaiseOverflow();
    return r;
}

long double Int(long double x) { return std::trunc(x); }

long double Frac(long double x) { return x - std::trunc(x); }

double ToDouble(long double x) {
    const double r = static_cast<double>(x);
    if (std::isinf(r) || std::isnan(r)) RaiseOverflow();
    return r;
}

long double Hypot(long double a, long double b) {
    if (a == 0) return std::fabs(b);
    if (b == 0) return std::fabs(a);
    // The smaller magnitude over the larger, so r*r cannot overflow and the length
    // faults only when it is itself beyond the range.
    if (std::fabs(b) > std::fabs(a)) {
        const long double r = a / b;
        return Mul(std::sqrt(r * r + 1), std::fabs(b));
    }
    const long double r = b / a;
    return Mul(std::sqrt(r * r + 1), std::fabs(a));
}

long double ArcTan2(long double x, long double y) {
    if (y == 0) return x >= 0 ? 0.0L : PiExt;
    const long double ax = std::fabs(x), ay = std::fabs(y);
    if (ay < ax) {
        const long double t = ArcTan(y / x);
        const long double u = x > 0 ? 0.0L : Sign(y) * PiExt;
        return u + t;
    }
    if (ay > ax) {
        const long double s = Sign(y) * HalfPiExt;
        const long double t = ArcTan(x / y);
        return s - t;
    }
    const long double k = x < 0 ? 3.0L : 1.0L;
    return (k * Sign(y)) * QuarterPiExt;
}

namespace {

// e^|x| / 2 from the exponential of the half argument. Used only where the
// one-exponential formula would overflow although cosh x (or |sinh x|) may be in
// range; there e^-|x| is far below the last bit.
long double HalfExpOfMagnitude(long double x) {
    const long double h = Exp(std::fabs(x) / 2);
    return Mul(h / 2, h);
}

// The one-exponential formula is used wherever it succeeds; returns false where
// the exponential or its square would fault.
bool ExpAndSquare(long double x, long double& e, long double& ee) {
    if (x < ExpCutoff) return false;
    e = std::exp(x);
    if (!(e <= LDBL_MAX)) return false;
    ee = e * e;
    return ee <= LDBL_MAX;
}

}  // namespace

long double Cosh(long double x) {
    long double e, ee;
    if (!ExpAndSquare(x, e, ee)) return HalfExpOfMagnitude(x);
    return (ee + 1) / (e * 2);
}

long double Sinh(long double x) {
    if (x != 0 && std::fabs(x) < 1) {
        // e*e - 1 cancels near 0; expm1 keeps every digit there.
        const long double m = std::expm1(x);
        return (m + m / (m + 1)) / 2;
    }
    long double e, ee;
    if (!ExpAndSquare(x, e, ee)) {
        const long double r = HalfExpOfMagnitude(x);
        return x < 0 ? -r : r;
    }
    return (ee - 1) / (e * 2);
}

long double SafeExp(long double x) {
    if (x < ExpCutoff) return 0;
    return Exp(x);
}

long double SafeLn(long double x) {
    const long double d = x - 1;
    if (std::fabs(d) < LnNearOne) return d;
    return Ln(std::fabs(x));
}

long double Sign(long double x) {
    if (x > 0) return 1;
    if (x < 0) return -1;
    return 0;
}

long double SignedSqrt(long double x) {
    const long double a = std::sqrt(std::fabs(x));
    return Sign(x) * a;
}

long double Choose(bool flag, long double a, long double b) { return flag ? a : b; }

}  // namespace ComplexMath
