/*
 * Lays out and feeds a row of search controls with a list of hits below it, and hands what the
 * user does to FindCommands. Clicks, keys and list notifications come in through handleCommand,
 * controlMessage, handleNotify and activate; results come back through setFindOutcome, hitsChanged
 * and showFindHits. The visibility methods set shown_ and hitsShown_ before calling layOutWindow_,
 * because heightFor and layOut read them. create must run first: it stores the pointers and the
 * callback that other methods use without checking.
 */
#include "find_bar.h"

#include <commctrl.h>

#include <algorithm>

#include "controls.h"
#include "form_font.h"
#include "list_view.h"
#include "resource_ids.h"
#include "table_list.h"
#include "wide_text.h"

namespace quorvel::win32 {

namespace {

// At 96 dpi: the row of controls, and the hits listed under it.
constexpr int kRowHeight = 27;
constexpr int kFieldWidth = 220;
constexpr int kButtonWidth = 72;
constexpr int kControlHeight = 21;
constexpr int kHitsHeight = 150;
constexpr int kGap = 4;
constexpr int kKeyColumnWidth = 73;
// The field's colour after a search that found nothing.
constexpr COLORREF kNotFound = RGB(255, 170, 170);

}  // namespace

FindBar::~FindBar() {
    if (notFoundBrush_ != nullptr) {
        DeleteObject(notFoundBrush_);
    }
}

int FindBar::scaled(int pixels) const {
    return scaledPixels(pixels, dpi_);
}

// `find` and `tables` are kept as pointers, so both must outlive the bar's use of them. dpi_ is
// set before the columns are inserted, since scaled() reads it.
void FindBar::create(HWND parent, HFONT font, int dpi, quorvel::FindCommands& find,
                     const TableList& tables, std::function<void()> layOutWindow) {
    dpi_ = dpi;
    find_ = &find;
    tables_ = &tables;
    layOutWindow_ = std::move(layOutWindow);
    notFoundBrush_ = CreateSolidBrush(kNotFound);
    field_ = createControl(parent, WS_EX_CLIENTEDGE, L"EDIT", L"",
                           WS_TABSTOP | WS_CLIPSIBLINGS | ES_AUTOHSCROLL, IDC_FIND_FIELD);
    previous_ = createControl(parent, 0, L"BUTTON", L"Previous",
                              WS_TABSTOP | WS_CLIPSIBLINGS | BS_PUSHBUTTON, IDC_FIND_PREVIOUS);
    next_ = createControl(parent, 0, L"BUTTON", L"Next",
                          WS_TABSTOP | WS_CLIPSIBLINGS | BS_PUSHBUTTON, IDC_FIND_NEXT);
    all_ = createControl(parent, 0, L"BUTTON", L"Find all",
                         WS_TABSTOP | WS_CLIPSIBLINGS | BS_PUSHBUTTON, IDC_FIND_ALL);
    note_ = createControl(parent, 0, L"STATIC", L"", WS_CLIPSIBLINGS | SS_NOPREFIX | SS_LEFT,
                          IDC_FIND_NOTE);
    close_ = createControl(parent, 0, L"BUTTON", L"\u00D7", WS_CLIPSIBLINGS | BS_PUSHBUTTON,
                           IDC_FIND_CLOSE);
    hits_ = createListView(parent, 0, IDC_FIND_HITS);
    insertColumn(hits_, 0, L"Table", scaled(100));
    insertColumn(hits_, 1, L"Key", scaled(kKeyColumnWidth));
    insertColumn(hits_, 2, L"Text", scaled(500));
    setFonts({field_, previous_, next_, all_, note_, close_, hits_}, font);
    subclass(field_);
}

// At 96 dpi a client height of 600 gives 27 + min(150, 200) = 177, and one of 300 gives 27 +
// min(150, 100) = 127.
int FindBar::heightFor(int clientHeight) const {
    if (!shown_) {
        return 0;
    }
    const int hits = hitsShown_ ? std::min(scaled(kHitsHeight), clientHeight / 3) : 0;
    return scaled(kRowHeight) + hits;
}

// Places the controls from the left, the close button from the right, and gives the note what is
// left between them. At 96 dpi, from a left edge of 0, the field starts at 4, the buttons at 228,
// 304 and 380, and the note at 456. In an area 800 wide the close button is at 775, so the note is
// 775 - 456 - 4 = 315 wide; in a narrow one its width stops at 0.
void FindBar::layOut(const RECT& area) {
    if (!shown_) {
        return;
    }
    const int row = scaled(kRowHeight);
    const int controlHeight = scaled(kControlHeight);
    const int y = area.top + (row - controlHeight) / 2;
    int x = area.left + scaled(kGap);
    MoveWindow(field_, x, y, scaled(kFieldWidth), controlHeight, TRUE);
    x += scaled(kFieldWidth + kGap);
    for (HWND button : {previous_, next_, all_}) {
        MoveWindow(button, x, y, scaled(kButtonWidth), controlHeight, TRUE);
        x += scaled(kButtonWidth + kGap);
    }
    const int closeLeft = area.right - scaled(kGap) - controlHeight;
    MoveWindow(note_, x, y + scaled(3), std::max(0, closeLeft - x - scaled(kGap)),
               controlHeight - scaled(3), TRUE);
    MoveWindow(close_, closeLeft, y, controlHeight, controlHeight, TRUE);
    if (hitsShown_) {
        MoveWindow(hits_, area.left, area.top + row, area.right - area.left,
                   area.bottom - area.top - row, TRUE);
    }
}

// The old dpi is kept for scaleColumns, which needs both values. The controls are not moved here:
// they take their new sizes at the next layOut.
void FindBar::changeDpi(HFONT font, int dpi) {
    const int before = dpi_;
    dpi_ = dpi;
    setFonts({field_, previous_, next_, all_, note_, close_, hits_}, font);
    scaleColumns(hits_, before, dpi_);
}

bool FindBar::handleCommand(int id, int code) {
    if (id != IDC_FIND_PREVIOUS && id != IDC_FIND_NEXT && id != IDC_FIND_ALL &&
        id != IDC_FIND_CLOSE) {
        return false;
    }
    // Other notifications from these buttons are claimed too, but nothing is done for them.
    if (code != BN_CLICKED) {
        return true;
    }
    switch (id) {
        case IDC_FIND_NEXT:
            find_->next(quorvel::FindDirection::Forward);
            break;
        case IDC_FIND_PREVIOUS:
            find_->next(quorvel::FindDirection::Backward);
            break;
        case IDC_FIND_ALL:
            find_->all();
            break;
        default:
            find_->close();
            break;
    }
    return true;
}

bool FindBar::handleNotify(const NMHDR& header) {
    if (header.hwndFrom != hits_) {
        return false;
    }
    if (const std::optional<CellRequest> request = CellRequest::of(header)) {
        putHitText(*request);
    } else if (header.code == NM_DBLCLK) {
        goToHit(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
    }
    return true;
}

bool FindBar::activate(HWND focused) {
    if (focused != hits_) {
        return false;
    }
    goToHit(focusedItem(hits_));
    return true;
}

// A double click on the list's empty part reports item -1, which is ignored here.
void FindBar::goToHit(int hit) {
    if (hit >= 0) {
        find_->goToListedHit(static_cast<std::size_t>(hit));
    }
}

// The background colour covers the area behind the characters and the returned brush the rest of
// the field, so both are needed. The brush stays the bar's own and is deleted in the destructor.
std::optional<LRESULT> FindBar::fieldColours(HWND control, HDC dc) const {
    if (control != field_ || !notFound_) {
        return std::nullopt;
    }
    SetBkColor(dc, kNotFound);
    return reinterpret_cast<LRESULT>(notFoundBrush_);
}

// The list asks for text as it paints, so a row may be requested before any hits are set or beyond
// their end; it is then left blank.
void FindBar::putHitText(const CellRequest& request) const {
    if (hitList_ == nullptr || request.item() >= hitList_->hits.size()) {
        request.put(L"");
        return;
    }
    const quorvel::FindHitList::Hit& hit = hitList_->hits[request.item()];
    switch (request.column()) {
        case 0:
            request.putUtf8(tables_->name(hit.table));
            break;
        case 1:
            request.putKey(hit.key, hit.name, *characters_);
            break;
        default:
            request.putValue(hit.text, hit.width, *characters_);
            break;
    }
}

// Only the pointer is kept, so the object must live until another is shown.
void FindBar::showCharacters(const quorvel::Characters& characters) {
    characters_ = &characters;
    InvalidateRect(hits_, nullptr, TRUE);
}

// Enter, Shift+Enter and Escape reach the field rather than the window's OK and Cancel;
// Alt+Enter lists every hit.
std::optional<LRESULT> FindBar::controlMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        // For this message wParam holds the key being asked about, so Tab and others keep their
        // usual dialog handling.
        case WM_GETDLGCODE:
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                return DLGC_WANTALLKEYS;
            }
            break;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                // The high bit of GetKeyState tells that Shift is down.
                find_->next((GetKeyState(VK_SHIFT) & 0x8000) != 0
                                ? quorvel::FindDirection::Backward
                                : quorvel::FindDirection::Forward);
                return 0;
            }
            if (wParam == VK_ESCAPE) {
                find_->close();
                return 0;
            }
            break;
        // With Alt held, Enter arrives as a system key rather than as WM_KEYDOWN.
        case WM_SYSKEYDOWN:
            if (wParam == VK_RETURN) {
                find_->all();
                return 0;
            }
            break;
        // The character message still follows a key handled above, and a single-line edit would
        // beep at it.
        case WM_CHAR:
            if (wParam == L'\r' || wParam == 0x1B) {
                return 0;  // no beep
            }
            break;
        default:
            break;
    }
    return std::nullopt;
}

