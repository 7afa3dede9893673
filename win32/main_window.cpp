#include "main_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

#include <quorvel/application_title.h>
#include "about_box.h"
#include "context_menu.h"
#include "controls.h"
#include "dialogs.h"
#include "form_font.h"
#include "resource_ids.h"
#include "wide_text.h"

namespace {

using quorvel::win32::utf8Text;
using quorvel::win32::wideText;

// Placement inside the client area at 96 dpi: the list on the left, the grid overlapping it by
// one pixel, both reaching down under the top two pixels of the status line.
constexpr int kListWidth = 161;
constexpr int kGridLeft = 160;
constexpr int kStatusHeight = 19;
constexpr int kUnderStatusLine = 2;
// The status line's layout part, at its right: room for "lettered · 16-bit texts" and the grip.
constexpr int kLayoutPartWidth = 150;

// A file dropped on the window, opened once the drop has been answered.
constexpr UINT kOpenDroppedFile = WM_APP + 1;
// An action of runSoon's, run when messages are handled next.
constexpr UINT kRunSoon = WM_APP + 2;

// Something that posts a new message for each one it handles would keep the handling of waiting
// messages going for ever; past this many the command goes on.
constexpr int kMostWaitingMessages = 100000;

}  // namespace

MainWindow::MainWindow(quorvel::GxtState& state, HINSTANCE instance)
    : state_(state), core_(state, *this, findBar_, comparePanel_) {
    dpi_ = quorvel::win32::screenDpi();
    font_ = quorvel::win32::createFormFont(dpi_);
    createWindow(instance);
    // Made in the order Tab goes through them.
    tableList_.create(handle(), font_, dpi_, core_.shown(), [this] { showChosenTable(); });
    grid_.create(handle(), font_, dpi_, core_.shown());
    createStatusLine();
    findBar_.create(handle(), font_, dpi_, core_.find(), tableList_, [this] { placeClientArea(); });
    comparePanel_.create(handle(), font_, dpi_, core_.compare(), tableList_,
                         [this] { placeClientArea(); });
    accelerators_ = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
    // Files dragged from Explorer.
    DragAcceptFiles(handle(), TRUE);
    built_ = true;
    placeClientArea();
    keyboardFocus_ = tableList_.handle();
}

MainWindow::~MainWindow() {
    // While the panels are still there to take the controls' last messages.
    destroyWindow();
    if (accelerators_ != nullptr) {
        DestroyAcceleratorTable(accelerators_);
    }
    DeleteObject(font_);
}

int MainWindow::scaled(int pixels) const {
    return quorvel::win32::scaledPixels(pixels, dpi_);
}

// ---------------------------------------------------------------------------------------------
// Building the window

void MainWindow::createWindow(HINSTANCE instance) {
    mainMenu_ = LoadMenuW(instance, MAKEINTRESOURCEW(IDR_MAINMENU));
    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT outer = {0, 0, scaled(kClientWidth), scaled(kClientHeight)};
    AdjustWindowRectEx(&outer, style, TRUE, 0);
    WindowBase::createWindow(instance, kClassName, wideText(quorvel::kApplicationTitle).c_str(),
                             style, {outer.right - outer.left, outer.bottom - outer.top},
                             mainMenu_);
}

void MainWindow::createStatusLine() {
    // Placed by the window, not by itself: it lies over the bottom two pixels of the list and
    // the grid.
    statusLine_ = quorvel::win32::createControl(
        handle(), 0, STATUSCLASSNAMEW, L"",
        WS_VISIBLE | SBARS_SIZEGRIP | CCS_NOPARENTALIGN | CCS_NORESIZE, IDC_STATUS_LINE);
    placeStatusParts(scaled(kClientWidth));
    setStatusText(quorvel::kReady);
}

// The texts' part takes the width the layout part leaves; the layout part is a part of its own,
// so that the first part's texts stay as they are.
void MainWindow::placeStatusParts(int w) {
    const int rights[] = {std::max(0, w - scaled(kLayoutPartWidth)), -1};
    SendMessageW(statusLine_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(rights));
}

