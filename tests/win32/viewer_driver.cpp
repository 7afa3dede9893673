// Drives the Windows viewer from outside, as a test tool or a screen reader does: it starts
// quorvel.exe, finds its windows, sends the controls their own messages and reads them back (the
// list box's items, the list view's cells and the status bar's text, the last two through memory
// in the viewer's process), and checks the main paths: start, a file named at start, the table
// list, a table's rows, type-ahead, the status texts, the message and error boxes, About, Exit;
// the command line's options and its boxes; the comparison panel.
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

#include "gxt_builder.h"
#include "resource_ids.h"
#include "viewer_driving.h"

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

// A GXT file of these tables (name, then key and text), each in a tagged block.
using Table = std::pair<std::string, std::vector<std::pair<std::uint32_t, std::string>>>;
std::string gxtFile(const std::vector<Table>& tables) {
    const auto directorySize = static_cast<std::uint32_t>(12 * tables.size());
    std::string blocks;
    std::string directory;
    for (const auto& [name, rows] : tables) {
        std::string texts;
        std::string records;
        for (const auto& [key, text] : rows) {
            records += u32(static_cast<std::uint32_t>(texts.size())) + u32(key);
            texts += text + '\0';
        }
        std::string record = name.substr(0, 8);
        record.resize(8, '\0');
        directory += record + u32(12 + directorySize + static_cast<std::uint32_t>(blocks.size()));
        blocks += "TKEY" + u32(static_cast<std::uint32_t>(records.size())) + records +
                  std::string(8, '\0') + texts;
    }
    return std::string(8, '\0') + u32(directorySize) + directory + blocks;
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
    checkEqual(viewer.status(1), L"", "the layout part at start");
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
            {IDC_TITLE_LABEL, L"QUORVEL"},
            {IDC_VERSION_LABEL, L"v0.1"},
            {IDC_COPYRIGHT_LABEL, L"\u00A9 2008 the Quorvel authors"},
            {IDC_VISIT_LABEL, L"Please visit my web site"},
            {IDC_ADDRESS_LABEL, L"www.quorvel.example"},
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

// --help, --version and usage errors are answered in a box before any window (the program has
// no console), and end the program with their status.
void answersTheCommandLineInBoxes(const Paths& paths) {
    struct Case {
        std::vector<std::wstring> args;
        std::wstring text;  // what the box's text starts with
        long long status;
    };
    const std::wstring usage = L"\nusage: quorvel [FILE]";
    const Case cases[] = {
        {{L"--version"}, L"quorvel " + widen(QUORVEL_VERSION) + L"\n", 0},
        {{L"--help"}, L"usage: quorvel [FILE]", 0},
        {{L"--bogus"}, L"quorvel: unknown option --bogus" + usage, 64},
        // Windows' controls take no options of their own.
        {{L"-platform", L"offscreen"}, L"quorvel: unknown option -platform" + usage, 64},
        {{L"a.gxt", L"b.gxt"}, L"quorvel: more than one file: b.gxt" + usage, 64},
        {{L"--compare", L"b.gxt"}, L"quorvel: --compare needs a FILE to compare" + usage, 64},
        {{L"a.gxt", L"--names"}, L"quorvel: --names needs a LIST" + usage, 64},
        {{L"--code-page", L"1249"}, L"quorvel: --code-page needs one of 874, 1250, ", 64},
        {{L"--help", L"a.gxt"}, L"quorvel: --help takes no other arguments" + usage, 64},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::wstring& arg : c.args) {
            what += " " + narrow(arg);
        }
        Viewer viewer(paths.exe, c.args, false);
        HWND box = viewer.waitForBox(kTitle);
        check(box != nullptr, what + ": a box captioned with the application title");
        if (box == nullptr) {
            continue;
        }
        const BoxContent content = boxContent(box);
        checkEqual(content.text.substr(0, c.text.size()), c.text, what + ": the box's text");
        check(content.icon, what + ": the box has an icon");
        check(viewer.findTopLevel(L"TForm1", std::nullopt) == nullptr, what + ": no main window");
        if (c.args == std::vector<std::wstring>{L"--help"}) {
            for (const wchar_t* option :
                 {L"--compare OTHER", L"--other-code-page N", L"--names LIST",
                  L"--characters TABLE", L"--code-page N", L"--version", L"message box"}) {
                check(content.text.find(option) != std::wstring::npos,
                      what + ": the help names " + narrow(option));
            }
        }
        pressOk(box);
        check(viewer.waitForExit(), what + ": OK ends the program");
        checkEqual(viewer.exitStatus(), c.status, what + ": the status");
    }
}

