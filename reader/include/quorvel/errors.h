// Errors that end a command. They come from the run time, the layer under the reader that does
// what a program's standard run-time library would: checked reads of the loaded bytes (a read
// past the end raises the range error) and file access (a failed open, size query, read or close
// raises an I/O error with its number and text). The reader itself never reports bad data with
// them: it shows a message through the window instead.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace quorvel {

class RunTimeError : public std::exception {
public:
    explicit RunTimeError(std::string text) : text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

// A checked read past the end of the loaded bytes.
class RangeError : public RunTimeError {
public:
    RangeError() : RunTimeError("Range check error") {}
};

// A failed file access. code() is the error's number: one of the run time's own (2, 4, 5, 100,
// ...) with its text, or the system's, shown as "I/O error n".
class IoError : public RunTimeError {
public:
    explicit IoError(int code);
    IoError(int code, std::string text) : RunTimeError(std::move(text)), code_(code) {}
    int code() const noexcept { return code_; }

private:
    int code_;
};

// I/O error numbers of the run time's own that callers raise.
inline constexpr int kIoReadBeyondEnd = 100;
inline constexpr int kIoDiskFull = 101;

// The I/O error for an errno value: ENOENT, EMFILE/ENFILE and EACCES/EPERM as the run time's
// "File not found", "Too many open files" and "File access denied"; any other n as
// "I/O error n", also where n happens to equal one of the run time's own numbers (EIO is 5).
IoError ioErrorFromErrno(int err);

// The I/O error for a Windows error code, which is the error's number as it is: 2, 4 and 5
// (ERROR_FILE_NOT_FOUND, ERROR_TOO_MANY_OPEN_FILES, ERROR_ACCESS_DENIED) with the run time's
// texts, any other n, 32 (a sharing violation) for one, as "I/O error n".
IoError ioErrorFromWindows(unsigned long code);

// The error box's wording of an error text: a full stop is appended when the last character's
// code is above that of '.' ("Range check error" -> "Range check error.", "a." stays "a.").
std::string withFullStop(std::string_view text);

}  // namespace quorvel
