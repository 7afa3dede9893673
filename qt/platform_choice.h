// Which window system the viewer runs on, chosen before the application object exists.
#pragma once

namespace quorvel {

// In a Wayland session that also offers an X server (Xwayland), the viewer runs as an X client:
// there its windows go where the viewer puts them (the main window in the centre of the desktop,
// the about box over the main window, the boxes in the centre of the screen) and the window
// manager draws their frames from the viewer's hints, none of which a Wayland client can ask
// for. Falls back to Wayland when the X server cannot be reached. The user's choice always wins:
// QT_QPA_PLATFORM set, or -platform (--platform) on the command line (platformNamed, as the
// command line's parser found it), leaves everything to the toolkit, as does a session without an
// X server.
void preferX11InWaylandSessions(bool platformNamed);

}  // namespace quorvel
