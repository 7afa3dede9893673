// Finds where texts end (their zero byte) in time linear in the bytes plus the number of texts,
// however key records point into the loaded bytes: no byte is looked at more than twice, whether
// texts are disjoint, shared, nested or visited in any order, within one table or across all the
// tables read from the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace quorvel::detail {

class TextEnds {
public:
    // Searches data[0, size). `scanned` counts the bytes looked at.
    TextEnds(const unsigned char* data, std::size_t size, std::uint64_t& scanned);
    ~TextEnds();

    // The position of the first zero byte at or after start, or size() when there is none
    // (also when start is at or past the end).
    std::size_t find(std::uint64_t start) {
        if (start >= size_) {
            return size_;
        }
        if (haveLast_ && start >= lastStart_ && start <= lastEnd_) {
            return static_cast<std::size_t>(lastEnd_);
        }
        if (!index_ && (!haveLast_ || start > lastEnd_)) {
            const void* zero = std::memchr(data_ + start, 0, size_ - start);
            if (zero == nullptr) {
                scanned_ += size_ - start;
                return remember(start, size_);
            }
            const auto end =
                static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - data_);
            scanned_ += end - start + 1;
            return remember(start, end);
        }
        return findWithIndex(start);
    }

private:
    class ZeroIndex;

    std::size_t remember(std::uint64_t start, std::size_t end) {
        haveLast_ = true;
        lastStart_ = start;
        lastEnd_ = end;
        return end;
    }
    std::size_t findWithIndex(std::uint64_t start);

    const unsigned char* data_;
    std::size_t size_;
    std::uint64_t& scanned_;
    // The text found last: starts in [lastStart_, lastEnd_] end at lastEnd_ (size_ when no zero
    // byte follows). While texts come in ascending order, everything past lastEnd_ is unsearched
    // and a plain memchr is enough.
    bool haveLast_ = false;
    std::uint64_t lastStart_ = 0;
    std::uint64_t lastEnd_ = 0;
    // Built the first time a text starts before the last one: answers in any order.
    std::unique_ptr<ZeroIndex> index_;
};

}  // namespace quorvel::detail
