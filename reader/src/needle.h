// Where a query's text occurs in 8-bit bytes, letters compared without regard to case: a
// vector filter on the query's first and last byte (each in both cases), then a check of the
// bytes between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvel::detail {

class Needle {
public:
    // folded: the query with its letters folded (foldCase); not empty.
    explicit Needle(std::string_view folded);

    std::size_t length() const noexcept { return pattern_.size(); }

    // The first position at or after `from` where an occurrence starts that lies wholly before
    // `end`, or `end` when there is none.
    std::size_t find(const unsigned char* data, std::size_t from, std::size_t end) const noexcept;

    // Bit j set when an occurrence that lies wholly before `end` starts at from + j, for the
    // positions from .. to - 1 (to - from ≤ 64).
    std::uint64_t startBits(const unsigned char* data, std::uint64_t from, std::uint64_t to,
                            std::size_t end) const noexcept;

private:
    bool matchesAt(const unsigned char* p) const noexcept;
    bool middleMatchesAt(const unsigned char* p) const noexcept;
    // Bit j set when p[j] may start an occurrence and p[j + last] may end it (16 positions).
    std::uint32_t candidates(const unsigned char* p) const noexcept;

    std::string_view pattern_;  // the query's, which outlives the needle
    std::size_t last_;
    // The bytes that fold to the first and to the last byte of the pattern (the same byte twice
    // where there is only one).
    unsigned char first_[2];
    unsigned char lastByte_[2];
};

}  // namespace quorvel::detail
