// quorvel-dump on Windows: the arguments come as UTF-16 (wmain), so that a file of any name can
// be named, and the standard streams are switched to binary: in the C library's text mode a
// line's end would be written CR LF and standard input would end at a Ctrl-Z byte.
#include <fcntl.h>
#include <io.h>
#include <unistd.h>
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "program.h"

namespace {

// An argument as UTF-8, the form every name and text takes inside the tool.
std::string utf8Argument(const wchar_t* argument) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, argument, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, argument, -1, utf8.data(), n, nullptr, nullptr);
    utf8.pop_back();  // the terminator
    return utf8;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        ::_setmode(fd, _O_BINARY);
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(utf8Argument(argv[i]));
    }
    return quorvel::dump::runProgram(
        std::vector<std::string_view>(arguments.begin(), arguments.end()));
}
