// Windows only: a console shows Unicode text only when it is written to it as UTF-16; bytes
// written to a file or a pipe go out as they are. (Verified under Wine only.)
#pragma once

#include <string_view>

namespace quorvel::dump {

// Whether fd is a console's.
bool isConsole(int fd) noexcept;

// Writes UTF-8 to fd's console as UTF-16. A character cut in two by the buffer's end waits for
// the rest in the next write; bytes that are no UTF-8 show as U+FFFD. Returns 0, or EIO or
// ENOMEM.
int writeConsole(int fd, std::string_view bytes) noexcept;

}  // namespace quorvel::dump