// A name given at start that is no file: a box says why once the window is shown (the caption
// names the program, so the text does not), and the window stays as after a plain start.
void reportsANameThatIsNoFile(const Paths& paths) {
    const std::wstring missing = paths.scratch + L"\\missing.gxt";
    const std::wstring folder = paths.scratch + L"\\folder.gxt";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring sample = paths.sample;
    struct Case {
        std::vector<std::wstring> args;
        std::wstring text;
        std::wstring status;  // the status line after the box
    };
    const Case cases[] = {
        {{missing}, missing + L": No such file or directory", L"Ready"},
        {{L"--", folder}, folder + L": Is a directory", L"Ready"},
        // The file opens; the comparison does not start.
        {{sample, L"--compare", missing}, missing + L": No such file or directory", sample},
    };
    for (const Case& c : cases) {
        const std::string what = narrow(c.args.back());
        Viewer viewer(paths.exe, c.args);
        if (!viewer.started()) {
            continue;
        }
        HWND box = viewer.waitForBox(kTitle);
        check(box != nullptr, what + ": a box over the window");
        if (box == nullptr) {
            continue;
        }
        const BoxContent content = boxContent(box);
        checkEqual(content.text, c.text, what + ": the box's text");
        check(IsWindowVisible(viewer.main()) != FALSE, what + ": the window shown under the box");
        pressOk(box);
        check(viewer.waitForStatus(c.status), what + ": the status line reads " + narrow(c.status));
        check(IsWindowVisible(GetDlgItem(viewer.main(), IDC_COMPARE_ROWS)) == FALSE,
              what + ": no comparison");
        viewer.command(IDM_EXIT);
        check(viewer.waitForExit(), what + ": File > Exit ends the program");
    }
}

// --names: the grid gains the Name column with the names of the keys the list holds; a list that
// cannot be read gets its box, and the file opens all the same.
void loadsTheNamesListedAtStart(const Paths& paths) {
    const std::wstring file = paths.scratch + L"\\names.gxt";
    writeFile(file, gxtFile({{"MAIN", {{0x111859D1, "Hello one"}, {2, "Two"}}}}));
    const std::wstring list = paths.scratch + L"\\names.txt";
    writeFile(list, "# the names\nhello_1\nGREETING\n");
    {
        Viewer viewer(paths.exe, {L"--names", list, file});
        if (!viewer.started() || !viewer.waitForStatus(file)) {
            check(false, "names: the file is loaded");
            return;
        }
        checkEqual(viewer.columnTitle(1), L"Name", "names: the second column's title");
        checkEqual(viewer.columnTitle(2), L"Value", "names: the third column's title");
        SetForegroundWindow(viewer.main());
        viewer.key(viewer.list(), VK_DOWN);
        check(waitFor([&] { return viewer.rowCount() == 2; }), "names: Down shows MAIN's rows");
        const std::wstring want[2][3] = {{L"111859D1", L"hello_1", L"Hello one"},
                                         {L"00000002", L"", L"Two"}};
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column) {
                checkEqual(viewer.cell(row, column), want[row][column],
                           "names: cell " + std::to_string(row) + "," + std::to_string(column));
            }
        }
        viewer.command(IDM_EXIT);
        check(viewer.waitForExit(), "names: File > Exit ends the program");
    }
    const std::wstring missing = paths.scratch + L"\\no-names.txt";
    Viewer viewer(paths.exe, {L"--names", missing, file});
    if (!viewer.started()) {
        return;
    }
    HWND box = viewer.waitForBox(kTitle);
    check(box != nullptr, "a missing names list: its box");
    if (box != nullptr) {
        check(boxContent(box).text.find(L"no-names.txt") != std::wstring::npos,
              "a missing names list: the box names it (" + narrow(boxContent(box).text) + ")");
        pressOk(box);
    }
    check(viewer.waitForStatus(file), "a missing names list: the file opens all the same");
    checkEqual(viewer.columnTitle(1), L"Value", "a missing names list: no Name column");
    viewer.command(IDM_EXIT);
    check(viewer.waitForExit(), "a missing names list: File > Exit ends the program");
}

