// Telling a regular file from one that has no size to ask for, which only POSIX can do by name
// here.
#include "input.h"

#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::dump {

void readInput(GxtState& state) {
    if (readsStandardInput(state.fileName)) {
        state.readGxtToEnd(STDIN_FILENO);
        return;
    }
#ifdef _WIN32
    // Names are UTF-8 here, which the C library's stat does not take: a name is read as a file
    // (a device or a pipe by name reads as empty, as in the viewer); pipes come as standard input.
    state.readGxtFile();
#else
    struct stat st = {};
    if (::stat(state.fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        state.readGxtToEnd();
    } else {
        state.readGxtFile();
    }
#endif
}

}  // namespace quorvel::dump
