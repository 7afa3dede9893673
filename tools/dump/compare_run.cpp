// --compare: the two files loaded as the dump loads one, the comparison library's rows printed
// as they come, or counted for --summary.
#include "compare_run.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <quorvel/compare.h>
#include "dump_output.h"
#include "input.h"
#include "modes.h"
#include "status.h"

namespace quorvel::dump {

using compare::Kind;
using compare::kindName;
using compare::kKinds;
using formats::OutputBuffer;
using formats::tsvField;

namespace {

// How a file is named in messages and in an unreadable table's row.
std::string compareLabel(const std::string& file) {
    return readsStandardInput(file) ? "standard input" : file;
}

// Loads one side of a comparison and reads its directory. What stops it is reported, led by the
// file's name, and makes the comparison's status kStatusError.
int loadForCompare(GxtState& state, const std::string& file, const Characters& characters,
                   OutputBuffer& out) {
    const std::string lead = tsvField(compareLabel(file)) + ": ";
    state.fileName = file;
    state.useCharacters(characters);
    if (!readsStandardInput(file) && !FileExists(state.fileName)) {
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
    // keyNames as DumpOutput's; the characters each file is shown through.
    CompareRows(OutputBuffer& out, const KeyNameList* keyNames, const Characters& characters,
                const Characters& otherCharacters)
        : out_(out),
          keyNames_(keyNames),
          characters_(characters),
          otherCharacters_(otherCharacters),
          alike_(characters.showsAlike(otherCharacters)) {}

    void print(const compare::Row& row) {
        ++printed_;
        const std::string_view kind = kindName(row.kind);
        if (row.kind == Kind::Unreadable) {
            out_.append(
                formats::compareTextLine(out_.format(), kind, row.table, row.problem.value_or(""),
                                         row.otherProblem.value_or(""), keyNames_ != nullptr));
            return;
        }
        if (!prefixKind_ || *prefixKind_ != row.kind || prefixTable_ != row.table) {
            prefixKind_ = row.kind;
            prefixTable_ = std::string(row.table);
            prefix_ = formats::comparePrefix(out_.format(), kind, row.table);
        }
        const std::uint32_t key = row.key.value_or(0);
        if (row.name || row.width == TextWidth::Bits16 || row.otherWidth == TextWidth::Bits16 ||
            !alike_) {
            printShown(row, key);
        } else if (keyNames_ == nullptr) {
            out_.appendCompareRow(prefix_, key, row.text, row.otherText);
        } else {
            out_.appendNamedCompareRow(prefix_, key, keyNames_->nameOf(key), row.text,
                                       row.otherText);
        }
    }

    std::uint64_t printed() const { return printed_; }

private:
    // A row of 16-bit texts, of names, or of files shown through characters of their own: each
    // side through its own characters (a name through those of the file that holds the entry).
    void printShown(const compare::Row& row, std::uint32_t key) {
        const Characters& nameCharacters = row.fileRow ? characters_ : otherCharacters_;
        const std::string keyText = keyUtf8(key, row.name, nameCharacters);
        std::optional<std::string_view> listed;
        if (keyNames_ != nullptr) {
            listed = keyNames_->nameOf(key);
        }
        const std::string text =
            row.text ? textUtf8(*row.text, row.width, characters_) : std::string();
        const std::string otherText =
            row.otherText ? textUtf8(*row.otherText, row.otherWidth, otherCharacters_)
                          : std::string();
        out_.append(
            formats::compareShownLine(out_.format(), prefix_, keyText, listed, text, otherText));
    }

    OutputBuffer& out_;
    const KeyNameList* keyNames_;
    const Characters& characters_;
    const Characters& otherCharacters_;
    bool alike_;
    std::optional<Kind> prefixKind_;
    std::string prefixTable_;
    std::string prefix_;
    std::uint64_t printed_ = 0;
};

// Counts the rows, in all and by table, for --summary.
class CompareSummary {
public:
    void count(const compare::Row& row) {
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
    void print(OutputBuffer& out, compare::KindSet kinds) const {
        const auto shown = [&](std::size_t k) {
            return static_cast<Kind>(k) == Kind::Unreadable || kinds.has(static_cast<Kind>(k));
        };
        for (std::size_t k = 0; k < kKinds; ++k) {
            if (shown(k)) {
                out.append(formats::summaryLine(out.format(), kindName(static_cast<Kind>(k)),
                                                totals_[k], std::nullopt));
            }
        }
        for (const Table& table : tables_) {
            for (std::size_t k = 0; k < kKinds; ++k) {
                if (table.counts[k] != 0) {
                    out.append(formats::summaryLine(out.format(), kindName(static_cast<Kind>(k)),
                                                    table.counts[k], table.name));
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

}  // namespace

int compareRun(const Options& options, const KeyNameList* keyNames, const Characters& characters,
               const Characters& otherCharacters, OutputBuffer& out) {
    GxtState file;
    GxtState other;
    if (loadForCompare(file, options.file, characters, out) != kStatusOk ||
        loadForCompare(other, options.other, otherCharacters, out) != kStatusOk) {
        out.flush();
        return kStatusError;
    }
    // Names lists name hashes; and only files keyed alike compare (compareFiles says why not).
    for (const auto& [state, name] :
         {std::pair<const GxtState&, const std::string&>{file, options.file},
          {other, options.other}}) {
        if (keyNames != nullptr && keysAreNames(state.layout())) {
            report(out, namesNeedHashes(name, state.layout()));
            return kStatusUsage;
        }
    }
    out.setFormat(options.format);
    compare::Files files{file, compareLabel(options.file), other, compareLabel(options.other)};
    if (const std::optional<std::string> why = compare::whyNotComparable(files)) {
        report(out, *why);
        return kStatusError;
    }
    std::uint64_t rows = 0;
    if (options.summary) {
        CompareSummary summary;
        compare::compareFiles(files, options.kinds,
                              [&](const compare::Row& row) { summary.count(row); });
        out.append(formats::summaryHeaderLine(out.format()));
        summary.print(out, options.kinds);
        rows = summary.rows();
    } else {
        out.append(formats::compareHeaderLine(out.format(), keyNames != nullptr));
        CompareRows printer(out, keyNames, characters, otherCharacters);
        compare::compareFiles(files, options.kinds,
                              [&](const compare::Row& row) { printer.print(row); });
        rows = printer.printed();
    }
    out.flush();
    return rows == 0 ? kStatusSame : kStatusDiffer;
}

}  // namespace quorvel::dump
