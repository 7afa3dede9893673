// The viewer's command line: an optional file to open at start (and another to compare it with,
// --compare OTHER), --help and --version, and the
// toolkit's own options (-platform NAME, -style NAME, -display DISPLAY, ...), which are left to
// the toolkit. "--" ends the options.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "characters_choice.h"

class TForm1;

namespace quorvel {

inline constexpr int kStatusUsage = 64;

struct CommandLine {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    std::optional<std::string> file;             // Run: the file named, if any
    std::optional<std::string> compare;          // Run: the file to compare it with, if any
    std::vector<std::string> names;              // Run: the key names lists, in the order given
    std::optional<CharactersChoice> characters;  // Run: --characters or --code-page
    std::string problem;                         // Usage: what is wrong
    // How many of the arguments, the program's name first, come before "--": the toolkit takes
    // its options from these only.
    int toolkitArgc = 0;
    // Run: the toolkit's -platform (or --platform) names the window system.
    bool platformNamed = false;
};

CommandLine parseCommandLine(const std::vector<std::string_view>& args);

// --help's text (the usage and what the options do), and the usage alone for a usage error.
std::string helpText();
std::string usageText();
// "quorvel VERSION".
std::string versionText();

// Opens the file named at start in the window as File > Open does once that name is confirmed,
// then, when `compare` names a file, compares it with that file as Compare with… does. Both are
// posted as one, so that they run in the event loop after the window is shown, the comparison
// once the file has been read. A name that is no file (missing, a folder) opens or compares
// nothing: the lines returned say which name and why, for standard error.
// Loads the key names lists named at start, as Key names… does, once the window is shown: a list
// that cannot be read is reported in a message box.
void namesAtStart(TForm1& form, const std::vector<std::string>& lists);
// Shows the texts through the characters chosen at start, as Characters… does, once the window
// is shown: a table that cannot be read is reported in a message box.
void charactersAtStart(TForm1& form, const std::optional<CharactersChoice>& choice);

std::optional<std::string> openAtStart(TForm1& form, const std::string& name,
                                       const std::optional<std::string>& compare = std::nullopt);

}  // namespace quorvel
