// I/O error numbers and texts, and the error box's wording.
#include <cerrno>
#include <optional>

#include "quorvel/errors.h"

namespace quorvel {

namespace {

// The system's errors that the run time reports under numbers and texts of its own.
struct ErrnoCode {
    int err;
    int code;
};
constexpr ErrnoCode kRunTimeCodes[] = {
    {ENOENT, 2}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5}, {EPERM, 5},
};

std::optional<int> runTimeCode(int err) noexcept {
    for (const ErrnoCode& c : kRunTimeCodes) {
        if (c.err == err) {
            return c.code;
        }
    }
    return std::nullopt;
}

std::string numberedText(int code) {
    return "I/O error " + std::to_string(code);
}

// The text shown for an I/O error number: "File not found", ..., "I/O error 13".
std::string ioErrorText(int code) {
    switch (code) {
        case 2:
            return "File not found";
        case 4:
            return "Too many open files";
        case 5:
            return "File access denied";
        case kIoReadBeyondEnd:
            return "Read beyond end of file";
        case kIoDiskFull:
            return "Disk full";
        case 106:  // a number of the run time's own, which the reader never raises
            return "Invalid numeric input";
        default:
            return numberedText(code);
    }
}

}  // namespace

IoError::IoError(int code) : RunTimeError(ioErrorText(code)), code_(code) {}

IoError ioErrorFromErrno(int err) {
    if (const std::optional<int> code = runTimeCode(err)) {
        return IoError(*code);
    }
    return IoError(err, numberedText(err));
}

IoError ioErrorFromWindows(unsigned long code) {
    const int n = static_cast<int>(code);
    if (n == 2 || n == 4 || n == 5) {
        return IoError(n);
    }
    return IoError(n, numberedText(n));
}

std::string withFullStop(std::string_view text) {
    std::string out(text);
    if (!out.empty() && static_cast<unsigned char>(out.back()) > '.') {
        out.push_back('.');
    }
    return out;
}

}  // namespace quorvel
