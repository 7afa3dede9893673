// A program started as a separate process with its own environment, standard input from
// /dev/null and standard output and error each into a file, for the tests that check what a
// built program prints and how it exits, and for one that keeps running (a window) until it is
// ended.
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

class ChildProcess {
public:
    // Starts program with args (program's name first); environment: this process's, with each
    // of changes set, or removed when its value is nothing.
    ChildProcess(const std::vector<std::string>& args,
                 const std::map<std::string, std::optional<std::string>>& changes)
        : outPath_(temporaryPath()), errPath_(temporaryPath()) {
        std::map<std::string, std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            const std::size_t equals = entry.find('=');
            env[entry.substr(0, equals)] =
                equals == std::string::npos ? "" : entry.substr(equals + 1);
        }
        for (const auto& [name, value] : changes) {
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
        std::vector<std::string> argCopies(args);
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

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        startError_ = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (startError_ != 0) {
            pid_ = -1;
        }
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    ~ChildProcess() {
        end();
        unlink(outPath_.c_str());
        unlink(errPath_.c_str());
    }

    // Empty when the program started; otherwise why not.
    std::string startProblem() const {
        return startError_ == 0 ? std::string() : std::strerror(startError_);
    }

    // Waits until it has exited, for at most timeout; its exit status, or 128 + the signal that
    // ended it; nothing when it is still running.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!status_ && pid_ > 0) {
            int wstatus = 0;
            const pid_t done = waitpid(pid_, &wstatus, WNOHANG);
            if (done == pid_) {
                status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
            } else if (done < 0 && errno != EINTR) {
                break;
            } else if (std::chrono::steady_clock::now() >= deadline) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return status_;
    }

    // Waits until standard error holds text, for at most timeout; whether it does.
    bool waitForError(const std::string& text, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (error().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline || (pid_ > 0 && waitForExit({}))) {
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
        if (!waitForExit(std::chrono::seconds(10))) {
            kill(pid_, SIGKILL);
            waitForExit(std::chrono::seconds(10));
        }
    }

    std::string output() const { return readWhole(outPath_); }
    std::string error() const { return readWhole(errPath_); }

private:
    static std::string temporaryPath() {
        char path[] = "/tmp/quorvel-child-XXXXXX";
        const int fd = mkstemp(path);
        if (fd >= 0) {
            close(fd);
        }
        return path;
    }

    static std::string readWhole(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string outPath_;
    std::string errPath_;
    pid_t pid_ = -1;
    int startError_ = 0;
    std::optional<int> status_;
};

}  // namespace quorvel::testing
