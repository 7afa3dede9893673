// The bytes quorvel-build writes, composed in memory through its library: each layout's exact
// file for a small source, where blocks may start, and the inverse of the character tables.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "layout_writer.h"
#include "quorvel/characters.h"
#include "source_build.h"
#include "text_encoding.h"

namespace {

using namespace quorvel::build;

// Expected bytes, written out part by part as the layout names them.
class Bytes {
public:
    Bytes& u16(unsigned v) {
        bytes_ += static_cast<char>(v & 0xFF);
        bytes_ += static_cast<char>(v >> 8);
        return *this;
    }
    Bytes& u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes_ += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
        return *this;
    }
    Bytes& raw(std::string_view s) {
        bytes_ += s;
        return *this;
    }
    // An 8-byte name field.
    Bytes& name(std::string_view s) {
        bytes_ += s;
        bytes_.append(8 - s.size(), '\0');
        return *this;
    }
    Bytes& zeros(std::size_t n) {
        bytes_.append(n, '\0');
        return *this;
    }
    // 8-bit text and its zero byte; UTF-16LE of ASCII text and its zero unit.
    Bytes& text8(std::string_view s) { return raw(s).zeros(1); }
    Bytes& text16(std::string_view s) {
        for (const char c : s) {
            bytes_ += c;
            bytes_ += '\0';
        }
        return zeros(2);
    }
    std::string str() const { return bytes_; }

private:
    std::string bytes_;
};

struct Built {
    std::string bytes;
    std::string problems;  // each as "LINE: text\n"
};

Built build(std::string_view source, Layout layout, char letter = 'E',
            SourceFormat format = SourceFormat::Tsv,
            const quorvel::Characters& characters = quorvel::Characters::standard()) {
    const CharacterWriter writer(characters);
    Built built;
    Problems problems(true, [&built](const Problem& p) {
        built.problems += std::to_string(p.line) + ": " + p.text + "\n";
    });
    const BuildSettings settings{format, layout, letter};
    const auto file = buildFromSource(source, settings, writer, problems);
    if (file) {
        StringSink sink;
        writeBuiltFile(settings, *file, sink);
        built.bytes = sink.bytes();
    }
    return built;
}

// Two tables given out of order, MAIN's rows apart and its keys descending: the file has MAIN
// first, its keys ascending and its texts in the source's order.
constexpr std::string_view kHashedSource =
    "MAIN\t00000002\tB\n"
    "X\t00000001\thi\n"
    "MAIN\t00000001\t\n";
// The same with entry names; one of 8 bytes, which fills its field.
constexpr std::string_view kNamedSource =
    "MAIN\tZED\tB\n"
    "X\tA\thi\n"
    "MAIN\tABCDEFGH\t\n";
constexpr std::string_view kOneTableSource =
    "MAIN\tZED\tB\n"
    "MAIN\tABCDEFGH\t\n";
constexpr std::string_view kEightBytes =
    "3: warning: key: the entry name \"ABCDEFGH\" fills its 8-byte field and is written without "
    "a zero byte\n";

struct LayoutCase {
    const char* label;
    Layout layout;
    char letter;
    std::string_view source;
    std::string expected;
    std::string_view problems;
};

