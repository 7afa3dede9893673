// What the viewer shows, held in the core (ShownTable): the rows of the table shown, views of the
// reader's entries that stay as they are until the grid is cleared, and the list's names, made
// from the table records through the characters they were listed in.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core_fixture.h"

namespace quorvel::testing {
namespace {

using Kind = CharactersChoice::Kind;

class Shown : public CoreTest {
protected:
    const ShownTable& shown = core.shown();
};

// A file loaded meanwhile, and one whose loading stops with a message, leave the rows shown as
// they are, their bytes kept; the next table shown lets go of them.
TEST_F(Shown, RowsStayUntilTheGridIsClearedWhateverIsLoadedMeanwhile) {
    core.openFile(write("a.gxt", makeGxt({{"MAIN", {{1, "Hello"}, {2, "World"}}}})));
    choose(0);
    ASSERT_EQ(shown.bytes(), state.loadedBytes);
    const std::weak_ptr<const ByteBuffer> first = shown.bytes();

    core.openFile(write("b.gxt", makeGxt({{"OTHER", {{3, std::string(10000, 'x')}}}})));
    core.openFile(write("eleven.gxt", std::vector<unsigned char>(11, 0)));
    EXPECT_NE(shown.bytes(), state.loadedBytes);
    ASSERT_EQ(shown.rowCount(), 2u);
    EXPECT_EQ(shown.key(0), 1u);
    EXPECT_EQ(shown.key(1), 2u);
    EXPECT_EQ(shown.text(0), "Hello");
    EXPECT_EQ(shown.text(1), "World");
    EXPECT_EQ(shown.paintedText(1), "World");
    ASSERT_EQ(shown.tableCount(), 1u) << "b's list: eleven.gxt stopped with a message";
    EXPECT_EQ(shown.tableName(0), "OTHER");
    EXPECT_EQ(shown.tableName(1), "") << "outside the list";

    // b's table, read from eleven's bytes, stops with a message: the grid is cleared.
    choose(0);
    EXPECT_EQ(shown.rowCount(), 0u);
    EXPECT_EQ(shown.bytes(), nullptr);
    EXPECT_TRUE(first.expired());

    core.openFile(write("b.gxt", makeGxt({{"OTHER", {{3, std::string(10000, 'x')}}}})));
    choose(0);
    ASSERT_EQ(shown.rowCount(), 1u);
    EXPECT_EQ(shown.text(0).size(), 10000u);
    EXPECT_EQ(shown.paintedText(0).size(), cells::kPaintedCharacters);
}

// The names show through the characters they were listed in: a choice of characters shows in the
// list once it has been read again, and not while the bytes loaded cannot be read.
TEST_F(Shown, NamesShowThroughTheCharactersTheyWereListedIn) {
    const std::string letters = write("letters.gxt", makeGxt({{"FONT\xC0", {}}}));
    core.openFile(letters);
    EXPECT_EQ(shown.tableName(0), "FONT\u00C0");
    EXPECT_EQ(shown.tableNameBytes(0), "FONT\xC0");

    core.useCharacters(CharactersChoice{Kind::CodePage, 1251, {}});
    EXPECT_EQ(shown.tableName(0), "FONT\u0410") << "read again through code page 1251";

    core.openFile(write("eleven.gxt", std::vector<unsigned char>(11, 0)));
    core.useCharacters(CharactersChoice{});
    EXPECT_EQ(shown.tableName(0), "FONT\u0410") << "the list could not be read again";
    core.openFile(letters);
    EXPECT_EQ(shown.tableName(0), "FONT\u00C0");
}

}  // namespace
}  // namespace quorvel::testing
