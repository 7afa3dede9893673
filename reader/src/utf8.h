// UTF-8 read and written code point by code point, and the hex digits of texts the user writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::detail {

// The next code point of UTF-8 text at `at`, moving `at` past it; -1 when the bytes there are
// not UTF-8 (overlong forms, surrogates and code points past U+10FFFF included).
inline std::int32_t nextCodePoint(std::string_view s, std::size_t& at) noexcept {
    const auto lead = static_cast<unsigned char>(s[at++]);
    if (lead < 0x80) {
        return lead;
    }
    int more = 0;
    std::int32_t c = 0;
    std::int32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    for (int i = 0; i < more; ++i) {
        if (at >= s.size() || (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80) {
            return -1;
        }
        c = c << 6 | (static_cast<unsigned char>(s[at++]) & 0x3F);
    }
    return c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? -1 : c;
}

// A code point's UTF-8 at out (room for 4 bytes); returns the end.
inline char* putUtf8(char32_t c, char* out) noexcept {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// A code point's UTF-16 at out (room for 2 units); returns the end.
inline char16_t* putUtf16(char32_t c, char16_t* out) noexcept {
    if (c < 0x10000) {
        *out++ = static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 | (c >> 10));
        *out++ = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
    return out;
}

// The code point of UTF-16LE units at p (`units` of them) at unit i, moving i past it: a pair of
// surrogates as one, an unpaired one as U+FFFD.
inline char32_t nextUnitCodePoint(const unsigned char* p, std::size_t units,
                                  std::size_t& i) noexcept {
    const auto unitAt = [p](std::size_t k) {
        return static_cast<char32_t>(p[2 * k] | static_cast<unsigned>(p[2 * k + 1]) << 8);
    };
    const char32_t u = unitAt(i++);
    if (u < 0xD800 || u > 0xDFFF) {
        return u;
    }
    if (u <= 0xDBFF && i < units) {
        const char32_t low = unitAt(i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++i;
            return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return 0xFFFD;
}

// A hexadecimal digit's value, in either case; -1 for any other character.
inline int hexValue(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace quorvel::detail
