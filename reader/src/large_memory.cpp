#include "quorvel/large_memory.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace quorvel {

namespace {

bool isLarge(std::size_t bytes) {
    return bytes >= kLargeBlock;
}

// A large block's mapping: whole huge pages, so that its tail is backed like the rest.
std::size_t roundedLength(std::size_t bytes) noexcept {
    return (bytes + kLargeBlock - 1) & ~(kLargeBlock - 1);
}

std::size_t mappedLength(std::size_t bytes) {
    if (bytes > SIZE_MAX - kLargeBlock) {
        throw std::bad_alloc();
    }
    return roundedLength(bytes);
}

#ifdef _WIN32

// Windows: each large block is a region of its own from VirtualAlloc. Windows gives large pages
// only to a process holding the "Lock pages in memory" privilege, which an ordinary user does
// not have, so the blocks are of ordinary pages. A region cannot be moved without copying it, so
// a block that grows is given room: the region reserved for it is larger than what is committed,
// and it grows by committing more of it, in place, each page touched once. (Verified under Wine
// only.)

// A region grown into is reserved this many times larger than its first commit.
constexpr std::size_t kGrowthRoom = 16;

// `length` bytes committed at the start of a region of `reserved` bytes (at least `length`), or
// null.
void* mapBlock(std::size_t length, std::size_t reserved) noexcept {
    void* block = ::VirtualAlloc(nullptr, reserved, MEM_RESERVE, PAGE_NOACCESS);
    if (block == nullptr) {
        return nullptr;
    }
    if (::VirtualAlloc(block, length, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
        ::VirtualFree(block, 0, MEM_RELEASE);
        return nullptr;
    }
    return block;
}

void* mapBlock(std::size_t length) noexcept {
    return mapBlock(length, length);
}

void releaseBlock(void* block, std::size_t) noexcept {
    ::VirtualFree(block, 0, MEM_RELEASE);
}

// Commits the block's region from oldLength to newLength when it was reserved that far.
bool commitInPlace(void* block, std::size_t oldLength, std::size_t newLength) noexcept {
    char* const end = static_cast<char*>(block) + oldLength;
    MEMORY_BASIC_INFORMATION after = {};
    if (::VirtualQuery(end, &after, sizeof after) == 0 || after.AllocationBase != block ||
        after.State != MEM_RESERVE || after.RegionSize < newLength - oldLength) {
        return false;
    }
    return ::VirtualAlloc(end, newLength - oldLength, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

// A large block grown to a larger mapping: in place when its region has the room, otherwise
// copied to a new region with room for more.
void* growBlock(void* block, std::size_t oldBytes, std::size_t newBytes) {
    const std::size_t oldLength = roundedLength(oldBytes);
    const std::size_t newLength = mappedLength(newBytes);
    if (commitInPlace(block, oldLength, newLength)) {
        return block;
    }
    void* grown = newLength <= SIZE_MAX / kGrowthRoom ? mapBlock(newLength, newLength * kGrowthRoom)
                                                      : nullptr;
    if (grown == nullptr) {
        grown = mapBlock(newLength);
    }
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(grown, block, oldBytes);
    releaseBlock(block, oldBytes);
    return grown;
}

#else

// A fresh mapping of `length` bytes starting on a huge-page boundary, advised to use huge pages,
// or null.
void* mapBlock(std::size_t length) {
    if (length > SIZE_MAX - kLargeBlock) {
        return nullptr;
    }
    const std::size_t padded = length + kLargeBlock;
    void* raw = ::mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        return nullptr;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kLargeBlock - 1) & ~std::uintptr_t{kLargeBlock - 1};
    if (aligned > start) {
        ::munmap(raw, aligned - start);
    }
    const std::uintptr_t end = aligned + length;
    if (start + padded > end) {
        ::munmap(reinterpret_cast<void*>(end), start + padded - end);
    }
    void* block = reinterpret_cast<void*>(aligned);
    // Refused where the kernel has no huge pages; the block then works as ordinary memory.
    ::madvise(block, length, MADV_HUGEPAGE);
    return block;
}

void releaseBlock(void* block, std::size_t bytes) noexcept {
    ::munmap(block, roundedLength(bytes));
}

// A large block grown to a larger mapping: in place when the addresses after the block are
// free; otherwise the pages move, whole, to a fresh aligned place. The advice goes with them.
void* growBlock(void* block, std::size_t oldBytes, std::size_t newBytes) {
    const std::size_t oldLength = mappedLength(oldBytes);
    const std::size_t newLength = mappedLength(newBytes);
    if (::mremap(block, oldLength, newLength, 0) != MAP_FAILED) {
        return block;
    }
    void* target = mapBlock(newLength);
    if (target == nullptr) {
        throw std::bad_alloc();
    }
    void* moved = ::mremap(block, oldLength, newLength, MREMAP_MAYMOVE | MREMAP_FIXED, target);
    if (moved == MAP_FAILED) {
        ::munmap(target, newLength);
        throw std::bad_alloc();
    }
    return moved;
}

#endif

}  // namespace

void* allocateLarge(std::size_t bytes) {
    if (!isLarge(bytes)) {
        void* block = std::malloc(bytes == 0 ? 1 : bytes);
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        return block;
    }
    void* block = mapBlock(mappedLength(bytes));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void freeLarge(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) {
        return;
    }
    if (!isLarge(bytes)) {
        std::free(block);
        return;
    }
    releaseBlock(block, bytes);
}

void* growLarge(void* block, std::size_t oldBytes, std::size_t newBytes) {
    if (block == nullptr) {
        return allocateLarge(newBytes);
    }
    if (!isLarge(newBytes)) {
        void* grown = std::realloc(block, newBytes);
        if (grown == nullptr) {
            throw std::bad_alloc();
        }
        return grown;
    }
    if (!isLarge(oldBytes)) {
        void* grown = allocateLarge(newBytes);
        std::memcpy(grown, block, oldBytes);
        std::free(block);
        return grown;
    }
    if (mappedLength(newBytes) == mappedLength(oldBytes)) {
        return block;
    }
    return growBlock(block, oldBytes, newBytes);
}

}  // namespace quorvel
