// Keys as the hashes of names, and Find taking a name for its key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gxt_builder.h"
#include "reader_fixture.h"

namespace quorvel::testing {
namespace {

TEST(KeyNames, AKeyIsTheHashOfItsNameInUpperCase) {
    struct Case {
        const char* name;
        std::uint32_t key;
    };
    const Case cases[] = {
        {"HELLO", 0x3EBB9BC9},
        {"hello", 0x3EBB9BC9},
        {"HELLO_1", 0x111859D1},
        {"Hello_1", 0x111859D1},
        {"GREETING", 0x7F2FC718},
        {"", 0xFFFFFFFF},  // nothing hashed: the start value
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789", 0x04EE6EB2},
        {"abcdefghijklmnopqrstuvwxyz_0123456789", 0x04EE6EB2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyOfName(c.name), c.key) << c.name;
    }
    for (const char* name : {"HELLO", "hello_1", "_", "9"}) {
        EXPECT_TRUE(isKeyName(name)) << name;
    }
    for (const char* text : {"", "HELLO 1", "hello-1", "caf\xC3\xA9", "~1~"}) {
        EXPECT_FALSE(isKeyName(text)) << text;
    }
}

// The CRC one bit at a time, as its definition gives it, for names of every length around the
// eight bytes the key is computed in at a time.
std::uint32_t bitwiseKey(std::string_view name) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 'a' && byte <= 'z') {
            byte = static_cast<unsigned char>(byte - 'a' + 'A');
        }
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1U) != 0 ? 0xEDB88320U ^ (crc >> 1) : crc >> 1;
        }
    }
    return crc;
}

TEST(KeyNames, EveryLengthAndEveryByteHashesAsTheCrcOfTheNameInUpperCase) {
    // The letters' neighbours ('@', '[', '`', '{'), bytes above 0x7F whose low seven bits are
    // letters (0xE1, 0xFA), and 0x7F, 0x80, 0xFF: only a to z change.
    const std::string bytes = "aZ@[`{_9\xE1\xFA\x7F\x80\xFFmq\xC3\xA9z";
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string name;
        for (std::size_t i = 0; i < length; ++i) {
            name.push_back(bytes[(i * 7 + length) % bytes.size()]);
        }
        EXPECT_EQ(keyOfName(name), bitwiseKey(name)) << "length " << length;
    }
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(keyOfName(all), bitwiseKey(all));
}

