// Output of the dump tool: escaping, the 8-bit to UTF-8 conversion and the buffered writes.
#include "dump_output.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "quorvel/gxt.h"

namespace quorvel::dump {

namespace {

// The characters written as a backslash and a letter, so that each name and row is one line.
struct Escape {
    char c;
    char letter;
};
constexpr Escape kEscapes[] = {{'\\', '\\'}, {'\t', 't'}, {'\n', 'n'}, {'\r', 'r'}};

// What one 8-bit character becomes on output: its UTF-8 bytes, or the two-character escape.
// Four bytes are always stored and `length` of them kept, so that the copy has no branch.
struct OutChar {
    char bytes[4];
    unsigned char length;
};

std::array<OutChar, 256> makeOutTable() {
    std::array<OutChar, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const Utf8Char& u = kWindows1252Utf8[static_cast<std::size_t>(b)];
        OutChar& o = table[static_cast<std::size_t>(b)];
        std::memcpy(o.bytes, u.bytes, 3);
        o.length = u.length;
    }
    for (const Escape& e : kEscapes) {
        table[static_cast<unsigned char>(e.c)] = {{'\\', e.letter, 0, 0}, 2};
    }
    return table;
}

const std::array<OutChar, 256> kOutTable = makeOutTable();

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// True when none of the eight bytes needs more than a copy: all are below 0x80, none is a
// control character (which takes in tab, line feed and carriage return) and none a backslash.
inline bool allPlain(std::uint64_t x) noexcept {
    const std::uint64_t control = (x - kOnes * 0x20) & ~x & kHighBits;
    const std::uint64_t y = x ^ (kOnes * '\\');
    const std::uint64_t backslash = (y - kOnes) & ~y & kHighBits;
    return ((x & kHighBits) | control | backslash) == 0;
}

inline char* putChar(char* out, unsigned char c) noexcept {
    const OutChar& o = kOutTable[c];
    std::memcpy(out, o.bytes, 4);
    return out + o.length;
}

// Longest piece of a text converted into one reservation; a long text is done piece by piece,
// so that the buffer never has to hold more than a few of them.
constexpr std::size_t kTextPiece = std::size_t{1} << 14;

// Worst case of the conversion: three UTF-8 bytes per character, plus the store's spare byte.
constexpr std::size_t convertedRoom(std::size_t n) {
    return 3 * n + 1;
}

// A full disk (or a write that took nothing) is the run time's own "Disk full"; anything else as
// the system reports it.
IoError writeError(int err) {
    return err == ENOSPC ? IoError(kIoDiskFull) : ioErrorFromErrno(err);
}

}  // namespace

std::string escapeUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const Escape* e = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                       [c](const Escape& x) { return x.c == c; });
        if (e != std::end(kEscapes)) {
            out += '\\';
            out += e->letter;
        } else {
            out += c;
        }
    }
    return out;
}

OutputBuffer::OutputBuffer(int fd, std::size_t capacity)
    : fd_(fd), capacity_(capacity), data_(new char[capacity]) {}

char* OutputBuffer::reserve(std::size_t n) {
    if (capacity_ - used_ < n) {
        flush();
        if (capacity_ < n) {
            data_.reset(new char[n]);
            capacity_ = n;
        }
    }
    return data_.get() + used_;
}

void OutputBuffer::append(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), capacity_);
        char* out = reserve(n);
        std::memcpy(out, bytes.data(), n);
        commit(out + n);
        bytes.remove_prefix(n);
    }
}

char* OutputBuffer::appendText(char* out, const unsigned char* p, std::size_t n) noexcept {
    const unsigned char* const end = p + n;
    while (end - p >= 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        if (allPlain(x)) {
            std::memcpy(out, p, 8);
            out += 8;
        } else {
            for (int i = 0; i < 8; ++i) {
                out = putChar(out, p[i]);
            }
        }
        p += 8;
    }
    while (p < end) {
        out = putChar(out, *p++);
    }
    return out;
}

void OutputBuffer::appendRow(std::string_view prefix, std::uint32_t key, std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size();
    std::size_t piece = std::min(left, kTextPiece);

    // prefix, key, tab, the first piece, line feed
    char* out = reserve(prefix.size() + 9 + convertedRoom(piece) + 1);
    std::memcpy(out, prefix.data(), prefix.size());
    out += prefix.size();
    writeKeyText(key, out);
    out += 8;
    *out++ = '\t';
    for (;;) {
        out = appendText(out, p, piece);
        p += piece;
        left -= piece;
        if (left == 0) {
            break;
        }
        commit(out);
        piece = std::min(left, kTextPiece);
        out = reserve(convertedRoom(piece) + 1);
    }
    *out++ = '\n';
    commit(out);
}

int writeAll(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return n < 0 ? errno : ENOSPC;
        }
    }
    return 0;
}

void OutputBuffer::flush() {
    if (failed_) {
        throw *failed_;
    }
    const int err = writeAll(fd_, std::string_view(data_.get(), used_));
    used_ = 0;
    if (err != 0) {
        failed_ = writeError(err);
        throw *failed_;
    }
}

}  // namespace quorvel::dump
