#include "quorvel/cell_text.h"

#include <quorvel/text.h>

namespace quorvel::cells {

std::string keyText(std::uint32_t key) {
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

}  // namespace quorvel::cells
