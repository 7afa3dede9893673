// Finds where texts end (their zero byte) in time linear in the bytes plus the number of texts,
// however key records point into the loaded bytes: no byte is looked at more than twice, whether
// texts are disjoint, shared, nested or visited in any order, within one table or across all the
// tables read from the same bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "quorvel/bytes.h"

namespace quorvel::detail {

template <typename WordBits>
class LazyBitIndex;

// Bits of the zero bytes, for the index that answers texts out of order (its WordBits).
struct ZeroWordBits {
    const unsigned char* data;

    std::uint64_t operator()(std::uint64_t from, std::uint64_t to) const noexcept;
};

// Bits of the positions where a 16-bit text of the given parity (start % 2) may end: a zero unit,
// two zero bytes at an even distance from the text's start, both in the bytes.
struct ZeroUnitBits {
    const unsigned char* data;
    std::size_t size;
    unsigned parity;

    std::uint64_t operator()(std::uint64_t from, std::uint64_t to) const noexcept;
};

class TextSearch {
public:
    TextSearch();
    ~TextSearch();

    // Searches `bytes` from now on; what was learnt of other bytes is forgotten.
    void searchIn(const SharedBytes& bytes);

    // The position of the first zero byte at or after start, or the size of the bytes when there
    // is none (also when start is at or past the end).
    std::size_t find(std::uint64_t start) {
        if (start >= size_) {
            return size_;
        }
        if (last_.holds(start)) {
            return static_cast<std::size_t>(last_.end);
        }
        if (!index_ && (!last_.known || start > last_.end)) {
            // Past everything searched so far: a forward scan, which the next text goes on from.
            if ((start & ~std::uint64_t{63}) == word_.at) {
                if (const std::uint64_t bits = word_.zerosFrom(start)) {
                    return last_.remember(start, word_.position(bits));
                }
            }
            return last_.remember(start, scanForward(start));
        }
        return findWithIndex(start);
    }

    // The position of the zero unit that ends a 16-bit text starting at start (the first pair of
    // zero bytes at start + 2i), or the size of the bytes when there is none: a text with no
    // zero unit before the end, whose next two-byte read would pass it. Linear in the bytes plus
    // the texts however texts start, as find is.
    std::size_t findUnit(std::uint64_t start);

    // Texts that start here or later have no zero byte after them: one past the last zero byte
    // of the bytes (0 when there is none). Worked out once for the bytes searched.
    std::size_t textsEnd();

    // How many bytes the search has looked at since it was made: a measure of its work.
    std::uint64_t bytesScanned() const noexcept;

private:
    // The text found last: every start in [start, end] ends at end (the size of the bytes when
    // no zero byte follows). While texts come in ascending order, everything past end is
    // unsearched.
    struct LastText {
        bool known = false;
        std::uint64_t start = 0;
        std::uint64_t end = 0;

        bool holds(std::uint64_t s) const { return known && s >= start && s <= end; }
        std::size_t remember(std::uint64_t s, std::size_t e) {
            *this = {true, s, e};
            return e;
        }
    };

    // The zero bits of one 64-byte word of the bytes (word: its position, a multiple of 64): texts
    // a few dozen bytes long mostly end in the word where the text before them ended.
    struct ZeroWord {
        std::uint64_t at = ~std::uint64_t{0};
        std::uint64_t bits = 0;

        // The zero bits at or after `from`, a position in this word.
        std::uint64_t zerosFrom(std::uint64_t from) const noexcept {
            return bits & (~std::uint64_t{0} << (from & 63));
        }
        // The position of the first of these bits.
        std::size_t position(std::uint64_t zeros) const noexcept {
            return static_cast<std::size_t>(at + static_cast<unsigned>(std::countr_zero(zeros)));
        }
    };

    std::size_t scanForward(std::uint64_t start);
    std::size_t findWithIndex(std::uint64_t start);

    std::weak_ptr<const ByteBuffer> bytes_;
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    LastText last_;
    ZeroWord word_;
    // Built the first time a text starts before the last one: answers in any order.
    std::unique_ptr<LazyBitIndex<ZeroWordBits>> index_;
    // The zero units of each parity, built on the first 16-bit text of that parity.
    std::unique_ptr<LazyBitIndex<ZeroUnitBits>> units_[2];
    std::optional<std::size_t> textsEnd_;
    std::uint64_t scanned_ = 0;
};

}  // namespace quorvel::detail
