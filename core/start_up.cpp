/*
 * Turns a parsed command line into work posted to the shell, and words the problems of files that
 * cannot be opened. Characters are posted first, then names lists, then the file with its
 * comparison, so that work run in that order finds them in place before the file's tables are
 * listed.
 */
#include "quorvel/start_up.h"

#include <optional>
#include <utility>

namespace quorvel {

void startUp(ViewerCore& core, const CommandLine& line, const StartUpShell& shell) {
    if (line.characters) {
        // The choice is copied into the work, which may run after line is gone; core is held by
        // reference and must outlive it.
        shell.post([&core, chosen = *line.characters] { core.useCharacters(chosen); });
    }
    for (const std::string& list : line.names) {
        shell.post([&core, list] { core.loadKeyNames(list); });
    }
    if (!line.file) {
        return;
    }
    std::vector<NoFile> problems;
    if (std::optional<NoFile> missing = noFile(*line.file)) {
        // Nothing to compare with: the other name is not looked at.
        problems.push_back(std::move(*missing));
    } else {
        std::optional<std::string> other = line.compare;
        if (other) {
            if (std::optional<NoFile> missingOther = noFile(*other)) {
                problems.push_back(std::move(*missingOther));
                // FILE still opens, only without the comparison.
                other.reset();
            }
        }
        // One piece of work, so that the comparison starts once the file has been read, whatever
        // the toolkit runs in between.
        shell.post([&core, file = *line.file, other, otherCharacters = line.otherCharacters] {
            core.openFile(file);
            if (other && otherCharacters) {
                core.compare().compareWithFile(*other, *otherCharacters);
            } else if (other) {
                core.compare().compareWithFile(*other);
            }
        });
    }
    if (!problems.empty()) {
        shell.report(problems);
    }
}

std::string consoleText(const std::vector<NoFile>& problems) {
    std::string text;
    for (const NoFile& problem : problems) {
        text += problem.consoleLine();
    }
    return text;
}

std::string boxText(const std::vector<NoFile>& problems) {
    std::string text;
    for (const NoFile& problem : problems) {
        // The line break goes between problems, so the text ends without one.
        text += (text.empty() ? "" : "\n") + problem.boxLine();
    }
    return text;
}

}  // namespace quorvel
