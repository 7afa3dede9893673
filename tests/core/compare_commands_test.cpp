// Compare over a window with no toolkit: the rows and counts of a small pair of files, the kinds
// chosen, going to a row (another table chosen as a click would, a row only the other file holds
// staying put), another load ending the comparison, and other files that cannot be compared.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <quorvel/cell_text.h>
#include <quorvel/compare_commands.h>
#include "core_fixture.h"
#include "cyrillic_fixture.h"

namespace quorvel::testing {
namespace {

using compare::Kind;
using compare::KindSet;
using Events = std::vector<std::string>;

KindSet kindsOf(std::initializer_list<Kind> kinds) {
    KindSet set;
    for (const Kind kind : kinds) {
        set.add(kind);
    }
    return set;
}

// A listed row as the test compares it: kind, table, this file's table and row, key, texts.
struct Listed {
    Kind kind;
    std::string table;
    std::optional<std::size_t> fileTable;
    std::optional<std::size_t> fileRow;
    std::uint32_t key;
    std::optional<std::string> text;
    std::optional<std::string> otherText;
    bool operator==(const Listed&) const = default;
};

void PrintTo(const Listed& r, std::ostream* out) {
    const auto side = [](const std::optional<std::string>& t) { return t ? *t : "(none)"; };
    *out << '{' << compareKindCaption(r.kind) << ' ' << r.table << " table "
         << (r.fileTable ? std::to_string(*r.fileTable) : "-") << " row "
         << (r.fileRow ? std::to_string(*r.fileRow) : "-") << " key " << r.key << ' '
         << side(r.text) << " | " << side(r.otherText) << '}';
}

class Compare : public CoreTest {
protected:
    Compare() {
        // MAIN: one text the same, one changed, one whose token changed, one added in the other
        // file; SHOP the same in both; ONLY in this file alone, EXTRA in the other alone.
        path = write("mine.gxt", makeGxt({{"MAIN", {{1, "Hello"}, {2, "Bye"}, {3, "~r~Red"}}},
                                          {"SHOP", {{4, "Shop"}}},
                                          {"ONLY", {{5, "Lone"}}}}));
        otherPath =
            write("theirs.gxt",
                  makeGxt({{"MAIN", {{1, "Hello"}, {2, "Good bye"}, {3, "~g~Red"}, {6, "New"}}},
                           {"SHOP", {{4, "Shop"}}},
                           {"EXTRA", {{7, "More"}}}}));
        core.openFile(path);
        choose(1);
        window.take();
    }

    std::vector<Listed> listed() const {
        std::vector<Listed> out;
        const CompareRowList& list = compare.rows();
        const auto text = [](const std::optional<std::string_view>& t) {
            return t ? std::optional<std::string>(*t) : std::nullopt;
        };
        for (const CompareRowList::Row& r : list.rows) {
            out.push_back({r.kind, list.tableOf(r), r.fileTable, r.fileRow, r.key.value_or(0),
                           text(r.text), text(r.otherText)});
        }
        return out;
    }

    // The rows' kinds and keys, in order.
    std::vector<std::pair<Kind, std::uint32_t>> kindsAndKeys() const {
        std::vector<std::pair<Kind, std::uint32_t>> out;
        for (const Listed& r : listed()) {
            out.emplace_back(r.kind, r.key);
        }
        return out;
    }

    // The list position of the row with this key.
    std::size_t rowOfKey(std::uint32_t key) const {
        const auto rows = listed();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].key == key) {
                return i;
            }
        }
        ADD_FAILURE() << "no row of key " << key;
        return rows.size();
    }

    std::string path;
    std::string otherPath;
    CompareCommands& compare = core.compare();
};

