/*
 * Shows table names in an owner-drawn list box and runs a callback when the user picks a table.
 * Clicks and arrow keys arrive as LBN_SELCHANGE and run it only when the item differs from
 * lastChosen_; typed characters are taken before the list box sees them and go through the
 * type-ahead. Painting looks up names in the shared ShownTable and counts in marks_, both by list
 * position. create must come first, since it sets the control and the names.
 */
#include "table_list.h"

#include "controls.h"
#include "form_font.h"
#include "resource_ids.h"
#include "wide_text.h"

namespace quorvel::win32 {

namespace {

// At 96 dpi.
constexpr int kItemHeight = 13;
// Space between a table's count and its item's right border.
constexpr int kMarkMargin = 3;

}  // namespace

int TableList::scaled(int pixels) const {
    return scaledPixels(pixels, dpi_);
}

void TableList::create(HWND parent, HFONT font, int dpi, const quorvel::ShownTable& shown,
                       std::function<void()> showChosenTable) {
    shown_ = &shown;
    // Set before the control is made: a fixed-height owner-drawn list box sends WM_MEASUREITEM to
    // its parent during creation, and measureItem scales by dpi_.
    dpi_ = dpi;
    showChosenTable_ = std::move(showChosenTable);
    // Without LBS_SORT the items stay in the order appended, which must be the ShownTable's for
    // drawItem to find the right name.
    list_ = createControl(parent, WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                          WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_CLIPSIBLINGS | LBS_NOTIFY |
                              LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED,
                          IDC_TABLE_LIST);
    setFonts({list_}, font);
    SendMessageW(list_, LB_SETITEMHEIGHT, 0, scaled(kItemHeight));
    subclass(list_);
}

void TableList::layOut(const RECT& area) {
    MoveWindow(list_, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

void TableList::changeDpi(HFONT font, int dpi) {
    dpi_ = dpi;
    setFonts({list_}, font);
    // The list box asks for this height only when it is made, so a new scale has to be sent to it.
    SendMessageW(list_, LB_SETITEMHEIGHT, 0, scaled(kItemHeight));
}

bool TableList::handleCommand(int id, int code) {
    if (id != IDC_TABLE_LIST) {
        return false;
    }
    // Sent for clicks and arrow keys but not for LB_SETCURSEL, so choose() does not lead here.
    if (code == LBN_SELCHANGE) {
        onSelectionChange();
    }
    return true;
}

bool TableList::measureItem(MEASUREITEMSTRUCT& item) const {
    if (item.CtlID != IDC_TABLE_LIST) {
        return false;
    }
    item.itemHeight = static_cast<UINT>(scaled(kItemHeight));
    return true;
}

// A table's item: its name, and at the right its count of rows listed while a comparison marks
// the tables.
bool TableList::drawItem(const DRAWITEMSTRUCT& item) const {
    if (item.CtlID != IDC_TABLE_LIST) {
        return false;
    }
    // An empty list box with the focus sends item -1, which has no name to look up.
    if (item.itemID == static_cast<UINT>(-1)) {
        if ((item.itemState & ODS_FOCUS) != 0) {
            DrawFocusRect(item.hDC, &item.rcItem);
        }
        return true;
    }
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::wstring text = wideText(name(item.itemID));
    RECT place = item.rcItem;
    place.left += scaled(2);
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &place,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (item.itemID < marks_.size() && marks_[item.itemID] > 0) {
        const std::wstring count = std::to_wstring(marks_[item.itemID]);
        RECT mark = item.rcItem;
        mark.right -= scaled(kMarkMargin);
        // The count in the colour Windows gives links (its COLOR_HOTLIGHT; Wine's is too pale to
        // read on white).
        SetTextColor(item.hDC, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 102, 204));
        DrawTextW(item.hDC, count.c_str(), static_cast<int>(count.size()), &mark,
                  DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Drawn last: the rectangle is XORed onto the pixels, and the fill above would wipe an earlier
    // one.
    if ((item.itemState & ODS_FOCUS) != 0) {
        DrawFocusRect(item.hDC, &item.rcItem);
    }
    return true;
}

std::optional<LRESULT> TableList::controlMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_CHAR) {
        return std::nullopt;
    }
    const auto typed = static_cast<wchar_t>(wParam);
    // Control characters such as Enter, Tab and Escape, and the halves of surrogate pairs, go on
    // to the list box.
    const bool text = typed >= L' ' && typed != 0x7F && (typed < 0xD800 || typed > 0xDFFF);
    if (typed != L'\b' && !text) {
        return std::nullopt;
    }
    // GetMessageTime gives a signed LONG, negative after about 24.8 days of uptime; through uint32
    // a -1 becomes 4294967295. Returning 0 keeps the list box's own search by typed character from
    // moving the choice too.
    onChar(typed, static_cast<std::uint32_t>(GetMessageTime()));
    return 0;
}

void TableList::onChar(wchar_t typed, std::int64_t nowMs) {
    const std::string& prefix = typed == L'\b'
                                    ? typeAhead_.backspace(nowMs)
                                    : typeAhead_.type(utf8Text(std::wstring(1, typed)), nowMs);
    // The list box's own search: the first item from the top whose name begins with the prefix,
    // without regard to case.
    const quorvel::TypeAheadChoice choice = quorvel::typeAheadChoice(
        prefix, count(), [this](std::string_view utf8) -> std::optional<std::size_t> {
            const std::wstring wide = wideText(utf8);
            const LRESULT found = SendMessageW(list_, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(wide.c_str()));
            return found == LB_ERR ? std::nullopt
                                   : std::optional<std::size_t>(static_cast<std::size_t>(found));
        });
    if (!choice.runsCommand) {
        return;
    }
    // choose() causes no notification, so the command is run below. With no item given, the
    // selection stays and the command runs for it.
    if (choice.item) {
        choose(*choice.item);
    }
    showChosenTable_();
}

void TableList::onSelectionChange() {
    const int now = static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0));
    if (now == lastChosen_) {
        return;
    }
    lastChosen_ = now;
    showChosenTable_();
}

void TableList::clear() {
    marks_.clear();
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    // With -1 here, picking position 0 of the next file runs the command even if position 0 was
    // chosen before.
    lastChosen_ = -1;
}

void TableList::append(std::string_view name) {
    const std::wstring wide = wideText(name);
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void TableList::beginFill() {
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
}

void TableList::endFill() noexcept {
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    // Turning redraw back on does not repaint the items by itself.
    InvalidateRect(list_, nullptr, TRUE);
}

std::int64_t TableList::chosen() const {
    const LRESULT item = SendMessageW(list_, LB_GETCURSEL, 0, 0);
    return item == LB_ERR ? -1 : static_cast<std::int64_t>(item);
}

void TableList::choose(std::size_t item) {
    SendMessageW(list_, LB_SETCURSEL, item, 0);
    lastChosen_ = static_cast<int>(item);
}

void TableList::setMarks(const std::vector<std::size_t>& counts) {
    marks_ = counts;
    const std::size_t items = count();
    for (std::size_t item = 0; item < items; ++item) {
        // Counts {4, 0} over three tables give 4, 0, 0; an empty vector sets each item to 0.
        const std::size_t mark = item < counts.size() ? counts[item] : 0;
        SendMessageW(list_, LB_SETITEMDATA, item, static_cast<LPARAM>(mark));
    }
    InvalidateRect(list_, nullptr, TRUE);
}

}  // namespace quorvel::win32
