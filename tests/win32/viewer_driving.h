// The Windows viewer seen from another Windows program, as a test tool or a screen reader sees
// it: the program started, its windows found, the controls' texts read back (the list view's and
// the status bar's through memory in the viewer's process). Shared by the viewer's driver and the
// benchmark's timing program.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::win32_driving {

// Each waitFor call gets this whole budget to itself, so a run of failing waits adds up.
inline constexpr auto kTimeout = std::chrono::seconds(20);

// Being an inline variable, this is one count shared by every source file that includes the
// header; check only ever raises it.
inline int failures = 0;

// UTF-16 to UTF-8 in two passes: the first call only measures, the second fills a string of that
// size. The length is passed explicitly, so no terminator is counted: L"é" is one unit in and two
// bytes out.
inline std::string narrow(const std::wstring& wide) {
    // The conversion call treats a length of 0 as an error, so empty text has to return before it.
    if (wide.empty()) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), s.data(), n,
                        nullptr, nullptr);
    return s;
}

// The reverse of narrow, with the same measure-then-fill passes and the same early return for
// empty input.
inline std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// A failed check is counted and printed but does not stop the caller, so code after it still runs
// and must cope with what was missing.
inline void check(bool ok, const std::string& what) {
    if (!ok) {
        ++failures;
        std::printf("FAILED: %s\n", what.c_str());
    }
}

// Waits for a condition, polling every `poll`, up to the time-out.
inline bool waitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds poll = std::chrono::milliseconds(20)) {
    // The steady clock keeps the deadline right even if the system time is changed during the
    // wait.
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(poll);
    }
    // One last look after the deadline catches a condition that came true during the final sleep.
    // The condition can therefore run once more than the loop did, and side effects in it, such as
    // storing a found window, must tolerate repeats.
    return condition();
}

inline std::wstring windowText(HWND window) {
    // The buffer starts zeroed, so a window that does not answer within 5 seconds gives an empty
    // string instead of blocking the caller. Longer texts are cut to 4095 units plus the
    // terminator.
    wchar_t text[4096] = {};
    SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000,
                        nullptr);
    return text;
}

inline std::wstring className(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// Memory in the viewer's process, for the messages whose answers the system does not carry
// across processes (a list view's and a status bar's texts).
class RemoteBlock {
public:
    // The process handle is borrowed, not owned: it must stay open until this block is destroyed,
    // because the destructor frees the memory through it.
    RemoteBlock(HANDLE process, std::size_t size)
        : process_(process),
          block_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
    }
    ~RemoteBlock() {
        if (block_ != nullptr) {
            // MEM_RELEASE requires a size of 0 and gives back the whole reservation.
            VirtualFreeEx(process_, block_, 0, MEM_RELEASE);
        }
    }
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;
    // This address is meaningful only inside the other process. Here it may be passed in messages
    // or to the read and write calls, but never dereferenced.
    char* address() const { return static_cast<char*>(block_); }
    void write(std::size_t at, const void* data, std::size_t size) const {
        WriteProcessMemory(process_, address() + at, data, size, nullptr);
    }
    void read(std::size_t at, void* data, std::size_t size) const {
        ReadProcessMemory(process_, address() + at, data, size, nullptr);
    }

private:
    HANDLE process_;
    void* block_;
};

// Counted in UTF-16 units, not bytes: 8192 units take 16384 bytes, hence the sizeof(wchar_t)
// factors wherever a block is sized.
inline constexpr std::size_t kTextUnits = 8192;

// No file gives an empty list, so the viewer is started with no argument at all rather than with
// an empty one.
inline std::vector<std::wstring> fileArgument(const std::optional<std::wstring>& file) {
    return file ? std::vector<std::wstring>{*file} : std::vector<std::wstring>{};
}

