// Where quorvel-dump's bytes go: standard output through a sink for the row formats' buffer, and
// standard error written straight. This is the tool's one place of writing.
#pragma once

#include <string_view>

#include <quorvel/row_formats.h>

namespace quorvel::dump {

// Writes all of bytes to fd, going on after short writes and interruptions. Returns 0, or the
// errno of the write that failed (ENOSPC for a write that took nothing). On Windows a console
// gets the UTF-8 as UTF-16 text (WriteConsoleW), so that it shows every character.
int writeAll(int fd, std::string_view bytes) noexcept;

// Standard error is unbuffered and only ever gets a line or two; errors writing it are ignored,
// there being nowhere left to report them.
void writeStandardError(std::string_view text);

// A file descriptor as the sink of an OutputBuffer: a failed write throws the run time's I/O
// error ("Disk full" for a full disk, or a write that took nothing).
class DescriptorSink final : public formats::OutputSink {
public:
    explicit DescriptorSink(int fd) : fd_(fd) {}
    void write(std::string_view bytes) override;

private:
    int fd_;
};

}  // namespace quorvel::dump
