#include "needle.h"

#include <bit>

#include "case_fold.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel::detail {

Needle::Needle(std::string_view folded) : pattern_(folded), last_(folded.size() - 1) {
    const auto first = static_cast<unsigned char>(pattern_.front());
    const auto last = static_cast<unsigned char>(pattern_.back());
    first_[0] = first;
    first_[1] = kOtherCase[first];
    lastByte_[0] = last;
    lastByte_[1] = kOtherCase[last];
}

bool Needle::middleMatchesAt(const unsigned char* p) const noexcept {
    for (std::size_t k = 1; k < last_; ++k) {
        if (kFold[p[k]] != static_cast<unsigned char>(pattern_[k])) {
            return false;
        }
    }
    return true;
}

bool Needle::matchesAt(const unsigned char* p) const noexcept {
    return kFold[p[0]] == first_[0] && kFold[p[last_]] == lastByte_[0] && middleMatchesAt(p);
}

std::uint32_t Needle::candidates(const unsigned char* p) const noexcept {
#if defined(__SSE2__)
    const __m128i f0 = _mm_set1_epi8(static_cast<char>(first_[0]));
    const __m128i f1 = _mm_set1_epi8(static_cast<char>(first_[1]));
    const __m128i l0 = _mm_set1_epi8(static_cast<char>(lastByte_[0]));
    const __m128i l1 = _mm_set1_epi8(static_cast<char>(lastByte_[1]));
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + last_));
    const __m128i starts = _mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1));
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(b, l0), _mm_cmpeq_epi8(b, l1));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(starts, ends)));
#else
    std::uint32_t bits = 0;
    for (int j = 0; j < 16; ++j) {
        const bool start = p[j] == first_[0] || p[j] == first_[1];
        const bool end = p[j + last_] == lastByte_[0] || p[j + last_] == lastByte_[1];
        bits |= static_cast<std::uint32_t>(start && end) << j;
    }
    return bits;
#endif
}

std::size_t Needle::find(const unsigned char* data, std::size_t from,
                         std::size_t end) const noexcept {
    if (from >= end || end - from <= last_) {
        return end;
    }
    std::size_t q = from;
    // 16 starts at a time while both loads stay inside the bytes.
    for (; q + 16 + last_ <= end; q += 16) {
        for (std::uint32_t bits = candidates(data + q); bits != 0; bits &= bits - 1) {
            const std::size_t at = q + static_cast<std::size_t>(std::countr_zero(bits));
            if (middleMatchesAt(data + at)) {
                return at;
            }
        }
    }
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
    if (to - from == 64 && from + 64 + last_ <= end) {
        for (int i = 0; i < 4; ++i) {
            bits |= static_cast<std::uint64_t>(candidates(data + from + 16 * i)) << (16 * i);
        }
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
