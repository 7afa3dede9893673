// The loaded bytes, and the file-existence test that decides whether a name is read at all.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace quorvel {

class ByteBuffer {
public:
    explicit ByteBuffer(std::size_t size);  // contents are left unset until filled
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer();
    const unsigned char* data() const noexcept { return data_; }
    unsigned char* data() noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }

    // For filling a buffer whose final size is not known beforehand: the bytes that fit
    // without growing, and growing to hold at least `capacity` bytes (the contents are kept,
    // the new part is left unset). Throws std::bad_alloc when the memory cannot be had.
    std::size_t capacity() const noexcept { return capacity_; }
    void reserve(std::size_t capacity);
    // The first `size` bytes (at most the capacity) are the contents from now on.
    void resize(std::size_t size) noexcept { size_ = size; }

private:
    unsigned char* data_;
    std::size_t size_;
    std::size_t capacity_;  // what the block was allocated or last grown with
};

// Shared, so that rows viewing texts in the bytes can outlive a later load.
using SharedBytes = std::shared_ptr<const ByteBuffer>;

// True when the path names something that exists and is not a folder; false for an empty name.
bool FileExists(const std::string& path);
// True when the path names a folder.
bool FolderExists(const std::string& path);

// The whole content of the file at `path`, read as the viewer reads a GXT file (one read, no
// lock taken). Throws IoError.
SharedBytes readWholeFile(const std::string& path);

}  // namespace quorvel
