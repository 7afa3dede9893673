/*
 * Routes window messages to C++ objects in two ways. A window of its own carries its object's
 * pointer in GWLP_USERDATA, put there at WM_NCCREATE and cleared at WM_NCDESTROY; a system control
 * carries it as the reference data of a subclass. Both links are cut when either side goes, so
 * that no message reaches a destroyed object.
 */
#include "window_base.h"

#include <commctrl.h>

#include <algorithm>

namespace quorvel::win32 {

WindowBase::~WindowBase() {
    if (window_ != nullptr && IsWindow(window_)) {
        // The derived part is already destroyed here, so a message still routed to this object
        // would call the pure virtual onMessage.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

void WindowBase::createWindow(HINSTANCE instance, const wchar_t* className, const wchar_t* title,
                              DWORD style, SIZE outer, HMENU menu) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExW(instance, className, &windowClass) == FALSE) {
        windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &WindowBase::windowProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = className;
        windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        RegisterClassExW(&windowClass);
    }
    // The result is not needed, as windowProc stores the handle. Here `this` is a WindowBase*, the
    // very type windowProc casts back to; a derived pointer could differ under multiple
    // inheritance.
    CreateWindowExW(0, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy,
                    nullptr, menu, instance, this);
}

void WindowBase::destroyWindow() {
    if (window_ != nullptr && IsWindow(window_)) {
        DestroyWindow(window_);
    }
}

LRESULT WindowBase::defaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK WindowBase::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* object =
            static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        object->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    }
    auto* object = reinterpret_cast<WindowBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, come before WM_NCCREATE, when no object is attached
    // yet.
    if (object == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        // The last message: the object no longer has a window.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        const LRESULT result = object->onMessage(message, wParam, lParam);
        // Cleared only after onMessage, whose defaultHandling still needs the handle; the handler
        // must therefore not delete the object.
        object->window_ = nullptr;
        return result;
    }
    return object->onMessage(message, wParam, lParam);
}

// The one subclass id: the procedure and the control tell the subclasses apart.
constexpr UINT_PTR kSubclassId = 1;

SubclassedControls::~SubclassedControls() {
    for (HWND control : controls_) {
        // Controls that outlive the object must lose the subclass, whose reference data would
        // point at freed memory.
        if (IsWindow(control)) {
            RemoveWindowSubclass(control, &SubclassedControls::subclassProc, kSubclassId);
        }
    }
}

void SubclassedControls::subclass(HWND control) {
    if (SetWindowSubclass(control, &SubclassedControls::subclassProc, kSubclassId,
                          reinterpret_cast<DWORD_PTR>(this))) {
        controls_.push_back(control);
    }
}

LRESULT CALLBACK SubclassedControls::subclassProc(HWND control, UINT message, WPARAM wParam,
                                                  LPARAM lParam, UINT_PTR, DWORD_PTR object) {
    auto* self = reinterpret_cast<SubclassedControls*>(object);
    if (message == WM_NCDESTROY) {
        // A subclass goes before its control does.
        RemoveWindowSubclass(control, &SubclassedControls::subclassProc, kSubclassId);
        // Forgotten here so that the destructor does not try a handle the system may have reused.
        self->controls_.erase(std::remove(self->controls_.begin(), self->controls_.end(), control),
                              self->controls_.end());
        return DefSubclassProc(control, message, wParam, lParam);
    }
    // Tests whether there is a result, not its value: a returned 0 counts as handled.
    if (const std::optional<LRESULT> result =
            self->controlMessage(control, message, wParam, lParam)) {
        return *result;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace quorvel::win32