TEST_F(Compare, TheDefaultKindsListTheRowsInFileOrderAndCountEveryKind) {
    window.focused = Control::Grid;
    window.dialogAnswers.push_back(otherPath);
    compare.compareWith();
    // The dialog offers the file loaded first (its folder); nothing of the list or grid changes.
    EXPECT_EQ(window.take(), (Events{"dialog:" + path}));
    EXPECT_TRUE(compare.comparing());
    EXPECT_TRUE(window.panelShown);
    EXPECT_EQ(window.comparedFile, otherPath);
    EXPECT_EQ(window.kindsChecked, KindSet::defaults());
    EXPECT_TRUE(window.firstCompareRowFocused);
    ASSERT_EQ(window.comparedRows, &compare.rows());
    // A pair whose token changed is listed as changed while tokens are not chosen.
    EXPECT_EQ(listed(),
              (std::vector<Listed>{
                  {Kind::Changed, "MAIN", 0, 1, 2, "Bye", "Good bye"},
                  {Kind::Changed, "MAIN", 0, 2, 3, "~r~Red", "~g~Red"},
                  {Kind::Added, "MAIN", 0, std::nullopt, 6, std::nullopt, "New"},
                  {Kind::Missing, "ONLY", 2, 0, 5, "Lone", std::nullopt},
                  {Kind::Added, "EXTRA", std::nullopt, std::nullopt, 7, std::nullopt, "More"},
              }));
    // Every kind counted, whatever is chosen: changed counts the pair whose tokens differ too.
    CompareCounts counts;
    counts.ofKind = {1, 2, 2, 2, 1, 0};
    EXPECT_EQ(window.compareCounts, counts);
    // Each of this file's tables marked with its rows listed (the added row of MAIN included).
    EXPECT_EQ(window.tableMarks, (std::vector<std::size_t>{3, 0, 1}));

    // The next Compare with… offers the file compared last.
    window.dialogAnswers.push_back(std::nullopt);
    compare.compareWith();
    EXPECT_EQ(window.take(), (Events{"dialog:" + otherPath}));
    EXPECT_TRUE(window.panelShown);

    // Closing gives the keyboard back to the control that had it.
    compare.close();
    EXPECT_EQ(window.take(), (Events{"focus:grid"}));
    EXPECT_FALSE(window.panelShown);
    EXPECT_FALSE(compare.comparing());
    EXPECT_TRUE(window.tableMarks.empty());
    EXPECT_TRUE(window.comparedRows->rows.empty());
}

TEST_F(Compare, TheKindsChosenDecideTheRowsAndTheMarksButNotTheCounts) {
    compare.compareWithFile(otherPath);
    const CompareCounts counts = window.compareCounts;
    struct Case {
        KindSet kinds;
        std::vector<std::pair<Kind, std::uint32_t>> rows;
        std::vector<std::size_t> marks;
    };
    const Case cases[] = {
        {kindsOf({Kind::Same}), {{Kind::Same, 1}, {Kind::Same, 4}}, {1, 1, 0}},
        // Tokens alone: only the pair whose tokens differ.
        {kindsOf({Kind::Tokens}), {{Kind::Tokens, 3}}, {1, 0, 0}},
        // With changed too, the token pair is listed as tokens and the other as changed.
        {kindsOf({Kind::Changed, Kind::Tokens}),
         {{Kind::Changed, 2}, {Kind::Tokens, 3}},
         {2, 0, 0}},
        {kindsOf({Kind::Missing, Kind::Added}),
         {{Kind::Added, 6}, {Kind::Missing, 5}, {Kind::Added, 7}},
         {1, 0, 1}},
        {KindSet(), {}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.rows));
        compare.setKinds(c.kinds);
        EXPECT_EQ(kindsAndKeys(), c.rows);
        EXPECT_EQ(window.tableMarks, c.marks);
        EXPECT_EQ(window.kindsChecked, c.kinds);
        EXPECT_EQ(window.compareCounts, counts);
    }
    // The kinds chosen hold for the next comparison.
    compare.close();
    compare.compareWithFile(otherPath);
    EXPECT_EQ(window.kindsChecked, KindSet());
    EXPECT_TRUE(compare.rows().rows.empty());
    EXPECT_TRUE(window.panelShown);
    EXPECT_FALSE(window.firstCompareRowFocused);  // no row to focus
}

