// Writing to a file, a pipe or a device with write(2), which Windows' C library has too; a
// Windows console is handed to windows_console.cpp instead.
#include "output.h"

#include <unistd.h>

#include <cerrno>

#include "quorvel/errors.h"
#ifdef _WIN32
#include "windows_console.h"
#endif

namespace quorvel::dump {

int writeAll(int fd, std::string_view bytes) noexcept {
#ifdef _WIN32
    if (isConsole(fd)) {
        return writeConsole(fd, bytes);
    }
#endif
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

void writeStandardError(std::string_view text) {
    writeAll(STDERR_FILENO, text);
}

void DescriptorSink::write(std::string_view bytes) {
    const int err = writeAll(fd_, bytes);
    if (err == ENOSPC) {
        throw IoError(kIoDiskFull);
    }
    if (err != 0) {
        throw ioErrorFromErrno(err);
    }
}

}  // namespace quorvel::dump
