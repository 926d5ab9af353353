/*
 * Predicts, in the reference arithmetic, what the 80-bit complex routines leave in their
 * destination and which fault they raise. The arithmetic functions signal a fault by throwing
 * PredictedFault; Run catches it and records its kind beside whatever the steps had already
 * stored. The order of the operations and of the writes to p.after is therefore part of the
 * prediction and must not be rearranged.
 */
#include "ReferenceArithmetic.h"

using ComplexMath::Extended;

namespace Oracle {
namespace {

// Divides the smaller magnitude by the larger, so r * r is at most 1 and cannot overflow even
// where x * x would. For 3 and 4, r is 0.75, the root of 1.5625 is 1.25, and 1.25 * 4 gives 5.
Extended Length(Extended x, Extended y) {
    if (x == 0) return Abs(y);
    if (y == 0) return Abs(x);
    if (Abs(y) > Abs(x)) {
        const Extended r = Div(x, y);
        return Mul(Sqrt(Add(Mul(r, r), 1)), Abs(y));
    }
    const Extended r = Div(y, x);
    return Mul(Sqrt(Add(Mul(r, r), 1)), Abs(x));
}

Extended SignOf(Extended x) {
    if (x > 0) return 1;
    if (x < 0) return -1;
    return 0;
}

Extended SignedRoot(Extended x) { return Mul(SignOf(x), Sqrt(Abs(x))); }

// (u + m) / 2, or the sum of the halves where the sum alone leaves the range.
Extended HalfSum(Extended u, Extended m) {
    try {
        return Div(Add(u, m), 2);
    } catch (const PredictedFault&) {
        // Halving first is only the fallback, because halving a subnormal can round away its last
        // bit.
        return Add(Div(u, 2), Div(m, 2));
    }
}

// Runs the steps on a copy of the destination; a fault keeps what was written.
template <typename Steps>
Prediction Run(TComplex z, Steps steps) {
    Prediction p{std::nullopt, z, false};
    try {
        steps(p);
    } catch (const PredictedFault& f) {
        p.fault = f.kind;
    }
    return p;
}

}  // namespace

RealPrediction PredictHypot(Extended x, Extended y) {
    try {
        return {std::nullopt, Length(x, y)};
    } catch (const PredictedFault& f) {
        return {f.kind, 0};
    }
}

Prediction PredictCMul(TComplex z, TComplex w) {
    return Run(z, [&](Prediction& p) {
        const Extended t = Sub(Mul(z.Re, w.Re), Mul(z.Im, w.Im));
        const Extended im = Add(Mul(z.Re, w.Im), Mul(z.Im, w.Re));
        // Both parts are computed before either is stored, so a fault in one leaves the
        // destination untouched.
        p.after.Im = im;
        p.after.Re = t;
    });
}

Prediction PredictCSqr(TComplex z) {
    return Run(z, [&](Prediction& p) {
        const Extended t = Sub(Mul(z.Re, z.Re), Mul(z.Im, z.Im));
        // Doubling Re first is exact, so only the product with Im rounds; doubling last would
        // double a subnormal product's rounding error.
        const Extended im = Mul(Mul(z.Re, 2), z.Im);
        p.after.Im = im;
        p.after.Re = t;
    });
}

Prediction PredictCDiv(TComplex z, TComplex w) {
    const Extended a = z.Re, b = z.Im, c = w.Re, e = w.Im;
    return Run(z, [&](Prediction& p) {
        // A zero divisor is an invalid operation whatever the dividend, so 1 / 0 is not a
        // DivisionByZero here.
        if (c == 0 && e == 0) throw PredictedFault{FaultKind::InvalidOperation};
        // The plain formula, unless the divisor or a partial product leaves the
        // range (or the divisor's squares have gone subnormal).
        bool plain = true;
        Extended d = 0, n1 = 0, n2 = 0;
        try {
            d = Add(Mul(c, c), Mul(e, e));
            if (d < kLeastNormal) {
                plain = false;
            } else {
                n1 = Add(Mul(a, c), Mul(b, e));
                n2 = Sub(Mul(b, c), Mul(a, e));
            }
        } catch (const PredictedFault&) {
            plain = false;
        }
        if (plain) {
            // These divisions lie outside the inner try: a fault in them becomes the prediction
            // and does not lead to the wide path.
            const Extended t = Div(n1, d);
            const Extended im = Div(n2, d);
            p.after.Im = im;
            p.after.Re = t;
            return;
        }
        // Beyond the plain formula: the same steps with no limit on the exponent,
        // each part rounded once to the format at the end.
        p.scaled = true;
        // Reached, for instance, with w = 2^8192, whose square overflows, or w = 2^-8200, whose
        // square is below the least normal.
        const Wide wa(a), wb(b), wc(c), we(e);
        const Wide wd = wc * wc + we * we;
        const Extended re = Narrow((wa * wc + wb * we) / wd);
        const Extended im = Narrow((wb * wc - wa * we) / wd);
        p.after.Im = im;
        p.after.Re = re;
    });
}

Prediction PredictCInv(TComplex z) {
    const Extended a = z.Re, b = z.Im;
    return Run(z, [&](Prediction& p) {
        if (a == 0 && b == 0) throw PredictedFault{FaultKind::InvalidOperation};
        bool plain = true;
        Extended d = 0;
        try {
            d = Add(Mul(a, a), Mul(b, b));
            plain = d >= kLeastNormal;
        } catch (const PredictedFault&) {
            plain = false;
        }
        if (plain) {
            // Unlike in PredictCDiv, Re is stored before Im is computed, so a fault in Im would
            // leave the new Re behind.
            p.after.Re = Div(a, d);
            p.after.Im = Div(Neg(b), d);
            return;
        }
        p.scaled = true;
        const Wide wa(a), wb(b);
        const Wide wd = wa * wa + wb * wb;
        p.after.Re = Narrow(wa / wd);
        p.after.Im = Narrow(-wb / wd);
    });
}

Prediction PredictCSqrt(TComplex z) {
    const Extended a = z.Re, b = z.Im;
    return Run(z, [&](Prediction& p) {
        const Extended m = Length(a, b);
        if (b == 0) {
            const Extended root = SignedRoot(m);
            p.after.Im = a >= 0 ? 0.0L : root;
            p.after.Re = a >= 0 ? root : 0.0L;
            return;
        }
        const Extended s = SignOf(b);
        // Im is stored before Re is computed. For 3 + 4i, m is 5, so Im is the root of 1 and Re
        // the root of 4: 2 + i.
        p.after.Im = Mul(SignedRoot(HalfSum(Neg(a), m)), s);
        p.after.Re = SignedRoot(HalfSum(a, m));
    });
}

}  // namespace Oracle
