#include "quorvel/compare.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel::compare {

namespace {

constexpr std::array<std::string_view, kKinds> kNames = {"missing", "added",  "same",
                                                         "changed", "tokens", "unreadable"};

// A table's name field up to its first zero byte, for pairing tables by name.
std::string_view nameBytes(const TableRecord& cat) {
    const auto end = std::find(cat.name.begin(), cat.name.end(), '\0');
    return {cat.name.data(), static_cast<std::size_t>(end - cat.name.begin())};
}

// The tokens of a text, in order.
std::vector<std::string_view> tokensOf(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = text.find('~', from);
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t close = text.find('~', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        tokens.push_back(text.substr(open, close - open + 1));
        from = close + 1;
    }
    return tokens;
}

// Reads one table's entries, quietly: its problem (the reader's message or the run time's error,
// with the file's label) when it cannot be read whole.
std::optional<std::string> readTable(GxtState& state, std::size_t table, const std::string& label) {
    MessageKeeper quiet;
    try {
        if (!state.readEntries(static_cast<std::int64_t>(table), quiet)) {
            return label + ": " + quiet.message().value_or("");
        }
    } catch (const RunTimeError& e) {
        return label + ": " + withFullStop(e.what());
    }
    return std::nullopt;
}

// A table's entries as (key << 32 | row), sorted by key and, within a key, by row: a stable radix
// sort on the key's four bytes, so that pairing costs time linear in the entries whatever keys a
// hostile file repeats. A table holds fewer than 2^32 key records (its size field is 32 bits).
std::vector<std::uint64_t> byKey(const std::vector<std::uint32_t>& keys) {
    std::vector<std::uint64_t> sorted(keys.size());
    for (std::size_t row = 0; row < keys.size(); ++row) {
        sorted[row] = (std::uint64_t{keys[row]} << 32) | row;
    }
    // A short table is sorted in place: the radix passes' counting would cost more than it.
    constexpr std::size_t kShort = 64;
    if (sorted.size() <= kShort) {
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            const std::uint64_t e = sorted[i];
            std::size_t j = i;
            for (; j > 0 && (sorted[j - 1] >> 32) > (e >> 32); --j) {
                sorted[j] = sorted[j - 1];
            }
            sorted[j] = e;
        }
        return sorted;
    }
    std::vector<std::uint64_t> spare(keys.size());
    for (unsigned shift = 32; shift < 64; shift += 8) {
        std::array<std::size_t, 257> starts{};
        for (const std::uint64_t e : sorted) {
            ++starts[((e >> shift) & 0xFF) + 1];
        }
        for (std::size_t b = 1; b < starts.size(); ++b) {
            starts[b] += starts[b - 1];
        }
        for (const std::uint64_t e : sorted) {
            spare[starts[(e >> shift) & 0xFF]++] = e;
        }
        sorted.swap(spare);
    }
    return sorted;
}

constexpr std::uint32_t kNoPartner = 0xFFFFFFFF;

// For each of the file's rows, the other table's row it pairs with (the n-th entry of a key with
// the n-th of that key), or kNoPartner; and which of the other's rows have a partner.
struct Pairing {
    std::vector<std::uint32_t> partnerOf;
    std::vector<bool> partnered;
};

// Each entry's pairing key: a hash; for entries keyed by names, a number given to each name
// (as compared: its bytes, or what it shows) shared by both tables.
Pairing pairEntries(const std::vector<std::uint32_t>& mine,
                    const std::vector<std::uint32_t>& theirs) {
    Pairing pairing{std::vector<std::uint32_t>(mine.size(), kNoPartner),
                    std::vector<bool>(theirs.size(), false)};
    const std::vector<std::uint64_t> a = byKey(mine);
    const std::vector<std::uint64_t> b = byKey(theirs);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const std::uint64_t keyA = a[i] >> 32;
        const std::uint64_t keyB = b[j] >> 32;
        if (keyA < keyB) {
            ++i;
        } else if (keyB < keyA) {
            ++j;
        } else {
            const auto otherRow = static_cast<std::uint32_t>(b[j]);
            pairing.partnerOf[static_cast<std::uint32_t>(a[i])] = otherRow;
            pairing.partnered[otherRow] = true;
            ++i;
            ++j;
        }
    }
    return pairing;
}

