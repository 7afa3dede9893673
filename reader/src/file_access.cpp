// Reading a file whole into memory, with the run time's I/O errors.
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "quorvel/bytes.h"
#include "quorvel/errors.h"
#include "quorvel/large_memory.h"
#include "quorvel/state.h"

namespace quorvel {

ByteBuffer::ByteBuffer(std::size_t size)
    : data_(static_cast<unsigned char*>(allocateLarge(size))), size_(size), capacity_(size) {}

ByteBuffer::~ByteBuffer() {
    freeLarge(data_, capacity_);
}

void ByteBuffer::reserve(std::size_t capacity) {
    if (capacity > capacity_) {
        data_ = static_cast<unsigned char*>(growLarge(data_, capacity_, capacity));
        capacity_ = capacity;
    }
}

namespace {

#ifdef _WIN32

using OsHandle = HANDLE;
const OsHandle kNoHandle = INVALID_HANDLE_VALUE;

[[noreturn]] void throwWindowsError(DWORD code) {
    throw ioErrorFromWindows(code);
}

[[noreturn]] void throwLastError() {
    throwWindowsError(::GetLastError());
}

// Closes a handle: whether it closed, the failure's error left for throwCloseError.
bool closeHandle(OsHandle handle) noexcept {
    return ::CloseHandle(handle) != FALSE;
}

[[noreturn]] void throwCloseError() {
    throwLastError();
}

#else

using OsHandle = int;
constexpr OsHandle kNoHandle = -1;

[[noreturn]] void throwIoError(int err) {
    throw ioErrorFromErrno(err);
}

// Closes a descriptor: whether it closed, the failure's error left for throwCloseError. An
// interrupted close has closed the descriptor all the same.
bool closeHandle(OsHandle fd) noexcept {
    return ::close(fd) == 0 || errno == EINTR;
}

[[noreturn]] void throwCloseError() {
    throwIoError(errno);
}

#endif

// Closes the file's handle on every way out; a failed close on the normal path is reported.
class FileHandle {
public:
    explicit FileHandle(OsHandle handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (handle_ != kNoHandle) {
            closeHandle(handle_);
        }
    }
    OsHandle get() const { return handle_; }
    void close() {
        const OsHandle handle = handle_;
        handle_ = kNoHandle;
        if (!closeHandle(handle)) {
            throwCloseError();
        }
    }

private:
    OsHandle handle_;
};

}  // namespace

#ifdef _WIN32

// Windows: names are UTF-8, opened through the UTF-16 calls so that any name can be; the I/O
// errors carry Windows' own error codes. (Verified under Wine only.)

namespace {

// The UTF-16 form of a UTF-8 name; a name that is no UTF-8 cannot name a file.
std::wstring widePath(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    if (path.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throwWindowsError(ERROR_FILENAME_EXCED_RANGE);
    }
    const int size = static_cast<int>(path.size());
    const int n =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    if (n <= 0) {
        throwWindowsError(ERROR_NO_UNICODE_TRANSLATION);
    }
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), n);
    return wide;
}

// The most bytes a load may hold: beyond it the load fails as memory the system cannot give.
void checkLoadable(std::uint64_t size) {
    if (size > std::numeric_limits<std::size_t>::max() / 2) {
        throwWindowsError(ERROR_NOT_ENOUGH_MEMORY);
    }
}

// One read of at most `count` bytes: the bytes read, 0 at the end (a pipe whose writer has
// gone included). Throws the read's I/O error.
std::size_t readSome(HANDLE file, unsigned char* into, std::size_t count) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, DWORD{1} << 30));
    DWORD n = 0;
    if (!::ReadFile(file, into, chunk, &n, nullptr)) {
        const DWORD err = ::GetLastError();
        if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) {
            return 0;
        }
        throwWindowsError(err);
    }
    return n;
}

// Read-only, never created, sharing everything: other programs may go on reading, writing,
// renaming and deleting the file. One that holds it open without sharing makes the open fail
// with a sharing violation, I/O error 32.
HANDLE openForReading(const std::string& path) {
    const std::wstring wide = widePath(path);
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throwLastError();
    }
    return file;
}

// As the POSIX readWhole below: the file whole, in one read of its size.
template <typename Keep>
void readWhole(const std::string& path, Keep keep) {
    FileHandle file(openForReading(path));

    // Only files on a disk have a size; devices and pipes read as empty.
    std::uint64_t size = 0;
    const DWORD type = ::GetFileType(file.get());
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
        throwLastError();
    }
    if (type == FILE_TYPE_DISK) {
        LARGE_INTEGER length = {};
        if (!::GetFileSizeEx(file.get(), &length)) {
            throwLastError();
        }
        size = static_cast<std::uint64_t>(length.QuadPart);
    }
    checkLoadable(size);

    auto buffer = std::make_shared<ByteBuffer>(static_cast<std::size_t>(size));
    keep(buffer);

    std::size_t done = 0;
    while (done < buffer->size()) {
        std::size_t n = 0;
        try {
            n = readSome(file.get(), buffer->data() + done, buffer->size() - done);
        } catch (const IoError&) {
            std::memset(buffer->data() + done, 0, buffer->size() - done);
            throw;
        }
        if (n == 0) {
            std::memset(buffer->data() + done, 0, buffer->size() - done);
            throw IoError(kIoReadBeyondEnd);  // the file shrank since its size was taken
        }
        done += n;
    }
    file.close();
}