// Hiding also forgets that the hits were shown, so the bar reopens as the row alone until
// showFindHits asks for them.
void FindBar::showFindBar(bool shown) {
    shown_ = shown;
    if (!shown) {
        hitsShown_ = false;
        ShowWindow(hits_, SW_HIDE);
    }
    showControls({field_, previous_, next_, all_, note_, close_}, shown);
    layOutWindow_();
}

std::string FindBar::findQuery() const {
    return utf8Text(windowText(field_));
}

void FindBar::setFindQuery(std::string_view utf8) {
    setText(field_, utf8);
}

void FindBar::focusFindField() {
    SetFocus(field_);
    // Selects the whole query, so that typing replaces it.
    SendMessageW(field_, EM_SETSEL, 0, -1);
}

void FindBar::setFindOutcome(quorvel::FindOutcome outcome, std::size_t hits) {
    setText(note_, quorvel::findNote(outcome, hits));
    notFound_ = outcome == quorvel::FindOutcome::NotFound;
    // Repainting makes the field ask for its colours again, and fieldColours then sees the new
    // notFound_.
    InvalidateRect(field_, nullptr, TRUE);
}

// Keeps a pointer rather than a copy: the hits must stay alive while the list shows them. The
// control is told just their number and fetches the text through putHitText.
void FindBar::hitsChanged(const quorvel::FindHitList& hits) {
    hitList_ = &hits;
    SendMessageW(hits_, LVM_SETITEMCOUNT, hits.hits.size(), 0);
    InvalidateRect(hits_, nullptr, TRUE);
}

void FindBar::showFindHits(bool shown) {
    hitsShown_ = shown;
    // The list appears only while the bar itself is shown.
    ShowWindow(hits_, shown && shown_ ? SW_SHOW : SW_HIDE);
    layOutWindow_();
}

// With the focus on the list, Enter reaches activate, which goes to the row made current here.
void FindBar::focusFirstHit() {
    makeItemCurrent(hits_, 0);
    SetFocus(hits_);
}

}  // namespace quorvel::win32
