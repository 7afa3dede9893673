#include "main_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include <quorvel/application_title.h>
#include <quorvel/cell_text.h>
#include "about_box.h"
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
constexpr int kListItemHeight = 13;
constexpr int kGridRowHeight = 18;
constexpr int kKeyColumnWidth = 73;
constexpr int kValueColumnWidth = 493;
constexpr int kNameColumnWidth = 140;
// The find bar: its row of controls, and the hits listed under it.
constexpr int kFindRowHeight = 27;
constexpr int kFindFieldWidth = 220;
constexpr int kFindButtonWidth = 72;
constexpr int kFindControlHeight = 21;
constexpr int kFindHitsHeight = 150;
constexpr int kGap = 4;
// The comparison panel: its row of boxes, and at most this many rows shown under it (the list's
// header taking one more).
constexpr int kCompareBoxesHeight = 26;
constexpr int kCompareRowsShown = 8;
constexpr int kCompareTitleWidth = 170;
constexpr int kCompareBoxWidth = 100;
// Space between a table's count and its item's right border.
constexpr int kMarkMargin = 3;

// A file dropped on the window, opened once the drop has been answered.
constexpr UINT kOpenDroppedFile = WM_APP + 1;
// An action of runSoon's, run when messages are handled next.
constexpr UINT kRunSoon = WM_APP + 2;

// Something that posts a new message for each one it handles would keep the handling of waiting
// messages going for ever; past this many the command goes on.
constexpr int kMostWaitingMessages = 100000;

std::wstring applicationTitle() {
    return wideText(quorvel::kApplicationTitle);
}

void setText(HWND control, std::string_view utf8) {
    SetWindowTextW(control, wideText(utf8).c_str());
}

std::wstring windowText(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

// Text for a list view's cell: at most `room` units of `text`, ended.
void putCellText(wchar_t* out, int room, std::wstring_view text) {
    if (out == nullptr || room <= 0) {
        return;
    }
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(room - 1));
    std::copy_n(text.data(), n, out);
    out[n] = L'\0';
}

void putKeyText(wchar_t* out, int room, std::uint32_t key) {
    const std::string digits = quorvel::cells::keyText(key);
    putCellText(out, room, std::wstring(digits.begin(), digits.end()));
}

// The value's painted part converted through the characters shown, as much as fits.
void putValueText(wchar_t* out, int room, std::string_view text,
                  const quorvel::Characters& characters) {
    if (out == nullptr || room <= 0) {
        return;
    }
    const std::string_view painted = quorvel::cells::paintedPart(text);
    std::u16string units(characters.utf16Room(painted.size()), u'\0');
    const char16_t* end = quorvel::cells::writeValueText(painted, characters, units.data());
    const std::size_t n =
        std::min(static_cast<std::size_t>(end - units.data()), static_cast<std::size_t>(room - 1));
    std::copy_n(units.data(), n, out);
    out[n] = L'\0';
}

void insertColumn(HWND view, int column, const wchar_t* title, int width) {
    LVCOLUMNW lvc = {};
    lvc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    lvc.pszText = const_cast<wchar_t*>(title);
    lvc.cx = width;
    lvc.iSubItem = column;
    SendMessageW(view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&lvc));
}

int focusedItem(HWND view) {
    return static_cast<int>(
        SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void makeItemCurrent(HWND view, int item) {
    LVITEMW state = {};
    state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    state.state = 0;
    SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    state.state = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                 reinterpret_cast<LPARAM>(&state));
    SendMessageW(view, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
}

HWND createControl(HWND parent, DWORD exStyle, const wchar_t* className, const wchar_t* text,
                   DWORD style, int id) {
    return CreateWindowExW(exStyle, className, text, WS_CHILD | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                           nullptr);
}

}  // namespace

MainWindow::MainWindow(quorvel::GxtState& state, HINSTANCE instance)
    : state_(state), core_(state, *this, *this, *this) {
    dpi_ = quorvel::win32::screenDpi();
    createFonts();
    createWindow(instance);
    createListAndGrid();
    createStatusBar();
    createFind();
    createCompare();
    accelerators_ = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
    // Files dragged from Explorer.
    DragAcceptFiles(window_, TRUE);
    placeClientArea();
    keyboardFocus_ = tableListView;
}

MainWindow::~MainWindow() {
    if (window_ != nullptr && IsWindow(window_)) {
        DestroyWindow(window_);
    }
    if (accelerators_ != nullptr) {
        DestroyAcceleratorTable(accelerators_);
    }
    DeleteObject(font_);
    DeleteObject(boldFont_);
    DeleteObject(notFoundBrush_);
    if (rowHeight_ != nullptr) {
        ImageList_Destroy(rowHeight_);
    }
}

int MainWindow::scaled(int pixels) const {
    return quorvel::win32::scaledPixels(pixels, dpi_);
}

// ---------------------------------------------------------------------------------------------
// Building the window

void MainWindow::createFonts() {
    font_ = quorvel::win32::createFormFont(dpi_);
    boldFont_ = quorvel::win32::createFormFont(dpi_, true);
    notFoundBrush_ = CreateSolidBrush(RGB(255, 170, 170));
}

void MainWindow::changeDpi(int dpi, const RECT& suggested) {
    const int before = dpi_;
    if (dpi > 0 && dpi != before) {
        dpi_ = dpi;
        HFONT oldFont = font_;
        HFONT oldBoldFont = boldFont_;
        font_ = quorvel::win32::createFormFont(dpi_);
        boldFont_ = quorvel::win32::createFormFont(dpi_, true);
        std::vector<HWND> controls = {tableListView, gridView,      findField_,   findPrevious_,
                                      findNext_,     findAll_,      findNote_,    findClose_,
                                      findHits_,     compareTitle_, compareNote_, compareClose_,
                                      compareRows_};
        controls.insert(controls.end(), compareBoxes_.begin(), compareBoxes_.end());
        for (HWND control : controls) {
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        }
        SendMessageW(tableListView, LB_SETITEMHEIGHT, 0, scaled(kListItemHeight));
        HIMAGELIST oldRowHeight = rowHeight_;
        rowHeight_ = ImageList_Create(1, scaled(kGridRowHeight), ILC_COLOR, 0, 0);
        for (HWND view : {gridView, compareRows_}) {
            SendMessageW(view, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rowHeight_));
        }
        // The columns keep their widths in inches; the grid's value column then takes the rest.
        for (HWND view : {gridView, findHits_, compareRows_}) {
            HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
            const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
            for (int column = 0; column < columns; ++column) {
                const int width = static_cast<int>(
                    SendMessageW(view, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
                SendMessageW(view, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column),
                             MAKELPARAM(MulDiv(width, dpi_, before), 0));
            }
        }
        if (oldRowHeight != nullptr) {
            ImageList_Destroy(oldRowHeight);
        }
        DeleteObject(oldFont);
        DeleteObject(oldBoldFont);
    }
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    placeClientArea();
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
}

void MainWindow::createWindow(HINSTANCE instance) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &MainWindow::windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    RegisterClassExW(&windowClass);

    mainMenu = LoadMenuW(instance, MAKEINTRESOURCEW(IDR_MAINMENU));
    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT outer = {0, 0, scaled(kClientWidth), scaled(kClientHeight)};
    AdjustWindowRectEx(&outer, style, TRUE, 0);
    CreateWindowExW(0, kClassName, applicationTitle().c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                    outer.right - outer.left, outer.bottom - outer.top, nullptr, mainMenu, instance,
                    this);
}

