// Rows to a file built as another one is: each run of rows of a table name finds its table in
// FILE, each row its entry, and the bytes FILE holds are kept wherever the source leaves what
// they show unchanged. The rules each field passes are the plain build's (TableCollector).
#include "like_build.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "quorvel/compare.h"
#include "quorvel/text.h"
#include "source_reader.h"
#include "table_collector.h"

namespace quorvel::build {

namespace {

constexpr std::string_view kMain = "MAIN";
constexpr std::string_view kKeyTag = "TKEY";
constexpr std::uint64_t kNew = std::uint64_t{1} << 40;  // ranks of what FILE lacks: after its own

// Up to the next multiple of 4: 13 gives 16, and 16 stays 16.
std::uint64_t alignedUp(std::uint64_t at) {
    return (at + 3) & ~std::uint64_t{3};
}

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// The key's little-endian bytes, used both to look an entry up in Table::keys and as the key field
// of its record: 0x01020304 gives the bytes 04 03 02 01.
std::string keyBytes(std::uint32_t key) {
    std::string out;
    putU32(out, key);
    return out;
}

std::string keyText(std::uint32_t key) {
    // Eight hexadecimal digits and the closing zero.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(key));
    return text;
}

// A name as a number whose order is its bytes' order (first byte highest, zeros after it).
std::uint64_t nameOrder(std::string_view name) {
    std::uint64_t order = 0;
    for (std::size_t i = 0; i < name.size() && i < 8; ++i) {
        // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the
        // others. "AB" gives 0x4142000000000000, which is below the number of "ABC"; bytes after
        // the eighth do not count.
        order |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])) << (56 - 8 * i);
    }
    return order;
}

// Zero bytes fill the field up to 8; a name of 8 bytes fills it alone, with no zero byte after it.
std::string nameField(std::string_view name) {
    std::string field(name);
    field.resize(8, '\0');
    return field;
}

const char* textAreaSizeName(TextAreaSize size) {
    switch (size) {
        case TextAreaSize::Exact:
            return "exact";
        case TextAreaSize::Rounded:
            return "rounded up to 4";
        case TextAreaSize::Zero:
            return "0";
    }
    return "exact";
}

// What goes after the tag for texts of this many bytes: 13 bytes give 13, 16 or 0 by convention.
// The texts themselves are written in full in each case.
std::uint32_t textAreaSizeOf(TextAreaSize convention, std::uint64_t exact) {
    switch (convention) {
        case TextAreaSize::Exact:
            return static_cast<std::uint32_t>(exact);
        case TextAreaSize::Rounded:
            return static_cast<std::uint32_t>(alignedUp(exact));
        case TextAreaSize::Zero:
            return 0;
    }
    return static_cast<std::uint32_t>(exact);
}

// An entry as written.
struct Entry {
    std::uint64_t order = 0;       // its key as a number, or its name's bytes as one
    std::uint64_t recordRank = 0;  // FILE's record index, or kNew and the source's order
    std::uint64_t textRank = 0;    // its text's place among FILE's texts, or kNew and the order
    std::string field;             // the record's key (4 bytes) or name field (8 bytes)
    std::string text;              // with its zero byte or unit
};

// Where an entry of FILE was given by the source, by its key (4 bytes) or its name as shown.
struct KeyUse {
    std::vector<std::size_t> fileEntries;  // FILE's entries of that key, in record order
    std::size_t used = 0;                  // how many of them rows have taken
    std::size_t firstLine = 0;             // the first row that gave the key, 0 for none
};

// A table of the output. The collector's list begins with one for each of FILE's tables at the
// same index, and new tables come after them, so an index below FILE's count serves for both
// lists.
struct Table {
    std::optional<std::size_t> fileTable;  // its table in FILE
    bool taken = false;                    // a run of rows went to it
    std::string shownName;
    std::string nameField;
    std::string lead;  // the bytes before the key-block size
    std::string tag;   // the 4 bytes before the text area's size
    std::vector<Entry> entries;
    std::unordered_map<std::string, KeyUse> keys;
    // The sum of the entries' texts with their terminators, which finish uses for the block's
    // size.
    std::uint64_t textBytes = 0;
    // The row that made a new table; it stays 0 for a table of FILE.
    std::size_t firstLine = 0;
};

