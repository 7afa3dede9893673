#include "pool.h"

#include <algorithm>
#include <string_view>

#include "gxt_builder.h"

namespace quorvel::model {

using quorvel::testing::GxtBuilder;
using quorvel::testing::makeGxt;

namespace {

// A good table of one row, for the files whose other table is bad.
void goodTable(GxtBuilder& b) {
    b.keyBlockTagged({{0, 5}}).textArea({"good"});
}

}  // namespace

const char* contentName(Content content) {
    switch (content) {
        case Content::One:
            return "one";
        case Content::Many:
            return "many";
        case Content::Other:
            return "other";
        case Content::Empty:
            return "empty";
        case Content::Eleven:
            return "eleven";
        case Content::BadHeader:
            return "bad-header";
        case Content::DirPast:
            return "dir-past";
        case Content::TablePast:
            return "table-past";
        case Content::KeyBlock:
            return "key-block";
        case Content::TextPast:
            return "text-past";
        case Content::NoTables:
            return "no-tables";
        case Content::Words:
            return "words";
    }
    return "?";
}

std::vector<unsigned char> contentBytes(Content content) {
    GxtBuilder b;
    switch (content) {
        case Content::One:
            return makeGxt({{"SOLO", {{1, "one"}, {2, "two"}}}});
        case Content::Many:
            return makeGxt({
                {"MAIN", {{1, "Hello"}, {2, "World"}}},
                {"MISSION", {{0xABCD, "a=b"}}},
                {"MONEY", {}},
                {"extra", {{0xFFFFFFFF, "last"}, {0xFFFFFFFF, "last"}}, false},
            });
        case Content::Other:
            return makeGxt({{"ZED", {{8, "zed"}, {9, ""}}, false}, {"MAIN", {{7, "other"}}}});
        case Content::Empty:
            return {};
        case Content::Eleven:
            b.zeros(11);
            return b.bytes;
        case Content::BadHeader:
            b.header(0xFFFFFFF8).zeros(8);
            return b.bytes;
        case Content::DirPast:
            b.header(24).dirRecord("DIR", 0).raw("ABCDEFGH");
            return b.bytes;
        case Content::TablePast: {
            // GOOD at 48 (29 bytes), CUT at 77: 12 bytes of an untagged block, then the end.
            b.header(36).dirRecord("GOOD", 48).dirRecord("FAR", 100000).dirRecord("CUT", 77);
            goodTable(b);
            b.raw("CUTBLOCK").zeros(4);
            return b.bytes;
        }
        case Content::KeyBlock:
            b.header(24).dirRecord("GOOD", 36).dirRecord("KEYS", 65);
            goodTable(b);
            b.raw("TKEY").u32(100).zeros(8);
            return b.bytes;
        case Content::TextPast:
            b.header(24).dirRecord("TEXT", 36).dirRecord("GOOD", 71);
            b.keyBlockTagged({{0, 1}, {1000, 2}}).textArea({"Hi"});
            goodTable(b);
            return b.bytes;
        case Content::NoTables:
            b.header(0);
            return b.bytes;
        case Content::Words: {
            // Windows-1252 texts: letters beyond ASCII, some only in one case in a table (\xC9
            // \xE9, \x8C, \x8A \x9A, \x8E \x9E, \x9F \xFF), the euro sign, a tab and a
            // backslash. NOWHERE lies far past the end; CUTOFF, last in the file, has a second
            // text past the end.
            b.bytes = makeGxt({
                {"LETTERS",
                 {{0x100,
                   "\xC9"
                   "clair au caf\xE9"},
                  {0x101, "\x8Cuvre\tcompl\xE8te"},
                  {0x102, "back\\slash"},
                  {0x103, "\x9F ici"},
                  {0x104, "\x8A\x8E"},
                  {0x105, "5 \x80"}}},
                {"NOWHERE", {{0x110, "never read"}}},
                {"MORE",
                 {{0x7E5D0012, "\xE9t\xE9"}, {0x200, "CAF\xC9"}, {0x201, "\x9A\x9E \xFF"}},
                 false},
                {"CUTOFF", {{0x300, "caf\xE9 cr\xE8me"}, {0x301, "cut"}}},
            });
            const std::size_t directory = 12;
            b.patchU32(directory + 12 * 1 + 8, 100000);
            // CUTOFF's block, the last one with the tag: the tag, the key block's size, then its
            // records (text offset, key).
            const std::string_view tag = "TKEY";
            const auto cutoff =
                std::find_end(b.bytes.begin(), b.bytes.end(), tag.begin(), tag.end());
            b.patchU32(static_cast<std::size_t>(cutoff - b.bytes.begin()) + 8 + 8, 100000);
            return b.bytes;
        }
    }
    return {};
}

std::optional<Content> firstContent(int slot) {
    if (slot == kWordsSlot) {
        return Content::Words;
    }
    if (slot < kFileSlots && slot != kMissingSlot) {
        return static_cast<Content>(slot);
    }
    return std::nullopt;
}

std::string slotName(int slot) {
    if (slot == kFolderSlot) {
        return "folder.gxt";
    }
    if (slot == kMissingSlot) {
        return "missing.gxt";
    }
    if (slot == kWordsSlot) {
        return "words.gxt";
    }
    return std::string(contentName(static_cast<Content>(slot))) + ".gxt";
}

}  // namespace quorvel::model