TEST_F(Compare, GoingToARowChoosesItsTableAsAClickWouldAndAnAddedRowStays) {
    compare.compareWithFile(otherPath);
    window.take();
    // The grid shows SHOP: the row of key 3 is in MAIN.
    compare.goToRow(rowOfKey(3));
    EXPECT_EQ(window.take(), (Events{"choose:0", "status:Loading values, please wait...", "pump",
                                     "grid:clear", "row:00000001=Hello", "row:00000002=Bye",
                                     "row:00000003=~r~Red", "status:" + path, "current:2"}));
    // In the table shown only the row moves.
    compare.goToRow(rowOfKey(2));
    EXPECT_EQ(window.take(), (Events{"current:1"}));
    // Rows only the other file holds, in a table of this file or not, have no place here.
    for (const std::uint32_t key : {6U, 7U}) {
        compare.goToRow(rowOfKey(key));
        EXPECT_EQ(window.take(), Events{});
        EXPECT_EQ(window.chosen, 0);
        EXPECT_EQ(window.current, 1U);
    }
    compare.goToRow(rowOfKey(5));
    EXPECT_EQ(window.take(),
              (Events{"choose:2", "status:Loading values, please wait...", "pump", "grid:clear",
                      "row:00000005=Lone", "status:" + path, "current:0"}));
    // Past the list: nothing.
    compare.goToRow(compare.rows().rows.size());
    EXPECT_EQ(window.take(), Events{});
    EXPECT_TRUE(window.panelShown);
}

TEST_F(Compare, AnotherLoadEndsTheComparison) {
    compare.compareWithFile(otherPath);
    ASSERT_TRUE(window.panelShown);
    const std::size_t row = rowOfKey(5);
    core.openFile(otherPath);
    EXPECT_FALSE(compare.comparing());
    EXPECT_FALSE(window.panelShown);
    EXPECT_TRUE(window.tableMarks.empty());
    EXPECT_TRUE(window.comparedRows->rows.empty());
    // A row chosen in the panel afterwards goes nowhere; the kinds still change nothing.
    window.take();
    compare.goToRow(row);
    compare.setKinds(KindSet::defaults());
    EXPECT_EQ(window.take(), Events{});
    EXPECT_FALSE(window.panelShown);
}

TEST_F(Compare, AnOtherFileThatCannotBeReadStartsNothingAndLeavesAComparisonAsItWas) {
    const std::string tooShort = write("short.gxt", {'T', 'K', 'E', 'Y'});
    // A directory larger than the file.
    GxtBuilder header;
    header.header(1200);
    const std::string badHeader = write("header.gxt", header.bytes);
    struct Case {
        std::optional<std::string> answer;
        Events events;
    };
    const std::string named = write("named.gxt", makeNamedGxt({{"MAIN", {{"HELLO", u"Hi"}}}}));
    const Case cases[] = {
        {std::nullopt, {}},
        {(folder / "missing.gxt").string(), {}},
        {named,
         {"error:Cannot compare with named.gxt: mine.gxt is keyed by hashes (hashed layout), "
          "named.gxt by names (named layout): only files keyed alike can be compared.|" +
          path}},
        {folder.string(), {}},
        {tooShort, {"error:Cannot compare with short.gxt: Bad GXT file.|" + path}},
        {badHeader, {"error:Cannot compare with header.gxt: Bad Header of GXT file.|" + path}},
    };
    for (const bool running : {false, true}) {
        compare.close();
        if (running) {
            compare.compareWithFile(otherPath);
        }
        const std::vector<Listed> before = listed();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.answer.value_or("(cancelled)") + (running ? ", comparing" : ""));
            window.take();
            window.dialogAnswers.push_back(c.answer);
            compare.compareWith();
            Events events = window.take();
            ASSERT_FALSE(events.empty());
            events.erase(events.begin());  // the dialog
            EXPECT_EQ(events, c.events);
            EXPECT_EQ(window.panelShown, running);
            EXPECT_EQ(compare.comparing(), running);
            EXPECT_EQ(listed(), before);
        }
    }
}

