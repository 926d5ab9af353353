// The number text form: the only textual format of the calculator. Numbers are
// written and read with the decimal comma; a full stop is never written and
// never accepted. Texts are UTF-8. Neither routine depends on the process locale.
#pragma once

#include <exception>
#include <string>

#include "complex/Extended.h"

namespace Calc {

using ComplexMath::Extended;

// Raised by TextToNumber for a text that is not a number. Its message names the
// whole text as given, also beyond the part that was read.
class ConversionFault : public std::exception {
public:
    explicit ConversionFault(const std::string& text);
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Text() const noexcept { return text_; }

private:
    std::string text_;
    std::string message_;
};

// Writes a finite x in the general form with `precision` significant digits
// (taken into 2..18): first correctly rounded to 18 digits, then cut half-up.
// Zero, negative zero and values below the smallest normal extended real give "0".
std::string NumberToText(Extended x, int precision);

// Reads a number from the first 63 characters of `text`, correctly rounded.
// Raises ConversionFault when those characters are not a number or the value
// lies beyond the extended range; a value too small for the range reads as zero
// or a subnormal without a fault.
Extended TextToNumber(const std::string& text);

}  // namespace Calc
