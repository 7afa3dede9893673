// A reader output that records what the reader tells it, one line per operation, for comparing with
// an expected list:
//     "clear"           the table list was cleared
//     "name:MAIN"       a table name was appended (UTF-8)
//     "row:0000ABCD=Hi" a grid row was appended (key text, value text as UTF-8)
//     "row:HELLO=Hi"    the same for an entry keyed by a name
//     "message:Bad GXT file"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quorvel/gxt.h"

namespace quorvel::testing {

class RecordingOutput : public ReaderOutput {
public:
    std::vector<std::string> events;

    void clearTableList() override { events.emplace_back("clear"); }
    void appendTableName(std::string_view name) override {
        events.push_back("name:" + std::string(name));
    }
    void appendRow(const TableRow& row) override {
        lastRowBytes = row.bytes;
        if (row.name || row.width == TextWidth::Bits16) {
            const Characters& shown = Characters::standard();
            events.push_back("row:" + keyUtf8(row.entry.key, row.name, shown) + "=" +
                             textUtf8(row.text, row.width, shown));
            return;
        }
        char keyText[8];
        writeKeyText(row.entry.key, keyText);
        events.push_back("row:" + std::string(keyText, 8) + "=" + windows1252ToUtf8(row.text));
    }
    void showMessage(std::string_view text) override {
        events.push_back("message:" + std::string(text));
    }

    SharedBytes lastRowBytes;
};

}  // namespace quorvel::testing
