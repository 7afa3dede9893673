// quorvel-dump's arguments: the usage text and the parser. Options may come before, between or
// after the positionals; each is checked as it is read, then the positionals settle the mode.
#include "arguments.h"

#include <limits>

#include "quorvel/gxt.h"

namespace quorvel::dump {

using formats::tsvField;

// Turns an argument list into a filled Options or a message saying what is wrong with it.
// parseArguments walks the list with a cursor kept in ParseState, which the option parsers move on
// when they take a separate value; what they learn goes partly into ParseState and partly straight
// into Options. Conflicts between options wait for the settle functions after the walk, so the
// options may come in either order. Those run in a fixed sequence: --help and --version, then
// --hash, then the positionals, and last the output format, which needs the mode already chosen.
const std::string_view kUsage =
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
    "       that cannot be read is reported and nothing is printed (status 2). A table's lines of\n"
    "       four hex digits give 16-bit code units their characters.\n"
    "--other-characters TABLE or --other-code-page N does the same for OTHER of --compare (by\n"
    "       default OTHER is shown as FILE is); each side is shown, and compared, through its "
    "own.\n"
    "--names and --hash are for entries keyed by hashes: --names on a file keyed by names is a\n"
    "       usage error (status 64), known once the file is read. --compare takes two files\n"
    "       keyed alike, by hashes or by names (else status 2).\n"
    "--find exits 0 when a row was printed, 1 when none was, 2 when FILE cannot be read.\n";

namespace {

// A decimal integer with an optional minus sign and nothing else. Values beyond the 64-bit
// range are held at its ends: they are outside every table list all the same.
std::optional<std::int64_t> parseIndex(std::string_view text) {
    // The sign is kept apart and the digits are gathered as a number of zero or more, so the loop
    // has only the upper end of the range to guard.
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // Catches "" and also a lone "-", whose sign was just removed. Without this the loop would not
    // run and both would read as 0.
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
        // The test comes before the multiplication because signed overflow is undefined. With
        // 922337203685477580 gathered so far, a next digit of 7 still fits and gives exactly kMax,
        // while an 8 makes the limit 922337203685477579 and the value is held at kMax, where
        // further digits leave it.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    // value is at most kMax, so the negation cannot overflow; the lowest result is -kMax, one
    // above the type's minimum. "-0" gives 0.
    return negative ? -value : value;
}

// The options that carry their value in the same argument.
constexpr std::string_view kFormatOption = "--format=";
// The '=' belongs to these constants: it lets parseOption tell "--table=A" from a longer option
// name, and the constant's size is where the value starts, here 8, leaving "A".
constexpr std::string_view kTableOption = "--table=";
constexpr std::string_view kOnlyOption = "--only=";
constexpr std::string_view kNamesOption = "--names=";
constexpr std::string_view kFindOption = "--find=";
constexpr std::string_view kCharactersOption = "--characters=";
constexpr std::string_view kCodePageOption = "--code-page=";
constexpr std::string_view kOtherCharactersOption = "--other-characters=";
constexpr std::string_view kOtherCodePageOption = "--other-code-page=";

// What the parser has gathered so far, argument by argument. Each step below returns what is
// wrong with the arguments, or nothing when it found them usable.
struct ParseState {
    explicit ParseState(const std::vector<std::string_view>& arguments) : args(arguments) {}

