// Display text: 8-bit names and texts through the one fixed code page the reader uses
// (Windows-1252, its five unassigned bytes standing for the C1 controls of the same value), and
// keys as eight hexadecimal digits. On Windows the code page is the system's ANSI code page,
// read at start-up (Windows-1252 on a Western European or American system). 16-bit texts are
// UTF-16LE code units: a pair of surrogates is one character, an unpaired surrogate shows as
// U+FFFD.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quorvel/characters.h"
#include "quorvel/layout.h"

namespace quorvel {

// Each 8-bit character's Unicode code point (on Windows, through the ANSI code page).
extern const std::array<char16_t, 256> kWindows1252;

// One 8-bit character's UTF-8 encoding, 1 to 3 bytes. Callers that convert in bulk build their
// own tables from it once.
std::string_view windows1252Utf8(unsigned char byte) noexcept;

// Converts 8-bit text as a whole to UTF-8.
std::string windows1252ToUtf8(std::string_view text);

// Writes a key as exactly eight upper-case hexadecimal digits (no terminator).
void writeKeyText(std::uint32_t key, char* out) noexcept;

// A 16-bit text's bytes (UTF-16LE code units; an odd last byte is no unit and is left out) as
// UTF-8 and as UTF-16.
std::string utf16LeToUtf8(std::string_view units);
std::u16string utf16LeToUtf16(std::string_view units);
// Writes the UTF-8 of the units in n bytes at out, which has room for utf16LeUtf8Room(n) bytes;
// returns the end of what was written.
char* writeUtf16LeAsUtf8(const char* in, std::size_t n, char* out) noexcept;
inline constexpr std::size_t utf16LeUtf8Room(std::size_t n) noexcept {
    return n / 2 * 3 + 4;
}

// A row's text as it shows through the characters: 8-bit through the bytes' texts, 16-bit
// through the units' (Characters::unitsToUtf8).
std::string textUtf8(std::string_view text, TextWidth width, const Characters& characters);
std::u16string textUtf16(std::string_view text, TextWidth width, const Characters& characters);

// A row's key as it shows, as UTF-8: an entry's name through the characters, or else the key's
// eight hexadecimal digits.
std::string keyUtf8(std::uint32_t key, std::optional<std::string_view> name,
                    const Characters& characters);

}  // namespace quorvel
