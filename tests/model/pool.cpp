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
    // One record (text offset 0, key 5) and its text, 29 bytes in all. TablePast and KeyBlock
    // count on that length: their next table starts at 48 + 29 = 77 and 36 + 29 = 65.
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
        case Content::Letters:
            return "letters";
        case Content::Wide:
            return "wide";
        case Content::Keyed:
            return "keyed";
        case Content::Bare:
            return "bare";
        case Content::Lettered:
            return "lettered";
        case Content::KeyedBad:
            return "keyed-bad";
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
        case Content::Letters:
            // Under code page 1251 "\xC6\xE8\xE2\xEE\xE9" is a capital and small letters; under
            // 1253 the second table holds a final sigma, a sigma, a micro sign and a mu; the
            // letters table shows C0 and C1 as one capital, E0 and E1 as its small letter and C2 as
            // two characters.
            return makeGxt({
                {"CYRIL",
                 {{0x100, "\xC6\xE8\xE2\xEE\xE9"}, {0x101, "\xE6\xC8 ok"}, {0x102, "plain"}}},
                {"GREEK",
                 {{0x200, "\xD3\xEF\xF6\xDF\xE1\xF2"},
                  {0x201, "\xF3\xB5\xEC"},
                  {0x202, "\xC1\xD9"}}},
                {"FONT\xC0",
                 {{0x300, "\xC0\xE1"}, {0x301, "x\xC2y"}, {0x302, "\xC1\tx"}, {0x303, "\xE0"}}},
            });
        case Content::Wide:
            // A pair of surrogates (one character), a lone surrogate of either half, letters
            // beyond what the code pages hold, a tab and a backslash.
            return quorvel::testing::makeWideGxt({
                {"WIDE",
                 {{0x10, u"Salut, \u00e9t\u00e9"},
                  {0x11, u"\u0416\u0443\u043a \u03a9"},
                  {0x12,
                   u"a\xD800"
                   u"b \xDC00"},
                  {0x13, u"\xD83D\xDE00 back\\slash\tx"}}},
                {"MAIN", {{1, u"plain"}, {0xABCD, u""}}},
            });
        case Content::Keyed:
            // KEYED starts with its "TKEY", TAGGED with its name: a name of all 8 bytes, a name
            // in small letters, and one with a byte the letters table shows as a letter of its
            // own.
            return quorvel::testing::makeNamedGxt({
                {"KEYED", {{"HELLO", u"Salut"}, {"INTRO_01", u"\u0416\u0443\u043a"}}},
                {"TAGGED",
                 {{"hello_1", u"again \u00c9T\u00c9"}, {"K\xC0", u"\xDBFF!"}, {"Z", u""}},
                 true},
            });
        case Content::Bare:
            return quorvel::testing::makeBareGxt(
                {{"BARE_1", u"bare \u03a9"}, {"HELLO", u"\xDC00 lone"}});
        case Content::Lettered:
            return quorvel::testing::makeLetteredGxt('E',
                                                     {{"GBL_KEY", u"lettered"}, {"X", u"salut"}});
        case Content::KeyedBad: {
            // GOOD first (the layout is told apart by its block), FAR past the end, NOTDAT with
            // another tag where "TDAT" must stand, CUT last with a second text without its zero
            // unit.
            b.namedHeader(48)
                .dirRecord("GOOD", 0)
                .dirRecord("FAR", 100000)
                .dirRecord("NOTDAT", 0)
                .dirRecord("CUT", 0);
            b.patchU32(8 + 8, static_cast<std::uint32_t>(b.size()));
            b.namedKeyBlock({{0, "A"}}).textData({u"good"});
            b.patchU32(8 + 24 + 8, static_cast<std::uint32_t>(b.size()));
            b.namedKeyBlock({{0, "B"}}).raw("TDAX").u32(4).units(u"x").u16(0);
            b.patchU32(8 + 36 + 8, static_cast<std::uint32_t>(b.size()));
            b.namedKeyBlock({{0, "C"}, {6, "D"}}).raw("TDAT").u32(10).units(u"ok").u16(0);
            b.units(u"cut");
            return b.bytes;
        }
    }
    return {};
}