    // A reference, not a copy: the caller's vector has to outlive the state, which it does as the
    // state is local to parseArguments.
    const std::vector<std::string_view>& args;
    std::size_t next = 0;  // the argument to look at next
    // Views into the arguments' text, in the order given; the settle functions copy into Options
    // what they keep.
    std::vector<std::string_view> positional;
    bool all = false;
    bool compare = false;
    // options.kinds starts out with the default kinds, so its value cannot show whether --only was
    // given. The flag can, for the repeat test and for refusing --only without --compare.
    bool onlyGiven = false;
    // Needed for the same reason: options.format already holds Tsv before any --format is read.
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
    // parseArguments has moved next past the option itself, so next is the value's place, or
    // equals the size when the option came last.
    if (state.next == state.args.size()) {
        return std::nullopt;
    }
    // Whatever follows is the value, even if it looks like an option: "--table --all" asks for a
    // table named "--all" and leaves state.all false. A "--" taken this way does not end the
    // options.
    return state.args[state.next++];
}

// "-" (standard input) and a negative INDEX are no options; after "--" nothing is.
bool isPositional(const ParseState& state, std::string_view arg) {
    // The length test comes first because front() needs a non-empty text. parseIndex is asked only
    // whether it found a number, not which, so "-0" is a positional as "-5" is, while "-5x" goes
    // on to parseOption.
    return state.optionsEnded || arg.size() < 2 || arg.front() != '-' || parseIndex(arg);
}

// The long name of an option: -h is --help and -V is --version.
std::string_view longName(std::string_view arg) {
    return arg == "-h" ? "--help" : arg == "-V" ? "--version" : arg;
}

// The name is passed in as the user typed it, so a run with -h and a file is told about -h, not
// --help.
std::string takesNoOtherArguments(std::string_view alone) {
    return std::string(alone) + " takes no other arguments";
}

// Only notes the flag. Whether --all clashes with --table, --info or an INDEX cannot be judged
// yet, as those may still follow.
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
        // Here arg starts with "--format=", so cutting 9 characters from "--format=csv" leaves
        // "csv".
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
    // The optional itself records that --table was given. "--table=" stores an empty name, which
    // still counts as given here and in the settle functions.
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

// Takes no value: FILE and OTHER stay ordinary positionals, so "A --compare B" means the same as
// "--compare A B".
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
    // Receives the text to quote in the message when the list is refused; options.kinds is
    // replaced only once the whole list was accepted.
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
    // There is no test for a repeat, as the lists add up: "--names=a --names b" leaves a, then b.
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
    // parseOption passes on either the bare name or a text starting with the prefix, so without
    // the prefix the value must be the next argument. "--find=" yields an empty value rather than
    // none, and callers that cannot use one have to test for it.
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
    // An empty QUERY is refused like an absent one, whether written "--find=" or as an empty
    // argument after --find.
    if (!value || value->empty()) {
        return std::string("--find needs a QUERY");
    }
    state.find = true;
    options.query = std::string(*value);
    return std::nullopt;
}

// --characters TABLE or --code-page N, one of them once; the same for OTHER's characters with
// --other-characters and --other-code-page.
std::optional<std::string> parseCharacters(ParseState& state, std::string_view arg,
                                           Options& options) {
    const bool other = arg.starts_with("--other-");
    // These references pick FILE's or OTHER's pair of fields once, so the checks and assignments
    // below serve both sides.
    std::optional<std::string>& charactersFile =
        other ? options.otherCharactersFile : options.charactersFile;
    std::optional<int>& codePage = other ? options.otherCodePage : options.codePage;
    const std::string lead = other ? "--other-" : "--";
    // A table and a code page answer the same question, so either one bars both from being given
    // again for that side. --characters beside --other-characters passes, since they fill
    // different fields.
    if (charactersFile || codePage) {
        return "one " + lead + "characters or " + lead + "code-page only";
    }
    const bool file = arg.starts_with(lead + "characters");
    const auto value = optionValue(state, arg,
                                   other ? (file ? kOtherCharactersOption : kOtherCodePageOption)
                                         : (file ? kCharactersOption : kCodePageOption));
    if (file) {
        if (!value || value->empty()) {
            return lead + "characters needs a TABLE";
        }
        charactersFile = std::string(*value);
        return std::nullopt;
    }
    std::string known;
    for (const int n : quorvel::Characters::codePages()) {
        known += (known.empty() ? "" : ", ") + std::to_string(n);
        // Compares text, not numbers: "01250" or "+1250" matches nothing, as to_string writes
        // neither a leading zero nor a plus sign.
        if (value && *value == std::to_string(n)) {
            codePage = n;
        }
    }
    // codePage was empty when the loop began, or the test at the top would have returned, so a
    // value here can only be a match just found.
    if (!codePage) {
        return lead + "code-page needs one of " + known +
               (value ? ", not \"" + tsvField(*value) + "\"" : std::string());
    }
    return std::nullopt;
}

// The NAMEs are not read here; they gather as positionals and settleHash collects them, wherever
// --hash stood among them.
std::optional<std::string> parseHash(ParseState& state) {
    if (state.hash) {
        return std::string("--hash given twice");
    }
    state.hash = true;
    return std::nullopt;
}

// options.summary starts false, so it serves as its own mark for a repeat and needs no flag in
// ParseState.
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
    // The message names the first of the two: "--help --version" reports --help.
    if (state.alone) {
        return takesNoOtherArguments(*state.alone);
    }
    state.alone = given;
    return std::nullopt;
}

// One argument that starts with "-" and is no positional.
std::optional<std::string> parseOption(ParseState& state, std::string_view given,
                                       Options& options) {
    // arg is for matching only; given goes on to firstOption and parseAlone, whose messages repeat
    // what was typed.
    const std::string_view arg = longName(given);
    if (arg == "--") {
        // From now on isPositional accepts whatever comes, so a second "--" is a positional and
        // "-- -x" gives a FILE named -x.
        state.optionsEnded = true;
        return std::nullopt;
    }
    // This test and the one for "--" must return before firstOption is noted. settleHash refuses a
    // run that has a firstOption, so noting --hash there would make it refuse itself.
    if (arg == "--hash") {
        return parseHash(state);
    }
    if (!state.firstOption) {
        state.firstOption = given;
    }
    if (arg == "--all") {
        return parseAll(state);
    }
    // Because the prefix ends in '=', "--formats" matches neither test and falls through to the
    // unknown option at the end.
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
    if (arg == "--info") {
        if (state.info) {
            return std::string("--info given twice");
        }
        state.info = true;
        return std::nullopt;
    }
    // The four options share one parser, which works out from the name again whose characters are
    // meant and in which form.
    if (arg == "--characters" || arg.starts_with(kCharactersOption) || arg == "--code-page" ||
        arg.starts_with(kCodePageOption) || arg == "--other-characters" ||
        arg.starts_with(kOtherCharactersOption) || arg == "--other-code-page" ||
        arg.starts_with(kOtherCodePageOption)) {
        return parseCharacters(state, arg, options);
    }
    // There is no form with '=', so "--help=x" is an unknown option.
    if (arg == "--help" || arg == "--version") {
        return parseAlone(state, given);
    }
    return "unknown option " + tsvField(arg);
}

