// An array of trivially copyable values that grows in place where it can: a large block moves by
// remapping its pages (on Windows, grows into the room its region was reserved with), so growing
// to millions of values neither copies them nor touches fresh memory twice, as a doubling
// std::vector would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include <quorvel/large_memory.h>

namespace quorvel {

template <typename T>
class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowingArray() = default;
    GrowingArray(const GrowingArray&) = delete;
    GrowingArray& operator=(const GrowingArray&) = delete;
    ~GrowingArray() { freeLarge(data_, capacity_ * sizeof(T)); }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const T* data() const noexcept { return data_; }
    const T& operator[](std::size_t i) const noexcept { return data_[i]; }
    const T& back() const noexcept { return data_[size_ - 1]; }

    void append(const T* values, std::size_t n) {
        if (capacity_ - size_ < n) {
            grow(n);
        }
        if (n > 0) {
            std::memcpy(data_ + size_, values, n * sizeof(T));
        }
        size_ += n;
    }
    void push_back(const T& value) { append(&value, 1); }

    // Empties the array and gives its memory back.
    void release() noexcept {
        freeLarge(data_, capacity_ * sizeof(T));
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    void grow(std::size_t n) {
        std::size_t capacity = capacity_ < 64 ? 64 : capacity_ + capacity_ / 2;
        if (capacity - size_ < n) {
            capacity = size_ + n;
        }
        if (capacity < size_ || capacity > SIZE_MAX / sizeof(T)) {
            throw std::bad_alloc();
        }
        data_ = static_cast<T*>(growLarge(data_, capacity_ * sizeof(T), capacity * sizeof(T)));
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace quorvel
