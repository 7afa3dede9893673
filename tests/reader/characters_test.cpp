// Character tables as Find and the grid use them: case classes of any size found wherever an
// occurrence falls in a text, queries taken apart into the bytes' texts, and conversion of bytes
// that show as several characters or as characters beyond the Basic Multilingual Plane.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gxt_builder.h"
#include "quorvel/characters.h"
#include "quorvel/gxt.h"
#include "quorvel/text.h"
#include "reader_fixture.h"

namespace quorvel::testing {
namespace {

// A table where `count` bytes from 0x80 show the letter ж, in small and capital letters by turns,
// and 0x90 shows q.
Characters manyBytesOfX(int count) {
    std::string lines = "90 = q\n";
    for (int i = 0; i < count; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "%02X = %s\n", 0x80 + i, i % 2 ? "Ж" : "ж");
        lines += line;
    }
    return Characters::fromText(lines, "x.txt");
}

// The vector filter takes classes of up to four bytes, more go byte by byte; either way every
// byte of the class is found, at the text's start, around the 16-byte steps and at its end.
TEST(FindUnderATable, EveryByteOfAClassIsFoundWhereverTheOccurrenceFalls) {
    for (const int count : {1, 2, 3, 4, 5, 9}) {
        const Characters table = manyBytesOfX(count);
        ASSERT_EQ(table.sameAs(table.fold(0x80)).size(), static_cast<std::size_t>(count));
        const FindQuery query("ЖqЖ", table);
        const FindQuery other("жqy", table);
        ASSERT_TRUE(query.representable());
        for (const std::size_t at : {0, 1, 14, 15, 16, 17, 31, 40, 61}) {
            for (int first = 0; first < count; ++first) {
                const int last = count - 1 - first;
                // 64 bytes, the occurrence ending the text when it starts at 61.
                std::string text(64, 'a');
                text[at] = static_cast<char>(0x80 + first);
                text[at + 1] = '\x90';
                text[at + 2] = static_cast<char>(0x80 + last);
                EXPECT_TRUE(query.matches(1, text)) << count << " bytes, at " << at;
                EXPECT_FALSE(other.matches(1, text)) << count << " bytes, at " << at;
            }
        }
    }
}

// The search over the tables uses the same classes: a table of long texts, searched in one go.
TEST(FindUnderATable, FindAllMeetsEveryByteOfTheClass) {
    const Characters table = manyBytesOfX(6);
    std::vector<std::pair<std::uint32_t, std::string>> entries;
    for (int b = 0; b < 6; ++b) {
        entries.emplace_back(
            b + 1, std::string(40, 'a') + static_cast<char>(0x80 + b) + std::string(40, 'b'));
    }
    entries.emplace_back(7, std::string(100, 'a'));
    ReaderFixture fixture;
    fixture.load(makeGxt({{"T", entries}}));
    fixture.state.readDirectory(fixture.window);
    std::vector<std::uint32_t> keys;
    fixture.state.findAll(FindQuery("aЖb", table), [&](const FindHit& hit) {
        keys.push_back(hit.key);
        return true;
    });
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
}

struct PiecesCase {
    const char* name;
    std::string query;
    bool representable;
    std::vector<unsigned char> bytes;  // the bytes the query's pieces stand for
};

// A query is taken apart into the bytes' texts, the longest first: a byte that shows as two
// letters is found by both together, and a query no byte shows finds no text but still a key.
TEST(FindUnderATable, QueriesAreTakenApartIntoTheBytesTexts) {
    const Characters table = Characters::fromText("E5 = ll\nE6 = Ж\n", "t.txt");
    const std::vector<PiecesCase> cases = {
        {"TwoLettersOfOneByte", "ll", true, {0xE5}},
        {"ThenALetterOfItsOwn", "lll", true, {0xE5, 'l'}},
        {"CaseFoldedFirst", "LLж", true, {0xE5, 0xE6}},
        {"NoByteShowsIt", "щ", false, {}},
    };
    for (const PiecesCase& c : cases) {
        const FindQuery query(c.query, table);
        EXPECT_EQ(query.representable(), c.representable) << c.name;
        std::vector<unsigned char> classes(query.folded().begin(), query.folded().end());
        std::vector<unsigned char> want;
        for (const unsigned char b : c.bytes) {
            want.push_back(table.fold(b));
        }
        EXPECT_EQ(classes, want) << c.name;
    }
    EXPECT_FALSE(FindQuery("щ", table).findsAnything());
    // Hex digits find keys even where no byte shows one of them.
    const Characters noDigits = Characters::fromText("41 = Ж\n61 = Ж\n42 = ж\n62 = ж\n", "t.txt");
    const FindQuery hex("00ab", noDigits);
    EXPECT_FALSE(hex.representable());
    EXPECT_TRUE(hex.matches(0x1200AB34, "no text"));
    EXPECT_FALSE(hex.matches(0x12345678, "00ab"));
}

// A table file starts from the standard table: a byte it moves into another class no longer
// stands for the text it showed there, and a byte left alone in its old class does.
TEST(FindUnderATable, ABytesOldTextGoesWithIt) {
    const Characters table = Characters::fromText("42 = A\n", "t.txt");
    ASSERT_EQ(table.fold(0x42), table.fold('a'));
    const FindQuery b("B", table);
    ASSERT_TRUE(b.representable());
    EXPECT_EQ(b.folded(), std::string(1, static_cast<char>(table.fold('b'))));
    EXPECT_TRUE(b.matches(1, "xbx"));
    EXPECT_FALSE(b.matches(1, "xBx")) << "0x42 shows A now";
    EXPECT_FALSE(b.matches(1, "xax"));
    EXPECT_TRUE(FindQuery("a", table).matches(1, "xBx"));
}

// Bytes that show as several characters, or beyond the Basic Multilingual Plane, convert whole;
// a byte the table does not list shows as the standard table has it.
TEST(CharacterTable, BytesThatShowAsSeveralCharactersConvertWhole) {
    const Characters table = Characters::fromText(
        "41 = U+1F600\n42 = \U0001F600\U0001F600\U0001F600\U0001F600\n"
        "0x43\tab\n",
        "t.txt");
    EXPECT_EQ(table.toUtf8("ABCD\xE9"),
              "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600abD\u00E9");
    EXPECT_EQ(table.toUtf16("ABCD"), u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600abD");
    EXPECT_EQ(table.maxUtf8(), 16u);
    EXPECT_EQ(table.maxUtf16(), 8u);
    EXPECT_FALSE(table.asciiAsItself());
    EXPECT_TRUE(Characters::standard().asciiAsItself());
    EXPECT_EQ(table.description(), "t.txt");
}

// A 16-bit text's UTF-16LE bytes.
std::string unitBytesOf(std::u16string_view units) {
    std::string bytes;
    for (const char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

struct UnitsCase {
    const char* name;
    std::u16string units;
    std::string shown;
};

// A table holding both forms: the four-digit lines give 16-bit texts their letters, the
// two-digit lines only 8-bit texts and names; a unit it does not list shows as it encodes,
// pairs of surrogates included, and a listed unit is never half of a pair.
TEST(CharacterTable, FourDigitLinesGiveSixteenBitTextsTheirLetters) {
    const Characters table = Characters::fromText(
        "00A6 = \u00F3\n0x0080\t\u00D1\nA6 = \u0416\n0041 = ae  # two letters\n"
        "D83D = U+2020\n",
        "t.txt");
    ASSERT_TRUE(table.listsUnits());
    EXPECT_FALSE(Characters::fromText("A6 = x\n", "t.txt").listsUnits());
    const std::vector<UnitsCase> cases = {
        {"ListedUnit", u"Precisi\u00A6n", "Precisi\u00F3n"},
        {"ZeroXForm", u"\u0080o", "\u00D1o"},
        {"SeveralCharacters", u"A", "ae"},
        {"UnlistedUnitsAsTheyEncode", u"a\u00F3\u0416", "a\u00F3\u0416"},
        {"PairOfSurrogates", u"\U00010400", "\U00010400"},
        {"ListedHighSurrogateIsNoHalf", u"\xD83D\xDE00", "\u2020\uFFFD"},
        {"Empty", u"", ""},
    };
    for (const UnitsCase& c : cases) {
        const std::string bytes = unitBytesOf(c.units);
        EXPECT_EQ(table.unitsToUtf8(bytes), c.shown) << c.name;
        EXPECT_EQ(textUtf8(bytes, TextWidth::Bits16, table), c.shown) << c.name;
        EXPECT_EQ(table.unitsToUtf8(bytes + "x"), c.shown) << c.name << ", odd byte left out";
        const std::u16string utf16 = table.unitsToUtf16(bytes);
        EXPECT_LE(utf16.size(), table.unitsUtf16Room(bytes.size())) << c.name;
        EXPECT_EQ(textUtf8(unitBytesOf(utf16), TextWidth::Bits16, Characters::standard()), c.shown)
            << c.name << ", UTF-16";
    }
    // The byte A6 and the unit 00A6 are told apart; 8-bit texts keep the byte lines.
    EXPECT_EQ(table.toUtf8("\xA6"
                           "A"),
              "\u0416A");
    EXPECT_EQ(textUtf8("\xA6", TextWidth::Bits8, table), "\u0416");
}

struct BadLineCase {
    const char* name;
    std::string text;
    std::string error;
};

// A line that is neither form, and the unit lines' own problems, are named with the line.
TEST(CharacterTable, BadUnitLinesAreNamed) {
    const std::string kForm =
        "not a byte or a code unit and a character (a line is two hex digits for a byte or four "
        "for a 16-bit code unit, either after an optional 0x, then '=', a tab or blanks, then "
        "the character)";
    const std::vector<BadLineCase> cases = {
        {"ThreeDigits", "0A6 = x\n", "t.txt:1: " + kForm},
        {"FiveDigits", "41 = A\n000A6 = x\n", "t.txt:2: " + kForm},
        {"FourDigitsNoSeparator", "00A6x\n", "t.txt:1: " + kForm},
        {"UnitTwice", "00A6 = x\nA6 = y\n0x00a6 = z\n",
         "t.txt:3: code unit 00A6 listed twice (first on line 1)"},
        {"NoCharacter", "00A6 =\n", "t.txt:1: no character for code unit 00A6"},
        {"TooLong", "00A6 = abcde\n", "t.txt:1: more than 4 characters for code unit 00A6"},
        {"TwoTexts", "00A6 = a b\n",
         "t.txt:1: more than one text for code unit 00A6 (a blank is written U+0020; a comment "
         "starts with '#')"},
        {"NoCharacterWritten", "00A6 = U+0\n", "t.txt:1: U+0 is not a character"},
    };
    for (const BadLineCase& c : cases) {
        try {
            static_cast<void>(Characters::fromText(c.text, "t.txt"));
            ADD_FAILURE() << c.name << ": the table taken";
        } catch (const CharactersError& e) {
            EXPECT_EQ(e.what(), c.error) << c.name;
        }
    }
}

struct UnitFindCase {
    const char* name;
    std::string query;
    std::u16string text;
    bool found;
};

// Find folds a 16-bit text's units through the letters the table gives them, as it folds bytes:
// a listed unit is found by its letter in either case, a unit moved to another letter no longer
// by its own, and a unit shown as several letters by all of them together.
TEST(FindUnderATable, SixteenBitTextsAreFoldedThroughTheListedUnits) {
    const Characters table =
        Characters::fromText("00A6 = \u00F3\n00F3 = X\n0080 = ll\n0081 = \U0001F600\n", "t.txt");
    const std::vector<UnitFindCase> cases = {
        {"ListedUnitByItsLetter", "precisi\u00F3n", u"Precisi\u00A6n", true},
        {"InTheOtherCase", "PRECISI\u00D3N", u"Precisi\u00A6n", true},
        {"CapitalUnitUnlisted", "\u00F3", u"\u00D3", true},
        {"MovedUnitNotByItsOwnLetter", "\u00F3", u"a\u00F3b", false},
        {"MovedUnitByItsNewLetter", "x", u"a\u00F3b", true},
        {"SeveralLettersTogether", "LL", u"a\u0080b", true},
        {"AndNotByTheUnitsOfThem", "ll", u"all", false},
        {"BeyondThePlaneByTheListedUnit", "\U0001F600", u"a\u0081", true},
        {"NotFoundElsewhere", "\u00F3", u"Precision", false},
    };
    for (const UnitFindCase& c : cases) {
        const FindQuery query(c.query, table);
        EXPECT_EQ(query.rowMatches(1, "NAME", unitBytesOf(c.text), TextWidth::Bits16), c.found)
            << c.name;
    }

    // The search over a named file's tables folds the same way.
    ReaderFixture fixture;
    fixture.load(makeNamedGxt(
        {{"MAIN", {{"A", u"Precisi\u00A6n"}, {"B", u"Precision"}, {"C", u"x\u00D3"}}}}));
    fixture.state.readDirectory(fixture.window);
    std::vector<std::string> names;
    fixture.state.findAll(FindQuery("\u00D3", table), [&](const FindHit& hit) {
        names.emplace_back(hit.name.value_or(""));
        return true;
    });
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
}

}  // namespace
}  // namespace quorvel::testing
