// Writes the fuzz target's seed corpus: small files that reach each way through the reader
// (the tagged and the untagged block form, each message, each range error, shared and
// out-of-order texts), and a file of each other layout of the family (wide, named, bare,
// lettered) with its damaged blocks and 16-bit texts.
//     quorvel-make-corpus DIR
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gxt_builder.h"

using quorvel::testing::GxtBuilder;
using quorvel::testing::makeBareGxt;
using quorvel::testing::makeGxt;
using quorvel::testing::makeLetteredGxt;
using quorvel::testing::makeNamedGxt;
using quorvel::testing::makeWideGxt;

namespace {

// The header's 12 is the directory's size in bytes, which is one record. Callers append the
// table's block straight after it.
GxtBuilder oneTable(std::uint32_t offset = 24) {
    GxtBuilder b;
    b.header(12).dirRecord("MAIN", offset);
    return b;
}

// The first of each pair becomes part of a file name in main, so the names must differ.
std::vector<std::pair<std::string, std::vector<unsigned char>>> seeds() {
    std::vector<std::pair<std::string, std::vector<unsigned char>>> s;
    // Covers the highest 32-bit key, bytes past ASCII, a key that occurs twice, and an empty table
    // whose name fills all eight bytes of its field.
    s.emplace_back("good-both-forms",
                   makeGxt({{"MAIN", {{1, "Hello"}, {2, "World"}, {0xFFFFFFFF, "\x80\xE9\x9D"}}},
                            {"PLAIN", {{3, "b"}, {3, "b"}}, false},
                            {"ABCDEFGH", {}}}));
    s.emplace_back("bad-gxt-file", GxtBuilder().raw("TABL").u32(0).raw("xyz").bytes);
    s.emplace_back("bad-header", GxtBuilder().header(0xFFFFFFF8).zeros(20).bytes);
    {
        // The header promises 24 bytes, two records, but only one record and 8 zeros follow, 20
        // bytes in all.
        GxtBuilder b;
        b.header(24).dirRecord("A", 36).zeros(8);
        s.emplace_back("directory-cut-off", b.bytes);
    }
    s.emplace_back("bad-offset", oneTable().raw("TKEY").u32(0).bytes);
    // The key block claims 64 bytes and only 12 follow, so whatever should come after it lies past
    // the end.
    s.emplace_back("bad-data-offset", oneTable().raw("TKEY").u32(64).u32(0).u32(1).u32(0).bytes);
    s.emplace_back("size-field-cut-off", oneTable().raw("PLAINxxxyyyy").raw("ab").bytes);
    // The text "a" and its zero take two bytes, so offset 2 is the start of "open", which has no
    // zero after it.
    s.emplace_back("text-runs-to-end",
                   oneTable().keyBlockTagged({{0, 1}, {2, 2}}).textArea({"a"}).raw("open").bytes);
    // The second offset is so large that a sum kept in 32 bits would wrap to 16 bytes before its
    // base.
    s.emplace_back("text-starts-past-end",
                   oneTable().keyBlockUntagged({{0, 1}, {0xFFFFFFF0, 2}}).textArea({"a"}).bytes);
    {
        GxtBuilder b = oneTable();
        // A size of 20 holds two records of 8 bytes and leaves 4 over. The string is given its
        // length because it contains zeros, with "ab" at 0 and "cd" at 3.
        b.raw("TKEY")
            .u32(20)
            .u32(0)
            .u32(1)
            .u32(3)
            .u32(2)
            .raw("XXXXYYYY")
            .raw(std::string("ab\0cd\0", 6));
        s.emplace_back("key-block-remainder", b.bytes);
    }
    {
        std::vector<quorvel::testing::KeyRecord> records;
        for (std::uint32_t e = 0; e < 64; ++e) {
            // Even entries climb and odd ones fall: 0, 62, 2, 60 and so on. Each even offset up to
            // 62 is used twice, as 0 is by entries 0 and 63.
            records.push_back({e % 2 ? 63 - e : e, e});
        }
        std::string text(70, 'q');
        // Texts that start before 40 share this end, the one at 40 is empty, and later ones run on
        // to the closing zero.
        text[40] = '\0';
        s.emplace_back(
            "shared-and-backwards-texts",
            oneTable().keyBlockTagged(records).raw("TDAT").u32(0).raw(text).zeros(1).bytes);
    }
    // Holds a character that needs a surrogate pair and a lone surrogate. The "e" is added
    // separately, as the hex escape would otherwise take it as one more digit.
    s.emplace_back("layout-wide", makeWideGxt({{"MAIN",
                                                {{1, u"H\u00e9llo"},
                                                 {2, u"\U0001F600 \u0416"},
                                                 {3, std::u16string(1, u'\xD800') + u"e"}}},
                                               {"EMPTY", {}}}));
    s.emplace_back("layout-named",
                   makeNamedGxt({{"MAIN", {{"HELLO", u"Hello"}, {"ABCDEFGH", u"\u00c9t\u00e9"}}},
                                 {"SECOND", {{"E0", u"0"}, {"", u""}}, true}}));
    s.emplace_back("layout-bare", makeBareGxt({{"HELLO", u"Hi"}, {"WORLD", u"\u0416e"}}));
    s.emplace_back("layout-lettered", makeLetteredGxt('E', {{"HELLO", u"Hi"}}));
    {
        // A named file whose other tables stop: a block too near the end, one without "TKEY",
        // one without "TDAT", and a 16-bit text without its zero unit.
        GxtBuilder b;
        // Five records of 12 bytes make 60, and the first block follows at 8 + 60 = 68. The zero
        // offsets are filled in below.
        b.namedHeader(60)
            .dirRecord("MAIN", 68)
            .dirRecord("NEAREND", 0xFFFFFFF8)
            .dirRecord("NOTKEY", 0)
            .dirRecord("NOTDAT", 0)
            .dirRecord("OPEN", 0);
        b.namedKeyBlock({{0, "A"}}).textData({u"a"});
        // Position 40 is the offset field of the third record: 8 bytes of header, two records,
        // then the 8-byte name. It must be patched before the block is appended, while the size is
        // still the block's start.
        b.patchU32(8 + 12 * 2 + 8, static_cast<std::uint32_t>(b.size()));
        b.raw(std::string("NOTKEY\0\0tkey", 12)).u32(0).zeros(8);
        b.patchU32(8 + 12 * 3 + 8, static_cast<std::uint32_t>(b.size()));
        b.namedKeyBlock({{0, "B"}}).raw("TDAX").u32(0);
        b.patchU32(8 + 12 * 4 + 8, static_cast<std::uint32_t>(b.size()));
        // The empty text is just a zero unit, so offset 2 points at a single byte, half a unit.
        b.namedKeyBlock({{0, "C"}, {2, "D"}}).textData({u""}).raw("e");
        s.emplace_back("layout-named-damaged", b.bytes);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 64;
    }
    for (const auto& [name, bytes] : seeds()) {
        GxtBuilder b;
        b.bytes = bytes;
        b.writeTo(std::string(argv[1]) + "/seed-" + name + ".gxt");
    }
    return 0;
}
