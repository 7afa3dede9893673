/*
 * Looks for the query in raw bytes in two stages: candidates() marks which of 16 neighbouring
 * starts have fitting end bytes, and middleMatchesAt() confirms or rejects each marked start.
 * find() stops at the first confirmed start, while startBits() collects up to 64 starts into one
 * mask. Both fall back to matchesAt(), one position at a time, where a 16-byte load at the far end
 * could cross the limit. The constructor settles the filter width once, and nothing changes after
 * it.
 */
#include "needle.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel::detail {

namespace {

// Fills `filter` with the bytes of a class, the last of them repeated; returns how many there are.
std::size_t fillFilter(std::string_view bytes, unsigned char* filter, int width) noexcept {
    // The class must hold at least one byte, or size() - 1 wraps. Two bytes b0, b1 at width 4 give
    // b0, b1, b1, b1: the repeats fill the slots without letting another byte match.
    for (int i = 0; i < width; ++i) {
        const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(i), bytes.size() - 1);
        filter[i] = static_cast<unsigned char>(bytes[at]);
    }
    return bytes.size();
}

}  // namespace

Needle::Needle(const FindQuery& query)
    : pattern_(query.folded()),
      fold_(query.foldTable().data()),
      last_(pattern_.size() - 1),
      first_{},
      lastByte_{} {
    const std::size_t widest = std::max(query.firstBytes().size(), query.lastBytes().size());
    // Both ends share one width, set by the larger class: sizes 1 and 2 give 2, sizes 1 and 3 give
    // 4, and 5 at either end gives 0, which leaves both filters unused.
    filterWidth_ = widest <= 2 ? 2 : widest <= static_cast<std::size_t>(kFilterBytes) ? 4 : 0;
    if (filterWidth_ != 0) {
        fillFilter(query.firstBytes(), first_, filterWidth_);
        fillFilter(query.lastBytes(), lastByte_, filterWidth_);
    }
}

// Assumes the caller has already compared both ends. A pattern of one or two bytes has no middle,
// so the loop does not run and the answer is true. Only the text byte is folded, as the pattern
// already is.
bool Needle::middleMatchesAt(const unsigned char* p) const noexcept {
    for (std::size_t k = 1; k < last_; ++k) {
        if (fold_[p[k]] != static_cast<unsigned char>(pattern_[k])) {
            return false;
        }
    }
    return true;
}

bool Needle::matchesAt(const unsigned char* p) const noexcept {
    return fold_[p[0]] == static_cast<unsigned char>(pattern_.front()) &&
           fold_[p[last_]] == static_cast<unsigned char>(pattern_.back()) && middleMatchesAt(p);
}

// Reads p[0..15] and p[last_..last_ + 15], so last_ + 16 bytes must be readable from p.
template <int N>
std::uint32_t Needle::candidatesOf(const unsigned char* p) const noexcept {
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + last_));
    __m128i starts = _mm_setzero_si128();
    __m128i ends = _mm_setzero_si128();
    for (int i = 0; i < N; ++i) {
        starts =
            _mm_or_si128(starts, _mm_cmpeq_epi8(a, _mm_set1_epi8(static_cast<char>(first_[i]))));
        ends =
            _mm_or_si128(ends, _mm_cmpeq_epi8(b, _mm_set1_epi8(static_cast<char>(lastByte_[i]))));
    }
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(starts, ends)));
#else
    std::uint32_t bits = 0;
    for (int j = 0; j < 16; ++j) {
        bool start = false;
        bool end = false;
        for (int i = 0; i < N; ++i) {
            start = start || p[j] == first_[i];
            end = end || p[j + last_] == lastByte_[i];
        }
        bits |= static_cast<std::uint32_t>(start && end) << j;
    }
    return bits;
#endif
}

std::uint32_t Needle::candidates(const unsigned char* p) const noexcept {
    switch (filterWidth_) {
        case 2:
            return candidatesOf<2>(p);
        case 4:
            return candidatesOf<4>(p);
        default:
            break;
    }
    // Folding the text bytes handles a class of any size, over the same range of bytes as the
    // filter.
    std::uint32_t bits = 0;
    for (int j = 0; j < 16; ++j) {
        bits |= static_cast<std::uint32_t>(
                    fold_[p[j]] == static_cast<unsigned char>(pattern_.front()) &&
                    fold_[p[j + last_]] == static_cast<unsigned char>(pattern_.back()))
                << j;
    }
    return bits;
}

std::size_t Needle::find(const unsigned char* data, std::size_t from,
                         std::size_t end) const noexcept {
    // The first test keeps the unsigned subtraction from wrapping. With last_ = 2, a range of 3
    // bytes goes on and one of 2 ends here.
    if (from >= end || end - from <= last_) {
        return end;
    }
    std::size_t q = from;
    // 16 starts at a time while both loads stay inside the bytes.
    for (; q + 16 + last_ <= end; q += 16) {
        // Lowest bit first, so the first confirmed start is the leftmost; bits 2 and 4 set are
        // tried as q + 2, then q + 4.
        for (std::uint32_t bits = candidates(data + q); bits != 0; bits &= bits - 1) {
            const std::size_t at = q + static_cast<std::size_t>(std::countr_zero(bits));
            if (middleMatchesAt(data + at)) {
                return at;
            }
        }
    }
    // Fewer than 16 starts remain. With last_ = 2, from = 0 and end = 20, the blocks cover starts
    // 0 to 15 and this loop tries 16 and 17.
    for (; q + last_ < end; ++q) {
        if (matchesAt(data + q)) {
            return q;
        }
    }
    return end;
}

std::uint64_t Needle::startBits(const unsigned char* data, std::uint64_t from, std::uint64_t to,
                                std::size_t end) const noexcept {
    std::uint64_t bits = 0;
    // The fourth block's far load ends at from + 48 + last_ + 16, which is exactly the bound
    // tested here.
    if (to - from == 64 && from + 64 + last_ <= end) {
        for (int i = 0; i < 4; ++i) {
            bits |= static_cast<std::uint64_t>(candidates(data + from + 16 * i)) << (16 * i);
        }
        // Walks a copy, so that clearing a rejected start in bits does not disturb the loop.
        for (std::uint64_t c = bits; c != 0; c &= c - 1) {
            const int j = std::countr_zero(c);
            if (!middleMatchesAt(data + from + static_cast<unsigned>(j))) {
                bits &= ~(std::uint64_t{1} << j);
            }
        }
        return bits;
    }
    for (std::uint64_t q = from; q < to && q + last_ < end; ++q) {
        bits |= static_cast<std::uint64_t>(matchesAt(data + q)) << (q - from);
    }
    return bits;
}

}  // namespace quorvel::detail
