// The code page as UTF-8, one entry per 8-bit character, for the reader's bulk conversion.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

namespace quorvel::detail {

struct Utf8Char {
    unsigned char length;  // 1 to 3
    char bytes[3];
};

extern const std::array<Utf8Char, 256> kWindows1252Utf8;

inline constexpr std::size_t kMaxUtf8PerChar = 3;

// Writes the UTF-8 of n 8-bit characters to out, which has room for kMaxUtf8PerChar × n bytes;
// returns the end of what was written.
inline char* writeUtf8(const char* in, std::size_t n, char* out) noexcept {
    for (std::size_t i = 0; i < n; ++i) {
        const Utf8Char& u = kWindows1252Utf8[static_cast<unsigned char>(in[i])];
        std::memcpy(out, u.bytes, kMaxUtf8PerChar);
        out += u.length;
    }
    return out;
}

}  // namespace quorvel::detail
