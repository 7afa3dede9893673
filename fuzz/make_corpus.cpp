// Writes the fuzz target's seed corpus: small files that reach each way through the reader
// (the tagged and the untagged block form, each message, each range error, shared and
// out-of-order texts).
//     quorvel-make-corpus DIR
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gxt_builder.h"

using quorvel::testing::GxtBuilder;
using quorvel::testing::makeGxt;

namespace {

// The header's 12 is the size of one directory record; seeds append their own block, or a broken
// one, after it.
GxtBuilder oneTable(std::uint32_t offset = 24) {
    GxtBuilder b;
    b.header(12).dirRecord("MAIN", offset);
    return b;
}

std::vector<std::pair<std::string, std::vector<unsigned char>>> seeds() {
    std::vector<std::pair<std::string, std::vector<unsigned char>>> s;
    // Covers a repeated key, a table without entries, a name filling all 8 bytes, the highest key,
    // and bytes above 0x7F, among them 0x9D, which Windows-1252 leaves unassigned.
    s.emplace_back("good-both-forms",
                   makeGxt({{"MAIN", {{1, "Hello"}, {2, "World"}, {0xFFFFFFFF, "\x80\xE9\x9D"}}},
                            {"PLAIN", {{3, "b"}, {3, "b"}}, false},
                            {"ABCDEFGH", {}}}));
    s.emplace_back("bad-gxt-file", GxtBuilder().raw("TABL").u32(0).raw("xyz").bytes);
    s.emplace_back("bad-header", GxtBuilder().header(0xFFFFFFF8).zeros(20).bytes);
    {
        GxtBuilder b;
        // The header announces 24 bytes of directory, but one 12-byte record and 8 more bytes
        // follow, so the second record is incomplete.
        b.header(24).dirRecord("A", 36).zeros(8);
        s.emplace_back("directory-cut-off", b.bytes);
    }
    s.emplace_back("bad-offset", oneTable().raw("TKEY").u32(0).bytes);
    s.emplace_back("bad-data-offset", oneTable().raw("TKEY").u32(64).u32(0).u32(1).u32(0).bytes);
    s.emplace_back("size-field-cut-off", oneTable().raw("PLAINxxxyyyy").raw("ab").bytes);
    // The record at offset 2 starts right after "a" and its zero, at "open", which has no zero
    // before the file ends.
    s.emplace_back("text-runs-to-end",
                   oneTable().keyBlockTagged({{0, 1}, {2, 2}}).textArea({"a"}).raw("open").bytes);
    s.emplace_back("text-starts-past-end",
                   oneTable().keyBlockUntagged({{0, 1}, {0xFFFFFFF0, 2}}).textArea({"a"}).bytes);
    {
        GxtBuilder b = oneTable();
        // The size 20 is no multiple of the 8-byte record: two records (offset 0 key 1, offset 3
        // key 2) take 16 and 4 bytes remain. The explicit length 6 keeps the zeros inside the
        // literal.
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
            // Offsets run 0, 62, 2, 60 and so on, so they jump back and forth, and each even
            // offset up to 62 is used twice (62 by keys 1 and 62).
            records.push_back({e % 2 ? 63 - e : e, e});
        }
        std::string text(70, 'q');
        // Splits the run of q: offset 38 gives "qq", offset 40 an empty text, and offset 62 eight
        // letters up to the zero added at the end.
        text[40] = '\0';
        s.emplace_back(
            "shared-and-backwards-texts",
            oneTable().keyBlockTagged(records).raw("TDAT").u32(0).raw(text).zeros(1).bytes);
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
        // The seed's bytes replace the builder's content just so that writeTo can write them out.
        b.bytes = bytes;
        b.writeTo(std::string(argv[1]) + "/seed-" + name + ".gxt");
    }
    return 0;
}
