// How every command runs: one at a time on the one thread, except that input met while a command
// handles its waiting messages runs its own command there and then, inside it. Whatever ends a
// command early (the range error, an I/O error, no memory) is shown in the error box, and the
// program goes on; nothing thrown leaves a command. A File > Exit met inside a command closes the
// window once the outermost command has finished.
#pragma once

#include <exception>
#include <string_view>

#include "quorvel/viewer_window.h"

namespace quorvel {

class CommandRunner {
public:
    explicit CommandRunner(ViewerWindow& window) : window_(window) {}
    CommandRunner(const CommandRunner&) = delete;
    CommandRunner& operator=(const CommandRunner&) = delete;

    template <typename Body>
    void run(Body&& body) noexcept {
        {
            const InProgress inProgress(depth_);
            try {
                body();
            } catch (const std::exception& e) {
                reportError(e.what());
            } catch (...) {
                reportError("Unexpected error");
            }
        }
        if (depth_ == 0 && closeRequested_) {
            closeRequested_ = false;
            window_.closeWindow();
        }
    }

    // Asked when the window is about to close: true when it may close now; false inside a
    // command, which then closes the window when it has finished.
    bool mayCloseNow() noexcept;

    // Commands in progress: more than one when input met in a command's message handling runs
    // its own command.
    int depth() const noexcept { return depth_; }

private:
    // However the command ends, it is no longer in progress afterwards.
    struct InProgress {
        explicit InProgress(int& depth) : depth_(depth) { ++depth_; }
        ~InProgress() { --depth_; }
        InProgress(const InProgress&) = delete;
        InProgress& operator=(const InProgress&) = delete;
        int& depth_;
    };

    // The error box's text: the error's with its full stop (withFullStop).
    void reportError(std::string_view text) noexcept;

    ViewerWindow& window_;
    int depth_ = 0;
    bool closeRequested_ = false;
};

}  // namespace quorvel
