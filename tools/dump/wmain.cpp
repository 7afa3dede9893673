// quorvel-dump on Windows: UTF-16 arguments and binary standard streams (windows_entry.h).
#include <string>
#include <string_view>
#include <vector>

#include "program.h"
#include "windows_entry.h"

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::string> arguments = quorvel::tools::startOnWindows(argc, argv);
    return quorvel::dump::runProgram(
        std::vector<std::string_view>(arguments.begin(), arguments.end()));
}