TEST(KeyNames, FindTakesANameForItsKeyAsWellAsForAPartOfATextOrAKey) {
    ReaderFixture f;
    f.load(makeGxt({{"MAIN",
                     {{0x3EBB9BC9, "Hi there"},         // HELLO
                      {0x111859D1, "Hi again"},         // HELLO_1
                      {0x00000001, "say hello_1 now"},  // the name as part of a text
                      {0x00000002, "nothing"}}}}));
    f.state.readDirectory(f.window);
    const auto rows = [&](const char* query) {
        std::vector<std::size_t> found;
        f.state.findAll(FindQuery(query), [&](const FindHit& hit) {
            found.push_back(hit.row);
            return true;
        });
        return found;
    };
    EXPECT_EQ(rows("hello_1"), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(rows("HELLO"), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(rows("hello 1"), (std::vector<std::size_t>{})) << "a blank: no name";
    EXPECT_EQ(rows("1185"), (std::vector<std::size_t>{1})) << "still a part of a key";
    EXPECT_TRUE(FindQuery("Greeting").keyMatches(0x7F2FC718));
    EXPECT_FALSE(FindQuery("Greeting!").keyMatches(0x7F2FC718));
}

TEST(KeyNames, ANamesListTakesTheFirstWordOfEachLineAndSkipsTheRest) {
    KeyNameList list;
    list.addText(
        "# names of the first mission\n"
        "HELLO\n"
        "   greeting = Hello there, \"friend\"\r\n"
        "\n"
        "\t\n"
        "   # an indented comment\n"
        "hello_1\tthe second greeting\n"
        "Hello\n"  // HELLO again, in another case: one name
        "= nothing named\n"
        "N29685295 first of two names of one key\n"
        "N32060020=second\n"
        "LAST",  // no line end
        "names.txt");
    EXPECT_EQ(list.size(), 6u);
    struct Case {
        std::uint32_t key;
        const char* name;
    };
    const Case cases[] = {
        {0x3EBB9BC9, "HELLO"},       {0x7F2FC718, "greeting"},
        {0x111859D1, "hello_1"},     {0x0EEAE046, "N29685295 / N32060020"},
        {keyOfName("LAST"), "LAST"}, {0x12345678, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.nameOf(c.key), c.name);
    }
    // A second list adds to the first; names met before are not repeated.
    list.addText("LAST\nOTHER\n", "more.txt");
    EXPECT_EQ(list.nameOf(keyOfName("LAST")), "LAST");
    EXPECT_EQ(list.nameOf(keyOfName("OTHER")), "OTHER");
}

TEST(KeyNames, ABadListSaysWhichFileAndLineAndAddsNothing) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"a zero byte", std::string("OK\nBAD\0NAME\n", 12),
         "list.txt:2: a zero byte: not a text file"},
        {"not UTF-8", "OK\nCAF\xE9\n", "list.txt:2: not UTF-8 text"},
        {"a lone continuation byte", "\x80\n", "list.txt:1: not UTF-8 text"},
        {"too long", "OK\n\n" + std::string(256, 'A') + "\n",
         "list.txt:3: a name of more than 255 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyNameList list;
        try {
            list.addText(c.text, "list.txt");
            ADD_FAILURE() << "no error";
        } catch (const NameListError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        EXPECT_TRUE(list.empty());
    }
    // A bad byte at every place of a line, before, inside and after the eight bytes it is
    // checked in at a time.
    for (std::size_t at = 0; at < 20; ++at) {
        for (const auto& [bad, error] : std::vector<std::pair<char, std::string>>{
                 {'\0', "list.txt:2: a zero byte: not a text file"},
                 {'\xE9', "list.txt:2: not UTF-8 text"}}) {
            std::string line(20, 'A');
            line[at] = bad;
            KeyNameList list;
            try {
                list.addText("FIRST\n" + line + "\nLAST\n", "list.txt");
                ADD_FAILURE() << "no error for a bad byte at " << at;
            } catch (const NameListError& e) {
                EXPECT_EQ(e.what(), error) << "at " << at;
            }
        }
    }
    KeyNameList list;
    list.addText(std::string(255, 'A') + " caf\xC3\xA9 \xE2\x82\xAC\n", "list.txt");
    EXPECT_EQ(list.size(), 1u) << "the longest name, and UTF-8 after it";

    // Files that cannot be read: named, with the reason.
    const std::string folder = ::testing::TempDir();
    for (const auto& [path, error] : std::vector<std::pair<std::string, std::string>>{
             {folder + "no-such-list.txt", folder + "no-such-list.txt: File not found"},
             {folder, folder + ": a folder, not a names list"}}) {
        try {
            list.addFile(path);
            ADD_FAILURE() << path;
        } catch (const NameListError& e) {
            EXPECT_EQ(e.what(), error);
        }
    }
    EXPECT_EQ(list.size(), 1u);

    // A bad list after a good one: the names before its bad line are not taken either, and the
    // lists read afterwards are.
    try {
        list.addText("OK\nGOOD\nBAD\x80\n", "second.txt");
        ADD_FAILURE() << "no error";
    } catch (const NameListError& e) {
        EXPECT_STREQ(e.what(), "second.txt:3: not UTF-8 text");
    }
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.nameOf(keyOfName("OK")), "");
    EXPECT_FALSE(list.names(keyOfName("GOOD")));
    list.addText("GOOD\n", "third.txt");
    EXPECT_EQ(list.nameOf(keyOfName("GOOD")), "GOOD");
    EXPECT_EQ(list.size(), 2u);
}

TEST(KeyNames, ListsAddedTogetherKeepEveryNameAndTheOrderOfAKeysNames) {
    // Enough names for the table to grow while the second list is added: the names already held
    // are taken again, and two names of one key keep the order met.
    const auto names = [](const char* prefix, int count) {
        std::string text;
        for (int n = 0; n < count; ++n) {
            text += prefix + std::to_string(n) + "\n";
        }
        return text;
    };
    KeyNameList list;
    list.addText("N29685295\n" + names("FIRST_", 100) + "N32060020\n", "first.txt");
    list.addText(names("second_", 5000) + "first_7\nFIRST_7\n", "second.txt");
    EXPECT_EQ(list.size(), 5102u) << "first_7 was met before, in another case";
    EXPECT_EQ(list.nameOf(0x0EEAE046), "N29685295 / N32060020");
    for (int n : {0, 7, 99}) {
        const std::string name = "FIRST_" + std::to_string(n);
        EXPECT_EQ(list.nameOf(keyOfName(name)), name);
    }
    for (int n : {0, 2500, 4999}) {
        const std::string name = "second_" + std::to_string(n);
        EXPECT_EQ(list.nameOf(keyOfName(name)), name);
    }
    EXPECT_FALSE(list.names(keyOfName("FIRST_100")));
    EXPECT_FALSE(list.names(keyOfName("second_5000")));

    // A part of a name, in upper case, against the names as written.
    const std::uint32_t second = keyOfName("SECOND_42");
    for (const char* part : {"SECOND_42", "COND_4", "S", ""}) {
        EXPECT_TRUE(list.nameHolds(second, part)) << part;
    }
    for (const char* part : {"SECOND_421", "_42_", "ECOND_43"}) {
        EXPECT_FALSE(list.nameHolds(second, part)) << part;
    }
    EXPECT_TRUE(list.nameHolds(0x0EEAE046, "N3206")) << "the key's second name";
    EXPECT_FALSE(list.nameHolds(keyOfName("NOT_LISTED"), ""));
}

}  // namespace
}  // namespace quorvel::testing
