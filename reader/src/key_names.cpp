#include "quorvel/key_names.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "quorvel/bytes.h"
#include "quorvel/errors.h"
#include "utf8_lines.h"

namespace quorvel {

namespace {

// The CRC's tables for eight bytes at a time ("slicing by 8"): crcTables[0] is the usual
// table of one byte; crcTables[k] carries a byte through k more bytes of zeros.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables makeCrcTables() {
    CrcTables tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        tables[0][n] = c;
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (std::uint32_t n = 0; n < 256; ++n) {
            const std::uint32_t before = tables[k - 1][n];
            tables[k][n] = (before >> 8) ^ tables[0][before & 0xFFU];
        }
    }
    return tables;
}

constexpr CrcTables kCrcTables = makeCrcTables();

constexpr unsigned char upper(unsigned char c) noexcept {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

constexpr std::uint64_t kOnes = 0x0101010101010101U;
constexpr std::uint64_t kHighBits = 0x8080808080808080U;

// Eight bytes as a little-endian word: the first byte in the low bits.
std::uint64_t loadWord(const char* p) noexcept {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, p, sizeof word);
    } else {
        for (int i = 7; i >= 0; --i) {
            word = word << 8 | static_cast<unsigned char>(p[i]);
        }
    }
    return word;
}

// The eight bytes of a word with their ASCII letters in upper case, every other byte as it is.
std::uint64_t upperWord(std::uint64_t word) noexcept {
    const std::uint64_t low7 = word & ~kHighBits;
    // Per byte, no carry between bytes: the high bit says "at least 'a'", "past 'z'".
    const std::uint64_t fromA = low7 + kOnes * (0x80 - 'a');
    const std::uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);
    const std::uint64_t small = fromA & ~pastZ & ~word & kHighBits;
    return word ^ (small >> 2);  // 0x80 >> 2 is the case bit, 0x20
}

}  // namespace

std::uint32_t keyOfName(std::string_view name) noexcept {
    const CrcTables& t = kCrcTables;
    std::uint32_t crc = 0xFFFFFFFFU;
    const char* p = name.data();
    std::size_t left = name.size();
    for (; left >= 8; p += 8, left -= 8) {
        const std::uint64_t word = upperWord(loadWord(p));
        const auto low = static_cast<std::uint32_t>(word) ^ crc;
        const auto high = static_cast<std::uint32_t>(word >> 32);
        crc = t[7][low & 0xFFU] ^ t[6][(low >> 8) & 0xFFU] ^ t[5][(low >> 16) & 0xFFU] ^
              t[4][low >> 24] ^ t[3][high & 0xFFU] ^ t[2][(high >> 8) & 0xFFU] ^
              t[1][(high >> 16) & 0xFFU] ^ t[0][high >> 24];
    }
    for (; left > 0; ++p, --left) {
        crc = t[0][(crc ^ upper(static_cast<unsigned char>(*p))) & 0xFFU] ^ (crc >> 8);
    }
    return crc;
}

bool isKeyName(std::string_view text) noexcept {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_') {
            return false;
        }
    }
    return true;
}

namespace {

// What a byte is to a line of a names list.
enum ByteClass : unsigned char {
    kBlank = 1,     // skipped before the name: ' ', '\t', '\r', '\f', '\v'
    kEndsName = 2,  // ends the name: a blank or '='
};

constexpr std::array<unsigned char, 256> kByteClass = [] {
    std::array<unsigned char, 256> classes{};
    for (const char c : {' ', '\t', '\r', '\f', '\v'}) {
        classes[static_cast<unsigned char>(c)] = kBlank | kEndsName;
    }
    classes['='] = kEndsName;
    return classes;
}();

bool is(char c, ByteClass byteClass) noexcept {
    return (kByteClass[static_cast<unsigned char>(c)] & byteClass) != 0;
}

// Asks for the cache line at `p` ahead of its use.
void prefetch(const void* p) noexcept {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    static_cast<void>(p);
#endif
}

bool sameInUpperCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(static_cast<unsigned char>(a[i])) != upper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Whether `text` in upper case holds `upperPart` (already in upper case) as a part.
bool holdsInUpperCase(std::string_view text, std::string_view upperPart) noexcept {
    if (upperPart.size() > text.size()) {
        return false;
    }
    for (std::size_t at = 0; at + upperPart.size() <= text.size(); ++at) {
        std::size_t i = 0;
        while (i < upperPart.size() && upper(static_cast<unsigned char>(text[at + i])) ==
                                           static_cast<unsigned char>(upperPart[i])) {
            ++i;
        }
        if (i == upperPart.size()) {
            return true;
        }
    }
    return false;
}

}  // namespace

void KeyNameList::addFile(const std::string& path) {
    if (FolderExists(path)) {
        throw NameListError(path + ": a folder, not a names list");
    }
    SharedBytes bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const RunTimeError& e) {
        throw NameListError(path + ": " + e.what());
    }
    addBytes(std::move(bytes), path);
}

void KeyNameList::addText(std::string_view text, const std::string& label) {
    auto bytes = std::make_shared<ByteBuffer>(text.size());
    std::copy(text.begin(), text.end(), bytes->data());
    addBytes(std::move(bytes), label);
}