// A table's texts, read from its bytes on demand, the last one remembered: a text that starts
// inside the last one ends where it ends, so a hostile table whose entries all point into one
// long text (at one place, or at places going forward) costs one reading of it, not one per entry.
class TableTexts {
public:
    explicit TableTexts(const EntryArray& entries) : entries_(entries) {}

    std::string_view of(std::size_t row) {
        const std::uint32_t offset = entries_[row].textOffset;
        if (known_ && offset >= lastOffset_ && offset - lastOffset_ <= last_.size()) {
            return last_.substr(offset - lastOffset_);
        }
        known_ = true;
        lastOffset_ = offset;
        last_ = entries_.text(row);
        return last_;
    }

private:
    const EntryArray& entries_;
    bool known_ = false;
    std::uint32_t lastOffset_ = 0;
    std::string_view last_;
};

// How the two files' texts are compared: byte for byte when they show alike, else as shown.
struct Sides {
    const Characters& mine;
    const Characters& theirs;
    TextWidth width;
    TextWidth otherWidth;
    bool bytes;  // both of one width, through characters alike
};

// The kind of a pair of entries in both files. The last pair's texts are remembered: a hostile
// file whose entries all view one long text costs one comparison of it, not one per entry.
class PairKind {
public:
    explicit PairKind(const Sides& sides) : sides_(sides) {}

    Kind of(std::string_view text, std::string_view otherText, bool tokensAsked) {
        if (text.data() != lastText_.data() || text.size() != lastText_.size() ||
            otherText.data() != lastOther_.data() || otherText.size() != lastOther_.size() ||
            tokensAsked != lastTokensAsked_ || !known_) {
            lastText_ = text;
            lastOther_ = otherText;
            lastTokensAsked_ = tokensAsked;
            known_ = true;
            last_ = kindOf(text, otherText, tokensAsked);
        }
        return last_;
    }

private:
    Kind kindOf(std::string_view text, std::string_view otherText, bool tokensAsked) const {
        // 8-bit texts through characters alike keep the comparison of their bytes, tokens
        // included; 16-bit ones are the same when their units are, and their tokens are read
        // from what they show (a '~' byte may be half of another unit).
        const bool eightBit = sides_.bytes && sides_.width == TextWidth::Bits8;
        if (eightBit) {
            return text == otherText ? Kind::Same
                   : tokensAsked && (unbalanced(otherText) || tokensDiffer(text, otherText))
                       ? Kind::Tokens
                       : Kind::Changed;
        }
        if (sides_.bytes && text == otherText) {
            return Kind::Same;
        }
        const std::string shown = textUtf8(text, sides_.width, sides_.mine);
        const std::string otherShown = textUtf8(otherText, sides_.otherWidth, sides_.theirs);
        return shown == otherShown ? Kind::Same
               : tokensAsked && (unbalanced(otherShown) || tokensDiffer(shown, otherShown))
                   ? Kind::Tokens
                   : Kind::Changed;
    }

    const Sides& sides_;
    std::string_view lastText_;
    std::string_view lastOther_;
    bool lastTokensAsked_ = false;
    bool known_ = false;
    Kind last_ = Kind::Same;
};

class Comparison {
public:
    Comparison(Files files, KindSet kinds, const std::function<void(const Row&)>& onRow)
        : files_(std::move(files)),
          kinds_(kinds),
          onRow_(onRow),
          alike_(files_.file.characters().showsAlike(files_.other.characters())),
          named_(keysAreNames(files_.file.layout())),
          sides_{files_.file.characters(), files_.other.characters(), files_.file.textWidth(),
                 files_.other.textWidth(),
                 alike_ && files_.file.textWidth() == files_.other.textWidth()} {}

    void run() {
        const std::vector<std::optional<std::size_t>> partners = pairTables();
        std::vector<bool> otherPaired(files_.other.tables.size(), false);
        for (std::size_t t = 0; t < files_.file.tables.size(); ++t) {
            if (partners[t]) {
                otherPaired[*partners[t]] = true;
            }
            table(t, partners[t]);
        }
        for (std::size_t t = 0; t < files_.other.tables.size(); ++t) {
            if (!otherPaired[t]) {
                table(std::nullopt, t);
            }
        }
    }

private:
    // A name as it is compared: its bytes through characters alike, else what it shows.
    std::string comparedName(std::string_view bytes, const Characters& characters) const {
        return alike_ ? std::string(bytes) : characters.toUtf8(bytes);
    }

