// Writes the results of a fixed, seeded set of operations to a file: every
// routine of the numeric core on operands across the whole range, faults and the
// parts a fault leaves written included, and both text conversions. Builds for
// different processors or extended types must write identical files.
//
//   crosscheck FILE [COUNT]     COUNT operations per routine (default 100000; a tenth
//                               of it for the transcendental complex routines)
//
// The file holds one record per operation; FILE.digests names each routine with
// a digest of its records and its faults, so a difference can be traced to its
// routine.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "calc/NumberText.h"
#include "complex/ComplexMath.h"

namespace {

using namespace ComplexMath;

// The values are written into the record file as bytes and also index the five counters in Record,
// so renumbering them changes the output, and a new value needs a longer counter array.
enum Status : unsigned char { kDone = 0, kInvalid = 1, kDivisionByZero = 2, kOverflow = 3, kNotANumber = 4 };

// The records of one routine, and a digest of them (FNV-1a, 64 bits).
class Record {
public:
    // Record's other writers all append through here, so the digest covers the same bytes in the
    // same order as the file. The xor comes before the multiplication, and the product wraps
    // modulo 2^64.
    void Byte(unsigned char b) {
        bytes_.push_back(b);
        digest_ = (digest_ ^ b) * 0x100000001B3ULL;
    }
    // Writes ten bytes by shifting, low byte first, so neither the byte order nor the padding of
    // Extended in memory reaches the file. For 1 the significand is 2^63 and the exponent field
    // 0x3FFF: seven bytes 00, then 80, FF, 3F.
    void Bits(Extended x) {
        const ExtendedBits b = BitsOf(x);
        for (int i = 0; i < 8; ++i) Byte(static_cast<unsigned char>(b.significand >> (8 * i)));
        Byte(static_cast<unsigned char>(b.signAndExponent));
        Byte(static_cast<unsigned char>(b.signAndExponent >> 8));
    }
    // The leading length byte separates a text from the record after it; it holds the exact length
    // only up to 255.
    void Text(const std::string& text) {
        Byte(static_cast<unsigned char>(text.size()));
        for (char c : text) Byte(static_cast<unsigned char>(c));
    }
    // The status must be below 5, since it indexes the counters directly.
    void Status(unsigned char status) {
        ++statuses_[status];
        Byte(status);
    }
    const std::vector<unsigned char>& Bytes() const { return bytes_; }
    long Count(unsigned char status) const { return statuses_[status]; }
    std::uint64_t Digest() const { return digest_; }

private:
    // Holds all records of one routine until main writes them: a complex result takes 1 + 10 + 10
    // = 21 bytes, so 100000 operations need about 2.1 MB.
    std::vector<unsigned char> bytes_;
    std::uint64_t digest_ = 0xCBF29CE484222325ULL;
    long statuses_[5] = {};
};

// The status of one operation: the fault it raised, or none.
template <typename Operation>
unsigned char Run(Operation operation) {
    // The operation works on variables its caller captured by reference, so whatever it stored
    // before throwing is still there to be recorded. An exception of another type passes through
    // and ends the program, as main catches none.
    try {
        operation();
        return kDone;
    } catch (const InvalidOperation&) {
        return kInvalid;
    } catch (const DivisionByZero&) {
        return kDivisionByZero;
    } catch (const Overflow&) {
        return kOverflow;
    } catch (const Calc::ConversionFault&) {
        return kNotANumber;
    }
}

// Operands from bit patterns only: the generator is the standard's mt19937_64,
// and no floating-point distribution (whose results the standard leaves open)
// is used, so every build draws the same values.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    std::uint64_t Bits() { return random_(); }