// FILE's tables of one shown name, in directory order: those with entries, which the dump's runs
// of rows stand for, then those without, which no row stands for.
struct TablesNamed {
    std::vector<std::size_t> withEntries;
    std::vector<std::size_t> empty;
    // Runs begun under this name so far. The count is also the index of the next table to hand
    // out, first through withEntries, then through empty.
    std::size_t runs = 0;
    std::optional<std::size_t> last;  // the table the last run of the name went to
};

// Takes the source's rows in order through add, which pairs each with a table and an entry of FILE
// or makes new ones, and then lays the whole file out in finish. Positions can't be known earlier,
// because the directory precedes the blocks and any later row may lengthen one. It keeps
// references to FILE's make-up, the characters and the problems, and a view of the label, so these
// must outlive it.
class LikeCollector {
public:
    LikeCollector(const FileMakeUp& like, const Characters& characters,
                  const CharacterWriter& writer, std::string_view likeLabel, Problems& problems)
        : like_(like),
          layout_(static_cast<Layout>(like.layout)),
          characters_(characters),
          rules_(layout_, writer, problems),
          likeLabel_(likeLabel),
          problems_(problems) {
        const TextWidth width = textWidthOf(like.layout);
        nextWithEntries_.assign(like.tables.size(), like.tables.size());
        std::size_t next = like.tables.size();
        // Walks backwards so that each table learns the nearest later one with entries, or the
        // table count when there is none. With three tables of which the middle one is empty, the
        // values are 2, 2 and 3.
        for (std::size_t t = like.tables.size(); t-- > 0;) {
            nextWithEntries_[t] = next;
            if (!like.tables[t].entries.empty()) {
                next = t;
            }
        }
        for (std::size_t t = 0; t < like.tables.size(); ++t) {
            const TableMakeUp& file = like.tables[t];
            Table table;
            table.fileTable = t;
            table.shownName = characters.toUtf8(file.name);
            table.nameField = std::string(file.nameField);
            table.lead = std::string(file.lead);
            // FILE's own four bytes are kept, whatever they are; the size after them is worked out
            // anew in finish.
            table.tag = std::string(file.textAreaLead.substr(0, 4));
            for (std::size_t e = 0; e < file.entries.size(); ++e) {
                // Pushed in record order, so that where FILE holds a key several times, the first
                // row of that key takes the first record.
                table.keys[identity(file.entries[e])].fileEntries.push_back(e);
            }
            TablesNamed& named = named_[table.shownName];
            (file.entries.empty() ? named.empty : named.withEntries).push_back(t);
            tables_.push_back(std::move(table));
        }
        textRank_.resize(like.tables.size());
        for (std::size_t t = 0; t < like.tables.size(); ++t) {
            const TableMakeUp& file = like.tables[t];
            textRank_[t].resize(file.entries.size());
            for (std::size_t r = 0; r < file.textOrder.size(); ++r) {
                // Turns the list of entries by text position into a position for each entry: an
                // order of 2, 0, 1 gives entries 0, 1 and 2 the ranks 1, 2 and 0.
                textRank_[t][file.textOrder[r]] = r;
            }
        }
        width_ = width;
    }

    void add(const SourceRow& row) {
        std::string id;
        std::optional<std::uint32_t> key;
        if (keyedByName(layout_)) {
            // The name as the source gives it, to be matched with FILE's names converted to UTF-8
            // by identity. Whether it can be written is checked later, and just for an entry that
            // FILE lacks.
            id = row.key;
        } else {
            key = rules_.keyOf(row);
            if (key) {
                id = keyBytes(*key);
            }
        }
        const bool keyed = key.has_value() || keyedByName(layout_);
        // A row whose key was refused can't show that the next table has begun, so it stays in the
        // run unless the table name changes. The name is remembered even when startRun gives no
        // table, so the rows that follow don't have the same table refused again.
        if (!inRun_ || row.table != currentName_ || (keyed && startsNextTable(id))) {
            current_ = startRun(row);
            currentName_ = row.table;
            inRun_ = true;
        }
        // The row has no entry to go to, but its text is still put through the rules so that its
        // problems are reported in the same pass; the encoded bytes are dropped.
        if (!current_ || !keyed) {
            rules_.text(row.line, row.text, encoded_);
            encoded_.clear();
            return;
        }
        addEntry(row, tables_[*current_], id, key);
    }

