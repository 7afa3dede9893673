// The inverse of a character table, UTF-8 decoding and UTF-16 encoding.
#include "text_encoding.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quorvel::build {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Of eight bytes, how many come before the first that is zero or past 0x7F (8 when none is):
// the lowest lane flagged is always one.
inline std::size_t asciiNoZero(std::uint64_t x) noexcept {
    const std::uint64_t flagged = (x | ((x - kOnes) & ~x)) & kHighBits;
    if constexpr (std::endian::native == std::endian::little) {
        return flagged == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(flagged)) / 8;
    } else {
        return flagged == 0 ? 8 : 0;
    }
}

// The code point of the UTF-8 sequence that starts with the byte p[i] >= 0x80, moving i past
// it; -1 where it is not well-formed (decodeUtf8's rules: no surrogates, no overlong forms).
inline std::int32_t nextMultiByte(const unsigned char* p, std::size_t n, std::size_t& i) noexcept {
    const unsigned char c = p[i];
    // Two bytes, the most common: a lead byte of no overlong form, one continuation.
    if (c >= 0xC2 && c <= 0xDF && n - i >= 2 && (p[i + 1] & 0xC0) == 0x80) {
        i += 2;
        return (c & 0x1F) << 6 | (p[i - 1] & 0x3F);
    }
    std::size_t length = 0;
    std::int32_t value = 0;
    std::int32_t least = 0;
    if ((c & 0xE0) == 0xC0) {
        length = 2, value = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, value = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, value = c & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    if (n - i < length) {
        return -1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) {
            return -1;
        }
        value = (value << 6) | (p[i + k] & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return -1;
    }
    i += length;
    return value;
}

}  // namespace

std::optional<std::size_t> decodeUtf8(std::string_view utf8, std::u32string& out) {
    out.clear();
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t value = 0;
        char32_t least = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            value = c & 0x1F;
            least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            value = c & 0x0F;
            least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            value = c & 0x07;
            least = 0x10000;
        } else {
            return i;
        }
        if (n - i < length) {
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return i;
            }
            value = (value << 6) | (p[i + k] & 0x3F);
        }
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return i;
        }
        out.push_back(value);
        i += length;
    }
    return std::nullopt;
}

std::string describeCharacter(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
        return code;
    }
    std::string glyph;
    if (c < 0x80) {
        glyph += static_cast<char>(c);
    } else if (c < 0x800) {
        glyph += static_cast<char>(0xC0 | (c >> 6));
        glyph += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        glyph += static_cast<char>(0xE0 | (c >> 12));
        glyph += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        glyph += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        glyph += static_cast<char>(0xF0 | (c >> 18));
        glyph += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        glyph += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        glyph += static_cast<char>(0x80 | (c & 0x3F));
    }
    return std::string(code) + " " + quoted(glyph);
}

CharacterWriter::CharacterWriter(const Characters& characters)
    : description_(characters.description()) {
    // From the highest byte down, so that of several bytes with one text the lowest stays.
    for (int b = 255; b >= 1; --b) {
        const auto byte = static_cast<unsigned char>(b);
        std::u32string text;
        decodeUtf8(characters.utf8(byte), text);
        shown_[byte] = std::move(text);
    }
    for (int b = 255; b >= 1; --b) {
        const auto byte = static_cast<unsigned char>(b);
        const std::u32string& text = shown_[byte];
        if (text.size() == 1) {
            single_[text.front()] = byte;
        } else if (text.size() > 1) {
            several_[std::u32string_view(text)] = byte;
            longest_ = std::max(longest_, text.size());
        }
    }
    if (several_.empty()) {
        bmpByte_.assign(0x10000, 0);
        for (const auto& [c, byte] : single_) {
            if (c < 0x10000) {
                bmpByte_[c] = byte;
            }
        }
        asciiAsItself_ = true;
        for (char32_t c = 1; c < 0x80; ++c) {
            asciiAsItself_ = asciiAsItself_ && bmpByte_[c] == c;
        }
    }
}

bool CharacterWriter::encodeUtf8(std::string_view utf8, std::string& out) const {
    if (!several_.empty()) {
        return false;
    }
    // Every character takes one byte, and at least one of the text's.
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    char* to = out.data() + start;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        if (asciiAsItself_ && n - i >= 8) {
            // The ASCII bytes up to the first other one copied as they are (all eight copied,
            // the rest overwritten after: there is room for them).
            std::uint64_t x;
            std::memcpy(&x, p + i, 8);
            const std::size_t ascii = asciiNoZero(x);
            std::memcpy(to, p + i, 8);
            to += ascii;
            i += ascii;
            if (ascii == 8) {
                continue;
            }
        }
        char32_t c = p[i];
        if (c < 0x80) {
            ++i;
            if (asciiAsItself_ && c != 0) {
                *to++ = static_cast<char>(c);
                continue;
            }
        } else {
            const std::int32_t value = nextMultiByte(p, n, i);
            if (value < 0) {
                return false;
            }
            c = static_cast<char32_t>(value);
        }
        unsigned char byte = 0;
        if (c < 0x10000) {
            byte = bmpByte_[c];
        } else if (const auto at = single_.find(c); at != single_.end()) {
            byte = at->second;
        }
        if (byte == 0) {
            return false;
        }
        *to++ = static_cast<char>(byte);
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return true;
}

