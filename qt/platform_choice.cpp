#include "platform_choice.h"

#include <cstdlib>
#include <cstring>

namespace quorvel {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

bool waylandSession() {
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return isSet("WAYLAND_DISPLAY") || (type != nullptr && std::strcmp(type, "wayland") == 0);
}

}  // namespace

void preferX11InWaylandSessions(bool platformNamed) {
    if (platformNamed || isSet("QT_QPA_PLATFORM") || !isSet("DISPLAY") || !waylandSession()) {
        return;
    }
    // The toolkit tries the platforms in this order and takes the first that starts.
    setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
}

}  // namespace quorvel
