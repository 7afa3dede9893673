// The viewer's command line as the core parses it, over a toolkit's own options or none: which
// arguments are the toolkit's, which are the viewer's, and the usage errors either way. (The Qt
// viewer's whole command line, run as a program, is in tests/qt/command_line_test.cpp.)
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <quorvel/viewer_command_line.h>
#include "core_fixture.h"

namespace quorvel::testing {
namespace {

using Action = CommandLine::Action;

// The first list holds options that take the next argument as their value, the second those that
// stand alone, the third those that also take a value joined by "=". "style" is in the first and
// the third, so the cases below can give it as "--style fusion" or "-style=fusion".
const ToolkitOptions kToolkit{{"display", "style"}, {"reverse"}, {"style"}};
const ToolkitOptions kNone{};

// Takes the arguments by value, so putting the program's name in front leaves the caller's case as
// it was for its trace message.
CommandLine parsed(std::vector<std::string_view> args, const ToolkitOptions& toolkit) {
    // The name counts in toolkitArgc: "-display", ":1", "a.gxt" make 4 with it.
    args.insert(args.begin(), "quorvel");
    return parseCommandLine(args, toolkit);
}

// Each case is parsed from scratch. A run must give an empty problem, and a usage error must give
// exactly the text listed.
TEST(CommandLine, TheToolkitsOptionsAreItsOwnAndAnyOtherDashIsAUsageError) {
    struct Case {
        std::vector<std::string_view> args;
        const ToolkitOptions* toolkit;
        std::string problem;  // empty: runs
        std::optional<std::string> file;
        std::vector<std::string> given;  // the toolkit's options with a value
        // Counts the program's name and stops before "--": "-reverse -- -display" gives 2. It is
        // compared only for cases that run, so the numbers in the usage cases check nothing.
        int toolkitArgc;
    };
    // A toolkit option is known with one dash or two. One whose value is a separate argument is
    // listed in "given", while the joined "-style=fusion" runs but is not listed. A lone "-" is a
    // file's name, not an option.
    const Case cases[] = {
        {{"-display", ":1", "a.gxt"}, &kToolkit, "", "a.gxt", {"display"}, 4},
        {{"--style", "fusion", "-reverse", "a.gxt"}, &kToolkit, "", "a.gxt", {"style"}, 5},
        {{"-style=fusion", "a.gxt"}, &kToolkit, "", "a.gxt", {}, 3},
        // After "--" a toolkit's option is a file's name, and the toolkit sees nothing after it.
        {{"-reverse", "--", "-display"}, &kToolkit, "", "-display", {}, 2},
        {{"a.gxt", "-display"}, &kToolkit, "-display needs a value", {}, {}, 3},
        {{"-display", "--", "a.gxt"}, &kToolkit, "-display needs a value", {}, {}, 2},
        {{"-reverse=1"}, &kToolkit, "unknown option -reverse=1", {}, {}, 2},
        // A toolkit with no options of its own: every one is unknown.
        {{"-display", ":1", "a.gxt"}, &kNone, "unknown option -display", {}, {}, 4},
        {{"-reverse"}, &kNone, "unknown option -reverse", {}, {}, 2},
        {{"-style=fusion"}, &kNone, "unknown option -style=fusion", {}, {}, 2},
        {{"-", "--names", "n.txt"}, &kNone, "", "-", {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLine line = parsed(c.args, *c.toolkit);
        EXPECT_EQ(line.action, c.problem.empty() ? Action::Run : Action::Usage);
        EXPECT_EQ(line.problem, c.problem);
        // After a usage error only the action and the problem are checked, not the other fields.
        if (c.problem.empty()) {
            EXPECT_EQ(line.file, c.file);
            EXPECT_EQ(line.toolkitOptionsGiven, c.given);
            EXPECT_EQ(line.toolkitArgc, c.toolkitArgc);
        }
    }
}

TEST(CommandLine, TheViewersOwnOptionsAreTheSameWhateverTheToolkit) {
    for (const ToolkitOptions* toolkit : {&kToolkit, &kNone}) {
        // Mixes separate and joined values, with the file's name between options. Repeated --names
        // add up in the order given, so "a.txt" comes before "b.txt".
        const CommandLine line = parsed({"--names", "a.txt", "--code-page=1251", "--names=b.txt",
                                         "x.gxt", "--compare", "y.gxt"},
                                        *toolkit);
        EXPECT_EQ(line.action, Action::Run);
        EXPECT_EQ(line.file, "x.gxt");
        EXPECT_EQ(line.compare, "y.gxt");
        EXPECT_EQ(line.names, (std::vector<std::string>{"a.txt", "b.txt"}));
        // Stops the test here when no characters were parsed, as the next lines dereference the
        // optional.
        ASSERT_TRUE(line.characters);
        EXPECT_EQ(line.characters->kind, CharactersChoice::Kind::CodePage);
        EXPECT_EQ(line.characters->codePage, 1251);
        EXPECT_EQ(parsed({"--version"}, *toolkit).action, Action::Version);
        EXPECT_EQ(parsed({"--help", "x.gxt"}, *toolkit).problem, "--help takes no other arguments");
    }
}

TEST(CommandLine, TheOtherFilesCharactersComeWithTheComparison) {
    using Choice = CharactersChoice::Kind;
    struct Case {
        std::vector<std::string_view> args;
        std::string problem;  // empty: runs
        std::optional<Choice> other;
        std::string value;  // the table's name, or the code page's number
    };
    // The usage errors cover an option without --compare, without a value, with a number not built
    // in, and both options at once. In the last case --help is the problem reported, though
    // --other-code-page has no --compare either.
    const Case cases[] = {
        {{"a.gxt", "--compare", "b.gxt", "--other-characters", "t.txt"}, "", Choice::File, "t.txt"},
        {{"a.gxt", "--other-code-page=1251", "--compare=b.gxt"}, "", Choice::CodePage, "1251"},
        {{"a.gxt", "--compare", "b.gxt"}, "", std::nullopt, ""},
        // FILE's characters and OTHER's apart.
        {{"--code-page", "1252", "a.gxt", "--compare", "b.gxt", "--other-code-page", "1250"},
         "",
         Choice::CodePage,
         "1250"},
        {{"a.gxt", "--other-code-page", "1251"},
         "--other-code-page needs --compare OTHER",
         std::nullopt,
         ""},
        {{"a.gxt", "--other-characters", "t.txt"},
         "--other-characters needs --compare OTHER",
         std::nullopt,
         ""},
        {{"a.gxt", "--compare", "b.gxt", "--other-characters"},
         "--other-characters needs a TABLE",
         std::nullopt,
         ""},
        {{"a.gxt", "--compare", "b.gxt", "--other-code-page", "1249"},
         "--other-code-page needs one of 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, "
         "1258",
         std::nullopt,
         ""},
        {{"a.gxt", "--compare", "b.gxt", "--other-code-page", "1251", "--other-characters", "t"},
         "one --other-characters or --other-code-page only",
         std::nullopt,
         ""},
        {{"--help", "--other-code-page", "1251"},
         "--help takes no other arguments",
         std::nullopt,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLine line = parsed(c.args, kNone);
        EXPECT_EQ(line.problem, c.problem);
        EXPECT_EQ(line.action, c.problem.empty() ? Action::Run : Action::Usage);
        // A usage error has no characters to compare, so the case ends here.
        if (!c.problem.empty()) {
            continue;
        }
        // Both must be set or both unset before either is dereferenced below.
        ASSERT_EQ(line.otherCharacters.has_value(), c.other.has_value());
        if (c.other) {
            EXPECT_EQ(line.otherCharacters->kind, *c.other);
            // One expected string serves both kinds: a table's path as it is, a code page's number
            // as text, so 1251 is compared as "1251".
            EXPECT_EQ(*c.other == Choice::File ? line.otherCharacters->path
                                               : std::to_string(line.otherCharacters->codePage),
                      c.value);
        }
    }
    EXPECT_NE(helpText("", "").find("  --other-characters TABLE, --other-code-page N\n"),
              std::string::npos);
}

// The first note goes inside the text, just before --compare, and the second at its very end.
TEST(CommandLine, TheHelpCarriesTheToolkitsNotes) {
    const std::string help = helpText("Reported HERE.", "Toolkit options: -x.\n");
    EXPECT_EQ(help.substr(0, usageText().size()), usageText());
    EXPECT_NE(help.find("opened the\nsame way. Reported HERE.\n\n  --compare OTHER"),
              std::string::npos);
    // Begins with the end of the last option's line, so the blank line between the options and the
    // toolkit's note is checked too.
    const std::string note = "name\n\nToolkit options: -x.\n";
    EXPECT_EQ(help.substr(help.size() - note.size()), note);
    // No toolkit note: the options end the text.
    const std::string bare = helpText("Reported HERE.", "");
    // Ends in a single newline, so a blank line left behind for the absent note would fail.
    const std::string last = "  --           ends the options: what follows is the file's name\n";
    EXPECT_EQ(bare.substr(bare.size() - last.size()), last);
}

// Gives these checks a suite name of their own over the fixture's folder and write().
class NoFileProblem : public CoreTest {};

TEST_F(NoFileProblem, SaysWhyANameIsNoFileToOpen) {
    const std::string file = write("good.gxt", makeGxt({{"A", {{1, "x"}}}}));
    // The local name hides the fixture's folder, which is why the member is reached through
    // this->. The directory's name ends in .gxt, so the extension alone cannot make it pass as a
    // file.
    const std::string folder = (this->folder / "folder.gxt").string();
    std::filesystem::create_directories(folder);
    // Never created, so the name leads to nothing on disk.
    const std::string missing = (this->folder / "missing.gxt").string();
    // No value means there is no problem; otherwise the result is a whole line, with the program's
    // name in front and a newline at the end.
    EXPECT_EQ(noFileProblem(file), std::nullopt);
    EXPECT_EQ(noFileProblem(folder), "quorvel: " + folder + ": Is a directory\n");
    EXPECT_EQ(noFileProblem(missing), "quorvel: " + missing + ": No such file or directory\n");
    EXPECT_EQ(noFileProblem(""), "quorvel: : No such file or directory\n");
}

}  // namespace
}  // namespace quorvel::testing