// The other file may be read through characters of its own (a translation rarely shares its
// original's): its texts compare as they show through them, and the rows keep a copy of them
// for the panel; without them it is read through the file's.
TEST_F(Compare, TheOtherFileIsReadThroughCharactersOfItsOwn) {
    // The euro sign is byte 80 in code page 1252, byte 88 in 1251.
    const std::string euro = write("euro.gxt", makeGxt({{"MAIN", {{1, "\x80"}}}}));
    const std::string cyrillic = write("cyrillic.gxt", makeGxt({{"MAIN", {{1, "\x88"}}}}));
    core.openFile(euro);
    choose(0);
    struct Case {
        const char* name;
        std::optional<int> codePage;
        Kind kind;
    };
    const Case cases[] = {
        {"its own code page", 1251, Kind::Same},
        {"the file's", std::nullopt, Kind::Changed},
        {"a code page of the file's", 1252, Kind::Changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Characters> own;
        if (c.codePage) {
            own = Characters::codePage(*c.codePage);
        }
        compare.setKinds(kindsOf({Kind::Same, Kind::Changed}));
        compare.compareWithFile(cyrillic, own ? &*own : nullptr);
        own.reset();  // the comparison keeps its own copy
        ASSERT_TRUE(compare.comparing());
        ASSERT_EQ(compare.rows().rows.size(), 1u);
        EXPECT_EQ(compare.rows().rows[0].kind, c.kind);
        EXPECT_EQ(compare.counts().of(c.kind), 1u);
        const auto& kept = compare.rows().otherCharacters;
        ASSERT_EQ(kept != nullptr, c.codePage.has_value());
        if (kept) {
            EXPECT_EQ(kept->description(), "code page " + std::to_string(*c.codePage));
            EXPECT_EQ(kept->toUtf8(*compare.rows().rows[0].otherText) == "\u20ac",
                      c.kind == Kind::Same);
        }
    }
    compare.close();
    EXPECT_EQ(compare.rows().otherCharacters, nullptr);
}

// An original and its Cyrillic translation, whose font puts its letters on Latin look-alikes:
// the rows' texts as the panel shows them, each side through its own characters.
class OtherCharacters : public CoreTest {
protected:
    OtherCharacters() {
        // Byte 80 is the euro sign in Windows-1252, another letter in most other tables.
        path = write("english.gxt", makeGxt({{"MAIN", {{1, "Stats \x80"}, {2, "Buk"}}}}));
        other = write("russian.gxt", makeGxt({{"MAIN", {{1, kCyrillicText}, {2, "\xD6uk"}}}}));
        table = write("cyrillic.txt",
                      std::vector<unsigned char>(kCyrillicTable.begin(), kCyrillicTable.end()));
        core.openFile(path);
        choose(0);
        window.take();
    }

    // Each row's two texts as the panel shows them.
    std::vector<std::string> shown() {
        const CompareRowList& list = compare.rows();
        const Characters& file = core.characters();
        std::vector<std::string> out;
        for (const CompareRowList::Row& row : list.rows) {
            out.push_back(
                cells::valueText(row.text.value_or(""), row.width, file) + " | " +
                cells::valueText(row.otherText.value_or(""), row.otherWidth, list.otherSide(file)));
        }
        return out;
    }

    std::string path;
    std::string other;
    std::string table;
    CompareCommands& compare = core.compare();
};

TEST_F(OtherCharacters, TheOtherFilesCharactersAreChosenAndItsTextsShowThroughThem) {
    const std::vector<std::string> throughTheFiles = {
        "Stats \u20ac | C\u00a6a\u00a6\u0153c\u00a6\u0153ka", "Buk | \u00d6uk"};
    compare.compareWithFile(other);
    ASSERT_TRUE(compare.comparing());
    EXPECT_EQ(shown(), throughTheFiles) << "by default through the file's characters";
    window.take();

    const std::string bad = write("bad.txt", std::vector<unsigned char>{'Z', 'Z', '\n'});
    struct Step {
        const char* name;
        std::optional<CharactersChoice> answer;
        std::string offered;  // the dialog's current characters
        std::vector<std::string> shown;
        bool message = false;  // the table cannot be read
    };
    using Kind = CharactersChoice::Kind;
    const std::vector<std::string> throughTheTable = {"Stats \u20ac | Статистика",
                                                      "Buk | \u00d6uк"};
    const Step steps[] = {
        {"cancelled", std::nullopt, "Windows-1252", throughTheFiles},
        {"a table file", CharactersChoice{Kind::File, 0, table}, "Windows-1252", throughTheTable},
        {"a bad table", CharactersChoice{Kind::File, 0, bad}, table, throughTheTable, true},
        {"a code page",
         CharactersChoice{Kind::CodePage, 1251, {}},
         table,
         {"Stats \u20ac | C\u00a6a\u00a6\u045ac\u00a6\u045aka", "Buk | \u0426uk"}},
        {"the standard table", CharactersChoice{}, "code page 1251", throughTheFiles},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        window.charactersAnswers.push_back(step.answer);
        compare.chooseOtherCharacters();
        const Events events = window.take();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "characters-dialog:" + step.offered);
        const bool message = std::any_of(events.begin(), events.end(), [](const std::string& e) {
            return e.rfind("message:", 0) == 0;
        });
        EXPECT_EQ(message, step.message);
        ASSERT_TRUE(compare.comparing());
        EXPECT_EQ(window.comparedFile, other);
        EXPECT_EQ(shown(), step.shown);
    }
    // Its own characters stay its own when the file's change.
    window.charactersAnswers.push_back(CharactersChoice{Kind::File, 0, table});
    compare.chooseOtherCharacters();
    core.useCharacters(CharactersChoice{Kind::CodePage, 1251, {}});
    EXPECT_EQ(shown(), (std::vector<std::string>{"Stats \u0402 | Статистика", "Buk | \u00d6uк"}));

    // No comparison: nothing asked.
    compare.close();
    window.take();
    compare.chooseOtherCharacters();
    EXPECT_EQ(window.take(), Events{});
}

