#include "measure.h"

#include <fcntl.h>
#include <spawn.h>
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
    double best = std::numeric_limits<double>::infinity();
    for (int r = 0; r < reps; ++r) {
        const auto start = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

ChildFigure inChild(const std::string& name, const std::string& arg) {
    // The shell that popen starts is not this program: name it by its path.
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        return {};
    }
    const std::string command = std::string("'") + self + "' --figure '" + name + "' '" + arg + "'";
    std::fflush(nullptr);
    FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr) {
        return {};
    }
    ChildFigure figure;
    unsigned long long peak = 0;
    const int got = std::fscanf(child, "%lf %lf %lf %llu", &figure.values[0], &figure.values[1],
                                &figure.values[2], &peak);
    const int status = ::pclose(child);
    if (got != 4 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {};
    }
    figure.peakBytes = peak;
    figure.ok = true;
    return figure;
}

int runChildFigure(const std::function<void()>& prepare,
                   const std::function<void(ChildFigure&)>& work) {
    prepare();
    // Start the peak over from here, so that it measures the work alone.
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const std::uint64_t before = statusBytes("VmRSS:");
    ChildFigure figure;
    work(figure);
    const std::uint64_t peak = statusBytes("VmHWM:");
    std::printf("%.9f %.9f %.9f %llu\n", figure.values[0], figure.values[1], figure.values[2],
                static_cast<unsigned long long>(peak > before ? peak - before : 0));
    std::fflush(stdout);
    return 0;
}

double bestProgramSeconds(int reps, const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    double best = std::numeric_limits<double>::infinity();
    for (int r = 0; r < reps; ++r) {
        const auto start = Clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
            best = -1;
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            best = -1;
            break;
        }
        best = std::min(best, s);
    }
    posix_spawn_file_actions_destroy(&actions);
    return best;
}

}  // namespace quorvel::bench
