// TextToNumber on arbitrary bytes returns a finite value or raises ConversionFault
// (with the documented message), nothing else. Every value read is written again
// by NumberToText at 2..18 digits; that text must read back, and the value read
// back must print as the same text at the same precision.
//
// Only the first 63 characters of a longer text count.
//
// Two edges are exempt from the round trip, because rounding to fewer digits can
// leave the extended range although the value itself lies inside it:
//  - a text beyond the largest value (1,2E4932 written from ExtendedMax at 2 digits)
//    may fail to read; if it reads, it is the largest value in magnitude;
//  - a text below the smallest normal value (3,36E-4932 written from a value just
//    above ExtendedMinNormal at 3 digits) reads as a subnormal without a fault, and a
//    subnormal prints as "0".
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "Utf8.h"
#include "calc/NumberText.h"

using ComplexMath::Extended;
using ComplexMath::ExtendedMax;
using ComplexMath::ExtendedMinNormal;

namespace {

using Calc::ConversionFault;
using Calc::NumberToText;
using Calc::TextToNumber;

[[noreturn]] void Fail(const std::string& what, const std::string& input) {
    std::fprintf(stderr, "numbertext_fuzzer: %s\n  input: \"", what.c_str());
    for (const char c : input) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            std::fputc(c, stderr);
        } else {
            std::fprintf(stderr, "\\x%02X", byte);
        }
    }
    std::fprintf(stderr, "\"\n");
    std::abort();
}

std::string Hex(Extended x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%La", x);
    return buffer;
}

// A decimal as NumberToText writes it: value = 0.digits * 10^exponent, digits
// without leading zeros (empty for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parses the written form: [-]digits[,digits][E[-]digits]. False for anything else,
// e.g. a full stop or a plus sign, which the number text form never writes.
bool ParseWritten(const std::string& text, Decimal& out) {
    std::size_t i = 0;
    out = Decimal{};
    if (i < text.size() && text[i] == '-') {
        out.negative = true;
        ++i;
    }
    std::string mantissa;
    int pointAt = -1;
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) mantissa += text[i++];
    if (i == start) return false;
    if (i < text.size() && text[i] == ',') {
        pointAt = static_cast<int>(mantissa.size());
        ++i;
        const std::size_t fraction = i;
        while (i < text.size() && IsDigit(text[i])) mantissa += text[i++];
        if (i == fraction) return false;
    }
    int shown = 0;
    if (i < text.size() && text[i] == 'E') {
        ++i;
        bool negative = false;
        if (i < text.size() && text[i] == '-') {
            negative = true;
            ++i;
        }
        const std::size_t digits = i;
        while (i < text.size() && IsDigit(text[i]) && shown < 100000) shown = shown * 10 + (text[i++] - '0');
        if (i == digits) return false;
        if (negative) shown = -shown;
    }
    if (i != text.size()) return false;
    if (pointAt < 0) pointAt = static_cast<int>(mantissa.size());
    std::size_t lead = 0;
    while (lead < mantissa.size() && mantissa[lead] == '0') ++lead;
    std::string digits = mantissa.substr(lead);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    out.digits = digits;
    out.exponent = digits.empty() ? 0 : pointAt - static_cast<int>(lead) + shown;
    return true;
}

// The magnitude of a positive x from printf at 36 digits. Compared with a text of
// at most 18 digits the comparison is exact: the digits of ExtendedMax and ExtendedMinNormal
// from the 19th to the 36th are not all zero, so no text can tie with them.
Decimal Reference(Extended x) {
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%.35Le", x);
    std::string text(buffer);
    Decimal d;
    const std::size_t mark = text.find('e');
    d.digits = text.substr(0, 1) + text.substr(2, mark - 2);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    d.exponent = std::atoi(text.c_str() + mark + 1) + 1;
    return d;
}

