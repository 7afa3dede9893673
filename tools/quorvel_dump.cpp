// quorvel-dump: prints what the viewer would show of a GXT file, for scripts, grep and diff.
// It reads the file through the reader's public interface only, as any outside program would.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quorvel/compare.h>
#include <quorvel/row_formats.h>
#include "quorvel/gxt.h"
#include "quorvel/key_names.h"

namespace {

using quorvel::formats::OutputBuffer;
using quorvel::formats::tsvField;

// Exit statuses.
constexpr int kStatusOk = 0;
constexpr int kStatusMessage = 1;  // the reader reported bad data
constexpr int kStatusError = 2;    // a run-time error, or no such file
constexpr int kStatusUsage = 64;
// --compare's, as diff's and cmp's: no difference of the kinds asked for, some, or a file that
// cannot be read (then kStatusError).
constexpr int kStatusSame = 0;
constexpr int kStatusDiffer = 1;

constexpr std::string_view kUsage =
    "usage: quorvel-dump FILE          the table names of FILE, one a line\n"
    "       quorvel-dump FILE INDEX    the rows of the table at list position INDEX (from 0)\n"
    "       quorvel-dump FILE --table NAME\n"
    "                                  the rows of the first table named NAME\n"
    "       quorvel-dump --all FILE    the rows of every table, each line led by its table's "
    "name\n"
    "       quorvel-dump --compare FILE OTHER [--only KINDS] [--summary]\n"
    "                                  one row per pair of entries of the kinds asked for:\n"
    "                                  kind, table, key, FILE's text, OTHER's text\n"
    "       quorvel-dump --find QUERY FILE\n"
    "                                  the rows of every table that Find finds QUERY in\n"
    "                                  (texts, keys, key names), led by their tables' names\n"
    "       quorvel-dump --info FILE   FILE's layout, and its numbers of tables and entries\n"
    "       quorvel-dump --hash NAME...\n"
    "                                  each NAME's key (as the viewer shows keys), a tab, NAME\n"
    "       quorvel-dump --help | --version\n"
    "--format FORMAT or --format=FORMAT, before or after the other arguments, chooses the "
    "output:\n"
    "       tsv (the default), csv (RFC 4180, with a header row) or jsonl (one JSON object a "
    "line)\n"
    "-h is --help and -V is --version. -- ends the options (a FILE named -x is -- -x or ./-x).\n"
    "FILE - is standard input; a pipe, a named pipe or a device is read to its end.\n"
    "--only KINDS or --only=KINDS, a comma list of missing, added, same, changed and tokens\n"
    "       (default missing,added,changed), chooses the rows of --compare; tables that cannot\n"
    "       be read are always shown, as unreadable. --summary prints each kind's count instead,\n"
    "       then each table's. --compare exits 0 when no row was printed, 1 when some were, 2\n"
    "       when a file cannot be read.\n"
    "--names LIST or --names=LIST, which may be given more than once, adds each row's name from\n"
    "       the names lists (UTF-8 text files of one name a line) as a column after the key:\n"
    "       empty when no list names the key, two names of one key joined by \" / \". A list that\n"
    "       cannot be read is reported and nothing is printed (status 2).\n"
    "--characters TABLE or --code-page N shows the names and texts through a character table\n"
    "       (a UTF-8 text file of one byte a line: two hex digits, then '=', a tab or blanks,\n"
    "       then the character(s) or U+ and a code point) or a Windows code page (874, 1250 to\n"
    "       1258) instead of Windows-1252; Find compares letters over those characters. A table\n"
    "       that cannot be read is reported and nothing is printed (status 2).\n"
    "--find exits 0 when a row was printed, 1 when none was, 2 when FILE cannot be read.\n";

enum class Mode { Names, Table, All, Find, Compare, Hash, Info, Help, Version };

struct Options {
    Mode mode = Mode::Names;
    quorvel::formats::Format format = quorvel::formats::Format::Tsv;
    std::string file;
    std::int64_t index = 0;
    std::optional<std::string> tableName;  // --table: the table is chosen by name, not INDEX
    // --compare FILE OTHER
    std::string other;
    quorvel::compare::KindSet kinds = quorvel::compare::KindSet::defaults();
    bool summary = false;
    // --names LIST, each in the order given
    std::vector<std::string> nameLists;
    // --hash NAME...
    std::vector<std::string> hashNames;
    // --find QUERY
    std::string query;
    // --characters TABLE or --code-page N
    std::optional<std::string> charactersFile;
    std::optional<int> codePage;
};

// Standard error is unbuffered and only ever gets a line or two; errors writing it are ignored,
// there being nowhere left to report them.
void writeError(std::string_view text) {
    quorvel::formats::writeAll(STDERR_FILENO, text);
}

// A decimal integer with an optional minus sign and nothing else. Values beyond the 64-bit
// range are held at its ends: they are outside every table list all the same.
std::optional<std::int64_t> parseIndex(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const int digit = c - '0';
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return negative ? -value : value;
}

// The options that carry their value in the same argument.
constexpr std::string_view kFormatOption = "--format=";
constexpr std::string_view kTableOption = "--table=";
constexpr std::string_view kOnlyOption = "--only=";
constexpr std::string_view kNamesOption = "--names=";
constexpr std::string_view kFindOption = "--find=";
constexpr std::string_view kCharactersOption = "--characters=";
constexpr std::string_view kCodePageOption = "--code-page=";

// What the parser has gathered so far, argument by argument. Each step below returns what is
// wrong with the arguments, or nothing when it found them usable.
struct ParseState {
    explicit ParseState(const std::vector<std::string_view>& arguments) : args(arguments) {}