    // The file's bytes; nothing when refused.
    std::optional<std::string> finish(const Conventions& conventions);

private:
    // Must give the same form as the id made in add, or no row would find its entry.
    std::string identity(const EntryMakeUp& entry) const {
        return keyedByName(layout_) ? characters_.toUtf8(entry.name) : keyBytes(entry.key);
    }

    // Whether FILE's table has an entry of this key that no row has taken yet. A key that occurs
    // twice stays available until its second row.
    static bool unused(const Table& table, const std::string& id) {
        const auto at = table.keys.find(id);
        return at != table.keys.end() && at->second.used < at->second.fileEntries.size();
    }

    // Two tables of one name next to each other print as one run: the rows of the second start
    // where a key is left in the second table and not in the first.
    bool startsNextTable(const std::string& id) const {
        // A key still left in the current table keeps the row there, and a table that is not
        // FILE's has no next one to go to.
        if (!current_ || !tables_[*current_].fileTable || unused(tables_[*current_], id)) {
            return false;
        }
        const std::size_t t = *tables_[*current_].fileTable;
        const TablesNamed& named = named_.at(currentName_);
        // The order of the tests matters: the second shows that the next table with entries has
        // this name and is a real index, before the third uses it. If FILE has two adjacent tables
        // of one name with keys 1, 2 and 1, 3, the rows 1, 2, 1, 3 split at the second 1, which is
        // used up in the first table and free in the second.
        return named.runs < named.withEntries.size() &&
               named.withEntries[named.runs] == nextWithEntries_[t] &&
               unused(tables_[nextWithEntries_[t]], id);
    }

    // The table a new run of rows goes to: FILE's next table of that name that has entries, then
    // its next empty one, then the one the name's last run went to, or a new table.
    std::optional<std::size_t> startRun(const SourceRow& row) {
        // Also makes the record for a name that FILE lacks. Its first run then finds both lists
        // empty and makes a table, and later runs of the name reach that table through last, so
        // scattered rows end up together.
        TablesNamed& named = named_[row.table];
        const std::size_t k = named.runs++;
        std::optional<std::size_t> at;
        if (k < named.withEntries.size()) {
            at = named.withEntries[k];
        } else if (k - named.withEntries.size() < named.empty.size()) {
            at = named.empty[k - named.withEntries.size()];
        } else if (named.last) {
            at = named.last;
        } else if (auto made = newTable(row)) {
            at = made;
        } else {
            return std::nullopt;
        }
        named.last = at;
        // Tells finish to keep the table; one of FILE's tables that has entries but got no run is
        // left out.
        tables_[*at].taken = true;
        return at;
    }

    std::optional<std::size_t> newTable(const SourceRow& row) {
        auto bytes = rules_.name(row.line, "table", row.table);
        if (!bytes) {
            return std::nullopt;
        }
        if (holdsOneTable(layout_)) {
            problems_.refuse(row.line, "table: a " + std::string(layoutName(layout_)) +
                                           " file holds the one table MAIN, not " +
                                           quoted(row.table));
            return std::nullopt;
        }
        const bool main = *bytes == kMain;
        if (!main && bytes->starts_with(kKeyTag)) {
            problems_.refuse(row.line, "table: the name " + quoted(row.table) +
                                           " starts with TKEY, and its block would read as "
                                           "MAIN's");
            return std::nullopt;
        }
        // Counts each table in the list, even those of FILE that finish may drop, so the
        // directory's real size can't be larger than what is tested here.
        if (12 * (static_cast<std::uint64_t>(tables_.size()) + 1) > kU32Limit) {
            problems_.refuse(row.line, "table: more tables than a u32 size can hold");
            return std::nullopt;
        }
        if (bytes->size() == 8) {
            problems_.warn(row.line, "warning: table: the name " + quoted(row.table) +
                                         " fills its 8-byte field and is written without a "
                                         "zero byte");
        }
        Table table;
        table.shownName = row.table;
        table.nameField = nameField(*bytes);
        table.lead = main ? std::string(kKeyTag) : table.nameField + std::string(kKeyTag);
        table.tag = "TDAT";
        table.firstLine = row.line;
        // Adding to the list may move its tables, which is why add looks its table up by index
        // after startRun and passes on no earlier reference.
        tables_.push_back(std::move(table));
        return tables_.size() - 1;
    }

