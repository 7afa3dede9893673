// The tests' one way to start a program (tests/support/child_process.h), checked where it can go
// wrong: what reaches the child, what comes back, and a child that cannot be waited for.
#include <signal.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "child_process.h"

namespace quorvel::testing {
namespace {

TEST(ChildProcess, PassesArgumentsEnvironmentAndFolderAndCollectsWhatComesBack) {
    ASSERT_EQ(setenv("QUORVEL_CHILD_REMOVED", "still here", 1), 0);
    struct Case {
        const char* name;
        Launch launch;
        std::optional<int> status;
        std::string output;
        std::string error;
    };
    const std::string script =
        "printf '%s|%s|%s\\n' \"$0\" \"$QUORVEL_CHILD_SET\" \"${QUORVEL_CHILD_REMOVED-gone}\"; "
        "echo problem >&2; exit 3";
    const Case cases[] = {
        {"arguments and environment",
         {.args = {"sh", "-c", script, "first"},
          .environment = {{"QUORVEL_CHILD_SET", "set"}, {"QUORVEL_CHILD_REMOVED", std::nullopt}}},
         3,
         "first|set|gone\n",
         "problem\n"},
        {"standard error with the output, in order",
         {.args = {"sh", "-c", "echo a; echo b >&2; echo c"}, .errorIntoOutput = true},
         0,
         "a\nb\nc\n",
         ""},
        {"the folder", {.args = {"sh", "-c", "pwd"}, .folder = "/"}, 0, "/\n", ""},
        {"the output into a file of the caller's",
         {.args = {"sh", "-c", "echo lost"}, .outputPath = "/dev/null"},
         0,
         "",
         ""},
        {"ended by a signal", {.args = {"sh", "-c", "kill -9 $$"}}, 128 + SIGKILL, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Finished r = runToEnd(c.launch);
        EXPECT_EQ(r.problem, "");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.output, c.output);
        EXPECT_EQ(r.error, c.error);
    }
    unsetenv("QUORVEL_CHILD_REMOVED");
}

TEST(ChildProcess, AProgramThatCannotStartIsReported) {
    const Finished r = runToEnd({.args = {"/nonexistent/program"}});
    EXPECT_EQ(r.status, std::nullopt);
    EXPECT_EQ(r.problem, "cannot start /nonexistent/program: No such file or directory");
}

// With SIGCHLD ignored the system reaps the child itself and waitpid fails (ECHILD): the wait
// ends and says so, rather than trying again for ever.
TEST(ChildProcess, AChildThatCannotBeWaitedForEndsTheWait) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    ASSERT_EQ(sigaction(SIGCHLD, &ignore, &before), 0);
    ChildProcess child({.args = {"true"}});
    const std::optional<int> status = child.waitForExit();
    sigaction(SIGCHLD, &before, nullptr);
    EXPECT_EQ(status, std::nullopt);
    EXPECT_EQ(child.problem(), "cannot wait for the child: No child processes");
}

}  // namespace
}  // namespace quorvel::testing
