/*
 * Sets up report list views whose rows stay with their owner, and answers the views' requests for
 * cell text. The owner hands a notification to CellRequest::of, reads the item and column from the
 * result, and passes the text to one of the put methods. These write straight into the buffer the
 * notification names, so a request is good only while that notification is being handled.
 */
#include "list_view.h"

#include <algorithm>
#include <string>

#include <quorvel/cell_text.h>
#include "controls.h"
#include "wide_text.h"

namespace quorvel::win32 {

HWND createListView(HWND parent, DWORD style, int id) {
    HWND view = createControl(parent, WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_OWNERDATA |
                                  LVS_SINGLESEL | LVS_SHOWSELALWAYS | style,
                              id);
    // The zero mask makes the view take exactly these extended styles, not just add them.
    SendMessageW(view, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    return view;
}

void insertColumn(HWND view, int column, const wchar_t* title, int width) {
    LVCOLUMNW lvc = {};
    lvc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    // The structure also serves for reading titles back, hence its non-const pointer; an insertion
    // only reads the text.
    lvc.pszText = const_cast<wchar_t*>(title);
    lvc.cx = width;
    lvc.iSubItem = column;
    SendMessageW(view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&lvc));
}

// Each width is scaled from its present value and rounded to the nearest pixel: 75 at 96 dpi
// becomes 94 at 120. `before` must not be 0, as MulDiv then returns -1, which the view takes as a
// request to autosize.
void scaleColumns(HWND view, int before, int dpi) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
    const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < columns; ++column) {
        const int width = static_cast<int>(
            SendMessageW(view, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
        SendMessageW(view, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column),
                     MAKELPARAM(MulDiv(width, dpi, before), 0));
    }
}

int focusedItem(HWND view) {
    // Starting from -1 includes item 0 in the search.
    return static_cast<int>(
        SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void makeItemCurrent(HWND view, int item) {
    LVITEMW state = {};
    state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    state.state = 0;
    // Item -1 stands for all items, so this must come before the new item's state is set, or it
    // would clear that too.
    SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    state.state = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                 reinterpret_cast<LPARAM>(&state));
    SendMessageW(view, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
}

RowHeight::~RowHeight() {
    if (images_ != nullptr) {
        ImageList_Destroy(images_);
    }
}

void RowHeight::apply(HWND view, int height) {
    // The old list is destroyed only after the view has the new one, so the view never refers to a
    // destroyed list.
    HIMAGELIST before = images_;
    images_ = ImageList_Create(1, height, ILC_COLOR, 0, 0);
    SendMessageW(view, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
    if (before != nullptr) {
        ImageList_Destroy(before);
    }
}

std::optional<CellRequest> CellRequest::of(const NMHDR& header) {
    if (header.code != LVN_GETDISPINFOW) {
        return std::nullopt;
    }
    // The cast holds only once the code is checked: the NMHDR is then the first member of an
    // NMLVDISPINFOW.
    auto& info = *reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header));
    if ((info.item.mask & LVIF_TEXT) == 0) {
        return std::nullopt;
    }
    // A negative item becomes 0, since converted to size_t it would be a huge index.
    return CellRequest(static_cast<std::size_t>(std::max(info.item.iItem, 0)), info.item.iSubItem,
                       info.item.pszText, info.item.cchTextMax);
}

void CellRequest::put(std::wstring_view text) const {
    if (out_ == nullptr || room_ <= 0) {
        return;
    }
    // The room counts the terminating null: with room for 5, "abcdefg" is put as "abcd".
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(room_ - 1));
    std::copy_n(text.data(), n, out_);
    out_[n] = L'\0';
}

void CellRequest::putUtf8(std::string_view utf8) const {
    put(wideText(utf8));
}

void CellRequest::putKey(std::uint32_t key) const {
    const std::string digits = quorvel::cells::keyText(key);
    // Widening char by char suits hex digits, which are ASCII; other text goes through wideText.
    put(std::wstring(digits.begin(), digits.end()));
}

void CellRequest::putKey(std::uint32_t key, std::optional<std::string_view> name,
                         const quorvel::Characters& characters) const {
    if (name) {
        putUtf8(quorvel::cells::keyText(key, name, characters));
    } else {
        putKey(key);
    }
}

void CellRequest::putValue(std::string_view text, const quorvel::Characters& characters) const {
    putValue(text, quorvel::TextWidth::Bits8, characters);
}

void CellRequest::putValue(std::string_view text, quorvel::TextWidth width,
                           const quorvel::Characters& characters) const {
    if (out_ == nullptr || room_ <= 0) {
        return;
    }
    const std::string_view painted = quorvel::cells::paintedPart(text, width);
    // writeValueText is given no limit, so the room must be worked out from the same painted part,
    // width and characters; the end it returns tells how much was used.
    std::u16string units(quorvel::cells::valueRoom(painted.size(), width, characters), u'\0');
    const char16_t* end = quorvel::cells::writeValueText(painted, width, characters, units.data());
    const std::size_t n =
        std::min(static_cast<std::size_t>(end - units.data()), static_cast<std::size_t>(room_ - 1));
    std::copy_n(units.data(), n, out_);
    out_[n] = L'\0';
}

}  // namespace quorvel::win32
