// Stands for another program that holds a file open without sharing it, for the Windows tests
// (scripts/test-windows.sh):
//     quorvel-hold-file FILE
// opens FILE for reading and writing with share mode 0, says "held" on standard output, and
// keeps it open until its standard input ends. Status 1 when the file cannot be opened.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: quorvel-hold-file FILE\n", stderr);
        return 64;
    }
    const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "quorvel-hold-file: cannot open the file (error %lu)\n",
                     ::GetLastError());
        return 1;
    }
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    char buffer[256];
    DWORD n = 0;
    while (::ReadFile(input, buffer, sizeof buffer, &n, nullptr) && n > 0) {
    }
    ::CloseHandle(file);
    return 0;
}
