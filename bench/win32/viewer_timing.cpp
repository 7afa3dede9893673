// Times the Windows viewer from outside, as its user sees it: started without a file, the
// benchmark's large file dropped on its window, then the big table chosen in the list.
//
//     quorvel-viewer-timing QUORVEL_EXE FILE
//
// One run, printed as "desktop=S start=S open=S show=S started=S rows=N" (seconds):
//   desktop  this program's own hidden window made, before any clock: under Wine the first
//          window after the last one closed may wait about 10 s for the desktop's process to
//          start again; with this window open through the run the viewer's starts find it up;
//   start  the viewer started without a file until its status line answers "Ready";
//   open   FILE dropped on that viewer's window (WM_DROPFILES, sent, as Explorer's drop
//          arrives) until its status line shows the path: the file read and its tables listed,
//          as File > Open does once its dialog is answered;
//   show   the first table chosen as a click in the list chooses it (the list box's selection and
//          its LBN_SELCHANGE notification, sent, so that it returns when the viewer has handled
//          it) until the status line shows the path again and the window has painted;
//   started  a second viewer started with FILE on its command line until its status line shows
//          the path (its start and the open together).
// Ends with status 1 when a step did not happen as expected.
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "resource_ids.h"
#include "viewer_window.h"

namespace {

using namespace quorvel::win32_driving;
using Clock = std::chrono::steady_clock;

constexpr auto kPoll = std::chrono::milliseconds(1);

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void exitViewer(const Viewer& viewer) {
    viewer.command(IDM_EXIT);
    check(viewer.waitForExit(), "File > Exit ends the viewer");
}

// Drops `file` on the viewer's main window: a DROPFILES block (the path in UTF-16, a second
// terminator ending the list) in the viewer's own memory, and WM_DROPFILES with it, sent, so
// that it returns once the drop is answered. DragFinish hands the block to GlobalFree, which
// refuses memory it did not give; the zeros before the block keep that refusal harmless, and
// the block is freed here.
void dropFile(const Viewer& viewer, const std::wstring& file) {
    constexpr std::size_t kAt = 64;
    DROPFILES header = {};
    header.pFiles = sizeof header;
    header.fWide = TRUE;
    const std::size_t pathBytes = (file.size() + 2) * sizeof(wchar_t);
    RemoteBlock block(viewer.process(), kAt + sizeof header + pathBytes);
    block.write(kAt, &header, sizeof header);
    block.write(kAt + sizeof header, file.c_str(), (file.size() + 1) * sizeof(wchar_t));
    SendMessageW(viewer.main(), WM_DROPFILES, reinterpret_cast<WPARAM>(block.address() + kAt), 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: quorvel-viewer-timing QUORVEL_EXE FILE\n", stderr);
        return 64;
    }
    const std::wstring exe = argv[1];
    const std::wstring file = argv[2];

    const auto d = Clock::now();
    GetDesktopWindow();
    HWND own = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    check(own != nullptr, "this program's hidden window is made");
    const double desktop = since(d);

    double start = 0;
    double open = 0;
    double show = 0;
    int rows = 0;
    {
        const auto t = Clock::now();
        Viewer viewer(exe, std::nullopt, kPoll);
        check(viewer.started() && waitFor([&] { return viewer.status() == L"Ready"; }, kPoll),
              "the viewer starts and says Ready");
        start = since(t);

        const auto u = Clock::now();
        dropFile(viewer, file);
        check(waitFor([&] { return viewer.status() == file; }, kPoll),
              "the viewer shows the dropped file's path after reading it");
        RedrawWindow(viewer.main(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        open = since(u);
        check(viewer.tables().size() > 1, "the table list is filled");

        const auto v = Clock::now();
        SendMessageW(viewer.list(), LB_SETCURSEL, 0, 0);
        SendMessageW(viewer.main(), WM_COMMAND, MAKEWPARAM(IDC_TABLE_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(viewer.list()));
        check(waitFor([&] { return viewer.status() == file; }, kPoll),
              "the path again once the table is read");
        RedrawWindow(viewer.main(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        show = since(v);
        rows = viewer.rowCount();
        check(viewer.chosenTable() == 0, "the first table chosen");
        exitViewer(viewer);
    }

    double started = 0;
    {
        const auto t = Clock::now();
        Viewer viewer(exe, file, kPoll);
        check(viewer.started() && waitFor([&] { return viewer.status() == file; }, kPoll),
              "the viewer started with the file shows its path after reading it");
        started = since(t);
        exitViewer(viewer);
    }
    DestroyWindow(own);
    if (failures != 0) {
        return 1;
    }
    std::printf("desktop=%.6f start=%.6f open=%.6f show=%.6f started=%.6f rows=%d\n", desktop,
                start, open, show, started, rows);
    return 0;
}
