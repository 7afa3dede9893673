// The viewer's commands over a window with no toolkit: the order of the status texts, what each
// way of ending leaves, the handling of waiting messages and the input met there, and an Exit
// met inside a command.
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core_fixture.h"

namespace quorvel::testing {
namespace {

using Events = std::vector<std::string>;

const std::string kLoadingText{kLoading};
const std::string kLoadingValuesText{kLoadingValues};

// Two tables: MAIN (Hello, World) and EMPTY.
std::vector<unsigned char> twoTables() {
    return makeGxt({{"MAIN", {{1, "Hello"}, {2, "World"}}}, {"EMPTY", {}}});
}

// One table whose second text starts past the end of the file.
std::vector<unsigned char> textPastEnd() {
    GxtBuilder b;
    b.header(12).dirRecord("BAD", 24);
    b.raw("TKEY").u32(16).u32(0).u32(7).u32(1000).u32(8);
    b.textArea({"first"});
    return b.bytes;
}

using Commands = CoreTest;

TEST_F(Commands, OpenAndChooseSetTheStatusInOrderAndEachEndLeavesItsText) {
    const std::string good = write("good.gxt", twoTables());
    open(good);
    EXPECT_EQ(window.take(), (Events{"dialog:", "status:" + kLoadingText, "pump", "list:clear",
                                     "name:MAIN", "name:EMPTY", "status:" + good}));

    choose(0);
    EXPECT_EQ(window.take(),
              (Events{"status:" + kLoadingValuesText, "pump", "grid:clear", "row:00000001=Hello",
                      "row:00000002=World", "status:" + good}));

    // The reader's message: the path after an Open, "Loading values" after a table.
    const std::string shortFile = write("short.gxt", std::vector<unsigned char>(11, 'x'));
    open(shortFile);
    EXPECT_EQ(window.take(),
              (Events{"dialog:" + good, "status:" + kLoadingText, "pump",
                      "message:Bad GXT file|" + kLoadingText, "status:" + shortFile}));
    EXPECT_EQ(window.names, (std::vector<std::string>{"MAIN", "EMPTY"}));
    choose(-1);
    EXPECT_EQ(window.take(), (Events{"status:" + kLoadingValuesText, "pump", "grid:clear",
                                     "message:Bad index in List Box|" + kLoadingValuesText}));

    // The range error: the error box with its full stop, and the command's first text stays.
    const std::string bad = write("bad.gxt", textPastEnd());
    open(bad);
    window.take();
    choose(0);
    EXPECT_EQ(window.take(),
              (Events{"status:" + kLoadingValuesText, "pump", "grid:clear", "row:00000007=first",
                      "error:Range check error.|" + kLoadingValuesText}));
    EXPECT_EQ(window.status, kLoadingValuesText);
}

TEST_F(Commands, ANameThatIsNoFileIsKeptAndReadsNothing) {
    const std::string good = write("good.gxt", twoTables());
    open(good);
    window.take();
    for (const std::string& missing : {(folder / "missing.gxt").string(), folder.string()}) {
        SCOPED_TRACE(missing);
        const std::string offered = state.fileName;
        open(missing);
        EXPECT_EQ(window.take(), (Events{"dialog:" + offered}));
        EXPECT_EQ(state.fileName, missing);
        EXPECT_EQ(window.status, good);
    }
    // Cancelled: the name confirmed last, which is no file, reads nothing either.
    open(std::nullopt);
    EXPECT_EQ(window.take(), (Events{"dialog:" + folder.string()}));
    // Chosen afterwards, a table of the earlier file ends with that name.
    choose(0);
    EXPECT_EQ(window.status, folder.string());
}

TEST_F(Commands, ACancelledOpenReadsTheNameConfirmedBeforeAgain) {
    EXPECT_TRUE(window.take().empty());
    open(std::nullopt);
    EXPECT_EQ(window.take(), (Events{"dialog:"})) << "nothing confirmed yet: nothing read";
    const std::string good = write("good.gxt", twoTables());
    open(good);
    window.take();
    open(std::nullopt);
    EXPECT_EQ(window.take(), (Events{"dialog:" + good, "status:" + kLoadingText, "pump",
                                     "list:clear", "name:MAIN", "name:EMPTY", "status:" + good}));
}

TEST_F(Commands, AFileOpenedByNameTakesItsFullPath) {
    const std::string good = write("good.gxt", twoTables());
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    core.openFile("good.gxt");
    std::filesystem::current_path(before);
    EXPECT_EQ(state.fileName, good);
    EXPECT_EQ(window.take(), (Events{"status:" + kLoadingText, "pump", "list:clear", "name:MAIN",
                                     "name:EMPTY", "status:" + good}));
}

TEST_F(Commands, InputMetWhileMessagesAreHandledRunsItsCommandThere) {
    const std::string a = write("a.gxt", twoTables());
    const std::string b = write("b.gxt", makeGxt({{"OTHER", {{3, "three"}}}}));
    open(a);
    window.take();
    // A click on a table met by the Open of another file: the table is read from the first
    // file's bytes, before the second file is, and ends with the name confirmed now.
    window.onPump = [this] { choose(0); };
    open(b);
    EXPECT_EQ(window.take(), (Events{"dialog:" + a, "status:" + kLoadingText, "pump",
                                     "status:" + kLoadingValuesText, "pump", "grid:clear",
                                     "row:00000001=Hello", "row:00000002=World", "status:" + b,
                                     "list:clear", "name:OTHER", "status:" + b}));
}

TEST_F(Commands, AnExitMetInsideACommandClosesTheWindowOnceTheCommandHasFinished) {
    const std::string good = write("good.gxt", twoTables());
    window.onPump = [this] { core.exit(); };
    open(good);
    EXPECT_EQ(window.take(), (Events{"dialog:", "status:" + kLoadingText, "pump", "list:clear",
                                     "name:MAIN", "name:EMPTY", "status:" + good, "close"}));
    EXPECT_TRUE(window.closed);

    // Outside a command it closes at once; an error inside still closes afterwards.
    FakeWindow other;
    GxtState otherState;
    ViewerCore otherCore(otherState, other, other, other);
    other.mayClose = [&otherCore] { return otherCore.mayCloseNow(); };
    other.shown = &otherCore.shown();
    otherCore.exit();
    EXPECT_EQ(other.take(), (Events{"close"}));
    other.onPump = [&otherCore] { otherCore.exit(); };
    other.chosen = 0;
    otherCore.showChosenTable();
    EXPECT_EQ(other.take(),
              (Events{"status:" + kLoadingValuesText, "pump", "grid:clear",
                      "message:Bad index in List Box|" + kLoadingValuesText, "close"}));
}

TEST_F(Commands, WhateverEndsACommandIsShownInTheErrorBoxAndGoesNoFurther) {
    struct Case {
        const char* name;
        std::function<void()> body;
        std::string shown;
    };
    const Case cases[] = {
        {"the range error", [] { throw RangeError(); }, "error:Range check error.|Ready"},
        {"an I/O error", [] { throw IoError(32); }, "error:I/O error 32.|Ready"},
        {"a text ending in a full stop", [] { throw std::runtime_error("Done."); },
         "error:Done.|Ready"},
        {"no memory", [] { throw std::bad_alloc(); }, "error:std::bad_alloc.|Ready"},
        {"anything else", [] { throw 42; }, "error:Unexpected error.|Ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NO_THROW(core.run(c.body));
        EXPECT_EQ(window.take(), (Events{c.shown}));
    }
    core.about();
    EXPECT_EQ(window.take(), (Events{"about"}));
}

}  // namespace
}  // namespace quorvel::testing
