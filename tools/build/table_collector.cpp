// Rows to tables, with every rule a row must pass.
#include "table_collector.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <random>

#include <quorvel/key_names.h>

namespace quorvel::build {

namespace {

// Counted in encoded bytes: a name of exactly 8 passes with a warning, one of 9 is refused.
constexpr std::size_t kNameField = 8;
constexpr std::string_view kMain = "MAIN";
// The tag a table block may start with: a table whose block starts with its name must not have
// a name that starts with it.
constexpr std::string_view kKeyTag = "TKEY";

// What one entry counts for in the size limit: an 8-byte name or a 4-byte key, and 4 bytes of text
// offset.
std::size_t recordSize(Layout layout) {
    return keyedByName(layout) ? 12 : 8;
}

// Eight digits with leading zeros, so 0x1A2B gives 00001A2B; the ninth char is the zero that
// snprintf adds.
std::string keyText(std::uint32_t key) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(key));
    return text;
}

// Each byte's value as a hexadecimal digit, in either case; -1 for any other byte.
constexpr std::array<signed char, 256> kHexDigits = [] {
    std::array<signed char, 256> digits{};
    for (int c = 0; c < 256; ++c) {
        digits[c] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                    : -1);
    }
    return digits;
}();

// The cast keeps a byte of 0x80 or more from becoming a negative index where char is signed.
int hexDigit(char c) {
    return kHexDigits[static_cast<unsigned char>(c)];
}

// A table's entries in key order (keys as numbers, names by their bytes). The keys of a table
// are all different, each given twice refused, so any sort gives the one order: a large table
// by a radix sort, 16 bits a pass from the lowest (a pass where every entry has the same digit
// skipped), linear in its size; a smaller one, for which the counts would cost more than the
// entries, by std::sort.
void sortEntries(std::vector<BuiltEntry>& entries, bool byName) {
    // A name is packed with its first byte highest (see add), so comparing the numbers compares
    // the names byte by byte.
    const auto id = [byName](const BuiltEntry& e) -> std::uint64_t {
        return byName ? e.name : e.key;
    };
    constexpr std::size_t kDigits = std::size_t{1} << 16;
    if (entries.size() < kDigits) {
        std::sort(entries.begin(), entries.end(),
                  [&id](const BuiltEntry& a, const BuiltEntry& b) { return id(a) < id(b); });
        return;
    }
    std::vector<BuiltEntry> sorted(entries.size());
    std::vector<std::size_t> starts(kDigits);
    // Two passes for a 32-bit key, four for a 64-bit name. Each pass keeps the order of entries
    // whose digits are equal, so the work of the lower digits survives the higher ones.
    for (int shift = 0; shift < (byName ? 64 : 32); shift += 16) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const BuiltEntry& e : entries) {
            ++starts[(id(e) >> shift) & 0xFFFF];
        }
        // If the first entry's digit is counted as often as there are entries, all share it and
        // the pass would move nothing. front() exists, as small tables have returned above.
        if (starts[(id(entries.front()) >> shift) & 0xFFFF] == entries.size()) {
            continue;
        }
        // Turns the counts into the place where each digit's entries begin: counts 2, 0, 3 become
        // 0, 2, 2.
        std::size_t at = 0;
        for (std::size_t& start : starts) {
            const std::size_t count = start;
            start = at;
            at += count;
        }
        // Walking forward and advancing the digit's place after each copy keeps equal digits in
        // the order they came, which the next pass relies on.
        for (const BuiltEntry& e : entries) {
            sorted[starts[(id(e) >> shift) & 0xFFFF]++] = e;
        }
        // The result is back in `entries` after every pass that ran, so it does not matter how
        // many were skipped.
        entries.swap(sorted);
    }
}

}  // namespace

// Two rounds of multiply and shift (the finalizer of MurmurHash3) over the seeded key.
std::size_t TableCollector::SeededHash::operator()(std::uint64_t key) const noexcept {
    // The seed goes in before the first multiply, so which ids share a slot changes with it. The
    // last shift folds high bits into the low ones, which are the bits the tables' masks keep.
    std::uint64_t h = key ^ seed;
    h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
    h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::size_t>(h ^ (h >> 33));
}

