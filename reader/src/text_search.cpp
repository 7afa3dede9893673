#include "text_search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace quorvel::detail {

// A lazily built map of the zero bytes: one bit per byte, grouped in 64-byte words and
// 4096-byte chunks, each chunk scanned once on first need. Chunks without a zero are linked to
// the next chunk worth trying, with path compression, so long runs without a zero are crossed
// in near-constant time however often they are asked about.
class TextSearch::ZeroIndex {
public:
    ZeroIndex(const unsigned char* data, std::size_t size)
        : data_(data),
          size_(size),
          chunks_((size + kChunkBytes - 1) / kChunkBytes),
          words_(new std::uint64_t[chunks_ * kWordsPerChunk]),  // filled per chunk on demand
          summary_(new std::uint64_t[chunks_]),
          next_(new std::size_t[chunks_]),
          computed_(chunks_, false) {}

    std::size_t find(std::uint64_t start) {
        const std::uint64_t rel = start;
        const std::size_t c = static_cast<std::size_t>(rel / kChunkBytes);
        ensure(c);
        const std::size_t w = static_cast<std::size_t>(rel % kChunkBytes) / 64;
        const std::uint64_t here = words_[c * kWordsPerChunk + w] & (~0ULL << (rel % 64));
        if (here != 0) {
            return position(c, w, here);
        }
        const std::uint64_t later = w == 63 ? 0 : summary_[c] & (~0ULL << (w + 1));
        if (later != 0) {
            const std::size_t w2 = static_cast<std::size_t>(std::countr_zero(later));
            return position(c, w2, words_[c * kWordsPerChunk + w2]);
        }
        const std::size_t c2 = nextChunkWithZero(c + 1);
        if (c2 == chunks_) {
            return size_;
        }
        const std::size_t w2 = static_cast<std::size_t>(std::countr_zero(summary_[c2]));
        return position(c2, w2, words_[c2 * kWordsPerChunk + w2]);
    }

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
            std::uint64_t bits = 0;
            if (wordFrom < to) {
                const unsigned char* p = data_ + wordFrom;
                const std::size_t n =
                    static_cast<std::size_t>(std::min<std::uint64_t>(64, to - wordFrom));
                for (std::size_t j = 0; j < n; ++j) {
                    bits |= static_cast<std::uint64_t>(p[j] == 0) << j;
                }
            }
            words_[c * kWordsPerChunk + w] = bits;
            summary |= static_cast<std::uint64_t>(bits != 0) << w;
        }
        summary_[c] = summary;
        next_[c] = c + 1;
        computed_[c] = true;
        scanned_ += to - from;
    }

    // The first chunk at or after c that holds a zero byte, or chunks_.
    std::size_t nextChunkWithZero(std::size_t c) {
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

    const unsigned char* data_;
    std::size_t size_;
    std::size_t chunks_;
    std::unique_ptr<std::uint64_t[]> words_;
    std::unique_ptr<std::uint64_t[]> summary_;
    std::unique_ptr<std::size_t[]> next_;
    std::vector<bool> computed_;
    std::uint64_t scanned_ = 0;
};

TextSearch::TextSearch() = default;

TextSearch::~TextSearch() = default;

void TextSearch::searchIn(const SharedBytes& bytes) {
    if (bytes_.lock() == bytes) {
        return;
    }
    scanned_ = bytesScanned();
    bytes_ = bytes;
    data_ = bytes->data();
    size_ = bytes->size();
    last_ = {};
    index_.reset();
}

std::uint64_t TextSearch::bytesScanned() const noexcept {
    return scanned_ + (index_ ? index_->scanned() : 0);
}

// Texts out of ascending order: the zero-byte index answers from here on.
std::size_t TextSearch::findWithIndex(std::uint64_t start) {
    if (!index_) {
        index_ = std::make_unique<ZeroIndex>(data_, size_);
    }
    return last_.remember(start, index_->find(start));
}

}  // namespace quorvel::detail
