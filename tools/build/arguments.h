// quorvel-build's command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "build_model.h"

namespace quorvel::build {

enum class Mode { Build, Check, Help, Version };

struct Options {
    Mode mode = Mode::Build;
    std::string source;
    std::optional<std::string> output;
    std::optional<SourceFormat> format;  // by SOURCE's suffix when not given
    Layout layout = Layout::Hashed;
    // --like FILE: built as FILE is built, in its layout.
    std::optional<std::string> like;
    char letter = 'E';
    std::optional<std::string> charactersFile;
    std::optional<int> codePage;
};

extern const std::string_view kUsage;

// What is wrong with the arguments, or nothing when they are usable.
std::optional<std::string> parseArguments(const std::vector<std::string_view>& args,
                                          Options& options);

// The format a source of that name is read in: --format's, else its suffix's (.csv, .jsonl;
// .tsv and every other name, standard input included, tsv).
SourceFormat sourceFormatOf(const Options& options);

}  // namespace quorvel::build