    const std::vector<std::string_view>& args;
    std::size_t next = 0;  // the argument to look at next
    std::vector<std::string_view> positional;
    bool all = false;
    bool compare = false;
    bool onlyGiven = false;
    bool formatGiven = false;
    std::optional<std::string_view> alone;  // --help or --version, as given (-h or -V stay so)
    bool optionsEnded = false;
    bool hash = false;
    bool find = false;
    bool info = false;
    std::optional<std::string_view> firstOption;  // the first option other than --hash and --
};

// The argument after an option that takes one, or nothing when the option was the last.
std::optional<std::string_view> takeValue(ParseState& state) {
    if (state.next == state.args.size()) {
        return std::nullopt;
    }
    return state.args[state.next++];
}

// "-" (standard input) and a negative INDEX are no options; after "--" nothing is.
bool isPositional(const ParseState& state, std::string_view arg) {
    return state.optionsEnded || arg.size() < 2 || arg.front() != '-' || parseIndex(arg);
}

// The long name of an option: -h is --help and -V is --version.
std::string_view longName(std::string_view arg) {
    return arg == "-h" ? "--help" : arg == "-V" ? "--version" : arg;
}

std::string takesNoOtherArguments(std::string_view alone) {
    return std::string(alone) + " takes no other arguments";
}

std::optional<std::string> parseAll(ParseState& state) {
    if (state.all) {
        return "--all given twice";
    }
    state.all = true;
    return std::nullopt;
}

// --format FORMAT or --format=FORMAT. A second --format is wrong even before its FORMAT is read.
std::optional<std::string> parseFormat(ParseState& state, std::string_view arg, Options& options) {
    if (state.formatGiven) {
        return std::string("--format given twice");
    }
    std::string_view name;
    if (arg == "--format") {
        const auto value = takeValue(state);
        if (!value) {
            return "--format needs a FORMAT (" + std::string(quorvel::formats::kFormatNames) + ")";
        }
        name = *value;
    } else {
        name = arg.substr(kFormatOption.size());
    }
    const auto format = quorvel::formats::formatNamed(name);
    if (!format) {
        return "unknown format \"" + tsvField(name) +
               "\" (formats: " + std::string(quorvel::formats::kFormatNames) + ")";
    }
    state.formatGiven = true;
    options.format = *format;
    return std::nullopt;
}

// --table NAME or --table=NAME.
std::optional<std::string> parseTable(ParseState& state, std::string_view arg, Options& options) {
    if (options.tableName) {
        return std::string("--table given twice");
    }
    if (arg != "--table") {
        options.tableName = std::string(arg.substr(kTableOption.size()));
        return std::nullopt;
    }
    const auto value = takeValue(state);
    if (!value) {
        return std::string("--table needs a NAME");
    }
    options.tableName = std::string(*value);
    return std::nullopt;
}

std::optional<std::string> parseCompare(ParseState& state) {
    if (state.compare) {
        return "--compare given twice";
    }
    state.compare = true;
    return std::nullopt;
}

// --only KINDS or --only=KINDS.
std::optional<std::string> parseOnly(ParseState& state, std::string_view arg, Options& options) {
    if (state.onlyGiven) {
        return std::string("--only given twice");
    }
    std::string_view list;
    if (arg == "--only") {
        const auto value = takeValue(state);
        if (!value) {
            return "--only needs KINDS (" + std::string(quorvel::compare::kKindNames) + ")";
        }
        list = *value;
    } else {
        list = arg.substr(kOnlyOption.size());
    }
    std::string bad;
    const auto kinds = quorvel::compare::KindSet::parse(list, &bad);
    if (!kinds) {
        return "unknown kind \"" + tsvField(bad) +
               "\" (kinds: " + std::string(quorvel::compare::kKindNames) + ")";
    }
    state.onlyGiven = true;
    options.kinds = *kinds;
    return std::nullopt;
}

// --names LIST or --names=LIST, as often as wanted.
std::optional<std::string> parseNames(ParseState& state, std::string_view arg, Options& options) {
    if (arg != "--names") {
        options.nameLists.emplace_back(arg.substr(kNamesOption.size()));
        return std::nullopt;
    }
    const auto value = takeValue(state);
    if (!value) {
        return std::string("--names needs a LIST");
    }
    options.nameLists.emplace_back(*value);
    return std::nullopt;
}

// The value of an option that takes one, given as "OPTION VALUE" or "OPTION=VALUE" (`prefix` is
// "OPTION="), or nothing when it has none.
std::optional<std::string_view> optionValue(ParseState& state, std::string_view arg,
                                            std::string_view prefix) {
    if (arg.starts_with(prefix)) {
        return arg.substr(prefix.size());
    }
    return takeValue(state);
}

// --find QUERY or --find=QUERY.
std::optional<std::string> parseFind(ParseState& state, std::string_view arg, Options& options) {
    if (state.find) {
        return std::string("--find given twice");
    }
    const auto value = optionValue(state, arg, kFindOption);
    if (!value || value->empty()) {
        return std::string("--find needs a QUERY");
    }
    state.find = true;
    options.query = std::string(*value);
    return std::nullopt;
}

// --characters TABLE or --code-page N, one of them once.
std::optional<std::string> parseCharacters(ParseState& state, std::string_view arg,
                                           Options& options) {
    if (options.charactersFile || options.codePage) {
        return std::string("one --characters or --code-page only");
    }
    const bool file = arg.starts_with("--characters");
    const auto value = optionValue(state, arg, file ? kCharactersOption : kCodePageOption);
    if (file) {
        if (!value || value->empty()) {
            return std::string("--characters needs a TABLE");
        }
        options.charactersFile = std::string(*value);
        return std::nullopt;
    }
    std::string known;
    for (const int n : quorvel::Characters::codePages()) {
        known += (known.empty() ? "" : ", ") + std::to_string(n);
        if (value && *value == std::to_string(n)) {
            options.codePage = n;
        }
    }
    if (!options.codePage) {
        return "--code-page needs one of " + known +
               (value ? ", not \"" + tsvField(*value) + "\"" : std::string());
    }
    return std::nullopt;
}

std::optional<std::string> parseHash(ParseState& state) {
    if (state.hash) {
        return std::string("--hash given twice");
    }
    state.hash = true;
    return std::nullopt;
}

std::optional<std::string> parseSummary(Options& options) {
    if (options.summary) {
        return "--summary given twice";
    }
    options.summary = true;
    return std::nullopt;
}

// --help or --version, kept as given for the message. Whether anything else came with it is
// settled once every argument has been read (settleAlone), as an unknown option after it is
// reported first.
std::optional<std::string> parseAlone(ParseState& state, std::string_view given) {
    if (state.alone) {
        return takesNoOtherArguments(*state.alone);
    }
    state.alone = given;
    return std::nullopt;
}

// One argument that starts with "-" and is no positional.
std::optional<std::string> parseOption(ParseState& state, std::string_view given,
                                       Options& options) {
    const std::string_view arg = longName(given);
    if (arg == "--") {
        state.optionsEnded = true;
        return std::nullopt;
    }
    if (arg == "--hash") {
        return parseHash(state);
    }
    if (!state.firstOption) {
        state.firstOption = given;
    }
    if (arg == "--all") {
        return parseAll(state);
    }
    if (arg == "--info") {
        if (state.info) {
            return std::string("--info given twice");
        }
        state.info = true;
        return std::nullopt;
    }
    if (arg == "--format" || arg.starts_with(kFormatOption)) {
        return parseFormat(state, arg, options);
    }
    if (arg == "--table" || arg.starts_with(kTableOption)) {
        return parseTable(state, arg, options);
    }
    if (arg == "--compare") {
        return parseCompare(state);
    }
    if (arg == "--only" || arg.starts_with(kOnlyOption)) {
        return parseOnly(state, arg, options);
    }
    if (arg == "--summary") {
        return parseSummary(options);
    }
    if (arg == "--names" || arg.starts_with(kNamesOption)) {
        return parseNames(state, arg, options);
    }
    if (arg == "--find" || arg.starts_with(kFindOption)) {
        return parseFind(state, arg, options);
    }
    if (arg == "--characters" || arg.starts_with(kCharactersOption) || arg == "--code-page" ||
        arg.starts_with(kCodePageOption)) {
        return parseCharacters(state, arg, options);
    }
    if (arg == "--help" || arg == "--version") {
        return parseAlone(state, given);
    }
    return "unknown option " + tsvField(arg);
}

// --help and --version stand alone.
std::optional<std::string> settleAlone(const ParseState& state, Options& options) {
    if (state.args.size() != 1) {
        return takesNoOtherArguments(*state.alone);
    }
    options.mode = *state.alone == "--help" || *state.alone == "-h" ? Mode::Help : Mode::Version;
    return std::nullopt;
}

// --compare: FILE and OTHER, not both standard input, and none of the dump's own options.
std::optional<std::string> settleCompare(const ParseState& state, Options& options) {
    const std::vector<std::string_view>& positional = state.positional;
    if (state.all) {
        return std::string("--compare takes no --all");
    }
    if (options.tableName) {
        return std::string("--compare takes no --table");
    }
    if (positional.size() < 2) {
        return std::string(positional.empty() ? "--compare needs FILE and OTHER"
                                              : "OTHER is missing");
    }
    if (positional.size() > 2) {
        return "--compare takes no INDEX, from " + tsvField(positional[2]);
    }
    if (positional[0] == "-" && positional[1] == "-") {
        return std::string("FILE and OTHER cannot both be standard input");
    }
    options.mode = Mode::Compare;
    options.file = std::string(positional[0]);
    options.other = std::string(positional[1]);
    return std::nullopt;
}

// --hash NAME...: names only, one at least.
std::optional<std::string> settleHash(const ParseState& state, Options& options) {
    if (state.firstOption) {
        return "--hash takes no other options, such as " + tsvField(*state.firstOption);
    }
    if (state.positional.empty()) {
        return std::string("--hash needs a NAME");
    }
    options.mode = Mode::Hash;
    options.hashNames.assign(state.positional.begin(), state.positional.end());
    return std::nullopt;
}

// --find QUERY FILE: one FILE, none of the table choices.
std::optional<std::string> settleFind(const ParseState& state, Options& options) {
    if (state.compare || state.all || options.tableName) {
        return std::string(state.compare ? "--find takes no --compare"
                           : state.all   ? "--find takes no --all"
                                         : "--find takes no --table");
    }
    if (state.positional.empty()) {
        return std::string("FILE is missing");
    }
    if (state.positional.size() > 1) {
        return "--find takes no INDEX, from " + tsvField(state.positional[1]);
    }
    options.mode = Mode::Find;
    options.file = std::string(state.positional[0]);
    return std::nullopt;
}

// FILE, then INDEX or nothing, against the options they came with: settles the mode.
std::optional<std::string> settlePositionals(const ParseState& state, Options& options) {
    const std::vector<std::string_view>& positional = state.positional;
    if (state.compare && !state.find) {
        return settleCompare(state, options);
    }
    if (state.onlyGiven) {
        return std::string("--only needs --compare");
    }
    if (options.summary) {
        return std::string("--summary needs --compare");
    }
    if (state.find) {
        return settleFind(state, options);
    }
    if (state.info && (state.all || options.tableName)) {
        return std::string(state.all ? "--info takes no --all" : "--info takes no --table");
    }
    if (state.info && positional.size() > 1) {
        return "--info takes no INDEX, from " + tsvField(positional[1]);
    }
    if (positional.empty()) {
        return std::string("FILE is missing");
    }
    if (positional.size() > 2) {
        return "too many arguments, from " + tsvField(positional[2]);
    }
    if (state.all && options.tableName) {
        return std::string("--all takes no --table");
    }
    options.file = std::string(positional[0]);
    if (positional.size() == 1) {
        options.mode = state.info          ? Mode::Info
                       : state.all         ? Mode::All
                       : options.tableName ? Mode::Table
                                           : Mode::Names;
        return std::nullopt;
    }
    if (state.all) {
        return "--all takes no INDEX";
    }
    if (options.tableName) {
        return "--table takes no INDEX";
    }
    const auto index = parseIndex(positional[1]);
    if (!index) {
        return "INDEX is not a decimal integer: \"" + tsvField(positional[1]) + "\"";
    }
    options.mode = Mode::Table;
    options.index = *index;
    return std::nullopt;
}

// Returns what is wrong with the arguments, or nothing when they are usable. The options are
// read in order and the first wrong one is reported; only then are the positionals looked at.
std::optional<std::string> parseArguments(const std::vector<std::string_view>& args,
                                          Options& options) {
    ParseState state(args);
    while (state.next < args.size()) {
        const std::string_view arg = args[state.next++];
        if (isPositional(state, arg)) {
            state.positional.push_back(arg);
        } else if (auto wrong = parseOption(state, arg, options)) {
            return wrong;
        }
    }
    if (state.alone) {
        return settleAlone(state, options);
    }
    if (state.hash) {
        return settleHash(state, options);
    }
    return settlePositionals(state, options);
}

// What the reader fills: names and rows go to standard output, a message is kept for the caller
// to report.
class DumpOutput final : public quorvel::ReaderOutput {
public:
    // keyNames: the names lists whose names the rows show, or none (the rows have no name
    // column then).
    DumpOutput(OutputBuffer& out, bool printNames, bool keepNames,
               const quorvel::KeyNameList* keyNames = nullptr)
        : out_(out), printNames_(printNames), keepNames_(keepNames), keyNames_(keyNames) {}

