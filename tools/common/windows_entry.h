// What both command-line programs do first on Windows: take their arguments as UTF-16 (wmain),
// so that a file of any name can be named, and switch the standard streams to binary, since in
// the C library's text mode a line's end would be written CR LF and standard input would end at
// a Ctrl-Z byte.
#pragma once

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <unistd.h>
#include <windows.h>

#include <string>
#include <vector>

namespace quorvel::tools {

// The arguments after the program's name, as UTF-8, the form every name and text takes inside
// the programs; the standard streams binary from here on.
inline std::vector<std::string> startOnWindows(int argc, wchar_t** argv) {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        ::_setmode(fd, _O_BINARY);
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const int n = ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, utf8.data(), n, nullptr, nullptr);
        utf8.pop_back();  // the terminator
        arguments.push_back(std::move(utf8));
    }
    return arguments;
}

}  // namespace quorvel::tools

#endif
