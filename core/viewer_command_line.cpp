/*
 * Parses the viewer's command line, words its usage, help and version texts, and tells why a name
 * is no file to open. parseCommandLine walks the arguments once: the viewer's own options fill the
 * result, the toolkit's are checked against the lists given, and the rest are file names. Rules
 * that span several options, such as --compare needing a FILE, are checked after the walk, so that
 * options may come in any order. The first problem found ends the parsing with the Usage action.
 * Parsing does not ask whether a file exists; noFile answers that separately.
 */
#include "quorvel/viewer_command_line.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include <quorvel/gxt.h>

namespace quorvel {

namespace {

bool among(std::string_view name, const std::vector<std::string_view>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether args[i] is `option`, given as "OPTION VALUE" or "OPTION=VALUE"; its value is then put
// in `value` (empty when it has none) and i moved past it.
bool optionWithValue(const std::vector<std::string_view>& args, std::size_t& i,
                     std::string_view option, std::string& value) {
    const std::string_view arg = args[i];
    // Only '=' or the argument's end may follow the option's name, so "--namesake" is not taken
    // for "--names". Without a match, i and value stay as they were and the caller can try the
    // next option.
    if (arg.substr(0, option.size()) != option ||
        (arg.size() > option.size() && arg[option.size()] != '=')) {
        return false;
    }
    if (arg.size() > option.size()) {
        // Only the first '=' separates: "--names=a=b" gives "a=b", and "--names=" gives an empty
        // value, which parseCommandLine refuses.
        value = std::string(arg.substr(option.size() + 1));
    } else if (i + 1 < args.size() && args[i + 1] != "--") {
        // i now stands on the value, and the caller's loop steps past it. A value may begin with a
        // dash: "--names --help" takes "--help" as the list.
        value = std::string(args[++i]);
    } else {
        value.clear();
    }
    return true;
}

// A built-in code page's number, or nothing.
std::optional<int> codePageNumber(std::string_view text) {
    // Five digits at most keep std::stoi within int's range, and the digit check refuses the sign
    // and blanks it would accept. Leading zeros pass: "01252" is read as 1252.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int number = std::stoi(std::string(text));
    const auto pages = Characters::codePages();
    if (std::find(pages.begin(), pages.end(), number) == pages.end()) {
        return std::nullopt;
    }
    return number;
}

std::string codePageList() {
    std::string list;
    for (const int n : Characters::codePages()) {
        list += (list.empty() ? "" : ", ") + std::to_string(n);
    }
    return list;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string_view>& args,
                             const ToolkitOptions& toolkit) {
    CommandLine line;
    // The toolkit gets every argument, unless a "--" below shortens the count.
    line.toolkitArgc = static_cast<int>(args.size());
    std::vector<std::string_view> files;
    std::optional<std::string_view> alone;  // --help or --version
    // Returns a copy of line as filled so far, so a caller must look at action before it uses the
    // other fields.
    const auto usage = [&line](std::string problem) {
        line.action = CommandLine::Action::Usage;
        line.problem = std::move(problem);
        return line;
    };
    // args[0] is the program's name.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--") {
            // The count stops before "--": for "quorvel -- -x" it is 1, and "-x" becomes a file
            // name.
            line.toolkitArgc = static_cast<int>(i);
            files.insert(files.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                         args.end());
            break;
        }
        if (arg == "--help" || arg == "--version") {
            // Catches a second --help or --version, the same one repeated included. Other
            // arguments beside it are looked for after the walk, since they may still follow.
            if (alone) {
                return usage(std::string(*alone) + " takes no other arguments");
            }
            alone = arg;
            continue;
        }
        if (arg.size() < 2 || arg.front() != '-') {
            files.push_back(arg);  // "-" too: a file of that name
            continue;
        }
        std::string value;
        if (optionWithValue(args, i, "--compare", value)) {
            if (value.empty()) {
                return usage("--compare needs a value");
            }
            line.compare = std::move(value);
            continue;
        }
        if (optionWithValue(args, i, "--names", value)) {
            if (value.empty()) {
                return usage("--names needs a LIST");
            }
            // The lists keep the order given, in which startUp posts them.
            line.names.push_back(std::move(value));
            continue;
        }
        // --characters and --code-page for FILE, --other-… for OTHER: one choice each.
        bool taken = false;
        // Tries up to four option names in turn, which works because a name that does not match
        // leaves i where it was.
        for (const bool other : {false, true}) {
            std::optional<CharactersChoice>& chosen =
                other ? line.otherCharacters : line.characters;
            const std::string prefix = other ? "--other-" : "--";
            const std::string again =
                "one " + prefix + "characters or " + prefix + "code-page only";
            if (optionWithValue(args, i, prefix + "characters", value)) {
                if (value.empty()) {
                    return usage(prefix + "characters needs a TABLE");
                }
                // Both options of a pair fill the same choice, so "--characters T --code-page
                // 1252" is refused at the second option, and so is one option given twice.
                if (chosen) {
                    return usage(again);
                }
                chosen = CharactersChoice{CharactersChoice::Kind::File, 0, std::move(value)};
                taken = true;
                break;
            }
            if (optionWithValue(args, i, prefix + "code-page", value)) {
                // An empty value gives no number either, so a missing N gets the message that
                // lists the code pages.
                const std::optional<int> number = codePageNumber(value);
                if (!number) {
                    return usage(prefix + "code-page needs one of " + codePageList());
                }
                if (chosen) {
                    return usage(again);
                }
                chosen = CharactersChoice{CharactersChoice::Kind::CodePage, *number, {}};
                taken = true;
                break;
            }
        }
        if (taken) {
            continue;
        }
        // One dash or two make no difference to the toolkit's options: "-style" and "--style" are
        // both looked up as "style".
        std::string_view name = arg.substr(arg.substr(0, 2) == "--" ? 2 : 1);
        // An option written with '=' is looked up in withEquals alone, by the part before the
        // sign; one without it, in withValue and then in flags.
        if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
            if (!among(name.substr(0, equals), toolkit.withEquals)) {
                return usage("unknown option " + std::string(arg));
            }
        } else if (among(name, toolkit.withValue)) {
            // Steps over the value, which would otherwise be taken for a FILE. "--" is not
            // accepted as a value.
            if (++i >= args.size() || args[i] == "--") {
                return usage(std::string(arg) + " needs a value");
            }
            // Recorded without its dashes, and only for options whose value is the next argument.
            line.toolkitOptionsGiven.emplace_back(name);
        } else if (!among(name, toolkit.flags)) {
            return usage("unknown option " + std::string(arg));
        }
    }
    if (alone) {
        // Toolkit options are not counted here, so they may stand beside --help or --version.
        if (!files.empty() || line.compare || !line.names.empty() || line.characters ||
            line.otherCharacters) {
            return usage(std::string(*alone) + " takes no other arguments");
        }
        line.action = *alone == "--help" ? CommandLine::Action::Help : CommandLine::Action::Version;
        return line;
    }
    if (files.size() > 1) {
        // Names the second file, the first one too many.
        return usage("more than one file: " + std::string(files[1]));
    }
    if (!files.empty()) {
        line.file = std::string(files.front());
    }
    if (line.compare && !line.file) {
        return usage("--compare needs a FILE to compare");
    }
    if (line.otherCharacters && !line.compare) {
        // The choice's kind tells which of the two options was given, so the message names that
        // one.
        return usage(std::string(line.otherCharacters->kind == CharactersChoice::Kind::File
                                     ? "--other-characters"
                                     : "--other-code-page") +
                     " needs --compare OTHER");
    }
    return line;
}

