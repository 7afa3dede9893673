#include "cell_text.h"

#include <quorvel/text.h>

namespace quorvel::cells {

std::string keyText(std::uint32_t key) {
    std::string digits(8, '0');
    writeKeyText(key, digits.data());
    return digits;
}

void writeValueText(std::string_view text, char16_t* out) noexcept {
    for (const char c : text) {
        *out++ = kWindows1252[static_cast<unsigned char>(c)];
    }
}

std::string valueText(std::string_view text) {
    return windows1252ToUtf8(text);
}

std::string rowText(std::uint32_t key, std::string_view text) {
    return keyText(key) + '\t' + valueText(text);
}

}  // namespace quorvel::cells
