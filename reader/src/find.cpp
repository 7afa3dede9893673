// Finding a text or a key: the compiled query, and the search over the tables.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>

#include "bit_index.h"
#include "gxt_layout.h"
#include "last_byte.h"
#include "needle.h"
#include "quorvel/find.h"
#include "quorvel/key_names.h"
#include "quorvel/state.h"
#include "quorvel/text.h"
#include "table_block.h"
#include "text_search.h"
#include "utf8.h"

namespace quorvel {

using namespace detail;

FindQuery::FindQuery(std::string_view utf8, const Characters& characters)
    : fold_(&characters.foldTable()), characters_(&characters), empty_(utf8.empty()) {
    if (isKeyName(utf8)) {
        nameKey_ = keyOfName(utf8);
    }
    upper_.reserve(utf8.size());
    for (const char c : utf8) {
        upper_.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    if (utf8.size() <= 8) {
        std::uint32_t value = 0;
        int digits = 0;
        for (const char ch : utf8) {
            const int digit = hexValue(ch);
            if (digit < 0) {
                break;
            }
            value = value << 4 | static_cast<std::uint32_t>(digit);
            ++digits;
        }
        if (digits == static_cast<int>(utf8.size())) {
            keyValue_ = value;
            keyDigits_ = digits;
        }
    }
    foldedUnits_ = characters.foldedUnits(utf8);
    std::optional<std::string> folded = characters.foldedBytes(utf8);
    if (!folded) {
        representable_ = false;
        return;
    }
    folded_ = std::move(*folded);
    if (!folded_.empty()) {
        const auto bytesOf = [&](char c) {
            const auto same = characters.sameAs(static_cast<unsigned char>(c));
            return std::string(same.begin(), same.end());
        };
        firstBytes_ = bytesOf(folded_.front());
        lastBytes_ = bytesOf(folded_.back());
    }
}

bool FindQuery::keyMatches(std::uint32_t key) const noexcept {
    if (nameKey_ && key == *nameKey_) {
        return true;
    }
    if (names_ != nullptr && !empty_ && names_->nameHolds(key, upper_)) {
        return true;
    }
    if (keyDigits_ == 0) {
        return false;
    }
    const std::uint32_t mask =
        keyDigits_ == 8 ? ~std::uint32_t{0} : (std::uint32_t{1} << (4 * keyDigits_)) - 1;
    for (int shift = 0; shift <= 8 - keyDigits_; ++shift) {
        if (((key >> (4 * shift)) & mask) == keyValue_) {
            return true;
        }
    }
    return false;
}

bool FindQuery::searchesTexts() const noexcept {
    return !empty_ && representable_ && folded_.find('\0') == std::string::npos;
}

bool FindQuery::matches(std::uint32_t key, std::string_view text) const noexcept {
    if (!findsAnything()) {
        return false;
    }
    if (keyMatches(key)) {
        return true;
    }
    if (!representable_ || folded_.size() > text.size()) {
        return false;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    return Needle(*this).find(data, 0, text.size()) < text.size();
}

bool FindQuery::rowMatches(std::uint32_t key, std::optional<std::string_view> name,
                           std::string_view text, TextWidth width) const noexcept {
    if (!name && width == TextWidth::Bits8) {
        return matches(key, text);
    }
    if (empty_) {
        return false;
    }
    const bool keyHit =
        name ? representable_ && !folded_.empty() &&
                   Needle(*this).find(reinterpret_cast<const unsigned char*>(name->data()), 0,
                                      name->size()) < name->size()
             : keyMatches(key);
    if (keyHit) {
        return true;
    }
    const std::size_t units = text.size() / kUnitSize;
    if (foldedUnits_.empty() || foldedUnits_.size() > units) {
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t at = 0; at + foldedUnits_.size() <= units; ++at) {
        std::size_t k = 0;
        while (k < foldedUnits_.size()) {
            const std::size_t b = kUnitSize * (at + k);
            if (characters_->foldUnit(static_cast<char16_t>(p[b] | p[b + 1] << 8)) !=
                foldedUnits_[k]) {
                break;
            }
            ++k;
        }
        if (k == foldedUnits_.size()) {
            return true;
        }
    }
    return false;
}

namespace {

std::array<char16_t, 0x10000> makeUnitFolding() noexcept {
    std::array<char16_t, 0x10000> t{};
    for (char32_t u = 0; u < 0x10000; ++u) {
        const char32_t f = u >= 0xD800 && u <= 0xDFFF ? u : foldCodePoint(u);
        t[u] = static_cast<char16_t>(f < 0x10000 && (f < 0xD800 || f > 0xDFFF) ? f : u);
    }
    return t;
}

}  // namespace

char16_t foldUnit(char16_t unit) noexcept {
    static const std::array<char16_t, 0x10000> kFolding = makeUnitFolding();
    return kFolding[unit];
}

namespace {

// Where the query occurs in 16-bit texts: bit q of the parity's index is set when the query's
// folded units match the units at q, q + 2, ... A text holds the query when an occurrence of its
// parity starts at or after its start and before its zero unit: the query has no zero unit, so an
// occurrence that starts inside a text ends inside it. Built as far as asked, in time linear in
// the bytes times the query's length, however texts are shared or ordered.
class WideOccurrences {
public:
    WideOccurrences(const std::u32string& units, const Characters& characters,
                    const ByteBuffer& bytes)
        : units_(units), characters_(characters), data_(bytes.data()), size_(bytes.size()) {}

    // The first occurrence at or after start, of start's parity, or the size when there is none.
    std::size_t find(std::uint64_t start) {
        if (start >= size_) {
            return size_;
        }
        const auto parity = static_cast<unsigned>(start & 1);
        auto& index = index_[parity];
        if (!index) {
            index = std::make_unique<LazyBitIndex<MatchBits>>(size_, MatchBits{this, parity});
        }
        return index->find(start);
    }

private:
    struct MatchBits {
        const WideOccurrences* occurrences;
        unsigned parity;
        std::uint64_t operator()(std::uint64_t from, std::uint64_t to) const noexcept {
            std::uint64_t bits = 0;
            for (std::uint64_t q = from + ((from & 1) != parity); q < to; q += 2) {
                bits |= static_cast<std::uint64_t>(occurrences->matchesAt(q)) << (q - from);
            }
            return bits;
        }
    };

    bool matchesAt(std::uint64_t q) const noexcept {
        if (units_.size() * kUnitSize > size_ - q) {
            return false;
        }
        const unsigned char* p = data_ + q;
        for (const char32_t want : units_) {
            const auto unit = static_cast<char16_t>(p[0] | p[1] << 8);
            if (characters_.foldUnit(unit) != want) {
                return false;
            }
            p += kUnitSize;
        }
        return true;
    }

    const std::u32string& units_;
    const Characters& characters_;
    const unsigned char* data_;
    std::size_t size_;
    std::unique_ptr<LazyBitIndex<MatchBits>> index_[2];
};

// Where the query occurs, for texts asked about one after the other. While texts come in
// ascending order (as tables store them), one forward search serves them all: it knows the
// first occurrence at or after where it started, and the last zero byte before it, so a text
// is a miss or a hit without its bytes being looked at again; a text past that occurrence
// starts the next search there. A text before where the search started (the next table's
// texts lying lower in the file, a search gone round to the first table) extends the search
// down to it, as long as the bytes searched stay within twice the bytes; past that, texts come
// in an order that would have the searches go over the same bytes again and again, and an index
// of occurrences, built as far as asked, answers from then on.
class Occurrences {
public:
    enum class Verdict {
        Miss,  // the text does not hold the query
        Hit,   // it does
        Maybe  // it does if it ends after `at`, the first occurrence at or after its start
    };
    struct Answer {
        Verdict verdict;
        std::uint64_t at = 0;
    };

    Occurrences(const FindQuery& query, const ByteBuffer& bytes)
        : needle_(query), data_(bytes.data()), size_(bytes.size()) {}

    // For a text that starts at `start` and ends.
    Answer at(std::uint64_t start) {
        if (!index_) {
            if (!started_ || start > next_) {
                searchFrom(start);
            }
            if (start < from_ && searched_ + (from_ - start) <= 2 * std::uint64_t{size_}) {
                searchDownTo(start);
            }
            if (start >= from_) {
                return {start < hitsFrom_ ? Verdict::Miss : Verdict::Hit};
            }
            index_ = std::make_unique<Index>(size_, StartBits{&needle_, data_, size_});
        }
        return {Verdict::Maybe, index_->find(start)};
    }

private:
    struct StartBits {
        const Needle* needle;
        const unsigned char* data;
        std::size_t size;
        std::uint64_t operator()(std::uint64_t from, std::uint64_t to) const noexcept {
            return needle->startBits(data, from, to, size);
        }
    };
    using Index = LazyBitIndex<StartBits>;

    void searchFrom(std::uint64_t start) {
        started_ = true;
        from_ = start;
        next_ = needle_.find(data_, static_cast<std::size_t>(start), size_);
        searched_ += next_ - start;
        // Texts that start after the last zero byte before the occurrence hold it.
        hitsFrom_ = pastLastZero(start, next_);
    }

    // Extends the search from from_ down to start.
    void searchDownTo(std::uint64_t start) {
        const std::size_t below = needle_.find(
            data_, static_cast<std::size_t>(start),
            static_cast<std::size_t>(std::min<std::uint64_t>(from_ + needle_.length() - 1, size_)));
        searched_ += from_ - start;
        if (below < from_) {
            next_ = below;
            hitsFrom_ = pastLastZero(start, below);
        } else if (hitsFrom_ == from_) {  // no zero byte in [from_, next_)
            hitsFrom_ = pastLastZero(start, from_);
        }
        from_ = start;
    }

    // One past the last zero byte in [from, to), or from when there is none.
    std::uint64_t pastLastZero(std::uint64_t from, std::uint64_t to) const noexcept {
        const void* zero = lastByte(data_ + from, 0, static_cast<std::size_t>(to - from));
        return zero == nullptr
                   ? from
                   : static_cast<std::uint64_t>(static_cast<const unsigned char*>(zero) - data_) +
                         1;
    }

    Needle needle_;
    const unsigned char* data_;
    std::size_t size_;
    // The forward search: no occurrence starts in [from_, next_), one starts at next_ (unless
    // next_ is the size), and hitsFrom_ is one past the last zero byte in [from_, next_).
    bool started_ = false;
    std::uint64_t from_ = 0;
    std::uint64_t next_ = 0;
    std::uint64_t hitsFrom_ = 0;
    std::uint64_t searched_ = 0;  // bytes the forward searches have gone over
    std::unique_ptr<Index> index_;
};

// Whether the query can find anything in a file of this layout: 16-bit texts hold characters
// that no byte of the chosen characters shows.
bool findsAnythingIn(const FindQuery& query, Layout layout) noexcept {
    return query.findsAnything() || (textWidthOf(layout) == TextWidth::Bits16 && !query.empty() &&
                                     !query.foldedUnits().empty());
}

// The table k steps from `start` in the search's direction (0 < k < n for the n tables of the
// list): past either end of the list the walk goes round to the other end.
std::size_t tableAfter(std::size_t start, std::size_t k, std::size_t n, bool forward) noexcept {
    return forward ? (start + k) % n : (start + n - k) % n;
}

}  // namespace

// One search: the tables' rows read as showing them would, nothing stored, nothing shown.
class GxtState::Search {
public:
    Search(const GxtState& state, const FindQuery& query)
        : state_(state),
          query_(query),
          width_(textWidthOf(state.layout_)),
          named_(keysAreNames(state.layout_)) {
        texts_.searchIn(state.loadedBytes);
        if (width_ == TextWidth::Bits16) {
            if (!query.empty() && !query.foldedUnits().empty()) {
                wideOccurrences_.emplace(query.foldedUnits(), query.characters(),
                                         *state.loadedBytes);
            }
            if (named_ && query.searchesTexts()) {
                nameNeedle_.emplace(query);
            }
        } else if (query.searchesTexts()) {
            occurrences_.emplace(query, *state.loadedBytes);
        }
    }

    // Hands each hit of table t to onHit, in row order, until onHit returns false; returns
    // false when it did. A table with a bad block has no rows; one whose text has no end has
    // the rows before it.
    template <typename OnHit>
    bool table(std::size_t t, OnHit&& onHit) {
        Looking<OnHit> looking{*this, t, onHit};
        forEachKeyRecord(*state_.loadedBytes, state_.tables[t].offset, state_.layout_, texts_,
                         looking);
        return !looking.stopped;
    }

    // What the table a findNext starts in holds on either side of the row it starts from, each
    // the hit the walk meets first there: `ahead` beyond the row (the answer when there is one),
    // `round` up to and including the row, met only after going round the whole list.
    struct StartTableHits {
        std::optional<FindHit> ahead;
        std::optional<FindHit> round;
    };

    // Reads the table searched from once, for both of its parts: the hits beyond from.row
    // and those up to it, which are found again at the end of the round when no other table
    // has a hit. Without a row, every hit of the table is beyond it.
    StartTableHits startTable(FindStart from, bool forward) {
        StartTableHits hits;
        const auto beyond = [&](const FindHit& hit) {
            return !from.row || (forward ? hit.row > *from.row : hit.row < *from.row);
        };
        if (forward) {
            // The rows come in the walk's order: the first hit beyond the row ends the read.
            table(from.table, [&](const FindHit& hit) {
                if (beyond(hit)) {
                    hits.ahead = hit;
                    return false;
                }
                if (!hits.round) {
                    hits.round = hit;
                }
                return true;
            });
        } else {
            // The rows come against the walk's order: the last hit on either side is the one
            // the walk meets first, so the whole table is read.
            table(from.table, [&](const FindHit& hit) {
                (beyond(hit) ? hits.ahead : hits.round) = hit;
                return true;
            });
        }
        return hits;
    }

    // The hit of table t the walk meets first: forward its first, backward its last. The rows
    // come in row order, so a backward walk reads the whole table and keeps the last hit.
    std::optional<FindHit> firstMet(std::size_t t, bool forward) {
        std::optional<FindHit> found;
        table(t, [&](const FindHit& hit) {
            found = hit;
            return !forward;
        });
        return found;
    }

    // The first hit the walk meets in the other tables: from the table after `start` round the
    // list to the one before it. `start` itself was read by startTable and is not read again.
    std::optional<FindHit> otherTables(std::size_t start, bool forward) {
        const std::size_t n = state_.tables.size();
        for (std::size_t k = 1; k < n; ++k) {
            if (auto found = firstMet(tableAfter(start, k, n, forward), forward)) {
                return found;
            }
        }
        return std::nullopt;
    }

private:
    template <typename OnHit>
    struct Looking {
        Search& search;
        std::size_t table;
        OnHit& onHit;
        bool stopped = false;

        void keyBlock(const KeyBlock&) {}
        bool record(const KeyRecordAt& at) {
            if (!at.textEnds) {
                return false;
            }
            const std::optional<std::string_view> text = search.hitText(at);
            if (!text) {
                return true;
            }
            std::optional<std::string_view> name;
            if (search.named_) {
                name = at.name;
            }
            if (!onHit(FindHit{table, at.row, at.key, *text, name, search.width_})) {
                stopped = true;
                return false;
            }
            return true;
        }
    };

    // The text of a record whose text ends when the record is a hit, or nothing. A key that
    // matches makes it a hit without a look at the text; otherwise the occurrences decide, and
    // the text's end is looked for only when they cannot tell without it (an occurrence starts
    // inside the text, and the hit depends on whether the text ends before it).
    std::optional<std::string_view> hitText(const KeyRecordAt& at) {
        if (width_ == TextWidth::Bits16) {
            return wideHitText(at);
        }
        bool hit = query_.keyMatches(at.key);
        std::uint64_t occurrence = 0;
        bool maybe = false;
        if (!hit && occurrences_) {
            const auto answer = occurrences_->at(at.textStart);
            hit = answer.verdict == Occurrences::Verdict::Hit;
            maybe = answer.verdict == Occurrences::Verdict::Maybe;
            occurrence = answer.at;
        }
        if (!hit && !maybe) {
            return std::nullopt;
        }
        const std::string_view text = textAt(*state_.loadedBytes, texts_, at.textStart);
        if (!hit && occurrence >= at.textStart + text.size()) {
            return std::nullopt;
        }
        return text;
    }

    // The same for a 16-bit text. An entry keyed by a name is a hit when its name holds the
    // query (as a table name would show it, letters compared as in 8-bit texts), not by the
    // digits of its key, which nothing shows.
    std::optional<std::string_view> wideHitText(const KeyRecordAt& at) {
        const bool keyHit = named_ ? nameHolds(at.name) : query_.keyMatches(at.key);
        if (!keyHit && !wideOccurrences_) {
            return std::nullopt;
        }
        const std::string_view text =
            textAt(*state_.loadedBytes, texts_, at.textStart, TextWidth::Bits16);
        if (keyHit || wideOccurrences_->find(at.textStart) < at.textStart + text.size()) {
            return text;
        }
        return std::nullopt;
    }

    bool nameHolds(std::string_view name) const noexcept {
        if (!nameNeedle_) {
            return false;
        }
        const auto* data = reinterpret_cast<const unsigned char*>(name.data());
        return nameNeedle_->find(data, 0, name.size()) < name.size();
    }

    const GxtState& state_;
    const FindQuery& query_;
    TextWidth width_;
    bool named_;
    TextSearch texts_;
    std::optional<Occurrences> occurrences_;
    std::optional<WideOccurrences> wideOccurrences_;
    std::optional<Needle> nameNeedle_;
};

std::optional<FindHit> GxtState::findNext(const FindQuery& query, FindStart from,
                                          FindDirection direction) const {
    const std::size_t n = tables.size();
    if (n == 0 || !findsAnythingIn(query, layout_)) {
        return std::nullopt;
    }
    const bool forward = direction == FindDirection::Forward;
    if (from.table >= n) {
        from = {forward ? 0 : n - 1, std::nullopt};
    }
    Search search(*this, query);
    const Search::StartTableHits start = search.startTable(from, forward);
    if (start.ahead) {
        return start.ahead;
    }
    if (auto found = search.otherTables(from.table, forward)) {
        return found;
    }
    // Round the whole list and back into the table searched from: its rows up to from.row, so
    // that a lone hit on that row is found again.
    return start.round;
}

void GxtState::findAll(const FindQuery& query,
                       const std::function<bool(const FindHit&)>& onHit) const {
    if (tables.empty() || !findsAnythingIn(query, layout_)) {
        return;
    }
    Search search(*this, query);
    for (std::size_t t = 0; t < tables.size(); ++t) {
        if (!search.table(t, onHit)) {
            return;
        }
    }
}

}  // namespace quorvel