std::optional<unsigned char> CharacterWriter::byteFor(std::u32string_view text) const {
    if (text.size() == 1) {
        const auto at = single_.find(text.front());
        return at == single_.end() ? std::nullopt : std::optional<unsigned char>(at->second);
    }
    const auto at = several_.find(text);
    return at == several_.end() ? std::nullopt : std::optional<unsigned char>(at->second);
}

std::optional<Unwritable> CharacterWriter::encode(std::u32string_view text,
                                                  std::string& out) const {
    if (several_.empty()) {
        // One character a byte: each character has its byte or none.
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto at = single_.find(text[i]);
            if (at == single_.end()) {
                return Unwritable{i + 1, text[i]};
            }
            out += static_cast<char>(at->second);
        }
        return std::nullopt;
    }
    // Bytes that show several characters: which ends of the text can be written from each
    // position (from the end backwards), then the longest piece at each step that leaves a
    // writable rest. At most `longest_` look-ups a character.
    const std::size_t n = text.size();
    std::vector<bool> writable(n + 1, false);
    writable[n] = true;
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t length = 1; length <= longest_ && i + length <= n; ++length) {
            if (writable[i + length] && byteFor(text.substr(i, length))) {
                writable[i] = true;
                break;
            }
        }
    }
    if (!writable[0]) {
        // The first character that no way of writing the text gets past.
        std::vector<bool> reached(n + 1, false);
        reached[0] = true;
        std::size_t farthest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!reached[i]) {
                continue;
            }
            farthest = i;
            for (std::size_t length = 1; length <= longest_ && i + length <= n; ++length) {
                if (byteFor(text.substr(i, length))) {
                    reached[i + length] = true;
                }
            }
        }
        return Unwritable{farthest + 1, text[farthest]};
    }
    for (std::size_t i = 0; i < n;) {
        for (std::size_t length = std::min(longest_, n - i); length >= 1; --length) {
            const auto byte = byteFor(text.substr(i, length));
            if (byte && writable[i + length]) {
                out += static_cast<char>(*byte);
                i += length;
                break;
            }
        }
    }
    return std::nullopt;
}

bool utf8ToUtf16Le(std::string_view utf8, std::string& out) {
    // A byte of UTF-8 makes at most one unit: four bytes make two.
    const std::size_t start = out.size();
    out.resize(start + 2 * utf8.size());
    char* to = out.data() + start;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    const auto unit = [&to](std::uint32_t u) {
        *to++ = static_cast<char>(u & 0xFF);
        *to++ = static_cast<char>(u >> 8);
    };
    std::size_t i = 0;
    while (i < n) {
        if constexpr (std::endian::native == std::endian::little) {
            if (n - i >= 8) {
                // The ASCII bytes up to the first other one, each spread to the low half of a
                // unit, four at a time (all eight written, the rest overwritten after).
                std::uint64_t x;
                std::memcpy(&x, p + i, 8);
                const std::size_t ascii = asciiNoZero(x);
                for (int half = 0; half < 2; ++half) {
                    std::uint64_t w = (x >> (32 * half)) & 0xFFFFFFFF;
                    w = (w | (w << 16)) & 0x0000FFFF0000FFFFULL;
                    w = (w | (w << 8)) & 0x00FF00FF00FF00FFULL;
                    std::memcpy(to + 8 * half, &w, 8);
                }
                to += 2 * ascii;
                i += ascii;
                if (ascii == 8) {
                    continue;
                }
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (c == 0) {
                return false;
            }
            unit(c);
            ++i;
            continue;
        }
        const std::int32_t value = nextMultiByte(p, n, i);
        if (value < 0) {
            return false;
        }
        const auto v = static_cast<std::uint32_t>(value);
        if (v < 0x10000) {
            unit(v);
        } else {
            unit(0xD800 + ((v - 0x10000) >> 10));
            unit(0xDC00 + ((v - 0x10000) & 0x3FF));
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return true;
}

std::optional<Unwritable> encodeUtf16(std::u32string_view text, std::string& out) {
    const auto unit = [&out](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == 0) {
            return Unwritable{i + 1, c};
        }
        if (c < 0x10000) {
            unit(c);
        } else {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return std::nullopt;
}

}  // namespace quorvel::build