std::string usageText() {
    return "usage: quorvel [FILE]          the viewer, with FILE opened when one is named\n"
           "       quorvel FILE --compare OTHER\n"
           "               [--other-characters TABLE | --other-code-page N]\n"
           "       quorvel --names LIST [--names LIST]... [FILE]\n"
           "       quorvel --characters TABLE | --code-page N [FILE]\n"
           "       quorvel --help | --version\n";
}

std::string helpText(std::string_view noFileNote, std::string_view toolkitNote) {
    std::string text =
        usageText() +
        "\n"
        "Opens FILE, a GXT file (absolute, or relative to the working folder), as Fille >\n"
        "Open does when that name is confirmed; a file dropped on the window is opened the\n"
        "same way. " +
        std::string(noFileNote) +
        "\n"
        "\n"
        "  --compare OTHER\n"
        "               once FILE is open, compares it with OTHER as the table list's\n"
        "               Compare with... does: the panel lists the entries that are missing,\n"
        "               added or changed, and the list marks each table with its count\n"
        "  --other-characters TABLE, --other-code-page N\n"
        "               reads OTHER through characters of its own, as --characters and\n"
        "               --code-page below (FILE's by default), as Compare with other\n"
        "               characters... does\n"
        "  --names LIST\n"
        "               shows the key names of LIST, a text file of one name a line, in a\n"
        "               column of the grid (may be given more than once), as the grid's\n"
        "               Key names... does\n"
        "  --characters TABLE\n"
        "               shows the names and texts through TABLE, a character table (a\n"
        "               UTF-8 text file of one byte a line: two hex digits, then '=', a tab\n"
        "               or blanks, then the character or U+ and its code point), as the\n"
        "               Characters... command does\n"
        "  --code-page N\n"
        "               the same through a Windows code page: 874, 1250 to 1258\n"
        "  --help       prints this text\n"
        "  --version    prints the version\n"
        "  --           ends the options: what follows is the file's name\n";
    // The text above ends its last line, so this line break leaves a blank line before the note.
    if (!toolkitNote.empty()) {
        text += "\n" + std::string(toolkitNote);
    }
    return text;
}

std::string versionText() {
    return std::string("quorvel ") + QUORVEL_VERSION + "\n";
}

std::string NoFile::consoleLine() const {
    // For a missing a.gxt: "quorvel: a.gxt: No such file or directory" and a line break.
    return "quorvel: " + boxLine() + "\n";
}

std::string NoFile::boxLine() const {
    return name + ": " + why;
}

std::optional<NoFile> noFile(const std::string& name) {
    // An empty name counts as missing without the system being asked: both branches below skip it
    // too, and the first wording stays.
    if (!name.empty() && FileExists(name)) {
        return std::nullopt;
    }
    // The two common answers in the words the rest of the program uses (English, whatever the
    // locale says); any other failure (a part of the path that is a file, no permission) in the
    // system's own.
    std::string why = "No such file or directory";
    if (!name.empty() && FolderExists(name)) {
        why = "Is a directory";
    } else if (!name.empty()) {
        std::error_code error;
        // status reports its failures through error, but building the path from the name may
        // throw.
        try {
            // UTF-8 on Windows, the bytes as given elsewhere: as the reader takes the name.
            const std::filesystem::path path(std::u8string(name.begin(), name.end()));
            static_cast<void>(std::filesystem::status(path, error));
        } catch (const std::exception&) {
            // A name the system cannot take: as a missing file.
            error.clear();
        }
        // Without an error, or with the plain missing-file one, the fixed English wording stays.
        if (error && error != std::errc::no_such_file_or_directory) {
            why = error.message();
        }
    }
    return NoFile{name, std::move(why)};
}

std::optional<std::string> noFileProblem(const std::string& name) {
    if (const std::optional<NoFile> problem = noFile(name)) {
        return problem->consoleLine();
    }
    return std::nullopt;
}

}  // namespace quorvel