// Kept one part of the layout a line, as the layout is described.
// clang-format off
std::vector<LayoutCase> layoutCases() {
    std::vector<LayoutCase> cases;
    // MAIN's block at 12 + 24 = 36 is 4 + 4 + 16 + 8 + 3 = 35 bytes: one zero byte before X's.
    cases.push_back({"hashed", Layout::Hashed, 'E', kHashedSource,
                     Bytes()
                         .u16(4).u16(8).raw("TABL").u32(24)
                         .name("MAIN").u32(36).name("X").u32(72)
                         .raw("TKEY").u32(16).u32(2).u32(1).u32(0).u32(2)
                         .raw("TDAT").u32(3).text8("B").text8("")
                         .zeros(1)
                         .name("X").raw("TKEY").u32(8).u32(0).u32(1)
                         .raw("TDAT").u32(3).text8("hi")
                         .str(),
                     ""});
    // Texts of 16-bit units, offsets in bytes: 38 bytes of MAIN, two zero bytes.
    cases.push_back({"wide", Layout::Wide, 'E', kHashedSource,
                     Bytes()
                         .u16(4).u16(16).raw("TABL").u32(24)
                         .name("MAIN").u32(36).name("X").u32(76)
                         .raw("TKEY").u32(16).u32(4).u32(1).u32(0).u32(2)
                         .raw("TDAT").u32(6).text16("B").text16("")
                         .zeros(2)
                         .name("X").raw("TKEY").u32(8).u32(0).u32(1)
                         .raw("TDAT").u32(6).text16("hi")
                         .str(),
                     ""});
    // The directory from byte 8; 12-byte key records, names ascending by their bytes.
    cases.push_back({"named", Layout::Named, 'E', kNamedSource,
                     Bytes()
                         .raw("TABL").u32(24)
                         .name("MAIN").u32(32).name("X").u32(80)
                         .raw("TKEY").u32(24).u32(4).name("ABCDEFGH").u32(0).name("ZED")
                         .raw("TDAT").u32(6).text16("B").text16("")
                         .zeros(2)
                         .name("X").raw("TKEY").u32(12).u32(0).name("A")
                         .raw("TDAT").u32(6).text16("hi")
                         .str(),
                     kEightBytes});
    cases.push_back({"bare", Layout::Bare, 'E', kOneTableSource,
                     Bytes()
                         .raw("TKEY").u32(24).u32(4).name("ABCDEFGH").u32(0).name("ZED")
                         .raw("TDAT").u32(6).text16("B").text16("")
                         .str(),
                     "2: warning: key: the entry name \"ABCDEFGH\" fills its 8-byte field and is "
                     "written without a zero byte\n"});
    cases.push_back({"lettered", Layout::Lettered, 'F', kOneTableSource,
                     Bytes()
                         .raw("GBLF").u16(100)
                         .raw("TKEY").u32(24).u32(4).name("ABCDEFGH").u32(0).name("ZED")
                         .raw("TDAT").u32(6).text16("B").text16("")
                         .str(),
                     "2: warning: key: the entry name \"ABCDEFGH\" fills its 8-byte field and is "
                     "written without a zero byte\n"});
    // No rows: a file of no tables, and a one-table file of an empty MAIN.
    cases.push_back({"hashed, empty", Layout::Hashed, 'E', "",
                     Bytes().u16(4).u16(8).raw("TABL").u32(0).str(), ""});
    cases.push_back({"lettered, empty", Layout::Lettered, 'E', "",
                     Bytes().raw("GBLE").u16(100).raw("TKEY").u32(0).raw("TDAT").u32(0).str(),
                     ""});
    return cases;
}
// clang-format on

TEST(BuildLayout, EachLayoutsBytesAreFixed) {
    for (const LayoutCase& c : layoutCases()) {
        SCOPED_TRACE(c.label);
        const Built built = build(c.source, c.layout, c.letter);
        EXPECT_EQ(built.problems, c.problems);
        EXPECT_EQ(built.bytes, c.expected);
    }
}

// 8-bit names and texts through the chosen characters: the Windows-1252 upper half and the C1
// controls of its unassigned bytes, a Cyrillic code page, the same source in csv and jsonl.
TEST(BuildLayout, EightBitBytesAreTheCharactersInverse) {
    // clang-format off
    const std::string expected = Bytes()
                                     .u16(4).u16(8).raw("TABL").u32(12)
                                     .name("\xC9T\xC9").u32(24)
                                     .name("\xC9T\xC9").raw("TKEY").u32(8).u32(0).u32(7)
                                     .raw("TDAT").u32(6).text8("\x80\x81\xE9\t\n")
                                     .str();
    // clang-format on
    EXPECT_EQ(
        build("\xC3\x89T\xC3\x89\t00000007\t\xE2\x82\xAC\xC2\x81\xC3\xA9\\t\\n\n", Layout::Hashed)
            .bytes,
        expected);
    EXPECT_EQ(
        build(
            "table,key,text\r\n\xC3\x89T\xC3\x89,00000007,\"\xE2\x82\xAC\xC2\x81\xC3\xA9\t\n\"\r\n",
            Layout::Hashed, 'E', SourceFormat::Csv)
            .bytes,
        expected);
    EXPECT_EQ(build("{\"text\":\"\xE2\x82\xAC\\u0081\xC3\xA9\\t\\n\",\"key\":\"00000007\","
                    "\"table\":\"\xC3\x89T\xC3\x89\",\"other\":[[{}]]}\n",
                    Layout::Hashed, 'E', SourceFormat::Jsonl)
                  .bytes,
              expected);

    const quorvel::Characters cyrillic = quorvel::Characters::codePage(1251);
    const Built built = build("MAIN\t00000001\t\xD0\x96\xD0\xB6\n", Layout::Hashed, 'E',
                              SourceFormat::Tsv, cyrillic);
    EXPECT_EQ(built.bytes.substr(built.bytes.size() - 3), std::string("\xC6\xE6\0", 3));
}

