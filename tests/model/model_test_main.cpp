// The model tests inside one QApplication. Also runs fresh seeds for a given time:
//     model_tests --fresh SECONDS    random seeds until the time is up; stops at the first
//                                    disagreement, printing its seed and shrunk sequence
//     model_tests --seed N           replays one seed and reports how it ends
// Both run as nobody when root starts them and a child can become nobody (see unprivileged.h).
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <random>
#include <string>

#include "application_environment.h"
#include "model_run.h"
#include "unprivileged.h"

namespace {

using namespace quorvel::model;

// Files can be made unreadable only for a user other than the superuser.
const bool unreadableFiles = geteuid() != 0;

int runFreshSeeds(double seconds) {
    std::random_device device;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    Coverage coverage;
    std::uint64_t sequences = 0;
    while (elapsed() < seconds) {
        const std::uint64_t seed = (std::uint64_t{device()} << 32) | device();
        const Sequence steps = generate(seed, kSequenceLength, unreadableFiles);
        if (replay(steps, &coverage)) {
            std::cout << failureReport(seed, steps, unreadableFiles)
                      << "Replay: model_tests --seed " << seed << '\n'
                      << sequences << " sequences agreed before it, in " << std::fixed
                      << std::setprecision(1) << elapsed() << " s.\n";
            return 1;
        }
        ++sequences;
    }
    for (const auto& [outcome, count] : coverage) {
        std::cout << std::setw(10) << count << "  " << outcome << '\n';
    }
    std::cout << (unreadableFiles ? "With unreadable files: " : "Without unreadable files: ")
              << sequences << " sequences of " << kSequenceLength
              << " steps (and the find and copy steps drawn between them) agreed with the model in "
              << std::fixed << std::setprecision(1) << elapsed() << " s.\n";
    return 0;
}

int replaySeed(std::uint64_t seed) {
    const Sequence steps = generate(seed, kSequenceLength, unreadableFiles);
    std::cout << describe(steps);
    if (replay(steps)) {
        std::cout << failureReport(seed, steps, unreadableFiles);
        return 1;
    }
    std::cout << "seed " << seed << ": the window agrees with the model\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool fresh = argc == 3 && std::strcmp(argv[1], "--fresh") == 0;
    const bool seed = argc == 3 && std::strcmp(argv[1], "--seed") == 0;
    if (!fresh && !seed) {
        return quorvel::testing::runTestsInApplication(argc, argv, "model_tests");
    }
    // Run by root, the sequences run as nobody where they can, so that files can be made
    // unreadable too; a seed replays as the run that found it drew it.
    if (const std::string why = quorvel::testing::runAsNobodyWherePossible(argv); !why.empty()) {
        std::cerr << "model_tests: running as root, so without unreadable files (setpriv: " << why
                  << ")\n";
    }
    const auto application = quorvel::testing::makeApplication("model_tests");
    return fresh ? runFreshSeeds(std::stod(argv[2])) : replaySeed(std::stoull(argv[2]));
}