    // For each of the file's tables, the other file's table of the same name and rank.
    std::vector<std::optional<std::size_t>> pairTables() const {
        std::unordered_map<std::string, std::vector<std::size_t>> byName;
        const auto& otherCats = files_.other.tables;
        for (std::size_t t = 0; t < otherCats.size(); ++t) {
            byName[comparedName(nameBytes(otherCats[t]), files_.other.characters())].push_back(t);
        }
        std::unordered_map<std::string, std::size_t> taken;
        std::vector<std::optional<std::size_t>> partners(files_.file.tables.size());
        for (std::size_t t = 0; t < files_.file.tables.size(); ++t) {
            const std::string name =
                comparedName(nameBytes(files_.file.tables[t]), files_.file.characters());
            const auto found = byName.find(name);
            if (found == byName.end()) {
                continue;
            }
            std::size_t& rank = taken[name];
            if (rank < found->second.size()) {
                partners[t] = found->second[rank++];
            }
        }
        return partners;
    }

    void table(std::optional<std::size_t> fileTable, std::optional<std::size_t> otherTable) {
        const TableRecord& named =
            fileTable ? files_.file.tables[*fileTable] : files_.other.tables[*otherTable];
        const std::string_view bytes = nameBytes(named);
        const std::string name =
            (fileTable ? files_.file : files_.other).characters().toUtf8(bytes);
        Row row{};
        row.table = name;
        row.tableBytes = bytes;
        row.fileTable = fileTable;
        row.otherTable = otherTable;

        if (fileTable) {
            row.problem = readTable(files_.file, *fileTable, files_.fileLabel);
        }
        if (otherTable) {
            row.otherProblem = readTable(files_.other, *otherTable, files_.otherLabel);
        }
        if (row.problem || row.otherProblem) {
            row.kind = Kind::Unreadable;
            onRow_(row);
        } else {
            entries(row);
        }
        if (fileTable) {
            files_.file.releaseEntries(static_cast<std::int64_t>(*fileTable));
        }
        if (otherTable) {
            files_.other.releaseEntries(static_cast<std::int64_t>(*otherTable));
        }
    }

    void entries(Row row) {
        static const EntryArray kNone;
        const EntryArray& mine = row.fileTable ? files_.file.tables[*row.fileTable].entries : kNone;
        const EntryArray& theirs =
            row.otherTable ? files_.other.tables[*row.otherTable].entries : kNone;
        std::vector<std::uint32_t> myKeys;
        std::vector<std::uint32_t> theirKeys;
        pairingKeys(mine, theirs, myKeys, theirKeys);
        const Pairing pairing = pairEntries(myKeys, theirKeys);
        row.width = sides_.width;
        row.otherWidth = sides_.otherWidth;
        PairKind pairs(sides_);
        TableTexts myTexts(mine);
        TableTexts theirTexts(theirs);
        const bool tokensAsked = kinds_.has(Kind::Tokens);
        for (std::size_t r = 0; r < mine.size(); ++r) {
            row.key = mine[r].key;
            row.name = mine.name(r);
            row.fileRow = r;
            const std::string_view text = myTexts.of(r);
            row.text = text;
            const std::uint32_t partner = pairing.partnerOf[r];
            Kind kind = Kind::Missing;
            if (partner != kNoPartner) {
                const std::string_view otherText = theirTexts.of(partner);
                row.otherRow = partner;
                row.otherText = otherText;
                kind = pairs.of(text, otherText, tokensAsked);
            } else {
                row.otherRow.reset();
                row.otherText.reset();
            }
            emit(row, kind);
        }
        row.fileRow.reset();
        row.text.reset();
        for (std::size_t r = 0; r < theirs.size(); ++r) {
            if (!pairing.partnered[r]) {
                row.key = theirs[r].key;
                row.name = theirs.name(r);
                row.otherRow = r;
                row.otherText = theirTexts.of(r);
                emit(row, Kind::Added);
            }
        }
    }