    // One draw, r, decides the sign, the kind and its parameters from different bits; a second
    // supplies the significand, and the case near 1 takes a third. Adding, removing or reordering
    // a draw changes every later operand of the routine.
    Extended Any() {
        const std::uint64_t r = random_();
        const bool negative = (r & 1) != 0;
        // The 80-bit format stores its leading 1 explicitly, so a normal number needs bit 63 set.
        std::uint64_t significand = random_() | (std::uint64_t{1} << 63);
        // A short significand now and then: exact sums, ties, small integers.
        if ((r >> 1) % 4 == 0) significand &= ~std::uint64_t{0} << (32 + (r >> 8) % 32);
        int biased = 0;
        // Sixteen equally likely kinds: "anywhere" owns two of them and "moderate" the five from
        // 11 to 15.
        switch ((r >> 3) % 16) {
            case 0: return negative ? -Extended(0) : Extended(0);
            case 1:
                biased = 0;
                // The shift of 1 to 63 places clears bit 63, as a subnormal requires, but moves
                // that 1 to a lower position, so the result is never zero.
                significand >>= 1 + (r >> 16) % 63;
                break;                                                          // subnormal
            case 2: biased = static_cast<int>(1 + (r >> 16) % 64); break;       // least normals
            // Counts down from 0x7FFE because 0x7FFF is the exponent of infinities and NaNs.
            case 3: biased = static_cast<int>(0x7FFE - (r >> 16) % 64); break;  // largest values
            case 4:
            // The remainder is at most 0x7FFD, so the field runs from 1 to 0x7FFE, which is every
            // exponent of a normal number.
            case 5: biased = static_cast<int>(1 + (r >> 16) % 0x7FFE); break;            // anywhere
            case 6: biased = static_cast<int>(16383 - 5700 + (r >> 16) % 11400); break;  // exp and cosh range
            case 7: {                                                                    // near a multiple of pi/4
                // k runs from -16 to 16, that is from -4 pi to 4 pi.
                const auto k = static_cast<int>((r >> 16) % 33) - 16;
                const Extended near = Mul(QuarterPiExt, k);
                Extended x = near;
                // Zero to three steps to the neighbouring value in the direction of 10: multiples
                // up to k = 12 (about 9.42) move up, those from k = 13 (about 10.21) move down.
                for (int steps = static_cast<int>((r >> 24) % 4); steps > 0; --steps) x = NextAfter(x, 10);
                return negative ? -x : x;
            }
            // One bit picks the exponent of 1 or of 1/2, another a significand just above its
            // least or just below its greatest value, with 24 random low bits. The results lie
            // just above 1 or 1/2, or just below 2 or 1.
            case 8: {  // near 1
                const Extended x = FromBits(static_cast<std::uint16_t>(16383 - (r >> 16) % 2),
                                            (r >> 17) % 2 == 0 ? (std::uint64_t{1} << 63) | (random_() >> 40)
                                                               : ~std::uint64_t{0} - (random_() >> 40));
                return negative ? -x : x;
            }
            // An integer from -20 to 20 is divided by 1, 2 or 4, so 13 can become 3.25. The sign
            // comes from the integer, and the drawn sign is not used.
            case 9: {  // small integers and halves
                const Extended x =
                    ScaleB(Extended(static_cast<int>((r >> 16) % 41) - 20), -static_cast<int>((r >> 24) % 3));
                return x;
            }
            // Each such value is at least 2^16383 in magnitude, so two of the same sign add up to
            // 2^16384 or more, past the largest finite value.
            case 10: biased = 0x7FFE; break;  // the top binade, where sums overflow
            default: biased = static_cast<int>(16383 - 70 + (r >> 16) % 140); break;  // moderate
        }
        return FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), significand);
    }

    // A braced list is evaluated from left to right, so Re is drawn before Im with every compiler;
    // the arguments of an ordinary call would have no such fixed order.
    TComplex Complex() { return {Any(), Any()}; }

    // A text of the calculator's grammar, mostly well formed, now and then not.
    std::string Text() {
        std::string text;
        const std::uint64_t r = random_();
        if (r % 16 == 0) text += ' ';
        if ((r >> 4) % 3 == 0) text += (r >> 6) % 2 == 0 ? '-' : '+';
        // Zero to 21 digits: none at all is possible, and the longest runs hold more than a 64-bit
        // significand can.
        const int digits = static_cast<int>((r >> 8) % 22);
        for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + random_() % 10);
        if ((r >> 16) % 2 == 0) {
            text += ',';
            const int fraction = static_cast<int>((r >> 17) % 22);
            for (int i = 0; i < fraction; ++i) text += static_cast<char>('0' + random_() % 10);
        }
        if ((r >> 24) % 3 != 0) {
            text += (r >> 26) % 4 == 0 ? 'e' : 'E';
            if ((r >> 28) % 2 == 0) text += '-';
            // Exponents reach 5199, past the format's decimal range of about 4932, so texts that
            // overflow and texts that vanish to zero both occur.
            text += std::to_string(random_() % 5200);
        }
        if ((r >> 32) % 32 == 0) text += "x.";  // not a number
        return text;
    }

    // Integers of 19 digits ending in 5: ties when rounded to 18 digits.
    Extended DecimalTie() {
        // n stays below 9 * 10^18, which fits a signed 64-bit integer and converts exactly.
        // Replacing the last digit turns 1234567890123456789 into 1234567890123456785.
        const std::uint64_t n = 1000000000000000000ULL + random_() % 8000000000000000000ULL;
        return Extended(static_cast<std::int64_t>(n - n % 10 + 5));
    }

