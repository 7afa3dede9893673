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
//
// The build tree may lie in a folder that nobody cannot enter (root's home, a folder made by
// mktemp -d). So the child starts from a descriptor of the test program that root opened, and a
// test that starts other programs names them, runsUnprivileged({PROGRAM}), and starts each by
// startablePath(PROGRAM): the same path as root, a descriptor opened by root in the child.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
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

// Names the environment variable that hands the child its descriptors of programs: one line
// each, the descriptor's number, a space and the program's path.
inline constexpr const char* kProgramsVariable = "QUORVEL_UNPRIVILEGED_PROGRAMS";

// Runs args (args[0] looked up on PATH) with standard output and error collected, and with the
// environment of this process plus the given entries ("NAME=value").
inline ChildResult runCollecting(const std::vector<std::string>& args,
                                 const std::vector<std::string>& extraEnvironment = {}) {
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
    std::vector<std::string> extra(extraEnvironment);
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e) {
        envp.push_back(*e);
    }
    for (std::string& e : extra) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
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

// The path that starts a program: a descriptor that the child inherits. Through /proc/self/fd
// the kernel opens the program the descriptor holds without looking up its path again, so the
// folders on the way need not be open to the child's user.
inline std::string descriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Descriptors opened for a child, inherited by it (not closed on exec), closed here when done.
class InheritedDescriptors {
public:
    InheritedDescriptors() = default;
    InheritedDescriptors(const InheritedDescriptors&) = delete;
    InheritedDescriptors& operator=(const InheritedDescriptors&) = delete;
    ~InheritedDescriptors() {
        for (const int fd : fds_) {
            close(fd);
        }
    }

    // The descriptor of path, or -1 with errno set.
    int open(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd >= 0) {
            fds_.push_back(fd);
        }
        return fd;
    }

private:
    std::vector<int> fds_;
};

}  // namespace unprivileged_detail

// The path to start program by: program itself, except in the run as nobody that root's
// runsUnprivileged({program}) started, where it is the descriptor of program that root opened.
inline std::string startablePath(const std::string& program) {
    const char* list = std::getenv(unprivileged_detail::kProgramsVariable);
    if (list != nullptr && geteuid() != 0) {
        std::istringstream lines(list);
        std::string line;
        while (std::getline(lines, line)) {
            const std::size_t space = line.find(' ');
            if (space != std::string::npos &&
                line.compare(space + 1, std::string::npos, program) == 0) {
                return unprivileged_detail::descriptorPath(std::stoi(line.substr(0, space)));
            }
        }
    }
    return program;
}

// True when the caller is not root and should run the test's body itself. As root: runs the
// current test again as nobody and returns false, having reported the child's failures or
// marked the test skipped when no child can drop the privileges. programs are those that the
// test's body starts (by startablePath).
inline bool runsUnprivileged(const std::vector<std::string>& programs = {}) {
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
    InheritedDescriptors fds;
    const int self = fds.open("/proc/self/exe");
    if (self < 0) {
        ADD_FAILURE() << "cannot open the test program: " << std::strerror(errno);
        return false;
    }
    std::string list;
    for (const std::string& program : programs) {
        const int fd = fds.open(program);
        if (fd < 0) {
            ADD_FAILURE() << "cannot open " << program << ": " << std::strerror(errno);
            return false;
        }
        list += std::to_string(fd) + ' ' + program + '\n';
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + '.' + test->name();
    std::vector<std::string> args = asNobody();
    args.push_back(descriptorPath(self));
    args.push_back("--gtest_filter=" + name);
    const ChildResult child = runCollecting(args, {std::string(kProgramsVariable) + '=' + list});
    // Passed, and ran: a filter that matched nothing would pass as well.
    const bool passed =
        child.status == 0 && child.output.find("[       OK ] " + name) != std::string::npos;
    EXPECT_TRUE(passed) << "the test as nobody:\n" << child.output;
    return false;
}

}  // namespace quorvel::testing