    // The keys the two tables' entries pair by: the hashes, or a number for each name as
    // compared.
    void pairingKeys(const EntryArray& mine, const EntryArray& theirs,
                     std::vector<std::uint32_t>& myKeys,
                     std::vector<std::uint32_t>& theirKeys) const {
        if (!named_) {
            myKeys.reserve(mine.size());
            for (const Entry& e : mine) {
                myKeys.push_back(e.key);
            }
            theirKeys.reserve(theirs.size());
            for (const Entry& e : theirs) {
                theirKeys.push_back(e.key);
            }
            return;
        }
        std::unordered_map<std::string, std::uint32_t> numbers;
        const auto number = [&](const EntryArray& entries, std::size_t r,
                                const Characters& characters) {
            const std::string name = comparedName(entries.name(r).value_or(""), characters);
            return numbers.try_emplace(name, static_cast<std::uint32_t>(numbers.size()))
                .first->second;
        };
        for (std::size_t r = 0; r < mine.size(); ++r) {
            myKeys.push_back(number(mine, r, files_.file.characters()));
        }
        for (std::size_t r = 0; r < theirs.size(); ++r) {
            theirKeys.push_back(number(theirs, r, files_.other.characters()));
        }
    }

    void emit(Row& row, Kind kind) {
        if (const std::optional<Kind> shown = reportedAs(kind, kinds_)) {
            row.kind = *shown;
            onRow_(row);
        }
    }

    Files files_;
    KindSet kinds_;
    const std::function<void(const Row&)>& onRow_;
    bool alike_;
    bool named_;
    Sides sides_;
};

}  // namespace

std::string_view kindName(Kind kind) noexcept {
    return kNames[static_cast<std::size_t>(kind)];
}

std::optional<Kind> kindNamed(std::string_view name) noexcept {
    for (std::size_t k = 0; k < kKinds; ++k) {
        if (kNames[k] == name) {
            return static_cast<Kind>(k);
        }
    }
    return std::nullopt;
}

std::optional<Kind> alsoCountsAs(Kind kind) noexcept {
    if (kind == Kind::Tokens) {
        return Kind::Changed;
    }
    return std::nullopt;
}

std::optional<Kind> reportedAs(Kind kind, KindSet chosen) noexcept {
    if (kind == Kind::Unreadable || chosen.has(kind)) {
        return kind;
    }
    const std::optional<Kind> also = alsoCountsAs(kind);
    if (also && chosen.has(*also)) {
        return also;
    }
    return std::nullopt;
}

KindSet KindSet::defaults() noexcept {
    KindSet set;
    set.add(Kind::Missing);
    set.add(Kind::Added);
    set.add(Kind::Changed);
    return set;
}

std::optional<KindSet> KindSet::parse(std::string_view list, std::string* bad) {
    KindSet set;
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        const std::optional<Kind> kind = kindNamed(name);
        if (!kind || *kind == Kind::Unreadable) {
            if (bad != nullptr) {
                *bad = std::string(name);
            }
            return std::nullopt;
        }
        set.add(*kind);
        if (comma == std::string_view::npos) {
            return set;
        }
        list.remove_prefix(comma + 1);
    }
}

bool unbalanced(std::string_view text) noexcept {
    return std::count(text.begin(), text.end(), '~') % 2 != 0;
}

bool tokensDiffer(std::string_view text, std::string_view otherText) {
    std::vector<std::string_view> mine = tokensOf(text);
    std::vector<std::string_view> theirs = tokensOf(otherText);
    if (mine.size() != theirs.size()) {
        return true;
    }
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    return mine != theirs;
}

std::string_view keyKind(Layout layout) noexcept {
    return keysAreNames(layout) ? "names" : "hashes";
}

std::optional<std::string> whyNotComparable(const Files& files) {
    const Layout mine = files.file.layout();
    const Layout theirs = files.other.layout();
    if (keysAreNames(mine) == keysAreNames(theirs)) {
        return std::nullopt;
    }
    return files.fileLabel + " is keyed by " + std::string(keyKind(mine)) + " (" +
           std::string(layoutName(mine)) + " layout), " + files.otherLabel + " by " +
           std::string(keyKind(theirs)) + " (" + std::string(layoutName(theirs)) +
           " layout): only files keyed alike can be compared";
}

void compareFiles(Files files, KindSet kinds, const std::function<void(const Row&)>& onRow) {
    if (const std::optional<std::string> why = whyNotComparable(files)) {
        throw KeysDiffer(*why);
    }
    Comparison(std::move(files), kinds, onRow).run();
}

}  // namespace quorvel::compare
