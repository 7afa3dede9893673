// Lets the application handle the messages waiting in the middle of a command, so that a status
// text just set is painted before the work starts.
#pragma once

namespace quorvel {

// Handles every waiting event of the thread, those that arrive meanwhile included, until none is
// left; input met here runs its command here. Then paints every visible window.
void processWaitingMessages();

}  // namespace quorvel
