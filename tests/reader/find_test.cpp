// Finding a text or a key: what a query matches, where a search goes from where it starts, and
// that a search sees exactly the rows showing each table gives, without storing or showing any.
#include <gtest/gtest.h>
#include <locale.h>
#include <wctype.h>

#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "gxt_builder.h"
#include "reader_fixture.h"

namespace quorvel::testing {
namespace {

// The UTF-8 of 8-bit text (used only by the case-folding test, which Windows skips).
[[maybe_unused]] std::string utf8(std::string_view cp1252) {
    return windows1252ToUtf8(cp1252);
}

// Where a hit is: table and row.
using At = std::pair<std::size_t, std::size_t>;

std::vector<At> allHits(const GxtState& state, std::string_view query) {
    std::vector<At> hits;
    state.findAll(FindQuery(query), [&](const FindHit& hit) {
        hits.emplace_back(hit.table, hit.row);
        return true;
    });
    return hits;
}

// Each byte as a one-character query against each byte as a one-character text, against the C
// library's case mapping of their Unicode code points: the same letter in either case matches.
TEST(FindQuery, FoldsCaseOverTheWholeCodePageAsTheCLibraryDoes) {
#ifdef _WIN32
    GTEST_SKIP() << "the reference, the C library's towlower_l in C.UTF-8, is POSIX's";
#else
    const locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    ASSERT_NE(utf8Locale, static_cast<locale_t>(0)) << "no C.UTF-8 locale";
    int pairs = 0;
    for (int q = 1; q < 256; ++q) {
        const auto cq = static_cast<wint_t>(kWindows1252[static_cast<std::size_t>(q)]);
        const FindQuery query(utf8(std::string(1, static_cast<char>(q))));
        ASSERT_TRUE(query.representable()) << q;
        // A key whose hex digits cannot hold the one-character query.
        const std::uint32_t key = q == '1' ? 0x22222222 : 0x11111111;
        for (int t = 1; t < 256; ++t) {
            const auto ct = static_cast<wint_t>(kWindows1252[static_cast<std::size_t>(t)]);
            const bool sameLetter =
                cq == ct || towlower_l(cq, utf8Locale) == ct || towupper_l(cq, utf8Locale) == ct ||
                towlower_l(ct, utf8Locale) == cq || towupper_l(ct, utf8Locale) == cq;
            pairs += sameLetter && q != t;
            EXPECT_EQ(query.matches(key, std::string(1, static_cast<char>(t))), sameLetter)
                << "query byte " << q << ", text byte " << t;
        }
    }
    freelocale(utf8Locale);
    // A-Z, À-Þ but ×, Š Œ Ž Ÿ: each pair once in each direction.
    EXPECT_EQ(pairs, 2 * (26 + 30 + 4));
#endif
}

struct MatchCase {
    const char* name;
    std::string query;  // UTF-8
    std::uint32_t key;
    std::string text;  // 8-bit
    bool matches;
};

std::vector<MatchCase> matchCases() {
    return {
        {"SmallEFindsItself", "é", 1, "caf\xE9", true},
        {"SmallEFindsCapital", "é", 1, "CAF\xC9", true},
        {"CapitalsFindSmallLetters", "CAFÉ CRÈME", 1, "un caf\xE9 cr\xE8me", true},
        {"EFindsNotEWithAccent", "e", 1, "caf\xE9", false},
        {"EuroSign", "€", 1, "2,50 \x80", true},
        {"QuotesAndEllipsis", "“…”", 1, "a \x93\x85\x94 b", true},
        {"LigatureInEitherCase", "Œuvre", 1, "\x9Cuvre", true},
        {"WholeQueryNeeded", "hello", 1, "hell", false},
        {"PartInTheMiddle", "lo wo", 1, "Hello World", true},
        {"LongQueryAcrossManyBlocks", std::string(40, 'x') + "y", 1,
         std::string(100, 'X') + "Y" + std::string(10, 'x'), true},
        {"LongQueryMissingByOneByte", std::string(40, 'x') + "y", 1,
         std::string(39, 'x') + "y" + std::string(100, 'x'), false},
        {"WholeKeyInSmallLetters", "7e5d0012", 0x7E5D0012, "", true},
        {"KeyStart", "7E5D", 0x7E5D0012, "nothing", true},
        {"KeyMiddle", "5d00", 0x7E5D0012, "nothing", true},
        {"KeyEnd", "0012", 0x7E5D0012, "nothing", true},
        {"KeyDigitsNotInOrder", "7E50", 0x7E5D0012, "nothing", false},
        {"KeyNeedsAllEightDigitsOfItsText", "0000ABCD", 0xABCD, "", true},
        {"NineDigitsAreNoKey", "07E5D0012", 0x7E5D0012, "", false},
        {"HexQueryStillFindsTexts", "beef", 0, "roast Beef", true},
        {"EmptyQuery", "", 0, "anything", false},
        {"OutsideTheCodePage", "жук", 1, "\xE6\xF3\xEA", false},
        {"OneCharacterOutsideTheCodePage", "caf€ж", 1, "caf\x80\xE6", false},
        {"NotUtf8", "caf\xE9", 1, "caf\xE9", false},
    };
}

class MatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchTest, Matches) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(FindQuery(c.query).matches(c.key, c.text), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchTest, ::testing::ValuesIn(matchCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FindQuery, EmptyAndUnrepresentableQueriesFindNothing) {
    EXPECT_TRUE(FindQuery("").empty());
    EXPECT_TRUE(FindQuery("").representable());
    EXPECT_FALSE(FindQuery("ж").empty());
    EXPECT_FALSE(FindQuery("ж").representable());
    EXPECT_TRUE(FindQuery("é€Ÿ").representable());
    ReaderFixture f;
    f.load(makeGxt({{"MAIN", {{0, "x"}, {1, "\xE6"}}}}));
    f.state.readDirectory(f.window);
    for (const char* query : {"", "ж"}) {
        EXPECT_TRUE(allHits(f.state, query).empty()) << query;
        EXPECT_FALSE(f.state.findNext(FindQuery(query), {0, std::nullopt}, FindDirection::Forward))
            << query;
    }
}

// Three tables; "apple" is in rows 0 and 2 of the first and row 0 of the last, "plum" only in
// the middle one.
std::vector<unsigned char> fruitFile() {
    return makeGxt({{"A", {{0xA0, "apple"}, {0xA1, "pear"}, {0xA2, "Apple pie"}}},
                    {"B", {{0xB0, "plum"}}},
                    {"C", {{0xC0, "APPLE tart"}, {0xC1, "fig"}}}});
}

struct NextCase {
    const char* name;
    const char* query;
    FindStart from;
    FindDirection direction;
    std::optional<At> found;
};

std::vector<NextCase> nextCases() {
    using D = FindDirection;
    const auto none = std::nullopt;
    return {
        {"FirstRowWhenStartingBeforeIt", "apple", {0, none}, D::Forward, At{0, 0}},
        {"LaterRowOfTheSameTable", "apple", {0, 0}, D::Forward, At{0, 2}},
        {"OnToTheNextTableWithAHit", "apple", {0, 2}, D::Forward, At{2, 0}},
        {"RoundToTheFirstTable", "apple", {2, 0}, D::Forward, At{0, 0}},
        {"RoundPastTheLastRow", "apple", {2, 1}, D::Forward, At{0, 0}},
        {"NoRowInAMiddleTable", "apple", {1, none}, D::Forward, At{2, 0}},
        {"BackToAnEarlierRow", "apple", {0, 2}, D::Backward, At{0, 0}},
        {"BackRoundToTheLastTable", "apple", {0, 0}, D::Backward, At{2, 0}},
        {"BackToThePreviousTablesLastHit", "apple", {2, 0}, D::Backward, At{0, 2}},
        {"BackWithoutARowTakesTheTablesLastHit", "apple", {2, none}, D::Backward, At{2, 0}},
        {"LoneHitOnTheCurrentRowForward", "plum", {1, 0}, D::Forward, At{1, 0}},
        {"LoneHitOnTheCurrentRowBackward", "plum", {1, 0}, D::Backward, At{1, 0}},
        {"LoneHitFoundFromAnotherTable", "PLUM", {2, 1}, D::Forward, At{1, 0}},
        {"TableBeyondTheListStartsAtTheFirst", "apple", {9, 1}, D::Forward, At{0, 0}},
        {"TableBeyondTheListBackwardStartsAtTheLast", "apple", {9, 1}, D::Backward, At{2, 0}},
        {"KeyInAnotherTable", "c1", {0, 0}, D::Forward, At{2, 1}},
        {"NothingFound", "cherry", {1, 0}, D::Forward, std::nullopt},
        {"NothingFoundBackward", "cherry", {1, 0}, D::Backward, std::nullopt},
    };
}

class NextTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextTest, Finds) {
    const NextCase& c = GetParam();
    ReaderFixture f;
    f.load(fruitFile());
    f.state.readDirectory(f.window);
    const std::optional<FindHit> hit = f.state.findNext(FindQuery(c.query), c.from, c.direction);
    ASSERT_EQ(hit.has_value(), c.found.has_value());
    if (hit) {
        EXPECT_EQ(At(hit->table, hit->row), *c.found);
        EXPECT_EQ(hit->key, 0xA0 + 0x10 * hit->table + hit->row);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NextTest, ::testing::ValuesIn(nextCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Find, HitViewsTheRowsTextInTheLoadedBytes) {
    ReaderFixture f;
    f.load(fruitFile());
    f.state.readDirectory(f.window);
    const auto hit = f.state.findNext(FindQuery("PIE"), {0, std::nullopt}, FindDirection::Forward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->text, "Apple pie");
    const auto* data = reinterpret_cast<const char*>(f.state.loadedBytes->data());
    EXPECT_GE(hit->text.data(), data);
    EXPECT_LE(hit->text.data() + hit->text.size(), data + f.state.loadedBytes->size());
}

TEST(Find, NoTablesFindNothing) {
    ReaderFixture f;
    f.load(makeGxt({}));
    f.state.readDirectory(f.window);
    EXPECT_FALSE(f.state.findNext(FindQuery("a"), {0, std::nullopt}, FindDirection::Forward));
    EXPECT_FALSE(f.state.findNext(FindQuery("a"), {0, std::nullopt}, FindDirection::Backward));
    EXPECT_TRUE(allHits(f.state, "a").empty());
}

TEST(Find, AllHitsInListThenRowOrderUntilTold) {
    ReaderFixture f;
    f.load(fruitFile());
    f.state.readDirectory(f.window);
    EXPECT_EQ(allHits(f.state, "p"), (std::vector<At>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}));
    std::vector<At> firstTwo;
    f.state.findAll(FindQuery("p"), [&](const FindHit& hit) {
        firstTwo.emplace_back(hit.table, hit.row);
        return firstTwo.size() < 2;
    });
    EXPECT_EQ(firstTwo, (std::vector<At>{{0, 0}, {0, 1}}));
}

// Bad blocks are passed over in silence; a table whose texts run past the end of the bytes is
// searched up to its failing row, and the tables after it still are. Nothing is thrown, and no
// table's entries are stored.
TEST(Find, BadTablesArePassedOverAndShortTablesSearchedAsFarAsTheyGo) {
    GxtBuilder b;
    b.header(12 * 6);
    const std::size_t directory = b.size();
    for (const char* name : {"SHORT", "FAROFF", "BADDATA", "NOSIZE", "GOOD", "LAST"}) {
        b.dirRecord(name, 0);
    }
    const auto place = [&](int table) {
        b.patchU32(directory + 12 * static_cast<std::size_t>(table) + 8,
                   static_cast<std::uint32_t>(b.size()));
    };
    // SHORT: its second text starts far past the end; its third (a hit) is never reached.
    place(0);
    b.keyBlockTagged({{0, 1}, {0x00FFFFFF, 2}, {0, 3}}).textArea({"hit one"});
    // FAROFF's block lies past the end (patched below); BADDATA's key block runs past the end.
    place(2);
    b.raw("TKEY").u32(0x7FFFFFF0).u32(0).u32(4).textArea({"hit"});
    place(4);
    b.keyBlockUntagged({{0, 5}, {4, 6}}).textArea({"hit", "hit two"});
    // LAST: its second text has no zero byte before the end of the file.
    place(5);
    b.keyBlockTagged({{0, 7}, {8, 8}}).textArea({"hit end"});
    b.raw("hit runs off");
    b.patchU32(directory + 12 + 8, 0xFFFFFF00);
    // NOSIZE: an untagged block whose key-block size field lies past the end.
    b.patchU32(directory + 36 + 8, static_cast<std::uint32_t>(b.size() - 12));

    ReaderFixture f;
    f.load(b.bytes);
    f.state.readDirectory(f.window);
    ASSERT_EQ(f.state.tables.size(), 6u);
    std::vector<At> hits;
    EXPECT_NO_THROW(hits = allHits(f.state, "HIT"));
    EXPECT_EQ(hits, (std::vector<At>{{0, 0}, {4, 0}, {4, 1}, {5, 0}}));
    EXPECT_EQ(f.state.findNext(FindQuery("hit"), {0, 0}, FindDirection::Forward)->table, 4u);
    EXPECT_EQ(f.state.findNext(FindQuery("hit"), {4, 0}, FindDirection::Backward)->table, 0u);
    for (const TableRecord& cat : f.state.tables) {
        EXPECT_TRUE(cat.entries.empty());
    }
    // Showing the short tables stops at the same rows.
    const std::vector<std::string> range = {"error:Range check error"};
    EXPECT_EQ(f.run([&] { f.state.readEntries(0, f.window); }),
              (std::vector<std::string>{"row:00000001=hit one", range[0]}));
    EXPECT_EQ(f.run([&] { f.state.readEntries(5, f.window); }),
              (std::vector<std::string>{"row:00000007=hit end", range[0]}));
}

// Random tables over one shared text area, their key records pointing anywhere in it in any
// order (some past its end, the area's last text sometimes without an end), some tables' blocks
// bad: every search sees exactly the rows showing each table appends, and finds the hits the
// query's matches() gives, in order, with findNext going round in both directions; and the
// search stores nothing.
TEST(Find, SeesTheRowsShowingGivesAndTheHitsMatchesGives) {
    const std::vector<std::string> queries = {"ab", "b", "É", "bAb", "0000000", "a", "aaaa"};
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        const std::size_t tables = 1 + rng() % 5;
        const std::size_t areaSize = 1 + rng() % 300;
        std::vector<std::vector<KeyRecord>> records(tables);
        for (auto& table : records) {
            const std::size_t count = rng() % 40;
            // Ascending offsets, as tables store them, or any order.
            const bool ascending = rng() % 2 == 0;
            std::uint32_t offset = 0;
            for (std::size_t e = 0; e < count; ++e) {
                offset = ascending ? offset + rng() % 8 : static_cast<std::uint32_t>(rng() % 320);
                table.push_back({offset, static_cast<std::uint32_t>(rng() % 0x300)});
            }
        }
        GxtBuilder b;
        b.header(static_cast<std::uint32_t>(12 * tables));
        for (std::size_t t = 0; t < tables; ++t) {
            b.dirRecord("T" + std::to_string(t), 0);
        }
        // Every table's text area is the shared one: a block's offsets count from its B.
        std::vector<std::size_t> textAreas;
        for (std::size_t t = 0; t < tables; ++t) {
            const bool bad = rng() % 8 == 0;
            b.patchU32(12 + 12 * t + 8, bad ? 0xFFFFFFF0u : static_cast<std::uint32_t>(b.size()));
            b.keyBlockTagged(records[t]).raw("TDAT").u32(0);
            textAreas.push_back(b.size());
        }
        const std::size_t area = b.size();
        const char alphabet[] = {'a', 'b', 'A', 'B', '\xC9', '\xE9', '\0'};
        for (std::size_t i = 0; i < areaSize; ++i) {
            b.bytes.push_back(static_cast<unsigned char>(alphabet[rng() % sizeof alphabet]));
        }
        if (rng() % 2 == 0) {
            b.zeros(1);
        }
        // Point each table's offsets into the shared area.
        for (std::size_t t = 0; t < tables; ++t) {
            const std::size_t first = textAreas[t] - 8 * records[t].size() - 8;
            for (std::size_t e = 0; e < records[t].size(); ++e) {
                b.patchU32(first + 8 * e, static_cast<std::uint32_t>(area - textAreas[t]) +
                                              records[t][e].textOffset);
            }
        }

        // What showing each table gives, read by a state of its own.
        struct Row {
            std::size_t table, row;
            std::uint32_t key;
            std::string text;
            bool operator==(const Row&) const = default;
        };
        ReaderFixture shown;
        shown.load(b.bytes);
        shown.state.readDirectory(shown.window);
        std::vector<Row> rows;
        for (std::size_t t = 0; t < tables; ++t) {
            struct Rows : ReaderOutput {
                std::vector<Row>& out;
                std::size_t table;
                Rows(std::vector<Row>& o, std::size_t t) : out(o), table(t) {}
                void clearTableList() override {}
                void appendTableName(std::string_view) override {}
                void appendRow(const TableRow& row) override {
                    out.push_back({table, 0, row.entry.key, std::string(row.text)});
                }
                void showMessage(std::string_view) override {}
            } window(rows, t);
            const std::size_t before = rows.size();
            try {
                shown.state.readEntries(static_cast<std::int64_t>(t), window);
            } catch (const RangeError&) {
            }
            for (std::size_t r = before; r < rows.size(); ++r) {
                rows[r].row = r - before;
            }
        }

        ReaderFixture f;
        f.load(b.bytes);
        f.state.readDirectory(f.window);
        for (const std::string& text : queries) {
            const FindQuery query(text);
            std::vector<Row> expected;
            for (const Row& row : rows) {
                if (query.matches(row.key, row.text)) {
                    expected.push_back(row);
                }
            }
            std::vector<Row> found;
            f.state.findAll(query, [&](const FindHit& hit) {
                found.push_back({hit.table, hit.row, hit.key, std::string(hit.text)});
                return true;
            });
            ASSERT_EQ(found, expected) << "seed " << seed << ", query " << text;

            // findNext from every row and from before each table, both ways, against the hits.
            const auto order = [](const Row& r) { return At(r.table, r.row); };
            for (const Row& start : rows) {
                for (const auto direction : {FindDirection::Forward, FindDirection::Backward}) {
                    const bool forward = direction == FindDirection::Forward;
                    std::optional<At> want;
                    for (const Row& hit : expected) {
                        const bool after =
                            forward ? order(hit) > order(start) : order(hit) < order(start);
                        if (after &&
                            (!want || (forward ? order(hit) < *want : order(hit) > *want))) {
                            want = order(hit);
                        }
                    }
                    if (!want && !expected.empty()) {  // round: the first (last) hit of all
                        want = order(forward ? expected.front() : expected.back());
                    }
                    const auto got = f.state.findNext(query, {start.table, start.row}, direction);
                    ASSERT_EQ(got ? std::optional<At>(At(got->table, got->row)) : std::nullopt,
                              want)
                        << "seed " << seed << ", query " << text << ", from " << start.table << "/"
                        << start.row << (forward ? " forward" : " backward");
                }
            }
        }
        for (const TableRecord& cat : f.state.tables) {
            ASSERT_TRUE(cat.entries.empty()) << "seed " << seed;
        }
    }
}

}  // namespace
}  // namespace quorvel::testing
