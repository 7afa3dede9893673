// Timing and memory measurement for the benchmark.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quorvel::bench {

// Wall time of the fastest of `reps` runs of f, in seconds.
double bestSeconds(int reps, const std::function<void()>& f);

// What a measurement made in a child process reports back.
struct ChildFigure {
    std::map<std::string, double> values;  // what the work measured (seconds, counts), by name
    std::uint64_t peakBytes = 0;  // the child's peak resident memory above what it held before
    bool ok = false;

    // The value measured under `name`; 0 when the work did not measure it.
    double value(const std::string& name) const {
        const auto found = values.find(name);
        return found == values.end() ? 0 : found->second;
    }
};

// A figure measured in a process of its own, so that its memory is its own: the benchmark runs
// itself again as `quorvel-bench --figure NAME ARG`; the child calls runChildFigure().
ChildFigure inChild(const std::string& name, const std::string& arg);

// In the child: runs `prepare` (not counted), then `work`, and prints what the parent reads.
// The peak is the growth of resident memory from the end of `prepare` on.
int runChildFigure(const std::function<void()>& prepare,
                   const std::function<void(ChildFigure&)>& work);

// Wall time of the fastest of `reps` runs of a program, standard output to /dev/null.
double bestProgramSeconds(int reps, const std::vector<std::string>& argv);

// Runs a program once with its standard output into the file at `path` (made afresh); true when
// it ended with status 0.
bool runProgramToFile(const std::vector<std::string>& argv, const std::string& path);

// A program's runs: the fastest one's wall time, its peak resident memory, and the exit status all
// of them gave (-1 when one was killed, could not start, or they differed). The peak is taken in
// one more run started from a fresh process of the benchmark's own (programPeakChild): a program
// spawned from this process starts in its memory (posix_spawn shares it until the exec), and its
// ru_maxrss would count the benchmark's own peak, files and all.
struct ProgramRuns {
    double seconds = -1;
    std::uint64_t peakBytes = 0;
    int status = -1;
};
ProgramRuns bestProgramRuns(int reps, const std::vector<std::string>& argv);

// In the child `quorvel-bench --figure program-peak ARGS` (the program's arguments joined by
// kArgumentSeparator): runs the program once, standard output to /dev/null, and prints
// "peak=BYTES", its ru_maxrss.
inline constexpr char kArgumentSeparator = '\x1f';
int programPeakChild(const std::string& joinedArgs);

}  // namespace quorvel::bench
