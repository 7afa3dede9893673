/*
 * Times work and programs and measures their peak memory, with a fresh process for each memory
 * figure. Memory figures travel as text: inChild() starts this same program again with its output
 * on a pipe, the child prints "peak=" and other pairs through runChildFigure() or
 * programPeakChild(), and the parent parses them. Programs are started by spawnWithOutput() and
 * must then be waited for, by succeeded() where only status 0 will do or by wait4() where the
 * status or the memory used is wanted. The fastest run counts, as disturbances from the rest of
 * the system mostly add time.
 */
#include "measure.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

extern char** environ;

namespace quorvel::bench {

namespace {

using Clock = std::chrono::steady_clock;

// A line of /proc/self/status ("VmRSS:", "VmHWM:"), in bytes.
std::uint64_t statusBytes(const char* field) {
    // The number follows the field's name after blanks and is in units of 1,024 bytes: "VmRSS:
    // 2048 kB" gives 2,097,152. A field that is not there gives 0.
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) {
            std::istringstream rest(line.substr(std::strlen(field)));
            std::uint64_t kb = 0;
            rest >> kb;
            return kb * 1024;
        }
    }
    return 0;
}

}  // namespace

double bestSeconds(int reps, const std::function<void()>& f) {
    // Any real time is below infinity, so the first run sets the figure; with no runs, infinity is
    // returned.
    double best = std::numeric_limits<double>::infinity();
    for (int r = 0; r < reps; ++r) {
        const auto start = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

namespace {

// Starts a program with its standard output on fd, without a shell in between (a path given
// on the command line is passed as it is). Returns its process id, or -1.
pid_t spawnWithOutput(const std::vector<std::string>& argv, int fd) {
    std::vector<char*> args;
    for (const auto& a : argv) {
        // The pointers borrow the strings in `argv`, which outlive the call. The cast is needed
        // because posix_spawn takes pointers to non-const characters.
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on descriptor 1 stays open through the exec even when `fd` was opened with
    // O_CLOEXEC, since dup2 does not pass that flag on.
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    pid_t pid = -1;
    // args[0] must be a path, since posix_spawn does not search PATH. The child gets the
    // environment as it is now, so a variable such as LC_ALL set just before the call reaches it.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// True when the process ended normally with status 0.
bool succeeded(pid_t pid) {
    int status = 0;
    // A failed start must be caught before the wait: waitpid() with -1 would wait for any child at
    // all. The wait also reaps the process, so this can be asked once for each one.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace

ChildFigure inChild(const std::string& name, const std::string& arg) {
    char self[4096] = {};
    int fds[2];
    // readlink() writes no closing zero; the cleared array, with one byte held back, supplies it.
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0 || ::pipe(fds) != 0) {
        return {};
    }
    std::fflush(nullptr);
    const pid_t pid = spawnWithOutput({self, "--figure", name, arg}, fds[1]);
    ::close(fds[1]);
    // The parent's write end has to be closed before reading starts, or the pipe would never
    // report its end. Reading comes before waiting, because a child with more to say than the pipe
    // holds would block while the parent waited for it.
    std::string said;
    char chunk[256];
    ssize_t n = 0;
    while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0) {
        said.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // "peak=BYTES" and a "NAME=VALUE" for each value, separated by spaces.
    ChildFigure figure;
    bool peakSaid = false;
    std::istringstream words(said);
    std::string word;
    while (words >> word) {
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos) {
            return {};
        }
        const std::string name = word.substr(0, equals);
        const std::string value = word.substr(equals + 1);
        if (name == "peak") {
            figure.peakBytes = std::stoull(value);
            peakSaid = true;
        } else {
            figure.values[name] = std::stod(value);
        }
    }
    // The wait comes first in the test, so the child is reaped even when it gave no peak. If it
    // could not start, the text read is empty and the figure returned has `ok` false.
    if (!succeeded(pid) || !peakSaid) {
        return {};
    }
    figure.ok = true;
    return figure;
}

int runChildFigure(const std::function<void()>& prepare,
                   const std::function<void(ChildFigure&)>& work) {
    prepare();
    {  // Start the peak over from here, so that it measures the work alone.
        std::ofstream("/proc/self/clear_refs") << "5";
    }
    // Taken after `prepare` and the reset, so that what is already resident can be subtracted.
    // With 40 MB here and a peak of 100 MB, 60 MB are reported; a peak below the start gives 0
    // instead of wrapping round.
    const std::uint64_t before = statusBytes("VmRSS:");
    ChildFigure figure;
    work(figure);
    const std::uint64_t peak = statusBytes("VmHWM:");
    std::printf("peak=%llu", static_cast<unsigned long long>(peak > before ? peak - before : 0));
    // inChild() splits at blanks and at the first equals sign, so a value's name must contain
    // neither.
    for (const auto& [name, value] : figure.values) {
        std::printf(" %s=%.9f", name.c_str(), value);
    }
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

double bestProgramSeconds(int reps, const std::vector<std::string>& argv) {
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    double best = std::numeric_limits<double>::infinity();
    for (int r = 0; r < reps && devNull >= 0; ++r) {
        const auto start = Clock::now();
        // Any status but 0 spoils the whole figure, not just one run; grep, for one, ends with 1
        // when it finds nothing.
        if (!succeeded(spawnWithOutput(argv, devNull))) {
            best = -1;
            break;
        }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (devNull >= 0) {
        ::close(devNull);
    }
    return best;
}

bool runProgramToFile(const std::vector<std::string>& argv, const std::string& path) {
    // An earlier file at the path is emptied first. A program that fails may still leave part of
    // its output there.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool ok = succeeded(spawnWithOutput(argv, fd));
    ::close(fd);
    return ok;
}

ProgramRuns bestProgramRuns(int reps, const std::vector<std::string>& argv) {
    ProgramRuns runs;
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull < 0) {
        return runs;
    }
    double best = std::numeric_limits<double>::infinity();
    for (int r = 0; r < reps; ++r) {
        const auto start = Clock::now();
        const pid_t pid = spawnWithOutput(argv, devNull);
        int status = 0;
        rusage usage{};
        // Unlike bestProgramSeconds(), this accepts any exit status as long as all runs agree,
        // because a comparison that finds differences ends with 1. The first run sets the status
        // that later ones are held to.
        if (pid <= 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
            (r > 0 && WEXITSTATUS(status) != runs.status)) {
            runs.status = -1;
            break;
        }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        runs.status = WEXITSTATUS(status);
    }
    ::close(devNull);
    // The peak run is made only after the timed runs agreed, and is not timed itself. The
    // arguments go as one string, since a child figure takes a single ARG; programPeakChild()
    // splits it again, so no argument may contain the separator.
    if (runs.status >= 0) {
        runs.seconds = best;
        std::string joined;
        for (const std::string& arg : argv) {
            if (!joined.empty()) {
                joined += kArgumentSeparator;
            }
            joined += arg;
        }
        const ChildFigure peak = inChild("program-peak", joined);
        // Without a peak the runs count as failed as a whole, so a caller that checks the status
        // never takes 0 bytes for a measurement.
        if (!peak.ok) {
            runs.status = -1;
        }
        runs.peakBytes = peak.peakBytes;
    }
    return runs;
}

int programPeakChild(const std::string& joinedArgs) {
    std::vector<std::string> argv;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = joinedArgs.find(kArgumentSeparator, from);
        // For the last argument `end` is npos; the length is then far too large and substr() stops
        // at the end of the string.
        argv.push_back(joinedArgs.substr(from, end - from));
        if (end == std::string::npos) {
            break;
        }
        from = end + 1;
    }
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = devNull < 0 ? -1 : spawnWithOutput(argv, devNull);
    int status = 0;
    rusage usage{};
    // wait4() gives the usage of this child, not of the process that started it. The exit status
    // is not looked at, only that the program ended by itself; otherwise nothing is printed and
    // the status 1 makes inChild() report failure.
    if (pid <= 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) {
        return 1;
    }
    // ru_maxrss is in kilobytes on Linux.
    std::printf("peak=%llu\n", static_cast<unsigned long long>(usage.ru_maxrss) * 1024ULL);
    return 0;
}

}  // namespace quorvel::bench
