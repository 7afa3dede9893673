#include "frame_placement.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace quorvel {

namespace {

// The frame's edges around the window as the window manager states them (the window manager
// sets _NET_FRAME_EXTENTS when it frames a window), or nothing where there is no such frame.
// The toolkit's own idea of the frame is not used: it is worked out from the window tree, and
// read at the wrong moment it stays at zero, or worse, for the window's whole first showing.
std::optional<QMargins> frameExtents(const QWidget& window) {
    if (!placedByWindowManager() || window.windowHandle() == nullptr) {
        return std::nullopt;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return std::nullopt;
    }
    static const char kName[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr);
    if (atom == nullptr) {
        return std::nullopt;
    }
    const xcb_atom_t extentsAtom = atom->atom;
    std::free(atom);
    if (extentsAtom == XCB_ATOM_NONE) {
        return std::nullopt;  // no window manager has ever set it
    }
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), extentsAtom,
                         XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    std::optional<QMargins> extents;
    if (reply != nullptr && reply->format == 32 && reply->value_len == 4) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // Left, right, top, bottom.
        extents = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                           static_cast<int>(v[3]));
    }
    std::free(reply);
    return extents;
}

// Watches the window and its native window until the frame is known, places the frame, and
// goes away.
class FramePlacer : public QObject {
public:
    FramePlacer(QWidget& window, FramePosition position)
        : QObject(&window), window_(&window), position_(std::move(position)) {
        window.installEventFilter(this);
        watchNativeWindow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
                watchNativeWindow();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Expose:
            case QEvent::WindowActivate:
            case QEvent::ActivationChange:
                placeIfFramed();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watchNativeWindow() {
        if (QWindow* native = window_->windowHandle(); native != nullptr && native != native_) {
            native->installEventFilter(this);
            native_ = native;
        }
    }

    void placeIfFramed() {
        if (done_ || !window_->isVisible() || native_ == nullptr) {
            return;
        }
        const std::optional<QMargins> extents = frameExtents(*window_);
        if (!extents) {
            return;  // not framed yet
        }
        done_ = true;
        const QSize outer = window_->size().grownBy(*extents);
        const QPoint inside = position_(outer) + QPoint(extents->left(), extents->top());
        if (inside != window_->geometry().topLeft()) {
            native_->setPosition(inside);
        }
        native_->removeEventFilter(this);
        window_->removeEventFilter(this);
        deleteLater();
    }

    QWidget* window_;
    QPointer<QWindow> native_;
    FramePosition position_;
    bool done_ = false;
};

}  // namespace

bool placedByWindowManager() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

std::optional<QRect> managedFrame(const QWidget& window) {
    if (!window.isVisible()) {
        return std::nullopt;
    }
    const std::optional<QMargins> extents = frameExtents(window);
    if (!extents) {
        return std::nullopt;
    }
    return window.geometry().marginsAdded(*extents);
}

void placeFrameWhenFramed(QWidget& window, FramePosition position) {
    // Elsewhere no window manager states a frame (a Wayland compositor places the windows
    // itself): nothing is watched for, and nothing waits.
    if (!placedByWindowManager()) {
        return;
    }
    new FramePlacer(window, std::move(position));
}

}  // namespace quorvel
