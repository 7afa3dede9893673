// Runs a test as an unprivileged user where the tests run as root (as CI runs them), for the
// checks that only permission bits can make fail: the superuser reads every file.
//
//     TEST_F(FileTest, UnreadableFileIsAccessDenied) {
//         if (!quorvel::testing::runsUnprivileged()) {
//             return;  // run and checked in a child process as nobody, or skipped with a reason
//         }
//         ...
//     }
//
// As root, the current test is run again by the same test program in a child process that
// setpriv starts as the user and group nobody with no supplementary groups; the child's failures
// are reported here. Where that is impossible (no setpriv, or no right to change users) the test
// is skipped with the reason.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace quorvel::testing {

namespace unprivileged_detail {

struct ChildResult {
    int status = -1;  // exit status, or 128 + signal number; -1 when it could not start
    std::string output;
};

// Runs args (args[0] looked up on PATH) with standard output and error collected.
inline ChildResult runCollecting(const std::vector<std::string>& args) {
    char outputPath[] = "/tmp/quorvel-unprivileged-XXXXXX";
    const int fd = mkstemp(outputPath);
    ChildResult result;
    if (fd < 0) {
        result.output = std::string("no temporary file: ") + std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    std::vector<std::string> copies(args);
    std::vector<char*> argv;
    for (std::string& a : copies) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
    if (rc == 0) {
        int wstatus = 0;
        while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
        }
        result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        std::ifstream in(outputPath, std::ios::binary);
        result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        result.output = std::string("cannot start ") + args[0] + ": " + std::strerror(rc);
    }
    unlink(outputPath);
    return result;
}

// setpriv's arguments that start a program as nobody (65534) with no supplementary groups.
inline std::vector<std::string> asNobody() {
    return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
}

}  // namespace unprivileged_detail

// True when the caller is not root and should run the test's body itself. As root: runs the
// current test again as nobody and returns false, having reported the child's failures or
// marked the test skipped when no child can drop the privileges.
inline bool runsUnprivileged() {
    using namespace unprivileged_detail;
    if (geteuid() != 0) {
        return true;
    }
    const ChildResult probe = [] {
        std::vector<std::string> args = asNobody();
        args.push_back("true");
        return runCollecting(args);
    }();
    if (probe.status != 0) {
        // GTEST_SKIP returns from the function it is written in, which must return nothing.
        [&] {
            GTEST_SKIP() << "running as root, and no child process can become nobody to check "
                            "what permission bits stop (setpriv: "
                         << probe.output << ")";
        }();
        return false;
    }
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        ADD_FAILURE() << "cannot find the test program: " << std::strerror(errno);
        return false;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + '.' + test->name();
    std::vector<std::string> args = asNobody();
    args.push_back(std::string(self, static_cast<std::size_t>(length)));
    args.push_back("--gtest_filter=" + name);
    const ChildResult child = runCollecting(args);
    // Passed, and ran: a filter that matched nothing would pass as well.
    const bool passed =
        child.status == 0 && child.output.find("[       OK ] " + name) != std::string::npos;
    EXPECT_TRUE(passed) << "the test as nobody:\n" << child.output;
    return false;
}

}  // namespace quorvel::testing
