// Writing UTF-8 to a Windows console with WriteConsoleW.
#include "windows_console.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>

namespace quorvel::dump {

namespace {

HANDLE handleOf(int fd) noexcept {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// How much of `bytes` does not end inside a UTF-8 sequence.
std::size_t wholeUtf8(std::string_view bytes) noexcept {
    const std::size_t n = bytes.size();
    std::size_t back = 0;
    // Steps back over at most three continuation bytes (10xxxxxx), as many as the longest sequence
    // has after its lead byte.
    while (back < 3 && back < n &&
           (static_cast<unsigned char>(bytes[n - 1 - back]) & 0xC0) == 0x80) {
        ++back;
    }
    // Empty input, or nothing but continuation bytes: there is no lead byte to wait on, so
    // everything counts as whole.
    if (back == n) {
        return n;
    }
    const auto lead = static_cast<unsigned char>(bytes[n - 1 - back]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Text ending in E2 82 gives back 1 and length 3; 3 > 2, so both bytes are left out and n - 2
    // is returned.
    return length > back + 1 ? n - 1 - back : n;
}

}  // namespace

bool isConsole(int fd) noexcept {
    const HANDLE handle = handleOf(fd);
    DWORD mode = 0;
    // Other character devices, such as NUL, pass the file type test too; GetConsoleMode fails on
    // them.
    return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR &&
           ::GetConsoleMode(handle, &mode) != 0;
}

int writeConsole(int fd, std::string_view bytes) noexcept {
    const HANDLE console = handleOf(fd);
    // One tail for each standard stream, so that a character cut on standard output is not joined
    // to text for standard error.
    static std::string pendingOfStream[3];
    std::string pendingOfOther;
    std::string& pending = fd >= 0 && fd < 3 ? pendingOfStream[fd] : pendingOfOther;
    try {
        std::string text = pending + std::string(bytes);
        const std::size_t whole = wholeUtf8(text);
        pending = text.substr(whole);
        text.resize(whole);
        std::size_t at = 0;
        while (at < text.size()) {
            // Pieces well below what a console takes in one write, cut between characters.
            std::size_t piece = std::min<std::size_t>(text.size() - at, 1 << 14);
            piece = wholeUtf8(std::string_view(text).substr(at, piece));
            const int size = static_cast<int>(piece);
            // Without a buffer this call only counts the UTF-16 units, which sizes the string the
            // next call fills.
            const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data() + at, size, nullptr, 0);
            std::wstring wide(static_cast<std::size_t>(n), L'\0');
            ::MultiByteToWideChar(CP_UTF8, 0, text.data() + at, size, wide.data(), n);
            const wchar_t* from = wide.data();
            DWORD left = static_cast<DWORD>(wide.size());
            while (left > 0) {
                DWORD written = 0;
                // A write may take fewer units than offered, so the loop goes on from where it
                // stopped; a write that took none counts as failed, or the loop would not end.
                if (!::WriteConsoleW(console, from, left, &written, nullptr) || written == 0) {
                    return EIO;
                }
                from += written;
                left -= written;
            }
            at += piece;
        }
    } catch (const std::bad_alloc&) {
        // The strings above may throw, and an exception leaving a noexcept function would end the
        // process.
        return ENOMEM;
    }
    return 0;
}

}  // namespace quorvel::dump
