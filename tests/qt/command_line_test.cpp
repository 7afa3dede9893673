// The built viewer's command line, run as a separate process: --help and --version answered
// without a window, usage errors with status 64, the toolkit's own options left to it, "--"
// ending the options, and a name that is no file reported on standard error while the window
// starts as after a plain start.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

const std::string kViewer = QUORVEL_VIEWER_PATH;
const std::string kUsageStart = "usage: quorvel [FILE]";

// No display of any kind, and the X platform asked for: a program that tried to open a window
// would stop at once.
const EnvironmentChanges kNoDisplay = {
    {"DISPLAY", std::nullopt},
    {"WAYLAND_DISPLAY", std::nullopt},
    {"QT_QPA_PLATFORM", "xcb"},
};

std::vector<std::string> viewer(std::vector<std::string> args) {
    args.insert(args.begin(), kViewer);
    return args;
}

TEST(ViewerCommandLine, HelpVersionAndUsageErrorsNeedNoWindow) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // what standard output starts with
        std::string err;  // what standard error starts with
    };
    const std::string version = std::string("quorvel ") + QUORVEL_VERSION + "\n";
    const Case cases[] = {
        {{"--help"}, 0, kUsageStart, ""},
        {{"--version"}, 0, version, ""},
        {{"-platform", "offscreen", "--version"}, 0, version, ""},
        {{"--bogus"}, 64, "", "quorvel: unknown option --bogus\n" + kUsageStart},
        {{"-bogus", "a.gxt"}, 64, "", "quorvel: unknown option -bogus\n" + kUsageStart},
        {{"a.gxt", "b.gxt"}, 64, "", "quorvel: more than one file: b.gxt\n" + kUsageStart},
        {{"a.gxt", "--", "b.gxt"}, 64, "", "quorvel: more than one file: b.gxt\n" + kUsageStart},
        {{"--help", "a.gxt"}, 64, "", "quorvel: --help takes no other arguments\n" + kUsageStart},
        {{"--version", "--help"},
         64,
         "",
         "quorvel: --version takes no other arguments\n" + kUsageStart},
        {{"a.gxt", "-style"}, 64, "", "quorvel: -style needs a value\n" + kUsageStart},
        {{"--compare", "b.gxt"},
         64,
         "",
         "quorvel: --compare needs a FILE to compare\n" + kUsageStart},
        {{"a.gxt", "--compare"}, 64, "", "quorvel: --compare needs a value\n" + kUsageStart},
        {{"a.gxt", "--compare", "--", "c.gxt"},
         64,
         "",
         "quorvel: --compare needs a value\n" + kUsageStart},
        {{"a.gxt", "--compare="}, 64, "", "quorvel: --compare needs a value\n" + kUsageStart},
        {{"--help", "--compare", "b.gxt"},
         64,
         "",
         "quorvel: --help takes no other arguments\n" + kUsageStart},
        {{"a.gxt", "--names"}, 64, "", "quorvel: --names needs a LIST\n" + kUsageStart},
        {{"--names=", "a.gxt"}, 64, "", "quorvel: --names needs a LIST\n" + kUsageStart},
        {{"--names", "--", "a.gxt"}, 64, "", "quorvel: --names needs a LIST\n" + kUsageStart},
        {{"--names", "n.txt", "--help"},
         64,
         "",
         "quorvel: --help takes no other arguments\n" + kUsageStart},
        {{"--characters"}, 64, "", "quorvel: --characters needs a TABLE\n" + kUsageStart},
        {{"--code-page=1249", "a.gxt"},
         64,
         "",
         "quorvel: --code-page needs one of 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, "
         "1257, 1258\n" +
             kUsageStart},
        {{"--code-page", "cyrillic", "a.gxt"},
         64,
         "",
         "quorvel: --code-page needs one of 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, "
         "1257, 1258\n" +
             kUsageStart},
        {{"--code-page", "1251", "--characters", "t.txt"},
         64,
         "",
         "quorvel: one --characters or --code-page only\n" + kUsageStart},
        {{"--code-page", "1251", "--version"},
         64,
         "",
         "quorvel: --version takes no other arguments\n" + kUsageStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ChildProcess child({.args = viewer(c.args), .environment = kNoDisplay});
        ASSERT_EQ(child.problem(), "");
        EXPECT_EQ(child.waitForExit(20s), c.status);
        EXPECT_EQ(child.output().substr(0, c.out.size()), c.out);
        EXPECT_EQ(c.out.empty(), child.output().empty());
        EXPECT_EQ(child.error().substr(0, c.err.size()), c.err);
        EXPECT_EQ(c.err.empty(), child.error().empty());
    }
    // The help names every option of the viewer's own.
    ChildProcess help({.args = viewer({"--help"}), .environment = kNoDisplay});
    help.waitForExit(20s);
    for (const char* option : {"--help", "--version", "--compare", "--names", "--characters",
                               "--code-page", "--", "-platform"}) {
        EXPECT_NE(help.output().find(option), std::string::npos) << option;
    }
}

// The toolkit takes its options (here the platform, which must be the offscreen one for the
// program to start at all), a name that is no file is the one line on standard error, and the
// program goes on with its window.
TEST(ViewerCommandLine, ANameThatIsNoFileIsReportedAndTheWindowStartsAllTheSame) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("quorvel-command-line-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string missing = (folder / "missing.gxt").string();
    EnvironmentChanges environment = kNoDisplay;
    // The offscreen platform warns on standard error that it cannot pass size hints on.
    environment["QT_LOGGING_RULES"] = "default.warning=false";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"-platform", "offscreen", missing},
         "quorvel: " + missing + ": No such file or directory\n"},
        {{"--platform", "offscreen", "-style", "fusion", "no-such-folder/x.gxt"},
         "quorvel: no-such-folder/x.gxt: No such file or directory\n"},
        {{"-platform", "offscreen", "--", folder.string()},
         "quorvel: " + folder.string() + ": Is a directory\n"},
        // After "--" even a toolkit option is a file's name.
        {{"-platform", "offscreen", "--", "-platform"},
         "quorvel: -platform: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ChildProcess child({.args = viewer(c.args), .environment = environment});
        ASSERT_EQ(child.problem(), "");
        EXPECT_TRUE(child.waitForError(c.err, 20s)) << child.error();
        // The line comes once the window is shown; the program is still running.
        EXPECT_EQ(child.waitForExit(300ms), std::nullopt);
        EXPECT_EQ(child.error(), c.err);
        EXPECT_EQ(child.output(), "");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quorvel::testing
