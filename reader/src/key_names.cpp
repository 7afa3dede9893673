#include "quorvel/key_names.h"

#include <algorithm>
#include <array>
#include <optional>

#include "quorvel/bytes.h"
#include "quorvel/errors.h"

namespace quorvel {

namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

constexpr unsigned char upper(unsigned char c) noexcept {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

}  // namespace

std::uint32_t keyOfName(std::string_view name) noexcept {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char c : name) {
        crc = kCrcTable[(crc ^ upper(static_cast<unsigned char>(c))) & 0xFFU] ^ (crc >> 8);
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

bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The length of the UTF-8 character at the start of `s`, or 0 when the bytes there are none.
std::size_t utf8Length(std::string_view s) noexcept {
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t length = lead < 0x80             ? 1
                         : (lead & 0xE0) == 0xC0 ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 0;
    if (length == 0 || length > s.size() || (length == 2 && lead < 0xC2) || lead > 0xF4) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    const auto second = static_cast<unsigned char>(s[1 % length]);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
        return 0;
    }
    return length;
}

// What is wrong with a line, if anything: a zero byte or bytes that are not UTF-8 (a binary
// file, or a list in another encoding).
std::optional<std::string> lineProblem(std::string_view line) {
    for (std::size_t at = 0; at < line.size();) {
        const auto c = static_cast<unsigned char>(line[at]);
        if (c != 0 && c < 0x80) {
            ++at;
            continue;
        }
        if (c == 0) {
            return std::string("a zero byte: not a text file");
        }
        const std::size_t length = utf8Length(line.substr(at));
        if (length == 0) {
            return std::string("not UTF-8 text");
        }
        at += length;
    }
    return std::nullopt;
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
    addText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
}

void KeyNameList::addText(std::string_view text, const std::string& label) {
    // Checked whole first, so that a bad list adds nothing.
    struct Found {
        std::string_view name;
        std::uint32_t key;
    };
    std::vector<Found> found;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (const std::optional<std::string> problem = lineProblem(line)) {
            throw NameListError(label + ":" + std::to_string(lineNumber) + ": " + *problem);
        }
        while (!line.empty() && isBlank(line.front())) {
            line.remove_prefix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::size_t length = 0;
        while (length < line.size() && !isBlank(line[length]) && line[length] != '=') {
            ++length;
        }
        const std::string_view name = line.substr(0, length);
        if (name.empty()) {
            continue;  // a line of "= ..." names nothing
        }
        if (name.size() > kLongestName) {
            throw NameListError(label + ":" + std::to_string(lineNumber) +
                                ": a name of more than " + std::to_string(kLongestName) + " bytes");
        }
        found.push_back({name, keyOfName(name)});
    }
    // Room for them all at once: the text, the names and the tables grow once, not by doubling.
    std::size_t bytes = 0;
    for (const Found& n : found) {
        bytes += 2 * n.name.size();
    }
    text_.reserve(text_.size() + bytes);
    names_.reserve(names_.size() + found.size());
    while (2 * (names_.size() + found.size()) > keys_.size()) {
        growTables();
    }
    for (const Found& n : found) {
        add(n.name, n.key);
    }
}

namespace {

std::size_t hashOf(std::string_view text) noexcept {
    return std::hash<std::string_view>()(text);
}

}  // namespace

std::size_t KeyNameList::keySlot(std::uint32_t key) const noexcept {
    const std::size_t mask = keys_.size() - 1;
    // The keys are hashes already; their own bits spread them.
    std::size_t slot = (key * std::size_t{0x9E3779B1}) & mask;
    while (keys_[slot].first != kNone && keys_[slot].key != key) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

void KeyNameList::growTables() {
    const std::size_t size = std::max<std::size_t>(64, keys_.size() * 2);
    std::vector<KeySlot> oldKeys(size);
    oldKeys.swap(keys_);
    for (const KeySlot& k : oldKeys) {
        if (k.first != kNone) {
            keys_[keySlot(k.key)] = k;
        }
    }
    uppers_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::uint32_t i = 0; i < names_.size(); ++i) {
        std::size_t slot = hashOf(upper(names_[i])) & mask;
        while (uppers_[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        uppers_[slot] = i + 1;
    }
}

void KeyNameList::add(std::string_view name, std::uint32_t key) {
    if (2 * (std::max(names_.size(), keyCount_) + 1) > keys_.size()) {
        growTables();
    }
    const std::size_t start = text_.size();
    text_.append(name);
    for (const char c : name) {
        text_.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    const std::string_view upperName(text_.data() + start + name.size(), name.size());
    const std::size_t mask = uppers_.size() - 1;
    std::size_t slot = hashOf(upperName) & mask;
    for (; uppers_[slot] != 0; slot = (slot + 1) & mask) {
        if (upper(names_[uppers_[slot] - 1]) == upperName) {
            text_.resize(start);  // a name met before
            return;
        }
    }
    const auto index = static_cast<std::uint32_t>(names_.size());
    names_.push_back({start, static_cast<std::uint32_t>(name.size())});
    uppers_[slot] = index + 1;
    KeySlot& k = keys_[keySlot(key)];
    if (k.first == kNone) {
        k = {key, index, index};
        ++keyCount_;
    } else {
        names_[k.last].next = index;
        k.last = index;
    }
}

bool KeyNameList::names(std::uint32_t key) const noexcept {
    return !keys_.empty() && keys_[keySlot(key)].first != kNone;
}

bool KeyNameList::nameHolds(std::uint32_t key, std::string_view upperQuery) const {
    if (keys_.empty()) {
        return false;
    }
    for (std::uint32_t i = keys_[keySlot(key)].first; i != kNone; i = names_[i].next) {
        if (upper(names_[i]).find(upperQuery) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::string KeyNameList::nameOf(std::uint32_t key) const {
    std::string joined;
    if (keys_.empty()) {
        return joined;
    }
    for (std::uint32_t i = keys_[keySlot(key)].first; i != kNone; i = names_[i].next) {
        if (!joined.empty()) {
            joined += " / ";
        }
        joined += spelling(names_[i]);
    }
    return joined;
}

}  // namespace quorvel
