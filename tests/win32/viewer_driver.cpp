// Drives the Windows viewer from outside, as a test tool or a screen reader does: it starts
// quorvel.exe, finds its windows, sends the controls their own messages and reads them back (the
// list box's items, the list view's cells and the status bar's text, the last two through memory
// in the viewer's process), and checks the main paths: start, a file named at start, the table
// list, a table's rows, type-ahead, the status texts, the message and error boxes, About, Exit.
//
//     viewer_driver QUORVEL_EXE SAMPLE_GXT SAMPLE_TXT SCRATCH_DIR
//
// SAMPLE_TXT holds the sample's rows as table, key and text (UTF-8, a tab between). Prints each
// failed check and ends with status 1 after one.
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "resource_ids.h"
#include "viewer_window.h"

namespace {

using namespace quorvel::win32_driving;

const std::wstring kTitle = L"Quorvel by the Quorvel authors [www.quorvel.example]";

void checkEqual(const std::wstring& got, const std::wstring& want, const std::string& what) {
    check(got == want, what + ": got \"" + narrow(got) + "\", want \"" + narrow(want) + "\"");
}

void checkEqual(long long got, long long want, const std::string& what) {
    check(got == want, what + ": got " + std::to_string(got) + ", want " + std::to_string(want));
}

// A window's place relative to the main window's client area.
RECT placeIn(HWND window, HWND parent) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::string rectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

void checkPlace(HWND window, HWND parent, const RECT& want, const std::string& what) {
    const RECT got = placeIn(window, parent);
    check(EqualRect(&got, &want), what + ": got " + rectText(got) + ", want " + rectText(want));
}

// The text of a message box, and whether it shows an icon: its icon's static, id 20 on Windows
// and stc1 (0x440) in Wine's box, is shown and holds an icon.
struct BoxContent {
    std::wstring text;
    bool icon = false;
};
BoxContent boxContent(HWND box) {
    BoxContent content;
    content.text = windowText(GetDlgItem(box, 0xFFFF));
    for (const int id : {20, 0x440}) {
        HWND icon = GetDlgItem(box, id);
        if (icon != nullptr && IsWindowVisible(icon) &&
            SendMessageW(icon, STM_GETICON, 0, 0) != 0) {
            content.icon = true;
        }
    }
    return content;
}
void pressOk(HWND box) {
    HWND ok = GetDlgItem(box, IDOK);
    PostMessageW(ok != nullptr ? ok : box, BM_CLICK, 0, 0);
}

// The sample's rows by table: key and text.
using Rows = std::vector<std::pair<std::wstring, std::wstring>>;
std::map<std::wstring, Rows> readSampleRows(const std::string& path) {
    std::map<std::wstring, Rows> rows;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string table, key, text;
        std::getline(fields, table, '\t');
        std::getline(fields, key, '\t');
        std::getline(fields, text);
        rows[widen(table)].emplace_back(widen(key), widen(text));
    }
    return rows;
}

