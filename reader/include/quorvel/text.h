// Display text: 8-bit names and texts through the one fixed code page the reader uses
// (Windows-1252, its five unassigned bytes standing for the C1 controls of the same value), and
// keys as eight hexadecimal digits. On Windows the code page is the system's ANSI code page,
// read at start-up (Windows-1252 on a Western European or American system).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace quorvel
