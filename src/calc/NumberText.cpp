#include "calc/NumberText.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <stdexcept>

#include "complex/ExtendedText.h"

namespace Calc {

namespace {

using ComplexMath::ExtendedMinNormal;
using ComplexMath::FAbs;
using ComplexMath::IsFinite;
using ComplexMath::IsInf;
using ComplexMath::SignBit;

constexpr int kMaxDigits = 18;
constexpr std::size_t kReadCharacters = 63;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Writes the decimal digits of a positive n at out, returns the end.
char* WriteUnsigned(char* out, int n) {
    char reversed[12];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (count > 0) *out++ = reversed[--count];
    return out;
}

// Byte length of the first kReadCharacters UTF-8 characters of text. A character
// starts at every byte that is not a continuation byte (10xxxxxx).
std::size_t ReadLength(const std::string& text) {
    const std::size_t size = text.size();
    if (size <= kReadCharacters) return size;  // never more characters than bytes
    std::size_t characters = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0U) != 0x80U) {
            if (characters == kReadCharacters) return i;
            ++characters;
        }
    }
    return size;
}

}  // namespace

ConversionFault::ConversionFault(const std::string& text) : text_(text) {
    static constexpr char kTail[] = "' is not a valid floating point value";
    message_.reserve(text.size() + sizeof kTail);
    message_ += '\'';
    message_ += text;
    message_ += kTail;
}

std::string NumberToText(Extended x, int precision) {
    if (!IsFinite(x)) throw std::domain_error("NumberToText: the value is not finite");
    const int p = std::clamp(precision, 2, kMaxDigits);
    const Extended magnitude = FAbs(x);
    // Zero, negative zero and subnormals all show as a plain zero.
    if (magnitude < ExtendedMinNormal) return std::string(1, '0');

    // The conversion rounds correctly to 18 digits with ties to even; the cut to p
    // digits below must start from those digits, not from a conversion at p digits,
    // which would round the exact value instead. The output is "d<point>ddddddddddddddddde±x":
    // the point is whatever LC_NUMERIC says, so the digits are found from the
    // exponent mark backwards, which holds for a point of any length.
    char printed[64];
    const int printedLength = ComplexMath::PrintEighteenDigits(printed, sizeof printed, magnitude);
    int mark = printedLength - 1;
    while (mark > 0 && printed[mark] != 'e') --mark;

    char digits[kMaxDigits];
    digits[0] = printed[0];
    std::copy(printed + mark - (kMaxDigits - 1), printed + mark, digits + 1);
    int exponent = std::atoi(printed + mark + 1) + 1;  // |x| = 0.d1d2... * 10^exponent

    int kept = p;
    if (p < kMaxDigits && digits[p] >= '5') {
        int i = p - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i < 0) {
            digits[0] = '1';
            kept = 1;
            ++exponent;
        } else {
            ++digits[i];
        }
    }
    while (kept > 1 && digits[kept - 1] == '0') --kept;

    char text[48];
    char* out = text;
    if (SignBit(x)) *out++ = '-';
    if (exponent > p || exponent < -3) {
        *out++ = digits[0];
        if (kept > 1) {
            *out++ = ',';
            out = std::copy(digits + 1, digits + kept, out);
        }
        *out++ = 'E';
        int shown = exponent - 1;
        if (shown < 0) {
            *out++ = '-';
            shown = -shown;
        }
        out = WriteUnsigned(out, shown);
    } else if (exponent <= 0) {
        *out++ = '0';
        *out++ = ',';
        out = std::fill_n(out, -exponent, '0');
        out = std::copy(digits, digits + kept, out);
    } else if (kept <= exponent) {
        out = std::copy(digits, digits + kept, out);
        out = std::fill_n(out, exponent - kept, '0');
    } else {
        out = std::copy(digits, digits + exponent, out);
        *out++ = ',';
        out = std::copy(digits + exponent, digits + kept, out);
    }
    return std::string(text, static_cast<std::size_t>(out - text));
}

Extended TextToNumber(const std::string& text) {
    const char* const s = text.data();
    const std::size_t end = ReadLength(text);
    std::size_t i = 0;

    // The accepted text is copied in C syntax into plain: sign, digits, '.',
    // digits, 'e', sign, exponent. It is never longer than the part read plus
    // the few characters of the exponent.
    char plain[kReadCharacters + 16];
    std::size_t n = 0;

    while (i < end && s[i] == ' ') ++i;
    if (i < end && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') plain[n++] = '-';
        ++i;
    }

    const std::size_t mantissaStart = i;
    const std::size_t digitsStart = n;
    while (i < end && IsDigit(s[i])) plain[n++] = s[i++];
    if (i < end && s[i] == ',') {
        plain[n++] = '.';
        ++i;
        while (i < end && IsDigit(s[i])) plain[n++] = s[i++];
    }
    if (i == mantissaStart) throw ConversionFault(text);
    // A lone comma reads as zero; the decimal reading wants a digit.
    if (n - digitsStart == 1 && plain[digitsStart] == '.') plain[digitsStart] = '0';

    if (i < end && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < end && (s[i] == '+' || s[i] == '-')) {
            negativeExponent = s[i] == '-';
            ++i;
        }
        // Digits are taken only while the exponent is below 500, so it stays
        // below 5000 and a longer run of digits leaves one over, which fails.
        int exponent = 0;
        while (i < end && IsDigit(s[i]) && exponent < 500) exponent = exponent * 10 + (s[i++] - '0');
        if (exponent != 0) {
            plain[n++] = 'e';
            if (negativeExponent) plain[n++] = '-';
            n = static_cast<std::size_t>(WriteUnsigned(plain + n, exponent) - plain);
        }
    }

    while (i < end && s[i] == ' ') ++i;
    if (i != end) throw ConversionFault(text);
    plain[n] = '\0';

    // The reading rounds correctly and goes to zero or a subnormal for tiny values;
    // an infinity means the value lies beyond the extended range.
    const Extended value = ComplexMath::ReadDecimal(plain);
    if (IsInf(value)) throw ConversionFault(text);
    return value;
}

}  // namespace Calc
