// quorvel-dump's command line: what each run is asked to do, read from its arguments, and the
// usage text shown with --help and after a usage error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quorvel/compare.h>
#include <quorvel/row_formats.h>

namespace quorvel::dump {

enum class Mode { Names, Table, All, Find, Compare, Hash, Info, Help, Version };

struct Options {
    Mode mode = Mode::Names;
    formats::Format format = formats::Format::Tsv;
    std::string file;
    std::int64_t index = 0;
    std::optional<std::string> tableName;  // --table: the table is chosen by name, not INDEX
    // --compare FILE OTHER
    std::string other;
    compare::KindSet kinds = compare::KindSet::defaults();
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
    // --other-characters TABLE or --other-code-page N: OTHER's, when it has its own
    std::optional<std::string> otherCharactersFile;
    std::optional<int> otherCodePage;
};

// The usage text, every line ended.
extern const std::string_view kUsage;

// Returns what is wrong with the arguments, or nothing when they are usable (options then holds
// the run they ask for). The options are read in order and the first wrong one is reported;
// only then are the positionals looked at.
std::optional<std::string> parseArguments(const std::vector<std::string_view>& args,
                                          Options& options);

}  // namespace quorvel::dump
