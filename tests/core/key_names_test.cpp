// Key names in the viewer's rules: loading a names list (from the grid's menu or at start), a bad
// list shown in a message box and changing nothing, Find finding a key by a part of its name, and
// Copy name.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core_fixture.h"

namespace quorvel::testing {
namespace {

using Events = std::vector<std::string>;

class KeyNames : public CoreTest {
protected:
    KeyNames() {
        // HELLO, HELLO_1 and a key no list names.
        path = write(
            "names.gxt",
            makeGxt(
                {{"MAIN",
                  {{0x3EBB9BC9, "Hi there"}, {0x111859D1, "Hi again"}, {0x00000005, "plain"}}}}));
        core.openFile(path);
        choose(0);
        window.take();
    }

    std::string list(const std::string& name, const std::string& text) {
        return write(name, std::vector<unsigned char>(text.begin(), text.end()));
    }

    std::string path;
};

TEST_F(KeyNames, AListFromTheMenuIsAddedAndABadOneChangesNothing) {
    window.namesAnswers.push_back(std::nullopt);
    core.chooseKeyNames();
    EXPECT_EQ(window.take(), (Events{"names dialog"})) << "cancelled: nothing loaded";

    window.namesAnswers.push_back(list("first.txt", "# greetings\nHELLO\n"));
    core.chooseKeyNames();
    EXPECT_EQ(window.take(), (Events{"names dialog", "names:1"}));
    EXPECT_EQ(window.shownNames, &core.keyNames());
    const std::string second = list("second.txt", "hello_1 = the second greeting\n");
    core.loadKeyNames(second);
    EXPECT_EQ(window.take(), (Events{"names:2"})) << "the lists taken together";
    EXPECT_EQ(core.keyNames().nameOf(0x111859D1), "hello_1");

    const std::string bad = list("bad.txt", std::string("OK\nBAD\0\n", 8));
    const std::string missing = (folder / "missing.txt").string();
    for (const auto& [file, message] : std::vector<std::pair<std::string, std::string>>{
             {bad, bad + ":2: a zero byte: not a text file"},
             {missing, missing + ": File not found"},
             {folder.string(), folder.string() + ": a folder, not a names list"}}) {
        core.loadKeyNames(file);
        EXPECT_EQ(window.take(), (Events{"message:" + message + "|" + path}));
    }
    EXPECT_EQ(core.keyNames().size(), 2u);
    EXPECT_EQ(core.keyNames().nameOf(0x4F4B4F4B), "") << "nothing of the bad list was taken";
}

TEST_F(KeyNames, FindFindsAPartOfANameAndCopyNameCopiesTheCurrentRowsName) {
    core.find().open();
    window.query = "ELLO_";
    core.find().next(FindDirection::Forward);
    EXPECT_EQ(window.note, "Not found") << "no list yet: a part of a name is no key";

    core.loadKeyNames(list("names.txt", "HELLO\nHELLO_1\n"));
    window.current = 0;
    core.find().next(FindDirection::Forward);
    EXPECT_EQ(window.current, std::optional<std::size_t>(1));
    EXPECT_EQ(window.note, "");

    window.take();
    core.copy().copyKeyName();
    EXPECT_EQ(window.take(), (Events{"clipboard:HELLO_1"}));
    window.current = 2;  // a key the list does not name: nothing to copy
    core.copy().copyKeyName();
    EXPECT_TRUE(window.take().empty());
}

}  // namespace
}  // namespace quorvel::testing
