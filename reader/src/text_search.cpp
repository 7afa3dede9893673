/*
 * Finds where texts end in one buffer, at a zero byte or, for 16-bit text, at a zero unit.
 * searchIn must come first: it sets the buffer and drops all that was learned about another. Zero
 * bytes are found by a forward scan that keeps its last 64-byte word, or by an index once texts
 * come out of order; zero units have an index for even and one for odd starts. The indexes are
 * built when first needed, and the bytes looked at are counted throughout.
 */
#include "text_search.h"

#include "bit_index.h"
#include "last_byte.h"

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
        // An unaligned load, since p may be any address in the buffer.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        // Each compare gives 16 bits, moved to their place in the word: a zero at byte 35 is bit 3
        // of the third group, so bit 32 + 3.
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

std::uint64_t ZeroWordBits::operator()(std::uint64_t from, std::uint64_t to) const noexcept {
    // Only a full word may go to zeroBits, which reads 64 bytes in any case; the shorter last word
    // is read byte by byte so as not to run past the end.
    if (to - from == 64) {
        return zeroBits(data + from);
    }
    std::uint64_t bits = 0;
    for (std::uint64_t j = 0; j < to - from; ++j) {
        bits |= static_cast<std::uint64_t>(data[from + j] == 0) << j;
    }
    return bits;
}

std::uint64_t ZeroUnitBits::operator()(std::uint64_t from, std::uint64_t to) const noexcept {
    // from is a multiple of 64, so even: bit j stands for from + j, of parity j % 2.
    const std::uint64_t parityBits = parity == 0 ? 0x5555555555555555ULL : 0xAAAAAAAAAAAAAAAAULL;
    // The fast way also reads data[to], the byte after the word, so it is open only when that byte
    // exists.
    if (to - from == 64 && to < size) {
        const std::uint64_t zeros = zeroBits(data + from);
        // Bit j says that byte j + 1 is zero; bit 63 needs the next word's first byte. With zeros
        // at 10 and 11, the shifted bits are 9 and 10, so the AND leaves bit 10, a unit that only
        // even parity keeps.
        const std::uint64_t nextZero = zeros >> 1 | static_cast<std::uint64_t>(data[to] == 0) << 63;
        return zeros & nextZero & parityBits;
    }
    std::uint64_t bits = 0;
    for (std::uint64_t j = 0; j < to - from; ++j) {
        const std::uint64_t at = from + j;
        // A lone last byte is half a unit and cannot end a text.
        if (at + 1 < size && data[at] == 0 && data[at + 1] == 0) {
            bits |= std::uint64_t{1} << j;
        }
    }
    return bits & parityBits;
}

TextSearch::TextSearch() = default;

TextSearch::~TextSearch() = default;

void TextSearch::searchIn(const SharedBytes& bytes) {
    // The same buffer keeps its indexes and cached word. Comparing the owning pointers, not
    // addresses, keeps a new buffer from being taken for a freed one that lay at the same place.
    if (bytes_.lock() == bytes) {
        return;
    }
    // Must come before the resets below: the indexes hold counts of their own, which would be lost
    // with them.
    scanned_ = bytesScanned();
    bytes_ = bytes;
    data_ = bytes->data();
    size_ = bytes->size();
    last_ = {};
    word_ = {};
    index_.reset();
    units_[0].reset();
    units_[1].reset();
    textsEnd_.reset();
}

std::size_t TextSearch::findUnit(std::uint64_t start) {
    if (start >= size_) {
        return size_;
    }
    // A text's units lie at its start plus multiples of 2, so a text at 101 can only end at an odd
    // position and needs the index of that parity.
    const auto parity = static_cast<unsigned>(start & 1);
    std::unique_ptr<LazyBitIndex<ZeroUnitBits>>& units = units_[parity];
    if (!units) {
        units =
            std::make_unique<LazyBitIndex<ZeroUnitBits>>(size_, ZeroUnitBits{data_, size_, parity});
    }
    return units->find(start);
}

// One past the last zero byte, so an 8-bit text has an end exactly when it starts before this. If
// the last zero of 100 bytes is at 89, the result is 90 and 11 bytes were looked at; without a
// zero it is 0. Worked out once per buffer.
std::size_t TextSearch::textsEnd() {
    if (!textsEnd_) {
        const void* zero = size_ == 0 ? nullptr : lastByte(data_, 0, size_);
        textsEnd_ =
            zero == nullptr
                ? 0
                : static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - data_) + 1;
        scanned_ += size_ - *textsEnd_ + (zero == nullptr ? 0 : 1);
    }
    return *textsEnd_;
}

// The start must lie before the end of the bytes, or the length given to memchr would wrap.
std::size_t TextSearch::scanForward(std::uint64_t start) {
    // Word by word while texts are short; a text still running after a few words is likely long,
    // and memchr crosses long runs faster. So does it the last word, which may be cut short.
    constexpr int kWordsBeforeMemchr = 4;
    // Rounds down to the word's start, so 70 gives word 64; zerosFrom is then asked only from 70
    // on.
    std::uint64_t word = start & ~std::uint64_t{63};
    std::uint64_t from = start;
    for (int w = 0; w < kWordsBeforeMemchr && word + 64 <= size_; ++w) {
        // Short texts that lie in the same 64 bytes share one scan of them.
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
    // `from` is past the words already searched, or still the start when its own word is cut
    // short. It may equal the size, and the empty search then gives the size, meaning no end.
    const void* zero = std::memchr(data_ + from, 0, size_ - from);
    const std::size_t end =
        zero == nullptr ? size_
                        : static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - data_);
    scanned_ += end - from + (zero == nullptr ? 0 : 1);
    return end;
}

std::uint64_t TextSearch::bytesScanned() const noexcept {
    return scanned_ + (index_ ? index_->scanned() : 0) + (units_[0] ? units_[0]->scanned() : 0) +
           (units_[1] ? units_[1]->scanned() : 0);
}

// Texts out of ascending order: the zero-byte index answers from here on.
std::size_t TextSearch::findWithIndex(std::uint64_t start) {
    // Built by the first text that needs it and kept until searchIn takes other bytes.
    if (!index_) {
        index_ = std::make_unique<LazyBitIndex<ZeroWordBits>>(size_, ZeroWordBits{data_});
    }
    return last_.remember(start, index_->find(start));
}

}  // namespace quorvel::detail
