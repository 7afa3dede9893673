// Text conversion through the fixed 8-bit code page, and key text.
#include "quorvel/text.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include "code_page.h"
#include "utf8.h"

namespace quorvel {

using detail::nextUnitCodePoint;
using detail::Utf8Char;

namespace {

// Bytes 0x80..0x9F; the rest of the code page is Latin-1. The five bytes the code page leaves
// unassigned stand for the C1 control of the same value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// Only 0x80..0x9F goes through the table above; every other byte is its own code point. 0x80
// becomes 0x20AC, 0xE9 stays 0x00E9.
constexpr std::array<char16_t, 256> makeUtf16Table() {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
        t[b] = (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : static_cast<char16_t>(b);
    }
    return t;
}

// Encodes each character once, ahead of time. A char16_t needs at most three bytes; the unused
// ones stay zero and the length tells how many count. 0xE9 becomes C3 A9, and 0x20AC becomes E2 82
// AC.
constexpr std::array<Utf8Char, 256> makeUtf8Table(const std::array<char16_t, 256>& utf16) {
    std::array<Utf8Char, 256> t{};
    for (int b = 0; b < 256; ++b) {
        const unsigned c = utf16[b];
        Utf8Char& u = t[b];
        if (c < 0x80) {
            u = {1, {static_cast<char>(c), 0, 0}};
        } else if (c < 0x800) {
            u = {2, {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0}};
        } else {
            u = {3,
                 {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                  static_cast<char>(0x80 | (c & 0x3F))}};
        }
    }
    return t;
}

#ifdef _WIN32
// On Windows the texts go through the system's ANSI code page, read once at start-up, byte by
// byte. A byte it gives no character of its own (a lead byte of a double-byte code page) keeps
// its Windows-1252 character.
std::array<char16_t, 256> makeAnsiTable() {
    // Starting from the fixed table gives each byte that the loop leaves alone its fallback. The
    // lower half is not asked for at all and stays ASCII.
    std::array<char16_t, 256> t = makeUtf16Table();
    for (int b = 0x80; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t wide = 0;
        // MB_ERR_INVALID_CHARS makes the call fail on a byte that is no character by itself,
        // instead of putting a default character in its place; the entry is then left as it was.
        if (::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &byte, 1, &wide, 1) == 1) {
            t[b] = static_cast<char16_t>(wide);
        }
    }
    return t;
}
#endif

}  // namespace

#ifdef _WIN32
// Both tables are filled at start-up in the order they stand here, and the second reads the first,
// so they must not change places. Start-up code in other source files cannot count on either being
// filled.
const std::array<char16_t, 256> kWindows1252 = makeAnsiTable();
const std::array<Utf8Char, 256> detail::kWindows1252Utf8 = makeUtf8Table(kWindows1252);
#else
constinit const std::array<char16_t, 256> kWindows1252 = makeUtf16Table();
// Builds the UTF-16 table anew because kWindows1252 is const but not constexpr, and so cannot be
// read in a constant expression.
constinit const std::array<Utf8Char, 256> detail::kWindows1252Utf8 =
    makeUtf8Table(makeUtf16Table());
#endif

// The view points into the static table, so it stays good after the call.
std::string_view windows1252Utf8(unsigned char byte) noexcept {
    const Utf8Char& u = detail::kWindows1252Utf8[byte];
    return {u.bytes, u.length};
}

// Makes room for the longest case, every byte at its widest, and then cuts the string to what was
// written.
std::string windows1252ToUtf8(std::string_view text) {
    std::string out(text.size() * detail::kMaxUtf8PerChar, '\0');
    char* end = detail::writeUtf8(text.data(), text.size(), out.data());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

// Writes exactly 8 characters and no terminator, from the lowest digit at the right end to the
// left: 0x1A2B gives 00001A2B.
void writeKeyText(std::uint32_t key, char* out) noexcept {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = 7; i >= 0; --i) {
        out[i] = kDigits[key & 0xF];
        key >>= 4;
    }
}

// The caller provides the room, as utf16LeToUtf8 does with utf16LeUtf8Room. An odd last byte is
// dropped by the division.
char* writeUtf16LeAsUtf8(const char* in, std::size_t n, char* out) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    const std::size_t units = n / 2;
    // No step in the loop head: nextUnitCodePoint moves i on past the units it has used.
    for (std::size_t i = 0; i < units;) {
        out = detail::putUtf8(nextUnitCodePoint(p, units, i), out);
    }
    return out;
}

std::string utf16LeToUtf8(std::string_view units) {
    std::string out(utf16LeUtf8Room(units.size()), '\0');
    char* end = writeUtf16LeAsUtf8(units.data(), units.size(), out.data());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

// The string starts with one unit for each unit read and is cut to the number written.
std::u16string utf16LeToUtf16(std::string_view units) {
    const auto* p = reinterpret_cast<const unsigned char*>(units.data());
    const std::size_t n = units.size() / 2;
    std::u16string out(n, u'\0');
    char16_t* at = out.data();
    for (std::size_t i = 0; i < n;) {
        at = detail::putUtf16(nextUnitCodePoint(p, n, i), at);
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
    return out;
}

// The width must be the one the text was read with: a 16-bit text comes as the raw bytes of its
// units, not as characters.
std::string textUtf8(std::string_view text, TextWidth width, const Characters& characters) {
    return width == TextWidth::Bits16 ? characters.unitsToUtf8(text) : characters.toUtf8(text);
}

std::u16string textUtf16(std::string_view text, TextWidth width, const Characters& characters) {
    return width == TextWidth::Bits16 ? characters.unitsToUtf16(text) : characters.toUtf16(text);
}

std::string keyUtf8(std::uint32_t key, std::optional<std::string_view> name,
                    const Characters& characters) {
    // Tests whether there is a name, not whether it has characters, so an empty name is not
    // replaced by the key's digits.
    if (name) {
        return characters.toUtf8(*name);
    }
    char digits[8];
    writeKeyText(key, digits);
    // The digits have no terminator, so the length must be given.
    return std::string(digits, sizeof digits);
}

}  // namespace quorvel
