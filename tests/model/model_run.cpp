/*
 * Finds where the window and its model part ways on a sequence of steps, and cuts a failing
 * sequence down to a short one. Each replay builds both anew in its own temporary folder, so no
 * files carry over and shrinking can replay one candidate after another. The report replays the
 * full sequence first, and shrinks it only when the failure shows again.
 */
#include "model_run.h"

#include <sstream>
#include <stdexcept>

#include <QTemporaryDir>

#include "real_viewer.h"

namespace quorvel::model {

std::optional<Disagreement> replay(const Sequence& steps, Coverage* coverage) {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        throw std::runtime_error("no temporary folder");
    }
    const std::string folder = dir.path().toStdString();
    RealViewer window(folder);
    ViewerModel model(folder, coverage);
    if (std::string d = difference(model.observed(), window.observed()); !d.empty()) {
        // The -1 becomes the largest size_t, so step + 1 wraps to 0: the report says step 0 and
        // shrink cuts the sequence to nothing.
        return Disagreement{static_cast<std::size_t>(-1), d};
    }
    for (std::size_t i = 0; i < steps.size() && !model.ended(); ++i) {
        model.run(steps[i]);
        window.run(steps[i]);
        if (std::string d = difference(model.observed(), window.observed()); !d.empty()) {
            return Disagreement{i, d};
        }
    }
    return std::nullopt;
}

Sequence shrink(Sequence steps) {
    if (const auto first = replay(steps); first && first->step + 1 < steps.size()) {
        steps.resize(first->step + 1);
    }
    for (std::size_t chunk = std::max<std::size_t>(steps.size() / 2, 1); chunk >= 1; chunk /= 2) {
        for (std::size_t start = 0; start + chunk <= steps.size();) {
            Sequence candidate = steps;
            candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(start),
                            candidate.begin() + static_cast<std::ptrdiff_t>(start + chunk));
            // After a removal that still fails, start stays where it is, because the steps behind
            // the gap have moved down to it. Eight steps are tried in chunks of 4, 2 and 1.
            if (const auto d = replay(candidate)) {
                candidate.resize(std::min(candidate.size(), d->step + 1));
                steps = candidate;
            } else {
                start += chunk;
            }
        }
    }
    return steps;
}

std::string failureReport(std::uint64_t seed, const Sequence& steps, bool unreadableFiles) {
    std::ostringstream out;
    const auto first = replay(steps);
    if (!first) {
        out << "seed " << seed << ": the failure did not happen again on replay\n";
        return out.str();
    }
    const Sequence shortest = shrink(steps);
    const auto d = replay(shortest);
    out << "seed " << seed << (unreadableFiles ? " (with unreadable files)" : "")
        << ": the window and the model disagree after step " << first->step + 1 << " of "
        << steps.size() << ".\n"
        << "Shortest failing sequence (" << shortest.size() << " steps):\n"
        << describe(shortest);
    if (d) {
        out << "After its step " << d->step + 1 << ":\n" << d->difference;
    }
    return out.str();
}

}  // namespace quorvel::model