private:
    std::mt19937_64 random_;
};

using Unary = void (*)(TComplex&);
using Binary = void (*)(TComplex&, const TComplex&);
using Real = Extended (*)(Extended);

struct Routine {
    std::string name;
    std::function<void(Operands&, Record&)> one;
    // The correctly rounded transcendental routines cost microseconds a call,
    // hundreds under emulation: they run on a tenth of the count.
    long share = 1;
};

void ComplexResult(Record& out, unsigned char status, const TComplex& z) {
    out.Status(status);
    out.Bits(z.Re);
    out.Bits(z.Im);
}

// f overwrites z in place. The status is taken in a statement of its own, so z is read only after
// f has returned or thrown.
Routine OfUnary(const char* name, Unary f) {
    return {name, [f](Operands& in, Record& out) {
                TComplex z = in.Complex();
                const unsigned char status = Run([&] { f(z); });
                ComplexResult(out, status, z);
            }};
}

Routine OfBinary(const char* name, Binary f) {
    return {name, [f](Operands& in, Record& out) {
                TComplex z = in.Complex();
                const TComplex w = in.Complex();
                const unsigned char status = Run([&] { f(z, w); });
                ComplexResult(out, status, z);
            }};
}

// A real routine delivers its value only by returning, so after a fault r is still 0 and that zero
// is recorded.
Routine OfReal(const char* name, Real f) {
    return {name, [f](Operands& in, Record& out) {
                const Extended x = in.Any();
                Extended r = 0;
                out.Status(Run([&] { r = f(x); }));
                out.Bits(r);
            }};
}

// The two declarators are evaluated in order, which fixes a as the first draw; drawing inside the
// call to f would leave the order to the compiler.
Routine OfRealPair(const char* name, Extended (*f)(Extended, Extended)) {
    return {name, [f](Operands& in, Record& out) {
                const Extended a = in.Any(), b = in.Any();
                Extended r = 0;
                out.Status(Run([&] { r = f(a, b); }));
                out.Bits(r);
            }};
}

Routine Transcendental(Routine r) {
    r.share = 10;
    return r;
}

