/*
 * Turns an entry's key and value into the text that grid cells show and that copying hands out, as
 * UTF-8 strings or as UTF-16 written into a buffer the caller supplies. The forms without a name
 * or width print the key's digits and read the value as bytes; the others choose by name and
 * TextWidth. Each row form is joined from the key and value forms above it, so a row's text agrees
 * with its cells.
 */
#include "quorvel/cell_text.h"

#include <algorithm>

#include <quorvel/text.h>

namespace quorvel::cells {

std::string keyText(std::uint32_t key) {
    // writeKeyText fills the digits in place, so the string needs its full length of eight first:
    // key 0x1A gives "0000001A".
    std::string digits(8, '0');
    writeKeyText(key, digits.data());
    return digits;
}

char16_t* writeValueText(std::string_view text, const Characters& characters,
                         char16_t* out) noexcept {
    return characters.writeUtf16(text.data(), text.size(), out);
}

std::string valueText(std::string_view text, const Characters& characters) {
    return characters.toUtf8(text);
}

std::string rowText(std::uint32_t key, std::string_view text, const Characters& characters) {
    return keyText(key) + '\t' + valueText(text, characters);
}

std::string keyText(std::uint32_t key, std::optional<std::string_view> name,
                    const Characters& characters) {
    return keyUtf8(key, name, characters);
}

char16_t* writeValueText(std::string_view text, TextWidth width, const Characters& characters,
                         char16_t* out) noexcept {
    // Sizes are passed in bytes on both paths, for 16-bit texts too.
    if (width == TextWidth::Bits8) {
        return writeValueText(text, characters, out);
    }
    return characters.writeUnitsUtf16(text.data(), text.size(), out);
}

std::size_t valueRoom(std::size_t bytes, TextWidth width, const Characters& characters) noexcept {
    // Has to branch on the width just as writeValueText does, since a caller sizes its buffer from
    // this result before that function writes without a bound.
    return width == TextWidth::Bits8 ? characters.utf16Room(bytes)
                                     : characters.unitsUtf16Room(bytes);
}

std::string valueText(std::string_view text, TextWidth width, const Characters& characters) {
    return textUtf8(text, width, characters);
}

std::string rowText(std::uint32_t key, std::optional<std::string_view> name, std::string_view text,
                    TextWidth width, const Characters& characters) {
    return keyText(key, name, characters) + '\t' + valueText(text, width, characters);
}

}  // namespace quorvel::cells
