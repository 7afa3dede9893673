// Writes sample.gxt, the small GXT file a newcomer can open at once: a few tables in both block
// forms, with texts that use the Windows-1252 characters beyond ASCII.
//
//     quorvel-make-sample OUTPUT
//
// The texts below are written in UTF-8 for reading's sake and stored in the file as the 8-bit
// Windows-1252 bytes that GXT texts are made of. The output is the same, byte for byte, on every
// run, so the committed samples/sample.gxt can be checked against a fresh one.
#include <cstdint>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gxt_builder.h"

namespace {

using quorvel::testing::makeGxt;
using quorvel::testing::TableSpec;

// The code points that Windows-1252 puts at 0x80..0x9F (0 where the code page assigns none).
// 0xA0..0xFF are the Latin-1 characters of the same value.
constexpr char32_t kHighRange[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98..9F
};

unsigned char windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<unsigned char>(c);
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighRange[i] != 0 && kHighRange[i] == c) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    throw std::invalid_argument("character U+" + std::to_string(static_cast<std::uint32_t>(c)) +
                                " has no Windows-1252 byte");
}

// UTF-8 text of this file to Windows-1252 bytes. Only well-formed UTF-8 is expected here.
std::string toWindows1252(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + length > utf8.size()) {
            throw std::invalid_argument("cut-off UTF-8 sequence");
        }
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out.push_back(static_cast<char>(windows1252Byte(c)));
        i += length;
    }
    return out;
}

struct SampleTable {
    std::string name;
    bool tagged;  // the tagged block form (the "TKEY" tag), else the untagged one
    std::vector<std::pair<std::uint32_t, std::string_view>> entries;
};

// What the sample holds. MAIN explains itself; the others show the characters, both block
// forms, a name of the full eight bytes, an empty text and two entries with one key.
const std::vector<SampleTable>& sampleTables() {
    static const std::vector<SampleTable> tables = {
        {"MAIN",
         true,
         {
             {0x00000001, "Welcome to Quorvel, a viewer for GXT text tables."},
             {0x00000002, "The list on the left holds this file’s tables; choose one."},
             {0x00000003, "Each row is one entry: its key as eight hex digits, then its text."},
             {0x00000004, "Texts are 8-bit Windows-1252: € “ ” ‘ ’ é ß ñ … – —"},
             {0x00000005, "This file was written by samples/make_sample.cpp."},
         }},
        {"PHRASES",
         false,
         {
             {0x1F3A0001, "Café crème, s’il vous plaît."},
             {0x1F3A0002, "Grüße aus der Straße."},
             {0x1F3A0003, "¿Mañana? ¡Sí, señor!"},
             {0x1F3A0004, "Smørrebrød på Østerbro."},
             {0x1F3A0005, "“Quoted,” she said… and paused."},
             {0x1F3A0006, "Œuvres complètes, naïve façade."},
         }},
        {"PRICES",
         true,
         {
             {0x7E5D0010, "Coffee: 2,50 €"},
             {0x7E5D0011, "Pastry: 1,80 € (¼ off after 6 pm)"},
             {0x7E5D0012, "Tea — green or black: 2,00 €"},
             {0x7E5D0013, ""},
             {0x7E5D0014, "Quorvel™ costs nothing: 0,00 €"},
         }},
        {"GLOSSARY",
         false,
         {
             {0xA0000001, "Key: a 32-bit value, shown as eight upper-case hex digits."},
             {0xA0000002, "Text: 8-bit characters up to the first zero byte."},
             {0xA0000003, "Form A: the table’s block starts with the tag “TKEY”."},
             {0xA0000004, "Form B: the block starts with 12 other bytes."},
             {0xA0000004, "Two entries may share a key; each is a row of its own."},
         }},
    };
    return tables;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quorvel-make-sample OUTPUT\n";
        return 64;
    }
    try {
        std::vector<TableSpec> encoded;
        for (const auto& table : sampleTables()) {
            TableSpec bytes{table.name, {}, table.tagged};
            for (const auto& [key, text] : table.entries) {
                bytes.entries.emplace_back(key, toWindows1252(text));
            }
            encoded.push_back(std::move(bytes));
        }
        quorvel::testing::GxtBuilder file;
        file.bytes = makeGxt(encoded);
        file.writeTo(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "quorvel-make-sample: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
