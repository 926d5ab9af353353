#include "complex/ExtendedText.h"

#include <locale.h>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "complex/ExtendedMpfr.h"

namespace ComplexMath {

#if !CALC_SOFTWARE_EXTENDED

namespace {

locale_t ClassicLocale() {
    static const locale_t classic = [] {
        const locale_t made = newlocale(LC_ALL_MASK, "C", locale_t{});
        if (made == locale_t{}) throw std::bad_alloc();
        return made;
    }();
    return classic;
}

}  // namespace

// glibc's printf and strtold round the x87 value correctly, and are the faster.
int PrintEighteenDigits(char* out, std::size_t size, Extended x) { return std::snprintf(out, size, "%.17Le", FAbs(x)); }

Extended ReadDecimal(const char* text) { return strtold_l(text, nullptr, ClassicLocale()); }

#else

// MPFR rounds the same exact values the same way: to nearest, ties to even.
int PrintEighteenDigits(char* out, std::size_t size, Extended x) {
    mpfr_t value;
    mpfr_init2(value, kExtendedPrecision);
    ToMpfr(value, FAbs(x));
    const int length = mpfr_snprintf(out, size, "%.17Re", value);
    mpfr_clear(value);
    return length;
}

Extended ReadDecimal(const char* text) {
    // Read at 64 bits in MPFR's own wide range, so the ternary value lets FromMpfr
    // round once into the format, subnormals included.
    mpfr_t value;
    mpfr_init2(value, kExtendedPrecision);
    const int ternary = mpfr_strtofr(value, text, nullptr, 10, MPFR_RNDN);
    const Extended result = FromMpfr(value, ternary);
    mpfr_clear(value);
    return result;
}

#endif

}  // namespace ComplexMath