    // Gives the row the next free entry of FILE with its key, or makes a new entry if the key has
    // not been seen in this table. Once FILE's entries of the key are used up, a further row is
    // refused: a key held twice by FILE accepts two rows, a new key one.
    void addEntry(const SourceRow& row, Table& table, const std::string& id,
                  std::optional<std::uint32_t> key) {
        KeyUse& use = table.keys[id];
        Entry entry;
        const EntryMakeUp* file = nullptr;
        if (use.used < use.fileEntries.size()) {
            const std::size_t e = use.fileEntries[use.used++];
            file = &like_.tables[*table.fileTable].entries[e];
            entry.recordRank = e;
            entry.textRank = textRank_[*table.fileTable][e];
            // The name field is copied from FILE rather than rebuilt from the name, so its bytes
            // stay as they are there.
            entry.field = keyedByName(layout_) ? std::string(file->nameField) : id;
            entry.order = keyedByName(layout_) ? nameOrder(file->name) : *key;
        } else if (use.firstLine != 0) {
            problems_.refuse(
                row.line,
                "key: " +
                    (keyedByName(layout_) ? "the entry name " + quoted(row.key) : keyText(*key)) +
                    " twice in table " + quoted(table.shownName) + " (first on line " +
                    std::to_string(use.firstLine) + ")");
            return;
        } else {
            // The sequence number grows with the rows over all tables, so new entries sort after
            // FILE's and among themselves in source order. A new entry met at sequence 2 gets the
            // rank 2^40 + 2 for both its record and its text.
            entry.recordRank = kNew + sequence_;
            entry.textRank = kNew + sequence_;
            if (keyedByName(layout_)) {
                const auto bytes = rules_.entryName(row.line, row.key);
                if (!bytes) {
                    // The name is refused, but the text is checked as well so that both problems
                    // show in one pass.
                    rules_.text(row.line, row.text, encoded_);
                    encoded_.clear();
                    return;
                }
                entry.field = nameField(*bytes);
                entry.order = nameOrder(*bytes);
            } else {
                entry.field = id;
                entry.order = *key;
            }
        }
        ++sequence_;
        // Set before the text is looked at, so a row whose text is refused still counts as the
        // key's first one when the key comes again.
        if (use.firstLine == 0) {
            use.firstLine = row.line;
        }
        // The lengths are given because a view made from the literal alone would stop at its first
        // zero and be empty.
        const std::string_view terminator =
            wideTexts(layout_) ? std::string_view("\0\0", 2) : std::string_view("\0", 1);
        if (file != nullptr) {
            // The comparison is between texts as shown, not between bytes. When they agree, FILE's
            // bytes are taken over without going through the writer; when they differ, the row's
            // text is encoded under the rules.
            const std::string shown = textUtf8(file->text, width_, characters_);
            if (shown == row.text) {
                entry.text = std::string(file->text);
            } else {
                if (!rules_.text(row.line, row.text, entry.text)) {
                    return;
                }
                if (compare::tokensDiffer(row.text, shown)) {
                    problems_.warn(row.line, "warning: text: its ~ tokens differ from those of " +
                                                 std::string(likeLabel_) +
                                                 "'s text for the same key");
                }
            }
        } else if (!rules_.text(row.line, row.text, entry.text)) {
            return;
        }
        entry.text += terminator;
        const std::uint64_t recordSize = keyedByName(layout_) ? 12 : 8;
        // Tested with the new entry counted in and in 64 bits, so that the u32 size written by
        // finish can't lose its high bits.
        if (recordSize * (static_cast<std::uint64_t>(table.entries.size()) + 1) > kU32Limit) {
            problems_.refuse(row.line, "more entries in table " + quoted(row.table) +
                                           " than a u32 size can hold");
            return;
        }
        if (table.textBytes + entry.text.size() > kU32Limit) {
            problems_.refuse(row.line, "the texts of table " + quoted(row.table) +
                                           " pass the 4 GiB that a u32 size can hold");
            return;
        }
        table.textBytes += entry.text.size();
        table.entries.push_back(std::move(entry));
    }