// --help and --version stand alone.
std::optional<std::string> settleAlone(const ParseState& state, Options& options) {
    // Counts the raw arguments, so a positional, another option or even a "--" beside --help is
    // refused.
    if (state.args.size() != 1) {
        return takesNoOtherArguments(*state.alone);
    }
    // Both spellings are tested because alone holds the text as typed; what is left is --version
    // or -V.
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
    // Both files are positionals here, so a third one is taken for an attempt at an INDEX.
    if (positional.size() > 2) {
        return "--compare takes no INDEX, from " + tsvField(positional[2]);
    }
    // Standard input can be read to its end only once, so "-" can stand for one side at most.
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
    // Even --format counts, which is why parseArguments can return from here without calling
    // settleSource.
    if (state.firstOption) {
        return "--hash takes no other options, such as " + tsvField(*state.firstOption);
    }
    if (state.positional.empty()) {
        return std::string("--hash needs a NAME");
    }
    options.mode = Mode::Hash;
    // Copies the views into strings that Options owns. A NAME such as "-5" arrives as it is, but
    // "-abc" needs a "--" before it, which firstOption does not count.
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
    // QUERY was already taken as the option's value, so the first positional is FILE and a second
    // can only be meant as an INDEX.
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
    // With --find given as well, settleCompare is skipped; unless one of the next checks answers
    // first, settleFind then refuses the pair.
    if (state.compare && !state.find) {
        return settleCompare(state, options);
    }
    if (state.onlyGiven) {
        return std::string("--only needs --compare");
    }
    if (options.summary) {
        return std::string("--summary needs --compare");
    }
    // Tested before --find and the plain modes because those show a single FILE, which has no
    // OTHER to apply these to.
    if (options.otherCharactersFile || options.otherCodePage) {
        return std::string(options.otherCharactersFile ? "--other-characters needs --compare"
                                                       : "--other-code-page needs --compare");
    }
    if (state.find) {
        return settleFind(state, options);
    }
    if (state.info && (state.all || options.tableName)) {
        return std::string(state.all ? "--info takes no --all" : "--info takes no --table");
    }
    // Refusing a second positional here means the INDEX handling at the end does not have to
    // consider --info.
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
        // The order of the choices is not critical, as --info with --all or --table, and --all
        // with --table, were refused above. A lone FILE without any of them lists the table names.
        options.mode = state.info          ? Mode::Info
                       : state.all         ? Mode::All
                       : options.tableName ? Mode::Table
                                           : Mode::Names;
        return std::nullopt;
    }
    // Two positionals are left from here on, FILE and INDEX, so the options that already choose
    // the tables are refused.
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
    // Table mode is reached in two ways: with tableName set the table is chosen by name, and here,
    // with tableName empty, by index. A negative or too large index is accepted at this stage, as
    // the number of tables is not known yet.
    options.mode = Mode::Table;
    options.index = *index;
    return std::nullopt;
}

// The source text is rows only: the modes that print no rows have nothing to put in it.
std::optional<std::string> settleSource(const Options& options) {
    // Runs after the mode is settled, since --format=source may come before the --table or INDEX
    // that decides whether there are rows.
    if (options.format != formats::Format::Source) {
        return std::nullopt;
    }
    if (options.mode == Mode::Names) {
        return std::string(
            "--format=source prints rows, not the table list (give INDEX, --table, --all or "
            "--find)");
    }
    if (options.mode == Mode::Compare) {
        return std::string("--format=source prints rows, not --compare");
    }
    return std::nullopt;
}

}  // namespace

// Expects a freshly made Options: tableName, summary and the characters fields double as marks
// that an option was given, so a reused object would report a repeat that is not there. After a
// message the object may be partly filled.
std::optional<std::string> parseArguments(const std::vector<std::string_view>& args,
                                          Options& options) {
    ParseState state(args);
    while (state.next < args.size()) {
        // The cursor moves on before the argument is examined, so that takeValue finds the
        // option's value rather than the option.
        const std::string_view arg = args[state.next++];
        if (isPositional(state, arg)) {
            state.positional.push_back(arg);
        } else if (auto wrong = parseOption(state, arg, options)) {
            return wrong;
        }
    }
    // Comes before --hash and the positionals so that "--help" with anything usable beside it gets
    // the message about --help, not one about a missing FILE.
    if (state.alone) {
        return settleAlone(state, options);
    }
    // Must come before settlePositionals, which would read the NAMEs as FILE and INDEX.
    if (state.hash) {
        return settleHash(state, options);
    }
    if (auto wrong = settlePositionals(state, options)) {
        return wrong;
    }
    return settleSource(options);
}

}  // namespace quorvel::dump
