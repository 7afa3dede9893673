// Times the Windows viewer from outside, as its user sees it: started with the benchmark's large
// file on its command line, then the big table chosen in the list.
//
//     quorvel-viewer-timing QUORVEL_EXE FILE
//
// One run, printed as "desktop=S start=S open=S show=S rows=N" (seconds):
//   desktop  this program's own hidden window made, before any clock: under Wine the first
//          window after the last one closed may wait about 10 s for the desktop's process to
//          start again; with this window open through the run the viewer's starts find it up;
//   start  the viewer started without a file until its status line answers "Ready": what
//          starting the program costs, for taking it off `open`;
//   open   the viewer started with FILE until its status line shows the path (the file read and
//          its tables listed);
//   show   the first table chosen as a click in the list chooses it (the list box's selection and
//          its LBN_SELCHANGE notification, sent, so that it returns when the viewer has handled
//          it) until the status line shows the path again and the window has painted.
// Ends with status 1 when a step did not happen as expected.
#include <windows.h>

#include <commctrl.h>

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
    {
        const auto t = Clock::now();
        Viewer viewer(exe, std::nullopt, kPoll);
        check(viewer.started() && waitFor([&] { return viewer.status() == L"Ready"; }, kPoll),
              "the viewer starts and says Ready");
        start = since(t);
        exitViewer(viewer);
    }

    double open = 0;
    double show = 0;
    int rows = 0;
    {
        const auto t = Clock::now();
        Viewer viewer(exe, file, kPoll);
        check(viewer.started() && waitFor([&] { return viewer.status() == file; }, kPoll),
              "the viewer shows the file's path after reading it");
        open = since(t);
        check(viewer.tables().size() > 1, "the table list is filled");

        const auto u = Clock::now();
        SendMessageW(viewer.list(), LB_SETCURSEL, 0, 0);
        SendMessageW(viewer.main(), WM_COMMAND, MAKEWPARAM(IDC_LISTBOX1, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(viewer.list()));
        check(waitFor([&] { return viewer.status() == file; }, kPoll),
              "the path again once the table is read");
        RedrawWindow(viewer.main(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        show = since(u);
        rows = viewer.rowCount();
        check(viewer.chosenTable() == 0, "the first table chosen");
        exitViewer(viewer);
    }
    DestroyWindow(own);
    if (failures != 0) {
        return 1;
    }
    std::printf("desktop=%.6f start=%.6f open=%.6f show=%.6f rows=%d\n", desktop, start, open, show,
                rows);
    return 0;
}
