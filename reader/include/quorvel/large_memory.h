// Memory for the arrays that grow with the file: the loaded bytes, the table records, the rows.
// A block of kLargeBlock bytes or more is mapped on its own, aligned for huge pages, and the
// system is asked to back it with them: a first touch then fills 2 MiB at a time instead of
// 4 KiB, which is most of what loading a large file costs where page faults are dear. Smaller
// blocks come from the heap. Where the system offers no huge pages the advice changes nothing.
// On Windows a large block is a VirtualAlloc region of ordinary pages (large pages need a
// privilege ordinary users lack); a block that grows is given a region with room to grow into,
// and is copied only when it outgrows that room.
#pragma once

#include <cstddef>

namespace quorvel {

inline constexpr std::size_t kLargeBlock = std::size_t{2} << 20;

// Throws std::bad_alloc when the memory cannot be had; contents are left unset.
void* allocateLarge(std::size_t bytes);
// bytes: what the block was allocated (or last grown) with.
void freeLarge(void* block, std::size_t bytes) noexcept;
// Grows a block from allocateLarge (or null with oldBytes 0) to newBytes >= oldBytes, keeping
// its contents; a large block moves by remapping its pages, never by copying them (on Windows
// it grows in place while its region has room, and is copied to a larger one when not). Throws
// std::bad_alloc, leaving the block as it was.
void* growLarge(void* block, std::size_t oldBytes, std::size_t newBytes);

// For standard containers.
template <typename T>
struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { freeLarge(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const LargeAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace quorvel