// --code-page and --characters: the texts through the characters chosen at start; a table that
// cannot be read gets its box, and the file opens through the standard characters.
void showsTheCharactersChosenAtStart(const Paths& paths) {
    const std::wstring table = paths.scratch + L"\\bad-table.txt";
    writeFile(table, "not a table line\n");
    struct Case {
        std::vector<std::wstring> args;
        std::wstring phrase;  // PHRASES's first text
        bool box;
    };
    const Case cases[] = {
        {{L"--code-page", L"1251", paths.sample},
         L"Caf\u0439 cr\u0438me, s\u2019il vous pla\u043Et.",
         false},
        {{L"--characters", table, paths.sample},
         L"Caf\u00E9 cr\u00E8me, s\u2019il vous pla\u00EEt.",
         true},
    };
    for (const Case& c : cases) {
        const std::string what = narrow(c.args[0]) + " " + narrow(c.args[1]);
        Viewer viewer(paths.exe, c.args);
        if (!viewer.started()) {
            continue;
        }
        if (c.box) {
            HWND box = viewer.waitForBox(kTitle);
            check(box != nullptr, what + ": the box of a table that cannot be read");
            if (box != nullptr) {
                check(boxContent(box).text.find(L"bad-table.txt") != std::wstring::npos,
                      what + ": the box names the table (" + narrow(boxContent(box).text) + ")");
                pressOk(box);
            }
        }
        check(viewer.waitForStatus(paths.sample), what + ": the sample is loaded");
        SetForegroundWindow(viewer.main());
        viewer.key(viewer.list(), VK_DOWN);
        viewer.key(viewer.list(), VK_DOWN);
        check(waitFor([&] { return viewer.chosenTable() == 1 && viewer.rowCount() == 6; }),
              what + ": PHRASES shown");
        checkEqual(viewer.cell(0, 1), c.phrase, what + ": PHRASES's first text");
        viewer.command(IDM_EXIT);
        check(viewer.waitForExit(), what + ": File > Exit ends the program");
    }
}

// FILE --compare OTHER --other-code-page 1251: OTHER's texts through code page 1251, FILE's
// through Windows-1252 (byte C6 is Ж there, Æ here).
void comparesThroughTheOtherFilesCodePage(const Paths& paths) {
    const std::wstring file = paths.scratch + L"\\original.gxt";
    const std::wstring other = paths.scratch + L"\\translation.gxt";
    writeFile(file, gxtFile({{"MAIN", {{1, "\xC6sop"}}}}));
    writeFile(other, gxtFile({{"MAIN", {{1, "\xC6\xE8\xE2"}}}}));
    Viewer viewer(paths.exe, {file, L"--compare", other, L"--other-code-page", L"1251"});
    if (!viewer.started() || !viewer.waitForStatus(file)) {
        check(false, "other code page: the file is loaded");
        return;
    }
    HWND rows = GetDlgItem(viewer.main(), IDC_COMPARE_ROWS);
    check(waitFor([&] { return IsWindowVisible(rows) != FALSE; }),
          "other code page: the panel shows");
    checkEqual(SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0), 1LL, "other code page: one row");
    checkEqual(viewer.cell(rows, 0, 3), L"\u00C6sop", "other code page: the file's text");
    checkEqual(viewer.cell(rows, 0, 4), L"\u0416\u0438\u0432", "other code page: the other text");
    viewer.command(IDM_EXIT);
    check(viewer.waitForExit(), "other code page: File > Exit ends the program");
}

// Compare with…: the other file's name typed in the open dialog, and OK. False when the dialog
// did not come.
bool compareThroughTheDialog(const Viewer& viewer, const std::wstring& other) {
    viewer.command(IDM_COMPARE);
    HWND dialog = viewer.waitForBox(L"Open");
    check(dialog != nullptr, "Compare with...: the open dialog");
    if (dialog == nullptr) {
        return false;
    }
    // The file name field: a combo box (cmb13) in the Explorer-style dialog, an edit (edt1) in
    // the older one.
    HWND name = GetDlgItem(dialog, 0x47C);
    if (name == nullptr) {
        name = GetDlgItem(dialog, 0x480);
    }
    check(name != nullptr, "Compare with...: the dialog's file name field");
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(other.c_str()));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return true;
}

