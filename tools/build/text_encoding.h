// UTF-8 from a source turned into the bytes a file keeps: 8-bit names and texts through the
// inverse of a character table (so that what quorvel-dump shows of the bytes is the text given),
// 16-bit texts as UTF-16LE.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "build_model.h"
#include "quorvel/characters.h"

namespace quorvel::build {

// UTF-8 as code points; the position of the first byte that is not part of well-formed UTF-8
// (no surrogates, no overlong forms) when there is one.
std::optional<std::size_t> decodeUtf8(std::string_view utf8, std::u32string& out);

// A character that cannot be written: its position among the text's characters (from 1) and
// what it is.
struct Unwritable {
    std::size_t position = 0;
    char32_t character = 0;
};

// "U+20AC "€"" for a character in a report (control characters without their glyph).
std::string describeCharacter(char32_t c);

// The inverse of a character table: text to bytes. A byte that shows as several characters is
// written for them together; when several bytes show the same text, the lowest is written. The
// zero byte is never written: it would end the name or text it stood in.
class CharacterWriter {
public:
    explicit CharacterWriter(const Characters& characters);

    // Appends the bytes of the text to out; on a character no byte (or run of bytes) shows,
    // returns it instead, out holding an unspecified part of the bytes.
    std::optional<Unwritable> encode(std::u32string_view text, std::string& out) const;
    // The common case in one pass, UTF-8 straight to bytes: appends the bytes of the text and
    // gives true, or gives false (out holding an unspecified part of them) where the text is not
    // UTF-8, holds a character no byte shows, or the table has bytes that show several
    // characters. decodeUtf8 and encode then give the same bytes, or say what is wrong.
    bool encodeUtf8(std::string_view utf8, std::string& out) const;

    const std::string& description() const noexcept { return description_; }

private:
    std::optional<unsigned char> byteFor(std::u32string_view text) const;

    std::string description_;
    std::array<std::u32string, 256> shown_;  // each byte's text
    // Texts of one character, and of several (viewing shown_).
    std::unordered_map<char32_t, unsigned char> single_;
    std::unordered_map<std::u32string_view, unsigned char> several_;
    std::size_t longest_ = 1;
    // single_ flat over the Basic Multilingual Plane, for encodeUtf8: each character's byte, 0
    // for none (the zero byte is never written); and whether every character from 1 to 0x7F is
    // its own byte, so that ASCII is copied as it stands.
    std::vector<unsigned char> bmpByte_;
    bool asciiAsItself_ = false;
};

// Appends the code points as UTF-16LE; the zero unit is refused as the zero byte is.
std::optional<Unwritable> encodeUtf16(std::u32string_view text, std::string& out);
// The same straight from UTF-8 in one pass: false (out holding an unspecified part of the
// units) where the text is not UTF-8 or holds a zero character, which decodeUtf8 and
// encodeUtf16 then report.
bool utf8ToUtf16Le(std::string_view utf8, std::string& out);

}  // namespace quorvel::build