void writeFile(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string u32(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

struct Paths {
    std::wstring exe;
    std::wstring sample;
    std::string sampleText;
    std::wstring scratch;
};

// ---------------------------------------------------------------------------------------------
// The cases

void startsEmpty(const Paths& paths) {
    Viewer viewer(paths.exe, std::nullopt);
    if (!viewer.started()) {
        return;
    }
    checkEqual(windowText(viewer.main()), kTitle, "the caption");
    checkEqual(viewer.status(), L"Ready", "the status line at start");
    checkEqual(static_cast<long long>(viewer.tables().size()), 0, "tables at start");
    checkEqual(viewer.rowCount(), 1, "an empty grid's rows (one blank row)");
    checkEqual(viewer.cell(0, 0), L"", "the blank row's key");
    checkEqual(viewer.columnTitle(0), L"Key", "the first column's title");
    checkEqual(viewer.columnTitle(1), L"Value", "the second column's title");
    // The sizes of the main form at 96 dpi.
    RECT client = {};
    GetClientRect(viewer.main(), &client);
    checkEqual(client.right, 732, "the client area's width");
    checkEqual(client.bottom, 578, "the client area's height");
    checkPlace(viewer.list(), viewer.main(), {0, 0, 161, 561}, "the list's place");
    checkPlace(viewer.grid(), viewer.main(), {160, 0, 732, 561}, "the grid's place");
    HWND status = FindWindowExW(viewer.main(), nullptr, L"msctls_statusbar32", nullptr);
    checkPlace(status, viewer.main(), {0, 559, 732, 578}, "the status line's place");
    checkEqual(SendMessageW(viewer.grid(), LVM_GETCOLUMNWIDTH, 0, 0), 73, "the key column's width");
    // Exit ends the program.
    viewer.command(IDM_EXIT);
    check(viewer.waitForExit(), "File > Exit ends the program");
}

void opensTheFileNamedAtStart(const Paths& paths) {
    Viewer viewer(paths.exe, paths.sample);
    if (!viewer.started()) {
        return;
    }
    check(viewer.waitForStatus(paths.sample), "the status line shows the file's path");
    const std::vector<std::wstring> want = {L"MAIN", L"PHRASES", L"PRICES", L"GLOSSARY"};
    check(viewer.tables() == want, "the table list shows the sample's tables in order");
    checkEqual(viewer.chosenTable(), -1, "no table chosen after the load");
    checkEqual(viewer.rowCount(), 1, "the grid is untouched by the load");

    const std::map<std::wstring, Rows> sample = readSampleRows(paths.sampleText);
    // Down chooses the first table; the command shows its rows and ends with the path.
    SetForegroundWindow(viewer.main());
    viewer.key(viewer.list(), VK_DOWN);
    check(waitFor([&] { return viewer.rowCount() == static_cast<int>(sample.at(L"MAIN").size()); }),
          "Down shows MAIN's rows");
    check(viewer.waitForStatus(paths.sample), "the path again after the table is read");
    checkEqual(viewer.chosenTable(), 0, "MAIN chosen");
    const Rows& main = sample.at(L"MAIN");
    for (std::size_t row = 0; row < main.size(); ++row) {
        checkEqual(viewer.cell(static_cast<int>(row), 0), main[row].first,
                   "MAIN's key " + std::to_string(row));
        checkEqual(viewer.cell(static_cast<int>(row), 1), main[row].second,
                   "MAIN's text " + std::to_string(row));
    }

    // Type-ahead: the first name beginning with what was typed, without regard to case.
    struct TypeAheadCase {
        std::wstring typed;
        int chosen;
    };
    const TypeAheadCase cases[] = {{L"pr", 2}, {L"G", 3}, {L"ph", 1}};
    for (const TypeAheadCase& c : cases) {
        // More than the type-ahead's half second since the last key: the prefix starts afresh.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        for (const wchar_t ch : c.typed) {
            viewer.typed(viewer.list(), ch);
        }
        const std::wstring table = want[static_cast<std::size_t>(c.chosen)];
        check(waitFor([&] {
                  return viewer.chosenTable() == c.chosen &&
                         viewer.rowCount() == static_cast<int>(sample.at(table).size()) &&
                         viewer.cell(0, 0) == sample.at(table).front().first;
              }),
              "typing \"" + narrow(c.typed) + "\" shows " + narrow(table));
    }
    checkEqual(viewer.cell(0, 1), sample.at(L"PHRASES").front().second,
               "PHRASES's first text through the code page");
    checkEqual(viewer.status(), paths.sample, "the status line after type-ahead");

    // About: the box, modal, with its labels; OK closes it.
    viewer.command(IDM_ABOUT);
    HWND about = viewer.waitForBox(L"About");
    check(about != nullptr, "About shows the about box");
    if (about != nullptr) {
        check(!IsWindowEnabled(viewer.main()), "the main window takes no input under the box");
        const std::pair<int, std::wstring> labels[] = {
            {IDC_LABEL1, L"QUORVEL"},
            {IDC_LABEL2, L"v0.1"},
            {IDC_LABEL3, L"\u00A9 2008 the Quorvel authors"},
            {IDC_LABEL4, L"Please visit my web site"},
            {IDC_LABEL6, L"www.quorvel.example"},
        };
        for (const auto& [id, text] : labels) {
            checkEqual(windowText(GetDlgItem(about, id)), text,
                       "about label " + std::to_string(id));
        }
        RECT client = {};
        GetClientRect(about, &client);
        checkEqual(client.right, 428, "the about box's width");
        checkEqual(client.bottom, 138, "the about box's height");
        checkPlace(GetDlgItem(about, IDOK), about, {160, 102, 235, 127}, "the OK button's place");
        pressOk(about);
        check(waitFor([&] { return !IsWindow(about) || !IsWindowVisible(about); }),
              "OK closes the about box");
        check(waitFor([&] { return IsWindowEnabled(viewer.main()) != FALSE; }),
              "the main window takes input again");
    }
    viewer.command(IDM_EXIT);
    check(viewer.waitForExit(), "File > Exit ends the program");
}

// A file that cannot be read as GXT: the message, or the error, and the status line after it.
void reportsBadFiles(const Paths& paths) {
    struct BadFile {
        std::string name;
        std::string bytes;
        std::wstring text;
        bool icon;
        bool pathAfter;  // the status line shows the path after the box, or stays at Loading
    };
    const std::string header = std::string(8, '\0') + u32(24);
    const BadFile cases[] = {
        {"eleven.gxt", std::string(11, 'x'), L"Bad GXT file", false, true},
        {"header.gxt", std::string(8, '\0') + u32(1000), L"Bad Header of GXT file", false, true},
        // Two directory records announced, the second one cut off: the range error.
        {"range.gxt",
         header + std::string("ONE\0\0\0\0\0", 8) + u32(0) + std::string("TWO\0\0\0\0\0", 8),
         L"Range check error.", true, false},
    };
    for (const BadFile& c : cases) {
        const std::wstring path = paths.scratch + L"\\" + widen(c.name);
        writeFile(path, c.bytes);
        Viewer viewer(paths.exe, path);
        if (!viewer.started()) {
            continue;
        }
        HWND box = viewer.waitForBox(kTitle);
        check(box != nullptr, c.name + ": a box captioned with the application title");
        if (box == nullptr) {
            continue;
        }
        const BoxContent content = boxContent(box);
        checkEqual(content.text, c.text, c.name + ": the box's text");
        check(content.icon == c.icon, c.name + (c.icon ? ": an error icon" : ": no icon"));
        pressOk(box);
        const std::wstring after = c.pathAfter ? path : L"Loading, please wait...";
        check(viewer.waitForStatus(after), c.name + ": the status line reads " + narrow(after) +
                                               " (reads " + narrow(viewer.status()) + ")");
        viewer.command(IDM_EXIT);
        check(viewer.waitForExit(), c.name + ": File > Exit ends the program");
    }

    // A file another program holds open without sharing it: the run time's I/O error.
    const std::wstring held = paths.scratch + L"\\held.gxt";
    writeFile(held, std::string(16, '\0'));
    HANDLE file = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    check(file != INVALID_HANDLE_VALUE, "the held file is opened");
    {
        Viewer viewer(paths.exe, held);
        if (viewer.started()) {
            HWND box = viewer.waitForBox(kTitle);
            check(box != nullptr, "held file: the error box");
            if (box != nullptr) {
                const BoxContent content = boxContent(box);
                checkEqual(content.text, L"I/O error 32.", "held file: the error's text");
                check(content.icon, "held file: an error icon");
                pressOk(box);
                check(viewer.waitForStatus(L"Loading, please wait..."),
                      "held file: the status line stays at Loading");
            }
        }
    }
    CloseHandle(file);
}

std::wstring clipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) {
        return L"(clipboard not opened)";
    }
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = units;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Find through the bar (Ctrl+F, a query, Enter) and Copy of the row found.
void findsAndCopies(const Paths& paths) {
    Viewer viewer(paths.exe, paths.sample);
    if (!viewer.started() || !viewer.waitForStatus(paths.sample)) {
        check(false, "the sample is loaded");
        return;
    }
    HWND field = GetDlgItem(viewer.main(), IDC_FIND_FIELD);
    HWND note = GetDlgItem(viewer.main(), IDC_FIND_NOTE);
    viewer.command(IDM_FIND);
    check(waitFor([&] { return IsWindowVisible(field) != FALSE; }), "Ctrl+F opens the find bar");
    struct FindCase {
        std::wstring query;
        int table;  // -1: nothing found
        int row;
        std::wstring note;
    };
    const FindCase cases[] = {
        {L"Coffee", 2, 0, L""},
        // Past the last table and round to the first.
        {L"STRA\u00DFE", 1, 1, L"Went on from the top"},
        {L"no such text anywhere", -1, -1, L"Not found"},
    };
    for (const FindCase& c : cases) {
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.query.c_str()));
        viewer.key(field, VK_RETURN);
        const std::string what = "finding \"" + narrow(c.query) + "\"";
        if (c.table < 0) {
            check(waitFor([&] { return windowText(note) == c.note; }),
                  what + ": the bar says " + narrow(c.note));
            continue;
        }
        check(waitFor([&] {
                  return viewer.chosenTable() == c.table &&
                         SendMessageW(viewer.grid(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                      LVNI_FOCUSED) == c.row;
              }),
              what + ": its table chosen and its row current");
        checkEqual(windowText(note), c.note, what + ": the bar's note");
    }
    // Copy text puts the current row's text on the clipboard as Unicode text.
    viewer.command(IDM_COPY_TEXT);
    check(waitFor([&] { return clipboardText() == L"Gr\u00FC\u00DFe aus der Stra\u00DFe."; }),
          "Copy text: the row's text on the clipboard (" + narrow(clipboardText()) + ")");
    viewer.key(field, VK_ESCAPE);
    check(waitFor([&] { return IsWindowVisible(field) == FALSE; }), "Escape closes the find bar");
    viewer.command(IDM_EXIT);
    check(viewer.waitForExit(), "File > Exit ends the program");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // --pose QUORVEL_EXE SAMPLE_GXT: leaves the viewer running with PHRASES shown, for a
    // screenshot.
    if (argc == 4 && std::wstring(argv[1]) == L"--pose") {
        auto* viewer = new Viewer(argv[2], std::wstring(argv[3]));
        viewer->waitForStatus(argv[3]);
        viewer->key(viewer->list(), VK_DOWN);
        viewer->key(viewer->list(), VK_DOWN);
        waitFor([&] { return viewer->chosenTable() == 1 && viewer->rowCount() > 1; });
        return failures == 0 ? 0 : 1;  // the viewer is left running
    }
    if (argc != 5) {
        std::fputs("usage: viewer_driver QUORVEL_EXE SAMPLE_GXT SAMPLE_TXT SCRATCH_DIR\n", stderr);
        return 64;
    }
    const Paths paths{argv[1], argv[2], narrow(argv[3]), argv[4]};
    const std::pair<const char*, void (*)(const Paths&)> cases[] = {
        {"starts empty", startsEmpty},
        {"opens the file named at start", opensTheFileNamedAtStart},
        {"reports bad files", reportsBadFiles},
        {"finds and copies", findsAndCopies},
    };
    for (const auto& [name, run] : cases) {
        const int before = failures;
        run(paths);
        std::printf("%s: %s\n", failures == before ? "ok" : "FAILED", name);
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
