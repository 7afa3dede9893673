// What the command line asks for at start, written once for every window toolkit. Once the
// window is shown, in this order: the characters chosen, the key names lists, then the file named
// (as File > Open opens a name it has confirmed) and, once that file has been read, the
// comparison with the other file (through its own characters when the line chose them). A name
// that is no file opens or compares nothing and is reported.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "quorvel/viewer_command_line.h"
#include "quorvel/viewer_core.h"

namespace quorvel {

// What a toolkit hands the start-up.
struct StartUpShell {
    // Runs the work from the event loop once the messages waiting now (the window's showing and
    // painting) have been handled, each piece in the order posted.
    std::function<void(std::function<void()>)> post;
    // Tells the user of the names that are no file. Called at most once, at once, after
    // everything else is posted: a shell whose report is a box posts it, so that the box comes
    // over the shown window after the rest.
    std::function<void(const std::vector<NoFile>&)> report;
};

void startUp(ViewerCore& core, const CommandLine& line, const StartUpShell& shell);

// The names that are no file as standard error gives them: one console line each.
std::string consoleText(const std::vector<NoFile>& problems);
// The same in a box, where the caption names the program: one line each, the last not ended.
std::string boxText(const std::vector<NoFile>& problems);

}  // namespace quorvel