// FILE --compare OTHER: the panel with its title, the kinds' boxes and counts, the rows of the
// kinds checked, the table list's marks; a box checked lists its kind too, Enter goes to a row,
// Escape ends the comparison.
void comparesWithTheFileNamedAtStart(const Paths& paths) {
    const std::wstring file = paths.scratch + L"\\english.gxt";
    const std::wstring other = paths.scratch + L"\\french.gxt";
    writeFile(
        file,
        gxtFile({{"MAIN", {{1, "Hello"}, {2, "~1~ points"}, {3, "Only here"}, {6, "Caf\xE9"}}},
                 {"OTHER", {{5, "x"}, {7, "same"}}}}));
    writeFile(other,
              gxtFile({{"MAIN", {{1, "Hello"}, {2, "points"}, {4, "New"}, {6, "Caf\xE9 cr\xE8me"}}},
                       {"OTHER", {{5, "y"}, {7, "same"}}}}));
    Viewer viewer(paths.exe, {file, L"--compare", other});
    if (!viewer.started() || !viewer.waitForStatus(file)) {
        check(false, "compare: the file is loaded");
        return;
    }
    HWND main = viewer.main();
    HWND rows = GetDlgItem(main, IDC_COMPARE_ROWS);
    check(waitFor([&] { return IsWindowVisible(rows) != FALSE; }), "compare: the panel shows");
    checkEqual(windowText(GetDlgItem(main, IDC_COMPARE_TITLE)), L"Compared with french.gxt:",
               "compare: the panel's title");
    struct Box {
        std::wstring text;
        bool checked;
    };
    const Box boxes[] = {{L"Missing (1)", true},
                         {L"Added (1)", true},
                         {L"Same (2)", false},
                         {L"Changed (3)", true},
                         {L"Tokens (1)", false}};
    for (int k = 0; k < 5; ++k) {
        HWND box = GetDlgItem(main, IDC_COMPARE_KIND + k);
        checkEqual(windowText(box), boxes[k].text, "compare: box " + std::to_string(k));
        check((SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) == boxes[k].checked,
              "compare: box " + narrow(boxes[k].text) +
                  (boxes[k].checked ? " checked" : " not checked"));
    }
    const std::vector<std::vector<std::wstring>> want = {
        {L"Changed", L"MAIN", L"00000002", L"~1~ points", L"points"},
        {L"Missing", L"MAIN", L"00000003", L"Only here", L""},
        {L"Changed", L"MAIN", L"00000006", L"Caf\u00E9", L"Caf\u00E9 cr\u00E8me"},
        {L"Added", L"MAIN", L"00000004", L"", L"New"},
        {L"Changed", L"OTHER", L"00000005", L"x", L"y"},
    };
    checkEqual(SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0), static_cast<long long>(want.size()),
               "compare: the rows listed");
    for (std::size_t row = 0; row < want.size(); ++row) {
        for (std::size_t column = 0; column < want[row].size(); ++column) {
            checkEqual(viewer.cell(rows, static_cast<int>(row), static_cast<int>(column)),
                       want[row][column],
                       "compare: cell " + std::to_string(row) + "," + std::to_string(column));
        }
    }
    const auto marks = [&] {
        return std::vector<LRESULT>{SendMessageW(viewer.list(), LB_GETITEMDATA, 0, 0),
                                    SendMessageW(viewer.list(), LB_GETITEMDATA, 1, 0)};
    };
    check(marks() == std::vector<LRESULT>{4, 1}, "compare: the tables marked 4 and 1");
    checkEqual(viewer.tables().front(), L"MAIN", "compare: the list's names unchanged");

    // Enter on the first row, current and holding the keyboard since the panel opened: its
    // table chosen and its row current in the grid.
    SetForegroundWindow(main);
    viewer.key(rows, VK_RETURN);
    check(waitFor([&] {
              return viewer.chosenTable() == 0 && viewer.rowCount() == 4 &&
                     SendMessageW(viewer.grid(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                  LVNI_FOCUSED) == 1;
          }),
          "compare: Enter goes to MAIN's row 00000002");

    // A double-click on the last row: OTHER chosen, its row current.
    RemoteBlock place(viewer.process(), sizeof(RECT));
    RECT bounds = {LVIR_BOUNDS, 0, 0, 0};
    place.write(0, &bounds, sizeof bounds);
    SendMessageW(rows, LVM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(place.address()));
    place.read(0, &bounds, sizeof bounds);
    PostMessageW(rows, WM_LBUTTONDBLCLK, MK_LBUTTON,
                 MAKELPARAM(bounds.left + 5, (bounds.top + bounds.bottom) / 2));
    check(waitFor([&] {
              return viewer.chosenTable() == 1 && viewer.rowCount() == 2 &&
                     SendMessageW(viewer.grid(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                  LVNI_FOCUSED) == 0;
          }),
          "compare: a double-click goes to OTHER's row 00000005");

    // Same checked: its rows join the list, and the marks follow.
    HWND same = GetDlgItem(main, IDC_COMPARE_KIND + 2);
    PostMessageW(same, BM_CLICK, 0, 0);
    check(waitFor([&] { return SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0) == 7; }),
          "compare: Same checked lists 7 rows");
    const std::vector<LRESULT> fiveAndTwo{5, 2};
    check(waitFor([&] { return marks() == fiveAndTwo; }), "compare: the tables marked 5 and 2");
    checkEqual(windowText(same), L"Same (2)", "compare: the counts stay");

    // Escape in the panel (on the box just clicked) ends the comparison: the panel closes, the
    // marks go.
    viewer.key(same, VK_ESCAPE);
    check(waitFor([&] { return IsWindowVisible(rows) == FALSE; }),
          "compare: Escape closes the panel");
    check(waitFor([&] { return marks() == std::vector<LRESULT>{0, 0}; }), "compare: the marks go");

    // Compare with… asks for the other file in the open dialog: the file name typed there and
    // OK start the comparison again.
    if (compareThroughTheDialog(viewer, other)) {
        check(waitFor([&] { return IsWindowVisible(rows) != FALSE; }),
              "Compare with...: the panel shows again");
        check(waitFor([&] { return marks() == fiveAndTwo; }),
              "Compare with...: the kinds checked before, and their marks");
    }
    viewer.command(IDM_EXIT);
    check(viewer.waitForExit(), "compare: File > Exit ends the program");
}

