// Comparing two files over small fixtures: which entries pair, the kind of each row, the order of
// the rows, the tokens of a text, and tables that cannot be read on either side.
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <quorvel/compare.h>
#include "gxt_builder.h"
#include "quorvel/text.h"
#include "recording_output.h"

namespace quorvel::testing {
namespace {

using compare::Kind;
using compare::KindSet;
using Rows = std::vector<std::string>;

// A state holding these bytes with its directory read.
void load(GxtState& state, const std::vector<unsigned char>& bytes) {
    auto buffer = std::make_shared<ByteBuffer>(bytes.size());
    if (!bytes.empty()) {
        std::memcpy(buffer->data(), bytes.data(), bytes.size());
    }
    state.loadedBytes = buffer;
    RecordingOutput output;
    state.readDirectory(output);
}

KindSet kinds(const char* list) {
    return *KindSet::parse(list);
}

// Each row as "kind table key text | other text" ("-" where a side has none), texts as UTF-8.
Rows compareBytes(const std::vector<unsigned char>& file, const std::vector<unsigned char>& other,
                  KindSet chosen) {
    GxtState a;
    GxtState b;
    load(a, file);
    load(b, other);
    Rows rows;
    compare::compareFiles({a, "a.gxt", b, "b.gxt"}, chosen, [&rows](const compare::Row& row) {
        const auto side = [](const std::optional<std::string_view>& text,
                             const std::optional<std::string>& problem) {
            return problem ? *problem : text ? windows1252ToUtf8(*text) : std::string("-");
        };
        std::string key = "-";
        if (row.key) {
            key.assign(8, '0');
            writeKeyText(*row.key, key.data());
        }
        rows.push_back(std::string(compare::kindName(row.kind)) + " " + std::string(row.table) +
                       " " + key + " " + side(row.text, row.problem) + " | " +
                       side(row.otherText, row.otherProblem));
    });
    return rows;
}

TEST(Compare, PairsEntriesByTableAndKeyInOrderAndGivesEachPairItsKind) {
    struct Case {
        const char* name;
        std::vector<TableSpec> file;
        std::vector<TableSpec> other;
        const char* kinds;
        Rows rows;
    };
    const Case cases[] = {
        {"each kind of pair",
         {{"MAIN", {{1, "same"}, {2, "old"}, {3, "gone"}, {4, "~1~ left"}}}},
         {{"MAIN", {{4, "~1~ left!"}, {2, "new"}, {1, "same"}, {5, "extra"}}}},
         "missing,added,same,changed",
         {"same MAIN 00000001 same | same", "changed MAIN 00000002 old | new",
          "missing MAIN 00000003 gone | -", "changed MAIN 00000004 ~1~ left | ~1~ left!",
          "added MAIN 00000005 - | extra"}},
        {"the default kinds leave out the same texts",
         {{"MAIN", {{1, "same"}, {2, "old"}}}},
         {{"MAIN", {{1, "same"}, {2, "new"}}}},
         "missing,added,changed",
         {"changed MAIN 00000002 old | new"}},
        {"the n-th entry of a key pairs with the n-th of that key",
         {{"MAIN", {{7, "x"}, {7, "y"}, {7, "z"}}}},
         {{"MAIN", {{7, "x"}, {8, "other"}, {7, "Y"}}}},
         "missing,added,same,changed",
         {"same MAIN 00000007 x | x", "changed MAIN 00000007 y | Y", "missing MAIN 00000007 z | -",
          "added MAIN 00000008 - | other"}},
        {"tables of one name pair in their order; a table on one side only",
         {{"A", {{1, "first"}}}, {"ONLY", {{2, "mine"}}}, {"A", {{1, "second"}}}},
         {{"NEW", {{3, "theirs"}}}, {"A", {{1, "first"}}}},
         "missing,added,same,changed",
         {"same A 00000001 first | first", "missing ONLY 00000002 mine | -",
          "missing A 00000001 second | -", "added NEW 00000003 - | theirs"}},
        {"only the kinds asked for",
         {{"MAIN", {{1, "same"}, {2, "old"}, {3, "gone"}}}},
         {{"MAIN", {{1, "same"}, {2, "new"}, {4, "extra"}}}},
         "added",
         {"added MAIN 00000004 - | extra"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compareBytes(makeGxt(c.file), makeGxt(c.other), kinds(c.kinds)), c.rows);
    }
}

// Many entries whose keys repeat, in another order on each side: each entry of a key pairs with
// the entry of that key of the same rank, in short tables and long ones alike.
TEST(Compare, RepeatedKeysPairByRankInTablesOfAnyLength) {
    for (const std::size_t count :
         {std::size_t{10}, std::size_t{64}, std::size_t{65}, std::size_t{3000}}) {
        SCOPED_TRACE(count);
        TableSpec mine{"MAIN", {}};
        TableSpec theirs{"MAIN", {}};
        // Keys spread over all four bytes, repeating; the other side in reverse order, missing
        // every seventh entry.
        std::map<std::uint32_t, std::vector<std::string>> theirsByKey;
        for (std::size_t i = 0; i < count; ++i) {
            const auto key = static_cast<std::uint32_t>((i % 13) * 0x01010101u + (i % 3));
            mine.entries.push_back({key, "t" + std::to_string(i)});
        }
        for (std::size_t i = count; i-- > 0;) {
            if (i % 7 != 0) {
                theirs.entries.push_back(mine.entries[i]);
            }
        }
        for (const auto& [key, text] : theirs.entries) {
            theirsByKey[key].push_back(text);
        }
        // What pairing by rank gives, worked out directly.
        Rows expected;
        std::map<std::uint32_t, std::size_t> rank;
        for (const auto& [key, text] : mine.entries) {
            std::string keyText(8, '0');
            writeKeyText(key, keyText.data());
            const std::size_t r = rank[key]++;
            const std::vector<std::string>& other = theirsByKey[key];
            expected.push_back(r < other.size()
                                   ? (other[r] == text ? "same MAIN " : "changed MAIN ") + keyText +
                                         " " + text + " | " + other[r]
                                   : "missing MAIN " + keyText + " " + text + " | -");
        }
        EXPECT_EQ(
            compareBytes(makeGxt({mine}), makeGxt({theirs}), kinds("missing,added,same,changed")),
            expected);
    }
}

TEST(Compare, TokensAreComparedAsAMultisetAndAnUnbalancedTildeIsReported) {
    struct Case {
        const char* text;
        const char* other;
        const char* kind;  // with tokens and changed asked for; "" for no row (the same text)
    };
    const Case cases[] = {
        {"~1~ of ~r~red~w~", "~r~rouge~w~ ~1~", "changed"},  // moved: the same tokens
        {"~1~ of ~r~red", "~r~rouge", "tokens"},             // one lost
        {"~1~ lost", "perdu", "tokens"},
        {"plain", "~n~added", "tokens"},
        {"~k~~NAME~ key", "touche ~NAME~~k~", "changed"},  // two tokens, moved
        {"~k~~NAME~ key", "touche ~k~~NAM~", "tokens"},
        {"~~ empty", "vide ~~", "changed"},
        {"~~ empty", "vide ~ ~", "tokens"},
        {"a ~ b", "x ~ y", "tokens"},  // the other text unbalanced, however the file's is
        {"~a~ b", "~a~ ~", "tokens"},
        {"~1~", "~1~", ""},  // only tokens, the same text
        {"~1~~2~", "~2~~1~", "changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.other);
        const Rows rows =
            compareBytes(makeGxt({{"MAIN", {{1, c.text}}}}), makeGxt({{"MAIN", {{1, c.other}}}}),
                         kinds("changed,tokens"));
        if (*c.kind == '\0') {
            EXPECT_TRUE(rows.empty());
        } else {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].substr(0, rows[0].find(' ')), c.kind);
        }
        // Without tokens asked for, a tokens pair is a changed one.
        const Rows changed = compareBytes(makeGxt({{"MAIN", {{1, c.text}}}}),
                                          makeGxt({{"MAIN", {{1, c.other}}}}), kinds("changed"));
        EXPECT_EQ(changed.size(), *c.kind == '\0' ? 0u : 1u);
        if (!changed.empty()) {
            EXPECT_EQ(changed[0].substr(0, changed[0].find(' ')), "changed");
        }
    }
    EXPECT_FALSE(compare::unbalanced("~a~~b~"));
    EXPECT_TRUE(compare::unbalanced("~a~~b"));
}

// The one rule both the dump tool's and the viewer's listings go by: a tokens pair is a changed
// pair too, never the other way round; an unreadable table is always reported.
TEST(Compare, ARowIsReportedAsItsKindOrAsTheChangedPairItAlsoIs) {
    struct Case {
        Kind kind;
        const char* chosen;
        std::optional<Kind> reported;
    };
    const Case cases[] = {
        {Kind::Tokens, "tokens,changed", Kind::Tokens},
        {Kind::Tokens, "changed", Kind::Changed},
        {Kind::Tokens, "tokens", Kind::Tokens},
        {Kind::Tokens, "missing,added,same", std::nullopt},
        {Kind::Changed, "tokens", std::nullopt},
        {Kind::Changed, "changed", Kind::Changed},
        {Kind::Same, "changed,tokens", std::nullopt},
        {Kind::Missing, "missing", Kind::Missing},
        {Kind::Unreadable, "same", Kind::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(compare::kindName(c.kind)) + " among " + c.chosen);
        EXPECT_EQ(compare::reportedAs(c.kind, kinds(c.chosen)), c.reported);
    }
    EXPECT_EQ(compare::reportedAs(Kind::Unreadable, KindSet()), Kind::Unreadable);
}

// A table whose block starts past the end of the file.
std::vector<unsigned char> badBlock(const char* name) {
    GxtBuilder b;
    b.header(12).dirRecord(name, 0x7FFFFFF0);
    return b.bytes;
}

// A table whose only text starts past the end: the range error while reading its texts.
std::vector<unsigned char> textPastEnd(const char* name) {
    GxtBuilder b;
    b.header(12).dirRecord(name, 24);
    b.raw("TKEY").u32(8).u32(1000).u32(1);
    b.textArea({});
    return b.bytes;
}

TEST(Compare, ATableThatCannotBeReadOnEitherSideIsOneRowAndItsEntriesAreNotCompared) {
    const std::vector<unsigned char> good = makeGxt({{"MAIN", {{1, "text"}}}});
    EXPECT_EQ(compareBytes(badBlock("MAIN"), good, KindSet::defaults()),
              (Rows{"unreadable MAIN - a.gxt: Bad offset, file is too short! | -"}));
    EXPECT_EQ(compareBytes(good, textPastEnd("MAIN"), KindSet::defaults()),
              (Rows{"unreadable MAIN - - | b.gxt: Range check error."}));
    EXPECT_EQ(compareBytes(badBlock("MAIN"), textPastEnd("MAIN"), kinds("same")),
              (Rows{"unreadable MAIN - a.gxt: Bad offset, file is too short! | b.gxt: Range "
                    "check error."}));
    // On one side only.
    EXPECT_EQ(compareBytes(good, badBlock("EXTRA"), KindSet::defaults()),
              (Rows{"missing MAIN 00000001 text | -",
                    "unreadable EXTRA - - | b.gxt: Bad offset, file is too short!"}));
}

TEST(Compare, KindListsAreReadAsTheyAreWritten) {
    std::string bad;
    EXPECT_EQ(KindSet::parse("missing,added,changed"), KindSet::defaults());
    const std::optional<KindSet> all = KindSet::parse("tokens,same,missing,added,changed");
    ASSERT_TRUE(all);
    for (const Kind kind : {Kind::Missing, Kind::Added, Kind::Same, Kind::Changed, Kind::Tokens}) {
        EXPECT_TRUE(all->has(kind)) << compare::kindName(kind);
    }
    for (const char* wrong : {"", "missing,", "Missing", "missing,,added", "unreadable", "diff"}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(KindSet::parse(wrong, &bad));
    }
    EXPECT_FALSE(KindSet::parse("missing,diff", &bad));
    EXPECT_EQ(bad, "diff");
}

// Each row as "kind table key text | other text", each side through its own characters, an
// entry's name in place of its key.
Rows compareShown(const std::vector<unsigned char>& file, const std::vector<unsigned char>& other,
                  KindSet chosen, const Characters& mine, const Characters& theirs) {
    GxtState a;
    GxtState b;
    a.useCharacters(mine);
    b.useCharacters(theirs);
    load(a, file);
    load(b, other);
    Rows rows;
    compare::compareFiles({a, "a.gxt", b, "b.gxt"}, chosen, [&](const compare::Row& row) {
        const auto side = [](const std::optional<std::string_view>& text, TextWidth width,
                             const Characters& characters) {
            return text ? textUtf8(*text, width, characters) : std::string("-");
        };
        const std::string key = keyUtf8(row.key.value_or(0), row.name, row.fileRow ? mine : theirs);
        rows.push_back(std::string(compare::kindName(row.kind)) + " " + std::string(row.table) +
                       " " + key + " " + side(row.text, row.width, mine) + " | " +
                       side(row.otherText, row.otherWidth, theirs));
    });
    return rows;
}

// The layouts' rules: entries keyed by names pair by name, not by the hash the reader gives them
// ("hello" has HELLO's); texts of either width, and through either characters, compare as they
// show, tokens included; tables pair by their names as shown.
TEST(Compare, LayoutsPairAndCompareAsTheyShow) {
    const Characters& standard = Characters::standard();
    const Characters cyrillic = Characters::codePage(1251);
    const Characters units = Characters::fromText("00A6 = \u00F3\n", "units.txt");
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
        std::vector<unsigned char> other;
        const Characters& mine;
        const Characters& theirs;
        Rows rows;
    };
    const Case cases[] = {
        {"names pair by name",
         makeNamedGxt({{"MAIN", {{"HELLO", u"Hi"}, {"A", u"same"}}}}),
         makeNamedGxt({{"MAIN", {{"hello", u"Salut"}, {"A", u"same"}, {"HELLO", u"Hi!"}}}}),
         standard,
         standard,
         {"changed MAIN HELLO Hi | Hi!", "same MAIN A same | same", "added MAIN hello - | Salut"}},
        {"a bare file against a lettered one",
         makeBareGxt({{"X", u"1"}}),
         makeLetteredGxt('E', {{"X", u"2"}}),
         standard,
         standard,
         {"changed MAIN X 1 | 2"}},
        {"8-bit against 16-bit, tokens as shown",
         makeGxt({{"MAIN", {{1, "caf\xE9 ~k~"}, {2, "~a~"}, {3, "x"}}}}),
         makeWideGxt({{"MAIN", {{1, u"caf\u00e9 ~k~"}, {2, u"~b~"}, {3, u"y"}}}}),
         standard,
         standard,
         {"same MAIN 00000001 caf\u00e9 ~k~ | caf\u00e9 ~k~", "tokens MAIN 00000002 ~a~ | ~b~",
          "changed MAIN 00000003 x | y"}},
        // A '~' byte inside a unit (U+7E41) is no token: the tokens are read as shown.
        {"16-bit tokens as shown",
         makeWideGxt({{"MAIN", {{1, u"\u7E41"}}}}),
         makeWideGxt({{"MAIN", {{1, u"\u7E42"}}}}),
         standard,
         standard,
         {"changed MAIN 00000001 \u7E41 | \u7E42"}},
        {"each file through its own code page",
         makeGxt({{"\x80", {{1, "\x80"}, {2, "\xC6"}}}}),
         makeGxt({{"\x88", {{1, "\x88"}, {2, "\xC6"}}}}),
         standard,
         cyrillic,
         {"same \u20ac 00000001 \u20ac | \u20ac", "changed \u20ac 00000002 \u00c6 | \u0416"}},
        {"units that show alike are the same",
         makeNamedGxt({{"MAIN", {{"K", u"Precisi\u00A6n"}, {"L", u"\u00A6"}}}}),
         makeNamedGxt({{"MAIN", {{"K", u"Precisi\u00F3n"}, {"L", u"\u00A6"}}}}),
         units,
         units,
         {"same MAIN K Precisi\u00f3n | Precisi\u00f3n", "same MAIN L \u00f3 | \u00f3"}},
        {"and differ through characters of their own",
         makeNamedGxt({{"MAIN", {{"K", u"Precisi\u00A6n"}}}}),
         makeNamedGxt({{"MAIN", {{"K", u"Precisi\u00F3n"}}}}),
         standard,
         units,
         {"changed MAIN K Precisi\u00a6n | Precisi\u00f3n"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareShown(c.file, c.other, kinds("missing,added,same,changed,tokens"), c.mine,
                               c.theirs),
                  c.rows)
            << c.name;
    }
}

// Files keyed differently cannot be compared: before any row, a message names both files, their
// kinds of keys and their layouts.
TEST(Compare, FilesKeyedDifferentlyAreRefused) {
    GxtState hashed;
    GxtState named;
    load(hashed, makeWideGxt({{"MAIN", {{1, u"x"}}}}));
    load(named, makeBareGxt({{"X", u"x"}}));
    bool rows = false;
    try {
        compare::compareFiles({named, "n.gxt", hashed, "h.gxt"}, kinds("same"),
                              [&](const compare::Row&) { rows = true; });
        ADD_FAILURE() << "compared";
    } catch (const compare::KeysDiffer& e) {
        EXPECT_STREQ(e.what(),
                     "n.gxt is keyed by names (bare layout), h.gxt by hashes (wide layout): only "
                     "files keyed alike can be compared");
    }
    EXPECT_FALSE(rows);
    EXPECT_FALSE(compare::whyNotComparable({hashed, "a", hashed, "b"}));
}

}  // namespace
}  // namespace quorvel::testing
