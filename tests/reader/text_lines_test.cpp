// Key names lists and character tables are UTF-8 text files read line by line alike: the same
// line numbers (Windows line ends included) and the same words for a line that is no UTF-8 text.
#include <string>

#include <gtest/gtest.h>

#include <quorvel/characters.h>
#include <quorvel/key_names.h>

namespace quorvel::testing {
namespace {

TEST(TextLines, ANamesListAndACharacterTableSayTheSameOfABadLine) {
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    // Each line before the bad one is both a name ("41") and a table line.
    const std::string good = "41 = A\n";
    const Case cases[] = {
        {"a zero byte", good + std::string("42 = \0\n", 7),
         "x.txt:2: a zero byte: not a text file"},
        {"Latin-1", good + "42 = \xE9\n", "x.txt:2: not UTF-8 text"},
        {"an overlong form", good + "42 = \xC0\x80\n", "x.txt:2: not UTF-8 text"},
        {"a surrogate", good + "42 = \xED\xA0\x80\n", "x.txt:2: not UTF-8 text"},
        {"beyond U+10FFFF", good + "42 = \xF4\x90\x80\x80\n", "x.txt:2: not UTF-8 text"},
        {"cut by the line's end", good + "42 = \xE2\x82\n43 = \xAC\n", "x.txt:2: not UTF-8 text"},
        {"after Windows line ends", "41 = A\r\n\r\n# c\r\n42 = \xE9\r\n",
         "x.txt:4: not UTF-8 text"},
        {"the last line unended", good + "42 = \xE9", "x.txt:2: not UTF-8 text"},
        {"a zero byte before bad UTF-8", good + std::string("42 = \0\xE9\n", 8),
         "x.txt:2: a zero byte: not a text file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyNameList list;
        try {
            list.addText(c.text, "x.txt");
            ADD_FAILURE() << "the names list taken";
        } catch (const NameListError& e) {
            EXPECT_EQ(e.what(), c.error);
        }
        try {
            static_cast<void>(Characters::fromText(c.text, "x.txt"));
            ADD_FAILURE() << "the character table taken";
        } catch (const CharactersError& e) {
            EXPECT_EQ(e.what(), c.error);
        }
    }
    // Good UTF-8 of every length, with Windows line ends: both taken.
    const std::string text =
        "41 = A\r\n42 = \xC3\xA9\r\n43 = \xE2\x82\xAC\r\n44 = \xF0\x9F\x98\x80";
    KeyNameList list;
    list.addText(text, "x.txt");
    EXPECT_EQ(list.size(), 4u);
    const Characters table = Characters::fromText(text, "x.txt");
    EXPECT_EQ(table.utf8(0x44), "\xF0\x9F\x98\x80");
    EXPECT_EQ(table.utf8(0x41), "A") << "no line end left on a character";
}

}  // namespace
}  // namespace quorvel::testing
