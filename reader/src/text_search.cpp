#include "text_search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel::detail {

namespace {

// Bit j set when byte j of the 64 at p is zero.
std::uint64_t zeroBits(const unsigned char* p) noexcept {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        bits |= static_cast<std::uint64_t>(
                    static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))))
                << (16 * i);
    }
    return bits;
#else
    std::uint64_t bits = 0;
    for (int j = 0; j < 64; ++j) {
        bits |= static_cast<std::uint64_t>(p[j] == 0) << j;
    }
    return bits;
#endif
}

}  // namespace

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
            if (wordFrom + 64 <= to) {
                bits = zeroBits(data_ + wordFrom);
            } else if (wordFrom < to) {
                const unsigned char* p = data_ + wordFrom;
                for (std::size_t j = 0; j < to - wordFrom; ++j) {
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
    word_ = {};
    index_.reset();
}

std::size_t TextSearch::scanForward(std::uint64_t start) {
    // Word by word while texts are short; a text still running after a few words is likely long,
    // and memchr crosses long runs faster. So does it the last word, which may be cut short.
    constexpr int kWordsBeforeMemchr = 4;
    std::uint64_t word = start & ~std::uint64_t{63};
    std::uint64_t from = start;
    for (int w = 0; w < kWordsBeforeMemchr && word + 64 <= size_; ++w) {
        if (word != word_.at) {
            word_ = {word, zeroBits(data_ + word)};
            scanned_ += 64;
        }
        if (const std::uint64_t bits = word_.zerosFrom(from)) {
            return word_.position(bits);
        }
        word += 64;
        from = word;
    }
    const void* zero = std::memchr(data_ + from, 0, size_ - from);
    const std::size_t end =
        zero == nullptr ? size_
                        : static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - data_);
    scanned_ += end - from + (zero == nullptr ? 0 : 1);
    return end;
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
