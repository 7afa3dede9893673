// quorvel-dump: prints what the viewer would show of a GXT file, for scripts, grep and diff.
// It reads the file through the reader's public interface only, as any outside program would.
// The arguments come as the bytes they are, which are UTF-8 on every system the tool runs on.
#include <string_view>
#include <vector>

#include "program.h"

int main(int argc, char** argv) {
    return quorvel::dump::runProgram(std::vector<std::string_view>(argv + 1, argv + argc));
}
