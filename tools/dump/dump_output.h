// What the reader fills when quorvel-dump reads a file (names and rows go to standard output, a
// message is kept for the caller to report), and one reading step run with its report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quorvel/row_formats.h>
#include "quorvel/gxt.h"
#include "quorvel/key_names.h"
#include "status.h"

namespace quorvel::dump {

class DumpOutput final : public ReaderOutput {
public:
    // keyNames: the names lists whose names the rows show, or none (the rows have no name
    // column then).
    DumpOutput(formats::OutputBuffer& out, bool printNames, bool keepNames,
               const KeyNameList* keyNames = nullptr)
        : out_(out), printNames_(printNames), keepNames_(keepNames), keyNames_(keyNames) {}

    void clearTableList() override;
    void appendTableName(std::string_view name) override;
    void appendRow(const TableRow& row) override;
    void showMessage(std::string_view text) override;

    // One row line, after the prefix set last, with the key's name when names are shown. An
    // entry keyed by a name shows it in the key's place.
    void printRow(std::uint32_t key, std::optional<std::string_view> name, std::string_view text,
                  TextWidth width);

    // The rows appended so far, printed or not (--info counts them without printing).
    std::uint64_t rows() const { return rows_; }
    void countRowsOnly() { printRows_ = false; }

    const std::optional<std::string>& message() const { return message_; }
    void clearMessage() { message_.reset(); }

    // The display names in list order, as UTF-8 (kept only when asked for).
    const std::vector<std::string>& names() const { return names_; }

    // What each row line starts with (formats::rowPrefix).
    void setRowPrefix(std::string prefix) { prefix_ = std::move(prefix); }

private:
    formats::OutputBuffer& out_;  // holds the format too
    bool printNames_;
    bool keepNames_;
    const KeyNameList* keyNames_;
    std::size_t nameCount_ = 0;
    std::vector<std::string> names_;
    std::string prefix_;
    std::optional<std::string> message_;
    std::uint64_t rows_ = 0;
    bool printRows_ = true;
};

// A report on standard error, after what was printed before it has gone out.
void report(formats::OutputBuffer& out, std::string_view text);

// Runs one reading step and reports how it stopped, if it did: the reader's message, or a
// run-time error with the error box's full stop, each led by `lead`. Returns the exit status
// the step calls for.
template <typename Step>
int runStep(formats::OutputBuffer& out, DumpOutput& output, std::string_view lead, Step step) {
    output.clearMessage();
    try {
        step();
    } catch (const RunTimeError& e) {
        report(out, std::string(lead) + withFullStop(e.what()));
        return kStatusError;
    }
    if (output.message()) {
        report(out, std::string(lead) + *output.message());
        return kStatusMessage;
    }
    return kStatusOk;
}

}  // namespace quorvel::dump