    const FileMakeUp& like_;
    // Must stay declared before rules_, which is constructed from it: members are initialised in
    // the order of their declaration.
    Layout layout_;
    const Characters& characters_;
    TableCollector rules_;
    std::string_view likeLabel_;
    Problems& problems_;
    TextWidth width_ = TextWidth::Bits8;
    std::vector<Table> tables_;
    std::unordered_map<std::string, TablesNamed> named_;
    std::vector<std::size_t> nextWithEntries_;          // by FILE's table
    std::vector<std::vector<std::uint64_t>> textRank_;  // by FILE's table and entry
    bool inRun_ = false;
    std::optional<std::size_t> current_;  // nothing while the run's table is refused
    std::string currentName_;
    std::uint64_t sequence_ = 0;
    std::string encoded_;
};

// Picks the tables that stay, sorts their records, plans each block's offset and only then writes,
// because the directory holds offsets of blocks that come after it. After a single refusal nothing
// is written, so entries that add left out can't silently be missing from a file.
std::optional<std::string> LikeCollector::finish(const Conventions& conventions) {
    if (problems_.refused()) {
        return std::nullopt;
    }
    // FILE's tables that stay (those the source gave rows, and those without entries, which no
    // row stands for), in its directory order and its blocks' order, then the new ones.
    std::vector<std::size_t> directory;
    std::vector<std::size_t> blocks;
    const auto stays = [this](std::size_t t) {
        return tables_[t].taken || like_.tables[t].entries.empty();
    };
    for (std::size_t t = 0; t < like_.tables.size(); ++t) {
        if (stays(t)) {
            directory.push_back(t);
        }
    }
    for (const std::size_t t : like_.blockOrder) {
        if (stays(t)) {
            blocks.push_back(t);
        }
    }
    // New tables go last in both orders, in the order in which the source first named them. They
    // have no counterpart in like_.tables, so stays must not be asked about them.
    for (std::size_t t = like_.tables.size(); t < tables_.size(); ++t) {
        directory.push_back(t);
        blocks.push_back(t);
    }
    const bool named = keyedByName(layout_);
    const std::uint64_t recordSize = named ? 12 : 8;
    std::vector<std::uint64_t> sizes(tables_.size());
    for (const std::size_t t : directory) {
        Table& table = tables_[t];
        // The second sort decides the order and, being stable, leaves entries with equal keys as
        // the first one put them. Keys 5, 5 and 2 with record ranks 0, 1 and 2^40 + 2 come out as
        // 2, then 5 of rank 0, then 5 of rank 1.
        std::stable_sort(
            table.entries.begin(), table.entries.end(),
            [](const Entry& a, const Entry& b) { return a.recordRank < b.recordRank; });
        std::stable_sort(table.entries.begin(), table.entries.end(),
                         [](const Entry& a, const Entry& b) { return a.order < b.order; });
        // Has to match the bytes written below: the lead, the u32 size, the records, the tag with
        // its size, and the texts. A lead of 4, two records of 8 and 13 bytes of text give 4 + 4 +
        // 16 + 8 + 13 = 45.
        sizes[t] = table.lead.size() + 4 + recordSize * table.entries.size() + 8 + table.textBytes;
    }
    const bool oneBlock = holdsOneTable(layout_);
    // The header as FILE has it, then, unless the layout holds one table, the directory's u32 size
    // and 12 bytes for each table.
    std::uint64_t at = like_.headerLead.size() + (oneBlock ? 0 : 4 + 12 * directory.size());
    std::vector<std::uint64_t> offsets(tables_.size());
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        // The first block follows the directory directly. After that, if a block ends at 145, the
        // next starts at 148 when aligned and at 145 when packed.
        if (k != 0 && conventions.alignment == Alignment::Aligned) {
            at = alignedUp(at);
        }
        if (at > kU32Limit) {
            const Table& table = tables_[blocks[k]];
            problems_.refuse(table.firstLine, "table " + quoted(table.shownName) +
                                                  " would start beyond the 4 GiB that a u32 "
                                                  "offset reaches");
            return std::nullopt;
        }
        // Stored by table and not by place in the block order, since the directory may list the
        // tables in another order than their blocks.
        offsets[blocks[k]] = at;
        at += sizes[blocks[k]];
    }
    const std::uint64_t end = conventions.lastPadding ? alignedUp(at) : at;

    std::string out;
    out.reserve(static_cast<std::size_t>(end));
    out += like_.headerLead;
    if (!oneBlock) {
        putU32(out, static_cast<std::uint32_t>(12 * directory.size()));
        for (const std::size_t t : directory) {
            out += tables_[t].nameField;
            putU32(out, static_cast<std::uint32_t>(offsets[t]));
        }
    }
    std::vector<const Entry*> byText;
    for (const std::size_t t : blocks) {
        const Table& table = tables_[t];
        // The gap up to the planned start. It relies on the sizes planned above being exact: if
        // more had been written, the unsigned difference would wrap.
        out.append(static_cast<std::size_t>(offsets[t] - out.size()), '\0');
        out += table.lead;
        putU32(out, static_cast<std::uint32_t>(recordSize * table.entries.size()));
        byText.clear();
        for (const Entry& entry : table.entries) {
            byText.push_back(&entry);
        }
        // Records go by key but texts by their place in FILE, so the text offsets must be known
        // before the first record is written. If key 1 has a text of 5 bytes and rank 1, and key 2
        // one of 3 bytes and rank 0, key 2 gets offset 0 and key 1 offset 3. The pointers stay
        // good because the entries are no longer moved.
        std::stable_sort(byText.begin(), byText.end(),
                         [](const Entry* a, const Entry* b) { return a->textRank < b->textRank; });
        std::unordered_map<const Entry*, std::uint32_t> offsetOf;
        std::uint64_t textAt = 0;
        for (const Entry* entry : byText) {
            offsetOf.emplace(entry, static_cast<std::uint32_t>(textAt));
            textAt += entry->text.size();
        }
        for (const Entry& entry : table.entries) {
            putU32(out, offsetOf.at(&entry));
            out += entry.field;
        }
        out += table.tag;
        putU32(out, textAreaSizeOf(conventions.textAreaSize, table.textBytes));
        for (const Entry* entry : byText) {
            out += entry->text;
        }
    }
    out.append(static_cast<std::size_t>(end - out.size()), '\0');
    return out;
}

}  // namespace

