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

private:
    unsigned char* data_;
    std::size_t size_;
};

// Shared, so that rows viewing texts in the bytes can outlive a later load.
using SharedBytes = std::shared_ptr<const ByteBuffer>;

// True when the path names something that exists and is not a folder; false for an empty name.
bool FileExists(const std::string& path);

}  // namespace quorvel
