#include "platform_choice.h"

#include <cstdlib>
#include <cstring>

namespace quorvel {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

bool platformOnCommandLine(int argc, char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        // The toolkit takes its options with one dash or two, the value after it or after "=".
        const char* arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-') {
            ++arg;
        }
        if (std::strcmp(arg, "-platform") == 0 || std::strncmp(arg, "-platform=", 10) == 0) {
            return true;
        }
    }
    return false;
}

bool waylandSession() {
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return isSet("WAYLAND_DISPLAY") || (type != nullptr && std::strcmp(type, "wayland") == 0);
}

}  // namespace

void preferX11InWaylandSessions(int argc, char* const* argv) {
    if (isSet("QT_QPA_PLATFORM") || platformOnCommandLine(argc, argv) || !isSet("DISPLAY") ||
        !waylandSession()) {
        return;
    }
    // The toolkit tries the platforms in this order and takes the first that starts.
    setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
}

}  // namespace quorvel