// Reads off FILE how its blocks are spaced, whether its end is padded and how it states text
// sizes, for finish to follow. Where FILE is irregular, the prevailing habit is taken and a
// warning says what will be written instead; nothing is refused here.
Conventions conventionsOf(const FileMakeUp& file, const Characters& characters) {
    Conventions c;
    // Blocks: on 4-byte boundaries with zero bytes before them, or one right after the other.
    std::size_t aligned = 0;
    std::size_t packed = 0;
    for (const GapMakeUp& gap : file.gaps) {
        // A gap may count for both habits. Zero bytes from 45 to 48 speak for alignment and no
        // bytes at 45 for packing, while an empty gap at 44, marked as zero, fits either.
        aligned += gap.zero && gap.size == alignedUp(gap.start) - gap.start ? 1 : 0;
        packed += gap.size == 0 ? 1 : 0;
    }
    const std::size_t gaps = file.gaps.size();
    if (file.blocksOverlap) {
        c.warnings.push_back(
            "warning: blocks overlap, or two tables share one: each table is written its own "
            "block");
    }
    // Alignment is asked first, so it is chosen when both habits fit, as in a file with one block
    // and so no gaps. A tie in the mixed case below also goes to it.
    if (aligned == gaps && !file.blocksOverlap) {
        c.alignment = Alignment::Aligned;
    } else if (packed == gaps && !file.blocksOverlap) {
        c.alignment = Alignment::Packed;
    } else {
        c.alignment = packed > aligned ? Alignment::Packed : Alignment::Aligned;
        c.warnings.push_back(
            std::string("warning: the bytes between blocks are neither zero bytes up to a 4-byte "
                        "boundary nor absent: the blocks are written ") +
            (c.alignment == Alignment::Aligned ? "on 4-byte boundaries, with zero bytes between"
                                               : "one right after the other"));
    }
    if (file.beforeFirst.size != 0) {
        c.warnings.push_back(
            "warning: bytes stand between the directory and the first block: the first block is "
            "written right after the directory");
    }
    // The last block's padding: zero bytes up to a 4-byte boundary, or nothing.
    const GapMakeUp& tail = file.tail;
    const bool padded = tail.zero && tail.size == alignedUp(tail.start) - tail.start;
    // With nothing after the last block, its end decides: at 46 the file plainly isn't padded,
    // while at 48 padding would have added nothing, so the habit of the other blocks is followed.
    if (tail.size == 0) {
        c.lastPadding = padded && c.alignment == Alignment::Aligned;
    } else {
        c.lastPadding = true;
        if (!padded) {
            c.warnings.push_back(
                "warning: the bytes after the last block are neither zero bytes up to a 4-byte "
                "boundary nor absent: written as zero bytes up to a 4-byte boundary");
        }
    }
    // The text area's size: which of the three each table's fits.
    std::size_t fits[3] = {0, 0, 0};
    std::size_t tables = 0;
    for (const TableMakeUp& table : file.tables) {
        // One table can fit several conventions: 16 bytes of text stated as 16 are both exact and
        // rounded, and an empty area stated as 0 fits all three. 13 bytes stated as 16 fit the
        // rounded one alone.
        const std::uint64_t exact = table.textsEnd - table.textArea;
        ++tables;
        fits[0] += table.textAreaSize == exact ? 1 : 0;
        fits[1] += table.textAreaSize == alignedUp(exact) ? 1 : 0;
        fits[2] += table.textAreaSize == 0 ? 1 : 0;
        const std::string name = quoted(characters.toUtf8(table.name));
        if (!table.textsPacked) {
            c.warnings.push_back("warning: the texts of table " + name +
                                 " share bytes or leave bytes between them: each entry is "
                                 "written its own text, one right after the other, in the "
                                 "order of their positions");
        }
        const bool byName = keysAreNames(file.layout);
        // The same order that finish sorts by, so the warning appears just when the records will
        // move. Equal keys next to each other count as sorted.
        const auto before = [byName](const EntryMakeUp& a, const EntryMakeUp& b) {
            return byName ? nameOrder(a.name) < nameOrder(b.name) : a.key < b.key;
        };
        if (!std::is_sorted(table.entries.begin(), table.entries.end(), before)) {
            c.warnings.push_back("warning: the keys of table " + name +
                                 " are not in ascending order: written in ascending order");
        }
        if (table.keyBlockSize != table.recordSize * table.entries.size()) {
            c.warnings.push_back("warning: the key-block size of table " + name +
                                 " is not that of its records: written as theirs");
        }
    }
    const TextAreaSize sizes[3] = {TextAreaSize::Exact, TextAreaSize::Rounded, TextAreaSize::Zero};
    std::size_t best = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        // The first convention that fits every table wins, so exact comes before rounded and
        // rounded before 0. Otherwise the one with the most tables is taken, the earlier on a tie:
        // counts of 2, 3 and 0 among 4 tables give rounded, with a warning that says 3 of 4. A
        // file without tables gets exact and no warning.
        if (fits[i] == tables) {
            best = i;
            break;
        }
        if (fits[i] > fits[best]) {
            best = i;
        }
    }
    c.textAreaSize = sizes[best];
    if (fits[best] != tables) {
        c.warnings.push_back(std::string("warning: the sizes after TDAT are neither the text "
                                         "areas' exact sizes, nor those rounded up to 4, nor 0: "
                                         "written ") +
                             textAreaSizeName(c.textAreaSize) + ", as " +
                             std::to_string(fits[best]) + " of " + std::to_string(tables) +
                             " tables have them");
    }
    if (file.directorySize % 12 != 0) {
        c.warnings.push_back(
            "warning: the directory's size is not a multiple of 12: written as its records'");
    }
    return c;
}

// Sends each row of the source through one collector and lays out the file once the source is
// read. The result is empty if problems holds a refusal, whether from the reader, from a row or
// from planning the blocks.
std::optional<std::string> buildLike(std::string_view source, SourceFormat format,
                                     const FileMakeUp& like, const Conventions& conventions,
                                     const Characters& characters, const CharacterWriter& writer,
                                     std::string_view likeLabel, Problems& problems) {
    LikeCollector collector(like, characters, writer, likeLabel, problems);
    readSource(format, source, problems,
               [&collector](const SourceRow& row) { collector.add(row); });
    return collector.finish(conventions);
}

}  // namespace quorvel::build
