// The reader's output: its only way out. The viewer's window, the dump tool, the tests, the
// benchmark and the fuzzer each implement it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quorvel/bytes.h"
#include "quorvel/entry.h"
#include "quorvel/layout.h"

namespace quorvel {

class EntryArray;

// One row of a table as the reader hands it over: the entry (its key), its raw text (a view into
// `bytes`, without its zero byte or zero unit), the table's entries read so far (this row's the
// last of them, a copy of the array keeps them) and the bytes the text points into. Keep `bytes`
// (or the entries) for as long as the view is kept. What the row's cells show is made from these
// (quorvel/text.h: writeKeyText or the name through the characters, and the conversion of the
// text by its width).
struct TableRow {
    const Entry& entry;
    std::string_view text;
    const EntryArray& entries;
    const SharedBytes& bytes;
    // The entry's name, raw 8-bit (up to its first zero byte, a view into `bytes`), when the
    // layout keys entries by names: the key column shows it instead of the key's digits.
    std::optional<std::string_view> name = std::nullopt;
    // How the text's bytes are read: 8-bit characters, or UTF-16LE code units.
    TextWidth width = TextWidth::Bits8;
};

class ReaderOutput {
public:
    virtual ~ReaderOutput() = default;
    virtual void clearTableList() = 0;
    // A table's display name, as UTF-8.
    virtual void appendTableName(std::string_view name) = 0;
    virtual void appendRow(const TableRow& row) = 0;
    virtual void showMessage(std::string_view text) = 0;
};

// An output that shows nothing and keeps the reader's first message: for reading a directory or a
// table only to learn whether it can be read.
class MessageKeeper final : public ReaderOutput {
public:
    const std::optional<std::string>& message() const noexcept { return message_; }
    void forget() noexcept { message_.reset(); }

    void clearTableList() override {}
    void appendTableName(std::string_view) override {}
    void appendRow(const TableRow&) override {}
    void showMessage(std::string_view text) override {
        if (!message_) {
            message_ = std::string(text);
        }
    }

private:
    std::optional<std::string> message_;
};

}  // namespace quorvel
