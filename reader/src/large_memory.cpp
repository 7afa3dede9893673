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

// Windows: each large block is a region of its own from VirtualAlloc, committed whole. Windows
// gives large pages only to a process holding the "Lock pages in memory" privilege, which an
// ordinary user does not have, so the blocks are of ordinary pages; and a region cannot grow in
// place, so growing copies the contents to a new region. (Verified under Wine only.)
void* mapBlock(std::size_t length) noexcept {
    return ::VirtualAlloc(nullptr, length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void unmapBlock(void* block) noexcept {
    ::VirtualFree(block, 0, MEM_RELEASE);
}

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
    unmapBlock(block);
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
    if (isLarge(oldBytes) && mappedLength(newBytes) == mappedLength(oldBytes)) {
        return block;
    }
    void* grown = allocateLarge(newBytes);
    std::memcpy(grown, block, oldBytes);
    freeLarge(block, oldBytes);
    return grown;
}

#else

// A fresh mapping of `length` bytes starting on a huge-page boundary, or null.
void* mapAligned(std::size_t length) {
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
    return reinterpret_cast<void*>(aligned);
}

void adviseHugePages(void* block, std::size_t length) {
    // Refused where the kernel has no huge pages; the block then works as ordinary memory.
    ::madvise(block, length, MADV_HUGEPAGE);
}

}  // namespace

void* allocateLarge(std::size_t bytes) {
    if (!isLarge(bytes)) {
        void* block = std::malloc(bytes == 0 ? 1 : bytes);
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        return block;
    }
    const std::size_t length = mappedLength(bytes);
    void* block = mapAligned(length);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    adviseHugePages(block, length);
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
    ::munmap(block, roundedLength(bytes));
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
    const std::size_t oldLength = mappedLength(oldBytes);
    const std::size_t newLength = mappedLength(newBytes);
    if (newLength == oldLength) {
        return block;
    }
    // In place when the addresses after the block are free; otherwise the pages move, whole, to
    // a fresh aligned place. The advice goes with them.
    if (::mremap(block, oldLength, newLength, 0) != MAP_FAILED) {
        return block;
    }
    void* target = mapAligned(newLength);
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

}  // namespace quorvel
