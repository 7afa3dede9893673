// What a cell of the grid (and of the Find all list) shows, and what Copy puts on the clipboard of
// it: the key as eight upper-case hexadecimal digits, the value as the 8-bit text converted
// through the character table shown, and how much of a long text is painted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <quorvel/characters.h>

namespace quorvel::cells {

// The start of a cell's text that is painted, enough to fill any cell on screen: painting a row
// whose text is megabytes long converts only this much of it.
inline constexpr std::size_t kPaintedCharacters = 4096;

std::string keyText(std::uint32_t key);

// The value text as UTF-16 at out, which has room for characters.utf16Room(text.size()) units;
// returns the end.
char16_t* writeValueText(std::string_view text, const Characters& characters,
                         char16_t* out) noexcept;
// The value text as UTF-8.
std::string valueText(std::string_view text, const Characters& characters);

// The part of a text that is painted.
inline std::string_view paintedPart(std::string_view text) noexcept {
    return text.substr(0, kPaintedCharacters);
}

// A row as one line of text: the key text, a tab, the value text (UTF-8).
std::string rowText(std::uint32_t key, std::string_view text, const Characters& characters);

}  // namespace quorvel::cells
