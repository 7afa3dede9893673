// Characters… in the viewer's rules: a choice shows the table list and the table shown again
// through the characters chosen, Find, Copy and a comparison's rows follow it, a bad table is
// shown in a message box and changes nothing.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core_fixture.h"
#include "cyrillic_fixture.h"

namespace quorvel::testing {
namespace {

using Events = std::vector<std::string>;
using Kind = CharactersChoice::Kind;

class CharactersCommand : public CoreTest {
protected:
    CharactersCommand() {
        // A Cyrillic font on Latin look-alikes: "Ста" and "Статистика" as the table shows them.
        path = write("cyrillic.gxt", cyrillicFile());
        table = write("cyrillic.txt", kCyrillicTable);
        core.openFile(path);
        choose(0);
        window.take();
    }

    std::string write(const std::string& name, const std::string& text) {
        return CoreTest::write(name, std::vector<unsigned char>(text.begin(), text.end()));
    }
    using CoreTest::write;

    std::string path;
    std::string table;
};

TEST_F(CharactersCommand, AChoiceShowsTheListAndTheTableAgainThroughIt) {
    window.charactersAnswers.push_back(std::nullopt);
    core.chooseCharacters();
    EXPECT_EQ(window.take(), (Events{"characters-dialog:Windows-1252"})) << "cancelled";
    EXPECT_EQ(window.names, (std::vector<std::string>{"C\u00A6a"}));

    window.charactersAnswers.push_back(CharactersChoice{Kind::File, 0, table});
    core.chooseCharacters();
    const Events shown = window.take();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "characters-dialog:Windows-1252");
    EXPECT_EQ(shown[1], "characters:" + table);
    EXPECT_EQ(window.names, (std::vector<std::string>{"Ста"})) << "the list read again";
    EXPECT_EQ(window.chosen, 0) << "the table shown stays chosen";
    EXPECT_NE(std::find(shown.begin(), shown.end(), "row:00000001=Статистика"), shown.end());
    EXPECT_EQ(window.status, path) << "the table read to its end";

    // Find compares over the characters shown, Copy copies them.
    core.find().open();
    window.query = "СТАТИСТИКА";
    window.current = 1;
    core.find().next(FindDirection::Forward);
    EXPECT_EQ(window.current, std::optional<std::size_t>(0));
    window.take();
    core.copy().copyText();
    EXPECT_EQ(window.take(), (Events{"clipboard:Статистика"}));

    // A built-in code page, then the standard table again.
    core.useCharacters(CharactersChoice{Kind::CodePage, 1251, {}});
    EXPECT_EQ(window.shownCharacters->description(), "code page 1251");
    EXPECT_EQ(window.rows.size(), 2u);
    window.current = 1;
    window.take();
    core.copy().copyText();
    EXPECT_EQ(window.take(), (Events{"clipboard:\u0426uk"}));
    core.useCharacters(CharactersChoice{});
    EXPECT_EQ(window.names, (std::vector<std::string>{"C\u00A6a"}));
}

// A comparison's table names follow the characters as the list's do, for a table of this file
// and for one only the other file holds, and the rows stay the same rows.
TEST_F(CharactersCommand, AComparisonsTableNamesFollowAChoice) {
    const std::string otherName = kCyrillicName + "c";
    const std::string other = CoreTest::write(
        "other.gxt",
        makeGxt({{kCyrillicName, {{1, kCyrillicText}, {3, "ca"}}}, {otherName, {{4, "a"}}}}));
    core.compare().compareWithFile(other);
    ASSERT_TRUE(core.compare().comparing());
    const CompareRowList& list = core.compare().rows();
    const auto tables = [&list] {
        std::vector<std::string> names;
        for (const CompareRowList::Row& row : list.rows) {
            names.push_back(list.tableOf(row));
        }
        return names;
    };
    // Missing key 2, added key 3 in MAIN, then the other file's table with key 4.
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(tables(), (std::vector<std::string>{"C\u00A6a", "C\u00A6a", "C\u00A6ac"}));
    window.take();

    core.useCharacters(CharactersChoice{Kind::File, 0, table});
    EXPECT_EQ(tables(), (std::vector<std::string>{"Ста", "Ста", "Стас"}));
    EXPECT_EQ(window.names, (std::vector<std::string>{"Ста"}));
    EXPECT_EQ(list.rows.size(), 3u);

    core.useCharacters(CharactersChoice{});
    EXPECT_EQ(tables(), (std::vector<std::string>{"C\u00A6a", "C\u00A6a", "C\u00A6ac"}))
        << "back to the standard table";
}

TEST_F(CharactersCommand, ABadTableIsShownAndChangesNothing) {
    core.useCharacters(CharactersChoice{Kind::File, 0, table});
    window.take();
    const std::string bad = write("bad.txt", "43 = С\n43 = c\n");
    const std::string missing = (folder / "missing.txt").string();
    for (const auto& [file, message] : std::vector<std::pair<std::string, std::string>>{
             {bad, bad + ":2: byte 43 listed twice (first on line 1)"},
             {missing, missing + ": File not found"},
             {folder.string(), folder.string() + ": a folder, not a character table"}}) {
        window.charactersAnswers.push_back(CharactersChoice{Kind::File, 0, file});
        core.chooseCharacters();
        EXPECT_EQ(window.take(),
                  (Events{"characters-dialog:" + table, "message:" + message + "|" + path}));
    }
    EXPECT_EQ(window.shownCharacters->description(), table);
    EXPECT_EQ(window.names, (std::vector<std::string>{"Ста"}));
    core.useCharacters(CharactersChoice{Kind::CodePage, 1249, {}});
    EXPECT_EQ(window.take(),
              (Events{"message:no built-in code page 1249 (there are 874, 1250, 1251, 1252, "
                      "1253, 1254, 1255, 1256, 1257, 1258)|" +
                      path}));
}

using CharactersBeforeAFile = CoreTest;

TEST_F(CharactersBeforeAFile, AChoiceBeforeAnyFileReadsNothing) {
    core.useCharacters(CharactersChoice{Kind::CodePage, 1253, {}});
    EXPECT_EQ(window.take(), (Events{"characters:code page 1253"}));
}

}  // namespace
}  // namespace quorvel::testing
