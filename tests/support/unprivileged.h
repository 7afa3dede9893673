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
//
// A program that root runs by hand (the model's fresh seeds) can instead replace itself by the
// same program run as nobody: runAsNobodyWherePossible(argv).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"

namespace quorvel::testing {

namespace unprivileged_detail {

// Names the environment variable that hands the child its descriptors of programs: one line
// each, the descriptor's number, a space and the program's path.
inline constexpr const char* kProgramsVariable = "QUORVEL_UNPRIVILEGED_PROGRAMS";

// setpriv's arguments that start a program as nobody (65534) with no supplementary groups.
inline std::vector<std::string> asNobody() {
    return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
}

// Empty when a child can become nobody; otherwise what stops it.
inline std::string whyNoChildBecomesNobody() {
    std::vector<std::string> args = asNobody();
    args.push_back("true");
    const Finished probe = runToEnd({.args = args, .errorIntoOutput = true});
    if (probe.status == 0) {
        return {};
    }
    return probe.problem.empty() ? probe.output : probe.problem;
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
    if (const std::string why = whyNoChildBecomesNobody(); !why.empty()) {
        // GTEST_SKIP returns from the function it is written in, which must return nothing.
        [&] {
            GTEST_SKIP() << "running as root, and no child process can become nobody to check "
                            "what permission bits stop (setpriv: "
                         << why << ")";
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
    const Finished child = runToEnd(
        {.args = args, .environment = {{kProgramsVariable, list}}, .errorIntoOutput = true});
    // Passed, and ran: a filter that matched nothing would pass as well.
    const bool passed =
        child.status == 0 && child.output.find("[       OK ] " + name) != std::string::npos;
    EXPECT_TRUE(passed) << "the test as nobody:\n" << child.problem << child.output;
    return false;
}

// For a program that root runs by hand: as root, where a child can become nobody, replaces this
// process by the same program with the same arguments (argv, ended by a null) run as nobody, and
// does not return. Otherwise returns: empty when not root, else why it stays root.
inline std::string runAsNobodyWherePossible(char** argv) {
    using namespace unprivileged_detail;
    if (geteuid() != 0) {
        return {};
    }
    if (std::string why = whyNoChildBecomesNobody(); !why.empty()) {
        return why;
    }
    // Left open for the program that setpriv starts; see descriptorPath.
    const int self = ::open("/proc/self/exe", O_RDONLY);
    if (self < 0) {
        return std::string("cannot open this program: ") + std::strerror(errno);
    }
    std::vector<std::string> args = asNobody();
    args.push_back(descriptorPath(self));
    for (char** a = argv + 1; *a != nullptr; ++a) {
        args.emplace_back(*a);
    }
    std::vector<char*> pointers;
    for (std::string& a : args) {
        pointers.push_back(a.data());
    }
    pointers.push_back(nullptr);
    execvp(pointers.front(), pointers.data());
    const std::string why = std::string("cannot start setpriv: ") + std::strerror(errno);
    close(self);
    return why;
}

}  // namespace quorvel::testing
