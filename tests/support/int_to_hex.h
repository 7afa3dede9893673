// The run time's IntToHex, as the tests' own reference for key text: value in upper-case
// hexadecimal, zero-padded on the left to `digits` (key text is IntToHex with 8 digits).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace quorvel::testing {

inline std::string IntToHex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

}  // namespace quorvel::testing