// Reads `file` to its end into a buffer that doubles as it fills.
SharedBytes readToEnd(HANDLE file) {
    constexpr std::size_t kFirstCapacity = std::size_t{1} << 16;
    auto buffer = std::make_shared<ByteBuffer>(0);
    buffer->reserve(kFirstCapacity);
    std::size_t done = 0;
    for (;;) {
        if (done == buffer->capacity()) {
            checkLoadable(std::uint64_t{done} * 2);
            buffer->reserve(done * 2);
        }
        const std::size_t n = readSome(file, buffer->data() + done, buffer->capacity() - done);
        if (n == 0) {
            break;
        }
        done += n;
    }
    buffer->resize(done);
    return buffer;
}

}  // namespace

bool FileExists(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::wstring wide;
    try {
        wide = widePath(path);
    } catch (const IoError&) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::string& path) {
    std::wstring wide;
    try {
        wide = widePath(path);
    } catch (const IoError&) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void GxtState::readGxtToEnd(int fd) {
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (file == INVALID_HANDLE_VALUE) {
        throwWindowsError(ERROR_INVALID_HANDLE);
    }
    loadedBytes = readToEnd(file);
}

void GxtState::readGxtToEnd() {
    FileHandle file(openForReading(fileName));
    SharedBytes bytes = readToEnd(file.get());
    file.close();
    loadedBytes = std::move(bytes);
}

#else

bool FileExists(const std::string& path) {
    struct stat st = {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat st = {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// The most bytes a load may hold: beyond it the load fails as memory the system cannot give.
void checkLoadable(std::uint64_t size) {
    if (size > std::numeric_limits<std::size_t>::max() / 2) {
        throwIoError(ENOMEM);
    }
}

// One read, taken up again after an interruption: the bytes read, 0 at the end, or -1 with
// errno set.
ssize_t readSome(int fd, unsigned char* into, std::size_t count) {
    ssize_t n = 0;
    do {
        n = ::read(fd, into, count);
    } while (n < 0 && errno == EINTR);
    return n;
}

// Reads the file at `path` whole, in one read, into a buffer of its size; `keep` gets the buffer
// once it is made, before it is filled, so that a read that fails leaves it where the caller
// keeps it. Read-only, never created, no lock taken: other programs may go on reading and writing
// the file. O_NONBLOCK keeps a named pipe from blocking the open; it changes nothing for files.
template <typename Keep>
void readWhole(const std::string& path, Keep keep) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        throwIoError(errno);
    }
    FileHandle file(fd);

    struct stat st = {};
    if (::fstat(file.get(), &st) != 0) {
        throwIoError(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        throwIoError(EISDIR);
    }
    // Only regular files have a size; devices and pipes read as empty.
    const std::uint64_t size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    checkLoadable(size);

    auto buffer = std::make_shared<ByteBuffer>(static_cast<std::size_t>(size));
    keep(buffer);

    // One read of the whole file; the kernel may hand it over in parts.
    std::size_t done = 0;
    while (done < buffer->size()) {
        const ssize_t n = readSome(file.get(), buffer->data() + done, buffer->size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        const int err = n == 0 ? 0 : errno;
        // What was not read reads as zeros, never as whatever the allocator left there.
        std::memset(buffer->data() + done, 0, buffer->size() - done);
        if (n == 0) {
            throw IoError(kIoReadBeyondEnd);  // the file shrank since its size was taken
        }
        throwIoError(err);
    }
    file.close();
}

}  // namespace

void GxtState::readGxtToEnd(int fd) {
    // The buffer doubles as it fills, so that every byte is read once and moved at most by
    // remapping its page.
    constexpr std::size_t kFirstCapacity = std::size_t{1} << 16;
    auto buffer = std::make_shared<ByteBuffer>(0);
    buffer->reserve(kFirstCapacity);
    std::size_t done = 0;
    for (;;) {
        if (done == buffer->capacity()) {
            checkLoadable(std::uint64_t{done} * 2);
            buffer->reserve(done * 2);
        }
        const ssize_t n = readSome(fd, buffer->data() + done, buffer->capacity() - done);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            throwIoError(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    buffer->resize(done);
    loadedBytes = std::move(buffer);
}

void GxtState::readGxtToEnd() {
    // Opened so that a named pipe waits for its writer, as any reader of one does.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        throwIoError(errno);
    }
    FileHandle file(fd);
    readGxtToEnd(file.get());
    file.close();
}

#endif

void GxtState::readGxtFile() {
    readWhole(fileName, [this](const SharedBytes& buffer) { loadedBytes = buffer; });
}

SharedBytes readWholeFile(const std::string& path) {
    SharedBytes bytes;
    readWhole(path, [&bytes](const SharedBytes& buffer) { bytes = buffer; });
    return bytes;
}

}  // namespace quorvel
