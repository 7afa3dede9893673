#include "quorvel/command_runner.h"

namespace quorvel {

bool CommandRunner::mayCloseNow() noexcept {
    if (depth_ > 0) {
        closeRequested_ = true;
        return false;
    }
    return true;
}

void CommandRunner::reportError(std::string_view text) noexcept {
    try {
        window_.showErrorBox(withFullStop(text));
    } catch (...) {
        // The error box itself failed (no memory left for its text): the command still ends
        // here and the program goes on.
    }
}

}  // namespace quorvel
