// Letters of the code page folded to one case: each capital letter that has its small letter in
// the code page (A-Z, À-Þ but ×, Š, Œ, Ž, Ÿ) folds to it; every other byte folds to itself.
#pragma once

#include <array>

namespace quorvel::detail {

constexpr std::array<unsigned char, 256> makeFoldTable() {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b) {
        t[b] = static_cast<unsigned char>(b);
    }
    for (int b = 'A'; b <= 'Z'; ++b) {
        t[b] = static_cast<unsigned char>(b + 32);
    }
    for (int b = 0xC0; b <= 0xDE; ++b) {
        if (b != 0xD7) {
            t[b] = static_cast<unsigned char>(b + 32);
        }
    }
    t[0x8A] = 0x9A;  // Š š
    t[0x8C] = 0x9C;  // Œ œ
    t[0x8E] = 0x9E;  // Ž ž
    t[0x9F] = 0xFF;  // Ÿ ÿ
    return t;
}

inline constexpr std::array<unsigned char, 256> kFold = makeFoldTable();

// For a folded byte, the other byte that folds to it, or the byte itself when none does.
constexpr std::array<unsigned char, 256> makeOtherCaseTable() {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b) {
        t[b] = static_cast<unsigned char>(b);
    }
    for (int b = 0; b < 256; ++b) {
        if (kFold[b] != b) {
            t[kFold[b]] = static_cast<unsigned char>(b);
        }
    }
    return t;
}

inline constexpr std::array<unsigned char, 256> kOtherCase = makeOtherCaseTable();

}  // namespace quorvel::detail