// The kinds' check boxes at the window's first size, with counts of five digits: each box as wide
// as the control itself says its check mark and its text need (BCM_GETIDEALSIZE, asked in the
// viewer's memory), none touching the next, all left of the close button. A box narrower than
// its text cuts its count off ("Changed (1391" for 13911), which reads as a wrong count. The
// boxes are checked after a first comparison and again after Compare with… has changed their
// counts while the panel is shown.
void sizesTheKindsBoxesToTheirTexts(const Paths& paths) {
    // 13911 pairs whose texts differ, 218 of them in their tokens too; one entry only the file
    // holds, one only the other. Against the few file, all but one entry are missing.
    std::vector<std::pair<std::uint32_t, std::string>> mine = {{1, "only here"}};
    std::vector<std::pair<std::uint32_t, std::string>> theirs = {{2, "only there"}};
    for (std::uint32_t key = 10; key < 10 + 13911; ++key) {
        const bool tokens = key < 10 + 218;
        mine.emplace_back(key, tokens ? "~1~ text" : "text");
        theirs.emplace_back(key, "other text");
    }
    const std::wstring file = paths.scratch + L"\\many.gxt";
    const std::wstring few = paths.scratch + L"\\few.gxt";
    const std::wstring other = paths.scratch + L"\\many-other.gxt";
    writeFile(file, gxtFile({{"MAIN", mine}}));
    writeFile(few, gxtFile({{"MAIN", {{1, "only here"}}}}));
    writeFile(other, gxtFile({{"MAIN", theirs}}));
    Viewer viewer(paths.exe, {file, L"--compare", few});
    if (!viewer.started() || !viewer.waitForStatus(file)) {
        check(false, "boxes: the file is loaded");
        return;
    }
    HWND main = viewer.main();
    check(waitFor([&] { return IsWindowVisible(GetDlgItem(main, IDC_COMPARE_ROWS)) != FALSE; }),
          "boxes: the panel shows");
    RemoteBlock ideal(viewer.process(), sizeof(SIZE));
    const auto boxesFit = [&](const std::vector<std::wstring>& texts) {
        check(waitFor([&] { return windowText(GetDlgItem(main, IDC_COMPARE_KIND)) == texts[0]; }),
              "boxes: the counts of " + narrow(texts[0]));
        LONG previousRight = -1;
        for (int k = 0; k < 5; ++k) {
            HWND box = GetDlgItem(main, IDC_COMPARE_KIND + k);
            const std::string what = "boxes: " + narrow(texts[k]);
            checkEqual(windowText(box), texts[k], what + ": the text");
            const SIZE none = {0, 0};
            ideal.write(0, &none, sizeof none);
            SIZE wanted = none;
            if (SendMessageW(box, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(ideal.address()))) {
                ideal.read(0, &wanted, sizeof wanted);
            }
            check(wanted.cx > 0, what + ": the control tells its ideal size");
            const RECT place = placeIn(box, main);
            check(place.right - place.left >= wanted.cx,
                  what + ": wide enough for its text (" + std::to_string(place.right - place.left) +
                      " pixels, the text needs " + std::to_string(wanted.cx) + ")");
            check(place.left > previousRight,
                  what + ": apart from the box before it (its left " + std::to_string(place.left) +
                      ", that box's right " + std::to_string(previousRight) + ")");
            previousRight = place.right;
        }
        const RECT close = placeIn(GetDlgItem(main, IDC_COMPARE_CLOSE), main);
        check(previousRight <= close.left,
              "boxes: the last box left of the close button, with " + narrow(texts[0]));
    };
    boxesFit({L"Missing (13911)", L"Added (0)", L"Same (1)", L"Changed (0)", L"Tokens (0)"});
    if (compareThroughTheDialog(viewer, other)) {
        boxesFit({L"Missing (1)", L"Added (1)", L"Same (0)", L"Changed (13911)", L"Tokens (218)"});
    }
    viewer.command(IDM_EXIT);
    check(viewer.waitForExit(), "boxes: File > Exit ends the program");
}

