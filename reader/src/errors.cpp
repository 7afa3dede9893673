// Run-time errors: I/O error numbers and texts, and the error box's wording.
#include <cerrno>

#include "quorvel/gxt.h"

namespace quorvel {

IoError::IoError(int code) : RunTimeError(ioErrorText(code)), code_(code) {}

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
        case kIoInvalidNumericInput:
            return "Invalid numeric input";
        default:
            return "I/O error " + std::to_string(code);
    }
}

int ioErrorCodeFromErrno(int err) noexcept {
    switch (err) {
        case ENOENT:
            return 2;
        case EMFILE:
        case ENFILE:
            return 4;
        case EACCES:
        case EPERM:
            return 5;
        default:
            return err;
    }
}

IoError ioErrorFromErrno(int err) {
    switch (err) {
        case ENOENT:
        case EMFILE:
        case ENFILE:
        case EACCES:
        case EPERM:
            return IoError(ioErrorCodeFromErrno(err));
        default:
            return IoError(err, "I/O error " + std::to_string(err));
    }
}

std::string withFullStop(std::string_view text) {
    std::string out(text);
    if (!out.empty() && static_cast<unsigned char>(out.back()) > 46) {
        out.push_back('.');
    }
    return out;
}

}  // namespace quorvel
