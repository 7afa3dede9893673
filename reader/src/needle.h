// Where a query's text occurs in 8-bit bytes, letters compared without regard to case: a
// vector filter on the query's first and last byte (each in every byte of its case class), then
// a check of the bytes between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quorvel/find.h"

namespace quorvel::detail {

class Needle {
public:
    // The query's folded text must not be empty; the query outlives the needle.
    explicit Needle(const FindQuery& query);

    std::size_t length() const noexcept { return pattern_.size(); }

    // The first position at or after `from` where an occurrence starts that lies wholly before
    // `end`, or `end` when there is none.
    std::size_t find(const unsigned char* data, std::size_t from, std::size_t end) const noexcept;

    // Bit j set when an occurrence that lies wholly before `end` starts at from + j, for the
    // positions from .. to - 1 (to - from ≤ 64).
    std::uint64_t startBits(const unsigned char* data, std::uint64_t from, std::uint64_t to,
                            std::size_t end) const noexcept;

private:
    // The most bytes a case class may have for the vector filter; a class of more (a table where
    // many bytes show as one letter) is checked byte by byte.
    static constexpr int kFilterBytes = 4;

    bool matchesAt(const unsigned char* p) const noexcept;
    bool middleMatchesAt(const unsigned char* p) const noexcept;
    // Bit j set when p[j] may start an occurrence and p[j + last] may end it (16 positions),
    // comparing N bytes at either end.
    template <int N>
    std::uint32_t candidatesOf(const unsigned char* p) const noexcept;
    std::uint32_t candidates(const unsigned char* p) const noexcept;

    std::string_view pattern_;   // the query's
    const unsigned char* fold_;  // the query's case classes of the bytes
    std::size_t last_;
    // The bytes of the first and of the last byte's class, the last of them repeated to fill
    // the filter; filterWidth_ of them compared (2 or 4), or 0: no vector filter.
    unsigned char first_[kFilterBytes];
    unsigned char lastByte_[kFilterBytes];
    int filterWidth_;
};

}  // namespace quorvel::detail