// At other dots per inch than 96 (the prefix's LogPixels): the window and its controls scaled;
// then WM_DPICHANGED, as when the window moves to a monitor
// of 96 dpi: the window at the place suggested, the sizes at 96 dpi again.
void scalesToTheDpi(const std::wstring& exe, int dpi) {
    Viewer viewer(exe, std::nullopt);
    if (!viewer.started()) {
        return;
    }
    HWND main = viewer.main();
    HWND status = FindWindowExW(main, nullptr, L"msctls_statusbar32", nullptr);
    const auto sizes = [&](int at, const std::string& what) {
        const auto px = [at](int pixels) { return MulDiv(pixels, at, 96); };
        RECT client = {};
        GetClientRect(main, &client);
        checkEqual(client.right, px(732), what + ": the client area's width");
        checkEqual(client.bottom, px(578), what + ": the client area's height");
        const int listHeight = px(578) - px(19) + px(2);
        checkPlace(viewer.list(), main, {0, 0, px(161), listHeight}, what + ": the list's place");
        checkPlace(viewer.grid(), main, {px(160), 0, px(732), listHeight},
                   what + ": the grid's place");
        checkPlace(status, main, {0, px(578) - px(19), px(732), px(578)},
                   what + ": the status line's place");
        checkEqual(SendMessageW(viewer.grid(), LVM_GETCOLUMNWIDTH, 0, 0), px(73),
                   what + ": the key column's width");
        checkEqual(SendMessageW(viewer.list(), LB_GETITEMHEIGHT, 0, 0), px(13),
                   what + ": the list's item height");
    };
    sizes(dpi, "at " + std::to_string(dpi) + " dpi");

    // The system's message: the new dots per inch and the window's suggested place, in the
    // viewer's memory as the system passes it.
    RECT outer = {};
    RECT client = {};
    GetWindowRect(main, &outer);
    GetClientRect(main, &client);
    const RECT suggested = {outer.left + 10, outer.top + 10,
                            outer.left + 10 + (outer.right - outer.left) - client.right + 732,
                            outer.top + 10 + (outer.bottom - outer.top) - client.bottom + 578};
    RemoteBlock block(viewer.process(), sizeof suggested);
    block.write(0, &suggested, sizeof suggested);
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(96, 96),
                 reinterpret_cast<LPARAM>(block.address()));
    GetWindowRect(main, &outer);
    checkEqual(outer.left, suggested.left, "after WM_DPICHANGED: the window's left");
    checkEqual(outer.top, suggested.top, "after WM_DPICHANGED: the window's top");
    sizes(96, "after WM_DPICHANGED to 96 dpi");
    // The about box follows the main window's dots per inch.
    viewer.command(IDM_ABOUT);
    HWND about = viewer.waitForBox(L"About");
    check(about != nullptr, "after WM_DPICHANGED: About shows the about box");
    if (about != nullptr) {
        RECT box = {};
        GetClientRect(about, &box);
        checkEqual(box.right, 428, "after WM_DPICHANGED: the about box's width");
        checkEqual(box.bottom, 138, "after WM_DPICHANGED: the about box's height");
        checkPlace(GetDlgItem(about, IDOK), about, {160, 102, 235, 127},
                   "after WM_DPICHANGED: the OK button's place");
        pressOk(about);
        check(waitFor([&] { return !IsWindow(about) || !IsWindowVisible(about); }),
              "after WM_DPICHANGED: OK closes the about box");
    }
    viewer.command(IDM_EXIT);
    check(viewer.waitForExit(), "File > Exit ends the program");
}