    void clearTableList() override {
        names_.clear();
        nameCount_ = 0;
    }

    void appendTableName(std::string_view name) override {
        if (printNames_) {
            out_.append(quorvel::formats::nameLine(out_.format(), nameCount_, name));
        }
        if (keepNames_) {
            names_.emplace_back(name);
        }
        ++nameCount_;
    }

    void appendRow(const quorvel::TableRow& row) override {
        ++rows_;
        if (printRows_) {
            printRow(row.entry.key, row.name, row.text, row.width);
        }
    }

    // One row line, after the prefix set last, with the key's name when names are shown. An
    // entry keyed by a name shows it in the key's place.
    void printRow(std::uint32_t key, std::optional<std::string_view> name, std::string_view text,
                  quorvel::TextWidth width) {
        if (keyNames_ == nullptr) {
            out_.appendEntryRow(prefix_, key, name, text, width);
        } else {
            out_.appendEntryRow(prefix_, key, name, text, width, keyNames_->nameOf(key));
        }
    }

    // The rows appended so far, printed or not (--info counts them without printing).
    std::uint64_t rows() const { return rows_; }
    void countRowsOnly() { printRows_ = false; }

    void showMessage(std::string_view text) override {
        if (!message_) {
            message_ = std::string(text);
        }
    }

