#include "pool.h"

#include "gxt_builder.h"

namespace quorvel::model {

using quorvel::testing::GxtBuilder;
using quorvel::testing::makeGxt;

namespace {

// A good table of one row, for the files whose other table is bad.
void goodTable(GxtBuilder& b) {
    b.keyBlockTkey({{0, 5}}).textArea({"good"});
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
            // GOOD at 48 (29 bytes), CUT at 77: 12 bytes of a form-B block and nothing after them.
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
            b.keyBlockTkey({{0, 1}, {1000, 2}}).textArea({"Hi"});
            goodTable(b);
            return b.bytes;
        case Content::NoTables:
            b.header(0);
            return b.bytes;
    }
    return {};
}

std::string slotName(int slot) {
    if (slot == kFolderSlot) {
        return "folder.gxt";
    }
    if (slot == kMissingSlot) {
        return "missing.gxt";
    }
    return std::string(contentName(static_cast<Content>(slot))) + ".gxt";
}

}  // namespace quorvel::model
