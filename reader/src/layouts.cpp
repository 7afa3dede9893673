// The layouts' names and traits, and telling them apart.
#include "checked_read.h"
#include "gxt_layout.h"
#include "layout_detection.h"

namespace quorvel {

std::string_view layoutName(Layout layout) noexcept {
    switch (layout) {
        case Layout::Hashed:
            return "hashed";
        case Layout::Wide:
            return "wide";
        case Layout::Named:
            return "named";
        case Layout::Bare:
            return "bare";
        case Layout::Lettered:
            return "lettered";
    }
    return "hashed";
}

TextWidth textWidthOf(Layout layout) noexcept {
    return layout == Layout::Hashed ? TextWidth::Bits8 : TextWidth::Bits16;
}

bool keysAreNames(Layout layout) noexcept {
    return layout == Layout::Named || layout == Layout::Bare || layout == Layout::Lettered;
}

namespace detail {

namespace {

// Each test below reads only what it has checked to lie in the bytes: a file too short for a
// test is simply not of that layout.
bool u32Is(const ByteBuffer& bytes, std::uint64_t pos, std::uint32_t value) noexcept {
    return pos + 4 <= bytes.size() && loadU32(bytes.data() + pos) == value;
}

unsigned u16At(const ByteBuffer& bytes, std::uint64_t pos) noexcept {
    return static_cast<unsigned>(bytes.data()[pos]) | static_cast<unsigned>(bytes.data()[pos + 1])
                                                          << 8;
}

// "TKEY" at `block`, K behind it, and "TDAT" right after the K bytes of the key block.
bool keyBlockWithTdat(const ByteBuffer& bytes, std::uint64_t block) noexcept {
    if (!u32Is(bytes, block, kTkeyTag) || block + kNamedBlockCheckSize > bytes.size()) {
        return false;
    }
    const std::uint64_t records = block + kNamedBlockCheckSize;
    return u32Is(bytes, records + loadU32(bytes.data() + block + kTaggedBlockLead), kTdatTag);
}

bool isLetter(unsigned char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isLettered(const ByteBuffer& bytes) noexcept {
    const unsigned char* p = bytes.data();
    return bytes.size() >= kLetteredBlock && p[0] == 'G' && p[1] == 'B' && p[2] == 'L' &&
           isLetter(p[3]) && u16At(bytes, kLetteredMarkField) == kLetteredMark &&
           keyBlockWithTdat(bytes, kLetteredBlock);
}

// The directory lies whole in the bytes, and its first table's block has "TKEY" at T or after
// the table's 8-byte name.
bool isNamed(const ByteBuffer& bytes) noexcept {
    if (!u32Is(bytes, 0, kTablTag) || bytes.size() < kNamedDirectoryStart) {
        return false;
    }
    const std::uint32_t directorySize = loadU32(bytes.data() + kNamedDirectorySizeField);
    if (directorySize < kDirectoryRecordSize ||
        bytes.size() < kNamedDirectoryStart + std::uint64_t{directorySize}) {
        return false;
    }
    const std::uint64_t block = loadU32(bytes.data() + kNamedDirectoryStart + kTableOffsetField);
    return u32Is(bytes, block, kTkeyTag) || u32Is(bytes, block + kBlockNameSize, kTkeyTag);
}

bool isWide(const ByteBuffer& bytes) noexcept {
    return u32Is(bytes, 0, kWideLead) && u32Is(bytes, kWideTagField, kTablTag);
}

}  // namespace

Layout detectLayout(const ByteBuffer& bytes) noexcept {
    if (keyBlockWithTdat(bytes, kBareBlock)) {
        return Layout::Bare;
    }
    if (isLettered(bytes)) {
        return Layout::Lettered;
    }
    if (isNamed(bytes)) {
        return Layout::Named;
    }
    if (isWide(bytes)) {
        return Layout::Wide;
    }
    return Layout::Hashed;
}

}  // namespace detail

Layout layoutOf(const ByteBuffer& bytes) noexcept {
    return detail::detectLayout(bytes);
}

}  // namespace quorvel