class Viewer {
public:
    // Starts the viewer with these arguments and, with `window`, waits for its main window,
    // looking every `poll`.
    Viewer(const std::wstring& exe, const std::vector<std::wstring>& args, bool window = true,
           std::chrono::milliseconds poll = std::chrono::milliseconds(20)) {
        // Each part is wrapped in quotes so that spaces do not split it: the argument my file
        // becomes "my file" and arrives as one.
        std::wstring commandLine = L"\"" + exe + L"\"";
        for (const std::wstring& arg : args) {
            commandLine += L" \"" + arg + L"\"";
        }
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        // CreateProcessW may modify the command line in place, which is why it gets the string's
        // writable buffer. On failure process_ keeps its zeroes, and the destructor then has
        // nothing to close.
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &process_)) {
            check(false, "the viewer starts");
            return;
        }
        // Without a window the handles below stay null and started() is false; process(),
        // waitForExit() and exitStatus() still work.
        if (!window) {
            return;
        }
        // The condition stores the window as it tests for it, so main_ is set as soon as the wait
        // succeeds and stays null if it times out.
        waitFor([this] { return (main_ = findTopLevel(L"TForm1", std::nullopt)) != nullptr; },
                poll);
        check(main_ != nullptr, "the main window appears");
        // The enumeration also descends into nested children, so controls inside panels are
        // reached. The first list view met is kept, while a later list box or status bar would
        // replace an earlier one.
        EnumChildWindows(
            main_,
            [](HWND child, LPARAM self) -> BOOL {
                auto* viewer = reinterpret_cast<Viewer*>(self);
                const std::wstring name = className(child);
                if (name == L"ListBox") {
                    viewer->list_ = child;
                } else if (name == L"SysListView32" && viewer->grid_ == nullptr) {
                    viewer->grid_ = child;
                } else if (name == L"msctls_statusbar32") {
                    viewer->status_ = child;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(this));
        check(list_ != nullptr && grid_ != nullptr && status_ != nullptr,
              "the list box, the list view and the status bar are found");
    }
    // The viewer with `file` (if any) on its command line.
    Viewer(const std::wstring& exe, const std::optional<std::wstring>& file,
           std::chrono::milliseconds poll = std::chrono::milliseconds(20))
        : Viewer(exe, fileArgument(file), true, poll) {}
    // A viewer still running is ended here, so a test that stops early leaves no process behind.
    ~Viewer() {
        if (process_.hProcess != nullptr) {
            // A zero time-out makes this a pure query: WAIT_TIMEOUT means the process has not
            // exited yet.
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process_.hProcess, 0);
                // TerminateProcess only starts the ending, so this waits up to 5 seconds for it to
                // finish before the handles are closed.
                WaitForSingleObject(process_.hProcess, 5000);
            }
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
    }
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    bool started() const { return main_ != nullptr && list_ != nullptr; }
    HWND main() const { return main_; }
    HWND list() const { return list_; }
    HWND grid() const { return grid_; }
    HWND statusBar() const { return status_; }
    HANDLE process() const { return process_.hProcess; }

    // A top-level window of the viewer's thread by class (and title).
    HWND findTopLevel(const std::wstring& cls, const std::optional<std::wstring>& title) const {
        // Carries the criteria in and the result out through the callback's single LPARAM. It
        // lives on this stack frame, which is enough because EnumThreadWindows returns only after
        // its last callback.
        struct Search {
            DWORD thread;
            std::wstring cls;
            std::optional<std::wstring> title;
            HWND found = nullptr;
        } search{process_.dwThreadId, cls, title};
        EnumThreadWindows(
            process_.dwThreadId,
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                // The title is tested last, so only visible windows of the right class are sent a
                // text request. Without a title, the first such window matches.
                if (IsWindowVisible(window) && className(window) == s->cls &&
                    (!s->title || windowText(window) == *s->title)) {
                    s->found = window;
                    // FALSE ends the enumeration at the first match.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    // #32770 is the system's dialog class, which message boxes use too. The title must match
    // exactly, and the result is null if no such box shows before the time-out.
    HWND waitForBox(const std::wstring& title) const {
        HWND box = nullptr;
        waitFor([&] { return (box = findTopLevel(L"#32770", title)) != nullptr; });
        return box;
    }

    // Posted rather than sent: a command that opens a modal box would otherwise hold the caller
    // until the box closed, and the caller could not go on to find and answer it.
    void command(int id) const { PostMessageW(main_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    // A part's text: the status texts' (0), or the layout part at the right (1).
    std::wstring status(int part = 0) const {
        RemoteBlock block(process_.hProcess, kTextUnits * sizeof(wchar_t));
        // The low word is the text's length; the high word holds the drawing style and has to be
        // masked off.
        const DWORD length = LOWORD(SendMessageW(status_, SB_GETTEXTLENGTHW, part, 0));
        // SB_GETTEXTW takes no buffer size, so the length is checked beforehand. At most 8191
        // units pass, which with the terminator exactly fill the block's 8192.
        if (length >= kTextUnits) {
            return L"(too long)";
        }
        SendMessageW(status_, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(block.address()));
        std::wstring text(length, L'\0');
        block.read(0, text.data(), length * sizeof(wchar_t));
        return text;
    }
    // Every poll reads part 0 afresh through a new remote block, and the text must be equal as a
    // whole, not merely contain the wanted words.
    bool waitForStatus(const std::wstring& want) const {
        return waitFor([&] { return status() == want; });
    }

    std::vector<std::wstring> tables() const {
        std::vector<std::wstring> names;
        const LRESULT count = SendMessageW(list_, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t name[512] = {};
            // The system itself carries list box texts across processes, so a local buffer works
            // here and no RemoteBlock is needed.
            SendMessageW(list_, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
            names.emplace_back(name);
        }
        return names;
    }
    // Gives LB_ERR, which is -1, when nothing is selected.
    int chosenTable() const { return static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0)); }

    int rowCount() const { return static_cast<int>(SendMessageW(grid_, LVM_GETITEMCOUNT, 0, 0)); }
    std::wstring cell(HWND view, int row, int column) const {
        // One block holds both pieces: the LVITEMW at offset 0 and the text buffer straight after
        // it. The struct is copied byte for byte, so both programs must lay it out alike, pointer
        // size included.
        RemoteBlock block(process_.hProcess, sizeof(LVITEMW) + kTextUnits * sizeof(wchar_t));
        LVITEMW item = {};
        item.iSubItem = column;
        item.cchTextMax = static_cast<int>(kTextUnits);
        // The viewer's list view writes through this pointer, so it must be an address in the
        // viewer's process, not a local one.
        item.pszText = reinterpret_cast<wchar_t*>(block.address() + sizeof(LVITEMW));
        block.write(0, &item, sizeof item);
        const auto length =
            static_cast<std::size_t>(SendMessageW(view, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                                  reinterpret_cast<LPARAM>(block.address())));
        // The reply is the number of units copied; the cap keeps the read below within the text
        // part of the block.
        std::wstring text(std::min(length, kTextUnits), L'\0');
        block.read(sizeof(LVITEMW), text.data(), text.size() * sizeof(wchar_t));
        return text;
    }
    std::wstring cell(int row, int column) const { return cell(grid_, row, column); }
    std::wstring columnTitle(int column) const {
        RemoteBlock block(process_.hProcess, sizeof(LVCOLUMNW) + 256 * sizeof(wchar_t));
        LVCOLUMNW lvc = {};
        lvc.mask = LVCF_TEXT;
        lvc.cchTextMax = 256;
        lvc.pszText = reinterpret_cast<wchar_t*>(block.address() + sizeof(LVCOLUMNW));
        block.write(0, &lvc, sizeof lvc);
        SendMessageW(grid_, LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(block.address()));
        wchar_t title[256] = {};
        // Reads one unit less than the array holds, 510 of 512 bytes, so the last element stays
        // zero and the title is always terminated.
        block.read(sizeof(LVCOLUMNW), title, sizeof title - sizeof(wchar_t));
        return title;
    }

    // Keys as the user types them into a control: posted, so they reach the viewer's loop.
    void key(HWND control, WPARAM virtualKey) const {
        PostMessageW(control, WM_KEYDOWN, virtualKey, 1);
        // The low bits are a repeat count of 1; the two top bits mark the key as previously down
        // and now released, as a real key-up has them.
        PostMessageW(control, WM_KEYUP, virtualKey, 0xC0000001);
    }
    // Posts the finished character directly, with no key-down or key-up around it.
    void typed(HWND control, wchar_t c) const { PostMessageW(control, WM_CHAR, c, 1); }

    bool waitForExit() const {
        // The limit is 20 seconds, written separately from kTimeout: changing one does not change
        // the other.
        return WaitForSingleObject(process_.hProcess, 20000) == WAIT_OBJECT_0;
    }

    // Meaningful only after waitForExit() has succeeded, since a running process reports
    // STILL_ACTIVE (259). The value stays unsigned when widened: 0xC0000005 comes back as
    // 3221225477, not as a negative number.
    long long exitStatus() const {
        DWORD status = 0;
        GetExitCodeProcess(process_.hProcess, &status);
        return status;
    }

private:
    // Owns the process and thread handles, closed in the destructor. Its thread id is what limits
    // findTopLevel to the viewer's first thread.
    PROCESS_INFORMATION process_ = {};
    HWND main_ = nullptr;
    HWND list_ = nullptr;
    HWND grid_ = nullptr;
    HWND status_ = nullptr;
};

}  // namespace quorvel::win32_driving