void MainWindow::changeDpi(int dpi, const RECT& suggested) {
    if (dpi > 0 && dpi != dpi_) {
        dpi_ = dpi;
        HFONT oldFont = font_;
        font_ = quorvel::win32::createFormFont(dpi_);
        tableList_.changeDpi(font_, dpi_);
        grid_.changeDpi(font_, dpi_);
        findBar_.changeDpi(font_, dpi_);
        comparePanel_.changeDpi(font_, dpi_);
        DeleteObject(oldFont);
    }
    SetWindowPos(handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    placeClientArea();
    RedrawWindow(handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
}

void MainWindow::show(int showCommand) {
    // In the centre of the desktop.
    RECT outer = {};
    GetWindowRect(handle(), &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int left =
        GetSystemMetrics(SM_XVIRTUALSCREEN) + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2;
    const int top =
        GetSystemMetrics(SM_YVIRTUALSCREEN) + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2;
    SetWindowPos(handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(handle(), showCommand);
    UpdateWindow(handle());
    SetFocus(tableList_.handle());
}

// ---------------------------------------------------------------------------------------------
// Placement

void MainWindow::placeClientArea() {
    RECT client = {};
    GetClientRect(handle(), &client);
    placeClientArea(client.right, client.bottom);
}

void MainWindow::placeClientArea(int w, int h) {
    if (!built_) {
        return;
    }
    const int status = scaled(kStatusHeight);
    const int find = findBar_.heightFor(h);
    const int panel = comparePanel_.heightFor(h);
    // The find bar and the comparison panel, while open, stand between the list and the grid and
    // the status line (the find bar next to it) and take their heights from them.
    const int below = find + panel > 0 ? status + find + panel : status - scaled(kUnderStatusLine);
    const int listHeight = std::max(0, h - below);
    tableList_.layOut({0, 0, scaled(kListWidth), listHeight});
    grid_.layOut({scaled(kGridLeft), 0, std::max(scaled(kGridLeft), w), listHeight});
    const int findTop = h - status - find;
    comparePanel_.layOut({0, findTop - panel, w, findTop});
    findBar_.layOut({0, findTop, w, h - status});
    SetWindowPos(statusLine_, HWND_TOP, 0, h - status, w, status, SWP_NOACTIVATE);
    placeStatusParts(w);
}

// ---------------------------------------------------------------------------------------------
// Messages

void MainWindow::handleMessage(MSG& msg) {
    HWND window = handle();
    const bool ours = window != nullptr && (msg.hwnd == window || IsChild(window, msg.hwnd));
    if (ours && accelerators_ != nullptr && TranslateAcceleratorW(window, accelerators_, &msg)) {
        return;
    }
    // Tab and Shift+Tab between the controls; Enter and Escape as the window's OK and Cancel.
    if (ours && IsDialogMessageW(window, &msg)) {
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void MainWindow::processWaitingMessages() {
    // Paint messages come from the queue only when nothing else waits there: they are handled
    // last, and the window is brought up to date once more at the end.
    MSG msg;
    for (int handled = 0; handled < kMostWaitingMessages; ++handled) {
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            break;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        handleMessage(msg);
    }
    if (handle() != nullptr && IsWindow(handle())) {
        RedrawWindow(handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

LRESULT MainWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            placeClientArea(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            if (id == IDC_TABLE_LIST && code == LBN_SETFOCUS) {
                keyboardFocus_ = tableList_.handle();
            }
            if (tableList_.handleCommand(id, code) || findBar_.handleCommand(id, code) ||
                comparePanel_.handleCommand(id, code)) {
                return 0;
            }
            if (lParam != 0 && id != IDOK && id != IDCANCEL && code != BN_CLICKED) {
                return 0;  // other notifications of the controls
            }
            onCommand(id);
            return 0;
        }
        case WM_NOTIFY:
            return onNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_CONTEXTMENU:
            onContextMenu(reinterpret_cast<HWND>(wParam), lParam);
            return 0;
        case WM_CTLCOLOREDIT:
            if (const std::optional<LRESULT> colours = findBar_.fieldColours(
                    reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam))) {
                return *colours;
            }
            break;
        case WM_DROPFILES:
            onDropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_DPICHANGED:
            changeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case kRunSoon:
            if (!soon_.empty()) {
                const std::function<void()> action = std::move(soon_.front());
                soon_.pop_front();
                action();
            }
            return 0;
        case WM_MEASUREITEM:
            if (tableList_.measureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) {
                return TRUE;
            }
            break;
        case WM_DRAWITEM:
            if (tableList_.drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) {
                return TRUE;
            }
            break;
        case kOpenDroppedFile: {
            const std::string name = droppedFile_;
            droppedFile_.clear();
            if (!name.empty()) {
                core_.openFile(name);
            }
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focused = GetFocus();
                if (focused != nullptr && IsChild(handle(), focused)) {
                    savedFocus_ = focused;
                }
            }
            break;
        case WM_SETFOCUS:
            SetFocus(savedFocus_ != nullptr && IsWindowVisible(savedFocus_) ? savedFocus_
                                                                            : tableList_.handle());
            return 0;
        case WM_CLOSE:
            // A close met while a command runs (in its handling of waiting messages) waits for
            // the command to finish.
            if (core_.mayCloseNow()) {
                destroyWindow();
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return defaultHandling(message, wParam, lParam);
}

void MainWindow::onCommand(int id) {
    quorvel::FindCommands& find = core_.find();
    quorvel::CopyCommands& copy = core_.copy();
    HWND focused = GetFocus();
    switch (id) {
        case IDM_OPEN:
            open();
            break;
        case IDM_EXIT:
            exit();
            break;
        case IDM_ABOUT:
            about();
            break;
        case IDM_FIND:
            find.open();
            break;
        case IDM_FIND_NEXT:
            find.next(quorvel::FindDirection::Forward);
            break;
        case IDM_FIND_PREVIOUS:
            find.next(quorvel::FindDirection::Backward);
            break;
        case IDM_COPY:
            // Ctrl+C: the grid's text, the list's name, or the field's selection.
            if (focused == grid_.handle()) {
                copy.copyText();
            } else if (focused == tableList_.handle()) {
                copy.copyName();
            } else if (focused == findBar_.field()) {
                SendMessageW(focused, WM_COPY, 0, 0);
            }
            break;
        case IDM_COPY_KEY:
            if (focused == grid_.handle()) {
                copy.copyKey();
            }
            break;
        case IDM_COPY_ROW:
            if (focused == grid_.handle()) {
                copy.copyRow();
            }
            break;
        case IDM_COPY_TABLE:
            if (focused == grid_.handle()) {
                copy.copyTable();
            }
            break;
        case IDM_COPY_TEXT:
            copy.copyText();
            break;
        case IDM_COPY_NAME:
            copy.copyName();
            break;
        case IDM_KEY_NAMES:
            core_.chooseKeyNames();
            break;
        case IDM_CHARACTERS:
            core_.chooseCharacters();
            break;
        case IDM_COMPARE:
            core_.compare().compareWith();
            break;
        case IDM_OTHER_CHARACTERS:
            core_.compare().chooseOtherCharacters();
            break;
        case IDM_COPY_KEY_NAME:
            copy.copyKeyName();
            break;
        case IDOK:
            // Enter in the list of hits goes to the hit, in the comparison's rows to the row.
            if (!findBar_.activate(focused)) {
                comparePanel_.activate(focused);
            }
            break;
        case IDCANCEL:
            // Escape in the comparison panel ends the comparison; elsewhere it closes the find
            // bar.
            if (comparePanel_.comparePanelShown() && comparePanel_.holds(focused)) {
                core_.compare().close();
            } else if (findBar_.findBarShown()) {
                find.close();
            }
            break;
        default:
            break;
    }
}

LRESULT MainWindow::onNotify(const NMHDR& header) {
    if (header.hwndFrom == grid_.handle() && header.code == NM_SETFOCUS) {
        keyboardFocus_ = grid_.handle();
    }
    if (!grid_.handleNotify(header) && !findBar_.handleNotify(header)) {
        comparePanel_.handleNotify(header);
    }
    return 0;
}

void MainWindow::onContextMenu(HWND control, LPARAM at) {
    const bool compareRows = control == comparePanel_.rowsHandle();
    if (control != tableList_.handle() && control != grid_.handle() && !compareRows) {
        defaultHandling(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), at);
        return;
    }
    POINT place = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (at == -1) {
        // From the keyboard: at the control's top left corner.
        place = {0, 0};
        ClientToScreen(control, &place);
    }
    SetFocus(control);
    const int chosen = quorvel::win32::runContextMenu(
        handle(),
        compareRows                 ? quorvel::win32::ContextMenuOf::CompareRows
        : control == grid_.handle() ? quorvel::win32::ContextMenuOf::Grid
                                    : quorvel::win32::ContextMenuOf::TableList,
        place, grid_.showsKeyNames());
    if (chosen != 0) {
        onCommand(chosen);
    }
}

void MainWindow::onDropFiles(HDROP drop) {
    // One file only, and one that exists; anything else does nothing.
    std::string name;
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        DragQueryFileW(drop, 0, path.data(), length + 1);
        path.resize(length);
        name = utf8Text(path);
    }
    DragFinish(drop);
    if (!quorvel::FileExists(name)) {
        return;
    }
    // The drop is answered first, so that Explorer is not kept waiting while the file is read
    // or a box is shown: the open runs when messages are handled next.
    droppedFile_ = name;
    PostMessageW(handle(), kOpenDroppedFile, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Running later

void MainWindow::runSoon(std::function<void()> action) {
    soon_.push_back(std::move(action));
    PostMessageW(handle(), kRunSoon, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// What the viewer's rules ask of the window

void MainWindow::showMessage(std::string_view utf8) {
    quorvel::win32::showMessageBox(handle(), utf8);
}

void MainWindow::tableListCleared() {
    tableList_.clear();
}

void MainWindow::tableNameAppended(std::string_view utf8) {
    tableList_.append(utf8);
}

void MainWindow::setStatusText(std::string_view utf8) {
    const std::wstring text = wideText(utf8);
    SendMessageW(statusLine_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void MainWindow::setLayoutText(std::string_view utf8) {
    const std::wstring text = wideText(utf8);
    SendMessageW(statusLine_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(text.c_str()));
}

void MainWindow::setStatusPath(const std::string& path) {
    setStatusText(path);
}

void MainWindow::beginTableListFill() {
    tableList_.beginFill();
}

void MainWindow::endTableListFill() noexcept {
    tableList_.endFill();
}

std::int64_t MainWindow::chosenTable() const {
    return tableList_.chosen();
}

void MainWindow::chooseTable(std::size_t item) {
    tableList_.choose(item);
}

void MainWindow::gridCleared() {
    grid_.clear();
}

// The view is told of the rows the store holds once the filling ends.
void MainWindow::gridRowAppended() {}

void MainWindow::beginGridFill() {
    grid_.beginFill();
}

void MainWindow::endGridFill() noexcept {
    grid_.endFill();
}

std::optional<std::size_t> MainWindow::currentGridRow() const {
    return grid_.currentRow();
}

void MainWindow::makeGridRowCurrent(std::size_t row) {
    grid_.makeRowCurrent(row);
}

void MainWindow::showErrorBox(std::string_view utf8) {
    quorvel::win32::showErrorBox(handle(), utf8);
}

void MainWindow::showAboutBox() {
    if (aboutBox_ != nullptr) {
        aboutBox_->showModal(handle(), dpi_);
    }
}

std::optional<std::string> MainWindow::runOpenDialog(const std::string& offered) {
    return quorvel::win32::runOpenDialog(handle(), offered);
}

std::optional<std::string> MainWindow::runNamesDialog() {
    return quorvel::win32::runNamesDialog(handle());
}

std::optional<quorvel::CharactersChoice> MainWindow::runCharactersDialog(
    const quorvel::Characters& current) {
    return quorvel::win32::runCharactersDialog(handle(), current);
}

void MainWindow::showCharacters(const quorvel::Characters& characters) {
    // The lists of rows too: Find all's texts, and the comparison's texts and table names (the
    // core has made those again).
    grid_.showCharacters(characters);
    findBar_.showCharacters(characters);
    comparePanel_.showCharacters(characters);
}

void MainWindow::showKeyNames(const quorvel::KeyNameList& names) {
    grid_.showKeyNames(names);
}

std::string MainWindow::fullPath(const std::string& name) const {
    return quorvel::win32::fullPath(name);
}

void MainWindow::setClipboardText(std::string_view utf8) {
    quorvel::win32::setClipboardText(handle(), utf8);
}

quorvel::Control MainWindow::focusedControl() const {
    HWND focused = GetFocus();
    if (focused != tableList_.handle() && focused != grid_.handle()) {
        focused = keyboardFocus_;
    }
    return focused == grid_.handle() ? quorvel::Control::Grid : quorvel::Control::TableList;
}

void MainWindow::focus(quorvel::Control control) {
    SetFocus(control == quorvel::Control::Grid ? grid_.handle() : tableList_.handle());
}

void MainWindow::closeWindow() {
    SendMessageW(handle(), WM_CLOSE, 0, 0);
}
