// The Qt viewer's command line: the viewer's own (core/viewer_command_line.h) with the toolkit's
// own options (-platform NAME, -style NAME, -display DISPLAY, ...), which are left to the toolkit,
// and what it asks for at start posted to the window.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quorvel/characters_choice.h>
#include <quorvel/viewer_command_line.h>

class MainWindow;

namespace quorvel {

// The viewer's command line with the toolkit's options.
CommandLine parseCommandLine(const std::vector<std::string_view>& args);
// Whether the toolkit's -platform (or --platform) names the window system.
bool platformNamed(const CommandLine& line);

// --help's text (the usage and what the options do).
std::string helpText();

// Loads the key names lists named at start, as Key names… does, once the window is shown: a list
// that cannot be read is reported in a message box.
void namesAtStart(MainWindow& form, const std::vector<std::string>& lists);
// Shows the texts through the characters chosen at start, as Characters… does, once the window
// is shown: a table that cannot be read is reported in a message box.
void charactersAtStart(MainWindow& form, const std::optional<CharactersChoice>& choice);

// Opens the file named at start in the window as File > Open does once that name is confirmed,
// then, when `compare` names a file, compares it with that file as Compare with… does. Both are
// posted as one, so that they run in the event loop after the window is shown, the comparison
// once the file has been read. A name that is no file (missing, a folder) opens or compares
// nothing: the lines returned say which name and why, for standard error.
std::optional<std::string> openAtStart(MainWindow& form, const std::string& name,
                                       const std::optional<std::string>& compare = std::nullopt);

}  // namespace quorvel
