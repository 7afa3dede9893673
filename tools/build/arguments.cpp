// The options, read in order; the first wrong one is reported.
#include "arguments.h"

#include <algorithm>

#include "quorvel/characters.h"

namespace quorvel::build {

const std::string_view kUsage =
    "usage: quorvel-build [OPTIONS] -o OUT SOURCE\n"
    "       quorvel-build [OPTIONS] --check [-o OUT] SOURCE\n"
    "       quorvel-build --help | --version\n"
    "Builds the GXT file OUT from SOURCE, the rows that quorvel-dump --all prints (table, key,\n"
    "text); SOURCE - is standard input. Each option's value may follow it or an '='.\n"
    "  -o, --output OUT       the file to write (through a temporary file beside it)\n"
    "  --format FORMAT        tsv, csv, jsonl or source; by default what SOURCE's suffix\n"
    "                         (.csv, .jsonl) says, else tsv\n"
    "  --layout LAYOUT        hashed (the default), wide, named, bare or lettered\n"
    "  --like FILE            built as the GXT file FILE is built: its layout, header,\n"
    "                         table and text order, alignment, size fields and raw bytes\n"
    "  --letter X             the language letter of a lettered file (default E)\n"
    "  --characters TABLE     the 8-bit names and texts through a character table file\n"
    "  --code-page N          ... or a Windows code page (874, 1250 to 1258); by default\n"
    "                         through the characters quorvel-dump shows\n"
    "  --check                applies every rule and reports every problem; writes nothing\n"
    "  -h, --help, -V, --version, and -- to end the options.\n"
    "Exits 0 when built (warnings on standard error), 2 when SOURCE is refused or a file\n"
    "cannot be read or written, 64 on a usage error.\n";

namespace {

struct Parser {
    explicit Parser(const std::vector<std::string_view>& arguments) : args(arguments) {}

    const std::vector<std::string_view>& args;
    std::size_t next = 0;
    std::vector<std::string_view> given;  // options with a value that were given already
    std::vector<std::string_view> positional;
    bool ended = false;
    bool check = false;
    bool letterGiven = false;
    std::optional<std::string_view> alone;

    // The value of an option that takes one: "--name VALUE" or "--name=VALUE".
    std::optional<std::string_view> value(std::string_view arg, std::string_view name) {
        if (arg.size() > name.size()) {
            return arg.substr(name.size() + 1);
        }
        if (next == args.size()) {
            return std::nullopt;
        }
        return args[next++];
    }
};

// Whether arg is the option `name`, alone or with "=VALUE".
bool isOption(std::string_view arg, std::string_view name) {
    return arg == name ||
           (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

std::string quote(std::string_view text) {
    return quoted(text);
}

std::optional<std::string> parseOption(Parser& p, std::string_view arg, Options& options) {
    if (arg == "-o") {
        arg = "--output";
    }
    constexpr std::string_view kValued[] = {"--output",     "--format",    "--layout", "--like",
                                            "--characters", "--code-page", "--letter"};
    for (const std::string_view name : kValued) {
        if (!isOption(arg, name)) {
            continue;
        }
        const bool characters = name == "--characters" || name == "--code-page";
        for (const std::string_view before : p.given) {
            if (before == name ||
                (characters && (before == "--characters" || before == "--code-page"))) {
                return characters ? std::string("one --characters or --code-page only")
                                  : std::string(name) + " given twice";
            }
        }
        p.given.push_back(name);
        const auto value = p.value(arg, name);
        if (!value || value->empty()) {
            return std::string(name) + " needs a value";
        }
        if (name == "--output") {
            options.output = std::string(*value);
        } else if (name == "--format") {
            options.format = sourceFormatNamed(*value);
            if (!options.format) {
                return "unknown format " + quote(*value) + " (formats: tsv, csv, jsonl)";
            }
        } else if (name == "--layout") {
            const auto layout = layoutNamed(*value);
            if (!layout) {
                return "unknown layout " + quote(*value) +
                       " (layouts: " + std::string(kLayoutNames) + ")";
            }
            options.layout = *layout;
        } else if (name == "--like") {
            options.like = std::string(*value);
        } else if (name == "--letter") {
            const char c = value->front();
            if (value->size() != 1 || !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
                return "--letter needs one letter, A to Z, not " + quote(*value);
            }
            options.letter = c;
            p.letterGiven = true;
        } else if (name == "--characters") {
            options.charactersFile = std::string(*value);
        } else {
            std::string known;
            for (const int n : Characters::codePages()) {
                known += (known.empty() ? "" : ", ") + std::to_string(n);
                if (*value == std::to_string(n)) {
                    options.codePage = n;
                }
            }
            if (!options.codePage) {
                return "--code-page needs one of " + known + ", not " + quote(*value);
            }
        }
        return std::nullopt;
    }
    if (arg == "--check") {
        if (p.check) {
            return std::string("--check given twice");
        }
        p.check = true;
        return std::nullopt;
    }
    if (arg == "-h" || arg == "--help" || arg == "-V" || arg == "--version") {
        if (p.alone) {
            return std::string(*p.alone) + " takes no other arguments";
        }
        p.alone = arg;
        return std::nullopt;
    }
    return "unknown option " + quote(arg);
}

}  // namespace

std::optional<std::string> parseArguments(const std::vector<std::string_view>& args,
                                          Options& options) {
    Parser p(args);
    while (p.next < args.size()) {
        const std::string_view arg = args[p.next++];
        if (p.ended || arg.size() < 2 || arg.front() != '-') {
            p.positional.push_back(arg);
        } else if (arg == "--") {
            p.ended = true;
        } else if (auto wrong = parseOption(p, arg, options)) {
            return wrong;
        }
    }
    if (p.alone) {
        if (args.size() != 1) {
            return std::string(*p.alone) + " takes no other arguments";
        }
        options.mode = *p.alone == "-h" || *p.alone == "--help" ? Mode::Help : Mode::Version;
        return std::nullopt;
    }
    if (p.positional.empty()) {
        return std::string("SOURCE is missing");
    }
    if (p.positional.size() > 1) {
        return "one SOURCE only, not also " + quote(p.positional[1]);
    }
    options.source = std::string(p.positional.front());
    options.mode = p.check ? Mode::Check : Mode::Build;
    if (!p.check && !options.output) {
        return std::string("-o OUT is missing");
    }
    const auto given = [&p](std::string_view name) {
        return std::find(p.given.begin(), p.given.end(), name) != p.given.end();
    };
    if (options.like && given("--layout")) {
        return std::string("--like takes FILE's layout: no --layout with it");
    }
    if (p.letterGiven && options.layout != Layout::Lettered) {
        return std::string("--letter needs --layout lettered");
    }
    return std::nullopt;
}

SourceFormat sourceFormatOf(const Options& options) {
    if (options.format) {
        return *options.format;
    }
    const std::string_view name = options.source;
    if (name.ends_with(".csv")) {
        return SourceFormat::Csv;
    }
    if (name.ends_with(".jsonl")) {
        return SourceFormat::Jsonl;
    }
    return SourceFormat::Tsv;
}

}  // namespace quorvel::build
