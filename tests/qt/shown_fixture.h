// The viewer's store of what is shown (ShownTable) over a reader's state, filled step by step as
// the viewer's rules fill it, with a model told as the main window tells it: for the models that
// read the store. The names and rows come from GXT bytes the reader has read.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <quorvel/gxt.h>
#include <quorvel/shown_table.h>

#include "grid_model.h"
#include "gxt_builder.h"
#include "table_list_model.h"

namespace quorvel::testing {

// A file whose directory lists these name fields (raw 8-bit), of tables it never holds.
inline std::vector<unsigned char> directoryOf(const std::vector<std::string>& names) {
    GxtBuilder b;
    b.header(static_cast<std::uint32_t>(12 * names.size()));
    for (const std::string& name : names) {
        b.dirRecord(name, 0);
    }
    return b.bytes;
}

class ShownFixture {
public:
    GxtState state;
    ShownTable shown{state};

    // Loads the bytes as a successful read of a file holding them does, and reads their
    // directory; the store's list is left as it is.
    void load(const std::vector<unsigned char>& bytes) {
        auto buffer = std::make_shared<ByteBuffer>(bytes.size());
        if (!bytes.empty()) {
            std::memcpy(buffer->data(), bytes.data(), bytes.size());
        }
        state.loadedBytes = std::move(buffer);
        MessageKeeper quiet;
        state.readDirectory(quiet);
        EXPECT_FALSE(quiet.message()) << *quiet.message();
    }

    // The next `n` of the loaded directory's names listed, the model told of each.
    void appendNames(TableListModel& model, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            shown.tableListed();
            model.nameAppended();
        }
    }
    void clearNames(TableListModel& model) {
        shown.clearTables();
        model.clear();
    }

    // Reads table `table` of the bytes loaded; its rows are then appended by appendRows.
    void read(std::size_t table) {
        MessageKeeper quiet;
        ASSERT_TRUE(state.readEntries(static_cast<std::int64_t>(table), quiet));
        reading_ = &state.tables[table].entries;
        next_ = 0;
    }
    // The next `n` rows of the table read, the model told of each.
    void appendRows(GridModel& model, std::size_t n = 1) {
        for (std::size_t i = 0; i < n; ++i, ++next_) {
            const EntryArray& entries = *reading_;
            shown.appendRow(
                TableRow{entries[next_], entries.text(next_), entries, entries.bytes()});
            model.rowAppended();
        }
    }
    // Reads table `table` and appends all its rows.
    void show(GridModel& model, std::size_t table) {
        read(table);
        appendRows(model, reading_->size());
    }
    void clearRows(GridModel& model) {
        shown.clearRows();
        model.clear();
    }

private:
    const EntryArray* reading_ = nullptr;
    std::size_t next_ = 0;
};

}  // namespace quorvel::testing
