// The small base of the viewer's windows: a window class whose procedure finds the object its
// window was made for and hands it each message; and controls subclassed the same way, each
// message offered to the object before the control's own procedure.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

namespace quorvel::win32 {

class WindowBase {
public:
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    HWND handle() const noexcept { return window_; }

protected:
    WindowBase() = default;
    // A window still there is let go of first: its last messages go to the system's handling,
    // the object's being gone. A derived class destroys its window in its own destructor while
    // its handler can still run.
    ~WindowBase();

    // Registers the class (once for the process) and makes a top-level window of it with this
    // outer size; the object gets its messages from the first one (WM_NCCREATE) on.
    void createWindow(HINSTANCE instance, const wchar_t* className, const wchar_t* title,
                      DWORD style, SIZE outer, HMENU menu);
    void destroyWindow();

    // Every message of the window; what it leaves goes to defaultHandling.
    virtual LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    LRESULT defaultHandling(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
};

// Controls (of the system's classes) whose messages the object sees before them.
class SubclassedControls {
public:
    SubclassedControls(const SubclassedControls&) = delete;
    SubclassedControls& operator=(const SubclassedControls&) = delete;

protected:
    SubclassedControls() = default;
    ~SubclassedControls();

    void subclass(HWND control);
    // A message of a subclassed control: its result when handled here, nothing to leave it to
    // the control.
    virtual std::optional<LRESULT> controlMessage(HWND control, UINT message, WPARAM wParam,
                                                  LPARAM lParam) = 0;

private:
    static LRESULT CALLBACK subclassProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR object);

    std::vector<HWND> controls_;
};

}  // namespace quorvel::win32