void KeyNameList::addBytes(SharedBytes bytes, const std::string& label) {
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Read whole first, so that a bad list adds nothing: its names are appended to names_, and
    // taken off again, until every line has been checked.
    const std::size_t held = names_.size();
    try {
        names_.reserve(held + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                       1);
        readLines(text, label);
        // Room for them all at once: the table grows once, not by doubling.
        reserveKeys(held);
        lists_.push_back(std::move(bytes));
    } catch (...) {
        names_.resize(held);
        throw;
    }
    // The table is far larger than the caches: the slot of a name a few names on is fetched
    // while this one is taken.
    constexpr std::size_t kAhead = 8;
    std::size_t taken = held;
    for (std::size_t i = held; i < names_.size(); ++i) {
        if (i + kAhead < names_.size()) {
            prefetch(&keys_[homeSlot(names_[i + kAhead].key)]);
        }
        names_[taken] = names_[i];
        if (take(taken)) {
            ++taken;
        }
    }
    names_.resize(taken);
}

void KeyNameList::readLines(std::string_view text, const std::string& label) {
    // One pass over the bytes: the lines found and checked as Utf8Lines does (memchr for each
    // line's end, eight bytes at a time for its check), the name's end found by each byte's
    // class, its key computed eight bytes at a time.
    detail::Utf8Lines<NameListError> lines(text, label);
    while (const std::optional<std::string_view> read = lines.next()) {
        const std::string_view line = *read;
        std::size_t from = 0;
        while (from < line.size() && is(line[from], kBlank)) {
            ++from;
        }
        if (from == line.size() || line[from] == '#') {
            continue;
        }
        std::size_t to = from;
        while (to < line.size() && !is(line[to], kEndsName)) {
            ++to;
        }
        if (to == from) {
            continue;  // a line of "= ..." names nothing
        }
        if (to - from > kLongestName) {
            lines.fail("a name of more than " + std::to_string(kLongestName) + " bytes");
        }
        const std::string_view name = line.substr(from, to - from);
        names_.push_back({name.data(), static_cast<std::uint32_t>(name.size()), keyOfName(name)});
    }
}

std::size_t KeyNameList::homeSlot(std::uint32_t key) const noexcept {
    return static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15U) >> (64 - keyBits_));
}

void KeyNameList::mark(std::uint32_t key) noexcept {
    const std::uint64_t bit =
        (std::uint64_t{key} * 0x9E3779B97F4A7C15U) >> (64 - keyBits_ - kFilterBits);
    filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

bool KeyNameList::marked(std::uint32_t key) const noexcept {
    const std::uint64_t bit =
        (std::uint64_t{key} * 0x9E3779B97F4A7C15U) >> (64 - keyBits_ - kFilterBits);
    return (filter_[bit / 64] >> (bit % 64) & 1U) != 0;
}

void KeyNameList::reserveKeys(std::size_t held) {
    // Name indices are 32 bits wide, kNone aside.
    if (names_.size() >= kNone) {
        throw std::length_error("too many key names");
    }
    const std::size_t wanted = 2 * names_.size();
    if (wanted <= keys_.size()) {
        return;
    }
    int bits = 6;
    while ((std::size_t{1} << bits) < wanted) {
        ++bits;
    }
    std::vector<KeySlot, LargeAllocator<KeySlot>> keys(std::size_t{1} << bits, KeySlot{0, kNone});
    std::vector<std::uint64_t, LargeAllocator<std::uint64_t>> filter(
        (std::size_t{1} << (bits + kFilterBits)) / 64, 0);
    keys_.swap(keys);
    filter_.swap(filter);
    keyBits_ = bits;
    // The names held again, in the order met, so that each key's names stay in that order.
    for (std::size_t i = 0; i < held; ++i) {
        take(i);
    }
}

bool KeyNameList::take(std::size_t index) noexcept {
    const Name& name = names_[index];
    const std::size_t mask = keys_.size() - 1;
    std::size_t slot = homeSlot(name.key);
    for (; keys_[slot].name != kNone; slot = (slot + 1) & mask) {
        if (keys_[slot].key == name.key &&
            sameInUpperCase(spelling(names_[keys_[slot].name]), spelling(name))) {
            return false;  // a name met before
        }
    }
    keys_[slot] = {name.key, static_cast<std::uint32_t>(index)};
    mark(name.key);
    return true;
}

template <typename F>
void KeyNameList::forEachName(std::uint32_t key, F f) const {
    if (keys_.empty() || !marked(key)) {
        return;
    }
    const std::size_t mask = keys_.size() - 1;
    for (std::size_t slot = homeSlot(key); keys_[slot].name != kNone; slot = (slot + 1) & mask) {
        if (keys_[slot].key == key && !f(names_[keys_[slot].name])) {
            return;
        }
    }
}

bool KeyNameList::names(std::uint32_t key) const noexcept {
    bool found = false;
    forEachName(key, [&](const Name&) {
        found = true;
        return false;
    });
    return found;
}

bool KeyNameList::nameHolds(std::uint32_t key, std::string_view upperQuery) const {
    bool holds = false;
    forEachName(key, [&](const Name& name) {
        holds = holdsInUpperCase(spelling(name), upperQuery);
        return !holds;
    });
    return holds;
}

std::string KeyNameList::nameOf(std::uint32_t key) const {
    std::string joined;
    forEachName(key, [&](const Name& name) {
        if (!joined.empty()) {
            joined += " / ";
        }
        joined += spelling(name);
        return true;
    });
    return joined;
}

}  // namespace quorvel
