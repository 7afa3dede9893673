// Finding a text or a key in the tables: a compiled query, and where a search starts and what
// it finds. The search itself is GxtState::findNext and GxtState::findAll (quorvel/state.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quorvel/characters.h"
#include "quorvel/layout.h"

namespace quorvel {

class KeyNameList;

class FindQuery {
public:
    // The user's text, as UTF-8, to be found in texts shown through `characters`, which must
    // outlive the query unchanged (the query folds bytes through its table).
    explicit FindQuery(std::string_view utf8,
                       const Characters& characters = Characters::standard());

    // Nothing to look for: finds nothing.
    bool empty() const noexcept { return empty_; }
    // False when a part of the query is the text of no byte (or the query is not UTF-8): such a
    // query finds no text, and that is no error; it may still find a key.
    bool representable() const noexcept { return representable_; }

    // True when `text` (raw 8-bit, as the grid shows it once converted) holds the query as a
    // part, letters compared without regard to case over the characters the bytes show (É/é,
    // Œ/œ, Š/š, Ž/ž, Ÿ/ÿ, ... in the standard table), or when the key's eight upper-case hex digits
    // hold it as a part, in either case ("7e5d0012" finds key 7E5D0012), or when the query is a
    // name (quorvel/key_names.h) and the key is that name's ("hello_1" finds key 111859D1).
    bool matches(std::uint32_t key, std::string_view text) const noexcept;
    // The same for a row of any layout, as the search over the tables decides it: a row of
    // 8-bit text without a name as matches() does; a 16-bit text when it holds the query's
    // units' classes (Characters::foldUnit) as a part, and its key when the entry's name (if it has
    // one) holds the query as a text would, or else as keyMatches does.
    bool rowMatches(std::uint32_t key, std::optional<std::string_view> name, std::string_view text,
                    TextWidth width) const noexcept;

    // The pieces the search works with.
    bool findsAnything() const noexcept {
        return !empty_ && (representable_ || keyDigits_ > 0 || nameKey_);
    }

    // From now on the query also finds an entry whose key has a name (in `names`) that holds the
    // query as a part, ASCII letters compared without regard to case. The list must outlive the
    // query.
    void useNames(const KeyNameList* names) noexcept { names_ = names; }
    bool keyMatches(std::uint32_t key) const noexcept;
    // Whether a text can hold the query at all: texts end at their first zero byte, so a query
    // holding a zero byte is only ever found in keys.
    bool searchesTexts() const noexcept;
    // The query as the bytes' case classes (Characters::fold), one per byte it stands for.
    const std::string& folded() const noexcept { return folded_; }
    // The query as the 16-bit code units' case classes (Characters::foldedUnits), for 16-bit
    // texts; empty when the query can be found in none (it is not UTF-8, or holds a zero
    // character).
    const std::u32string& foldedUnits() const noexcept { return foldedUnits_; }
    // The characters the query was made for.
    const Characters& characters() const noexcept { return *characters_; }
    // Each byte's case class, and the bytes of the query's first and of its last class.
    const std::array<unsigned char, 256>& foldTable() const noexcept { return *fold_; }
    std::string_view firstBytes() const noexcept { return firstBytes_; }
    std::string_view lastBytes() const noexcept { return lastBytes_; }

private:
    std::string folded_;
    std::u32string foldedUnits_;
    const std::array<unsigned char, 256>* fold_;  // the characters'
    const Characters* characters_;
    std::string firstBytes_;
    std::string lastBytes_;
    bool empty_ = true;
    bool representable_ = true;
    // The query as hex digits, when it can be part of a key's text: its value and length.
    std::uint32_t keyValue_ = 0;
    int keyDigits_ = 0;
    // The key of the query taken as an entry's name, when it can be one.
    std::optional<std::uint32_t> nameKey_;
    // The query's UTF-8 with ASCII letters in upper case, for the names of useNames.
    std::string upper_;
    const KeyNameList* names_ = nullptr;
};

// A row found: the table's list position, the row's position in the table, its key and its
// text (a view into the loaded bytes; keep the state's bytes for as long as the view is kept),
// as TableRow has them: the name when the layout keys entries by names, and the text's width.
struct FindHit {
    std::size_t table;
    std::size_t row;
    std::uint32_t key;
    std::string_view text;
    std::optional<std::string_view> name = std::nullopt;
    TextWidth width = TextWidth::Bits8;
};

// A 16-bit code unit folded to one case, as Find compares 16-bit texts: a character of the
// Basic Multilingual Plane by its simple case folding (foldCodePoint), where that stays in the
// plane; a surrogate as it is, so that characters beyond the plane are compared exactly.
char16_t foldUnit(char16_t unit) noexcept;

enum class FindDirection { Forward, Backward };

// Where a search starts: a table and a row of it; without a row, before the table's first row
// (searching forward) or after its last one (searching backward).
struct FindStart {
    std::size_t table;
    std::optional<std::size_t> row;
};

}  // namespace quorvel
