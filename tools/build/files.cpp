// POSIX and Windows file access for quorvel-build.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files.h"
#include "quorvel/bytes.h"
#include "quorvel/errors.h"

namespace quorvel::build {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

#ifndef _WIN32
IoError writeError(int err) {
    return err == ENOSPC ? IoError(kIoDiskFull) : ioErrorFromErrno(err);
}
#endif

}  // namespace

namespace {

// Everything left to read of a descriptor.
std::string readToEnd(int fd) {
    std::string all;
    std::string chunk(kChunk, '\0');
    for (;;) {
#ifdef _WIN32
        const int n = ::_read(fd, chunk.data(), static_cast<unsigned>(chunk.size()));
#else
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
#endif
        if (n == 0) {
            return all;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw ioErrorFromErrno(errno);
        }
        all.append(chunk.data(), static_cast<std::size_t>(n));
    }
}

}  // namespace

SourceBytes readSourceFile(const std::string& path) {
#ifndef _WIN32
    // A pipe, a named pipe or a device (a shell's <(...)) has no size to read by: it is read to
    // its end, as standard input is.
    struct stat st = {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            throw ioErrorFromErrno(errno);
        }
        try {
            SourceBytes all{nullptr, readToEnd(fd)};
            ::close(fd);
            return all;
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
#endif
    return SourceBytes{readWholeFile(path), {}};
}

std::string readStandardInput() {
#ifdef _WIN32
    ::_setmode(0, _O_BINARY);
#endif
    return readToEnd(0);
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    const bool same = std::filesystem::equivalent(pathOf(a), pathOf(b), error);
    return !error && same;
}

std::string folderOf(const std::string& path) {
    const std::filesystem::path parent = pathOf(path).parent_path();
    if (parent.empty()) {
        return ".";
    }
    const std::u8string text = parent.u8string();
    return std::string(text.begin(), text.end());
}

#ifdef _WIN32

namespace {

std::wstring wide(const std::string& utf8) {
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

}  // namespace

struct OutputFile::Handle {
    HANDLE file = INVALID_HANDLE_VALUE;
};

OutputFile::OutputFile(std::string path) : path_(std::move(path)), handle_(new Handle) {
    // A name of its own beside OUT: the process and a count, tried until one is free.
    const std::string& lead = path_;
    for (unsigned attempt = 0;; ++attempt) {
        temporary_ =
            lead + ".tmp" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(attempt);
        // Others may read it meanwhile, and the rename needs it deletable; nobody writes it.
        handle_->file = ::CreateFileW(wide(temporary_).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_->file != INVALID_HANDLE_VALUE) {
            return;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS || attempt > 1000) {
            temporary_.clear();
            throw ioErrorFromWindows(error);
        }
    }
}

OutputFile::~OutputFile() {
    if (handle_->file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle_->file);
    }
    if (!committed_ && !temporary_.empty()) {
        ::DeleteFileW(wide(temporary_).c_str());
    }
}

void OutputFile::writeRaw(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(left, kChunk));
        if (!::WriteFile(handle_->file, p, piece, &written, nullptr)) {
            throw ioErrorFromWindows(::GetLastError());
        }
        if (written == 0) {
            throw IoError(kIoDiskFull);
        }
        p += written;
        left -= written;
    }
}

void OutputFile::commit() {
    flush();
    const HANDLE file = handle_->file;
    handle_->file = INVALID_HANDLE_VALUE;
    if (!::FlushFileBuffers(file) || !::CloseHandle(file)) {
        throw ioErrorFromWindows(::GetLastError());
    }
    // A viewer that has OUT open shares it for deleting (the reader's rules), so the old file
    // gives way to the new one even then.
    if (!::MoveFileExW(wide(temporary_).c_str(), wide(path_).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw ioErrorFromWindows(::GetLastError());
    }
    committed_ = true;
}

#else

struct OutputFile::Handle {
    int fd = -1;
};

OutputFile::OutputFile(std::string path) : path_(std::move(path)), handle_(new Handle) {
    const std::filesystem::path out = pathOf(path_);
    const std::u8string name = out.filename().u8string();
    const std::string folder = folderOf(path_);
    // A hidden name beside OUT, in its folder, so that the rename stays on one file system.
    temporary_ = folder + "/." + std::string(name.begin(), name.end()) + ".XXXXXX";
    handle_->fd = ::mkstemp(temporary_.data());
    if (handle_->fd < 0) {
        const int err = errno;
        temporary_.clear();
        throw ioErrorFromErrno(err);
    }
    // The permissions a newly created file gets (mkstemp's are the owner's only).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(handle_->fd, 0666 & ~mask);
}

OutputFile::~OutputFile() {
    if (handle_->fd >= 0) {
        ::close(handle_->fd);
    }
    if (!committed_ && !temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
}

void OutputFile::writeRaw(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(handle_->fd, p, left);
        if (n > 0) {
            p += n;
            left -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            throw writeError(n < 0 ? errno : ENOSPC);
        }
    }
}

void OutputFile::commit() {
    flush();
    // On the disk before it takes OUT's name: a crash then leaves the old file or the new one.
    if (::fsync(handle_->fd) != 0) {
        throw writeError(errno);
    }
    const int fd = handle_->fd;
    handle_->fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        throw writeError(errno);
    }
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        throw ioErrorFromErrno(errno);
    }
    committed_ = true;
}

#endif

void OutputFile::flush() {
    writeRaw(buffer_);
    buffer_.clear();
}

void OutputFile::write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() < kChunk) {
        buffer_ += bytes;
        return;
    }
    // A large piece (a table's texts) goes out as it is, after what was buffered before it.
    flush();
    writeRaw(bytes);
}

}  // namespace quorvel::build
