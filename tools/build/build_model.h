// What quorvel-build works on: the rows of a source as they were read, the problems found in it,
// the tables they make, and the layouts those tables are written in. Each step takes the
// previous one's result and a Problems list, so that --check can run them all and report every
// problem, while a build stops at the first refusal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::build {

enum class SourceFormat { Tsv, Csv, Jsonl, Source };
std::optional<SourceFormat> sourceFormatNamed(std::string_view name);

// The file layouts written. Only hashed keeps 8-bit texts; wide and the name-keyed layouts
// (named, bare, lettered) keep UTF-16 ones, and the name-keyed ones name each entry in place of
// a key.
enum class Layout { Hashed, Wide, Named, Bare, Lettered };
std::optional<Layout> layoutNamed(std::string_view name);
std::string_view layoutName(Layout layout) noexcept;
inline constexpr std::string_view kLayoutNames = "hashed, wide, named, bare, lettered";
bool keyedByName(Layout layout) noexcept;
bool wideTexts(Layout layout) noexcept;
// bare and lettered hold the one table MAIN.
bool holdsOneTable(Layout layout) noexcept;

// One row of a source: its three fields as UTF-8, and the line it starts on (from 1). A source
// text's label is a key's eight hexadecimal digits or a name; a name stands in the key's place,
// and a hashed layout's key is then its hash.
struct SourceRow {
    std::size_t line = 0;
    std::string table;
    std::string key;
    std::string text;
    bool keyIsName = false;
};

// A refusal or a warning, at a line of the source (0 for the source as a whole).
struct Problem {
    std::size_t line = 0;
    bool warning = false;
    std::string text;
};

// Where problems go as they are found, in the order of their lines: each is handed on at once
// and kept nowhere, so that a source of a million bad lines costs no more than its reports.
// Unless every problem is wanted (--check), the first refusal ends the list: nothing after it
// is reported, and the readers stop reading.
class Problems {
public:
    using Reporter = std::function<void(const Problem& problem)>;

    Problems(bool all, Reporter reporter) : all_(all), reporter_(std::move(reporter)) {}

    void refuse(std::size_t line, std::string text) {
        if (!done()) {
            ++refusals_;
            reporter_(Problem{line, false, std::move(text)});
        }
    }
    void warn(std::size_t line, std::string text) {
        if (!done()) {
            reporter_(Problem{line, true, std::move(text)});
        }
    }
    bool refused() const noexcept { return refusals_ != 0; }
    // Whether nothing more is to be reported: a refusal came, and only the first was wanted.
    bool done() const noexcept { return !all_ && refusals_ != 0; }

private:
    bool all_;
    Reporter reporter_;
    std::size_t refusals_ = 0;
};

// One entry as written: its key (hashed layouts) or its name (name-keyed layouts), and where its
// text starts in the table's text area. A name is its 1 to 8 bytes in one number, the first byte
// highest and zero bytes after the last: as numbers, names are in the order of their bytes.
struct BuiltEntry {
    std::uint32_t key = 0;
    std::uint32_t textOffset = 0;
    std::uint64_t name = 0;
    std::size_t line = 0;
};

// One table as written: its name's bytes, its entries in key order and its text area (the
// texts in the source's order, each with its zero byte or zero unit).
struct BuiltTable {
    std::string name;
    std::vector<BuiltEntry> entries;
    std::string texts;
    std::size_t firstLine = 0;
    std::string shownName;  // the name as the source gave it, for reports
};

// A name or text as written into a report: the escapes of tsv (\\ \t \n \r) in double quotes;
// of a field longer than 64 bytes its start, then "...".
std::string quoted(std::string_view utf8);

}  // namespace quorvel::build
