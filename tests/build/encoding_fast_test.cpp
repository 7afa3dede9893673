// The builder's one-pass encoders against the slow way they stand in for: UTF-8 decoded to code
// points, then each code point's byte (or the bytes of several) or its UTF-16 units. Where the
// one pass gives bytes they are the slow way's; where it gives up, the slow way refuses too (or
// the table has bytes that show several characters). And the tsv reader's rows, whose strings
// are reused from line to line, and a large table's order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "build_model.h"
#include "quorvel/characters.h"
#include "source_reader.h"
#include "table_collector.h"
#include "text_encoding.h"

namespace {

using namespace quorvel::build;
using quorvel::Characters;

// Texts at the edges: ASCII runs shorter and longer than eight, a tilde, a zero character,
// characters past 0x7F that a table maps or not, four-byte characters, and bytes that are not
// UTF-8 (overlong, surrogates, past U+10FFFF, cut short, a stray continuation) at each place.
std::vector<std::string> edgeTexts() {
    std::vector<std::string> texts = {
        "",
        "a",
        "1234567",
        "12345678",
        "123456789abcdefgh",
        "plain ascii, longer than sixteen bytes ~ with a tilde",
        std::string("zero \0 inside", 13),
        std::string("\0", 1),
        std::string("12345678\0abc", 12),
        "caf\xC3\xA9 \xE2\x82\xAC 5",
        "\xD0\x96\xD0\xB6 cyrillic",
        "\xE2\x80\x9Cquoted\xE2\x80\x9D",
        "\xC2\x80\xC2\x81\xC2\x9F controls past 0x7F",
        "\xEF\xBF\xBF\xEF\xBF\xBD",
        "emoji \xF0\x9F\x98\x80 in it",
        "\xF0\x9F\x98\x80",
        "\xC0\x80 overlong zero",
        "\xE0\x80\xAF overlong slash",
        "\xED\xA0\x80 surrogate",
        "\xF4\x90\x80\x80 past U+10FFFF",
        "cut short \xE2\x82",
        "\xC3",
        "stray \x80 continuation",
        "\xFF\xFE not UTF-8",
        "1234567\xC3\xA9",
        "123456\xC3\xA9zzzzzzzz",
        "\x7F\x01\x1F\t\n\r",
    };
    for (std::size_t at = 0; at < 10; ++at) {
        for (const std::string_view odd : {"\xC3\xA9", "\xC3", "\xE2\x82\xAC", "~", "\x80"}) {
            std::string text(11, 'x');
            text.insert(at, odd);
            texts.push_back(text);
        }
    }
    return texts;
}

struct TableCase {
    const char* name;
    std::optional<int> codePage;
    const char* lines;  // a table file's text, when no code page
};

// The standard table; a code page; a table that moves ASCII letters (so that ASCII is not
// copied as it stands) and gives a byte to a character beyond the plane; one with a byte of two
// letters, which the one pass leaves to the slow way.
const TableCase kTables[] = {
    {"Standard", std::nullopt, nullptr},
    {"CodePage1251", 1251, nullptr},
    {"MovedAscii", std::nullopt, "41 = \xD0\x96\n61 = \xD0\xB6\n80 = U+1F600\n7E = U+00E9\n"},
    {"TwoLetters", std::nullopt, "E5 = ll\n"},
};

Characters tableOf(const TableCase& c) {
    if (c.codePage) {
        return Characters::codePage(*c.codePage);
    }
    return c.lines == nullptr ? Characters() : Characters::fromText(c.lines, "t.txt");
}

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

class FastEncodingTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(FastEncodingTest, OnePassGivesTheSlowWaysBytes) {
    const Characters characters = tableOf(GetParam());
    const CharacterWriter writer(characters);
    const bool several = std::string_view(GetParam().name) == "TwoLetters";
    for (const std::string& text : edgeTexts()) {
        std::u32string decoded;
        const bool utf8 = !decodeUtf8(text, decoded).has_value();
        std::string slow = "pre";
        const bool slowOk = utf8 && !writer.encode(decoded, slow).has_value();
        std::string fast = "pre";
        const bool fastOk = writer.encodeUtf8(text, fast);
        if (several) {
            EXPECT_FALSE(fastOk) << text;
            continue;
        }
        EXPECT_EQ(fastOk, slowOk) << text;
        if (fastOk && slowOk) {
            EXPECT_EQ(fast, slow) << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, FastEncodingTest, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FastUtf16Test, OnePassGivesTheSlowWaysUnits) {
    for (const std::string& text : edgeTexts()) {
        std::u32string decoded;
        const bool utf8 = !decodeUtf8(text, decoded).has_value();
        std::string slow = "pre";
        const bool slowOk = utf8 && !encodeUtf16(decoded, slow).has_value();
        std::string fast = "pre";
        const bool fastOk = utf8ToUtf16Le(text, fast);
        EXPECT_EQ(fastOk, slowOk) << text;
        if (fastOk && slowOk) {
            EXPECT_EQ(fast, slow) << text;
        }
    }
}

// Each row has its own fields whatever the row before it held: a long field, escapes, a refused
// line between them.
TEST(TsvRowsTest, EachRowHasItsOwnFields) {
    const std::string source =
        "MAIN\t00000001\ta long text with \\\\ and \\t escapes, longer than the others\n"
        "MAIN\t00000002\tshort\n"
        "T\\n2\t0000000A\t\n"
        "bad line\n"
        "MAIN\t00000003\t\\r\\n\r\n"
        "X\t00000004\tend\\\\\n"
        "MAIN\t00000005\ta text longer than sixteen bytes, before CR LF\r\n"
        "MAIN\t00000006\ta carriage return\rinside a line longer than sixteen\n"
        "MAIN\t00000007\ta tab past the first sixteen bytes of the line\there\n"
        "MAIN\t00000008\tno line feed after this carriage return\r";
    struct Row {
        std::size_t line;
        std::string table, key, text;
    };
    std::vector<Row> rows;
    std::vector<std::string> refusals;
    Problems problems(true, [&refusals](const Problem& p) {
        refusals.push_back(std::to_string(p.line) + ": " + p.text);
    });
    readTsv(source, problems, [&rows](const SourceRow& row) {
        rows.push_back(Row{row.line, row.table, row.key, row.text});
    });
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].text, "a long text with \\ and \t escapes, longer than the others");
    EXPECT_EQ(rows[1].table, "MAIN");
    EXPECT_EQ(rows[1].key, "00000002");
    EXPECT_EQ(rows[1].text, "short");
    EXPECT_EQ(rows[2].table, "T\n2");
    EXPECT_EQ(rows[2].text, "");
    EXPECT_EQ(rows[3].line, 5u);
    EXPECT_EQ(rows[3].text, "\r\n");
    EXPECT_EQ(rows[4].table, "X");
    EXPECT_EQ(rows[4].text, "end\\");
    EXPECT_EQ(rows[5].line, 7u);
    EXPECT_EQ(rows[5].text, "a text longer than sixteen bytes, before CR LF");
    const std::vector<std::string> expected = {
        "4: 1 field, not 3 (table, key, text)",
        "8: a carriage return that is not written \\r, nor before a line feed",
        "9: 4 fields, not 3 (table, key, text)",
        "10: a carriage return that is not written \\r, nor before a line feed",
    };
    EXPECT_EQ(refusals, expected);
}

}  // namespace