void MainWindow::createListAndGrid() {
    tableListView =
        createControl(window_, WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                      WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_CLIPSIBLINGS | LBS_NOTIFY |
                          LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED,
                      IDC_TABLE_LIST);
    SendMessageW(tableListView, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageW(tableListView, LB_SETITEMHEIGHT, 0, scaled(kListItemHeight));
    SetWindowSubclass(tableListView, &MainWindow::controlProc, IDC_TABLE_LIST,
                      reinterpret_cast<DWORD_PTR>(this));

    // Virtual: the rows stay here and the view asks for the cells it paints, so a table of a
    // million rows costs the view nothing. No label editing: the grid is read-only.
    gridView =
        createControl(window_, WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                      WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_OWNERDATA |
                          LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                      IDC_GRID);
    SendMessageW(gridView, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageW(gridView, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    // The rows' height comes from the small images' height: an image list of no width gives it
    // (the window's, shared with the comparison's rows).
    rowHeight_ = ImageList_Create(1, scaled(kGridRowHeight), ILC_COLOR, 0, 0);
    SendMessageW(gridView, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rowHeight_));
    insertColumn(gridView, 0, L"Key", scaled(kKeyColumnWidth));
    insertColumn(gridView, 1, L"Value", scaled(kValueColumnWidth));
    // An empty grid shows one blank row.
    SendMessageW(gridView, LVM_SETITEMCOUNT, 1, LVSICF_NOINVALIDATEALL);
    SetWindowSubclass(gridView, &MainWindow::controlProc, IDC_GRID,
                      reinterpret_cast<DWORD_PTR>(this));
}

void MainWindow::createStatusBar() {
    // Placed by the window, not by itself: it lies over the bottom two pixels of the list and
    // the grid.
    statusLine = createControl(window_, 0, STATUSCLASSNAMEW, L"",
                               WS_VISIBLE | SBARS_SIZEGRIP | CCS_NOPARENTALIGN | CCS_NORESIZE,
                               IDC_STATUS_LINE);
    int wholeWidth = -1;
    SendMessageW(statusLine, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&wholeWidth));
    setStatusText(quorvel::kReady);
}

void MainWindow::createFind() {
    findField_ = createControl(window_, WS_EX_CLIENTEDGE, L"EDIT", L"",
                               WS_TABSTOP | WS_CLIPSIBLINGS | ES_AUTOHSCROLL, IDC_FIND_FIELD);
    findPrevious_ = createControl(window_, 0, L"BUTTON", L"Previous",
                                  WS_TABSTOP | WS_CLIPSIBLINGS | BS_PUSHBUTTON, IDC_FIND_PREVIOUS);
    findNext_ = createControl(window_, 0, L"BUTTON", L"Next",
                              WS_TABSTOP | WS_CLIPSIBLINGS | BS_PUSHBUTTON, IDC_FIND_NEXT);
    findAll_ = createControl(window_, 0, L"BUTTON", L"Find all",
                             WS_TABSTOP | WS_CLIPSIBLINGS | BS_PUSHBUTTON, IDC_FIND_ALL);
    findNote_ = createControl(window_, 0, L"STATIC", L"", WS_CLIPSIBLINGS | SS_NOPREFIX | SS_LEFT,
                              IDC_FIND_NOTE);
    findClose_ = createControl(window_, 0, L"BUTTON", L"\u00D7", WS_CLIPSIBLINGS | BS_PUSHBUTTON,
                               IDC_FIND_CLOSE);
    findHits_ = createControl(window_, WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_OWNERDATA |
                                  LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                              IDC_FIND_HITS);
    SendMessageW(findHits_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    insertColumn(findHits_, 0, L"Table", scaled(100));
    insertColumn(findHits_, 1, L"Key", scaled(kKeyColumnWidth));
    insertColumn(findHits_, 2, L"Text", scaled(500));
    for (HWND control :
         {findField_, findPrevious_, findNext_, findAll_, findNote_, findClose_, findHits_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
    SetWindowSubclass(findField_, &MainWindow::controlProc, IDC_FIND_FIELD,
                      reinterpret_cast<DWORD_PTR>(this));
}

void MainWindow::createCompare() {
    compareTitle_ =
        createControl(window_, 0, L"STATIC", L"",
                      WS_CLIPSIBLINGS | SS_NOPREFIX | SS_LEFT | SS_ENDELLIPSIS, IDC_COMPARE_TITLE);
    for (std::size_t k = 0; k < kKindsShown.size(); ++k) {
        compareBoxes_[k] = createControl(
            window_, 0, L"BUTTON", wideText(quorvel::compareKindCaption(kKindsShown[k])).c_str(),
            WS_TABSTOP | WS_CLIPSIBLINGS | BS_AUTOCHECKBOX, IDC_COMPARE_KIND + static_cast<int>(k));
    }
    compareNote_ = createControl(window_, 0, L"STATIC", L"",
                                 WS_CLIPSIBLINGS | SS_NOPREFIX | SS_LEFT, IDC_COMPARE_NOTE);
    compareClose_ = createControl(window_, 0, L"BUTTON", L"\u00D7", WS_CLIPSIBLINGS | BS_PUSHBUTTON,
                                  IDC_COMPARE_CLOSE);
    // Virtual, as the grid: the rows stay with the comparison.
    compareRows_ = createControl(window_, WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                 WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_OWNERDATA |
                                     LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                                 IDC_COMPARE_ROWS);
    SendMessageW(compareRows_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    SendMessageW(compareRows_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rowHeight_));
    insertColumn(compareRows_, 0, L"Kind", scaled(70));
    insertColumn(compareRows_, 1, L"Table", scaled(70));
    insertColumn(compareRows_, 2, L"Key", scaled(kKeyColumnWidth));
    insertColumn(compareRows_, 3, L"Text", scaled(240));
    insertColumn(compareRows_, 4, L"Other text", scaled(240));
    SendMessageW(compareTitle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageW(compareNote_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageW(compareClose_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageW(compareRows_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    for (HWND box : compareBoxes_) {
        SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
}

void MainWindow::show(int showCommand) {
    // In the centre of the desktop.
    RECT outer = {};
    GetWindowRect(window_, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int left =
        GetSystemMetrics(SM_XVIRTUALSCREEN) + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2;
    const int top =
        GetSystemMetrics(SM_YVIRTUALSCREEN) + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2;
    SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
    SetFocus(tableListView);
}

// ---------------------------------------------------------------------------------------------
// Placement

void MainWindow::placeClientArea() {
    RECT client = {};
    GetClientRect(window_, &client);
    placeClientArea(client.right, client.bottom);
}

void MainWindow::placeClientArea(int w, int h) {
    const int status = scaled(kStatusHeight);
    const int findRow = findBarShown_ ? scaled(kFindRowHeight) : 0;
    const int hits = findBarShown_ && findHitsShown_ ? std::min(scaled(kFindHitsHeight), h / 3) : 0;
    const int panel = comparePanelHeight(h);
    // The find bar and the comparison panel, while open, stand between them and the status line
    // (the find bar next to it) and take their heights from them.
    const int below =
        findRow + panel > 0 ? status + findRow + hits + panel : status - scaled(kUnderStatusLine);
    const int listHeight = std::max(0, h - below);
    MoveWindow(tableListView, 0, 0, scaled(kListWidth), listHeight, TRUE);
    MoveWindow(gridView, scaled(kGridLeft), 0, std::max(0, w - scaled(kGridLeft)), listHeight,
               TRUE);
    if (findRow > 0) {
        const int top = h - status - hits - findRow;
        const int y = top + (findRow - scaled(kFindControlHeight)) / 2;
        const int controlHeight = scaled(kFindControlHeight);
        int x = scaled(kGap);
        MoveWindow(findField_, x, y, scaled(kFindFieldWidth), controlHeight, TRUE);
        x += scaled(kFindFieldWidth + kGap);
        for (HWND button : {findPrevious_, findNext_, findAll_}) {
            MoveWindow(button, x, y, scaled(kFindButtonWidth), controlHeight, TRUE);
            x += scaled(kFindButtonWidth + kGap);
        }
        const int closeLeft = w - scaled(kGap) - controlHeight;
        MoveWindow(findNote_, x, y + scaled(3), std::max(0, closeLeft - x - scaled(kGap)),
                   controlHeight - scaled(3), TRUE);
        MoveWindow(findClose_, closeLeft, y, controlHeight, controlHeight, TRUE);
        if (hits > 0) {
            MoveWindow(findHits_, 0, top + findRow, w, hits, TRUE);
        }
    }
    if (panel > 0) {
        const int top = h - status - hits - findRow - panel;
        const int boxes = scaled(kCompareBoxesHeight);
        const int controlHeight = scaled(kFindControlHeight);
        const int y = top + (boxes - controlHeight) / 2;
        int x = scaled(kGap);
        MoveWindow(compareTitle_, x, y + scaled(3), scaled(kCompareTitleWidth),
                   controlHeight - scaled(3), TRUE);
        x += scaled(kCompareTitleWidth + kGap);
        for (HWND box : compareBoxes_) {
            MoveWindow(box, x, y, scaled(kCompareBoxWidth), controlHeight, TRUE);
            x += scaled(kCompareBoxWidth + kGap);
        }
        const int closeLeft = w - scaled(kGap) - controlHeight;
        MoveWindow(compareNote_, x, y + scaled(3), std::max(0, closeLeft - x - scaled(kGap)),
                   controlHeight - scaled(3), TRUE);
        MoveWindow(compareClose_, closeLeft, y, controlHeight, controlHeight, TRUE);
        MoveWindow(compareRows_, 0, top + boxes, w, panel - boxes, TRUE);
    }
    SetWindowPos(statusLine, HWND_TOP, 0, h - status, w, status, SWP_NOACTIVATE);
    fitValueColumn();
}

int MainWindow::comparePanelHeight(int clientHeight) const {
    if (!comparePanelShown_) {
        return 0;
    }
    const int boxes = scaled(kCompareBoxesHeight);
    const int list = scaled(kGridRowHeight) * (kCompareRowsShown + 1) + 2 * scaled(2);
    return boxes + std::min(list, std::max(0, clientHeight / 3 - boxes));
}

void MainWindow::fitValueColumn(int keptFree) {
    if (fittingColumns_) {
        return;
    }
    fittingColumns_ = true;
    RECT inner = {};
    GetClientRect(gridView, &inner);
    inner.right -= keptFree;
    int taken = 0;
    for (int column = 0; column < valueColumn(); ++column) {
        taken += static_cast<int>(
            SendMessageW(gridView, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    }
    SendMessageW(gridView, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(valueColumn()),
                 MAKELPARAM(std::max(0, static_cast<int>(inner.right) - taken), 0));
    fittingColumns_ = false;
}

// ---------------------------------------------------------------------------------------------
// Messages

void MainWindow::handleMessage(MSG& msg) {
    const bool ours = window_ != nullptr && (msg.hwnd == window_ || IsChild(window_, msg.hwnd));
    if (ours && accelerators_ != nullptr && TranslateAcceleratorW(window_, accelerators_, &msg)) {
        return;
    }
    // Tab and Shift+Tab between the controls; Enter and Escape as the window's OK and Cancel.
    if (ours && IsDialogMessageW(window_, &msg)) {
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
    if (window_ != nullptr && IsWindow(window_)) {
        RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form =
            static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return form->handle(message, wParam, lParam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            if (tableListView != nullptr) {
                placeClientArea(LOWORD(lParam), HIWORD(lParam));
            }
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            if (id == IDC_TABLE_LIST) {
                if (code == LBN_SELCHANGE) {
                    onListSelectionChange();
                }
                return 0;
            }
            if (id >= IDC_COMPARE_KIND &&
                id < IDC_COMPARE_KIND + static_cast<int>(kKindsShown.size())) {
                if (code == BN_CLICKED) {
                    core_.compare().setKinds(checkedKinds());
                }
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
            if (reinterpret_cast<HWND>(lParam) == findField_ && notFound_) {
                SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 170, 170));
                return reinterpret_cast<LRESULT>(notFoundBrush_);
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
        case WM_MEASUREITEM: {
            auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (item.CtlID == IDC_TABLE_LIST) {
                item.itemHeight = static_cast<UINT>(scaled(kListItemHeight));
                return TRUE;
            }
            break;
        }
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlID == IDC_TABLE_LIST) {
                onDrawListItem(item);
                return TRUE;
            }
            break;
        }
        case kOpenDroppedFile: {
            const std::string name = droppedFile_;
            droppedFile_.clear();
            if (!name.empty()) {
                openFile(name);
            }
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focused = GetFocus();
                if (focused != nullptr && IsChild(window_, focused)) {
                    savedFocus_ = focused;
                }
            }
            break;
        case WM_SETFOCUS:
            SetFocus(savedFocus_ != nullptr && IsWindowVisible(savedFocus_) ? savedFocus_
                                                                            : tableListView);
            return 0;
        case WM_CLOSE:
            // A close met while a command runs (in its handling of waiting messages) waits for
            // the command to finish.
            if (core_.mayCloseNow()) {
                DestroyWindow(window_);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::controlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR form) {
    bool done = false;
    const LRESULT result =
        reinterpret_cast<MainWindow*>(form)->handleControl(control, message, wParam, lParam, done);
    return done ? result : DefSubclassProc(control, message, wParam, lParam);
}

LRESULT MainWindow::handleControl(HWND control, UINT message, WPARAM wParam, LPARAM, bool& done) {
    if (message == WM_SETFOCUS && (control == tableListView || control == gridView)) {
        keyboardFocus_ = control;
    }
    if (control == tableListView && message == WM_CHAR) {
        const auto typed = static_cast<wchar_t>(wParam);
        const bool text = typed >= L' ' && typed != 0x7F && (typed < 0xD800 || typed > 0xDFFF);
        if (typed == L'\b' || text) {
            done = true;
            onListChar(typed, static_cast<std::uint32_t>(GetMessageTime()));
        }
        return 0;
    }
    if (control == findField_) {
        // Enter, Shift+Enter and Escape reach the field rather than the window's OK and Cancel;
        // Alt+Enter lists every hit.
        if (message == WM_GETDLGCODE && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            done = true;
            return DLGC_WANTALLKEYS;
        }
        if (message == WM_KEYDOWN && wParam == VK_RETURN) {
            done = true;
            onFindFieldEnter((GetKeyState(VK_SHIFT) & 0x8000) != 0);
            return 0;
        }
        if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
            done = true;
            core_.find().close();
            return 0;
        }
        if (message == WM_SYSKEYDOWN && wParam == VK_RETURN) {
            done = true;
            core_.find().all();
            return 0;
        }
        if (message == WM_CHAR && (wParam == L'\r' || wParam == 0x1B)) {
            done = true;  // no beep
            return 0;
        }
    }
    return 0;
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
        case IDC_FIND_NEXT:
            find.next(quorvel::FindDirection::Forward);
            break;
        case IDM_FIND_PREVIOUS:
        case IDC_FIND_PREVIOUS:
            find.next(quorvel::FindDirection::Backward);
            break;
        case IDC_FIND_ALL:
            find.all();
            break;
        case IDC_FIND_CLOSE:
            find.close();
            break;
        case IDM_COPY:
            // Ctrl+C: the grid's text, the list's name, or the field's selection.
            if (focused == gridView) {
                copy.copyText();
            } else if (focused == tableListView) {
                copy.copyName();
            } else if (focused == findField_) {
                SendMessageW(findField_, WM_COPY, 0, 0);
            }
            break;
        case IDM_COPY_KEY:
            if (focused == gridView) {
                copy.copyKey();
            }
            break;
        case IDM_COPY_ROW:
            if (focused == gridView) {
                copy.copyRow();
            }
            break;
        case IDM_COPY_TABLE:
            if (focused == gridView) {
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
        case IDC_COMPARE_CLOSE:
            core_.compare().close();
            break;
        case IDM_COPY_KEY_NAME:
            copy.copyKeyName();
            break;
        case IDOK:
            // Enter in the list of hits goes to the hit.
            if (focused == findHits_) {
                const int hit = focusedItem(findHits_);
                if (hit >= 0) {
                    find.goToListedHit(static_cast<std::size_t>(hit));
                }
            } else if (focused == compareRows_) {
                // Enter in the comparison's rows goes to the row.
                const int row = focusedItem(compareRows_);
                if (row >= 0) {
                    core_.compare().goToRow(static_cast<std::size_t>(row));
                }
            }
            break;
        case IDCANCEL:
            // Escape in the comparison panel ends the comparison; elsewhere it closes the find
            // bar.
            if (comparePanelShown_ && inComparePanel(focused)) {
                core_.compare().close();
            } else if (findBarShown_) {
                find.close();
            }
            break;
        default:
            break;
    }
}

void MainWindow::onFindFieldEnter(bool backward) {
    core_.find().next(backward ? quorvel::FindDirection::Backward
                               : quorvel::FindDirection::Forward);
}

LRESULT MainWindow::onNotify(const NMHDR& header) {
    if (header.hwndFrom == gridView) {
        if (header.code == LVN_GETDISPINFOW) {
            onGridText(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
        }
        return 0;
    }
    if (header.hwndFrom == findHits_) {
        if (header.code == LVN_GETDISPINFOW) {
            onHitText(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
        } else if (header.code == NM_DBLCLK) {
            const int hit = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
            if (hit >= 0) {
                core_.find().goToListedHit(static_cast<std::size_t>(hit));
            }
        }
        return 0;
    }
    if (header.hwndFrom == compareRows_) {
        if (header.code == LVN_GETDISPINFOW) {
            onCompareText(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
        } else if (header.code == NM_DBLCLK) {
            const int row = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
            if (row >= 0) {
                core_.compare().goToRow(static_cast<std::size_t>(row));
            }
        }
        return 0;
    }
    // The grid's header: the key column takes the width it is dragged to, the value column the
    // rest.
    if (header.hwndFrom == reinterpret_cast<HWND>(SendMessageW(gridView, LVM_GETHEADER, 0, 0)) &&
        (header.code == HDN_ITEMCHANGEDW || header.code == HDN_ITEMCHANGEDA)) {
        fitValueColumn();
    }
    return 0;
}

void MainWindow::onGridText(NMLVDISPINFOW& info) {
    if ((info.item.mask & LVIF_TEXT) == 0) {
        return;
    }
    const auto row = static_cast<std::size_t>(std::max(info.item.iItem, 0));
    const quorvel::ShownTable& shown = core_.shown();
    if (fillingGrid_ || row >= rowsShown_ || row >= shown.rowCount()) {
        putCellText(info.item.pszText, info.item.cchTextMax, L"");
        return;
    }
    if (info.item.iSubItem == 0) {
        putKeyText(info.item.pszText, info.item.cchTextMax, shown.key(row));
    } else if (info.item.iSubItem == valueColumn()) {
        putValueText(info.item.pszText, info.item.cchTextMax, shown.paintedText(row), *characters_);
    } else if (names_ != nullptr) {
        putCellText(info.item.pszText, info.item.cchTextMax,
                    wideText(names_->nameOf(shown.key(row))));
    }
}

void MainWindow::onHitText(NMLVDISPINFOW& info) {
    if ((info.item.mask & LVIF_TEXT) == 0) {
        return;
    }
    const auto item = static_cast<std::size_t>(std::max(info.item.iItem, 0));
    if (hits_ == nullptr || item >= hits_->hits.size()) {
        putCellText(info.item.pszText, info.item.cchTextMax, L"");
        return;
    }
    const quorvel::FindHitList::Hit& hit = hits_->hits[item];
    switch (info.item.iSubItem) {
        case 0:
            putCellText(info.item.pszText, info.item.cchTextMax,
                        wideText(core_.shown().tableName(hit.table)));
            break;
        case 1:
            putKeyText(info.item.pszText, info.item.cchTextMax, hit.key);
            break;
        default:
            putValueText(info.item.pszText, info.item.cchTextMax, hit.text, *characters_);
            break;
    }
}

void MainWindow::onCompareText(NMLVDISPINFOW& info) {
    if ((info.item.mask & LVIF_TEXT) == 0) {
        return;
    }
    const auto item = static_cast<std::size_t>(std::max(info.item.iItem, 0));
    if (compared_ == nullptr || item >= compared_->rows.size()) {
        putCellText(info.item.pszText, info.item.cchTextMax, L"");
        return;
    }
    const quorvel::CompareRowList::Row& row = compared_->rows[item];
    // A text cell: the reader's problem for a side that cannot be read, else the text as the
    // grid shows it, else nothing (the side holds no such entry).
    const auto textCell = [&info, this](const std::optional<std::string>& problem,
                                        const std::optional<std::string_view>& text) {
        if (problem) {
            putCellText(info.item.pszText, info.item.cchTextMax, wideText(*problem));
        } else if (text) {
            putValueText(info.item.pszText, info.item.cchTextMax, *text, *characters_);
        } else {
            putCellText(info.item.pszText, info.item.cchTextMax, L"");
        }
    };
    switch (info.item.iSubItem) {
        case 0:
            putCellText(info.item.pszText, info.item.cchTextMax,
                        wideText(quorvel::compareKindCaption(row.kind)));
            break;
        case 1:
            putCellText(info.item.pszText, info.item.cchTextMax, wideText(compared_->tableOf(row)));
            break;
        case 2:
            if (row.key) {
                putKeyText(info.item.pszText, info.item.cchTextMax, *row.key);
            } else {
                putCellText(info.item.pszText, info.item.cchTextMax, L"");
            }
            break;
        case 3:
            textCell(row.problem, row.text);
            break;
        default:
            textCell(row.otherProblem, row.otherText);
            break;
    }
}

// A table's item: its name, and at the right its count of rows listed while a comparison marks
// the tables.
void MainWindow::onDrawListItem(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1)) {
        if ((item.itemState & ODS_FOCUS) != 0) {
            DrawFocusRect(item.hDC, &item.rcItem);
        }
        return;
    }
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::wstring name = wideText(core_.shown().tableName(item.itemID));
    RECT text = item.rcItem;
    text.left += scaled(2);
    DrawTextW(item.hDC, name.c_str(), static_cast<int>(name.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (item.itemID < tableMarks_.size() && tableMarks_[item.itemID] > 0) {
        const std::wstring count = std::to_wstring(tableMarks_[item.itemID]);
        RECT mark = item.rcItem;
        mark.right -= scaled(kMarkMargin);
        // The count in the colour Windows gives links (its COLOR_HOTLIGHT; Wine's is too pale to
        // read on white).
        SetTextColor(item.hDC, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 102, 204));
        DrawTextW(item.hDC, count.c_str(), static_cast<int>(count.size()), &mark,
                  DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if ((item.itemState & ODS_FOCUS) != 0) {
        DrawFocusRect(item.hDC, &item.rcItem);
    }
}

void MainWindow::onContextMenu(HWND control, LPARAM at) {
    if (control != tableListView && control != gridView) {
        DefWindowProcW(window_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), at);
        return;
    }
    POINT place = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (at == -1) {
        // From the keyboard: at the control's top left corner.
        place = {0, 0};
        ClientToScreen(control, &place);
    }
    SetFocus(control);
    HMENU menu = CreatePopupMenu();
    if (control == tableListView) {
        AppendMenuW(menu, MF_STRING, IDM_COPY_NAME, L"Copy &name\tCtrl+C");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, IDM_FIND, L"&Find\u2026\tCtrl+F");
        AppendMenuW(menu, MF_STRING, IDM_CHARACTERS, L"C&haracters\u2026");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, IDM_COMPARE, L"Co&mpare with\u2026");
    } else {
        AppendMenuW(menu, MF_STRING, IDM_COPY_TEXT, L"Copy &text\tCtrl+C");
        AppendMenuW(menu, MF_STRING, IDM_COPY_KEY, L"Copy &key\tCtrl+K");
        AppendMenuW(menu, MF_STRING, IDM_COPY_ROW, L"Copy &row\tCtrl+Shift+C");
        AppendMenuW(menu, MF_STRING, IDM_COPY_TABLE, L"Copy t&able\tCtrl+Shift+T");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, IDM_FIND, L"&Find\u2026\tCtrl+F");
        AppendMenuW(menu, MF_STRING, IDM_KEY_NAMES, L"Key &names\u2026");
        AppendMenuW(menu, MF_STRING, IDM_CHARACTERS, L"C&haracters\u2026");
        if (names_ != nullptr) {
            AppendMenuW(menu, MF_STRING, IDM_COPY_KEY_NAME, L"Copy na&me");
        }
    }
    const int chosen =
        static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                        place.x, place.y, 0, window_, nullptr));
    DestroyMenu(menu);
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
    PostMessageW(window_, kOpenDroppedFile, 0, 0);
}

void MainWindow::onListChar(wchar_t typed, std::int64_t nowMs) {
    const std::string& prefix = typed == L'\b'
                                    ? typeAhead_.backspace(nowMs)
                                    : typeAhead_.type(utf8Text(std::wstring(1, typed)), nowMs);
    // The list box's own search: the first item from the top whose name begins with the prefix,
    // without regard to case.
    const quorvel::TypeAheadChoice choice = quorvel::typeAheadChoice(
        prefix, core_.shown().tableCount(),
        [this](std::string_view utf8) -> std::optional<std::size_t> {
            const std::wstring wide = wideText(utf8);
            const LRESULT found =
                SendMessageW(tableListView, LB_FINDSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(wide.c_str()));
            return found == LB_ERR ? std::nullopt
                                   : std::optional<std::size_t>(static_cast<std::size_t>(found));
        });
    if (!choice.runsCommand) {
        return;
    }
    if (choice.item) {
        chooseTable(*choice.item);
    }
    showChosenTable();
}

void MainWindow::onListSelectionChange() {
    const int chosen = static_cast<int>(SendMessageW(tableListView, LB_GETCURSEL, 0, 0));
    if (chosen == lastChosen_) {
        return;
    }
    lastChosen_ = chosen;
    showChosenTable();
}

// ---------------------------------------------------------------------------------------------
// Commands: the viewer's rules run them

void MainWindow::open() {
    core_.open();
}

void MainWindow::exit() {
    core_.exit();
}

void MainWindow::showChosenTable() {
    core_.showChosenTable();
}

void MainWindow::about() {
    core_.about();
}

void MainWindow::openFile(const std::string& name) {
    core_.openFile(name);
}

void MainWindow::loadKeyNames(const std::string& path) {
    core_.loadKeyNames(path);
}

void MainWindow::useCharacters(const quorvel::CharactersChoice& choice) {
    core_.useCharacters(choice);
}

void MainWindow::compareWith(const std::string& name) {
    core_.compare().compareWithFile(name);
}

void MainWindow::runSoon(std::function<void()> action) {
    soon_.push_back(std::move(action));
    PostMessageW(window_, kRunSoon, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// What the viewer's rules ask of the window

void MainWindow::showMessage(std::string_view text) {
    MessageBoxW(window_, wideText(text).c_str(), applicationTitle().c_str(), MB_OK);
}

void MainWindow::tableListCleared() {
    tableMarks_.clear();
    SendMessageW(tableListView, LB_RESETCONTENT, 0, 0);
    lastChosen_ = -1;
}

// The list box keeps its items' texts, for whatever reads the list from outside (a screen
// reader, the test driver) and for its own search; the window paints the store's names.
void MainWindow::tableNameAppended(std::string_view name) {
    const std::wstring wide = wideText(name);
    SendMessageW(tableListView, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void MainWindow::setStatusText(std::string_view utf8) {
    const std::wstring text = wideText(utf8);
    SendMessageW(statusLine, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void MainWindow::setStatusPath(const std::string& path) {
    setStatusText(path);
}

void MainWindow::beginTableListFill() {
    SendMessageW(tableListView, WM_SETREDRAW, FALSE, 0);
}

void MainWindow::endTableListFill() noexcept {
    SendMessageW(tableListView, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tableListView, nullptr, TRUE);
}

std::int64_t MainWindow::chosenTable() const {
    const LRESULT chosen = SendMessageW(tableListView, LB_GETCURSEL, 0, 0);
    return chosen == LB_ERR ? -1 : static_cast<std::int64_t>(chosen);
}

void MainWindow::chooseTable(std::size_t item) {
    SendMessageW(tableListView, LB_SETCURSEL, item, 0);
    lastChosen_ = static_cast<int>(item);
}

void MainWindow::gridCleared() {
    rowsShown_ = 0;
    SendMessageW(gridView, LVM_SETITEMCOUNT, 1, 0);
    InvalidateRect(gridView, nullptr, TRUE);
}

// The list view is told of the rows the store holds once the filling ends.
void MainWindow::gridRowAppended() {}

void MainWindow::beginGridFill() {
    fillingGrid_ = true;
}

void MainWindow::endGridFill() noexcept {
    fillingGrid_ = false;
    rowsShown_ = core_.shown().rowCount();
    // Rows that do not fit bring the vertical scroll bar with the count. The value column is
    // narrowed for the bar first: otherwise the columns would overflow the narrowed list for a
    // moment, and a horizontal scroll bar would be shown, drawn and taken away again. The bar's
    // width comes at the system's dots per inch, which the window's may differ from.
    const auto perPage =
        static_cast<std::size_t>(SendMessageW(gridView, LVM_GETCOUNTPERPAGE, 0, 0));
    if (rowsShown_ > perPage && (GetWindowLongPtrW(gridView, GWL_STYLE) & WS_VSCROLL) == 0) {
        fitValueColumn(MulDiv(GetSystemMetrics(SM_CXVSCROLL), dpi_, quorvel::win32::screenDpi()));
    }
    SendMessageW(gridView, LVM_SETITEMCOUNT, std::max<std::size_t>(rowsShown_, 1), LVSICF_NOSCROLL);
    InvalidateRect(gridView, nullptr, TRUE);
    // A vertical scroll bar may have come or gone.
    fitValueColumn();
}

std::optional<std::size_t> MainWindow::currentGridRow() const {
    const int current = focusedItem(gridView);
    if (current < 0 || static_cast<std::size_t>(current) >= rowsShown_) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(current);
}

void MainWindow::makeGridRowCurrent(std::size_t row) {
    makeItemCurrent(gridView, static_cast<int>(row));
}

void MainWindow::showErrorBox(std::string_view utf8) {
    MessageBoxW(window_, wideText(utf8).c_str(), applicationTitle().c_str(), MB_OK | MB_ICONERROR);
}

void MainWindow::showAboutBox() {
    if (aboutBox_ != nullptr) {
        aboutBox_->showModal(window_, dpi_);
    }
}

std::optional<std::string> MainWindow::runOpenDialog(const std::string& offered) {
    // Any name is returned, as a full path, whether or not it exists; no read-only box; the
    // dialog can be resized; the path confirmed last is offered again.
    std::vector<wchar_t> name(32768, L'\0');
    const std::wstring offeredWide = wideText(offered);
    std::copy_n(offeredWide.data(), std::min(offeredWide.size(), name.size() - 1), name.data());
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFilter = L"GXT Files (*.gxt)\0*.gxt\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&dialog)) {
        return std::nullopt;
    }
    return utf8Text(name.data());
}

// The open dialog asking for a text file of the program's own (a names list, a character
// table): its path, or nothing when cancelled.
std::optional<std::string> MainWindow::askForTextFile(const wchar_t* title, const wchar_t* filter) {
    std::vector<wchar_t> name(32768, L'\0');
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = title;
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_FILEMUSTEXIST;
    if (!GetOpenFileNameW(&dialog)) {
        return std::nullopt;
    }
    return utf8Text(name.data());
}

std::optional<std::string> MainWindow::runNamesDialog() {
    return askForTextFile(L"Key names", L"Names lists (*.txt)\0*.txt\0All files (*.*)\0*.*\0");
}

// The choice as a menu at the pointer, the current item checked; a table file is then asked for
// in the open dialog.
std::optional<quorvel::CharactersChoice> MainWindow::runCharactersDialog(
    const quorvel::Characters& current) {
    const std::vector<quorvel::CharactersItem> items = quorvel::charactersItems();
    const std::size_t currentItem = quorvel::currentCharactersItem(current);
    HMENU menu = CreatePopupMenu();
    for (std::size_t i = 0; i < items.size(); ++i) {
        AppendMenuW(menu, MF_STRING | (i == currentItem ? MF_CHECKED : 0U), IDM_CHARACTERS_ITEM + i,
                    wideText(items[i].label).c_str());
    }
    POINT place = {};
    GetCursorPos(&place);
    const int chosen = static_cast<int>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, place.x, place.y, 0, window_, nullptr));
    DestroyMenu(menu);
    if (chosen < IDM_CHARACTERS_ITEM ||
        static_cast<std::size_t>(chosen - IDM_CHARACTERS_ITEM) >= items.size()) {
        return std::nullopt;
    }
    quorvel::CharactersChoice choice =
        items[static_cast<std::size_t>(chosen - IDM_CHARACTERS_ITEM)].choice;
    if (choice.kind == quorvel::CharactersChoice::Kind::File) {
        const std::optional<std::string> path = askForTextFile(
            L"Character table", L"Character tables (*.txt)\0*.txt\0All files (*.*)\0*.*\0");
        if (!path) {
            return std::nullopt;
        }
        choice.path = *path;
    }
    return choice;
}

void MainWindow::showCharacters(const quorvel::Characters& characters) {
    characters_ = &characters;
    // The lists of rows too: Find all's texts, and the comparison's texts and table names (the
    // core has made those again).
    for (HWND view : {gridView, findHits_, compareRows_}) {
        InvalidateRect(view, nullptr, TRUE);
    }
}

void MainWindow::showKeyNames(const quorvel::KeyNameList& names) {
    if (names_ == nullptr) {
        insertColumn(gridView, 1, L"Name", scaled(kNameColumnWidth));
    }
    names_ = &names;
    fitValueColumn();
    InvalidateRect(gridView, nullptr, TRUE);
}

std::string MainWindow::fullPath(const std::string& name) const {
    const std::wstring wide = wideText(name);
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return name;
    }
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    full.resize(written);
    return utf8Text(full);
}

void MainWindow::setClipboardText(std::string_view utf8) {
    const std::wstring text = wideText(utf8);
    // Another program may hold the clipboard open for a moment.
    bool opened = false;
    for (int attempt = 0; attempt < 20 && !opened; ++attempt) {
        opened = OpenClipboard(window_) != FALSE;
        if (!opened) {
            Sleep(10);
        }
    }
    if (!opened) {
        return;
    }
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* into = GlobalLock(block)) {
            std::memcpy(into, text.c_str(), bytes);
            GlobalUnlock(block);
            if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) {
                GlobalFree(block);
            }
        } else {
            GlobalFree(block);
        }
    }
    CloseClipboard();
}

quorvel::Control MainWindow::focusedControl() const {
    HWND focused = GetFocus();
    if (focused != tableListView && focused != gridView) {
        focused = keyboardFocus_;
    }
    return focused == gridView ? quorvel::Control::Grid : quorvel::Control::TableList;
}

void MainWindow::focus(quorvel::Control control) {
    SetFocus(control == quorvel::Control::Grid ? gridView : tableListView);
}

void MainWindow::closeWindow() {
    SendMessageW(window_, WM_CLOSE, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// What Find asks of the find bar

bool MainWindow::findBarShown() const {
    return findBarShown_;
}

void MainWindow::showFindBar(bool shown) {
    findBarShown_ = shown;
    if (!shown) {
        findHitsShown_ = false;
        ShowWindow(findHits_, SW_HIDE);
    }
    for (HWND control : {findField_, findPrevious_, findNext_, findAll_, findNote_, findClose_}) {
        ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
    }
    placeClientArea();
}

std::string MainWindow::findQuery() const {
    return utf8Text(windowText(findField_));
}

void MainWindow::setFindQuery(std::string_view utf8) {
    setText(findField_, utf8);
}

void MainWindow::focusFindField() {
    SetFocus(findField_);
    SendMessageW(findField_, EM_SETSEL, 0, -1);
}

void MainWindow::setFindOutcome(quorvel::FindOutcome outcome, std::size_t hits) {
    setText(findNote_, quorvel::findNote(outcome, hits));
    notFound_ = outcome == quorvel::FindOutcome::NotFound;
    InvalidateRect(findField_, nullptr, TRUE);
}

void MainWindow::hitsChanged(const quorvel::FindHitList& hits) {
    hits_ = &hits;
    SendMessageW(findHits_, LVM_SETITEMCOUNT, hits.hits.size(), 0);
    InvalidateRect(findHits_, nullptr, TRUE);
}

void MainWindow::showFindHits(bool shown) {
    findHitsShown_ = shown;
    ShowWindow(findHits_, shown && findBarShown_ ? SW_SHOW : SW_HIDE);
    placeClientArea();
}

void MainWindow::focusFirstHit() {
    makeItemCurrent(findHits_, 0);
    SetFocus(findHits_);
}

// ---------------------------------------------------------------------------------------------
// What Compare asks of the comparison panel

bool MainWindow::comparePanelShown() const {
    return comparePanelShown_;
}

void MainWindow::showComparePanel(bool shown) {
    comparePanelShown_ = shown;
    for (HWND control : compareBoxes_) {
        ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
    }
    for (HWND control : {compareTitle_, compareNote_, compareClose_, compareRows_}) {
        ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
    }
    placeClientArea();
}

void MainWindow::setComparedFile(const std::string& path) {
    const std::wstring wide = wideText(path);
    const std::size_t slash = wide.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? wide : wide.substr(slash + 1);
    SetWindowTextW(compareTitle_, (L"Compared with " + name + L":").c_str());
}

void MainWindow::compareRowsChanged(const quorvel::CompareRowList& rows) {
    compared_ = &rows;
    SendMessageW(compareRows_, LVM_SETITEMCOUNT, rows.rows.size(), 0);
    InvalidateRect(compareRows_, nullptr, TRUE);
    SetWindowTextW(compareNote_, rows.rows.empty() ? L"No rows of the kinds checked" : L"");
}

void MainWindow::setCompareCounts(const quorvel::CompareCounts& counts) {
    for (std::size_t k = 0; k < kKindsShown.size(); ++k) {
        const std::string text = std::string(quorvel::compareKindCaption(kKindsShown[k])) + " (" +
                                 std::to_string(counts.of(kKindsShown[k])) + ")";
        setText(compareBoxes_[k], text);
    }
}

void MainWindow::setCompareKinds(quorvel::compare::KindSet kinds) {
    for (std::size_t k = 0; k < kKindsShown.size(); ++k) {
        SendMessageW(compareBoxes_[k], BM_SETCHECK,
                     kinds.has(kKindsShown[k]) ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

quorvel::compare::KindSet MainWindow::checkedKinds() const {
    quorvel::compare::KindSet kinds;
    for (std::size_t k = 0; k < kKindsShown.size(); ++k) {
        if (SendMessageW(compareBoxes_[k], BM_GETCHECK, 0, 0) == BST_CHECKED) {
            kinds.add(kKindsShown[k]);
        }
    }
    return kinds;
}

bool MainWindow::inComparePanel(HWND control) const {
    return control != nullptr &&
           (control == compareRows_ || control == compareClose_ ||
            std::find(compareBoxes_.begin(), compareBoxes_.end(), control) != compareBoxes_.end());
}

void MainWindow::focusFirstCompareRow() {
    makeItemCurrent(compareRows_, 0);
    SetFocus(compareRows_);
}

void MainWindow::setTableMarks(const std::vector<std::size_t>& counts) {
    tableMarks_ = counts;
    // Each item's data is its count too, for whatever reads the list from outside (a screen
    // reader's script, the test driver).
    const std::size_t items = core_.shown().tableCount();
    for (std::size_t item = 0; item < items; ++item) {
        const std::size_t mark = item < counts.size() ? counts[item] : 0;
        SendMessageW(tableListView, LB_SETITEMDATA, item, static_cast<LPARAM>(mark));
    }
    InvalidateRect(tableListView, nullptr, TRUE);
}
