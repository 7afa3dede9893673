// The large blocks: contents survive every kind of growth, and a large block stays aligned for
// huge pages and keeps the advice, also when growing moved it.
#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "quorvel/large_memory.h"

namespace quorvel::testing {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

void fill(void* block, std::size_t bytes, unsigned seed) {
    auto* p = static_cast<unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; i += 4093) {
        p[i] = static_cast<unsigned char>(i / 4093 + seed);
    }
    if (bytes > 0) {
        p[bytes - 1] = static_cast<unsigned char>(seed ^ 0x5A);
    }
}

// True when the first `bytes` still hold what fill() wrote there.
bool holdsFill(const void* block, std::size_t bytes, unsigned seed) {
    const auto* p = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i + 1 < bytes; i += 4093) {
        if (p[i] != static_cast<unsigned char>(i / 4093 + seed)) {
            return false;
        }
    }
    return bytes == 0 || p[bytes - 1] == static_cast<unsigned char>(seed ^ 0x5A);
}

// On Windows the blocks are of ordinary pages (large pages need a privilege): nothing to align.
bool isHugePageAligned(const void* block) {
#ifdef _WIN32
    (void)block;
    return true;
#else
    return reinterpret_cast<std::uintptr_t>(block) % kLargeBlock == 0;
#endif
}

// The VmFlags line of the mapping that holds `address`, from /proc/self/smaps.
std::string vmFlagsOf(const void* address) {
    const auto a = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-') {
            inside = a >= from && a < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return {};
}

bool systemHasHugePages() {
#ifdef _WIN32
    return false;  // not to ordinary users; and under Wine /sys would be the Linux host's
#else
    return std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").good();
#endif
}

TEST(LargeMemory, GrowingKeepsTheContentsAndTheNewTailIsUsable) {
    struct Case {
        const char* name;
        std::size_t from;
        std::size_t to;
    };
    const Case cases[] = {
        {"from nothing", 0, 3 * kMiB},
        {"small to small", 100, 1000},
        {"small to large", kMiB, 3 * kMiB},
        {"large within its last huge page", 2 * kMiB + 1, 4 * kMiB},
        {"large to larger", 3 * kMiB, 40 * kMiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* block = c.from == 0 ? nullptr : allocateLarge(c.from);
        fill(block, c.from, 7);
        void* grown = growLarge(block, c.from, c.to);
        ASSERT_NE(grown, nullptr);
        EXPECT_TRUE(holdsFill(grown, c.from, 7));
        if (c.to >= kLargeBlock) {
            EXPECT_TRUE(isHugePageAligned(grown));
        }
        std::memset(static_cast<unsigned char*>(grown) + c.from, 0xEE, c.to - c.from);
        EXPECT_EQ(static_cast<unsigned char*>(grown)[c.to - 1], 0xEE);
        freeLarge(grown, c.to);
    }
}

// A block grown again and again, as a buffer read to an unknown end is: its contents stay
// through every step. On Windows, once the first growth has moved it to a region with room, it
// grows in place while that room lasts (16 times the first grown size), so nothing is copied.
TEST(LargeMemory, GrowingStepByStepKeepsTheContentsAndOnWindowsStaysInItsRoom) {
    std::size_t bytes = 3 * kMiB;
    void* block = allocateLarge(bytes);
    fill(block, bytes, 5);
    [[maybe_unused]] void* roomy = nullptr;
    for (int step = 0; step < 5; ++step) {  // to 6, 12, 24, 48 and 96 MiB
        SCOPED_TRACE(step);
        const std::size_t to = 2 * bytes;
        void* grown = growLarge(block, bytes, to);
        ASSERT_NE(grown, nullptr);
        EXPECT_TRUE(isHugePageAligned(grown));
        ASSERT_TRUE(holdsFill(grown, bytes, 5));
#ifdef _WIN32
        if (step == 0) {
            roomy = grown;
        } else {
            EXPECT_EQ(grown, roomy);
        }
#endif
        fill(grown, to, 5);
        block = grown;
        bytes = to;
    }
    EXPECT_TRUE(holdsFill(block, bytes, 5));
    freeLarge(block, bytes);
}

// Growing where the addresses after the block are taken moves it: still aligned, still advised,
// with its contents.
TEST(LargeMemory, AMovedBlockStaysAlignedAndAdvised) {
#ifdef _WIN32
    GTEST_SKIP() << "mappings placed by address, and their advice, are POSIX's";
#else
    const std::size_t from = 4 * kMiB;
    void* block = allocateLarge(from);
    ASSERT_TRUE(isHugePageAligned(block));
    fill(block, from, 3);
    const long page = ::sysconf(_SC_PAGESIZE);
    void* neighbour = ::mmap(static_cast<unsigned char*>(block) + from, static_cast<size_t>(page),
                             PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    ASSERT_NE(neighbour, MAP_FAILED);
    ASSERT_EQ(neighbour, static_cast<unsigned char*>(block) + from);

    const std::size_t to = 12 * kMiB;
    void* grown = growLarge(block, from, to);
    EXPECT_NE(grown, block);
    EXPECT_TRUE(isHugePageAligned(grown));
    EXPECT_TRUE(holdsFill(grown, from, 3));
    static_cast<unsigned char*>(grown)[to - 1] = 1;
    if (systemHasHugePages()) {
        EXPECT_NE(vmFlagsOf(grown).find(" hg"), std::string::npos) << vmFlagsOf(grown);
        EXPECT_NE(vmFlagsOf(static_cast<unsigned char*>(grown) + to - 1).find(" hg"),
                  std::string::npos);
    }
    freeLarge(grown, to);
    ::munmap(neighbour, static_cast<size_t>(page));
#endif
}

TEST(LargeMemory, ALargeBlockIsAdvisedAndASmallOneComesFromTheHeap) {
    void* large = allocateLarge(kLargeBlock);
    void* small = allocateLarge(kLargeBlock - 1);
    EXPECT_TRUE(isHugePageAligned(large));
    if (systemHasHugePages()) {
        EXPECT_NE(vmFlagsOf(large).find(" hg"), std::string::npos) << vmFlagsOf(large);
        EXPECT_EQ(vmFlagsOf(small).find(" hg"), std::string::npos) << vmFlagsOf(small);
    }
    freeLarge(small, kLargeBlock - 1);
    freeLarge(large, kLargeBlock);
    void* empty = allocateLarge(0);
    EXPECT_NE(empty, nullptr);
    freeLarge(empty, 0);
}

TEST(LargeMemory, AnImpossibleSizeThrowsBadAlloc) {
    EXPECT_THROW(allocateLarge(SIZE_MAX - 10), std::bad_alloc);
    void* block = allocateLarge(kLargeBlock);
    EXPECT_THROW(growLarge(block, kLargeBlock, SIZE_MAX - 10), std::bad_alloc);
    freeLarge(block, kLargeBlock);
}

}  // namespace
}  // namespace quorvel::testing