// Works on bytes, so a letter beyond ASCII counts as its UTF-8 bytes, unchanged. Each byte is
// mixed into the low end and shifted out bit by bit; an empty name gives the start value,
// FFFFFFFF.
std::uint32_t nameKey(std::string_view name) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : name) {
        // Converted to unsigned before the XOR: where char is signed, the byte C3 would otherwise
        // widen to FFFFFFC3 and upset the upper 24 bits. Only a to z change, as in a: 97 - 97 + 65
        // = 65.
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

// The folder choice borrows the pool's folder slot, a directory, so there is no list to read under
// that name. Missing gets a name like the others, missing-names.txt, which namesListText leaves
// without a text.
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
            // The length is given because the text holds a zero: 6 bytes of the first line and 4
            // of the second. Without it the string would end after A.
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
    if (slot == kLettersSlot) {
        return Content::Letters;
    }
    if (slot >= kLayoutSlot && slot < kLayoutSlot + kLayoutSlots) {
        return static_cast<Content>(static_cast<int>(Content::Wide) + slot - kLayoutSlot);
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
    if (slot == kLettersSlot) {
        return "letters.gxt";
    }
    if (slot >= kLayoutSlot) {
        return std::string(contentName(*firstContent(slot))) + ".gxt";
    }
    return std::string(contentName(static_cast<Content>(slot))) + ".gxt";
}

const char* charactersTableName(CharactersTable table) {
    switch (table) {
        case CharactersTable::Standard:
            return "standard";
        case CharactersTable::Cyrillic:
            return "code page 1251";
        case CharactersTable::Greek:
            return "code page 1253";
        case CharactersTable::Letters:
            return "letters";
        case CharactersTable::Twice:
            return "twice";
        case CharactersTable::NotAByte:
            return "not-a-byte";
        case CharactersTable::TooLong:
            return "too-long";
        case CharactersTable::NoCharacter:
            return "no-character";
        case CharactersTable::TwoTexts:
            return "two-texts";
        case CharactersTable::NotUtf8:
            return "not-utf8";
        case CharactersTable::Missing:
            return "missing";
        case CharactersTable::Folder:
            return "folder";
    }
    return "?";
}

int codePageOf(CharactersTable table) {
    return table == CharactersTable::Cyrillic ? 1251 : table == CharactersTable::Greek ? 1253 : 0;
}

// Standard has code page 0 too and is ruled out by itself. Missing and Folder count as table
// files, since a path is chosen for them as well.
bool isTableFile(CharactersTable table) {
    return table != CharactersTable::Standard && codePageOf(table) == 0;
}

std::string charactersFile(CharactersTable table) {
    if (table == CharactersTable::Folder) {
        return slotName(kFolderSlot);
    }
    return std::string(charactersTableName(table)) + "-characters.txt";
}

std::optional<std::string> charactersText(CharactersTable table) {
    switch (table) {
        case CharactersTable::Letters:
            // Each way of writing a line: '=', a tab, blanks, 0x, small hex digits, U+.
            return "# a font's own letters\n"
                   "C0=\u0416\n"
                   "0xC1\tU+0416   # the same capital\n"
                   "\n"
                   "E0 = \u0436\n"
                   "0xe1 \u0436\n"
                   "C2=\u03a9\u03bb\n";
        case CharactersTable::Twice:
            return "C0=\u0416\n# again\nC0=\u0436\n";
        case CharactersTable::NotAByte:
            return "C0=\u0416\nG0=\u0436\n";
        case CharactersTable::TooLong:
            return "C2=abcde\n";
        case CharactersTable::NoCharacter:
            return "\nC0=\n";
        case CharactersTable::TwoTexts:
            return "C0=\u0416 \u0436\n";
        case CharactersTable::NotUtf8:
            return "C0=\xC9\n";
        case CharactersTable::Standard:
        case CharactersTable::Cyrillic:
        case CharactersTable::Greek:
        case CharactersTable::Missing:
        case CharactersTable::Folder:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace quorvel::model
