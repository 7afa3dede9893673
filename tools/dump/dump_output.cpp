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
    ++nameCount_;
}

void DumpOutput::appendRow(const TableRow& row) {
    printRow(row.entry.key, row.entry.text);
}

void DumpOutput::printRow(std::uint32_t key, std::string_view text) {
    if (keyNames_ == nullptr) {
        out_.appendRow(prefix_, key, text);
    } else {
        out_.appendNamedRow(prefix_, key, keyNames_->nameOf(key), text);
    }
}

void DumpOutput::showMessage(std::string_view text) {
    if (!message_) {
        message_ = std::string(text);
    }
}

void report(formats::OutputBuffer& out, std::string_view text) {
    out.flush();
    writeStandardError(std::string(text) + "\n");
}

}  // namespace quorvel::dump