// A table only the other file holds keeps its name in the other file's characters when the
// file's change; one of the file's follows them.
TEST_F(OtherCharacters, ATableOnlyTheOtherHoldsIsNamedThroughItsCharacters) {
    const std::string more =
        write("more.gxt", makeGxt({{"MAIN", {{1, kCyrillicText}}}, {kCyrillicName, {{9, "x"}}}}));
    compare.compareWithFile(more, CharactersChoice{CharactersChoice::Kind::File, 0, table});
    const CompareRowList& list = compare.rows();
    const auto tables = [&list] {
        std::vector<std::string> names;
        for (const CompareRowList::Row& row : list.rows) {
            names.push_back(list.tableOf(row));
        }
        return names;
    };
    // MAIN's key 1 changed and key 2 missing, then the other's own table.
    const std::vector<std::string> named = {"MAIN", "MAIN", "Ста"};
    EXPECT_EQ(tables(), named);
    core.useCharacters(CharactersChoice{CharactersChoice::Kind::CodePage, 1251, {}});
    EXPECT_EQ(tables(), named) << "not C\u00a6a, as code page 1251 shows it";
}

// The command line's --other-characters: a table read for the other file, or a message and the
// file's characters when it cannot be read.
TEST_F(OtherCharacters, AChoiceGivenWithTheFilesNameReadsTheOtherThroughIt) {
    compare.compareWithFile(other, CharactersChoice{CharactersChoice::Kind::File, 0, table});
    EXPECT_EQ(shown(), (std::vector<std::string>{"Stats \u20ac | Статистика", "Buk | \u00d6uк"}));
    window.take();
    const std::string missing = (folder / "missing.txt").string();
    compare.compareWithFile(other, CharactersChoice{CharactersChoice::Kind::File, 0, missing});
    const Events events = window.take();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().rfind("message:", 0), 0u) << events.front();
    EXPECT_EQ(compare.rows().otherCharacters, nullptr);
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"Stats \u20ac | C\u00a6a\u00a6\u0153c\u00a6\u0153ka",
                                        "Buk | \u00d6uk"}));
}

}  // namespace
}  // namespace quorvel::testing