namespace {

// A table large enough to be sorted by its keys' digits, in the hashed layout by key and in the
// named one by name: its entries in order, every row there once.
TEST(LargeTableOrderTest, EntriesInKeyOrder) {
    const Characters characters;
    const CharacterWriter writer(characters);
    for (const Layout layout : {Layout::Hashed, Layout::Named}) {
        Problems problems(true,
                          [](const Problem& p) { ADD_FAILURE() << p.line << ": " << p.text; });
        TableCollector collector(layout, writer, problems);
        constexpr std::size_t kRows = 70000;
        std::uint32_t key = 12345;
        for (std::size_t i = 0; i < kRows; ++i) {
            key = key * 1664525u + 1013904223u;  // all different over a full period
            char digits[9];
            std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(key));
            // Names of six bytes, all different: their two lowest bytes' digit is the same for
            // all, a pass the sort skips.
            char name[7];
            std::snprintf(name, sizeof name, "%06X",
                          static_cast<unsigned>((i * 2654435761u) & 0xFFFFFF));
            const std::string text = "t" + std::to_string(i);
            collector.add(
                SourceRow{i + 1, "MAIN", layout == Layout::Named ? name : digits, text, false});
        }
        const std::vector<BuiltTable> tables = collector.finish();
        ASSERT_EQ(tables.size(), 1u);
        const std::vector<BuiltEntry>& entries = tables[0].entries;
        ASSERT_EQ(entries.size(), kRows);
        for (std::size_t i = 1; i < entries.size(); ++i) {
            if (layout == Layout::Named) {
                ASSERT_LT(entries[i - 1].name, entries[i].name) << i;
            } else {
                ASSERT_LT(entries[i - 1].key, entries[i].key) << i;
            }
        }
    }
}

}  // namespace

namespace {

// Rows of many tables in turn, their names alike: each row lands in its own
// table, however the names are found again.
TEST(ManyTablesTest, EachRowInItsTable) {
    const Characters characters;
    const CharacterWriter writer(characters);
    Problems problems(true, [](const Problem& p) { ADD_FAILURE() << p.line << ": " << p.text; });
    TableCollector collector(Layout::Hashed, writer, problems);
    constexpr std::size_t kTables = 300;
    // Names of up to eight bytes (the most a table name takes) that differ in one letter or
    // one digit.
    const auto shownOf = [](std::size_t t) {
        return std::string(1, "TUV"[t % 3]) + std::to_string(t);
    };
    std::size_t line = 0;
    for (std::size_t round = 0; round < 5; ++round) {
        for (std::size_t k = 0; k < kTables; ++k) {
            const std::size_t t = (k * 7 + round * 13) % kTables;
            char key[9];
            std::snprintf(key, sizeof key, "%08X", static_cast<unsigned>(round));
            collector.add(SourceRow{++line, shownOf(t), key, shownOf(t), false});
        }
    }
    const std::vector<BuiltTable> tables = collector.finish();
    ASSERT_EQ(tables.size(), kTables);
    for (const BuiltTable& table : tables) {
        EXPECT_EQ(table.entries.size(), 5u) << table.shownName;
        // Every text of a table is its name, each with its zero byte.
        std::string texts;
        for (int i = 0; i < 5; ++i) {
            texts += table.shownName;
            texts += '\0';
        }
        EXPECT_EQ(table.texts, texts) << table.shownName;
        EXPECT_EQ(table.name, table.shownName);
    }
}

}  // namespace