// Compares magnitudes: -1, 0 or 1.
int CompareMagnitude(const Decimal& a, const Decimal& b) {
    if (a.digits.empty() || b.digits.empty()) return a.digits.empty() ? (b.digits.empty() ? 0 : -1) : 1;
    if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
    const std::size_t n = std::max(a.digits.size(), b.digits.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = i < a.digits.size() ? a.digits[i] : '0';
        const char y = i < b.digits.size() ? b.digits[i] : '0';
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

const Decimal& Largest() {
    static const Decimal d = Reference(ExtendedMax);
    return d;
}

const Decimal& SmallestNormal() {
    static const Decimal d = Reference(ExtendedMinNormal);
    return d;
}

void CheckRoundTrip(Extended value, const std::string& input) {
    for (int p = 2; p <= 18; ++p) {
        const std::string at = " of " + Hex(value) + " at " + std::to_string(p) + " digits";
        std::string text;
        try {
            text = NumberToText(value, p);
        } catch (const std::exception& e) {
            Fail(std::string("NumberToText raised ") + e.what() + at, input);
        }
        Decimal written;
        if (!ParseWritten(text, written)) Fail("NumberToText wrote \"" + text + "\", not a number text" + at, input);
        if (written.digits.size() > static_cast<std::size_t>(p))
            Fail("NumberToText wrote \"" + text + "\", more digits than asked" + at, input);

        const bool beyondLargest = CompareMagnitude(written, Largest()) > 0;
        const bool belowSmallest = !written.digits.empty() && CompareMagnitude(written, SmallestNormal()) < 0;

        Extended back = 0;
        try {
            back = TextToNumber(text);
        } catch (const ConversionFault&) {
            if (beyondLargest) continue;
            Fail("\"" + text + "\" written" + at + " does not read back", input);
        } catch (const std::exception& e) {
            Fail(std::string("TextToNumber raised ") + e.what() + " on \"" + text + "\"" + at, input);
        }
        if (!std::isfinite(back)) Fail("\"" + text + "\" reads as a non-finite value", input);

        if (beyondLargest) {
            // Correct rounding of a text above the largest value gives the largest value or nothing.
            if (std::fabs(back) != ExtendedMax)
                Fail("\"" + text + "\" beyond the largest value reads as " + Hex(back), input);
            continue;
        }
        std::string again;
        try {
            again = NumberToText(back, p);
        } catch (const std::exception& e) {
            Fail(std::string("NumberToText raised ") + e.what() + " on " + Hex(back), input);
        }
        if (belowSmallest) {
            if (std::fabs(back) >= ExtendedMinNormal || again != "0")
                Fail("\"" + text + "\" below the smallest normal value reads as " + Hex(back) + ", printed \"" + again +
                         "\"",
                     input);
            continue;
        }
        if (again != text)
            Fail("\"" + text + "\" written" + at + " reads back as " + Hex(back) + ", printed \"" + again + "\"",
                 input);
    }
}

// The byte length of the first 63 characters of valid UTF-8; npos for a text of
// at most 63 characters, and for bytes that are not UTF-8 (where a character has
// no meaning to check against).
std::size_t Prefix63(const std::string& text) {
    std::size_t i = 0, cut = std::string::npos;
    for (int characters = 0; i < text.size(); ++characters) {
        if (characters == 63) cut = i;
        const std::size_t n = Fuzz::CharacterLength(text, i);
        if (n == 0) return std::string::npos;
        i += n;
    }
    return cut;
}

// Only the first 63 characters are read: the text and its prefix give the same
// value, or both fail.
void CheckPrefix(const std::string& input, bool read, Extended value) {
    const std::size_t cut = Prefix63(input);
    if (cut == std::string::npos) return;
    const std::string prefix = input.substr(0, cut);
    bool prefixRead = false;
    Extended prefixValue = 0;
    try {
        prefixValue = TextToNumber(prefix);
        prefixRead = true;
    } catch (const ConversionFault&) {
    }
    if (prefixRead != read || (read && !(prefixValue == value && std::signbit(prefixValue) == std::signbit(value))))
        Fail("the text and its first 63 characters read differently", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    Extended value = 0;
    try {
        value = TextToNumber(input);
    } catch (const ConversionFault& fault) {
        // what() is a C string: a text with a NUL byte shows up to that byte.
        const std::string expected = "'" + input + "' is not a valid floating point value";
        if (fault.Text() != input || std::string_view(fault.what()) != expected.substr(0, expected.find('\0')))
            Fail(std::string("ConversionFault names the text wrongly: ") + fault.what(), input);
        CheckPrefix(input, false, 0);
        return 0;
    } catch (const std::exception& e) {
        Fail(std::string("TextToNumber raised ") + e.what(), input);
    } catch (...) {
        Fail("TextToNumber raised something that is not a std::exception", input);
    }
    if (!std::isfinite(value)) Fail("TextToNumber returned " + Hex(value), input);
    CheckPrefix(input, true, value);
    CheckRoundTrip(value, input);
    return 0;
}
