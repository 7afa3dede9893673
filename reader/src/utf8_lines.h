// The lines of a UTF-8 text file that the user writes (a key names list, a character table),
// checked as they are read: a line with a zero byte (a binary file) or with bytes that are not
// UTF-8 (a file in another encoding) stops the reading with an error that names the file and the
// line, as do the problems the caller finds in a line's content.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "utf8.h"

namespace quorvel::detail {

// Whether every byte of `line` is ASCII other than zero, eight at a time: such a line needs no
// closer look. The order of the bytes in a word does not matter here.
inline bool plainAscii(std::string_view line) noexcept {
    constexpr std::uint64_t kOnes = 0x0101010101010101U;
    constexpr std::uint64_t kHighBits = 0x8080808080808080U;
    const char* p = line.data();
    std::size_t left = line.size();
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, sizeof word);
        // Without a byte of 0x80 or more, a byte's high bit after the subtraction says that the
        // byte (or one before it, borrowing) is zero.
        if (((word - kOnes) | word) & kHighBits) {
            return false;
        }
    }
    for (; left > 0; ++p, --left) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == 0 || c >= 0x80) {
            return false;
        }
    }
    return true;
}

// What is wrong with a line's bytes, the first problem from its start, if any.
inline std::optional<std::string_view> encodingProblem(std::string_view line) noexcept {
    if (plainAscii(line)) {
        return std::nullopt;
    }
    for (std::size_t at = 0; at < line.size();) {
        if (line[at] == '\0') {
            return "a zero byte: not a text file";
        }
        if (nextCodePoint(line, at) < 0) {
            return "not UTF-8 text";
        }
    }
    return std::nullopt;
}

// Reads `text` line by line. A line ends at '\n', and a '\r' at its end is dropped (a file
// written on Windows); the last line needs no '\n', and nothing after a last '\n' is a line. Error
// is the exception type for the file's problems, made from its message: "LABEL:N: PROBLEM", N
// counting lines from 1.
template <typename Error>
class Utf8Lines {
public:
    // `label` names the file in the messages; it must outlive the reading.
    Utf8Lines(std::string_view text, std::string_view label) noexcept
        : at_(text.data()), end_(text.data() + text.size()), label_(label) {}

    // The next line, checked; nothing after the last one.
    std::optional<std::string_view> next() {
        if (at_ == end_) {
            return std::nullopt;
        }
        const auto* lineEnd = static_cast<const char*>(std::memchr(at_, '\n', end_ - at_));
        std::string_view line(
            at_, static_cast<std::size_t>((lineEnd == nullptr ? end_ : lineEnd) - at_));
        at_ = lineEnd == nullptr ? end_ : lineEnd + 1;
        ++number_;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (const std::optional<std::string_view> problem = encodingProblem(line)) {
            fail(*problem);
        }
        return line;
    }

    // The number of the line read last.
    std::size_t number() const noexcept { return number_; }

    // Stops the reading at the line read last, for a problem with its content.
    [[noreturn]] void fail(std::string_view problem) const {
        throw Error(std::string(label_) + ":" + std::to_string(number_) + ": " +
                    std::string(problem));
    }

private:
    const char* at_;
    const char* end_;
    std::string_view label_;
    std::size_t number_ = 0;
};

}  // namespace quorvel::detail