std::pair<std::size_t, bool> TableCollector::FirstLines::emplace(std::uint64_t id, std::size_t line,
                                                                 const SeededHash& hash) {
    // At most half the slots are ever taken, so the search below always meets a free one: 16 slots
    // hold 8 ids and grow before a ninth. The first call grows from no slots, so the mask is never
    // made from a size of 0.
    if (2 * (size_ + 1) > slots_.size()) {
        grow(hash);
    }
    const std::size_t mask = slots_.size() - 1;
    // The slot count is a power of two, so the mask both picks the first slot and wraps the search
    // from the last slot to the first.
    for (std::size_t at = hash(id) & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.line == 0) {
            slot = Slot{id, line};
            ++size_;
            return {line, true};
        }
        if (slot.id == id) {
            return {slot.line, false};
        }
    }
}

void TableCollector::FirstLines::grow(const SeededHash& hash) {
    // `old` is made at the new size, 16 at first and then doubled; the swap puts it in place and
    // leaves the previous slots in `old` to be moved over.
    std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.line != 0) {
            std::size_t at = hash(slot.id) & mask;
            // Ids already stored are all different, so only a free slot is looked for and none are
            // compared.
            while (slots_[at].line != 0) {
                at = (at + 1) & mask;
            }
            slots_[at] = slot;
        }
    }
}

// The library's string hash may have poor low bits, and the mask uses just those, so it is mixed
// once more.
std::uint64_t TableCollector::SourceNames::hashOf(std::string_view name) const noexcept {
    return mix_(std::hash<std::string_view>{}(name));
}

// Looks a table up by its name as the source spells it, before any encoding. A run of rows with
// one table name is answered from last_ without hashing. Slot::name is an index into names_ plus
// one, so that 0 can mean none.
std::optional<std::size_t> TableCollector::SourceNames::find(std::string_view name) noexcept {
    if (last_.name != 0 && names_[last_.name - 1] == name) {
        return last_.table;
    }
    if (slots_.empty()) {
        return std::nullopt;
    }
    const std::uint64_t hash = hashOf(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.name == 0) {
            return std::nullopt;
        }
        // The full hash is compared first, so strings are compared only where it agrees.
        if (slot.hash == hash && names_[slot.name - 1] == name) {
            last_ = slot;
            return slot.table;
        }
    }
}

// Does not look for the name itself: the caller must have had nothing from find, or the name would
// be stored twice. Several spellings may lead to the same table.
void TableCollector::SourceNames::add(std::string_view name, std::size_t table) {
    if (2 * (names_.size() + 1) > slots_.size()) {
        grow();
    }
    // Stored before the slot is filled, so that names_.size() is then this name's index plus one.
    names_.emplace_back(name);
    const std::uint64_t hash = hashOf(name);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at].name != 0) {
        at = (at + 1) & mask;
    }
    // At most a u32 size's worth of tables (12 bytes each), and of names for them.
    slots_[at] =
        Slot{hash, static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(table)};
}

// Places the slots again by their stored hashes, without reading the names. last_ stays good, as
// it is a copy of a slot and holds no position.
void TableCollector::SourceNames::grow() {
    std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.name != 0) {
            std::size_t at = slot.hash & mask;
            while (slots_[at].name != 0) {
                at = (at + 1) & mask;
            }
            slots_[at] = slot;
        }
    }
}

void TableCollector::SourceNames::clear() noexcept {
    slots_.clear();
    names_.clear();
    // Without this, find would use the old name number to index names_, which is now empty.
    last_ = Slot{};
}

TableCollector::TableCollector(Layout layout, const CharacterWriter& characters, Problems& problems)
    : layout_(layout), characters_(characters), problems_(problems) {
    std::random_device random;
    // random_device gives 32 bits a call, so two calls fill the 64-bit seed.
    hash_.seed = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    // Comes after the seed is drawn, so that the source names are spread by it too.
    tableOfSource_.seed(hash_);
}