    const std::optional<std::string>& message() const { return message_; }
    void clearMessage() { message_.reset(); }

    // The display names in list order, as UTF-8 (kept only when asked for).
    const std::vector<std::string>& names() const { return names_; }

    // What each row line starts with (quorvel::formats::rowPrefix).
    void setRowPrefix(std::string prefix) { prefix_ = std::move(prefix); }

private:
    OutputBuffer& out_;  // holds the format too
    bool printNames_;
    bool keepNames_;
    const quorvel::KeyNameList* keyNames_;
    std::size_t nameCount_ = 0;
    std::vector<std::string> names_;
    std::string prefix_;
    std::optional<std::string> message_;
    std::uint64_t rows_ = 0;
    bool printRows_ = true;
};

bool readsStandardInput(std::string_view file) {
    return file == "-";
}

// Loads FILE: a regular file exactly as the viewer does; standard input, a pipe, a named pipe
// or a device, which have no size to ask for, to their end. The same bytes are then read the
// same way.
void readInput(quorvel::GxtState& state) {
    if (readsStandardInput(state.fileName)) {
        state.readGxtToEnd(STDIN_FILENO);
        return;
    }
#ifdef _WIN32
    // Names are UTF-8 here, which the C library's stat does not take: a name is read as a file
    // (a device or a pipe by name reads as empty, as in the viewer); pipes come as standard input.
    state.readGxtFile();
#else
    struct stat st = {};
    if (::stat(state.fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        state.readGxtToEnd();
    } else {
        state.readGxtFile();
    }
#endif
}

// A report on standard error, after what was printed before it has gone out.
void report(OutputBuffer& out, std::string_view text) {
    out.flush();
    writeError(std::string(text) + "\n");
}

// Runs one reading step and reports how it stopped, if it did: the reader's message, or a
// run-time error with the error box's full stop, each led by `lead`. Returns the exit status
// the step calls for.
template <typename Step>
int runStep(OutputBuffer& out, DumpOutput& output, std::string_view lead, Step step) {
    output.clearMessage();
    try {
        step();
    } catch (const quorvel::RunTimeError& e) {
        report(out, std::string(lead) + quorvel::withFullStop(e.what()));
        return kStatusError;
    }
    if (output.message()) {
        report(out, std::string(lead) + *output.message());
        return kStatusMessage;
    }
    return kStatusOk;
}

// Every table in list order, each line led by the table's name. A table that stops is reported
// with its name and the next one follows; the status is the worst of the tables'.
int dumpAll(quorvel::GxtState& state, DumpOutput& output, OutputBuffer& out) {
    int status = kStatusOk;
    const std::vector<std::string>& names = output.names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        output.setRowPrefix(quorvel::formats::rowPrefix(out.format(), names[i]));
        const int table = runStep(out, output, tsvField(names[i]) + ": ",
                                  [&] { state.readEntries(static_cast<std::int64_t>(i), output); });
        status = std::max(status, table);
        // The rows are printed; the entries need not be kept in memory for the next table.
        state.releaseEntries(static_cast<std::int64_t>(i));
    }
    return status;
}

// --find QUERY FILE: every hit, as --all prints rows, found as the viewer's Find all finds them.
// A table whose block is bad is passed over, as Find passes it.
int findRun(const quorvel::GxtState& state, const std::string& text,
            const quorvel::KeyNameList* keyNames, DumpOutput& output, OutputBuffer& out) {
    quorvel::FindQuery query(text, state.characters());
    if (keyNames != nullptr) {
        query.useNames(keyNames);
    }
    const std::vector<std::string>& names = output.names();
    std::optional<std::size_t> prefixTable;
    bool found = false;
    state.findAll(query, [&](const quorvel::FindHit& hit) {
        if (prefixTable != hit.table) {
            prefixTable = hit.table;
            output.setRowPrefix(quorvel::formats::rowPrefix(out.format(), names[hit.table]));
        }
        output.printRow(hit.key, hit.name, hit.text, hit.width);
        found = true;
        return true;
    });
    return found ? kStatusOk : kStatusMessage;
}

// --info FILE: the layout, the tables, the entries every table has as far as it can be read (the
// rows --all prints, counted) and the texts' width, one a line. A table that stops is reported
// as --all reports it, and the status is --all's.
int infoRun(quorvel::GxtState& state, DumpOutput& output, OutputBuffer& out) {
    const int status = dumpAll(state, output, out);
    out.append("layout " + std::string(quorvel::layoutName(state.layout())) + "\n");
    out.append("tables " + std::to_string(state.tables.size()) + "\n");
    out.append("entries " + std::to_string(output.rows()) + "\n");
    out.append(state.textWidth() == quorvel::TextWidth::Bits16 ? "texts 16-bit\n"
                                                               : "texts 8-bit\n");
    return status;
}

// ---------------------------------------------------------------------------------------------
// --compare FILE OTHER

using quorvel::compare::Kind;
using quorvel::compare::kindName;
using quorvel::compare::kKinds;

// How a file is named in messages and in an unreadable table's row.
std::string compareLabel(const std::string& file) {
    return readsStandardInput(file) ? "standard input" : file;
}

// Loads one side of a comparison and reads its directory. What stops it is reported, led by the
// file's name, and makes the comparison's status kStatusError.
int loadForCompare(quorvel::GxtState& state, const std::string& file,
                   const quorvel::Characters& characters, OutputBuffer& out) {
    const std::string lead = tsvField(compareLabel(file)) + ": ";
    state.fileName = file;
    state.useCharacters(characters);
    if (!readsStandardInput(file) && !quorvel::FileExists(state.fileName)) {
        report(out, lead + "File not found.");
        return kStatusError;
    }
    DumpOutput directory(out, false, false);
    const int status = runStep(out, directory, lead, [&] {
        readInput(state);
        state.readDirectory(directory);
    });
    return status == kStatusOk ? kStatusOk : kStatusError;
}

// Prints each row as it comes. The line's start (kind and table) is composed once for a run of
// rows that share it.
class CompareRows {
public:
    // keyNames as DumpOutput's.
    CompareRows(OutputBuffer& out, const quorvel::KeyNameList* keyNames)
        : out_(out), keyNames_(keyNames) {}

