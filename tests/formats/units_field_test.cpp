// 16-bit texts written as fields: the one pass from the units straight into the buffer gives the
// bytes of converting the text to UTF-8 first (Characters::unitsToUtf8) and escaping that, for
// every format, with and without units the characters list.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "quorvel/characters.h"
#include "quorvel/gxt.h"
#include "quorvel/row_formats.h"

namespace {

using quorvel::Characters;
using quorvel::TextWidth;
using quorvel::formats::Format;
using quorvel::formats::OutputBuffer;

// Units as the bytes of a 16-bit text, with an odd last byte when `odd`.
std::string bytesOf(const std::u16string& units, bool odd = false) {
    std::string bytes;
    for (const char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    if (odd) {
        bytes += 'A';
    }
    return bytes;
}

// The escape rules, written out on the UTF-8 a second time.
std::string fieldOf(Format format, const std::string& utf8) {
    std::string out;
    switch (format) {
        case Format::Tsv:
            return quorvel::formats::tsvField(utf8);
        case Format::Csv:
            for (const char c : utf8) {
                out += c == '"' ? std::string("\"\"") : std::string(1, c);
            }
            return utf8.find_first_of(",\"\r\n") == std::string::npos ? out : '"' + out + '"';
        case Format::Jsonl:
            for (const char c : utf8) {
                const auto u = static_cast<unsigned char>(c);
                if (c == '"' || c == '\\') {
                    out += '\\';
                    out += c;
                } else if (u < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                    out += escaped;
                } else {
                    out += c;
                }
            }
            return out;
        case Format::Source:
            break;
    }
    return out;
}

// The row as it should be: prefix, the key (or the entry's 8-bit name), a listed name's field
// between separators, the text's field, the line's end.
std::string expectedRow(Format format, const Characters& characters, std::uint32_t key,
                        std::optional<std::string_view> name, std::optional<std::string> listed,
                        const std::string& text) {
    char digits[8];
    quorvel::writeKeyText(key, digits);
    const std::string keyField =
        name ? fieldOf(format, characters.toUtf8(*name)) : std::string(digits, sizeof digits);
    const std::string field = fieldOf(format, characters.unitsToUtf8(text));
    const std::string prefix = quorvel::formats::rowPrefix(format, std::nullopt);
    switch (format) {
        case Format::Tsv:
            return prefix + keyField + (listed ? "\t" + fieldOf(format, *listed) : "") + "\t" +
                   field + "\n";
        case Format::Csv:
            return prefix + keyField + (listed ? "," + fieldOf(format, *listed) : "") + "," +
                   field + "\r\n";
        default:
            break;
    }
    return prefix + keyField + (listed ? "\",\"name\":\"" + fieldOf(format, *listed) : "") +
           "\",\"text\":\"" + field + "\"}\n";
}

// Texts at the edges: the escapes and quoting characters at every place of a run of eight units
// and in the tail after it, controls, 0x7F, characters past 0x7F, surrogates paired and not (a
// pair across a run of eight and across a long text's pieces), an odd last byte.
std::vector<std::string> edgeTexts() {
    std::vector<std::string> texts = {
        bytesOf(u""),
        bytesOf(u"plain ascii text, then more of it"),
        bytesOf(u"plain ascii text with no comma at all"),
        bytesOf(u"a\tb\nc\rd\\e\"f,g h"),
        bytesOf(u"\x01\x1f\x7f\x20~ controls"),
        bytesOf(u"caf\u00e9 \u20ac5 \u00ff\u0100\u07ff\u0800\uffff"),
        bytesOf(u"1234567\U0001F600 pair across eight"),
        bytesOf(u"\U0001F600\U0001F600"),
        bytesOf(u"high alone \xD83D"),
        bytesOf(u"\xD83D high then ascii"),
        bytesOf(u"low alone \xDE00 here"),
        bytesOf(u"\xDE00\xD83D two backwards"),
        bytesOf(u"odd last byte", true),
        bytesOf(u"AAAAAAA,", false),
        bytesOf(u"\x00e8\x0041\x00e9\x20ac\x0100 listed units"),
    };
    for (std::size_t at = 0; at < 9; ++at) {
        for (const char16_t special : {u'\\', u'\t', u'\n', u'\r', u'"', u',', u'\x01', u'\xe9'}) {
            std::u16string units(12, u'x');
            units[at] = special;
            texts.push_back(bytesOf(units));
        }
    }
    // Longer than one piece (8192 units): a comma or quote only at the very end, which decides
    // a csv field's quotes before its first piece is written; a pair across the pieces' border.
    for (const std::u16string& end : {std::u16string(u","), std::u16string(u"\""),
                                      std::u16string(u"\u00e9"), std::u16string(u"\x00e9")}) {
        texts.push_back(bytesOf(std::u16string(20000, u'w') + end));
    }
    for (const std::size_t before : {std::size_t{8191}, std::size_t{8190}, std::size_t{16383}}) {
        texts.push_back(
            bytesOf(std::u16string(before, u'p') + u"\U0001F600" + std::u16string(100, u'q')));
    }
    texts.push_back(bytesOf(std::u16string(8191, u'z') + u"\xD83D"));
    return texts;
}

struct CharactersCase {
    const char* name;
    const char* lines;  // nullptr: the standard table
};

// Characters that list no unit, units past 0x7F only (whose texts need escapes and quotes), and
// ASCII units too, so that no run of ASCII units is copied as it stands.
const CharactersCase kCharacters[] = {
    {"Standard", nullptr},
    {"HighUnits", "00E8 = ,\n00E9 = \"q\n20AC = \\\n0100 = U+0009\n00FF = \u0416\nD83D = U+2020\n"},
    {"AsciiUnits", "0041 = \u0411\n0078 = ,\n0070 = \"\n0077 = a\\\n00E9 = U+000A\n"},
};

void PrintTo(const CharactersCase& c, std::ostream* os) {
    *os << c.name;
}

class UnitsFieldTest : public ::testing::TestWithParam<CharactersCase> {};

TEST_P(UnitsFieldTest, OnePassGivesTheBytesOfConvertingFirst) {
    const Characters characters = GetParam().lines == nullptr
                                      ? Characters()
                                      : Characters::fromText(GetParam().lines, "units.txt");
    const std::vector<std::string> texts = edgeTexts();
    for (const Format format : {Format::Tsv, Format::Csv, Format::Jsonl}) {
        // A small buffer too, so that long texts are written piece by piece across flushes.
        for (const std::size_t capacity : {std::size_t{64}, std::size_t{1} << 16}) {
            std::string expected;
            std::string got;
            OutputBuffer out(got, capacity);
            out.setCharacters(characters);
            out.setFormat(format);
            const std::string prefix = quorvel::formats::rowPrefix(format, std::nullopt);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const auto key = static_cast<std::uint32_t>(i * 2654435761u);
                // Rows with an entry's name in the key's place, and with a listed name, too.
                const std::optional<std::string_view> name =
                    i % 3 == 1 ? std::optional<std::string_view>(i % 2 == 0 ? "N,\"\xE9" : "NAME")
                               : std::nullopt;
                const std::optional<std::string> listed =
                    i % 4 == 2 ? std::optional<std::string>("listed, \"\t\xC3\xA9") : std::nullopt;
                out.appendEntryRow(prefix, key, name, texts[i], TextWidth::Bits16, listed);
                expected += expectedRow(format, characters, key, name, listed, texts[i]);
            }
            out.flush();
            ASSERT_EQ(got.size(), expected.size())
                << "format " << static_cast<int>(format) << ", capacity " << capacity;
            for (std::size_t at = 0; at < got.size(); ++at) {
                ASSERT_EQ(got[at], expected[at])
                    << "format " << static_cast<int>(format) << ", capacity " << capacity
                    << ", byte " << at << ": " << expected.substr(at > 40 ? at - 40 : 0, 80);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, UnitsFieldTest, ::testing::ValuesIn(kCharacters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
