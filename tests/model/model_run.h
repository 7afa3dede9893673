// Runs a sequence of steps on a fresh window and a fresh model side by side, comparing them
// after every step; finds the shortest failing sequence it can by dropping steps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "steps.h"
#include "viewer_model.h"

namespace quorvel::model {

struct Disagreement {
    std::size_t step;        // index of the step after which they differ; -1 before any step
    std::string difference;  // what differs
};

// Replays steps from the start; the first disagreement, if any. Counts the model's outcomes
// into coverage when given.
std::optional<Disagreement> replay(const Sequence& steps, Coverage* coverage = nullptr);

// A shorter sequence that still fails, made by dropping steps from a failing one.
Sequence shrink(Sequence failing);

// The report of a failing sequence: the seed, the shrunk sequence and what differs.
std::string failureReport(std::uint64_t seed, const Sequence& steps, bool unreadableFiles);

// The sequence length of the random runs.
inline constexpr int kSequenceLength = 30;

}  // namespace quorvel::model
