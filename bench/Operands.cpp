#include "Operands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "calc/NumberText.h"

using ComplexMath::Extended;

namespace Bench {

namespace {

// mt19937_64 is defined bit for bit by the standard, unlike the distributions, so the
// values are derived from its raw output to stay the same everywhere. They are
// made in long double, whose x87 format holds every extended value, and stored
// in the extended type unchanged (a copy of the bits for the software type).
class Source {
public:
    // Uniform in [0, 1), all 64 significand bits random.
    long double Unit() { return static_cast<long double>(engine_()) * 0x1p-64L; }
    bool Coin() { return (engine_() >> 63) != 0; }
    // Uniform integer in [lo, hi].
    int Between(int lo, int hi) {
        const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
        return lo + static_cast<int>(engine_() % span);
    }

private:
    std::mt19937_64 engine_{0x5EED'C0FF'EE12'3457ULL};
};

long double ModeratePart(Source& source) {
    const long double magnitude = std::exp2(source.Unit() * 8 - 4);
    return source.Coin() ? -magnitude : magnitude;
}

std::vector<ComplexMath::TComplex> MakeCheckedPool() {
    Source source;
    std::vector<ComplexMath::TComplex> pool(kPoolSize);
    for (auto& z : pool) {
        z.Re = ModeratePart(source);
        z.Im = ModeratePart(source);
    }
    return pool;
}

std::vector<Extended> MakeRealTextPool() {
    Source source;
    std::vector<Extended> pool(kPoolSize);
    for (auto& x : pool) {
        long double v = 0;
        switch (source.Between(0, 7)) {
            case 0:  // what a user types: small integers
                v = static_cast<long double>(source.Between(1, 1000));
                break;
            case 1:  // and simple fractions such as 1/3 or 5/7
                v = static_cast<long double>(source.Between(1, 20)) / static_cast<long double>(source.Between(2, 13));
                break;
            case 7:  // large and tiny exponents such as 1,5E300
                v = (1 + 9 * source.Unit()) * std::pow(10.0L, source.Between(-300, 300));
                break;
            default:  // what the functions produce: moderate values with all digits
                v = (1 + 9 * source.Unit()) * std::pow(10.0L, source.Between(-5, 8));
                break;
        }
        x = source.Coin() ? -v : v;
    }
    return pool;
}

std::vector<std::string> MakeCommaTexts() {
    std::vector<std::string> texts;
    texts.reserve(kPoolSize);
    for (const Extended x : RealTextPool()) texts.push_back(Calc::NumberToText(x, 15));
    return texts;
}

std::vector<std::string> MakePointTexts() {
    std::vector<std::string> texts = CommaTexts();
    for (auto& text : texts) std::replace(text.begin(), text.end(), ',', '.');
    return texts;
}

}  // namespace

const std::vector<ComplexMath::TComplex>& CheckedPool() {
    static const std::vector<ComplexMath::TComplex> pool = MakeCheckedPool();
    return pool;
}

const std::vector<StdComplex>& StdPool() {
    static const std::vector<StdComplex> pool = [] {
        std::vector<StdComplex> copy;
        copy.reserve(kPoolSize);
        for (const auto& z : CheckedPool()) copy.emplace_back(static_cast<StdReal>(z.Re), static_cast<StdReal>(z.Im));
        return copy;
    }();
    return pool;
}

const std::vector<Extended>& RealTextPool() {
    static const std::vector<Extended> pool = MakeRealTextPool();
    return pool;
}

const std::vector<StdReal>& StdRealTextPool() {
    static const std::vector<StdReal> pool = [] {
        std::vector<StdReal> copy;
        copy.reserve(kPoolSize);
        for (const Extended x : RealTextPool()) copy.push_back(static_cast<StdReal>(x));
        return copy;
    }();
    return pool;
}

const std::vector<std::string>& CommaTexts() {
    static const std::vector<std::string> texts = MakeCommaTexts();
    return texts;
}

const std::vector<std::string>& PointTexts() {
    static const std::vector<std::string> texts = MakePointTexts();
    return texts;
}

}  // namespace Bench
