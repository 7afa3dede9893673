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

TEST(KeyNames, FindTakesANameForItsKeyAsWellAsForAPartOfATextOrAKey) {
    ReaderFixture f;
    f.load(makeGxt({{"MAIN",
                     {{0x3EBB9BC9, "Hi there"},         // HELLO
                      {0x111859D1, "Hi again"},         // HELLO_1
                      {0x00000001, "say hello_1 now"},  // the name as part of a text
                      {0x00000002, "nothing"}}}}));
    f.state.ReadCats(f.window);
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

}  // namespace
}  // namespace quorvel::testing