// Every layout's keys and texts: a named file's names and a wide file's 16-bit texts in the grid
// (a pair of units as one character, an unpaired surrogate as U+FFFD), and the status line's
// layout part naming each (startsEmpty: empty before a file is read).
void showsEveryLayout(const Paths& paths) {
    using quorvel::testing::makeNamedGxt;
    using quorvel::testing::makeWideGxt;
    const std::u16string odd = u"\u00e9\U0001F600 \xD800x";
    const std::wstring oddShown = L"\u00e9\U0001F600 \uFFFDx";
    struct Case {
        std::string name;
        std::vector<unsigned char> bytes;
        std::wstring part;
        std::wstring rows[2][2];
    };
    const Case cases[] = {
        {"named",
         makeNamedGxt({{"MAIN", {{"T\xC9ST", u"plain"}, {"ODD_1", odd}}}}),
         L"named \u00b7 16-bit texts",
         {{L"T\u00c9ST", L"plain"}, {L"ODD_1", oddShown}}},
        {"wide",
         makeWideGxt({{"MAIN", {{0xAB, odd}, {0x12345678, u"\u0416"}}}}),
         L"wide \u00b7 16-bit texts",
         {{L"000000AB", oddShown}, {L"12345678", L"\u0416"}}},
    };
    for (const Case& c : cases) {
        const std::wstring file =
            paths.scratch + L"\\" + std::wstring(c.name.begin(), c.name.end()) + L".gxt";
        writeFile(file, std::string(c.bytes.begin(), c.bytes.end()));
        Viewer viewer(paths.exe, std::optional<std::wstring>(file));
        if (!viewer.started() || !viewer.waitForStatus(file)) {
            check(false, c.name + ": the file is loaded");
            continue;
        }
        checkEqual(viewer.status(1), c.part, c.name + ": the layout part");
        SetForegroundWindow(viewer.main());
        viewer.key(viewer.list(), VK_DOWN);
        check(waitFor([&] { return viewer.rowCount() == 2; }), c.name + ": Down shows MAIN's rows");
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                checkEqual(viewer.cell(row, column), c.rows[row][column],
                           c.name + ": cell " + std::to_string(row) + "," + std::to_string(column));
            }
        }
        // The status texts stay the first part's alone.
        checkEqual(viewer.status(), file, c.name + ": the status line after the table");
        viewer.command(IDM_EXIT);
        check(viewer.waitForExit(), c.name + ": File > Exit ends the program");
    }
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
    // --dpi N QUORVEL_EXE: the checks at N dots per inch (the prefix set to them).
    if (argc == 4 && std::wstring(argv[1]) == L"--dpi") {
        scalesToTheDpi(argv[3], std::stoi(argv[2]));
        std::printf("%s: scales to %ls dpi\n", failures == 0 ? "ok" : "FAILED", argv[2]);
        return failures == 0 ? 0 : 1;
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
        {"answers the command line in boxes", answersTheCommandLineInBoxes},
        {"reports a name that is no file", reportsANameThatIsNoFile},
        {"loads the names listed at start", loadsTheNamesListedAtStart},
        {"shows the characters chosen at start", showsTheCharactersChosenAtStart},
        {"compares with the file named at start", comparesWithTheFileNamedAtStart},
        {"compares through the other file's code page", comparesThroughTheOtherFilesCodePage},
        {"sizes the kinds' boxes to their texts", sizesTheKindsBoxesToTheirTexts},
        {"shows every layout", showsEveryLayout},
    };
    for (const auto& [name, run] : cases) {
        const int before = failures;
        run(paths);
        std::printf("%s: %s\n", failures == before ? "ok" : "FAILED", name);
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
