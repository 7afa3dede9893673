// Finds where texts end (their zero byte) in time linear in the bytes plus the number of texts,
// however key records point into the loaded bytes: no byte is looked at more than twice, whether
// texts are disjoint, shared, nested or visited in any order, within one table or across all the
// tables read from the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "quorvel/bytes.h"
#include "quorvel/state.h"

namespace quorvel::detail {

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
            // Past everything searched so far: nothing is known there, a plain memchr will do.
            const void* zero = std::memchr(data_ + start, 0, size_ - start);
            const std::size_t end =
                zero == nullptr
                    ? size_
                    : static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - data_);
            scanned_ += end - start + (zero == nullptr ? 0 : 1);
            return last_.remember(start, end);
        }
        return findWithIndex(start);
    }

    // How many bytes the search has looked at since it was made: a measure of its work.
    std::uint64_t bytesScanned() const noexcept;

private:
    class ZeroIndex;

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

    std::size_t findWithIndex(std::uint64_t start);

    std::weak_ptr<const ByteBuffer> bytes_;
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    LastText last_;
    // Built the first time a text starts before the last one: answers in any order.
    std::unique_ptr<ZeroIndex> index_;
    std::uint64_t scanned_ = 0;
};

// The state's text search, for the tests that bound its work.
struct StateAccess {
    static const TextSearch& textSearch(const GxtState& state) { return *state.textSearch_; }
};

inline std::uint64_t textBytesScanned(const GxtState& state) {
    return StateAccess::textSearch(state).bytesScanned();
}

}  // namespace quorvel::detail
