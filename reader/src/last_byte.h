// The last byte of a value in a range: glibc's memrchr where there is one, which is much faster
// than a loop over long texts; a loop elsewhere (mingw's C library, for the Windows build, has
// no memrchr).
#pragma once

#include <cstddef>
#include <cstring>

namespace quorvel::detail {

inline const void* lastByte(const void* data, unsigned char value, std::size_t size) noexcept {
#if defined(__GLIBC__)
    return ::memrchr(data, value, size);
#else
    const auto* begin = static_cast<const unsigned char*>(data);
    for (const unsigned char* p = begin + size; p != begin;) {
        if (*--p == value) {
            return p;
        }
    }
    return nullptr;
#endif
}

}  // namespace quorvel::detail