    void print(const quorvel::compare::Row& row) {
        ++printed_;
        const std::string_view kind = kindName(row.kind);
        if (row.kind == Kind::Unreadable) {
            out_.append(quorvel::formats::compareTextLine(
                out_.format(), kind, row.table, row.problem.value_or(""),
                row.otherProblem.value_or(""), keyNames_ != nullptr));
            return;
        }
        if (!prefixKind_ || *prefixKind_ != row.kind || prefixTable_ != row.table) {
            prefixKind_ = row.kind;
            prefixTable_ = std::string(row.table);
            prefix_ = quorvel::formats::comparePrefix(out_.format(), kind, row.table);
        }
        const std::uint32_t key = row.key.value_or(0);
        if (keyNames_ == nullptr) {
            out_.appendCompareRow(prefix_, key, row.text, row.otherText);
        } else {
            out_.appendNamedCompareRow(prefix_, key, keyNames_->nameOf(key), row.text,
                                       row.otherText);
        }
    }

    std::uint64_t printed() const { return printed_; }

private:
    OutputBuffer& out_;
    const quorvel::KeyNameList* keyNames_;
    std::optional<Kind> prefixKind_;
    std::string prefixTable_;
    std::string prefix_;
    std::uint64_t printed_ = 0;
};

// Counts the rows, in all and by table, for --summary.
class CompareSummary {
public:
    void count(const quorvel::compare::Row& row) {
        if (tables_.empty() || tables_.back().fileTable != row.fileTable ||
            tables_.back().otherTable != row.otherTable) {
            tables_.push_back({std::string(row.table), row.fileTable, row.otherTable, {}});
        }
        const auto k = static_cast<std::size_t>(row.kind);
        ++tables_.back().counts[k];
        ++totals_[k];
        ++rows_;
    }