// Encodes a table or entry name, or refuses the line. The quick attempt only tells whether it
// worked; on failure the name is decoded and encoded again to find the byte or character to
// report.
std::optional<std::string> TableCollector::name(std::size_t line, const char* field,
                                                std::string_view utf8) {
    std::string bytes;
    if (characters_.encodeUtf8(utf8, bytes)) {
        return checkedName(line, field, utf8, std::move(bytes));
    }
    bytes.clear();
    const std::string lead = std::string(field) + ": ";
    // The position found counts from 0 and the message from 1: a bad first byte is reported as
    // byte 1.
    if (const auto bad = decodeUtf8(utf8, decoded_)) {
        problems_.refuse(line, lead + "not UTF-8 (byte " + std::to_string(*bad + 1) + ")");
        return std::nullopt;
    }
    if (const auto unwritable = characters_.encode(decoded_, bytes)) {
        problems_.refuse(
            line, lead + describeCharacter(unwritable->character) + " (character " +
                      std::to_string(unwritable->position) + ") " +
                      (unwritable->character == 0 ? "cannot be written: a zero byte ends a name"
                                                  : "has no byte in " + characters_.description()));
        return std::nullopt;
    }
    return checkedName(line, field, utf8, std::move(bytes));
}

// Measures the encoded bytes, not the UTF-8: eight accented letters can be 16 bytes in the source
// and still fit where each is written as one byte. The empty name passes; entryName refuses it for
// entries.
std::optional<std::string> TableCollector::checkedName(std::size_t line, const char* field,
                                                       std::string_view utf8, std::string bytes) {
    if (bytes.size() > kNameField) {
        problems_.refuse(line, std::string(field) + ": the name " + quoted(utf8) + " is " +
                                   std::to_string(bytes.size()) +
                                   " bytes, longer than its 8-byte field");
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::uint32_t> TableCollector::hashKey(std::size_t line, std::string_view utf8) {
    std::uint32_t key = 0;
    bool digits = utf8.size() == 8;
    if (digits) {
        // No branch a digit: a byte that is none leaves its -1's sign in `any`.
        int any = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            const int d = hexDigit(utf8[i]);
            any |= d;
            // A bad digit's -1 is masked to 15, which keeps the shift arithmetic plain; the wrong
            // key is dropped, since `any` has gone negative.
            key = (key << 4) | static_cast<std::uint32_t>(d & 0xF);
        }
        digits = any >= 0;
    }
    if (!digits) {
        problems_.refuse(line, "key: " + quoted(utf8) + " is not eight hexadecimal digits");
        return std::nullopt;
    }
    return key;
}

// Reached only in layouts keyed by number. A row may give a name instead of digits, and the key is
// then computed from it.
std::optional<std::uint32_t> TableCollector::keyOf(const SourceRow& row) {
    if (row.keyIsName) {
        return keyOfName(row.key);
    }
    return hashKey(row.line, row.key);
}

// Appends the encoded text to `out`, without a terminator. When it returns false, `out` may hold
// part of the text, so the caller must not use it.
bool TableCollector::text(std::size_t line, std::string_view utf8, std::string& out) {
    // The common case in one pass; anything else, and what is wrong, the slow way.
    const std::size_t start = out.size();
    if (wideTexts(layout_) ? utf8ToUtf16Le(utf8, out) : characters_.encodeUtf8(utf8, out)) {
        warnTildes(line, utf8);
        return true;
    }
    // Drops whatever the quick attempt appended before it failed; otherwise that part would stand
    // in front of the full text.
    out.resize(start);
    if (const auto bad = decodeUtf8(utf8, decoded_)) {
        problems_.refuse(line, "text: not UTF-8 (byte " + std::to_string(*bad + 1) + ")");
        return false;
    }
    const auto unwritable =
        wideTexts(layout_) ? encodeUtf16(decoded_, out) : characters_.encode(decoded_, out);
    if (unwritable) {
        problems_.refuse(
            line, "text: " + describeCharacter(unwritable->character) + " (character " +
                      std::to_string(unwritable->position) + ") " +
                      (unwritable->character == 0 ? "cannot be written: a zero ends a text"
                                                  : "has no byte in " + characters_.description()));
        return false;
    }
    warnTildes(line, utf8);
    return true;
}

void TableCollector::warnTildes(std::size_t line, std::string_view utf8) {
    // In UTF-8 the byte of ~ stands for nothing else; a text holds few, so each is found by
    // memchr from the one before.
    std::size_t tildes = 0;
    // After a ~ in the last place `at` equals `end`, and memchr over 0 bytes ends the loop.
    for (const char *at = utf8.data(), *const end = at + utf8.size();
         (at = static_cast<const char*>(
              std::memchr(at, '~', static_cast<std::size_t>(end - at)))) != nullptr;
         ++at) {
        ++tildes;
    }
    // Two ~ make one token: ~r~Hi has two and passes, ~rHi has one and is warned about. The row is
    // kept either way.
    if (tildes % 2 != 0) {
        problems_.warn(line, "warning: text: an odd number of ~ (" + std::to_string(tildes) +
                                 "), so a token is not closed");
    }
}

// Gives the index of the row's table, making the table at its first row. The source's spelling is
// tried first, then the encoded bytes, which decide whether two names are the same table. A
// refused name is not remembered, so each row that uses it is refused again.
std::optional<std::size_t> TableCollector::table(std::size_t line, std::string_view utf8) {
    if (const auto known = tableOfSource_.find(utf8)) {
        return known;
    }
    auto bytes = name(line, "table", utf8);
    if (!bytes) {
        return std::nullopt;
    }
    if (const auto at = tableAt_.find(*bytes); at != tableAt_.end()) {
        tableOfSource_.add(utf8, at->second);
        return at->second;
    }
    if (holdsOneTable(layout_) && *bytes != kMain) {
        problems_.refuse(line, "table: a " + std::string(layoutName(layout_)) +
                                   " file holds the one table MAIN, not " + quoted(utf8));
        return std::nullopt;
    }
    if (!holdsOneTable(layout_) && *bytes != kMain && bytes->starts_with(kKeyTag)) {
        problems_.refuse(line, "table: the name " + quoted(utf8) +
                                   " starts with TKEY, and its block would read as MAIN's");
        return std::nullopt;
    }
    // Each table counts 12 bytes, an 8-byte name and a u32 offset. The cast keeps the product in
    // 64 bits where size_t is narrower.
    if (12 * (static_cast<std::uint64_t>(tables_.size()) + 1) > kU32Limit) {
        problems_.refuse(line, "table: more tables than a u32 size can hold");
        return std::nullopt;
    }
    if (bytes->size() == kNameField) {
        problems_.warn(line, "warning: table: the name " + quoted(utf8) +
                                 " fills its 8-byte field and is written without a zero byte");
    }
    // tables_.size() is the index the new table is about to get, so both lookups are filled before
    // push_back. The name is copied here, as it is moved away below.
    tableAt_.emplace(*bytes, tables_.size());
    tableOfSource_.add(utf8, tables_.size());
    tables_.push_back(BuiltTable{std::move(*bytes), {}, {}, line, std::string(utf8)});
    // Grows in step with tables_: firstLines_[i] holds the ids of tables_[i].
    firstLines_.emplace_back();
    return tables_.size() - 1;
}

std::optional<std::string> TableCollector::entryName(std::size_t line, std::string_view utf8) {
    auto bytes = name(line, "key", utf8);
    if (bytes && bytes->empty()) {
        problems_.refuse(line, "key: an empty entry name");
        bytes.reset();
    } else if (bytes && bytes->size() == kNameField) {
        problems_.warn(line, "warning: key: the entry name " + quoted(utf8) +
                                 " fills its 8-byte field and is written without a zero byte");
    }
    return bytes;
}

// Checks table, key and text even after one has failed, so a single row can report several
// problems. An entry is stored only when all pass, but a table first named by a bad row is still
// made.
void TableCollector::add(const SourceRow& row) {
    const std::optional<std::size_t> at = table(row.line, row.table);
    BuiltEntry entry;
    entry.line = row.line;
    // The limits and the key given twice are only looked at for a row that is otherwise good.
    bool good = at.has_value();
    if (keyedByName(layout_)) {
        const auto bytes = entryName(row.line, row.key);
        good = good && bytes;
        const std::string name = bytes.value_or("");
        // The first byte goes to the top bits and unused places stay zero: AB becomes
        // 0x4142000000000000 and so sorts before ABC. A name has at most 8 bytes, so the last
        // shift is 0.
        for (std::size_t i = 0; i < name.size(); ++i) {
            entry.name |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[i]))
                          << (56 - 8 * i);
        }
    } else {
        const auto key = keyOf(row);
        good = good && key;
        entry.key = key.value_or(0);
    }
    encoded_.clear();
    // text() stands on the left so that it runs even for a row already bad; the other way round,
    // && would skip it and its problems would go unreported.
    good = text(row.line, row.text, encoded_) && good;
    if (!good) {
        return;
    }
    // Taken only now, because table() may have added to tables_ and moved its elements.
    BuiltTable& table = tables_[*at];
    const std::uint64_t id = keyedByName(layout_) ? entry.name : entry.key;
    // Ids are compared, not spellings: 0000001F and 0000001f are one key, and so are two names
    // that give the same number.
    const auto [first, fresh] = firstLines_[*at].emplace(id, row.line, hash_);
    if (!fresh) {
        problems_.refuse(row.line, "key: " +
                                       (keyedByName(layout_) ? "the entry name " + quoted(row.key)
                                                             : keyText(entry.key)) +
                                       " twice in table " + quoted(table.shownName) +
                                       " (first on line " + std::to_string(first) + ")");
        return;
    }
    // The lengths are given because a view made from the bare literal would stop at its first zero
    // and be empty.
    const std::string_view terminator =
        wideTexts(layout_) ? std::string_view("\0\0", 2) : std::string_view("\0", 1);
    if (recordSize(layout_) * (static_cast<std::uint64_t>(table.entries.size()) + 1) > kU32Limit) {
        problems_.refuse(
            row.line, "more entries in table " + quoted(row.table) + " than a u32 size can hold");
        return;
    }
    if (table.texts.size() + encoded_.size() + terminator.size() > kU32Limit) {
        problems_.refuse(row.line, "the texts of table " + quoted(row.table) +
                                       " pass the 4 GiB that a u32 size can hold");
        return;
    }
    // Read before the text is appended, and counted from the start of this table's texts. With
    // one-byte characters, Hi and then Yes get offsets 0 and 3, as Hi takes 2 bytes and its zero.
    // The limit above keeps the cast from losing bits.
    entry.textOffset = static_cast<std::uint32_t>(table.texts.size());
    table.texts += encoded_;
    table.texts += terminator;
    table.entries.push_back(entry);
}

// Hands over the tables in file order and leaves the collector empty.
std::vector<BuiltTable> TableCollector::finish() {
    if (holdsOneTable(layout_) && tables_.empty()) {
        tables_.push_back(BuiltTable{std::string(kMain), {}, {}, 0, std::string(kMain)});
    }
    std::vector<BuiltTable> tables = std::move(tables_);
    tables_.clear();
    // These hold indices into the tables just moved out, and the sort below would change those
    // places anyway.
    tableAt_.clear();
    tableOfSource_.clear();
    firstLines_.clear();
    // MAIN comes first and the rest by their bytes: CRED, MAIN, AMMU become MAIN, AMMU, CRED. No
    // two tables share a name, so the order is fully settled.
    std::sort(tables.begin(), tables.end(), [](const BuiltTable& a, const BuiltTable& b) {
        const bool aMain = a.name == kMain;
        const bool bMain = b.name == kMain;
        return aMain != bMain ? aMain : a.name < b.name;
    });
    const bool byName = keyedByName(layout_);
    for (BuiltTable& table : tables) {
        // Only the entries move. The texts stay in source order, and each entry takes its
        // textOffset along.
        sortEntries(table.entries, byName);
    }
    return tables;
}

}  // namespace quorvel::build
