// A lazily built map of the positions of the loaded bytes that have some property (a zero byte;
// the start of a query's occurrence): one bit per position, grouped in 64-position words and
// 4096-position chunks, each chunk worked out once, on first need. Chunks without a set bit are
// linked to the next chunk worth trying, with path compression, so long runs without one are
// crossed in near-constant time however often they are asked about. Answers questions in any
// order in time linear in the positions plus the questions.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel::detail {

// WordBits: std::uint64_t operator()(std::uint64_t from, std::uint64_t to) gives the bits of
// positions from .. to - 1 (at most 64 of them, from a multiple of 64), bit j for from + j.
template <typename WordBits>
class LazyBitIndex {
public:
    LazyBitIndex(std::size_t size, WordBits bits)
        : bits_(bits),
          size_(size),
          chunks_((size + kChunkBytes - 1) / kChunkBytes),
          words_(new std::uint64_t[chunks_ * kWordsPerChunk]),  // filled per chunk on demand
          summary_(new std::uint64_t[chunks_]),
          next_(new std::size_t[chunks_]),
          computed_(chunks_, false) {}

    // The first position at or after start whose bit is set, or the size when there is none.
    // start must be below the size.
    std::size_t find(std::uint64_t start) {
        const std::size_t c = static_cast<std::size_t>(start / kChunkBytes);
        ensure(c);
        const std::size_t w = static_cast<std::size_t>(start % kChunkBytes) / 64;
        const std::uint64_t here = words_[c * kWordsPerChunk + w] & (~0ULL << (start % 64));
        if (here != 0) {
            return position(c, w, here);
        }
        const std::uint64_t later = w == 63 ? 0 : summary_[c] & (~0ULL << (w + 1));
        if (later != 0) {
            const std::size_t w2 = static_cast<std::size_t>(std::countr_zero(later));
            return position(c, w2, words_[c * kWordsPerChunk + w2]);
        }
        const std::size_t c2 = nextChunkWithBit(c + 1);
        if (c2 == chunks_) {
            return size_;
        }
        const std::size_t w2 = static_cast<std::size_t>(std::countr_zero(summary_[c2]));
        return position(c2, w2, words_[c2 * kWordsPerChunk + w2]);
    }

    // How many positions have been worked out.
    std::uint64_t scanned() const noexcept { return scanned_; }

private:
    static constexpr std::size_t kChunkBytes = 4096;
    static constexpr std::size_t kWordsPerChunk = kChunkBytes / 64;

    std::size_t position(std::size_t c, std::size_t w, std::uint64_t bits) const {
        return (c * kWordsPerChunk + w) * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    }

    void ensure(std::size_t c) {
        if (computed_[c]) {
            return;
        }
        const std::uint64_t from = c * kChunkBytes;
        const std::uint64_t to = std::min<std::uint64_t>(from + kChunkBytes, size_);
        std::uint64_t summary = 0;
        for (std::size_t w = 0; w < kWordsPerChunk; ++w) {
            const std::uint64_t wordFrom = from + 64 * w;
            const std::uint64_t bits =
                wordFrom < to ? bits_(wordFrom, std::min<std::uint64_t>(wordFrom + 64, to)) : 0;
            words_[c * kWordsPerChunk + w] = bits;
            summary |= static_cast<std::uint64_t>(bits != 0) << w;
        }
        summary_[c] = summary;
        next_[c] = c + 1;
        computed_[c] = true;
        scanned_ += to - from;
    }

    // The first chunk at or after c that holds a set bit, or chunks_.
    std::size_t nextChunkWithBit(std::size_t c) {
        std::size_t root = c;
        while (root < chunks_) {
            ensure(root);
            if (summary_[root] != 0) {
                break;
            }
            root = next_[root];
        }
        while (c < root) {
            const std::size_t after = next_[c];
            next_[c] = root;
            c = after;
        }
        return root;
    }

    WordBits bits_;
    std::size_t size_;
    std::size_t chunks_;
    std::unique_ptr<std::uint64_t[]> words_;
    std::unique_ptr<std::uint64_t[]> summary_;
    std::unique_ptr<std::size_t[]> next_;
    std::vector<bool> computed_;
    std::uint64_t scanned_ = 0;
};

}  // namespace quorvel::detail
