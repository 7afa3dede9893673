// What a cell of the grid (and of the Find all list) shows, and what Copy puts on the clipboard of
// it: the key as eight upper-case hexadecimal digits (or an entry's name through the character
// table shown, in the layouts that key entries by names), the value as the text converted
// through the character table shown (a 16-bit text through the units it lists, the others as
// they encode), and how much of a long text is painted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <optional>

#include <quorvel/characters.h>
#include <quorvel/layout.h>

namespace quorvel::cells {

// The start of a cell's text that is painted, enough to fill any cell on screen: painting a row
// whose text is megabytes long converts only this much of it.
inline constexpr std::size_t kPaintedCharacters = 4096;

std::string keyText(std::uint32_t key);
// A row's key cell: the entry's name (raw 8-bit) through the characters when it has one, else
// the key's digits.
std::string keyText(std::uint32_t key, std::optional<std::string_view> name,
                    const Characters& characters);

// The value text as UTF-16 at out, which has room for characters.utf16Room(text.size()) units;
// returns the end.
char16_t* writeValueText(std::string_view text, const Characters& characters,
                         char16_t* out) noexcept;
// The value text as UTF-8.
std::string valueText(std::string_view text, const Characters& characters);

// The same for a text of either width: out has room for valueRoom(text.size(), width,
// characters) units (an unlisted 16-bit unit gives at most one, an unpaired surrogate's U+FFFD;
// a listed one its text).
char16_t* writeValueText(std::string_view text, TextWidth width, const Characters& characters,
                         char16_t* out) noexcept;
std::size_t valueRoom(std::size_t bytes, TextWidth width, const Characters& characters) noexcept;
std::string valueText(std::string_view text, TextWidth width, const Characters& characters);

// The part of a text that is painted: its first kPaintedCharacters bytes, or of a 16-bit text
// as many whole units.
inline std::string_view paintedPart(std::string_view text) noexcept {
    return text.substr(0, kPaintedCharacters);
}
inline std::string_view paintedPart(std::string_view text, TextWidth width) noexcept {
    return width == TextWidth::Bits16 ? text.substr(0, 2 * kPaintedCharacters) : paintedPart(text);
}

// A row as one line of text: the key text, a tab, the value text (UTF-8).
std::string rowText(std::uint32_t key, std::string_view text, const Characters& characters);
std::string rowText(std::uint32_t key, std::optional<std::string_view> name, std::string_view text,
                    TextWidth width, const Characters& characters);

}  // namespace quorvel::cells
