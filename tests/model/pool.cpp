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
        case Content::Named:
            return "named";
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
        case Content::Named:
            // Keys of the names lists' names (two names of one key among them), keys that no
            // list names, and a key named in two tables.
            return makeGxt({
                {"NAMED",
                 {{nameKey("HELLO"), "Hi"},
                  {0x20, "no name"},
                  {nameKey("HELLO_1"), "Again"},
                  {nameKey("TWIN_ECYLWTXZ"), "Twins"},
                  {nameKey("Shop_Opening_Hours"), "Nine to five"}}},
                {"DESSERT",
                 {{nameKey("Cr\u00e8me_br\u00fbl\u00e9e"), "Sweet"},
                  {0x21, "plain"},
                  {nameKey("hello"), "Hello again"}}},
            });
    }
    return {};
}

std::uint32_t nameKey(std::string_view name) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = crc & 1 ? crc >> 1 ^ 0xEDB88320 : crc >> 1;
        }
    }
    return crc;
}

const char* namesListName(NamesList list) {
    switch (list) {
        case NamesList::Greetings:
            return "greetings";
        case NamesList::More:
            return "more";
        case NamesList::Comments:
            return "comments";
        case NamesList::Binary:
            return "binary";
        case NamesList::NotUtf8:
            return "not-utf8";
        case NamesList::LongName:
            return "long-name";
        case NamesList::Missing:
            return "missing";
        case NamesList::Folder:
            return "folder";
    }
    return "?";
}

std::string namesListFile(NamesList list) {
    if (list == NamesList::Folder) {
        return slotName(kFolderSlot);
    }
    return std::string(namesListName(list)) + "-names.txt";
}

std::optional<std::string> namesListText(NamesList list) {
    switch (list) {
        case NamesList::Greetings:
            return "# greetings\nHELLO\nhello_1 = the second greeting\n\n  TWIN_ECYLWTXZ\n"
                   "Shop_Opening_Hours\topens at nine\n";
        case NamesList::More:
            return "TWIN_EPDNNDZU\nhello\nCr\u00e8me_br\u00fbl\u00e9e\n";
        case NamesList::Comments:
            return "# nothing but a comment\n\n   \n";
        case NamesList::Binary:
            return std::string("HELLO\nA\0B\n", 10);
        case NamesList::NotUtf8:
            return "CAF\xC9\n";
        case NamesList::LongName:
            return "HELLO\n\n" + std::string(256, 'N') + '\n';
        case NamesList::Missing:
        case NamesList::Folder:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Content> firstContent(int slot) {
    if (slot == kWordsSlot) {
        return Content::Words;
    }
    if (slot == kNamedSlot) {
        return Content::Named;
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
    if (slot == kNamedSlot) {
        return "named.gxt";
    }
    return std::string(contentName(static_cast<Content>(slot))) + ".gxt";
}

}  // namespace quorvel::model
