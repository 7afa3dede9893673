// The viewer's command line, the same for every window toolkit: an optional file to open at
// start (and another to compare it with, --compare OTHER, read through characters of its own
// with --other-characters TABLE or --other-code-page N), key names lists (--names LIST, as
// often as needed), the characters shown (--characters TABLE or --code-page N), --help and
// --version, and a toolkit's own options, which are left to the toolkit. "--" ends the options.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorvel/characters_choice.h"

namespace quorvel {

inline constexpr int kStatusUsage = 64;

// The options a window toolkit takes from the command line itself, by name without their
// dashes: each is taken with one dash or two.
struct ToolkitOptions {
    // Options that take the next argument as their value.
    std::vector<std::string_view> withValue;
    // Options that stand alone.
    std::vector<std::string_view> flags;
    // Options that also take their value after "=" in the same argument.
    std::vector<std::string_view> withEquals;
};

struct CommandLine {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    std::optional<std::string> file;             // Run: the file named, if any
    std::optional<std::string> compare;          // Run: the file to compare it with, if any
    std::vector<std::string> names;              // Run: the key names lists, in the order given
    std::optional<CharactersChoice> characters;  // Run: --characters or --code-page
    // Run: --other-characters or --other-code-page, what OTHER is read through (FILE's when none)
    std::optional<CharactersChoice> otherCharacters;
    std::string problem;  // Usage: what is wrong
    // How many of the arguments, the program's name first, come before "--": the toolkit takes
    // its options from these only.
    int toolkitArgc = 0;
    // Run: the toolkit's options given that take a value, by name (without dashes), in order.
    std::vector<std::string> toolkitOptionsGiven;
};

// The arguments, the program's name first (UTF-8, or bytes as the system gives them).
CommandLine parseCommandLine(const std::vector<std::string_view>& args,
                             const ToolkitOptions& toolkit);

// The usage alone, for a usage error.
std::string usageText();
// --help's text: the usage and what the options do. `noFileNote` says where a name that is no
// file is reported (a sentence or two, lines of at most 80 characters); `toolkitNote`, when not
// empty, is a paragraph on the toolkit's own options.
std::string helpText(std::string_view noFileNote, std::string_view toolkitNote);
// "quorvel VERSION".
std::string versionText();

// A name given at start that is no file to open, and why ("No such file or directory", "Is a
// directory", or the system's words for another failure).
struct NoFile {
    std::string name;
    std::string why;

    // As on standard error: "quorvel: NAME: WHY" and its line break.
    std::string consoleLine() const;
    // As in a box, where the program's name is the caption: "NAME: WHY", no line break.
    std::string boxLine() const;
};

// Why the name is no file to open; nothing when it is a file.
std::optional<NoFile> noFile(const std::string& name);
// The same as the console's line for the user, ended; nothing when it is a file.
std::optional<std::string> noFileProblem(const std::string& name);

}  // namespace quorvel