// Line ends that an editor or git's autocrlf may have written read as the dump's own; a csv
// line feed inside quotes stays in the text either way.
TEST(BuildLayout, LineEndsOfEitherKindEndARow) {
    const struct {
        SourceFormat format;
        std::string_view dumped;
        std::string_view converted;
    } cases[] = {
        {SourceFormat::Tsv, "MAIN\t00000001\ta\\r\nMAIN\t00000002\tb\n",
         "MAIN\t00000001\ta\\r\r\nMAIN\t00000002\tb\r\n"},
        {SourceFormat::Csv, "table,key,text\r\nMAIN,00000001,\"a\r\nb\"\r\nMAIN,00000002,b\r\n",
         "table,key,text\nMAIN,00000001,\"a\r\nb\"\nMAIN,00000002,b"},
        {SourceFormat::Jsonl, "{\"table\":\"MAIN\",\"key\":\"00000001\",\"text\":\"a\"}\n",
         "{\"table\":\"MAIN\",\"key\":\"00000001\",\"text\":\"a\"}\r\n"},
    };
    for (const auto& c : cases) {
        const Built dumped = build(c.dumped, Layout::Hashed, 'E', c.format);
        const Built converted = build(c.converted, Layout::Hashed, 'E', c.format);
        EXPECT_EQ(dumped.problems, "");
        EXPECT_EQ(converted.problems, "");
        EXPECT_FALSE(dumped.bytes.empty());
        EXPECT_EQ(converted.bytes, dumped.bytes);
    }
}

TEST(BuildLayout, ACharacterShownByManyBytesIsWrittenAsTheTextGiven) {
    // 41 shows "ab", 42 "bcd", and 63 no longer shows "c": "abcd" is written 61 42, "a" and
    // "bcd" (taking "ab" first would leave a "c" no byte shows), and "ab" as the one byte 41.
    const quorvel::Characters table =
        quorvel::Characters::fromText("41 = ab\n42 = bcd\n63 = U+00E9\n", "test table");
    const CharacterWriter writer(table);
    struct Case {
        std::u32string text;
        std::string bytes;
    };
    const Case cases[] = {{U"abcd", "\x61\x42"},
                          {U"ab", "\x41"},
                          {U"abab", "\x41\x41"},
                          {U"xbcdab", "x\x42\x41"},
                          {U"\u00E9", "\x63"}};
    for (const Case& c : cases) {
        std::string out;
        EXPECT_FALSE(writer.encode(c.text, out));
        EXPECT_EQ(out, c.bytes);
        std::u32string back;
        decodeUtf8(table.toUtf8(out), back);
        EXPECT_EQ(back, c.text);
    }
    // "A" and "c" alone are no byte's text any more; the zero byte is never written.
    const struct {
        std::u32string text;
        std::size_t position;
        char32_t character;
    } unwritable[] = {{U"xAy", 2, U'A'}, {U"abc", 3, U'c'}, {std::u32string(U"a\0", 2), 2, 0}};
    for (const auto& c : unwritable) {
        std::string out;
        const auto bad = writer.encode(c.text, out);
        ASSERT_TRUE(bad);
        EXPECT_EQ(bad->position, c.position);
        EXPECT_EQ(bad->character, c.character);
    }
}

// A block may start at any offset a u32 reaches, and no further: sizes of tables far too big
// to build in a test.
TEST(BuildLayout, BlocksStartWithinWhatAU32OffsetReaches) {
    // The first block at 36 and 4 + 4 + 8 + texts long; the second at the next 4-byte boundary.
    const auto secondAt = [](std::uint64_t textBytes) {
        const BlockSize blocks[] = {{true, 0, textBytes}, {false, 0, 0}};
        return planBlocks(Layout::Hashed, blocks);
    };
    const BlockPlan last = secondAt(0xFFFFFFFCull - 36 - 16);
    EXPECT_FALSE(last.unreachable);
    EXPECT_EQ(last.offsets.at(1), 0xFFFFFFFCu);
    const BlockPlan beyond = secondAt(0xFFFFFFFCull - 36 - 16 + 1);
    EXPECT_EQ(beyond.unreachable, std::optional<std::size_t>(1));
}

}  // namespace
