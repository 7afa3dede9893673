// The Qt viewer's command line: the viewer's own (core/viewer_command_line.h) with the toolkit's
// own options (-platform NAME, -style NAME, -display DISPLAY, ...), which are left to the toolkit,
// and what it asks for at start posted to the window.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quorvel/viewer_command_line.h>

class MainWindow;

namespace quorvel {

// The viewer's command line with the toolkit's options.
CommandLine parseCommandLine(const std::vector<std::string_view>& args);
// Whether the toolkit's -platform (or --platform) names the window system.
bool platformNamed(const CommandLine& line);

// --help's text (the usage and what the options do).
std::string helpText();

// Runs what the command line asks for at start (quorvel/start_up.h) in the window, which is shown:
// each piece is a queued invocation, run by the event loop. Returns the lines for standard error
// that say which names are no file and why.
std::optional<std::string> startUp(MainWindow& form, const CommandLine& line);
// The same for a file named at start and nothing else.
std::optional<std::string> openAtStart(MainWindow& form, const std::string& name);

}  // namespace quorvel