std::vector<Routine> Routines() {
    std::vector<Routine> all = {
        OfBinary("CAdd", CAdd),
        OfBinary("CSub", CSub),
        OfBinary("CMul", CMul),
        OfBinary("CDiv", CDiv),
        Transcendental(OfBinary("CPower", CPower)),
        OfUnary("CInv", CInv),
        OfUnary("CSqr", CSqr),
        OfUnary("CNeg", CNeg),
        OfUnary("CConj", CConj),
        OfUnary("CMulI", CMulI),
        OfUnary("CDivI", CDivI),
        Transcendental(OfUnary("CExp", CExp)),
        Transcendental(OfUnary("CLn", CLn)),
        OfUnary("CSqrt", CSqrt),
        Transcendental(OfUnary("CSin", CSin)),
        Transcendental(OfUnary("CCos", CCos)),
        Transcendental(OfUnary("CTan", CTan)),
        Transcendental(OfUnary("CSinh", CSinh)),
        Transcendental(OfUnary("CCosh", CCosh)),
        Transcendental(OfUnary("CTanh", CTanh)),
        Transcendental(OfUnary("CArcSin", CArcSin)),
        Transcendental(OfUnary("CArcCos", CArcCos)),
        Transcendental(OfUnary("CArcTan", CArcTan)),
        Transcendental(OfUnary("CArcSinh", CArcSinh)),
        Transcendental(OfUnary("CArcCosh", CArcCosh)),
        Transcendental(OfUnary("CArcTanh", CArcTanh)),
        OfReal("Sqrt", Sqrt),
        OfReal("Sin", Sin),
        OfReal("Cos", Cos),
        OfReal("ArcTan", ArcTan),
        OfReal("Ln", Ln),
        OfReal("Exp", Exp),
        OfReal("Int", Int),
        OfReal("Frac", Frac),
        OfReal("Sinh", Sinh),
        OfReal("Cosh", Cosh),
        OfReal("SafeExp", SafeExp),
        OfReal("SafeLn", SafeLn),
        OfReal("Sign", Sign),
        OfReal("SignedSqrt", SignedSqrt),
        OfRealPair("Hypot", Hypot),
        OfRealPair("ArcTan2", ArcTan2),
        OfRealPair("Add", Add),
        OfRealPair("Sub", Sub),
        OfRealPair("Mul", Mul),
        OfRealPair("Div", Div),
    };
    all.push_back({"CAbs", [](Operands& in, Record& out) {
                       const TComplex z = in.Complex();
                       Extended r = 0;
                       out.Status(Run([&] { r = CAbs(z); }));
                       out.Bits(r);
                   }});
    all.push_back({"CArg", [](Operands& in, Record& out) {
                       const TComplex z = in.Complex();
                       Extended r = 0;
                       out.Status(Run([&] { r = CArg(z); }));
                       out.Bits(r);
                   }});
    all.push_back({"ToDouble", [](Operands& in, Record& out) {
                       const Extended x = in.Any();
                       double r = 0;
                       out.Status(Run([&] { r = ToDouble(x); }));
                       std::uint64_t bits = 0;
                       std::memcpy(&bits, &r, sizeof bits);
                       for (int i = 0; i < 8; ++i) out.Byte(static_cast<unsigned char>(bits >> (8 * i)));
                   }});
    all.push_back({"Choose", [](Operands& in, Record& out) {
                       const Extended a = in.Any(), b = in.Any();
                       out.Bits(Choose((in.Bits() & 1) != 0, a, b));
                   }});
    all.push_back({"NumberToText", [](Operands& in, Record& out) {
                       const std::uint64_t r = in.Bits();
                       const Extended x = r % 8 == 0 ? in.DecimalTie() : in.Any();
                       const int precision = static_cast<int>(r >> 8) % 22;  // 2..18 and beyond, both ends clamped
                       out.Text(Calc::NumberToText(x, precision));
                   }});
    all.push_back({"TextToNumber", [](Operands& in, Record& out) {
                       const std::string text = in.Text();
                       Extended r = 0;
                       out.Status(Run([&] { r = Calc::TextToNumber(text); }));
                       out.Bits(r);
                   }});
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: crosscheck FILE [COUNT]\n");
        return 2;
    }
    const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 100000;
    if (count <= 0) {
        std::fprintf(stderr, "crosscheck: COUNT must be positive\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    const std::string digestsName = std::string(argv[1]) + ".digests";
    std::FILE* digests = std::fopen(digestsName.c_str(), "w");
    if (file == nullptr || digests == nullptr) {
        std::perror(file == nullptr ? argv[1] : digestsName.c_str());
        return 1;
    }
    std::uint64_t seed = 0x0C0FFEE5EEDULL;
    for (const Routine& routine : Routines()) {
        Operands in(seed++);
        Record out;
        const auto start = std::chrono::steady_clock::now();
        const long n = std::max(1L, count / routine.share);
        for (long i = 0; i < n; ++i) routine.one(in, out);
        // The time goes to stderr only: it differs between builds, the files may not.
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::fprintf(stderr, "%-13s %8.2f s\n", routine.name.c_str(), took.count());
        if (std::fwrite(out.Bytes().data(), 1, out.Bytes().size(), file) != out.Bytes().size()) {
            std::perror(argv[1]);
            return 1;
        }
        std::fprintf(digests,
                     "%-13s %ld operations (faults: %ld invalid, %ld division by zero, %ld overflow; %ld texts refused)"
                     ", digest %016llx\n",
                     routine.name.c_str(), n, out.Count(kInvalid), out.Count(kDivisionByZero), out.Count(kOverflow),
                     out.Count(kNotANumber), static_cast<unsigned long long>(out.Digest()));
    }
    const bool closed = std::fclose(file) == 0;
    return std::fclose(digests) == 0 && closed ? 0 : 1;
}
