// Checked field reads of the loaded bytes: a read that would pass the buffer's end raises the
// range error instead of returning a value. Positions are 64-bit, so sums of 32-bit fields
// cannot wrap.
#pragma once

#include <cstdint>
#include <cstring>

#include "quorvel/bytes.h"
#include "quorvel/errors.h"

namespace quorvel::detail {

inline void checkRange(const ByteBuffer& bytes, std::uint64_t pos, std::uint64_t width) {
    if (pos > bytes.size() || width > bytes.size() - pos) {
        throw RangeError();
    }
}

// A little-endian u32 at p, for fields already known to lie in the bytes.
inline std::uint32_t loadU32(const unsigned char* p) noexcept {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::uint32_t readU32(const ByteBuffer& bytes, std::uint64_t pos) {
    checkRange(bytes, pos, 4);
    return loadU32(bytes.data() + pos);
}

inline void readBytes(const ByteBuffer& bytes, std::uint64_t pos, void* out, std::size_t width) {
    checkRange(bytes, pos, width);
    std::memcpy(out, bytes.data() + pos, width);
}

}  // namespace quorvel::detail
