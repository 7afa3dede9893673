// The one way the tests start another program: as a separate process with its own environment,
// standard input from /dev/null and standard output and error each into a file (or both into
// one), for the tests that check what a built program prints and how it exits, for one that
// keeps running (a window) until it is ended, and for the runs as another user.
//
//     const Finished r = runToEnd({.args = {"/usr/bin/prlimit", "--as=1000000", "--", tool}});
//     ChildProcess window({.args = {viewer, "a.gxt"}, .environment = {{"DISPLAY", ":1"}}});
//
// Waiting goes on after an interruption (EINTR) and after nothing else: a child that cannot be
// waited for is reported (problem()), never waited for again.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quorvel::testing {

// The child's environment: this process's, with each name set to its value, or removed when
// the value is nothing.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// What to start, and how.
struct Launch {
    // The program's name first; a name without a slash is looked up on PATH.
    std::vector<std::string> args;
    EnvironmentChanges environment = {};
    // The file to start when it is not args[0] (a descriptor's path, see unprivileged.h); the
    // program is still told args[0] as its name.
    std::string file = {};
    // The folder it starts in; this process's when empty.
    std::string folder = {};
    // Standard output into this file rather than one of the child's own; output() then reads
    // nothing (a device such as /dev/full has no end to read).
    std::string outputPath = {};
    // Standard error into the same file as standard output, in the order they were written;
    // error() then reads nothing.
    bool errorIntoOutput = false;
};

class ChildProcess {
public:
    explicit ChildProcess(const Launch& launch) {
        if (launch.args.empty()) {
            problem_ = "nothing to start";
            return;
        }
        std::map<std::string, std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            const std::size_t equals = entry.find('=');
            env[entry.substr(0, equals)] =
                equals == std::string::npos ? "" : entry.substr(equals + 1);
        }
        for (const auto& [name, value] : launch.environment) {
            if (value) {
                env[name] = *value;
            } else {
                env.erase(name);
            }
        }
        std::vector<std::string> entries;
        for (const auto& [name, value] : env) {
            entries.push_back(name + '=' + value);
        }
        std::vector<std::string> argCopies(launch.args);
        std::vector<char*> argv;
        for (std::string& a : argCopies) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : entries) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);

        const bool ownOutput = launch.outputPath.empty();
        if ((ownOutput && !makeTemporary(outPath_)) ||
            (!launch.errorIntoOutput && !makeTemporary(errPath_))) {
            problem_ = std::string("no temporary file: ") + std::strerror(errno);
            return;
        }
        const std::string& outputPath = ownOutput ? outPath_ : launch.outputPath;
        constexpr int kWrite = O_WRONLY | O_CREAT | O_TRUNC;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!launch.folder.empty()) {
            posix_spawn_file_actions_addchdir_np(&actions, launch.folder.c_str());
        }
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), kWrite, 0600);
        if (launch.errorIntoOutput) {
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        } else {
            posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), kWrite, 0600);
        }
        const std::string& file = launch.file.empty() ? launch.args.front() : launch.file;
        const int error =
            posix_spawnp(&pid_, file.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            pid_ = -1;
            problem_ = "cannot start " + launch.args.front() + ": " + std::strerror(error);
        }
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    ~ChildProcess() {
        end();
        for (const std::string* path : {&outPath_, &errPath_}) {
            if (!path->empty()) {
                unlink(path->c_str());
            }
        }
    }

    // Empty when the program started and, as far as it was waited for, could be; otherwise why
    // not.
    const std::string& problem() const { return problem_; }

    // Waits until it has exited: its exit status, or 128 + the signal that ended it; nothing
    // when it could not be started or waited for (problem() says why).
    std::optional<int> waitForExit() {
        while (!status_ && pid_ > 0) {
            int wstatus = 0;
            const pid_t done = waitpid(pid_, &wstatus, 0);
            if (done == pid_) {
                exited(wstatus);
            } else if (done < 0 && errno != EINTR) {
                lost();
            }
        }
        return status_;
    }

    // The same, for at most timeout; nothing also when it is still running then.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!status_ && pid_ > 0) {
            int wstatus = 0;
            const pid_t done = waitpid(pid_, &wstatus, WNOHANG);
            if (done == pid_) {
                exited(wstatus);
            } else if (done < 0 && errno != EINTR) {
                lost();
            } else if (std::chrono::steady_clock::now() >= deadline) {
                break;
            } else if (done == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return status_;
    }

    // Waits until standard error holds text, for at most timeout; whether it does.
    bool waitForError(const std::string& text, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (error().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline || pid_ <= 0 || waitForExit({})) {
                return error().find(text) != std::string::npos;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Ends it (SIGTERM, then SIGKILL) if it is still running.
    void end() {
        if (pid_ <= 0 || waitForExit({})) {
            return;
        }
        kill(pid_, SIGTERM);
        if (!waitForExit(std::chrono::seconds(10)) && pid_ > 0) {
            kill(pid_, SIGKILL);
            waitForExit(std::chrono::seconds(10));
        }
    }

    std::string output() const { return readWhole(outPath_); }
    std::string error() const { return readWhole(errPath_); }

private:
    static bool makeTemporary(std::string& path) {
        char name[] = "/tmp/quorvel-child-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) {
            return false;
        }
        close(fd);
        path = name;
        return true;
    }

    static std::string readWhole(const std::string& path) {
        if (path.empty()) {
            return {};
        }
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void exited(int wstatus) {
        status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    }

    // waitpid failed for another reason than an interruption: the child is no longer ours to
    // wait for or to end.
    void lost() {
        problem_ = std::string("cannot wait for the child: ") + std::strerror(errno);
        pid_ = -1;
    }

    std::string outPath_;
    std::string errPath_;
    pid_t pid_ = -1;
    std::string problem_;
    std::optional<int> status_;
};

// A program run to its end.
struct Finished {
    std::optional<int> status;  // as ChildProcess::waitForExit gives it
    std::string output;
    std::string error;
    std::string problem;  // why there is no status
};

inline Finished runToEnd(const Launch& launch) {
    ChildProcess child(launch);
    Finished finished;
    finished.status = child.waitForExit();
    finished.output = child.output();
    finished.error = child.error();
    finished.problem = child.problem();
    return finished;
}

}  // namespace quorvel::testing
