// Placing a window by its outer frame on a window manager that frames windows.
#pragma once

#include <functional>
#include <optional>

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace quorvel {

// Where a window's outer frame goes, given the frame's size.
using FramePosition = std::function<QPoint(const QSize& frame)>;

// Until the window manager has framed a window, the toolkit knows only the window's inside: a
// position given then places the inside, and the frame lands off by the frame's edges. This
// moves the window once more, the first time the window manager states the frame's edges after
// the window is shown, so that its frame stands where `position` says. Without an X window
// manager's frame (the offscreen platform, a Wayland compositor) it does nothing.
void placeFrameWhenFramed(QWidget& window, FramePosition position);

// Whether windows go where the program puts them, framed by an X window manager; false where
// the window system places them itself (a Wayland compositor) or frames nothing (offscreen).
bool placedByWindowManager();

// The window's outer frame on the screen as its X window manager states it, or nothing where no
// window manager has framed it.
std::optional<QRect> managedFrame(const QWidget& window);

}  // namespace quorvel