    // The kinds asked for and unreadable, each with its count; then each table's kinds that
    // have rows.
    void print(OutputBuffer& out, quorvel::compare::KindSet kinds) const {
        const auto shown = [&](std::size_t k) {
            return static_cast<Kind>(k) == Kind::Unreadable || kinds.has(static_cast<Kind>(k));
        };
        for (std::size_t k = 0; k < kKinds; ++k) {
            if (shown(k)) {
                out.append(quorvel::formats::summaryLine(
                    out.format(), kindName(static_cast<Kind>(k)), totals_[k], std::nullopt));
            }
        }
        for (const Table& table : tables_) {
            for (std::size_t k = 0; k < kKinds; ++k) {
                if (table.counts[k] != 0) {
                    out.append(quorvel::formats::summaryLine(
                        out.format(), kindName(static_cast<Kind>(k)), table.counts[k], table.name));
                }
            }
        }
    }

    std::uint64_t rows() const { return rows_; }

private:
    struct Table {
        std::string name;
        std::optional<std::size_t> fileTable;
        std::optional<std::size_t> otherTable;
        std::array<std::uint64_t, kKinds> counts;
    };
    std::vector<Table> tables_;
    std::array<std::uint64_t, kKinds> totals_{};
    std::uint64_t rows_ = 0;
};

// Both files are read and their directories listed before anything is printed; then the rows (or
// the summary) follow the header row.
int compareRun(const Options& options, const quorvel::KeyNameList* keyNames,
               const quorvel::Characters& characters, OutputBuffer& out) {
    quorvel::GxtState file;
    quorvel::GxtState other;
    if (loadForCompare(file, options.file, characters, out) != kStatusOk ||
        loadForCompare(other, options.other, characters, out) != kStatusOk) {
        out.flush();
        return kStatusError;
    }
    out.setFormat(options.format);
    quorvel::compare::Files files{file, compareLabel(options.file), other,
                                  compareLabel(options.other)};
    std::uint64_t rows = 0;
    if (options.summary) {
        CompareSummary summary;
        quorvel::compare::compareFiles(
            files, options.kinds, [&](const quorvel::compare::Row& row) { summary.count(row); });
        out.append(quorvel::formats::summaryHeaderLine(out.format()));
        summary.print(out, options.kinds);
        rows = summary.rows();
    } else {
        out.append(quorvel::formats::compareHeaderLine(out.format(), keyNames != nullptr));
        CompareRows printer(out, keyNames);
        quorvel::compare::compareFiles(
            files, options.kinds, [&](const quorvel::compare::Row& row) { printer.print(row); });
        rows = printer.printed();
    }
    out.flush();
    return rows == 0 ? kStatusSame : kStatusDiffer;
}

// --hash: each name's key and the name, in the order given.
int hashRun(const Options& options, OutputBuffer& out) {
    for (const std::string& name : options.hashNames) {
        char key[8];
        quorvel::writeKeyText(quorvel::keyOfName(name), key);
        out.append(std::string_view(key, sizeof key));
        out.append("\t" + tsvField(name) + "\n");
    }
    out.flush();
    return kStatusOk;
}

int run(const std::vector<std::string_view>& args, OutputBuffer& out) {
    Options options;
    if (const auto wrong = parseArguments(args, options)) {
        writeError("quorvel-dump: " + *wrong + "\n" + std::string(kUsage));
        return kStatusUsage;
    }
    if (options.mode == Mode::Help || options.mode == Mode::Version) {
        out.append(options.mode == Mode::Help ? kUsage : "quorvel-dump " QUORVEL_VERSION "\n");
        out.flush();
        return kStatusOk;
    }
    if (options.mode == Mode::Hash) {
        return hashRun(options, out);
    }
    // The names lists are read whole before anything else, in every mode. They are kept until
    // the process ends, never freed: freeing a million names one by one costs a good part of
    // the time reading them took.
    static quorvel::KeyNameList& keyNameList = *new quorvel::KeyNameList;
    try {
        for (const std::string& list : options.nameLists) {
            keyNameList.addFile(list);
        }
    } catch (const quorvel::NameListError& e) {
        writeError(std::string(e.what()) + "\n");
        return kStatusError;
    }
    const quorvel::KeyNameList* keyNames = options.nameLists.empty() ? nullptr : &keyNameList;
    quorvel::Characters characters;
    try {
        if (options.charactersFile) {
            characters = quorvel::Characters::fromFile(*options.charactersFile);
        } else if (options.codePage) {
            characters = quorvel::Characters::codePage(*options.codePage);
        }
    } catch (const quorvel::CharactersError& e) {
        writeError(std::string(e.what()) + "\n");
        return kStatusError;
    }
    out.setCharacters(characters);
    if (options.mode == Mode::Compare) {
        return compareRun(options, keyNames, characters, out);
    }

    quorvel::GxtState state;
    state.useCharacters(characters);
    state.fileName = options.file;
    if (!readsStandardInput(options.file) && !quorvel::FileExists(state.fileName)) {
        report(out, "File not found.");
        return kStatusError;
    }
    const bool names = options.mode == Mode::Names;
    const bool info = options.mode == Mode::Info;
    const bool all = options.mode == Mode::All || options.mode == Mode::Find || info;
    out.setFormat(options.format);
    DumpOutput output(out, names, all || options.tableName, keyNames);
    if (info) {
        output.countRowsOnly();
    }
    output.setRowPrefix(quorvel::formats::rowPrefix(out.format(), std::nullopt));
    // The header row comes once the file has been read, before its first name or row.
    int status = runStep(out, output, "", [&] {
        readInput(state);
        if (!info) {
            out.append(quorvel::formats::headerLine(out.format(), names, all, keyNames != nullptr));
        }
        state.readDirectory(output);
    });
    if (options.mode == Mode::Find && status != kStatusOk) {
        status = kStatusError;  // a file Find cannot search
    }
    if (status == kStatusOk && options.tableName) {
        const std::vector<std::string>& list = output.names();
        const auto named = std::find(list.begin(), list.end(), *options.tableName);
        if (named == list.end()) {
            report(out, "No table named \"" + tsvField(*options.tableName) + "\"");
            status = kStatusMessage;
        } else {
            options.index = named - list.begin();
        }
    }
    if (status == kStatusOk && options.mode == Mode::Table) {
        status = runStep(out, output, "", [&] { state.readEntries(options.index, output); });
    } else if (status == kStatusOk && options.mode == Mode::Find) {
        status = findRun(state, options.query, keyNames, output, out);
    } else if (status == kStatusOk && info) {
        status = infoRun(state, output, out);
    } else if (status == kStatusOk && all) {
        status = dumpAll(state, output, out);
    }
    out.flush();
    return status;
}

// Ends a run that failed outside any reading step (writing standard output, or memory): what
// can still be written goes out before the report (after a failed write, nothing can).
int fail(OutputBuffer& out, const std::string& text) {
    try {
        out.flush();
    } catch (const std::exception&) {
    }
    writeError(text + "\n");
    return kStatusError;
}

}  // namespace

#ifdef _WIN32

namespace {

// An argument as UTF-8, the form every name and text takes inside the tool.
std::string utf8Argument(const wchar_t* argument) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, argument, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, argument, -1, utf8.data(), n, nullptr, nullptr);
    utf8.pop_back();  // the terminator
    return utf8;
}

}  // namespace

// Windows: the arguments come as UTF-16 (wmain), so that a file of any name can be named, and
// the standard streams are switched to binary: in the C library's text mode a line's end would
// be written CR LF and standard input would end at a Ctrl-Z byte.
int wmain(int argc, wchar_t** argv) {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        ::_setmode(fd, _O_BINARY);
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(utf8Argument(argv[i]));
    }
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
#else
int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
#endif
    OutputBuffer out(STDOUT_FILENO);
    try {
        return run(args, out);
    } catch (const std::bad_alloc&) {
        return fail(out, "Out of memory.");
    } catch (const std::exception& e) {
        return fail(out, quorvel::withFullStop(e.what()));
    }
}
