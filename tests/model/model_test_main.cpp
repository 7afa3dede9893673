// The model tests inside one QApplication. Also runs fresh seeds for a given time:
//     model_tests --fresh SECONDS    random seeds until the time is up; stops at the first
//                                    disagreement, printing its seed and shrunk sequence
//     model_tests --seed N           replays one seed and reports how it ends
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include <QApplication>

#include <gtest/gtest.h>

#include "model_run.h"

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

// The offscreen platform says for every window shown that it cannot pass on size hints; a run
// shows thousands of windows.
QtMessageHandler standardHandler = nullptr;

void dropSizeHintNotices(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.contains(QLatin1String("propagateSizeHints"))) {
        standardHandler(type, context, text);
    }
}

std::unique_ptr<QApplication> makeApplication() {
    standardHandler = qInstallMessageHandler(dropSizeHintNotices);
    static int argc = 1;
    static char name[] = "model_tests";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

// The application is made when the tests start, not when they are listed, so listing needs no
// display.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { application_ = makeApplication(); }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QApplication> application_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--fresh") == 0) {
        const auto application = makeApplication();
        return runFreshSeeds(std::stod(argv[2]));
    }
    if (argc == 3 && std::strcmp(argv[1], "--seed") == 0) {
        const auto application = makeApplication();
        return replaySeed(std::stoull(argv[2]));
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
    return RUN_ALL_TESTS();
}
