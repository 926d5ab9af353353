// Every routine of ComplexMath on finite extended values either returns finite
// parts or raises InvalidOperation, DivisionByZero or Overflow; after a fault the
// parts it left behind are finite too. The input is 40 bytes: z.Re, z.Im, w.Re,
// w.Im, 10 bytes each in the x87 memory layout (shorter inputs are padded with
// zero bytes); encodings that are not finite extended values are rejected.
// Every call is timed as well: one slower than kCallLimit stops the run (see there).
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "complex/ComplexMath.h"

namespace {

using namespace ComplexMath;

constexpr std::size_t kValueBytes = 10;
constexpr std::size_t kInputBytes = 4 * kValueBytes;

Extended Operand[4];  // the input, for the failure report

// pi rounded to nearest in the format: the bound of a correctly rounded argument
// (PiExt lies 3 units in the last place below it).
constexpr Extended kPiRounded = ExactValue(0xC90FDAA22168C235, -62);

// The longest one routine call may take. The goal is 1 ms for any call of an
// optimised build. Here ASan, UBSan and coverage slow our own code, but hardly
// MPFR and MPC, which run uninstrumented and do most of the work (a call of 22 ms
// in the optimised build took 25 ms here), so a call within the goal stays within a
// few ms. 100 ms is a hundred times the goal: a correct build never reaches it,
// while a slow path at an extreme argument does (MPC's own functions take 20 ms to
// seconds there; a Ziv loop that keeps doubling its precision goes on longer).
// libFuzzer's -timeout counts whole seconds for an input of some 150 calls, too
// coarse to see one slow call. CALC_FUZZ_CALL_LIMIT_MS overrides the limit.
std::chrono::nanoseconds kCallLimit = std::chrono::milliseconds(100);

struct SlowestCall {
    std::chrono::nanoseconds time{0};
    const char* routine = "none";
    Extended operand[4] = {};
};
SlowestCall slowest;

void PrintSlowest() {
    std::fprintf(stderr, "complexmath_fuzzer: slowest call %.3f ms: %s, z = %La + i*%La, w = %La + i*%La\n",
                 std::chrono::duration<double, std::milli>(slowest.time).count(), slowest.routine,
                 static_cast<long double>(slowest.operand[0]), static_cast<long double>(slowest.operand[1]),
                 static_cast<long double>(slowest.operand[2]), static_cast<long double>(slowest.operand[3]));
}

// Rejects infinities, NaNs and the encodings the 80-bit format leaves without a
// meaning: pseudo-infinities and pseudo-NaNs (exponent all ones), unnormals (a
// non-zero exponent with the integer bit clear), pseudo-denormals (exponent zero
// with the integer bit set).
bool Decode(const std::uint8_t* bytes, Extended& out) {
    std::uint64_t mantissa = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&mantissa, bytes, 8);
    std::memcpy(&signAndExponent, bytes + 8, 2);
    const unsigned exponent = signAndExponent & 0x7FFFU;
    const bool integerBit = (mantissa >> 63) != 0;
    if (exponent == 0x7FFFU) return false;
    if (exponent != 0 && !integerBit) return false;
    if (exponent == 0 && integerBit) return false;
    Extended value = 0;
    std::memcpy(&value, bytes, kValueBytes);
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

[[noreturn]] void Fail(const char* routine, const char* what) {
    std::fprintf(stderr, "complexmath_fuzzer: %s: %s\n", routine, what);
    std::fprintf(stderr, "  z = %La + i*%La\n  w = %La + i*%La\n", static_cast<long double>(Operand[0]),
                 static_cast<long double>(Operand[1]), static_cast<long double>(Operand[2]),
                 static_cast<long double>(Operand[3]));
    std::abort();
}

[[noreturn]] void FailValue(const char* routine, const char* what, Extended a, Extended b) {
    char text[160];
    std::snprintf(text, sizeof text, "%s (%La, %La)", what, a, b);
    Fail(routine, text);
}

bool Finite(const TComplex& z) { return std::isfinite(z.Re) && std::isfinite(z.Im); }

// Stops the run where one call took longer than kCallLimit. __builtin_trap, not
// abort: it cannot be caught or handled, and libFuzzer keeps the input all the same.
void CheckTime(const char* routine, std::chrono::nanoseconds time) {
    if (time > slowest.time) {
        slowest.time = time;
        slowest.routine = routine;
        for (std::size_t i = 0; i < 4; ++i) slowest.operand[i] = Operand[i];
    }
    if (time <= kCallLimit) return;
    std::fprintf(stderr, "complexmath_fuzzer: %s took %.3f ms, over the limit of %.0f ms\n", routine,
                 std::chrono::duration<double, std::milli>(time).count(),
                 std::chrono::duration<double, std::milli>(kCallLimit).count());
    std::fprintf(stderr, "  z = %La + i*%La\n  w = %La + i*%La\n", static_cast<long double>(Operand[0]),
                 static_cast<long double>(Operand[1]), static_cast<long double>(Operand[2]),
                 static_cast<long double>(Operand[3]));
    __builtin_trap();
}

// Runs body, timed; only the three faults of the model may leave it.
template <class Body>
bool Returns(const char* routine, Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    bool returned = false;
    try {
        body();
        returned = true;
    } catch (const InvalidOperation&) {
    } catch (const DivisionByZero&) {
    } catch (const Overflow&) {
    } catch (const std::exception& e) {
        Fail(routine, e.what());
    } catch (...) {
        Fail(routine, "raised something that is not a std::exception");
    }
    CheckTime(routine, std::chrono::steady_clock::now() - start);
    return returned;
}

// An in-place routine: the parts are finite whether it returned or faulted.
void InPlace(const char* name, void (*routine)(TComplex&), TComplex z) {
    Returns(name, [&] { routine(z); });
    if (!Finite(z)) FailValue(name, "left a non-finite part", z.Re, z.Im);
}

void TwoOperand(const char* name, void (*routine)(TComplex&, const TComplex&), TComplex z, const TComplex& w) {
    Returns(name, [&] { routine(z, w); });
    if (!Finite(z)) FailValue(name, "left a non-finite part", z.Re, z.Im);
}

// The same routine with w being the very object z.
void Aliased(const char* name, void (*routine)(TComplex&, const TComplex&), TComplex z) {
    Returns(name, [&] { routine(z, z); });
    if (!Finite(z)) FailValue(name, "(z, z) left a non-finite part", z.Re, z.Im);
}

template <class F>
void Real(const char* name, F&& f) {
    Extended r = 0;
    if (Returns(name, [&] { r = f(); }) && !std::isfinite(r)) FailValue(name, "returned a non-finite value", r, 0);
}

void FromPolar(const char* name, TComplex (*routine)(Extended, Extended), const TComplex& z) {
    TComplex result{0, 0};
    Returns(name, [&] { result = routine(z.Re, z.Im); });
    if (!Finite(result)) FailValue(name, "returned a non-finite part", result.Re, result.Im);
}

void Unary(const TComplex& z) {
    InPlace("CInv", CInv, z);
    InPlace("CSqr", CSqr, z);
    InPlace("CNeg", CNeg, z);
    InPlace("CConj", CConj, z);
    InPlace("CMulI", CMulI, z);
    InPlace("CDivI", CDivI, z);
    InPlace("CExp", CExp, z);
    InPlace("CLn", CLn, z);
    InPlace("CSqrt", CSqrt, z);
    InPlace("CSin", CSin, z);
    InPlace("CCos", CCos, z);
    InPlace("CTan", CTan, z);
    InPlace("CSinh", CSinh, z);
    InPlace("CCosh", CCosh, z);
    InPlace("CTanh", CTanh, z);
    InPlace("CArcSin", CArcSin, z);
    InPlace("CArcCos", CArcCos, z);
    InPlace("CArcTan", CArcTan, z);
    InPlace("CArcSinh", CArcSinh, z);
    InPlace("CArcCosh", CArcCosh, z);
    InPlace("CArcTanh", CArcTanh, z);

    Extended modulus = 0;
    if (Returns("CAbs", [&] { modulus = CAbs(z); }) && !(modulus >= 0 && std::isfinite(modulus)))
        FailValue("CAbs", "returned", modulus, 0);
    Extended angle = 0;
    if (Returns("CArg", [&] { angle = CArg(z); }) && !(angle >= -kPiRounded && angle <= kPiRounded))
        FailValue("CArg", "returned a value outside [-pi, pi]", angle, 0);
    Aliased("CAdd", CAdd, z);
    Aliased("CSub", CSub, z);
    Aliased("CMul", CMul, z);
    Aliased("CDiv", CDiv, z);
    // z^z needs a second object.
    const TComplex copy = z;
    TwoOperand("CPower", CPower, z, copy);

    Extended degrees = 0;
    if (Returns("CArgDegrees", [&] { degrees = CArgDegrees(z); }) && !(degrees >= -180 && degrees <= 180))
        FailValue("CArgDegrees", "returned a value outside [-180, 180]", degrees, 0);
    // The polar form with the modulus Re z and the angle Im z.
    FromPolar("CPolar", CPolar, z);
    FromPolar("CPolarDegrees", CPolarDegrees, z);
}

void Binary(const TComplex& z, const TComplex& w) {
    TwoOperand("CAdd", CAdd, z, w);
    TwoOperand("CSub", CSub, z, w);
    TwoOperand("CMul", CMul, z, w);
    TwoOperand("CDiv", CDiv, z, w);
    TwoOperand("CPower", CPower, z, w);
}

void OneReal(Extended x) {
    Real("Sqrt", [&] { return Sqrt(x); });
    Real("Sin", [&] { return Sin(x); });
    Real("Cos", [&] { return Cos(x); });
    Real("ArcTan", [&] { return ArcTan(x); });
    Real("Ln", [&] { return Ln(x); });
    Real("Exp", [&] { return Exp(x); });
    Real("Int", [&] { return Int(x); });
    Real("Frac", [&] { return Frac(x); });
    Real("ToDouble", [&] { return static_cast<Extended>(ToDouble(x)); });
    Real("Neg", [&] { return Neg(x); });
    Real("Abs", [&] { return Abs(x); });
    Real("Sinh", [&] { return Sinh(x); });
    Real("Cosh", [&] { return Cosh(x); });
    Real("SafeExp", [&] { return SafeExp(x); });
    Real("SafeLn", [&] { return SafeLn(x); });
    Real("DegreesToRadians", [&] { return DegreesToRadians(x); });
    Real("RadiansToDegrees", [&] { return RadiansToDegrees(x); });
    Extended s = 0;
    if (Returns("Sign", [&] { s = Sign(x); }) && !(s == -1 || s == 0 || s == 1)) FailValue("Sign", "returned", s, x);
    Extended r = 0;
    if (Returns("SignedSqrt", [&] { r = SignedSqrt(x); }) && (!std::isfinite(r) || (r < 0) != (x < 0)))
        FailValue("SignedSqrt", "returned", r, x);
}

void TwoReals(Extended a, Extended b) {
    Real("Add", [&] { return Add(a, b); });
    Real("Sub", [&] { return Sub(a, b); });
    Real("Mul", [&] { return Mul(a, b); });
    Real("Div", [&] { return Div(a, b); });
    Real("Choose", [&] { return Choose(a < b, a, b); });
    Extended h = 0;
    if (Returns("Hypot", [&] { h = Hypot(a, b); }) && !(h >= 0 && std::isfinite(h)))
        FailValue("Hypot", "returned", h, 0);
    Extended angle = 0;
    if (Returns("ArcTan2", [&] { angle = ArcTan2(a, b); }) && !(angle >= -kPiRounded && angle <= kPiRounded))
        FailValue("ArcTan2", "returned a value outside [-pi, pi]", angle, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* limit = std::getenv("CALC_FUZZ_CALL_LIMIT_MS"); limit != nullptr && std::atof(limit) > 0)
        kCallLimit = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double, std::milli>(std::atof(limit)));
    std::atexit(PrintSlowest);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kInputBytes) return -1;
    std::uint8_t bytes[kInputBytes] = {};
    if (size > 0) std::memcpy(bytes, data, size);
    for (std::size_t i = 0; i < 4; ++i)
        if (!Decode(bytes + i * kValueBytes, Operand[i])) return -1;

    const TComplex z{Operand[0], Operand[1]};
    const TComplex w{Operand[2], Operand[3]};
    Unary(z);
    Unary(w);
    Binary(z, w);
    Binary(w, z);
    for (const Extended x : Operand) OneReal(x);
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j) TwoReals(Operand[i], Operand[j]);
    return 0;
}
