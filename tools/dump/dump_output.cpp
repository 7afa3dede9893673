/*
 * Takes what a reading step delivers: names and rows become lines in the output buffer or are only
 * counted, while a message is held back until runStep reports it once the step has ended.
 */
#include "dump_output.h"

#include "output.h"

namespace quorvel::dump {

void DumpOutput::clearTableList() {
    names_.clear();
    nameCount_ = 0;
}

void DumpOutput::appendTableName(std::string_view name) {
    if (printNames_) {
        out_.append(formats::nameLine(out_.format(), nameCount_, name));
    }
    if (keepNames_) {
        names_.emplace_back(name);
    }
    // Counted apart from names_, which stays empty when names are printed but not kept.
    ++nameCount_;
}

void DumpOutput::appendRow(const TableRow& row) {
    ++rows_;
    if (printRows_) {
        printRow(row.entry.key, row.name, row.text, row.width);
    }
}

void DumpOutput::printRow(std::uint32_t key, std::optional<std::string_view> name,
                          std::string_view text, TextWidth width) {
    if (keyNames_ == nullptr) {
        out_.appendEntryRow(prefix_, key, name, text, width);
    } else {
        out_.appendEntryRow(prefix_, key, name, text, width, keyNames_->nameOf(key));
    }
}

void DumpOutput::showMessage(std::string_view text) {
    // The first message stands; later ones are dropped until clearMessage.
    if (!message_) {
        message_ = std::string(text);
    }
}

void report(formats::OutputBuffer& out, std::string_view text) {
    out.flush();
    writeStandardError(std::string(text) + "\n");
}

}  // namespace quorvel::dump
