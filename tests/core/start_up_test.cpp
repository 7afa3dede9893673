// What the command line asks for at start: posted to a fake event loop, run in order (the
// characters, the names lists, the file, then the comparison), and names that are no file reported
// at once, opening or comparing nothing.
#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <quorvel/start_up.h>
#include "core_fixture.h"
#include "cyrillic_fixture.h"

namespace quorvel::testing {
namespace {

using Events = std::vector<std::string>;

class StartUp : public CoreTest {
protected:
    // Posts to `loop`, and keeps what is reported ("NAME: WHY") and how many pieces were
    // waiting then.
    StartUpShell fakeShell() {
        return {[this](std::function<void()> work) { loop.push_back(std::move(work)); },
                [this](const std::vector<NoFile>& problems) {
                    EXPECT_TRUE(reported.empty()) << "reported once";
                    for (const NoFile& p : problems) {
                        reported.push_back(p.boxLine());
                    }
                    waitingAtReport = loop.size();
                }};
    }

    // The event loop: each piece in the order posted.
    void runLoop() {
        while (!loop.empty()) {
            const std::function<void()> work = std::move(loop.front());
            loop.pop_front();
            work();
        }
    }

    std::string writeText(const std::string& name, const std::string& text) {
        return write(name, std::vector<unsigned char>(text.begin(), text.end()));
    }

    std::deque<std::function<void()>> loop;
    std::vector<std::string> reported;
    std::size_t waitingAtReport = 0;
};

TEST_F(StartUp, RunsOnceTheLoopRunsInItsOrder) {
    const std::string file = write("cyrillic.gxt", cyrillicFile());
    const std::string other = write("other.gxt", makeGxt({{kCyrillicName, {{1, "other"}}}}));
    const std::string table = writeText("cyrillic.txt", kCyrillicTable);
    const std::string names = writeText("names.txt", "HELLO\n");
    const std::string bad = writeText("bad.txt", std::string("OK\n\0\n", 5));
    CommandLine line;
    line.file = file;
    line.compare = other;
    line.names = {names, bad};
    line.characters = CharactersChoice{CharactersChoice::Kind::File, 0, table};

    startUp(core, line, fakeShell());
    EXPECT_EQ(window.take(), Events{}) << "nothing before the event loop runs";
    runLoop();
    // The characters before the file is read (its table's name through them), the second list's
    // message before the open (the status line still "Ready"), the comparison after it.
    EXPECT_EQ(window.take(), (Events{"characters:" + table, "names:1",
                                     "message:" + bad + ":2: a zero byte: not a text file|Ready",
                                     "status:Loading, please wait...", "pump", "list:clear",
                                     "name:Ста", "status:" + file}));
    EXPECT_EQ(window.comparedFile, other);
    EXPECT_TRUE(window.panelShown);
    // Its one table's two entries differ (one changed, one missing): the file was read first.
    EXPECT_EQ(window.tableMarks, (std::vector<std::size_t>{2}));
    EXPECT_EQ(reported, std::vector<std::string>{});
}

TEST_F(StartUp, ANameThatIsNoFileOpensOrComparesNothingAndIsReportedAtOnce) {
    const std::string good = write("good.gxt", makeGxt({{"MAIN", {{1, "x"}}}}));
    const std::string missing = (folder / "missing.gxt").string();
    const std::string aFolder = (folder / "folder.gxt").string();
    std::filesystem::create_directories(aFolder);
    const std::string throughAFile = good + "/x.gxt";
    struct Case {
        std::string file;
        std::optional<std::string> compare;
        std::vector<std::string> reported;  // "NAME: WHY"
        std::string status;                 // after the loop has run
    };
    const Case cases[] = {
        // The other name is not looked at when the file is missing.
        {missing, missing + "-other", {missing + ": No such file or directory"}, "Ready"},
        {aFolder, std::nullopt, {aFolder + ": Is a directory"}, "Ready"},
        {throughAFile, std::nullopt, {throughAFile + ": " + std::strerror(ENOTDIR)}, "Ready"},
        // The file opens; the comparison does not start.
        {good, missing, {missing + ": No such file or directory"}, good},
        {good, aFolder, {aFolder + ": Is a directory"}, good},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " --compare " + c.compare.value_or("(none)"));
        GxtState fresh;
        FakeWindow shown;
        ViewerCore viewer(fresh, shown, shown, shown);
        reported.clear();
        CommandLine line;
        line.file = c.file;
        line.compare = c.compare;
        line.names = {writeText("names.txt", "HELLO\n")};
        startUp(viewer, line, fakeShell());
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(waitingAtReport, loop.size()) << "reported after everything is posted";
        EXPECT_EQ(shown.take(), Events{}) << "before the loop runs";
        runLoop();
        EXPECT_EQ(shown.status, c.status);
        EXPECT_EQ(fresh.fileName, c.status == "Ready" ? "" : c.file) << "no name confirmed";
        EXPECT_EQ(shown.shownNames, &viewer.keyNames()) << "the names list loaded all the same";
        EXPECT_FALSE(shown.panelShown);
        EXPECT_EQ(shown.comparedFile, "");
    }
}

// FILE --compare OTHER --other-characters TABLE: OTHER's texts through TABLE, FILE's through
// its own.
TEST_F(StartUp, TheOtherFileIsComparedThroughTheCharactersGivenForIt) {
    const std::string file = write("english.gxt", makeGxt({{"MAIN", {{1, "Stats"}}}}));
    const std::string other = write("russian.gxt", makeGxt({{"MAIN", {{1, kCyrillicText}}}}));
    const std::string table = writeText("cyrillic.txt", kCyrillicTable);
    CommandLine line;
    line.file = file;
    line.compare = other;
    line.otherCharacters = CharactersChoice{CharactersChoice::Kind::File, 0, table};
    startUp(core, line, fakeShell());
    runLoop();
    ASSERT_TRUE(core.compare().comparing());
    const CompareRowList& list = core.compare().rows();
    ASSERT_EQ(list.rows.size(), 1u);
    ASSERT_NE(list.otherCharacters, nullptr);
    EXPECT_EQ(list.otherCharacters->description(), table);
    EXPECT_EQ(list.otherSide(core.characters()).toUtf8(*list.rows[0].otherText), "Статистика");
    EXPECT_EQ(core.characters().description(), "Windows-1252") << "FILE's own unchanged";
}

TEST(StartUpText, TheConsoleAndTheBoxSayTheSameInTheirOwnForms) {
    const std::vector<NoFile> problems = {{"a.gxt", "No such file or directory"},
                                          {"b", "Is a directory"}};
    EXPECT_EQ(consoleText(problems),
              "quorvel: a.gxt: No such file or directory\nquorvel: b: Is a directory\n");
    EXPECT_EQ(boxText(problems), "a.gxt: No such file or directory\nb: Is a directory");
    EXPECT_EQ(boxText({problems[0]}), "a.gxt: No such file or directory");
}

}  // namespace
}  // namespace quorvel::testing
