// UTF-8 decoding shared by the fuzzers, kept apart from the model's own so that
// the fuzzers check the model against an independent reading.
#pragma once

#include <cstddef>
#include <string>

namespace Fuzz {

// The byte length of the well-formed character that starts at text[i]; 0 when
// the bytes there are not UTF-8 (a stray continuation byte, a bad lead byte or
// a sequence cut short).
inline std::size_t CharacterLength(const std::string& text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80               ? 1
                          : (lead & 0xE0U) == 0xC0U ? 2
                          : (lead & 0xF0U) == 0xE0U ? 3
                          : (lead & 0xF8U) == 0xF0U ? 4
                                                    : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0U) != 0x80U) return 0;
    return n;
}

}  // namespace Fuzz
