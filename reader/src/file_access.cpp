// Reading a file whole into memory, with the run time's I/O errors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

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

bool FileExists(const std::string& path) {
    struct stat st = {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

namespace {

[[noreturn]] void throwIoError(int err) {
    throw ioErrorFromErrno(err);
}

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

// Closes the descriptor on every way out; a failed close on the normal path is reported.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    void close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) {
            throwIoError(errno);
        }
    }

private:
    int fd_;
};

}  // namespace

namespace {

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

void GxtState::readGxtFile() {
    readWhole(GxtFileName, [this](const SharedBytes& buffer) { GxtBytes = buffer; });
}

SharedBytes readWholeFile(const std::string& path) {
    SharedBytes bytes;
    readWhole(path, [&bytes](const SharedBytes& buffer) { bytes = buffer; });
    return bytes;
}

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
    GxtBytes = std::move(buffer);
}

void GxtState::readGxtToEnd() {
    // Opened so that a named pipe waits for its writer, as any reader of one does.
    const int fd = ::open(GxtFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        throwIoError(errno);
    }
    FileHandle file(fd);
    readGxtToEnd(file.get());
    file.close();
}

}  // namespace quorvel
