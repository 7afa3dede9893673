/*
 * Converts text between UTF-8 and UTF-16 by calling the Win32 converter twice each way, first to
 * measure and then to fill a string of that size.
 */
#include "wide_text.h"

#include <windows.h>

#include <limits>

namespace quorvel::win32 {

std::wstring wideText(std::string_view utf8) {
    // The API takes an int length and rejects zero, so empty or longer text returns empty before
    // the cast.
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    // With an explicit length no terminator is needed or counted: the 3 bytes of U+20AC give 1
    // unit.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), units);
    return wide;
}

std::string utf8Text(std::wstring_view wide) {
    if (wide.empty() || wide.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    // CP_UTF8 requires the last two arguments to be null, or the call fails.
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

}  // namespace quorvel::win32
