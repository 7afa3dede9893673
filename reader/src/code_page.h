// The code page as UTF-8, one entry per 8-bit character, for the reader's bulk conversion.
#pragma once

#include <array>

namespace quorvel::detail {

struct Utf8Char {
    unsigned char length;  // 1 to 3
    char bytes[3];
};

extern const std::array<Utf8Char, 256> kWindows1252Utf8;

}  // namespace quorvel::detail
