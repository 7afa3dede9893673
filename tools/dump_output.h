// The dump tool's output: one buffer written to a file descriptor in large chunks, with the
// line formats the tool prints (escaped names, key/value rows) composed straight into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quorvel/gxt.h"

namespace quorvel::dump {

// UTF-8 text with a backslash, tab, line feed and carriage return written as \\ \t \n \r.
std::string escapeUtf8(std::string_view utf8);

// Writes all of bytes to fd, going on after short writes and interruptions. Returns 0, or the
// errno of the write that failed (ENOSPC for a write that took nothing).
int writeAll(int fd, std::string_view bytes) noexcept;

class OutputBuffer {
public:
    // capacity is the chunk size; output is written whenever the next piece would not fit.
    explicit OutputBuffer(int fd, std::size_t capacity = std::size_t{1} << 18);
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void append(std::string_view bytes);

    // One row line: prefix (already escaped, may be empty), the key as eight hexadecimal
    // digits, a tab, the 8-bit text converted to UTF-8 and escaped, a line feed.
    void appendRow(std::string_view prefix, std::uint32_t key, std::string_view text);

    // Writes everything buffered. A failed write throws IoError; the buffered bytes are
    // dropped then, and every later flush throws the same error again.
    void flush();

private:
    char* reserve(std::size_t n);
    void commit(char* end) noexcept { used_ = static_cast<std::size_t>(end - data_.get()); }
    char* appendText(char* out, const unsigned char* p, std::size_t n) noexcept;

    int fd_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    std::unique_ptr<char[]> data_;
    std::optional<quorvel::IoError> failed_;  // a write failed: every later flush reports it again
};

}  // namespace quorvel::dump
